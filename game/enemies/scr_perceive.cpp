// The perception steps and their suspicion meter: `see_time` rises by the global increment for
// each thing noticed in a step and falls by the decrement when nothing is, and reaching the
// threshold `see_time_current` hands the watcher over to a reaction. The threshold follows the
// distance of what was seen: the closer, the sooner. The patrol step notices everything, the
// investigating step only the player, holograms and alarms, the object step only bodies; mines
// and turrets keep the same meter with reactions of their own.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(perception_increment, perception_decrement, sound_em, PlayerX, PlayerY, PlayerHidden);
KW_INSTANCE_VARS(see_time, see_time_prev, see_time_current, see_time_min, see_time_max, detection_radius,
                 detection_rad_normal_def, detection_rad_hidden_def, detection_rad_smoke_def, cy, move_angle_list,
                 seen_object, holo_x, holo_y, perceive_holo, holo_sound, investigate_sound, aggro_sound,
                 investigating, alarmed, create_aggro_sound, noise, height, move_angle, move_angle_temp,
                 sprite_index_prev, state, in_smoke, hidden, activate_aggro, aggro_speed, sound, holo_pause, explode,
                 aggro, mine_aggro);
KW_BUILTIN_VARS(x, y, id, sprite_index, sprite_height, speed, alarm);
KW_FUNCTIONS(point_distance, point_direction, clamp, path_end, instance_exists, audio_is_playing,
             audio_play_sound_on, sprite_get_yoffset, variable_instance_get);
KW_SCRIPTS(scr_see_stun, scr_see_holo, scr_see_blood, scr_see_body, scr_see_player, scr_hear_player, scr_spawn_mark,
           scr_create_sound, scr_investigate);
KW_OBJECTS(obj_player_parent, obj_holo, obj_question, obj_exclamation);

namespace {

constexpr int kInvestigate = 34;  // scr_investigate_state
constexpr int kAggro = 35;        // scr_aggro_state
constexpr int kAlertSound = 89;
constexpr int kSuspicionSound = 90;
constexpr int kMarkSteps = 180;

// The threshold from the distance of (tx, ty) to (x, eyeY) under `radius`; beyond it the threshold
// stays as it was.
void distance_rule(const Value& eyeY, const Value& tx, const Value& ty, const Value& radius) {
  const Value dist = point_distance(x, eyeY, tx, ty);
  detection_radius = radius;
  if (dist < detection_radius) {
    see_time_current = clamp(see_time_max / detection_radius * dist, see_time_min, see_time_max);
  }
}

// A target's flag that it may not carry (a hologram has no `in_smoke`) reads as 0.
Value flag_of(const Value& target, const char* name) {
  const Value v = variable_instance_get(target, name);
  return v.is_undefined() ? Value(0) : v;
}

// The radius for a stun spot or body: smoke, else shadow, else the open.
Value target_radius(const Value& target) {
  if (flag_of(target, "in_smoke") == 1) return detection_rad_smoke_def;
  if (flag_of(target, "hidden") == 1) return detection_rad_hidden_def;
  return detection_rad_normal_def;
}

// Holograms are not measured in smoke: shadow or the open.
Value holo_radius(const Value& target) {
  return flag_of(target, "hidden") == 1 ? detection_rad_hidden_def : detection_rad_normal_def;
}

// The radius that applies to the player object.
Value player_radius() {
  if (in_smoke.of(obj_player_parent) == 1) return detection_rad_smoke_def;
  if (hidden.of(obj_player_parent) == 1) return detection_rad_hidden_def;
  return detection_rad_normal_def;
}

void raise() { see_time += global::perception_increment; }

void raise_to_alert() {
  raise();
  see_time_current = see_time_min;
}

void decay() {
  see_time -= global::perception_decrement;
  see_time = clamp(see_time, 0, see_time_current);
  alarmed = 0;
}

bool full() { return see_time >= see_time_current; }

void play_alert(int sound_asset) {
  if (!audio_is_playing(sound_asset)) audio_play_sound_on(global::sound_em, sound_asset, 0, 10);
}

void suspicion_sound() {
  if (see_time > 0 && see_time_prev == 0) play_alert(kSuspicionSound);
}

// Turning to face a hologram; the state does not change.
void face_hologram() {
  move_angle_temp = move_angle;
  sprite_index_prev = sprite_index;
  move_angle = point_direction(x, y, holo_x, holo_y);
  perceive_holo = 1;
  see_time = 0;
}

void turn_aggressive() {
  path_end();
  alarmed = 1;
  scr_spawn_mark(id, obj_exclamation, height, kMarkSteps, 1);
  create_aggro_sound = 1;
  play_alert(kAlertSound);
  state = kAggro;
}

// The turret's and mine's threshold comes from the player object even when only a hologram was
// seen; with no player there is no distance to measure and the threshold stays.
void device_distance_rule() {
  if (!instance_exists(obj_player_parent)) return;
  distance_rule(cy, x.of(obj_player_parent), y.of(obj_player_parent), player_radius());
}

}  // namespace

