// Devices: which exist (gamepads follow the runner's connected and lost events), which belong to
// which player, what a single device has active, and the device handed over when it is used.
#include <cmath>

#include "game/input/InputSections.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Input_Device_List, Input_Player_Device, Input_Device_Hats, Input_Axis_Map, Input_Axis_Deadzone,
           Input_Bypass_Device_Lock, Input_Debug, Input_Ignore, Gamepad_Main);
KW_BUILTIN_VARS(async_load, keyboard_lastkey, mouse_lastbutton);
KW_FUNCTIONS(ds_map_find_value, ds_map_exists, ds_map_add, ds_map_size, ds_map_delete, ds_list_create, ds_list_add,
             ds_list_size, ds_list_find_value, ds_list_find_index, ds_list_delete, ds_list_destroy,
             gamepad_is_connected, gamepad_get_description, gamepad_set_axis_deadzone, gamepad_button_check,
             gamepad_button_check_pressed, gamepad_button_check_released, gamepad_axis_value, keyboard_check,
             keyboard_check_pressed, keyboard_check_released, mouse_check_button, mouse_check_button_pressed,
             mouse_check_button_released, show_debug_message, string, int64);
KW_SCRIPTS(input_ini, input_device_locking_set, input_action_assign_key, input_update, input_process,
           input_player_device_assign, input_player_device_list, input_device_check_any_pressed,
           input_device_get_any_pressed, input_device_assign_pressed);
KW_CONSTANTS(vk_anykey, mb_any);

namespace {

enum class Edge { Held, Pressed, Released };

// A deflected stick axis as the stick direction code of its side: at most 0 up or left.
Value axis_direction_code(int axis, const Value& v) {
  const bool negative = v <= 0;
  switch (axis) {
    case 32785: return negative ? 200002 : 200003;  // gp_axislh
    case 32786: return negative ? 200000 : 200001;  // gp_axislv
    case 32787: return negative ? 200006 : 200007;  // gp_axisrh
    default: return negative ? 200004 : 200005;     // gp_axisrv
  }
}

// The code of the first active input of one device, 0 for none.
Value device_check_any(Edge edge, const Value& device) {
  if (global::Input_Ignore) return 0;
  if (device != -1) {
    // Buttons first in code order, then the axes; a held stick answers every step.
    for (int b = 32769; b < 32789; ++b) {
      if (b < 32785) {
        const Value down = edge == Edge::Held      ? gamepad_button_check(device, b)
                           : edge == Edge::Pressed ? gamepad_button_check_pressed(device, b)
                                                   : gamepad_button_check_released(device, b);
        if (down) return b;
      } else {
        const Value v = gamepad_axis_value(device, b);
        if (std::fabs(v.real()) > 0.00001) return axis_direction_code(b, v);
      }
    }
    return 0;
  }
  const Value lastkey = keyboard_lastkey;
  const bool passedOver = lastkey >= 195 && lastkey <= 218;
  if (edge == Edge::Held) {
    if (keyboard_check(vk_anykey) && !passedOver) return lastkey;
    if (mouse_check_button(mb_any)) return mouse_lastbutton;
  } else if (edge == Edge::Pressed) {
    if (keyboard_check_pressed(vk_anykey) > 0.5 && !passedOver) return lastkey;
    if (mouse_check_button_pressed(mb_any)) return mouse_lastbutton;
  } else {
    if (keyboard_check_released(vk_anykey)) return lastkey;
    if (mouse_check_button_released(mb_any)) return mouse_lastbutton;
  }
  return 0;
}

void debug_message(const Value& text) {
  if (global::Input_Debug) show_debug_message(text);
}

}  // namespace

// ---- the input object ---------------------------------------------------------------------------

