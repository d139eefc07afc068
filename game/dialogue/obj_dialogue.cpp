// obj_dialogue, the in-game message box: its defaults, opening on the player's touch and holding
// the player, translating again after a change of language, and the hand-over when it goes.
#include <cstdlib>

#include "game/dialogue/MessageBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Runs the message box from contact to hand-over. The collision event repeats while the player
// overlaps the box: it saves the player's state once, then pauses the world and holds the player
// each time. Destroy either passes control to a waiting conversation, leaving the pause in force,
// or gives the player a state to continue in and lifts the pause. stored_state and flag_active
// link these events, and CleanUp frees the box's own list.
KW_GLOBALS(language_index, controller, fnt_24, fnt_18, pause, sound_em);
KW_INSTANCE_VARS(message_list, message_list_own, messages_to_write, message_current, message, message_length,
                 new_string, message_draw, characters, increase, ignore_space, replace_text, replace_flag,
                 controller_prev, portrait_name, portrait_sprite, portrait_width, portrait_w, portrait_name_height,
                 portrait_sprite_height, flag_active, first_collide, stored_state, first_step, set_localization,
                 stored_language_index, creator, q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw, unhide_ui,
                 hide_ui, dialogue_trigger, spawn_dim, dim_music_flag, dim_sound_flag, dim_ambience_flag, alarm_time,
                 spawn_damage, spawn_damage_section, menu_surface, _fnt_dialogue, _fnt_tooltip, _dialogue_fnt_scale,
                 text_padding, text_height, _w, background_width_current, slide_in, slide_now, slide_rate_in,
                 slide_rate_out, space_text, space_size, anchorY, frequency, amplitude, timer, triangle_size,
                 substring_grid_update, substring_grid_flag, _substring_color, _keyword_color, _substring_hover_color,
                 _tooltip_box_color, _spawntip, _alreadyspawned, spawn_tooltip_message, _tip, state, picked_up,
                 pickup_body, has_shot, has_melee, dialogue_flag, dim_alpha, dim_speed, section, attacked,
                 show_reporter, sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_walk_shoot,
                 sprite_list_run_shoot, sprite_list_base_melee, sprite_list_walk_melee, sprite_list_run_melee,
                 sprite_list_pickup_move, sprite_list_idle);
KW_BUILTIN_VARS(x, y, visible, hspeed, vspeed, sprite_index, id);
KW_FUNCTIONS(ds_list_create, ds_list_find_value, instance_exists, instance_destroy, instance_create_layer,
             make_colour_rgb, audio_play_sound_on, is_string);
KW_OBJECTS(obj_dialogue, obj_player_parent, obj_charge_target, obj_announcer, obj_charge_hitbox, obj_dim,
           o_speech_trigger, obj_player_camera, obj_city, obj_epilogue_1, obj_ziv);

namespace {

constexpr int kOther = -2;       // the other instance of the running event
constexpr int kNoone = -4;
constexpr int kDialogueState = 8;
constexpr int kStationaryState = 13;
constexpr int kPickupState = 7;
constexpr int kDropSound = 78;

// The six HUD switches on every player instance.
void set_player_hud(const Value& q, const Value& e, const Value& f, const Value& p, const Value& gun,
                    const Value& menu) {
  // Inside the block these names mean the player's variables, so the box's values have to arrive
  // as parameters.
  with (obj_player_parent) {
    q_draw = q;
    e_draw = e;
    f_draw = f;
    p_draw = p;
    gun_draw = gun;
    menu_draw = menu;
  }
}

// A moving, shooting, striking or carrying pose becomes the idle pose of the same facing.
void idle_pose() {
  // d is the facing, and the lists must share one order: a sprite at index 2 of any list becomes
  // index 2 of sprite_list_idle. A sprite found in none of them is left as it is.
  for (int d = 0; d < 4; ++d) {
    const Value lists[] = {sprite_list_walk,       sprite_list_run,       sprite_list_base_shoot,
                           sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_base_melee,
                           sprite_list_walk_melee, sprite_list_run_melee, sprite_list_pickup_move};
    for (const Value& list : lists) {
      if (sprite_index == ds_list_find_value(list, d)) {
        sprite_index = ds_list_find_value(sprite_list_idle, d);
        break;
      }
    }
  }
}

// A conversation key counts as none when it is the number 0 or a text that reads as 0.
bool has_dialogue_trigger(const Value& trigger) {
  if (!is_string(trigger)) return trigger != 0;
  const char* text = trigger.text();
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // The whole text must read as a number, so "0" and "0.0" count as none while "0a" is still a
  // key.
  const bool numeric = end != text && *end == '\0';
  return !(numeric && number == 0);
}

}  // namespace

