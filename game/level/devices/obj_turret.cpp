// obj_turret, the floor turret: two hit-point pools (retracted and raised), the hatch that opens
// on alert and closes once calm, a body that turns with its sweeping cone, hit flashes, stuns and
// its wreck; it watches along the cone, turns hostile after its alert, fires laser shots at the
// player's hitbox, gives up on a player out of reach, and makes a loud noise 30 steps after an alert.
#include "game/player/LifeHitPhase.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, targetting, sound_em);
KW_INSTANCE_VARS(hp, hp_max, hp_base_1, hp_base_2, hp_1_current, hp_2_current, hp_1_flag, hp_2_flag,
                 melee_stun_duration_enemy, life_type, designation, attack_desig, character, enemy_type, hitbox,
                 creator, sprite_turret_floor, sprite_turret_floor_open, sprite_turret_floor_close,
                 sprite_turret_body_floor, set_misc_sprite, turret_floor, turret_gun, shoot_light, aura_light_alpha,
                 rotate_index, rotate_speed, rotate_max, sight_angle_rotate_speed, sight_angle_def,
                 sight_angle_investigate, sight_angle, sight_angle_list, move_angle, height, turret_body, anchor_y,
                 center_y, vision_cone_y, detection_rad_normal_def, detection_rad_hidden_def, detection_rad_smoke_def,
                 detection_rad_normal, detection_rad_hidden, detection_rad_current, see_time_max, see_time_min,
                 see_time_current, see_time, in_smoke, holo_pause, state, base_state, prev_state, aggro,
                 activate_aggro, aggro_speed, mine_aggro, aggro_sound, aggroed, create_aggro_sound, create_aggro_index,
                 create_aggro_threshold, noise, mark, sound, damage, bullet_obj, attack_angle, bullet_amount,
                 bullet_spread, angle_spread, bullet_loudness, bullet_cooldown, bullet_cooldown_def, has_shot,
                 ammo_clip, ammo_clip_size, ammo_capacity, reloading, ammo_flag, shoot_height, hit, hit_after,
                 taser_hit, taser_hit_after, draw_stun_numbers, death_sound, blood_flag, body_flag, hovered, targeted,
                 invisible, health_y, move_speed_def, image_speed_def, path_speed_def, shadow_x_scale, shadow_ratio,
                 shadow_y_shift, body_shadow, step_index, sprite_melee_right, sprite_melee_up, sprite_melee_left,
                 sprite_melee_down, sprite_body, sprite_body_2, move_angle_list, vision_cone_1, sound_list_shoot, cx,
                 cy, explosion_1, explosion_2, already_aggrod, create_id, _uniSeed, _seed, draw_shock, first_smoke,
                 _draw_alpha, px, py, px_br, py_br, px_tl, py_tl, px_tr, py_tr, px_bl, py_bl, attack_x, attack_y,
                 smoke_spread, laser_x, laser_y, aura_light, creator_id, lists_held);
KW_BUILTIN_VARS(x, y, id, depth, room_speed, alarm, sprite_index, image_speed, image_index, image_blend, direction,
                image_angle, hspeed, vspeed);
KW_FUNCTIONS(round, power, instance_create_layer, instance_exists, instance_destroy, instance_number, instance_find,
             ds_list_create, ds_list_add, ds_list_set, audio_play_sound_on, audio_is_playing, audio_stop_sound,
             shader_set, shader_reset, shader_get_uniform, shader_set_uniform_f, random_range, draw_sprite,
             draw_sprite_ext, point_distance, point_direction, collision_line, irandom_range, ds_list_size,
             ds_list_find_value, ds_list_destroy, lengthdir_x, lengthdir_y, abs);
KW_SCRIPTS(scr_enemy_smoke, scr_spawn_mark, scr_perceive_turret, scr_find_player_hitbox, scr_create_sound);
KW_OBJECTS(obj_enemy_hitbox, obj_turret_floor, obj_turret_gun, obj_Aura_Bullet_Light, obj_vision_cone_spiderbot_quad,
           obj_turret_exp, obj_exclamation, obj_sound_source, obj_player_parent, obj_bullet_collision_block,
           obj_smoke_new, obj_laser_bullet, obj_Aura_Fast_Light_Bullet_Laser, obj_mark_parent,
           obj_player_hitbox_dodor);

