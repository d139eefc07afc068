// obj_player_path: the unseen walker that carries the player character along a path in scripted
// scenes. It holds the character on itself in the do-nothing state, facing the way it travels; a
// camera target follows it until a conversation takes the camera over. The walk ends ten steps
// after it touches the conversation it walks into, or, in the going-to-bed scene, near the end of
// its path, where the character gives way to its going-to-bed animation. The path a bed made for
// the walk is the walker's: it goes with the walker.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(move_speed_def, x_prev, y_prev, move_angle, stop_moving, speech_collide, snap, spawned_snap, has_shot,
                 creator, state, attack_angle, shoot_sprite_index, image_speed_def, dialogue_flag, bed_path);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed, path_position, image_speed, image_index, visible);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, path_end, point_direction, path_delete);
KW_OBJECTS(obj_player_parent, obj_camera_snap, obj_player_camera, obj_dodor_bedtime, obj_spider_bedtime,
           obj_ziv_bedtime);

namespace {

constexpr int kNothingState = 178;  // scr_nothing_state
constexpr int kStopSteps = 10;      // from the first contact to the end of the walk

void hold_players() {
  with (obj_player_parent) state = kNothingState;
}

void going_to_bed() {
  with (obj_player_parent) visible = false;
  stop_moving = 1;
  if (instance_exists(obj_dodor_bedtime)) visible.of(obj_dodor_bedtime) = true;
  if (instance_exists(obj_spider_bedtime)) visible.of(obj_spider_bedtime) = true;
  if (instance_exists(obj_ziv_bedtime)) visible.of(obj_ziv_bedtime) = true;
}

}  // namespace

KW_EVENT(obj_player_path, Create_0) {
  move_speed_def = 1.75;
  x_prev = x;
  y_prev = y;
  move_angle = 0;
  stop_moving = 0;
  speech_collide = 0;
  snap = instance_create_layer(x, y, "Instances", obj_camera_snap);
  creator.of(snap) = id;
  spawned_snap = 0;
  has_shot = 1;
}

KW_EVENT(obj_player_path, Step_1) { hold_players(); }

KW_EVENT(obj_player_path, Step_0) {
  // The path motion comes after the Step: the character stands where the walker was at its start.
  if (instance_exists(obj_player_parent)) {
    const Value wx = x;
    const Value wy = y;
    with (obj_player_parent) {
      x = wx;
      y = wy;
      state = kNothingState;
    }
  }
  // Standing still keeps the last facing.
  if (x != x_prev || y != y_prev) move_angle = point_direction(x_prev, y_prev, x, y);
  x_prev = x;
  y_prev = y;
  if (instance_exists(snap) && instance_exists(obj_player_camera) && dialogue_flag.of(obj_player_camera) == 1 &&
      spawned_snap == 0) {
    instance_destroy(snap);
    alarm[1] = room_speed;
  }
  if (has_shot == 0 && path_position >= 0.95) going_to_bed();
}

KW_EVENT(obj_player_path, Step_2) {
  const Value facing = move_angle;
  Value speed = 0;
  if (instance_exists(obj_player_parent) && stop_moving == 0) speed = image_speed_def.of(obj_player_parent);
  with (obj_player_parent) {
    state = kNothingState;
    attack_angle = facing;
    move_angle = facing;
    shoot_sprite_index = 2;
    if (speed == 0) image_index = 0;
    image_speed = speed;
  }
}

KW_EVENT(obj_player_path, Collision_64bb6aa9_1f4b_497a_ad84_975389a22d24) {
  if (speech_collide == 0) {
    alarm[0] = kStopSteps;
    speech_collide = 1;
  }
}

KW_EVENT(obj_player_path, Alarm_0) {
  path_end();
  stop_moving = 1;
}

// A fixed target where the camera stands. Were the camera gone by now, there is no place to fix
// it at, and the camera has nothing to follow either: no target is made.
KW_EVENT(obj_player_path, Alarm_1) {
  if (!instance_exists(obj_player_camera)) return;
  snap = instance_create_layer(x, y, "Instances", obj_camera_snap);
  x.of(snap) = x.of(obj_player_camera);
  y.of(snap) = y.of(obj_player_camera);
  spawned_snap = 1;
}

KW_EVENT(obj_player_path, Draw_0) {}

// Runs when the walker is destroyed and when its room ends; a walker no bed made has no path.
KW_EVENT(obj_player_path, CleanUp_0) {
  if (bed_path.is_set()) path_delete(bed_path);
}

}  // namespace xyl
