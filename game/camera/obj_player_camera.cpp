// obj_player_camera: the game camera. Its instance stands where the view is centred; the Step eases
// it toward where the view should look (the character with look-ahead, a conversation, a snap
// target) and writes the view rectangle, the End Step hands that rectangle to view 0's camera.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(view_x, view_y, view_w, view_h, controller, pause, cursor_show, controller_sens, Mouse_X, Mouse_Y,
           Gamepad_Main);
KW_INSTANCE_VARS(shake, dialogue_flag, zoom, object_follow, camera, haxis, vaxis, cursor_2, gamepad_direction,
                 gamepad_distance, shoot_height, height, state, dialogue_kill_shoot, picked_up, active, fading);
KW_BUILTIN_VARS(x, y, alarm, direction, view_camera, view_enabled, view_visible, view_xport, view_yport, room_width,
                room_height, mouse_x, mouse_y, application_surface, visible);
KW_FUNCTIONS(camera_create, camera_destroy, instance_create_layer, instance_exists, instance_destroy,
             camera_set_view_size, camera_set_view_pos, surface_get_width, camera_get_view_x, camera_get_view_y,
             camera_get_view_width, camera_get_view_height, application_get_position, display_get_gui_width,
             display_get_gui_height, abs, min, clamp, point_distance, point_direction, lengthdir_x, lengthdir_y,
             random_range, move_towards_point, distance_to_point, gamepad_set_vibration, floor);
KW_SCRIPTS(round_n, mouse_set, input_check_axis_raw);
KW_OBJECTS(obj_player_parent, obj_cursor_2, obj_lore, obj_menu_parent, obj_camera_snap, o_speech_parent,
           obj_player_path, obj_camera_follow);
KW_CONSTANTS(gp_axisrh, gp_axisrv);

