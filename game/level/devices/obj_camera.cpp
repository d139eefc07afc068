// obj_camera, the wall-mounted security camera: it sweeps around its facing, watches the floor
// from its ground point with the guards' sight tests, fills its suspicion meter, and raises the
// alarm through its own noise source once the meter is full. Smoke shortens its sight.
#include "game/framework/GameCode.h"

namespace xyl {

// Create faces the camera straight down and gives it a cone and a noise source. Step_0 then turns
// the head, runs the sight scripts from gx, gy and moves see_time up or down; once see_time
// reaches see_time_current for a player, a body or blood, active is set and the noise is kept loud
// while on holds. Sightings rewrite see_time_current as well, so the bar moves along with the
// meter. The flags on and active come from the parent, whose Create and Step run first through
// event_inherited, while its Draw runs last.
KW_GLOBALS(targetting, pause, perception_increment, perception_decrement, sound_em);
KW_INSTANCE_VARS(on, active, base_angle, move_angle, character, holo_pause, alarmed, vision_cone, creator,
                 ground_height, pickup_range, gx, gy, cx, cy, rotate_speed, rotate_direction, detection_rad_normal_def,
                 detection_rad_hidden_def, detection_rad_smoke_def, detection_rad_normal, detection_rad_hidden,
                 detection_radius, sight_angle_def, sight_angle, sight_angle_list, see_time_max, see_time_min,
                 see_time_current, see_time, see_time_prev, camera_noise, camera_sound, noise_level, type, temp, pen,
                 permanent, in_smoke, i, seen_object, hidden, fade, image_alpha_max);
KW_BUILTIN_VARS(x, y, id, room_speed, image_angle, image_alpha, depth, sprite_index, sprite_width, sprite_height,
                visible);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_number, instance_find, instance_place, place_meeting,
             collision_line, lengthdir_x, lengthdir_y, sprite_get_xoffset, sprite_get_yoffset, point_distance, clamp,
             abs, audio_is_playing, audio_play_sound_on, draw_sprite_ext);
KW_SCRIPTS(scr_see_player, scr_see_body, scr_see_holo, scr_see_blood);
KW_OBJECTS(obj_vision_cone_camera, obj_sound_source, obj_player_parent, obj_smoke_new, obj_holo);

namespace {

constexpr int kSpriteOn = 852;
constexpr int kSpriteOff = 853;
constexpr int kSpriteAlarm = 854;
constexpr int kSpriteMount = 851;
constexpr int kMeterSound = 90;

}  // namespace

