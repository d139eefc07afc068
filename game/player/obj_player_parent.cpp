// obj_player_parent: the parent of the three playable characters. Its Create gives every character
// the shared defaults, its companions (muzzle-flash light, wall hitbox, noise source, drop shadow)
// and its containers (item grid, seven sound lists); each character's own Create runs it first and
// then overrides what is its own. Its alarms are the characters' shared timers.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(perception_increment, perception_decrement, PlayerInvisible, PlayerHidden, PlayerX, PlayerY);
KW_INSTANCE_VARS(gui_surface0, gui_surface1, ab_icon_size, border_spacing, item_grid, objective_invincible,
                 vignette_black_alpha, body_fade_alpha, death_index, hit_rect_flag, hit_rect_alpha_max,
                 hit_rect_alpha_current, hit_rect_alpha_decay, shoot_light, aura_light_alpha, creator, hitbox_wall,
                 height, q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw, health_draw, battery_index,
                 grenade_activate_alpha, target_key, shot_duration, bullet_stun_duration, melee_stun_duration,
                 has_shot, has_melee, has_grenade, dialogue_kill, dialogue_kill_shoot, dialogue_kill_shoot_index,
                 dialogue_kill_shoot_threshold, dialogue_shoot_target_x, dialogue_shoot_target_y, can_melee,
                 melee_cooldown, noise_level_def, noise_level, hidden, state, attacked, stored_state, kills,
                 attack_speed, reload_time, base_state, attack_x, attack_y, attack_angle, designation, stim_speed,
                 grenade_speed, speed_mult, grenade_index, stick_angle, stick_attack, keys_array, shadow_ratio,
                 can_dodge, stim, invisible, in_smoke, grenade_cooldown, cinema_vert, allow_dodge, allow_stealth,
                 allow_attack, allow_interact, allow_info, allow_objective, allow_escape, allow_healthbar,
                 player_sound, type, temp, pen, draw_ring, pickup_body, life_shadow, image_speed_def, reload_sound,
                 death_sprite, death_anim_index, death_sound, step_index, sound_list_step, sound_list_shoot,
                 sound_list_melee_swish, sound_list_melee_impact, sound_list_electro_shoot,
                 sound_list_electro_impact, sound_list_grenade_throw, sound_grenade_activate);
KW_BUILTIN_VARS(x, y, id, room_speed);
KW_FUNCTIONS(randomize, window_get_width, window_get_height, ds_grid_create, ds_list_create, ds_list_add,
             instance_create_layer);
KW_SCRIPTS(mouse_set_real, scr_reset_checkpoint);
KW_OBJECTS(obj_Aura_Bullet_Light, obj_player_hitbox_wall, obj_sound_source, obj_life_shadow);

namespace {

// The key-card label of the HUD, by language_index.
constexpr const char* kKeysLabels[] = {"Keys: ", "Clés: ", "llaves: ", "Schlüssel: ", "Chaves: ",
                                       "ключи: ", "键: ",    "鍵: ",     "キー: "};

// Each call makes a new ds_list holding the ids in the order given. The runtime does not reclaim a
// ds_list when its handle goes out of use, so whoever keeps the returned handle owns the list and
// must end it with ds_list_destroy.
Value sound_list(std::initializer_list<int> sounds) {
  const Value list = ds_list_create();
  for (int sound : sounds) ds_list_add(list, sound);
  return list;
}

}  // namespace