namespace {

constexpr double kLookReach = 150;

// The right stick of input player 0, zeroed while a menu is open and not fading.
void ReadStick() {
  haxis = input_check_axis_raw(0, gp_axisrh);
  vaxis = input_check_axis_raw(0, gp_axisrv);
  bool stick_free = true;
  if (instance_exists(obj_menu_parent)) {
    with (obj_menu_parent) {
      if (active == 1 && fading == 0) stick_free = false;
    }
  }
  if (!stick_free) {
    haxis = 0;
    vaxis = 0;
  }
}

bool StickAims() { return abs(haxis) > 0.2 || abs(vaxis) > 0.2; }

// The midpoint of the two parties of a conversation, moved down by their mean height. A followed
// party that names no live instance leaves the player framed alone.
void FrameConversation(Value& goal_x, Value& goal_y) {
  Value f = object_follow;
  if (instance_exists(o_speech_parent)) f = object_follow.of(o_speech_parent);
  f = floor(f);
  if (!instance_exists(f)) f = Value(obj_player_parent);
  const Value px = x.of(obj_player_parent);
  const Value py = y.of(obj_player_parent);
  const Value ph = height.of(obj_player_parent);
  goal_x = (x.of(f) + px) / 2;
  goal_y = (y.of(f) + height.of(f) + py + ph) / 2;
}

// Each step covers 1/divisor of the distance; within a pixel the camera stays.
void Ease(const Value& goal_x, const Value& goal_y, const Value& divisor) {
  if (point_distance(x, y, goal_x, goal_y) > 1) {
    x = x + (goal_x - x) / divisor;
    y = y + (goal_y - y) / divisor;
  }
}

// The shake is added after the clamp, so a shaking view may pass the room edge.
void PlaceClampShake() {
  global::view_x = x - global::view_w / 2;
  global::view_y = y - global::view_h / 2;
  global::view_x = clamp(global::view_x, 0, room_width - global::view_w);
  global::view_y = clamp(global::view_y, 0, room_height - global::view_h);
  global::view_x = global::view_x + random_range(-shake, shake);
  global::view_y = global::view_y + random_range(-shake, shake);
  shake = shake * 0.9;
}

// A snap target, while there is one, overrides the goal; the camera eases there and places the view.
void Settle(bool snapped, Value goal_x, Value goal_y, const Value& divisor) {
  if (snapped) {
    goal_x = x.of(obj_camera_snap);
    goal_y = y.of(obj_camera_snap);
  }
  Ease(goal_x, goal_y, divisor);
  PlaceClampShake();
}

// The pad's motors follow the shake and stop once it has died down; left alone they would keep
// humming at the last strength set.
void Rumble() {
  const Value rumble = clamp(shake / 4, 0, 0.4);
  if (rumble > 0.01) {
    gamepad_set_vibration(global::Gamepad_Main, rumble, rumble);
  } else {
    gamepad_set_vibration(global::Gamepad_Main, 0, 0);
  }
}

void GamepadFreeMode() {
  // The software cursor sits on the character's gun point unless the stick moves it below.
  const Value app_pos = application_get_position();
  const Value px = x.of(obj_player_parent);
  const Value py = y.of(obj_player_parent);
  const Value gun_y = py - shoot_height.of(obj_player_parent);
  const Value cursor_x = (px - camera_get_view_x(view_camera[0])) / camera_get_view_width(view_camera[0]) *
                             display_get_gui_width() + app_pos.at(0) + view_xport[0];
  const Value cursor_y = (gun_y - camera_get_view_y(view_camera[0])) / camera_get_view_height(view_camera[0]) *
                             display_get_gui_height() + app_pos.at(1) + view_yport[0];
  mouse_set(cursor_x, cursor_y);
  ReadStick();
  Value aim_x, aim_y, ease_divisor;
  const bool snapped = static_cast<bool>(instance_exists(obj_camera_snap));
  if (snapped) {
    aim_x = x.of(obj_camera_snap);
    aim_y = y.of(obj_camera_snap);
    ease_divisor = 30;
  } else if (StickAims()) {
    gamepad_direction = point_direction(0, 0, haxis, vaxis);
    gamepad_distance = point_distance(0, 0, haxis, vaxis);
    aim_x = px + lengthdir_x(gamepad_distance * kLookReach, gamepad_direction);
    aim_y = gun_y + lengthdir_y(gamepad_distance * kLookReach, gamepad_direction);
    mouse_set(display_get_gui_width() / 2, display_get_gui_height() / 2);
    global::cursor_show = 1;
    if (instance_exists(obj_cursor_2)) {
      with (obj_cursor_2) visible = true;
    }
    ease_divisor = 20;
  } else {
    aim_x = px;
    aim_y = gun_y;
    global::cursor_show = 0;
    ease_divisor = 30;
  }
  view_visible[0] = true;
  view_visible[1] = false;
  move_towards_point(aim_x, aim_y, 0);
  Value goal_x, goal_y;
  if (dialogue_flag != 0) {
    FrameConversation(goal_x, goal_y);
  } else {
    const Value reach = min(kLookReach, distance_to_point(aim_x, aim_y));
    goal_x = px + lengthdir_x(reach, direction);
    goal_y = gun_y + lengthdir_y(reach, direction);
  }
  Settle(snapped, goal_x, goal_y, ease_divisor);
  Rumble();
}

void GamepadConversationMode() {
  ReadStick();
  if (StickAims()) {
    mouse_set(global::Mouse_X + haxis * global::controller_sens, global::Mouse_Y + vaxis * global::controller_sens);
  }
  view_visible[0] = true;
  view_visible[1] = false;
  const bool snapped = static_cast<bool>(instance_exists(obj_camera_snap));
  const Value aim_x = snapped ? Value(x.of(obj_camera_snap)) : Value(mouse_x);
  const Value aim_y = snapped ? Value(y.of(obj_camera_snap)) : Value(mouse_y);
  move_towards_point(aim_x, aim_y, 0);
  Value goal_x, goal_y;
  if (dialogue_flag != 0) {
    FrameConversation(goal_x, goal_y);
  } else {
    const Value reach = min(kLookReach, distance_to_point(mouse_x, mouse_y));
    goal_x = x.of(obj_player_parent) + lengthdir_x(reach, direction);
    goal_y = y.of(obj_player_parent) + lengthdir_y(reach, direction);
  }
  Settle(snapped, goal_x, goal_y, 20);
  Rumble();
}

void MouseMode() {
  if (instance_exists(obj_camera_follow)) instance_destroy(obj_camera_follow);
  view_visible[0] = true;
  view_visible[1] = false;
  const bool snapped = static_cast<bool>(instance_exists(obj_camera_snap));
  const Value aim_x = snapped ? Value(x.of(obj_camera_snap)) : Value(mouse_x);
  const Value aim_y = snapped ? Value(y.of(obj_camera_snap)) : Value(mouse_y);
  move_towards_point(aim_x, aim_y, 0);
  Value goal_x, goal_y;
  if (dialogue_flag != 0) {
    FrameConversation(goal_x, goal_y);
  } else {
    const Value reach = min(100, distance_to_point(aim_x, aim_y));
    goal_x = x.of(obj_player_parent) + lengthdir_x(reach, direction);
    goal_y = y.of(obj_player_parent) + lengthdir_y(reach, direction);
  }
  Settle(snapped, goal_x, goal_y, 15);
  // A switch from the pad mid-shake would leave its motors running for as long as the mouse is used.
  gamepad_set_vibration(global::Gamepad_Main, 0, 0);
}

}  // namespace