KW_SCRIPT(scr_perceive) {
  see_time_prev = see_time;
  const bool stun = static_cast<bool>(scr_see_stun(x, cy, move_angle_list));
  const bool holo = static_cast<bool>(scr_see_holo(x, cy, move_angle_list));
  const bool blood = static_cast<bool>(scr_see_blood(x, cy, move_angle_list));
  const bool body = static_cast<bool>(scr_see_body(x, cy, move_angle_list));
  const bool seen = static_cast<bool>(scr_see_player(x, cy, move_angle_list));
  const bool heard = static_cast<bool>(scr_hear_player());

  if (seen) {
    Value radius = detection_rad_normal_def;
    if (in_smoke.of(obj_player_parent) == 1) {
      radius = detection_rad_smoke_def;
    } else if (global::PlayerHidden == 1) {
      radius = detection_rad_hidden_def;
    }
    distance_rule(cy, global::PlayerX, global::PlayerY, radius);
    raise();
  }
  // Whatever test saw last is what the stun and body readings measure.
  if (stun && investigating == 0) {
    distance_rule(cy, x.of(seen_object), y.of(seen_object), target_radius(seen_object));
    raise();
  }
  if ((body || blood) && investigating == 0) {
    distance_rule(cy, x.of(seen_object), y.of(seen_object), target_radius(seen_object));
    raise();
  }
  if (holo && perceive_holo == 0 && holo_sound == 0) {
    distance_rule(cy, x.of(seen_object), y.of(seen_object), holo_radius(seen_object));
    raise();
  }
  if (holo_sound == 1 && perceive_holo == 0) raise_to_alert();
  if (investigate_sound == 1) raise_to_alert();
  if (aggro_sound == 1) raise_to_alert();
  if (heard) raise();

  const bool quietPlayer = !seen && !heard && !body && !blood && aggro_sound == 0 && investigate_sound == 0;
  if (quietPlayer && !holo && holo_sound == 0) decay();
  // Facing a hologram it no longer sees, the guard calms down twice as fast.
  if (quietPlayer && perceive_holo == 1) decay();

  if (full() && (holo || holo_sound == 1) && alarmed == 0 && perceive_holo == 0) {
    // The mark lasts until the hologram starts to fade; a hologram already gone gives the usual time.
    Value duration = kMarkSteps;
    if (instance_exists(obj_holo)) duration = alarm.of(obj_holo)[0];
    scr_spawn_mark(id, obj_question, height, duration, 0);
    face_hologram();
  } else if (full() && (seen || heard || aggro_sound == 1)) {
    turn_aggressive();
  } else if (full() && (body || blood || investigate_sound == 1) && alarmed == 0) {
    scr_spawn_mark(id, obj_question, height, kMarkSteps, 1);
    scr_create_sound(noise, x, y, 3, id, 0, 0);
    scr_investigate();
    investigating = 1;
    state = kInvestigate;
    see_time = 0;
  } else if (full() && stun && alarmed == 0) {
    scr_spawn_mark(id, obj_question, height, kMarkSteps, 1);
    state = kInvestigate;
    see_time = 0;
  }
  suspicion_sound();
  return 0;
}

