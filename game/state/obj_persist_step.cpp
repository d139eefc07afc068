// obj_persist's Step: which input the player uses (keyboard and mouse or a gamepad), the game's
// mouse position in GUI coordinates, the requested copy of the area map's grids, then the audio.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(Is_Console, controller, cursor_show, Mouse_X, Mouse_Y, player_grid, floor_grid);
KW_INSTANCE_VARS(create_map, player_grid, floor_grid);  // the last two: the map controller's
KW_FUNCTIONS(keyboard_check_pressed, mouse_check_button_pressed, device_mouse_x_to_gui, device_mouse_y_to_gui,
             ds_list_size, ds_list_find_value, abs, instance_exists, ds_grid_destroy, ds_grid_create, ds_grid_width,
             ds_grid_height, ds_grid_copy);
KW_SCRIPTS(input_player_device_list, input_device_check_any, input_check_axis_raw);
KW_OBJECTS(obj_map_controller);
KW_CONSTANTS(vk_anykey, mb_any, gp_axisrh, gp_axisrv, gp_axislh, gp_axislv);

namespace {

// Stage 1: a key or a click means keyboard and mouse, except on a console; only the switch back
// from a gamepad brings the cursor back.
void KeyboardAndMouse() {
  if (!global::Is_Console) {
    if (keyboard_check_pressed(vk_anykey) || mouse_check_button_pressed(mb_any)) {
      if (global::controller == Value(1)) global::cursor_show = 1;
      global::controller = 0;
    }
  }
  if (global::Is_Console) global::controller = 1;
}

// Stage 3: any gamepad of player 0 in use, or a stick deflected beyond 0.2.
void GamepadActivity() {
  const Value devices = input_player_device_list(0);
  for (int i = 0; Value(i) < ds_list_size(devices); ++i) {
    const Value device = ds_list_find_value(devices, i);
    if (device == Value(-1)) continue;  // the keyboard and mouse
    if (input_device_check_any(device)) global::controller = 1;
  }
  for (const Value& axis : {Value(gp_axisrh), Value(gp_axisrv), Value(gp_axislh), Value(gp_axislv)}) {
    if (abs(input_check_axis_raw(0, axis)) > Value(0.2)) global::controller = 1;
  }
}

// Stage 4: new grids of the map controller's current sizes, filled from its grids.
void MapCopy() {
  if (!(create_map == Value(1)) || !instance_exists(obj_map_controller)) return;
  if (global::player_grid != Value(-1)) ds_grid_destroy(global::player_grid);
  if (global::floor_grid != Value(-1)) ds_grid_destroy(global::floor_grid);
  const Value mapPlayer = player_grid.of(obj_map_controller);
  const Value mapFloor = floor_grid.of(obj_map_controller);
  global::player_grid = ds_grid_create(ds_grid_width(mapPlayer), ds_grid_height(mapPlayer));
  global::floor_grid = ds_grid_create(ds_grid_width(mapFloor), ds_grid_height(mapFloor));
  ds_grid_copy(global::player_grid, mapPlayer);
  ds_grid_copy(global::floor_grid, mapFloor);
  create_map = 0;
}

}  // namespace

KW_EVENT(obj_persist, Step_0) {
  KeyboardAndMouse();
  // Stage 2: in mouse mode the game's cursor is the mouse; with a gamepad the stick code moves it.
  if (!global::controller) {
    global::Mouse_X = device_mouse_x_to_gui(0);
    global::Mouse_Y = device_mouse_y_to_gui(0);
  }
  GamepadActivity();
  MapCopy();
  persist_audio_upkeep();
}

}  // namespace xyl