namespace {

// While state holds this value the body stops turning, the alert noise count starts again and the
// shot sounds are silenced. Alarm_11 puts state back to 33.
constexpr int kStateStunned = 177;
constexpr int kAlertSound = 89;
// The four sounds of sound_list_shoot and 238, which fire_one plays under every shot. A sound
// added to that list belongs here too, or stop_shot_sounds would leave it playing.
const int kShotSounds[] = {232, 233, 234, 235, 238};

// The hatch and gun carry the turret's four hatch sprites.
void copy_sprites(const Value& part) {
  // The left side is the part's variable, the right side the turret's, so the turret's four must
  // be set before the call. Create_0 copies them once and Step_2 once more.
  sprite_turret_floor.of(part) = sprite_turret_floor;
  sprite_turret_floor_open.of(part) = sprite_turret_floor_open;
  sprite_turret_floor_close.of(part) = sprite_turret_floor_close;
  sprite_turret_body_floor.of(part) = sprite_turret_body_floor;
}

// Makes an instance at the turret's own position and marks the turret as its creator. Create_0
// uses it for the hitbox, the hatch, the gun and the vision cone; the light needs another layer
// and is made directly.
Value part(const Value& object) {
  const Value made = instance_create_layer(x, y, "Instances", object);
  creator.of(made) = id;
  return made;
}

// already_aggrod is worked out in Step_2 from the marks in the room, so a turret that already has
// an exclamation gets no second one. The sound starts only if it is not playing, so turrets
// alerted together don't stack it.
void alert_mark() {
  if (activate_aggro == 1 && already_aggrod == 0) {
    scr_spawn_mark(id, obj_exclamation, height, 180, 1);
    if (!audio_is_playing(kAlertSound)) audio_play_sound_on(global::sound_em, kAlertSound, false, 10);
  }
}

void stop_shot_sounds() {
  for (int s : kShotSounds) {
    if (audio_is_playing(s)) audio_stop_sound(s);
  }
}

// The hatch is the turret's own and goes only after it; its built-ins are touched while it is there.
void move_hatch(const Value& sprite) {
  if (!instance_exists(turret_floor)) return;
  // The new sprite starts from frame 0, so the hatch movement plays from its beginning. The sprite
  // is also the only record of where the hatch stands: turret_step reads it back through
  // hatch_sprite.
  image_speed.of(turret_floor) = 2;
  sprite_index.of(turret_floor) = sprite;
  image_index.of(turret_floor) = 0;
}

// With the hatch gone this gives -1, which equals none of the hatch sprites, so turret_step tries
// neither to open nor to close it.
Value hatch_sprite() {
  return instance_exists(turret_floor) ? Value(sprite_index.of(turret_floor).get()) : Value(-1);
}

bool running() { return global::pause == 0 && global::targetting == 0; }

// The player's position and flags; a room with a turret holds a player, but one that has gone
// counts as far away and visible, so nothing reads a missing instance.
bool player_there() { return static_cast<bool>(instance_exists(obj_player_parent)); }

Value player_distance() {
  return player_there() ? point_distance(x, y - center_y, x.of(obj_player_parent), y.of(obj_player_parent))
                        : Value(1000000);
}

bool player_invisible() { return player_there() && invisible.of(obj_player_parent).get() == 1; }

bool blocked(const Value& tx, const Value& ty) {
  // The line starts at the turret and ends at the given point; an answer other than noone means a
  // bullet blocker stands in between.
  return collision_line(x, y - center_y, tx, ty, obj_bullet_collision_block, false, true) != noone;
}

bool hitbox_there() { return static_cast<bool>(instance_exists(obj_player_hitbox_dodor)); }

void target_tests() {
  // Perception runs only until the turret is hostile. mine_aggro copies the result before the
  // tests below, so an invisible player clears aggro in this step but mine_aggro only in the next.
  if (aggro == 0) scr_perceive_turret();
  mine_aggro = aggro;
  // Without the player's hitbox there is no point to test the lines to.
  if (!hitbox_there()) return;
  // Comes before the line tests because they read the points px, py to px_bl, py_bl, which have to
  // match where the player is now.
  scr_find_player_hitbox();
  // Distance and cover end only aggro_sound here; aggro itself is dropped for an invisible player.
  // A hostile turret gives up on range or cover in fire, when it is ready to shoot.
  if (player_distance() > 250) aggro_sound = 0;
  if (player_invisible()) {
    aggro_sound = 0;
    aggro = 0;
  }
  // All five points must be covered. One free corner is enough to keep aggro_sound as it is.
  if (blocked(px, py) && blocked(px_br, py_br) && blocked(px_tl, py_tl) && blocked(px_tr, py_tr) &&
      blocked(px_bl, py_bl)) {
    aggro_sound = 0;
  }
}

void lose_player() {
  aggro = 0;
  has_shot = 0;
  ammo_clip = ammo_clip_size;
  aggro_sound = 0;
  // Inside the with block id means the mark, so the turret's own id is kept beforehand. Marks made
  // by other turrets fail the comparison and stay.
  const Value me = id;
  with (obj_mark_parent) {
    if (create_id == me) instance_destroy();
  }
}

void fire_one() {
  attack_x = px;
  attack_y = py;
  has_shot = 1;
  // Smoke on the line to the player turns the shot by up to 20 degrees either way; a clear line
  // adds nothing.
  smoke_spread = collision_line(x, y, attack_x, attack_y, obj_smoke_new, false, true) != noone
                     ? random_range(-20, 20)
                     : Value(0);
  audio_play_sound_on(global::sound_em,
                      ds_list_find_value(sound_list_shoot, irandom_range(0, ds_list_size(sound_list_shoot) - 1)),
                      false, 100);
  audio_play_sound_on(global::sound_em, 238, false, 100);
  // This first angle only places the muzzle, 5 from the point (x, y + 3) towards the player. With
  // the player straight to the right it is 0 and the shot starts at (x + 5, y + 3).
  attack_angle = point_direction(x, y + Value(3), attack_x, attack_y);
  laser_x = x + lengthdir_x(5, attack_angle);
  laser_y = y + Value(3) + lengthdir_y(5, attack_angle);
  if (player_there()) {
    // The aim point is pulled back against the player's direction by six steps of movement, so a
    // moving player is aimed at from behind. Running right at a speed of 4 puts it 24 to the left
    // of px; a player at rest is aimed at directly.
    const Value dir = direction.of(obj_player_parent).get();
    attack_x -= lengthdir_x(abs(hspeed.of(obj_player_parent).get() * Value(6)), dir);
    attack_y -= lengthdir_y(abs(vspeed.of(obj_player_parent).get() * Value(6)), dir);
  }
  // Worked out again from the muzzle, since both the start and the aim point have moved since the
  // first angle. The smoke spread comes last so that it turns the finished direction.
  attack_angle = point_direction(laser_x, laser_y, attack_x, attack_y) + smoke_spread;
  bullet_obj = instance_create_layer(laser_x, laser_y, "Instances", obj_laser_bullet);
  direction.of(bullet_obj) = attack_angle;
  image_angle.of(bullet_obj) = attack_angle;
  attack_angle.of(bullet_obj) = attack_angle;
  const Value light = instance_create_layer(laser_x, laser_y, "lights_small", obj_Aura_Fast_Light_Bullet_Laser);
  // Bullet and light point at each other: the bullet holds its light, and the light's creator is
  // the bullet, not the turret.
  aura_light.of(bullet_obj) = light;
  creator.of(light) = bullet_obj;
  damage.of(bullet_obj) = damage;
  creator.of(bullet_obj) = id;
  creator_id.of(bullet_obj) = id;
  scr_create_sound(bullet_loudness, x, y, 2, id, 1, 1);
  bullet_cooldown = bullet_cooldown_def;
}

// False when the player was lost: the rest of the Step is skipped.
bool fire() {
  // Without a visible target there is nothing to do, and the Step goes on. The cooldown below
  // stands still too, because it counts only while the turret is hostile to a visible player.
  if (!(aggro == 1 && !player_invisible())) return true;
  if (ammo_clip < 1 && reloading == 0 && ammo_capacity > 0) reloading = 1;
  if (bullet_cooldown < 1 && reloading == 0 && ammo_clip > 0) {
    for (Value k = 0; k < bullet_amount; k += 1) {
      // A player without a hitbox is out of reach like one behind a wall.
      if (hitbox_there()) scr_find_player_hitbox();
      // Tested again before every bullet. The missing hitbox comes first, so that px and py are
      // read only when they have just been looked up. Unlike target_tests, one blocked line to
      // (px, py) is enough here.
      if (!hitbox_there() || player_distance() > 250 || blocked(px, py)) {
        lose_player();
        return false;
      }
      fire_one();
    }
    // One round is taken for the whole burst, whatever bullet_amount is.
    ammo_clip -= 1;
  }
  // Also counts in the step that fired. At a room speed of 60 the cooldown is set to 120 and
  // leaves this step as 119, so the next shot comes 120 steps after the last.
  bullet_cooldown -= 1;
  if (bullet_cooldown < 1) bullet_cooldown = 0;
  return true;
}

void alert_noise() {
  if (create_aggro_sound != 1) return;
  // Counts only steps in which the game runs and the turret is not stunned. A pause holds the
  // count, while a stun sets it back to 0.
  if (global::targetting == 0 && global::pause == 0 && state != kStateStunned) {
    create_aggro_index += 1;
  } else if (state == kStateStunned) {
    create_aggro_index = 0;
  }
  // A turret that is neither alerted nor hostile starts the count afresh.
  if (aggro == 0 && activate_aggro == 0) create_aggro_index = 0;
  // With a threshold of 30 the noise comes on the thirtieth counted step. Clearing
  // create_aggro_sound makes it a single noise until something sets the flag again.
  if (create_aggro_index >= create_aggro_threshold) {
    scr_create_sound(noise, x, y, 2, id, 0, 0);
    create_aggro_sound = 0;
  }
}

// Must run once for each turret: from Clean Up as a rule, or at the end of Step_0 when the turret
// was beaten in that Step. lists_held decides which.
void free_lists() {
  ds_list_destroy(move_angle_list);
  ds_list_destroy(sound_list_shoot);
}

void draw_body() {
  draw_sprite(turret_body, rotate_index, x, y);
  // While the last bullet exists, sprite 527 is laid over the body with that bullet's _draw_alpha.
  // Before the first shot bullet_obj names no instance, so only the body is drawn.
  if (instance_exists(bullet_obj)) {
    draw_sprite_ext(527, 0, x, y, 1, 1, 0, 16777215, _draw_alpha.of(bullet_obj).get());
  }
}

}  // namespace

