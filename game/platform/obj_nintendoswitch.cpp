// The Nintendo Switch platform objects. obj_nintendoswitch sets up the controller styles, opens
// the preselected account and mounts its save data, makes the save object, leaves the start-up
// room, and marks the platform ready at the title menu; it also shows the controller-support
// screen (with a one-second settling time), rescans the gamepad slots and binds the actions to
// the Switch's face buttons. obj_nintendoswitch_controller stands for one connected controller.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(NintendoSwitch_Account_Dialogue, NintendoSwitch_Account_Id, UserId, Console_Ready, controller,
           SavedataLoad, SettingsLoad, Input_Device_List, Input_Axis_Map, Input_Axis_Deadzone);
KW_INSTANCE_VARS(mSettled, _continue, mPadId, mPadNum, mPlayer, mState, mHasInit, mType, mJoyCons, mColour);
KW_BUILTIN_VARS(os_type, object_index, alarm, room_speed);
KW_FUNCTIONS(instance_number, instance_destroy, instance_create_depth, instance_exists, event_user, event_perform,
             room_goto_next, switch_controller_set_supported_styles, switch_controller_support_set_all,
             switch_controller_joycon_set_holdtype, switch_controller_support_set_defaults,
             switch_accounts_open_preselected_user, switch_accounts_open_user, switch_save_data_unmount,
             switch_save_data_mount, switch_controller_support_show, gamepad_get_device_count, gamepad_is_connected,
             gamepad_get_description, gamepad_set_axis_deadzone, ds_list_find_value, ds_list_find_index,
             ds_list_delete, ds_list_add, ds_list_create, ds_list_destroy, ds_map_exists, ds_map_find_value,
             ds_map_delete, ds_map_set, show_debug_message, string, make_colour_hsv);
KW_SCRIPTS(game_save_read, input_action_remove_all, input_action_assign_key, input_player_device_assign);
KW_OBJECTS(obj_buffer_async, obj_start_menu, obj_persist);
KW_CONSTANTS(ev_create);

namespace {

constexpr int kSwitch = 21;
constexpr int kDirections = 8;

// A pad connected, not listed and without stick states joins the device list.
void AddPadIfNew(const Value& pad) {
  if (!gamepad_is_connected(pad) || ds_list_find_index(global::Input_Device_List, pad) != -1 ||
      ds_map_exists(global::Input_Axis_Map, pad)) {
    return;
  }
  show_debug_message("Added " + string(gamepad_get_description(pad)));
  ds_list_add(global::Input_Device_List, pad);
  const Value states = ds_list_create();
  for (int k = 0; k < kDirections; ++k) ds_list_add(states, 0);
  ds_map_set(global::Input_Axis_Map, pad, states);
  gamepad_set_axis_deadzone(pad, global::Input_Axis_Deadzone);
}

}  // namespace

KW_EVENT(obj_nintendoswitch, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_nintendoswitch, Create_0) {
  if (os_type != kSwitch) {
    instance_destroy();
    return;
  }
  if (instance_number(object_index) >= 2) {
    instance_destroy();
    return;
  }
  switch_controller_set_supported_styles(7);
  switch_controller_support_set_all(0, 0, 1, 1, 0, 0, 1, 1);
  switch_controller_joycon_set_holdtype(1);
  switch_controller_support_set_defaults();
  global::NintendoSwitch_Account_Dialogue = switch_accounts_open_preselected_user();
  switch_accounts_open_user(global::NintendoSwitch_Account_Dialogue);
  global::NintendoSwitch_Account_Id = global::NintendoSwitch_Account_Dialogue;
  global::NintendoSwitch_Account_Dialogue = -1;
  switch_save_data_unmount();
  switch_save_data_mount(global::NintendoSwitch_Account_Id);
  mSettled = 1;
  alarm[1] = Value(1) * room_speed;
  global::UserId = 0;
  global::Console_Ready = 0;
  instance_create_depth(-9999, -9999, 0, obj_buffer_async);
  alarm[2] = 2;
  room_goto_next();
}