namespace {

void camera_centre() {
  // The sprite's origin need not be its middle: taking the offset off gives the corner, and half
  // the size leads to the centre. An origin at 8 in a width of 32 gives cx = x + 8.
  cx = x - sprite_get_xoffset(sprite_index) + sprite_width / Value(2);
  cy = y - sprite_get_yoffset(sprite_index) + sprite_height / Value(2);
}

void ground_point() {
  // With a ground_height of 58 and a move_angle of 270 the point is x, y + 58, since y grows
  // downward. At 315 it is about 41 pixels right and 41 down.
  gy = y + lengthdir_y(ground_height, move_angle);
  gx = x + lengthdir_x(ground_height, move_angle);
}

// The noise source is the camera's own and goes only with it; its built-in is touched while it is
// there all the same.
void sound_loud() {
  noise_level.of(camera_sound) = camera_noise;
  if (instance_exists(camera_sound)) visible.of(camera_sound) = true;
}

// The meter's threshold follows the distance to what was seen: lower the nearer it is.
void seen_at(const Value& dist, const Value& target_hidden) {
  detection_radius = target_hidden == 1 ? detection_rad_hidden_def.get() : detection_rad_normal_def.get();
  if (dist < detection_radius) {
    // With a room_speed of 60, see_time_max is 40 and see_time_min 20. An unhidden target 140
    // pixels away gives 40 / 175 * 140 = 32; at 70 pixels the result of 16 is raised to 20. At or
    // beyond the radius the last threshold stays.
    see_time_current = clamp(see_time_max / detection_radius * dist, see_time_min, see_time_max);
  }
  // This stands outside the radius test, so a distant sighting fills the meter too. Step_0 can
  // call seen_at twice in one step, for the player and for a body, and both additions count.
  see_time += global::perception_increment;
}

void smoke_ranges() {
  Value player_cloud = noone;
  Value camera_cloud = noone;
  Value line_cloud = noone;
  if (instance_exists(obj_smoke_new)) {
    // Without a player there is no player's cloud and no line to it; the camera's own still counts.
    const bool player = static_cast<bool>(instance_exists(obj_player_parent));
    const Value px = player ? Value(x.of(obj_player_parent).get()) : Value(0);
    const Value py = player ? Value(y.of(obj_player_parent).get()) : Value(0);
    const Value n = instance_number(obj_smoke_new);
    for (i = 0; player && i < n; i += 1) {
      const Value s = instance_find(obj_smoke_new, i);
      // instance_place tests the camera's own collision mask as if it stood at the player's
      // position, against this one cloud.
      const Value p = instance_place(px, py, s);
      if (p != noone) {
        // The first cloud found is kept unless its fade is 1 and a later one's is 0.
        if (player_cloud == noone || (fade.of(player_cloud).get() == 1 && fade.of(p).get() == 0)) player_cloud = p;
      }
    }
    camera_cloud = instance_place(cx, cy, obj_smoke_new);
    if (player) line_cloud = collision_line(cx, cy, px, py, obj_smoke_new, true, false);
  }
  if (camera_cloud != noone) {
    // Step_0 has already set depth to -y - 60, so this much lower value wins and brings the camera
    // nearer the viewer.
    image_alpha = 0.8;
    depth = -y - 9999;
  }
  // The clouds are not added up: one at the player goes before one at the camera, and that before
  // one between them.
  const Value cloud = player_cloud != noone ? player_cloud : camera_cloud != noone ? camera_cloud : line_cloud;
  const Value hidden_def = detection_rad_hidden_def;
  const Value normal_def = detection_rad_normal_def;
  if (cloud != noone) {
    const Value alpha = image_alpha.of(cloud).get();
    const Value alpha_max = image_alpha_max.of(cloud).get();
    // A straight line from a fifth of the range at alpha_max to the whole range at alpha 0. For
    // the normal 175 and an alpha_max of 1, alpha 1 gives 35, 0.5 gives 35 + 70 = 105 and 0 gives
    // 175. alpha_max is a divisor, so it must not be 0.
    detection_rad_hidden =
        hidden_def / Value(5) + (alpha - alpha_max) * (hidden_def - hidden_def / Value(5)) / (Value(0) - alpha_max);
    detection_rad_normal =
        normal_def / Value(5) + (alpha - alpha_max) * (normal_def - normal_def / Value(5)) / (Value(0) - alpha_max);
  } else {
    detection_rad_hidden = hidden_def;
    detection_rad_normal = normal_def;
  }
}

}  // namespace

KW_EVENT(obj_camera, Create_0) {
  event_inherited();
  base_angle = 270;
  image_angle = base_angle;
  move_angle = base_angle;
  character = "camera";
  holo_pause = false;
  alarmed = false;
  vision_cone = instance_create_layer(x, y, "Instances", obj_vision_cone_camera);
  creator.of(vision_cone) = id;
  ground_height = 58;
  pickup_range = 64;
  ground_point();
  camera_centre();
  rotate_speed = 0.5;
  rotate_direction = 1;
  detection_rad_normal_def = 175;
  detection_rad_hidden_def = 115;
  detection_rad_smoke_def = 25;
  detection_rad_normal = detection_rad_normal_def;
  detection_rad_hidden = detection_rad_hidden_def;
  sight_angle_def = 55;
  sight_angle = sight_angle_def;
  sight_angle_list = -1;
  see_time_max = room_speed / Value(1.5);
  see_time_min = room_speed / Value(3);
  see_time_current = see_time_min;
  see_time = 0;
  see_time_prev = 0;
  camera_noise = 250;
  camera_sound = instance_create_layer(x, y, "controllers", obj_sound_source);
  noise_level.of(camera_sound) = 0;
  type.of(camera_sound) = 2;
  creator.of(camera_sound) = id;
  temp.of(camera_sound) = 0;
  pen.of(camera_sound) = 1;
  permanent.of(camera_sound) = 1;
}