KW_EVENT(obj_turret, Create_0) {
  event_inherited();
  // Times built from R are in steps, so they keep their length in seconds at another room speed:
  // at 60, see_time_max is 60, aggro_speed 40 and bullet_cooldown_def 120.
  const Value R = room_speed;
  hp_base_1 = 15;
  hp_base_2 = 40;
  hp_1_current = hp_base_1;
  hp_2_current = hp_base_2;
  // The pool in use is named by these two flags. hp and hp_max hold that pool's values, while
  // hp_1_current and hp_2_current remember each pool between swaps.
  hp_1_flag = 1;
  hp_2_flag = 0;
  hp_max = hp_base_1;
  hp = hp_max;
  // Based on the raised pool although the turret starts on the retracted one: 88.26 / 3.42 is
  // 25.8, rounded to 26.
  melee_stun_duration_enemy = round(Value(88.26) / power(hp_base_2, 0.333333333333333));
  life_type = "robot";
  designation = "enemy";
  attack_desig = "ranged";
  character = "turret";
  enemy_type = "turret";
  hitbox = part(obj_enemy_hitbox);
  sprite_turret_floor = 530;
  sprite_turret_floor_open = 531;
  sprite_turret_floor_close = 532;
  sprite_turret_body_floor = 533;
  set_misc_sprite = 1;
  turret_floor = part(obj_turret_floor);
  if (instance_exists(turret_floor)) sprite_index.of(turret_floor) = sprite_turret_floor;
  copy_sprites(turret_floor);
  turret_gun = part(obj_turret_gun);
  copy_sprites(turret_gun);
  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;
  rotate_index = 0;
  rotate_speed = 0.12;
  rotate_max = 26;
  // Gives the cone one full circle for each run through the body's frames: 26 / 0.12 is about
  // 216.7 steps, and 360 degrees over those is about 1.66 a step.
  sight_angle_rotate_speed = Value(360) / (rotate_max / rotate_speed);
  sight_angle_def = 70;
  sight_angle_investigate = 70;
  sight_angle = sight_angle_def;
  sight_angle_list = -1;
  move_angle = 0;
  height = 20;
  turret_body = 521;
  anchor_y = y;
  center_y = 0;
  shadow_x_scale = 1.5;
  shadow_ratio = 1.1;
  shadow_y_shift = 2;
  body_shadow = 1;
  detection_rad_normal_def = 175;
  detection_rad_hidden_def = 115;
  detection_rad_smoke_def = 25;
  detection_rad_normal = detection_rad_normal_def;
  detection_rad_hidden = detection_rad_hidden_def;
  detection_rad_current = detection_rad_normal_def;
  see_time_max = R;
  see_time_min = R / Value(2);
  see_time_current = see_time_min;
  see_time = 0;
  in_smoke = 0;
  holo_pause = 0;
  state = 33;
  base_state = 33;
  prev_state = 33;
  aggro = 0;
  activate_aggro = 0;
  aggro_speed = R / Value(1.5);
  mine_aggro = 0;
  aggro_sound = 0;
  aggroed = 0;
  create_aggro_sound = 0;
  create_aggro_index = 0;
  create_aggro_threshold = 30;
  noise = 200;
  mark = -4;
  sound = -4;
  damage = 16;
  bullet_obj = -4;
  attack_angle = 0;
  bullet_amount = 1;
  bullet_spread = 0;
  angle_spread = 0;
  bullet_loudness = 225;
  bullet_cooldown = 0;
  bullet_cooldown_def = R * Value(2);
  has_shot = 0;
  ammo_clip = 100000;
  ammo_clip_size = 10000;
  ammo_capacity = 100000;
  reloading = 0;
  ammo_flag = 0;
  shoot_height = 0;
  hit = 0;
  hit_after = 0;
  taser_hit = 0;
  taser_hit_after = 0;
  draw_stun_numbers = 0;
  death_sound = 1;
  blood_flag = 0;
  body_flag = 1;
  hovered = 0;
  targeted = 0;
  invisible = 0;
  health_y = 90;
  move_speed_def = 1;
  image_speed_def = move_speed_def / Value(1.75);
  path_speed_def = 1;
  step_index = 0;
  move_angle_list = ds_list_create();
  // Draw_0 overwrites entry 0 with the cone's angle, so the list needs that entry from the start.
  ds_list_add(move_angle_list, 0);
  vision_cone_1 = part(obj_vision_cone_spiderbot_quad);
  move_angle.of(vision_cone_1) = 0;
  vision_cone_y = y;
  sprite_melee_right = 0;
  sprite_melee_up = 2;
  sprite_melee_left = 4;
  sprite_melee_down = 6;
  sprite_body = 502;
  sprite_body_2 = 503;
  sound_list_shoot = ds_list_create();
  ds_list_add(sound_list_shoot, 232, 233, 234, 235);
  lists_held = 0;
}