KW_EVENT(obj_player_parent, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_player_parent, Create_0) {
  // Runs before the assignments below, so that these win wherever the inherited Create sets the
  // same variable.
  event_inherited();
  randomize();
  // Talents adjust these afterwards; resetting them here keeps them from adding up across rooms.
  global::perception_increment = 1;
  // 1 / 2 gives 0.5. It is worked out once: a later change to the increment leaves the decrement
  // as it is.
  global::perception_decrement = global::perception_increment / Value(2);
  // Starting values for these four globals until the first End Step publishes the character's real
  // status and position.
  global::PlayerInvisible = 0;
  global::PlayerHidden = 0;
  global::PlayerX = 0;
  global::PlayerY = 0;
  // The middle of the window: 1280 by 720 gives (640, 360).
  mouse_set_real(window_get_width() / Value(2), window_get_height() / Value(2));

  gui_surface0 = -1;
  gui_surface1 = -1;
  ab_icon_size = 80;
  // A tenth of the icon size, here 80 / 10 = 8.
  border_spacing = ab_icon_size / Value(10);
  // Two columns, no rows yet. Column 0 holds the item instance, column 1 the value the End Step
  // sorts by, smallest first. The grid must exist before the first Begin Step, which destroys it
  // and makes an empty one.
  item_grid = ds_grid_create(2, 0);

  objective_invincible = 0;
  vignette_black_alpha = -0.5;
  body_fade_alpha = 1;
  death_index = 0;
  hit_rect_flag = 0;
  hit_rect_alpha_max = 0.6;
  hit_rect_alpha_current = 0;
  hit_rect_alpha_decay = 0.05;

  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;

  // The creator is set after the call because the hitbox's own Create has already run by then and
  // left it at noone. Without an existing creator the hitbox destroys itself in its next Step.
  hitbox_wall = instance_create_layer(x, y, "Instances", obj_player_hitbox_wall);
  creator.of(hitbox_wall) = id;

  height = 40;
  q_draw = 1;
  e_draw = 1;
  f_draw = 1;
  p_draw = 1;
  gun_draw = 1;
  menu_draw = 1;
  health_draw = 1;
  battery_index = 0;
  grenade_activate_alpha = 1;
  target_key = 0;
  shot_duration = 1.25;
  // Half a second counted in steps: 30 at a room speed of 60.
  bullet_stun_duration = room_speed / Value(2);
  melee_stun_duration = 0;
  has_shot = 0;
  has_melee = 0;
  has_grenade = 0;
  dialogue_kill = 0;
  dialogue_kill_shoot = 0;
  dialogue_kill_shoot_index = 0;
  dialogue_kill_shoot_threshold = 0;
  dialogue_shoot_target_x = 0;
  dialogue_shoot_target_y = 0;

  can_melee = 1;
  melee_cooldown = 19;
  noise_level_def = 0;
  // Copies the value as it stands here; a later change to noise_level_def does not reach
  // noise_level by itself.
  noise_level = noise_level_def;
  hidden = 0;
  state = 0;
  attacked = 0;
  // The state to go back to after an interrupting action. The End Step sets it to 0 again whenever
  // state is 0.
  stored_state = 0;
  kills = 0;
  attack_speed = 15;
  reload_time = 1.5;
  base_state = 0;
  attack_x = 0;
  attack_y = 0;
  attack_angle = 0;
  // Selects the ally branch in the life parent's Draw, which sets the blend colour from invisible
  // and stim.
  designation = "ally";
  stim_speed = 1;
  grenade_speed = 3.25;
  speed_mult = 1;
  grenade_index = 0;
  stick_angle = 0;
  stick_attack = 0;

  // The bound must match the number of labels in kKeysLabels, whose order fixes which index gets
  // which text.
  for (int i = 0; i < 9; ++i) keys_array[i] = kKeysLabels[i];

  // The shadow's height is its width divided by this, so it must not be 0: a width of 20 gives
  // about 18.2.
  shadow_ratio = 1.1;
  can_dodge = 1;
  stim = 0;
  invisible = 0;
  in_smoke = 0;
  grenade_cooldown = 0;
  cinema_vert = 1;
  allow_dodge = 1;
  allow_stealth = 1;
  allow_attack = 1;
  allow_interact = 1;
  allow_info = 1;
  allow_objective = 1;
  allow_escape = 1;
  allow_healthbar = 1;

  player_sound = instance_create_layer(0, 0, "controllers", obj_sound_source);
  // Only a first value: the End Step copies the character's noise_level here every step, as 0
  // while he is invisible.
  noise_level.of(player_sound) = noise_level_def;
  type.of(player_sound) = 0;
  creator.of(player_sound) = id;
  temp.of(player_sound) = 0;
  pen.of(player_sound) = 0;
  draw_ring.of(player_sound) = 1;

  pickup_body = -1;

  // The shadow's Create moves it to the depth of "tile_shadows" and clears its creator, so the
  // owner is assigned afterwards. Left without one, it would draw a single ellipse near (0, 0) and
  // then nothing.
  life_shadow = instance_create_layer(x, y, "Instances", obj_life_shadow);
  creator.of(life_shadow) = id;

  image_speed_def = 0.6;
  reload_sound = 44;
  death_sprite = 0;
  death_anim_index = 0;
  death_sound = 0;
  step_index = 0;

  // These handles belong to this instance. A character that wants other sounds must destroy the
  // list before storing a new handle, or the old one stays in memory.
  sound_list_step = sound_list({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  sound_list_shoot = sound_list({14, 15, 16, 17});
  sound_list_melee_swish = sound_list({18, 19, 20, 21, 22, 23, 24, 25, 26});
  sound_list_melee_impact = sound_list({27, 28, 29});
  sound_list_electro_shoot = sound_list({30, 31, 32, 33});
  sound_list_electro_impact = sound_list({35, 36, 37, 38});
  sound_list_grenade_throw = sound_list({39, 40, 41});
  sound_grenade_activate = 42;
}

// The death delay ran out: back to the last checkpoint.
KW_EVENT(obj_player_parent, Alarm_7) { scr_reset_checkpoint(); }

// The grenade cooldown: the throw only looks at whether alarm 8 is running.
KW_EVENT(obj_player_parent, Alarm_8) {}

KW_EVENT(obj_player_parent, Alarm_9) { can_melee = 1; }

// One timer ends the shot, melee and grenade flags together. The End Step adds a step back to it
// during a pause, so the flags outlast the pause.
KW_EVENT(obj_player_parent, Alarm_11) {
  has_shot = 0;
  has_melee = 0;
  has_grenade = 0;
}

}  // namespace xyl