KW_EVENT(obj_dialogue, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_dialogue, Create_0) {
  message_list = ds_list_create();
  // message_list can be replaced by a list from the creator; this second handle still names the
  // one made here, so clean-up can tell them apart.
  message_list_own = message_list;
  replace_text = 0;
  replace_flag = 1;
  controller_prev = global::controller;
  messages_to_write = 0;
  message_current = 0;
  message = "";
  message_length = 0;
  new_string = "";
  message_draw = "";
  characters = 0;
  increase = 0.5;
  ignore_space = 1;
  portrait_name = -1;
  portrait_sprite = -1;
  portrait_width = 250;
  portrait_w = 0;
  portrait_name_height = 0;
  portrait_sprite_height = 0;
  flag_active = 0;
  first_collide = 1;
  stored_state = 0;
  first_step = 1;
  set_localization = 1;
  // Starting equal to the current language keeps the end step idle until the language really
  // changes.
  stored_language_index = global::language_index;
  creator = kNoone;
  // With all six at 0, touching the box hides these HUD parts; one set to 1 before contact stays
  // shown.
  q_draw = 0;
  e_draw = 0;
  f_draw = 0;
  p_draw = 0;
  gun_draw = 0;
  menu_draw = 0;
  unhide_ui = 0;
  hide_ui = 1;
  dialogue_trigger = 0;
  spawn_dim = 0;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
  alarm_time = 1;
  spawn_damage = 0;
  spawn_damage_section = 0;
  menu_surface = -1;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  _dialogue_fnt_scale = 1;
  text_padding = 32;
  text_height = 45;
  _w = 0;
  // The box starts shut, at zero width, with slide_in already asking it to open.
  background_width_current = 0;
  slide_in = 1;
  slide_now = 0;
  slide_rate_in = 0.02;
  slide_rate_out = 0.04;
  space_text = "SPACE";
  space_size = 55;
  anchorY = -4;
  frequency = 0.08;
  amplitude = 5;
  timer = 0;
  triangle_size = 20;
  substring_grid_update = 0;
  substring_grid_flag = 0;
  _substring_color = make_colour_rgb(254, 143, 25);
  _keyword_color = make_colour_rgb(251, 73, 52);
  _substring_hover_color = make_colour_rgb(255, 187, 104);
  _tooltip_box_color = 0;
  _spawntip = 0;
  _alreadyspawned = 0;
  spawn_tooltip_message = 0;
  _tip = kNoone;
  // The parent's Create runs last, so a value it sets replaces the default given above.
  event_inherited();
}