namespace {

// The order matters: hp is saved to its pool first, then a beaten pool is handled, then the target
// is tested, the hatch moved and a shot fired. The alert noise comes last and is skipped when fire
// loses the player.
void turret_step() {
  cx = x;
  cy = vision_cone_y;
  depth = -y;
  // A flash phase is timed only if alarm[10] is idle, so a new hit does not lengthen a running
  // one. With both flags set the shorter time for hit wins, because the alarm is then already
  // above 0.
  if (hit && alarm[10] <= 0) alarm[10] = Value(0.04) * room_speed;
  if (hit_after && alarm[10] <= 0) alarm[10] = Value(0.08) * room_speed;
  scr_enemy_smoke();
  // Saved before any swap below, since a swap overwrites hp with the other pool's value.
  if (hp_1_flag == 1) {
    hp_1_current = hp;
  } else if (hp_2_flag == 1) {
    hp_2_current = hp;
  }
  if (hp <= 0) {
    // The first pool running out only breaks the cover: it blows up and the raised pool takes
    // over. The turret itself is destroyed when hp runs out on the raised pool.
    if (hp_1_flag != 1) {
      // Set before instance_destroy, because Clean Up reads the flag to decide whether to free the
      // lists.
      lists_held = 1;
      instance_destroy();
    } else {
      explosion_1 = instance_create_layer(x, y - Value(6), "Instances", obj_turret_exp);
      sprite_index.of(explosion_1) = 528;
      audio_play_sound_on(global::sound_em, 236, false, 100);
      hp_2_flag = 1;
      hp_1_flag = 0;
      hp_max = hp_2_current;
      hp = hp_max;
      image_blend = -1;
      hit_after = 0;
      taser_hit_after = 0;
      draw_stun_numbers = 0;
      if (activate_aggro == 1 && already_aggrod == 0) {
        alert_mark();
        create_aggro_sound = 1;
      }
    }
  }
  if (running()) {
    target_tests();
    const Value hatch = hatch_sprite();
    // Opens on an alert or once the cover is broken, and only from a closed sprite, so the opening
    // runs once. Leaving with 9 of 15 keeps that 9 in hp_1_current, and hp becomes what the raised
    // pool has left, 40 at first.
    if ((activate_aggro == 1 || hp_2_flag == 1) &&
        (hatch == sprite_turret_floor_close || hatch == sprite_turret_floor)) {
      move_hatch(sprite_turret_floor_open);
      hp_2_flag = 1;
      hp_1_flag = 0;
      hp_max = hp_base_2;
      hp = hp_2_current;
      audio_play_sound_on(global::sound_em, 230, false, 10);
    }
    // Closes only when fully calm and with something left in the first pool, so a turret whose
    // cover was shot away stays open. Each pool keeps its damage: closed again it has its 9 of 15,
    // and a raised pool left at 31 reopens with 31 of 40.
    if (aggro == 0 && activate_aggro == 0 && hp_1_current > 0 && see_time == 0 &&
        hatch_sprite() == sprite_turret_floor_open) {
      move_hatch(sprite_turret_floor_close);
      hp_1_flag = 1;
      hp_2_flag = 0;
      hp_max = hp_base_1;
      hp = hp_1_current;
      audio_play_sound_on(global::sound_em, 231, false, 10);
    }
    if (!fire()) return;
  }
  alert_noise();
}

}  // namespace

