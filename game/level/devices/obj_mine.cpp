// obj_mine, the walking mine: an enemy in every respect that arms on contact with the player and
// explodes a few steps later into a blast and a damage volume, leaving no body. A stunned mine is
// defused; a mine killed otherwise leaves the enemy's body and a small blast of its own.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, targetting, sound_em);
// Inside an event a bare name means the running instance's own variable; name.of(other) reaches
// the variable of that name on another instance. So damage.of(damage_obj) = damage copies the
// mine's value onto the blast volume.
KW_INSTANCE_VARS(hp, hp_max, melee_stun_duration_enemy, damage, energy_damage, explode, explode_time, explode_shake,
                 height, health_y, life_type, designation, attack_desig, character, enemy_type, noise, blood_flag,
                 mine_aggro, shadow_x_scale, shadow_ratio, shadow_y_shift, detection_rad_normal_def,
                 detection_rad_hidden_def, detection_rad_smoke_def, detection_rad_normal, detection_rad_current,
                 detection_rad_hidden, in_smoke, x_prev, y_prev, cx, cy, base_state, prev_state, state, path,
                 move_speed_def, image_speed_def, sight_angle_def, sight_angle_investigate, sight_angle, step_index,
                 move_angle_list, sound_list_explode, sound_list_melee_impact, sprite_list_idle, sprite_list,
                 sprite_list_melee, sprite_death, sprite_body, body_y_shift, body_image_speed, body_shadow, shoot_light,
                 aura_light_alpha, creator, hitbox, explosion_obj, damage_obj, explosion_1, body_flag, shake,
                 lethal);
KW_BUILTIN_VARS(x, y, id, depth, visible, sprite_index, sprite_height, image_speed, image_xscale, image_yscale,
                direction, alarm);
KW_FUNCTIONS(round, power, sprite_get_xoffset, path_add, path_delete, random_range, ds_list_create, ds_list_add, ds_list_destroy,
             ds_list_size, ds_list_find_value, irandom_range, instance_create_layer, instance_exists, instance_destroy,
             collision_line, audio_play_sound_on);
KW_SCRIPTS(scr_enemy_smoke, scr_create_sound);
KW_OBJECTS(obj_Aura_Bullet_Light, obj_explosion, obj_damage, obj_player_camera, obj_turret_exp,
           obj_player_hitbox_dodor, obj_collision_sight_parent);

namespace {

// Compared with state in both collision events, in Step and in Alarm_1. The turret's code holds
// the same value in a constant of its own, so the two must change together.
constexpr int kStateStunned = 177;
constexpr int kMineSprite = 518;

// Lights the fuse: Alarm_1 follows explode_time steps later. The explode flag stays set meanwhile,
// and both collision events test it before they call this.
void arm() {
  alarm[1] = explode_time;
  explode = true;
  scr_create_sound(noise, x, y, 2, id, 0, 0);
}

}  // namespace

KW_EVENT(obj_mine, Create_0) {
  event_inherited();
  hp_max = 25;
  hp = hp_max;
  // Falls with the cube root of hp_max, so hp_max must be set first: 88.26 / 2.924 is 30.18,
  // rounded to 30.
  melee_stun_duration_enemy = round(Value(88.26) / power(hp_max, 0.333333333333333));
  damage = 16;
  energy_damage = 1;
  explode = false;
  explode_time = 3;
  explode_shake = 8;
  height = 18;
  health_y = 42;
  life_type = "robot";
  designation = "enemy";
  attack_desig = "mine";
  character = "mine";
  enemy_type = "mine";
  noise = 200;
  blood_flag = false;
  mine_aggro = false;
  shadow_x_scale = 0.6;
  shadow_ratio = 1;
  shadow_y_shift = -20;
  detection_rad_normal_def = 84;
  detection_rad_hidden_def = 50;
  detection_rad_smoke_def = 12;
  detection_rad_normal = detection_rad_normal_def;
  detection_rad_current = detection_rad_normal_def;
  detection_rad_hidden = detection_rad_hidden_def;
  in_smoke = false;
  x_prev = x;
  y_prev = y;
  cx = x - sprite_get_xoffset(sprite_index) + sprite_height / Value(2);
  // The shift is negative, so this point lies 20 below y; shadow_y_shift has to be set before it
  // is read here.
  cy = y - shadow_y_shift;
  base_state = 35;
  prev_state = 33;
  state = 33;
  // The parent's path and impact list are replaced by the mine's own: nothing would free them later.
  path_delete(path);
  path = path_add();
  // This start value feeds the two image speeds below: 2 / 3 is about 0.67, and half of that about
  // 0.33. Step_0 later sets move_speed_def to 2.5 or 3.5 without working the image speeds out
  // again.
  move_speed_def = 2;
  image_speed_def = move_speed_def / Value(3);
  image_speed = image_speed_def / Value(2);
  direction = random_range(0, 359);
  sight_angle_def = 180;
  sight_angle_investigate = 180;
  sight_angle = 180;
  step_index = 0;
  move_angle_list = ds_list_create();
  ds_list_add(move_angle_list, 0);
  sound_list_explode = ds_list_create();
  ds_list_add(sound_list_explode, 135, 136, 137);
  ds_list_destroy(sound_list_melee_impact);
  sound_list_melee_impact = ds_list_create();
  for (int s = 146; s <= 153; ++s) ds_list_add(sound_list_melee_impact, s);
  sprite_list_idle = ds_list_create();
  sprite_list = ds_list_create();
  for (int k = 0; k < 4; ++k) {
    ds_list_add(sprite_list_idle, kMineSprite);
    ds_list_add(sprite_list, kMineSprite);
  }
  sprite_list_melee = ds_list_create();
  for (int k = 0; k < 8; ++k) ds_list_add(sprite_list_melee, kMineSprite);
  sprite_death = 520;
  sprite_body = 519;
  body_y_shift = 20;
  body_image_speed = 5;
  body_shadow = 0;
  // The light is made away from the mine and dark; creator tells it which instance it belongs to.
  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;
  if (instance_exists(hitbox)) sprite_index.of(hitbox) = 289;
}