KW_SCRIPT(scr_perceive_player) {
  see_time_prev = see_time;
  if (scr_see_player(x, cy, move_angle_list)) {
    distance_rule(cy, x.of(obj_player_parent), y.of(obj_player_parent), player_radius());
    raise();
  }
  if (scr_see_holo(x, cy, move_angle_list) && perceive_holo == 0 && holo_sound == 0) {
    distance_rule(cy, x.of(seen_object), y.of(seen_object), holo_radius(seen_object));
    raise();
  }
  if (holo_sound == 1 && perceive_holo == 0) raise_to_alert();
  if (aggro_sound == 1) raise_to_alert();
  if (scr_hear_player()) raise();
  if (!scr_see_player(x, cy, move_angle_list) && !scr_hear_player() && aggro_sound == 0 && holo_sound == 0) decay();
  if (!scr_see_player(x, cy, move_angle_list) && !scr_hear_player() && aggro_sound == 0 && perceive_holo == 1) {
    decay();
  }

  if (full() && (scr_see_holo(x, cy, move_angle_list) || holo_sound == 1) && alarmed == 0 && perceive_holo == 0) {
    scr_spawn_mark(id, obj_question, height, kMarkSteps, 1);
    face_hologram();
    investigating = 0;
  } else if (full()) {
    turn_aggressive();
  }
  suspicion_sound();
  return 0;
}

KW_SCRIPT(scr_perceive_object) {
  if (scr_see_body(x, cy, move_angle_list) || scr_see_blood(x, cy, move_angle_list)) {
    // Measured from the middle of the watcher's sprite, not its eye point.
    const Value eye = y - sprite_get_yoffset(sprite_index) + sprite_height / Value(2);
    const Value radius = hidden.of(seen_object) == 1 ? detection_rad_hidden_def : detection_rad_normal_def;
    distance_rule(eye, x.of(seen_object), y.of(seen_object), radius);
    raise();
  }
  if (!scr_see_player(x, cy, move_angle_list) && !scr_hear_player()) decay();
  if (full()) {
    path_end();
    alarmed = 1;
    scr_spawn_mark(id, obj_exclamation, height, kMarkSteps, 1);
    create_aggro_sound = 1;
    state = kAggro;
  }
  return 0;
}

KW_SCRIPT(scr_perceive_turret) {
  see_time_prev = see_time;
  const bool seen = static_cast<bool>(scr_see_player(x, cy, move_angle_list));
  const bool holo = static_cast<bool>(scr_see_holo(x, cy, move_angle_list));
  if (seen || holo) {
    device_distance_rule();
    raise();
  } else {
    see_time -= global::perception_decrement;
    see_time = clamp(see_time, 0, see_time_current);
  }
  if (full() && holo && activate_aggro == 0) {
    const Value holoTime = alarm.of(obj_holo)[0];
    if (holo_pause == 0) scr_spawn_mark(id, obj_question, height, holoTime, 0);
    holo_pause = 1;
  }
  if (full() && seen && activate_aggro == 0) {
    scr_spawn_mark(id, obj_exclamation, height, kMarkSteps, 1);
    play_alert(kAlertSound);
    if (!instance_exists(sound)) create_aggro_sound = 1;
    alarm[0] = aggro_speed;
    activate_aggro = 1;
  }
  suspicion_sound();
  // Fixed on a hologram it has marked, the turret keeps staring: its meter empties every step.
  if (holo_pause == 1 && holo && !seen) {
    see_time = 0;
  } else if (!(holo_pause == 1 && seen)) {
    holo_pause = 0;
  }
  return 0;
}

KW_SCRIPT(scr_perceive_mine) {
  see_time_prev = see_time;
  const bool seen = static_cast<bool>(scr_see_player(x, cy, move_angle_list));
  const bool holo = static_cast<bool>(scr_see_holo(x, cy, move_angle_list));
  const bool heard = static_cast<bool>(scr_hear_player());
  if (seen || holo) {
    device_distance_rule();
    raise();
  }
  if (aggro_sound == 1) raise_to_alert();
  if (heard) raise();
  if (!seen && !holo && !heard && aggro_sound == 0) {
    see_time -= global::perception_decrement;
    see_time = clamp(see_time, 0, see_time_current);
  }
  if (full() && (seen || heard || holo || aggro_sound == 1) && explode == 0) {
    path_end();
    scr_spawn_mark(id, obj_exclamation, height, kMarkSteps, 1);
    play_alert(kAlertSound);
    speed = 1;
    aggro = 1;
    mine_aggro = 1;
    scr_create_sound(noise, x, y, 2, id, 0, 0);
  }
  suspicion_sound();
  return 0;
}

}  // namespace xyl