KW_EVENT(obj_turret, Step_0) {
  turret_step();
  // Beaten in this Step: its Clean Up left the lists to the rest of the Step, which still reads them.
  if (lists_held == 1) free_lists();
}

// Ends the alert stage and makes the turret hostile. Until aggro is 1, fire lets the Step pass
// without a shot.
KW_EVENT(obj_turret, Alarm_0) {
  aggro = 1;
  activate_aggro = 0;
}

KW_EVENT(obj_turret, Alarm_3) {
  ammo_clip = ammo_clip_size;
  reloading = 0;
}

// Runs as the End Step, after the Step events, so alert_mark works with the value of
// already_aggrod found at the end of the step before.
KW_EVENT(obj_turret, Step_2) {
  if (set_misc_sprite == 1) {
    if (instance_exists(turret_floor)) sprite_index.of(turret_floor) = sprite_turret_floor;
    copy_sprites(turret_floor);
    copy_sprites(turret_gun);
    // Create_0 sets the flag, so the sprites are handed over once more at the first End Step and
    // then only when it is set again.
    set_misc_sprite = 0;
  }
  // Cleared first and found anew each step, so it drops back to 0 as soon as the turret's own mark
  // is gone.
  already_aggrod = 0;
  const Value me = id;
  const Value marks = instance_number(obj_exclamation);
  for (Value k = 0; k < marks; k += 1) {
    if (create_id.of(instance_find(obj_exclamation, k)).get() == me) already_aggrod = 1;
  }
  if (activate_aggro == 0 && aggro == 0) {
    with (obj_sound_source) {
      // creator is the sound source's variable here. Its existence is tested first, so the id of a
      // maker that has gone is not read; only this turret's noises are removed.
      if (instance_exists(creator) && id.of(creator).get() == me) instance_destroy();
    }
  }
  if (state == kStateStunned) stop_shot_sounds();
}

