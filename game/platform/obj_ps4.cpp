// The PlayStation 4 platform objects. obj_ps4_startup starts the console's network and system
// services once and hands over to obj_ps4, which makes the save object, loads the console's
// save-data group, leaves the start-up room once it has answered, and marks the platform ready
// at the title menu. On every other platform obj_ps4_startup removes itself at once.
#include "game/framework/GameCode.h"

// The title id and the two network-service credentials come from the build
// (KESTRUNE_PS4_TITLE_ID, KESTRUNE_PS4_NP_CREDENTIAL_1, KESTRUNE_PS4_NP_CREDENTIAL_2).
#ifndef KW_PS4_TITLE_ID
#define KW_PS4_TITLE_ID ""
#endif
#ifndef KW_PS4_NP_CREDENTIAL_1
#define KW_PS4_NP_CREDENTIAL_1 ""
#endif
#ifndef KW_PS4_NP_CREDENTIAL_2
#define KW_PS4_NP_CREDENTIAL_2 ""
#endif

namespace xyl {

KW_GLOBALS(Console_Ready, UserId, SavePointer, LoadPointer, SavedataLoad, controller);
KW_INSTANCE_VARS(intro_start, _continue);
KW_BUILTIN_VARS(os_type, object_index);
KW_FUNCTIONS(instance_number, instance_destroy, instance_create_depth, instance_exists, event_user, event_perform,
             room_goto_next, psn_load_modules, psn_init_np_libs, psn_tick, psn_tick_error_dialog,
             ps4_share_screenshot_enable, ps4_share_video_enable, ps4_touchpad_mouse_enable);
KW_SCRIPTS(game_save_read);
KW_OBJECTS(obj_ps4, obj_buffer_async, obj_start_menu, obj_persist);
KW_CONSTANTS(os_ps4, ev_create);

KW_EVENT(obj_ps4_startup, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_ps4_startup, Create_0) {
  if (os_type != os_ps4) {
    instance_destroy();
    return;
  }
  if (instance_number(object_index) < 2) {
    psn_load_modules();
    psn_init_np_libs(KW_PS4_TITLE_ID, KW_PS4_NP_CREDENTIAL_1, KW_PS4_NP_CREDENTIAL_2);
    ps4_share_screenshot_enable(1);
    ps4_share_video_enable(1);
    ps4_touchpad_mouse_enable(0);
    instance_create_depth(0, 0, 0, obj_ps4);
  }
  instance_destroy();
}

// Never reached in practice: every path of Create removes the instance.
KW_EVENT(obj_ps4_startup, Step_0) {
  if (os_type == os_ps4) {
    psn_tick_error_dialog();
    psn_tick();
  }
}

KW_EVENT(obj_ps4, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_ps4, Create_0) {
  if (os_type != os_ps4) {
    instance_destroy();
    return;
  }
  if (instance_number(object_index) < 2) {
    global::Console_Ready = 0;
    global::UserId = 0;
    global::SavePointer = -1;
    global::LoadPointer = -1;
    instance_create_depth(-9999, -9999, 0, obj_buffer_async);
    global::SavedataLoad = 0;
    intro_start = 0;
    with (obj_buffer_async) event_user(0);
  } else {
    instance_destroy();
  }
}

KW_EVENT(obj_ps4, Step_0) {
  global::controller = 1;
  if (global::SavedataLoad == 2 && !intro_start) {
    intro_start = 1;
    room_goto_next();
  }
  if (!global::Console_Ready && instance_exists(obj_start_menu) && global::SavedataLoad == 2) {
    global::Console_Ready = 1;
    with (obj_start_menu) _continue = game_save_read("level", "0");
    with (obj_persist) event_perform(ev_create, 0);
  }
}

}  // namespace xyl