KW_EVENT(obj_input, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_input, Create_0) {
  input_ini(1, 0.3, 12);
  input_device_locking_set(0);
  global::Gamepad_Main = 0;
  input_action_assign_key(0, 0, 87, 38, 32781, 200000);  // up: W, up arrow, d-pad up, left stick up
  input_action_assign_key(0, 1, 83, 40, 32782, 200001);  // down
  input_action_assign_key(0, 2, 65, 37, 32783, 200002);  // left
  input_action_assign_key(0, 3, 68, 39, 32784, 200003);  // right
  input_action_assign_key(0, 4, 69, 32774);              // E, right shoulder
  input_action_assign_key(0, 5, 70, 32773);              // F, left shoulder
  input_action_assign_key(0, 6, 81, 32770);              // Q, face 2
  input_action_assign_key(0, 7, 32, 32769);              // space, face 1
  input_action_assign_key(0, 8, 1, 32775);               // left mouse button, left trigger
  input_action_assign_key(0, 9, 2, 32776);               // right mouse button, right trigger
  input_action_assign_key(0, 10, 16, 32771);             // shift, face 3
  input_action_assign_key(0, 11, 82, 32772);             // R, face 4
}

// Begin Step: the update first, so every check of the step sees this step's state.
KW_EVENT(obj_input, Step_1) {
  input_update();
  const Value d = input_device_get_any_pressed();
  if (d != noone) {
    input_device_assign_pressed(0);
    global::Gamepad_Main = d;
  }
}

// System event: gamepads connected and lost; the consoles go on with their own handling.
KW_EVENT(obj_input, Other_75) {
  input_process();
  input_console_system_event();
}

KW_SCRIPT(input_process) {
  const Value type = ds_map_find_value(async_load, "event_type");
  if (type == "gamepad lost") {
    // Every listed pad that is no longer connected goes, whichever slot the event names. The pad
    // stays in its player's list, so that player owns it again when it comes back.
    Value n = ds_list_size(global::Input_Device_List);
    for (int i = 0; Value(i) < n; ++i) {
      const Value dev = ds_list_find_value(global::Input_Device_List, i);
      if (dev == -1 || dev.is_undefined() || gamepad_is_connected(dev)) continue;
      debug_message("Removed " + string(gamepad_get_description(dev)));
      if (ds_map_exists(global::Input_Axis_Map, dev)) {
        ds_list_destroy(ds_map_find_value(global::Input_Axis_Map, dev));
        ds_map_delete(global::Input_Axis_Map, dev);
      }
      ds_list_delete(global::Input_Device_List, i);
      --n;
      --i;
    }
  } else if (type == "gamepad discovered") {
    const Value p = ds_map_find_value(async_load, "pad_index");
    if (gamepad_is_connected(p)) {
      debug_message("Added " + string(gamepad_get_description(p)));
      ds_list_add(global::Input_Device_List, p);
      // A slot discovered again keeps its list (and gets eight more zeros).
      if (!ds_map_exists(global::Input_Axis_Map, p)) ds_map_add(global::Input_Axis_Map, p, ds_list_create());
      ds_list_add(ds_map_find_value(global::Input_Axis_Map, p), 0, 0, 0, 0, 0, 0, 0, 0);
      gamepad_set_axis_deadzone(p, global::Input_Axis_Deadzone);
    }
  }
  return 0;
}

// ---- players' devices --------------------------------------------------------------------------