KW_EVENT(obj_mine, Step_0) {
  event_inherited();
  // In state 35 the speed rises to 3.5 only while the game runs; during a pause or targetting it
  // keeps its last value. In other states it is 2.5.
  if (state == 35 && !global::pause && !global::targetting) move_speed_def = 3.5;
  if (state != 35) move_speed_def = 2.5;
  // A smaller depth is drawn in front, so a mine lower on the screen covers one above it: y = 300
  // gives -320.
  depth = -y - 20;
  scr_enemy_smoke();
  // An alarm of -1 is not running, so this acts only on a lit fuse. Clearing explode as well lets
  // the mine arm again once the stun is over.
  if (alarm[1] != -1 && state == kStateStunned) {
    alarm[1] = -1;
    explode = false;
  }
}

// The player's hitbox: arms at once, whatever lies between.
KW_EVENT(obj_mine, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  // Contact can repeat every step. Without the explode test each one would set the three-step fuse
  // back to its start, and it would not run out while the two touch.
  if (state == kStateStunned || explode) return;
  arm();
}

// The player: arms only when a sight blocker lies between the mine and the player's hitbox.
KW_EVENT(obj_mine, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  // The inherited reaction to the player runs first, so it also happens for a stunned mine or a
  // player without a hitbox.
  event_inherited();
  if (state == kStateStunned || !instance_exists(obj_player_hitbox_dodor)) return;
  const Value blocker = collision_line(x, y, x.of(obj_player_hitbox_dodor), y.of(obj_player_hitbox_dodor),
                                       obj_collision_sight_parent, false, false);
  // collision_line gives noone for a free line, so any other result is a blocker. Open contact is
  // left to the hitbox event above.
  if (blocker != noone && !explode) arm();
}

KW_EVENT(obj_mine, Alarm_1) {
  // The Step defuses a stunned mine, but alarms run first: a stun landing with one step of the
  // fuse left would otherwise let it blow up while stunned.
  if (state == kStateStunned) {
    // The fuse is already spent here, so only the flag is left to clear; otherwise the mine could
    // not be armed again.
    explode = false;
    return;
  }
  explosion_obj = instance_create_layer(x, y, "Instances", obj_explosion);
  damage_obj = instance_create_layer(x, y, "Instances", obj_damage);
  // The volume is stretched to three times its size both ways and carries the mine's own damage,
  // energy damage and id.
  image_xscale.of(damage_obj) = 3;
  image_yscale.of(damage_obj) = 3;
  damage.of(damage_obj) = damage;
  energy_damage.of(damage_obj) = energy_damage;
  creator.of(damage_obj) = id;
  lethal.of(damage_obj) = 0;
  shake.of(obj_player_camera) = explode_shake;
  scr_create_sound(noise, x, y, 3, id, 0, 0);
  // irandom_range includes both ends, hence the size minus one: three sounds give an index from 0
  // to 2.
  audio_play_sound_on(global::sound_em,
                      ds_list_find_value(sound_list_explode, irandom_range(0, ds_list_size(sound_list_explode) - 1)),
                      false, 10);
  // The mine is only hidden for now and goes two steps later in Alarm_2, so the id given to the
  // damage volume still names a live instance meanwhile. explode stays true, which keeps it from
  // arming again.
  visible = false;
  // Tells Destroy_0 to skip its own small blast, so it must be cleared before Alarm_2 destroys the
  // mine.
  body_flag = false;
  alarm[2] = 2;
}

KW_EVENT(obj_mine, Alarm_2) { instance_destroy(); }

KW_EVENT(obj_mine, Destroy_0) {
  event_inherited();
  // Still set when the mine goes without having blown up; Alarm_1 clears it after a real
  // explosion.
  if (body_flag) {
    explosion_1 = instance_create_layer(x, y, "Instances", obj_turret_exp);
    sprite_index.of(explosion_1) = 528;
    audio_play_sound_on(global::sound_em, 236, false, 100);
  }
}

KW_EVENT(obj_mine, Draw_0) { event_inherited(); }

// Clean Up runs after a destroy and also when the room ends, so the lists are freed here and not
// in Destroy_0.
KW_EVENT(obj_mine, CleanUp_0) {
  event_inherited();
  ds_list_destroy(sound_list_explode);
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
  ds_list_destroy(sprite_list_melee);
  ds_list_destroy(move_angle_list);
}

}  // namespace xyl