// The controller-support screen.
KW_EVENT(obj_nintendoswitch, Alarm_0) {
  switch_controller_support_set_all(0, 0, 1, 1, 0, 0, 1, 1);
  switch_controller_support_show();
  mSettled = 1;
  alarm[1] = Value(1) * room_speed;
}

KW_EVENT(obj_nintendoswitch, Alarm_1) { mSettled = 0; }

KW_EVENT(obj_nintendoswitch, Alarm_2) { event_user(1); }

KW_EVENT(obj_nintendoswitch, Step_0) {
  global::controller = 1;
  if (global::SavedataLoad == -99 && global::SettingsLoad == -99) {
    with (obj_buffer_async) event_user(0);
  }
  if (!global::Console_Ready && instance_exists(obj_start_menu) && global::SettingsLoad == -2 &&
      global::SavedataLoad == -2) {
    global::Console_Ready = 1;
    with (obj_start_menu) _continue = game_save_read("level", "0");
    with (obj_persist) event_perform(ev_create, 0);
  }
}

// Rescan of the gamepad slots: lost pads leave the device list (the keyboard and mouse never do),
// connected ones join it.
KW_EVENT(obj_nintendoswitch, Other_10) {
  const Value count = gamepad_get_device_count();
  for (int i = 0; Value(i) < count; ++i) {
    const Value d = ds_list_find_value(global::Input_Device_List, i);
    if (d == -1 || d.is_undefined() || gamepad_is_connected(d)) continue;
    show_debug_message("Removed " + string(gamepad_get_description(d)));
    if (ds_map_exists(global::Input_Axis_Map, d)) {
      ds_list_destroy(ds_map_find_value(global::Input_Axis_Map, d));
      ds_map_delete(global::Input_Axis_Map, d);
    }
    ds_list_delete(global::Input_Device_List, i);
    // The entry that moved into position i is looked at next.
    --i;
  }
  for (int j = 0; Value(j) < count; ++j) AddPadIfNew(j);
}

// Player 0's bindings: the defaults with the face buttons of actions 6/7 and 10/11 exchanged.
KW_EVENT(obj_nintendoswitch, Other_11) {
  for (int a = 0; a < 12; ++a) input_action_remove_all(0, a);
  input_action_assign_key(0, 0, 87, 38, 32781, 200000);
  input_action_assign_key(0, 1, 83, 40, 32782, 200001);
  input_action_assign_key(0, 2, 65, 37, 32783, 200002);
  input_action_assign_key(0, 3, 68, 39, 32784, 200003);
  input_action_assign_key(0, 4, 69, 32774);
  input_action_assign_key(0, 5, 70, 32773);
  input_action_assign_key(0, 6, 81, 32769);
  input_action_assign_key(0, 7, 32, 32770);
  input_action_assign_key(0, 8, 1, 32775);
  input_action_assign_key(0, 9, 2, 32776);
  input_action_assign_key(0, 10, 16, 32772);
  input_action_assign_key(0, 11, 82, 32771);
}

KW_EVENT(obj_nintendoswitch_controller, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_nintendoswitch_controller, Create_0) {
  mPadId = 0;
  mPadNum = 0;
  mPlayer = 0;
  mState = 0;
  mHasInit = 0;
  mType = 1;
  Value joyCons;
  joyCons.set_at(0, 0);
  joyCons.set_at(1, 0);
  mJoyCons = joyCons;
  mColour = 16777215;
}

// New controllers register their pad with player 0; lost ones remove themselves before any Step.
KW_EVENT(obj_nintendoswitch_controller, Step_1) {
  const Value state = mState;
  if (state == 0) {
    mColour = make_colour_hsv(mPadId * 32, 255, 255);
    mState = 1;
    input_player_device_assign(0, mPadId);
    AddPadIfNew(mPadId);
  } else if (state == 2) {
    instance_destroy();
  }
}

}  // namespace xyl
