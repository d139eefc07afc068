// obj_xboxone: the platform object of the Xbox One (and, in a reduced form, UWP). At the title
// menu it waits for a gamepad press, plays as that pad's signed-in user (or opens the account
// picker), points the console's save storage and statistics at the user and asks for the loads.
// A sign-out, or an account picked while ready, throws the loaded maps away and goes back to
// the title menu.
#include "game/state/BufferAsyncQueue.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Console_Ready, Xbox_User, Xbox_Name, Xbox_Avatar, UserId, Gamepad_Main, SavedataLoad, SettingsLoad,
           Game_Settings_Map, Game_Save_Map, Game_Settings_Buffer, Game_Save_Buffer, controller);
KW_INSTANCE_VARS(account_picker_wait, _continue);
KW_BUILTIN_VARS(os_type, object_index, room, cursor_sprite, pointer_null, async_load);
KW_FUNCTIONS(instance_number, instance_destroy, instance_create_depth, instance_exists, event_user, event_perform,
             room_goto_next, room_goto, room_restart, ds_list_size, ds_list_find_value, ds_map_destroy,
             ds_map_find_value, buffer_delete, xboxone_is_suspending, xboxone_suspend, xboxone_user_for_pad,
             xboxone_show_account_picker, xboxone_set_savedata_user, xboxone_stats_add_user,
             xboxone_gamedisplayname_for_user, xboxone_sprite_add_from_gamerpicture, xboxone_user_is_signed_in);
KW_SCRIPTS(game_save_read, game_settings_ini, game_save_ini, input_device_get_all, input_device_check_any_pressed);
KW_OBJECTS(obj_buffer_async, obj_start_menu, obj_persist);
KW_CONSTANTS(os_xboxone, os_uwp, ev_create);

namespace {

constexpr int kTitleRoom = 4;

void BindUser(const Value& user) {
  xboxone_set_savedata_user(user);
  xboxone_stats_add_user(user);
  global::Xbox_User = user;
  global::Xbox_Name = xboxone_gamedisplayname_for_user(user);
  global::Xbox_Avatar = xboxone_sprite_add_from_gamerpicture(user, 48, 0, 0);
}

// Back to the title menu with new empty maps, waiting for the next user's pad. Queued requests
// are forgotten: both lists of the queue are emptied together and their records freed.
void ResetAfterUserChange(bool fromStep) {
  global::Console_Ready = 0;
  global::SavedataLoad = -99;
  global::SettingsLoad = -99;
  ds_map_destroy(global::Game_Settings_Map);
  ds_map_destroy(global::Game_Save_Map);
  // The new stores come with new text buffers; the old ones go with their maps. Ready means both
  // loads have answered, so no load still writes into them.
  buffer_delete(global::Game_Settings_Buffer);
  buffer_delete(global::Game_Save_Buffer);
  game_settings_ini();
  game_save_ini();
  buffer_async_forget_all();
  if (fromStep) account_picker_wait = 0;
  if (room == kTitleRoom) {
    room_restart();
  } else {
    room_goto(kTitleRoom);
  }
}

}  // namespace

KW_EVENT(obj_xboxone, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_xboxone, Create_0) {
  if (os_type != os_xboxone && os_type != os_uwp) {
    instance_destroy();
    return;
  }
  if (instance_number(object_index) < 2) {
    global::Console_Ready = 0;
    global::Xbox_User = -1;
    global::Xbox_Avatar = -1;
    global::Xbox_Name = "";
    global::UserId = -1;
    account_picker_wait = 0;
    instance_create_depth(-9999, -9999, 0, obj_buffer_async);
    cursor_sprite = 999;
    room_goto_next();
  } else {
    instance_destroy();
  }
}

KW_EVENT(obj_xboxone, Step_0) {
  if (os_type == os_xboxone) {
    if (xboxone_is_suspending()) xboxone_suspend();
    if (!global::Console_Ready && instance_exists(obj_start_menu) && !account_picker_wait) {
      if (global::SavedataLoad == -99 && global::SettingsLoad == -99) {
        // The first device with a press decides; the keyboard and mouse bind no user.
        Value pad = -1;
        const Value devices = input_device_get_all();
        const Value n = ds_list_size(devices);
        for (int i = 0; Value(i) < n; ++i) {
          const Value device = ds_list_find_value(devices, i);
          if (input_device_check_any_pressed(device)) {
            pad = device;
            break;
          }
        }
        if (pad == -1) return;
        global::Gamepad_Main = pad;
        const Value user = xboxone_user_for_pad(pad);
        if (user == pointer_null) {
          xboxone_show_account_picker(pad, 0);
          account_picker_wait = 1;
        } else {
          BindUser(user);
          with (obj_buffer_async) event_user(0);
        }
      }
      if (!global::Console_Ready && global::SettingsLoad == -2 && global::SavedataLoad == -2) {
        global::Console_Ready = 1;
        with (obj_start_menu) _continue = game_save_read("level", "0");
        with (obj_persist) event_perform(ev_create, 0);
      }
    } else if (global::Console_Ready && !xboxone_user_is_signed_in(global::Xbox_User)) {
      ResetAfterUserChange(true);
    }
  }
  global::controller = 1;
}

// The account picker's answer.
KW_EVENT(obj_xboxone, Other_63) {
  if (ds_map_find_value(async_load, "type") != "xboxone_accountpicker") return;
  const Value user = ds_map_find_value(async_load, "user");
  const Value pad = ds_map_find_value(async_load, "pad_index");
  global::Gamepad_Main = pad;
  if (user == pointer_null) {
    account_picker_wait = 0;
    return;
  }
  xboxone_set_savedata_user(user);
  xboxone_stats_add_user(user);
  global::Xbox_Name = xboxone_gamedisplayname_for_user(user);
  global::Xbox_Avatar = xboxone_sprite_add_from_gamerpicture(user, 48, 0, 0);
  global::Xbox_User = user;
  account_picker_wait = 0;
  if (global::Console_Ready) {
    ResetAfterUserChange(false);
  } else if (global::SavedataLoad == -99 && global::SettingsLoad == -99) {
    with (obj_buffer_async) event_user(0);
  }
}

}  // namespace xyl