KW_EVENT(obj_turret, Draw_0) {
  event_inherited();
  const bool turning = state != kStateStunned && running() && holo_pause == 0;
  const bool cone = static_cast<bool>(instance_exists(vision_cone_1));
  // The cone turns by the same condition as the body at the end of this event, so a stun, pause,
  // targetting or holo_pause stops both together.
  if (turning && cone) move_angle.of(vision_cone_1) = move_angle.of(vision_cone_1).get() + sight_angle_rotate_speed;
  if (cone) ds_list_set(move_angle_list, 0, move_angle.of(vision_cone_1).get());
  // Each time the body is back at frame 0 the cone is set to 0 as well. A turn takes 217 draws,
  // not the 216.7 behind the cone's speed, so without this the two would slowly drift apart.
  if (rotate_index == 0 && cone) move_angle.of(vision_cone_1) = 0;
  // The order sets which effect wins: a fresh hit, then a stun, then the two after-effects. A stun
  // gives way to taser_hit_after, which has its own shader. Each branch resets the shader, or
  // later drawing would use it too.
  if (hit || taser_hit) {
    shader_set(3);
    draw_body();
    shader_reset();
  } else if (state == kStateStunned && !taser_hit_after) {
    shader_set(0);
    draw_body();
    shader_reset();
  } else if (hit_after) {
    shader_set(0);
    draw_body();
    shader_reset();
  } else if (taser_hit_after) {
    _uniSeed = shader_get_uniform(2, "u_seed");
    // A new seed for every draw keeps the effect changing from frame to frame.
    _seed = random_range(-100, 100);
    shader_set(2);
    shader_set_uniform_f(_uniSeed, _seed);
    draw_body();
    shader_reset();
  } else {
    draw_body();
  }
  if (turning) {
    // Advanced after the drawing, so the body is shown with the frame that the cone test above
    // used.
    rotate_index += rotate_speed;
    if (rotate_index >= rotate_max) rotate_index = 0;
  }
}