KW_EVENT(obj_camera, Step_1) {
  in_smoke = instance_exists(obj_smoke_new) && place_meeting(x, y, obj_smoke_new) == 1;
}

KW_EVENT(obj_camera, Step_0) {
  event_inherited();
  see_time_prev = see_time;
  // The parent's Step has run by now, so its emitter and beep carry on while the sweep and the
  // meter stand still.
  if (global::targetting == 1 || global::pause == 1) return;
  camera_centre();
  ground_point();
  depth = -y - 60;
  if (active == 0 && on) {
    if (holo_pause == 0) image_angle += rotate_direction * rotate_speed;
    if (!instance_exists(obj_holo)) holo_pause = false;
    // Around 270 the head turns back at 315.5 and 224.5. The next half degree brings it to a
    // difference of exactly 45, which is not above the limit, so it does not flip again at once.
    if (abs(base_angle - image_angle) > 45) rotate_direction = -rotate_direction;
    move_angle = clamp(image_angle, 0, 359);
    if (scr_see_player(gx, gy, -1)) {
      const Value dist = point_distance(gx, gy, x.of(obj_player_parent), y.of(obj_player_parent));
      seen_at(dist, hidden.of(obj_player_parent).get());
    }
    if (scr_see_body(gx, gy, -1) || scr_see_blood(gx, gy, -1) || (scr_see_holo(gx, gy, -1) && holo_pause == 0)) {
      const Value dist = point_distance(gx, gy, x.of(seen_object), y.of(seen_object));
      seen_at(dist, hidden.of(seen_object).get());
    }
    // A hologram already stared at counts as nothing seen, so the meter drains in front of it. The
    // clamp first pulls a meter that overshot the threshold back down to it.
    if (!scr_see_player(gx, gy, -1) && !(holo_pause != 1 && scr_see_holo(gx, gy, -1)) &&
        !scr_see_body(gx, gy, -1) && !scr_see_blood(gx, gy, -1)) {
      see_time -= global::perception_decrement;
      see_time = clamp(see_time, 0, see_time_current);
      alarmed = false;
    }
    if (see_time >= see_time_current && scr_see_player(gx, gy, -1)) {
      sound_loud();
      active = true;
      sprite_index = kSpriteAlarm;
    }
    bool staring = false;
    // A hologram stops the head instead of raising the alarm, and staring holds off the body and
    // blood test for this step. The player's test comes earlier, so a hologram cannot mask the
    // player.
    if (see_time >= see_time_current && scr_see_holo(gx, gy, -1)) {
      holo_pause = true;
      staring = true;
    }
    if (!staring && see_time >= see_time_current && (scr_see_body(gx, gy, -1) || scr_see_blood(gx, gy, -1)) &&
        !alarmed) {
      type.of(camera_sound) = 3;
      sound_loud();
      active = true;
      sprite_index = kSpriteAlarm;
    }
  }
  if (on) smoke_ranges();
  if (active) sound_loud();
  // This must follow the line for active: a camera that is raised but switched off has to end the
  // step silent.
  if (!on) {
    noise_level.of(camera_sound) = 0;
    sprite_index = kSpriteOff;
  }
  // see_time_prev was taken before the meter moved, so the sound marks the step in which it leaves
  // 0.
  if (see_time > 0 && see_time_prev == 0 && !audio_is_playing(kMeterSound)) {
    audio_play_sound_on(global::sound_em, kMeterSound, false, 10);
  }
}

KW_EVENT(obj_camera, Draw_0) {
  // The last match wins, so a camera that is off shows as off even while active is set.
  if (on) sprite_index = kSpriteOn;
  if (active) sprite_index = kSpriteAlarm;
  if (!on) sprite_index = kSpriteOff;
  // The mount is drawn first, under the head, and at base_angle, so it stays put while the head
  // turns.
  draw_sprite_ext(kSpriteMount, 0, x, y, 1, 1, base_angle, 16777215, 1);
  event_inherited();
}

}  // namespace xyl