KW_SCRIPT(input_player_device_assign) {
  const Value player = argument[0];
  const Value list = ds_map_find_value(global::Input_Player_Device, player);
  for (int i = 1; i < argument.count(); ++i) {
    const Value d = argument[i];
    bool taken = false;
    int owner = 0;
    if (global::Input_Bypass_Device_Lock) {
      // Locking refuses a device in any player's list, the same player's included.
      for (int j = 0; Value(j) < ds_map_size(global::Input_Player_Device); ++j) {
        owner = j;
        taken = ds_list_find_index(ds_map_find_value(global::Input_Player_Device, j), d) != -1;
        if (taken) {
          debug_message("Device is currently binded to a player");
          break;
        }
      }
    }
    if (taken) {
      debug_message("Device (" + string(d) + ") is already connected to player (" + string(owner) + ").");
      continue;
    }
    if (d != -1) {
      if (gamepad_is_connected(d)) {
        ds_list_add(list, d);
        debug_message("Device (" + string(d) + ") is now connected to player (" + string(player) + ").");
        return 1;
      }
      debug_message("Device (" + string(d) + ") is not connected or is an invalid device ID.");
      continue;
    }
    ds_list_add(list, -1);
    debug_message("Keyboard is now connected to player (" + string(player) + ").");
    return 1;
  }
  return 0;
}

KW_SCRIPT(input_player_device_remove) {
  const Value player = argument[0];
  const Value list = ds_map_find_value(global::Input_Player_Device, player);
  for (int i = 1; i < argument.count(); ++i) {
    const Value position = ds_list_find_index(list, argument[i]);
    if (position != -1) {
      ds_list_delete(list, position);
      debug_message("Device (" + string(argument[i]) + ") removed from player (" + string(player) + ").");
    }
  }
  return 0;
}

KW_SCRIPT(input_player_device_remove_all) {
  const Value player = argument[0];
  const Value list = ds_map_find_value(global::Input_Player_Device, player);
  for (int i = 0; Value(i) < ds_list_size(global::Input_Device_List); ++i) {
    const Value dev = ds_list_find_value(global::Input_Device_List, i);
    const Value position = ds_list_find_index(list, dev);
    if (position != -1) {
      ds_list_delete(list, position);
      debug_message("Device (" + string(dev) + ") removed from player (" + string(player) + ").");
    }
  }
  return 0;
}

KW_SCRIPT(input_player_device_list) { return ds_map_find_value(global::Input_Player_Device, argument[0]); }

// ---- one device --------------------------------------------------------------------------------

KW_SCRIPT(input_device_check) {
  if (global::Input_Ignore) return 0;
  const Value device = argument[0];
  const Value input = argument[1];
  if (device != -1) return gamepad_button_check(device, input);
  if (keyboard_check(input)) return 1;
  if (mouse_check_button(input) > 0.5) return 1;
  return 0;
}

KW_SCRIPT(input_device_check_any) { return device_check_any(Edge::Held, argument[0]); }
KW_SCRIPT(input_device_check_any_pressed) { return device_check_any(Edge::Pressed, argument[0]); }
KW_SCRIPT(input_device_check_any_released) { return device_check_any(Edge::Released, argument[0]); }

KW_SCRIPT(device_check_hats) {
  if (global::Input_Ignore) return 0;
  const Value hats = ds_map_find_value(global::Input_Device_Hats, argument[0]);
  if (hats.is_undefined()) return -1;
  for (int h = 0; Value(h) < ds_list_size(hats); ++h) {
    const Value v = ds_list_find_value(hats, h);
    if (!(v > 0) || h > 3) continue;
    for (int value = 1; value <= 8; ++value) {
      if (v == value) return int64(-10000 * (h + 1) - (value - 1));
    }
  }
  return -1;
}

KW_SCRIPT(input_device_get_all) { return global::Input_Device_List; }

// ---- the device in use -------------------------------------------------------------------------

KW_SCRIPT(input_device_get_any_pressed) {
  for (int i = 0; Value(i) < ds_list_size(global::Input_Device_List); ++i) {
    const Value device = ds_list_find_value(global::Input_Device_List, i);
    if (input_device_check_any_pressed(device)) return device;
  }
  return noone;
}

KW_SCRIPT(input_device_assign_pressed) {
  const Value player = argument[0];
  const Value device = input_device_get_any_pressed();
  if (device != noone && ds_list_find_index(input_player_device_list(player), device) == -1) {
    if (input_player_device_assign(player, device)) return 1;
  }
  return 0;
}

}  // namespace xyl