KW_EVENT(obj_turret, Destroy_0) {
  explosion_2 = instance_create_layer(x, y, "Instances", obj_turret_exp);
  sprite_index.of(explosion_2) = 529;
  if (death_sound == 1) audio_play_sound_on(global::sound_em, 237, false, 100);
  // The shots play on the shared emitter global::sound_em, which does not go with the turret, so
  // they have to be stopped by hand.
  stop_shot_sounds();
}

// Its two lists are its own, and a room that ends runs no Destroy: without this every restart of a
// room would leave them behind. Beaten in its own Step, it frees them at the end of that Step.
KW_EVENT(obj_turret, CleanUp_0) {
  if (lists_held != 1) free_lists();
}

KW_EVENT(obj_turret, Alarm_7) { draw_shock = 0; }

KW_EVENT(obj_turret, Alarm_8) { first_smoke = 0; }

KW_EVENT(obj_turret, Alarm_10) { life_hit_phase_next(); }

// Ends a stun: state goes back to 33 and the after-effects are cleared. A turret still in its
// alert stage then shows its mark, if it has none.
KW_EVENT(obj_turret, Alarm_11) {
  image_blend = -1;
  state = 33;
  hit_after = 0;
  taser_hit_after = 0;
  draw_stun_numbers = 0;
  alert_mark();
}

}  // namespace xyl
