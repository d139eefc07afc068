// Stand-ins of the start-up test game: the persistent controller's child counts the runs of its
// Create event (the platform objects run it again once ready); scripts tell the current room and
// give the null pointer value.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(platform_test_persist_creates);
KW_BUILTIN_VARS(room, pointer_null);
KW_FUNCTIONS(variable_global_exists);

KW_EVENT(obj_platform_test_persist, Create_0) {
  if (!variable_global_exists("platform_test_persist_creates")) global::platform_test_persist_creates = 0;
  global::platform_test_persist_creates += 1;
}

// The controller's other events do nothing in the stand-in (a child without its own would run the
// controller's).
KW_EVENT(obj_platform_test_persist, PreCreate_0) {}
KW_EVENT(obj_platform_test_persist, Step_0) {}
KW_EVENT(obj_platform_test_persist, Step_2) {}
KW_EVENT(obj_platform_test_persist, Other_4) {}
KW_EVENT(obj_platform_test_persist, Draw_64) {}
KW_EVENT(obj_platform_test_persist, Other_3) {}
KW_EVENT(obj_platform_test_persist, CleanUp_0) {}

// The title menu's stand-in: none of the menu's (nor the menu parent's) events run.
KW_EVENT(obj_platform_test_title, PreCreate_0) {}
KW_EVENT(obj_platform_test_title, Create_0) {}
KW_EVENT(obj_platform_test_title, Destroy_0) {}
KW_EVENT(obj_platform_test_title, Alarm_0) {}
KW_EVENT(obj_platform_test_title, Alarm_1) {}
KW_EVENT(obj_platform_test_title, Step_0) {}
KW_EVENT(obj_platform_test_title, Step_2) {}
KW_EVENT(obj_platform_test_title, Draw_64) {}
KW_EVENT(obj_platform_test_title, Draw_74) {}
KW_EVENT(obj_platform_test_title, CleanUp_0) {}

KW_SCRIPT(platform_test_room) { return room; }
KW_SCRIPT(platform_test_pointer_null) { return pointer_null; }

}  // namespace xyl