KW_EVENT(obj_player_camera, Create_0) {
  shake = 0;
  dialogue_flag = 0;
  zoom = 0;
  alarm[0] = 2;
  object_follow = Value(obj_player_parent);
  camera = camera_create();
  global::view_x = 0;
  global::view_y = 0;
  global::view_w = 480;
  global::view_h = 270;
  haxis = 0;
  vaxis = 0;
  cursor_2 = instance_create_layer(x, y, "controllers", obj_cursor_2);
}

// The one jump onto the character, two steps after creation: the feet with the mouse, the gun
// point with a pad.
KW_EVENT(obj_player_camera, Alarm_0) {
  if (!instance_exists(obj_player_parent)) return;
  x = x.of(obj_player_parent);
  if (global::controller == 0) {
    y = y.of(obj_player_parent);
  } else {
    y = y.of(obj_player_parent) - shoot_height.of(obj_player_parent);
  }
}

KW_EVENT(obj_player_camera, Step_0) {
  if (!instance_exists(obj_player_parent)) return;
  bool camera_free = true;
  with (obj_lore) {
    if (picked_up == 1) camera_free = false;
  }
  if (!(zoom == 0 && camera_free)) return;
  const Value state_p = state.of(obj_player_parent);
  const bool idle = static_cast<bool>(state_p == 178);
  const bool talking = static_cast<bool>(state_p == 8);
  if (global::controller == 1 &&
      ((!idle && !talking) || (idle && instance_exists(obj_player_path) && global::pause == 0))) {
    GamepadFreeMode();
  } else if (global::controller == 1 && dialogue_kill_shoot.of(obj_player_parent) == 0 && (idle || talking)) {
    GamepadConversationMode();
  } else if (global::controller == 0) {
    MouseMode();
  }
}

// The view is placed on the application surface's pixel grid, so it moves in whole screen pixels.
KW_EVENT(obj_player_camera, Step_2) {
  camera_set_view_size(view_camera[0], global::view_w, global::view_h);
  const Value p = global::view_w / surface_get_width(application_surface);
  camera_set_view_pos(view_camera[0], round_n(global::view_x, p), round_n(global::view_y, p));
}

KW_EVENT(obj_player_camera, Other_4) {
  view_camera[0] = camera;
  view_enabled = true;
  view_visible[0] = true;
}

KW_EVENT(obj_player_camera, Other_5) { view_camera[0] = noone; }

// Room changes must not leave runner cameras behind.
KW_EVENT(obj_player_camera, CleanUp_0) { camera_destroy(camera); }

}  // namespace xyl
