// The consoles' part of the input object's gamepad system event, after the device bookkeeping
// every platform shares. PlayStation 4: each connected pad's user gets trophies set up. Nintendo
// Switch: the platform object rebinds the actions, the controller objects follow the pads (one
// per pad; a pair of Joy-Cons stays one controller while either answers), then the device list
// is rescanned from scratch for player 0.
#include "game/input/InputSections.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Input_Device_List);
KW_INSTANCE_VARS(mSettled, mPadId, mPadNum, mType, mJoyCons, mState);
KW_BUILTIN_VARS(os_type, async_load, alarm, x, y);
KW_FUNCTIONS(ds_map_find_value, ds_map_exists, ds_list_size, ds_list_find_value, gamepad_get_device_count,
             gamepad_is_connected, gamepad_get_description, gamepad_set_vibration, psn_init_trophy, instance_number,
             instance_find, instance_create_depth, event_user, show_debug_message, string,
             switch_controller_joycon_left_connected, switch_controller_joycon_right_connected);
KW_SCRIPTS(input_player_device_remove);
KW_OBJECTS(obj_nintendoswitch, obj_nintendoswitch_controller);
KW_CONSTANTS(os_ps4);

namespace {

constexpr int kSwitch = 21;
constexpr int kJoyConPair = 4;

void ReadJoyCons(const Value& ctrl, const Value& pad) {
  Value joyCons = mJoyCons.of(ctrl);
  joyCons.set_at(0, switch_controller_joycon_left_connected(pad));
  joyCons.set_at(1, switch_controller_joycon_right_connected(pad));
  mJoyCons.of(ctrl) = joyCons;
}

bool IsJoyConPair(const Value& ctrl, const Value& desc) {
  return !ctrl.is_undefined() && desc == "Joy-Con" && mType.of(ctrl) == kJoyConPair;
}

// The controller object that follows pad p ("gamepad discovered"). False when the event ends.
bool Discovered(const Value& p, Value ctrl, const Value& desc) {
  if (mSettled == 0) alarm[0] = 1;
  show_debug_message("New Gamepad [" + string(p) + "] - " + desc);
  if (IsJoyConPair(ctrl, desc)) {
    ReadJoyCons(ctrl, p);
    return false;
  }
  ctrl = instance_create_depth(x, y, 0, obj_nintendoswitch_controller);
  mPadId.of(ctrl) = p;
  mPadNum.of(ctrl) = p - 1;
  if (desc == "Handheld") {
    mType.of(ctrl) = 1;
  } else if (desc == "Joy-Con (L)") {
    mType.of(ctrl) = 8;
  } else if (desc == "Joy-Con (R)") {
    mType.of(ctrl) = 16;
  } else if (desc == "Pro Controller") {
    mType.of(ctrl) = 2;
  } else if (desc == "Joy-Con") {
    mType.of(ctrl) = kJoyConPair;
    ReadJoyCons(ctrl, p);
    const Value joyCons = mJoyCons.of(ctrl);
    if (joyCons.at(0) && !joyCons.at(1)) mType.of(ctrl) = 8;
    if (!joyCons.at(0) && joyCons.at(1)) mType.of(ctrl) = 16;
  }
  return true;
}

// "gamepad lost": false when one Joy-Con of a pair still answers and the event ends.
bool Lost(const Value& p, const Value& ctrl, const Value& desc) {
  if (mSettled == 0) alarm[0] = 1;
  if (ctrl.is_undefined()) return true;
  if (IsJoyConPair(ctrl, desc)) {
    ReadJoyCons(ctrl, p);
    const Value joyCons = mJoyCons.of(ctrl);
    if (joyCons.at(0) == 1 || joyCons.at(1) == 1) return false;
  }
  show_debug_message("Destroying controller: " + desc + " in slot " + string(p));
  mState.of(ctrl) = 2;
  return true;
}

// The Switch branch, with the platform object as self. False when the event ends early.
bool SwitchEvent() {
  event_user(1);
  const Value type = ds_map_find_value(async_load, "event_type");
  const Value p = ds_map_find_value(async_load, "pad_index");
  if (ds_map_exists(async_load, "pad_index")) {
    Value ctrl;
    const Value controllers = instance_number(obj_nintendoswitch_controller);
    for (int i = 0; Value(i) < controllers; ++i) {
      const Value candidate = instance_find(obj_nintendoswitch_controller, i);
      if (mPadId.of(candidate) == p) {
        ctrl = candidate;
        break;
      }
    }
    const Value desc = gamepad_get_description(p);
    if (type == "gamepad discovered") {
      if (!Discovered(p, ctrl, desc)) return false;
    } else if (type == "gamepad lost") {
      if (!Lost(p, ctrl, desc)) return false;
    }
  }
  for (int i = 0; Value(i) < ds_list_size(global::Input_Device_List); ++i) {
    input_player_device_remove(0, ds_list_find_value(global::Input_Device_List, i));
  }
  event_user(0);
  for (int i = 0; Value(i) < ds_list_size(global::Input_Device_List); ++i) {
    gamepad_set_vibration(ds_list_find_value(global::Input_Device_List, i), 0, 0);
  }
  return true;
}

}  // namespace

void input_console_system_event() {
  if (os_type == os_ps4) {
    const Value type = ds_map_find_value(async_load, "event_type");
    if (type.is_undefined()) return;
    if (type == "gamepad discovered") {
      for (int i = 0; Value(i) < gamepad_get_device_count(); ++i) {
        if (gamepad_is_connected(i)) psn_init_trophy(i);
      }
    }
  }
  if (os_type == kSwitch) {
    with (obj_nintendoswitch) {
      // The whole event ends where one Switch pass ends early.
      if (!SwitchEvent()) return;
    }
  }
}

}  // namespace xyl
