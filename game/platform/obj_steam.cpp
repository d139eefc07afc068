// obj_steam: the platform object of the desktop builds (Windows, macOS, Linux). It makes the save
// object, asks it for the two loads, leaves the start-up room once both have finished, and marks
// the platform ready at the title menu (room 4): the menu learns the saved level and the
// persistent controller's Create runs again with the loaded maps in place.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Console_Ready, UserId, SavedataLoad, SettingsLoad);
KW_INSTANCE_VARS(start_intro, _continue);
KW_BUILTIN_VARS(os_type, object_index, room);
KW_FUNCTIONS(instance_number, instance_destroy, instance_create_depth, event_user, event_perform, room_goto_next);
KW_SCRIPTS(game_save_read);
KW_OBJECTS(obj_buffer_async, obj_start_menu, obj_persist);
KW_CONSTANTS(os_windows, os_macosx, os_linux, ev_create);

namespace {

constexpr int kTitleRoom = 4;

bool BothLoaded() { return global::SettingsLoad == -2 && global::SavedataLoad == -2; }

}  // namespace

KW_EVENT(obj_steam, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_steam, Create_0) {
  if (os_type != os_windows && os_type != os_macosx && os_type != os_linux) {
    instance_destroy();
    return;
  }
  if (instance_number(object_index) < 2) {
    global::Console_Ready = 0;
    global::UserId = -1;
    start_intro = 0;
    instance_create_depth(-9999, -9999, 0, obj_buffer_async);
  } else {
    instance_destroy();
  }
}

KW_EVENT(obj_steam, Step_0) {
  global::UserId = -1;
  if (global::SavedataLoad == -99 && global::SettingsLoad == -99) {
    with (obj_buffer_async) event_user(0);
  }
  if (!start_intro && !global::Console_Ready && BothLoaded()) {
    start_intro = 1;
    room_goto_next();
  }
  if (room == kTitleRoom && !global::Console_Ready && BothLoaded()) {
    global::Console_Ready = 1;
    with (obj_start_menu) _continue = game_save_read("level", "0");
    with (obj_persist) event_perform(ev_create, 0);
  }
}

}  // namespace xyl