KW_EVENT(obj_dialogue, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  global::pause = 1;
  _fnt_dialogue = global::fnt_24;
  _fnt_tooltip = global::fnt_18;
  if (instance_exists(obj_charge_target) && !instance_exists(obj_announcer)) {
    with (obj_charge_target) instance_destroy();
  }
  if (instance_exists(obj_charge_hitbox)) {
    with (obj_charge_hitbox) instance_destroy();
  }
  // Only the first contact may save the state. A later one would read the dialogue state written
  // below, and the player's real state would be lost.
  if (first_collide == 1) {
    stored_state = state.of(kOther);
    substring_grid_update = 1;
    first_collide = 0;
  }
  // During a fade, or while the player is invisible, the box stays closed. The test repeats on
  // each contact, so it can still open later.
  if (!instance_exists(obj_dim) && visible.of(kOther) == 1) flag_active = 1;
  set_player_hud(q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw);

  // Inside the block the instance variables belong to the player, so the box's id is kept to reach
  // its flag_active.
  const Value box = id;
  with (kOther) {
    // This has to come before state is overwritten, since the pickup state is what shows that a
    // body is being carried. The body is released first and the reference cleared after, because
    // the release goes through it.
    if (state == kPickupState) {
      audio_play_sound_on(global::sound_em, kDropSound, false, 10);
      picked_up.of(pickup_body) = 0;
      pickup_body = -1;
    }
    has_shot = 0;
    has_melee = 0;
    if (visible == 1 && flag_active.of(box) == 1) {
      state = kDialogueState;
    } else {
      // The player is held even when the box did not open, only in the stationary state rather
      // than the dialogue one.
      state = kStationaryState;
    }
    hspeed = 0;
    vspeed = 0;
    idle_pose();
  }
}

KW_EVENT(obj_dialogue, Step_2) {
  if (stored_language_index == global::language_index) return;
  first_step = 1;
  message_current = 0;
  message_draw = "";
  characters = 0;
  // Without this the languages would differ on every step and the message would restart for ever.
  stored_language_index = global::language_index;
  message_box_translate();
}

KW_EVENT(obj_dialogue, Destroy_0) {
  if (unhide_ui == 1) set_player_hud(1, 1, 1, 1, 1, 1);
  if (creator != kNoone) dialogue_flag.of(creator) = 1;
  if (spawn_dim == 1) {
    // The fade's own Create has already run when the call returns, so the values below override
    // its defaults.
    const Value dim = instance_create_layer(x, y, "Instances", obj_dim);
    dim_alpha.of(dim) = 0;
    dim_speed.of(dim) = -0.01;
    dim_music_flag.of(dim) = dim_music_flag;
    dim_sound_flag.of(dim) = dim_sound_flag;
    dim_ambience_flag.of(dim) = dim_ambience_flag;
    alarm_time.of(dim) = alarm_time;
  }
  // A key alone is not enough: with no o_speech_trigger in the room the player is released as
  // usual, or nothing would be left here to end the pause.
  if (has_dialogue_trigger(dialogue_trigger) && instance_exists(o_speech_trigger)) {
    // Copied first because inside the block dialogue_trigger would be looked up on the trigger
    // instance.
    const Value key = dialogue_trigger;
    with (o_speech_trigger) {
      section = key;
      flag_active = 1;
    }
  } else {
    if (instance_exists(obj_player_parent)) {
      const Value stored = stored_state;
      with (obj_player_parent) {
        attacked = 0;
        // Only states 0 and 3 are given back; anything else becomes 0. A player who arrived in
        // pickup state 7 therefore returns in 0, which fits the body having been dropped on
        // contact.
        state = (stored == 0 || stored == 3) ? stored : Value(0);
      }
    }
    if (instance_exists(obj_player_camera)) {
      with (obj_player_camera) dialogue_flag = 0;
    }
    global::pause = 0;
  }
  if (instance_exists(obj_city)) {
    with (obj_city) show_reporter = 0;
  }
  // This comes after the release above, so obj_ziv ends in the dialogue state even if that step
  // has just changed it.
  if (instance_exists(obj_epilogue_1) && instance_exists(obj_ziv)) {
    with (obj_ziv) state = kDialogueState;
  }
}

// The queue list the box made itself goes with it; a list its creator handed over stays.
KW_EVENT(obj_dialogue, CleanUp_0) {
  // Clean-up also runs when the room ends, where Destroy does not, so freeing the list here covers
  // both ways out.
  message_box_release_own_list();
  event_inherited();
}

// The empty event replaces the default drawing, which would otherwise show the object's sprite in
// the room.
KW_EVENT(obj_dialogue, Draw_0) {}

}  // namespace xyl
