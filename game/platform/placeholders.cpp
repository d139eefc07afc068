// Objects with almost no behaviour of their own, placed only by rooms: a gamepad test object kept
// in front, an empty object, and a map-export object that shows nothing (its own empty Draw
// event keeps the engine from drawing its sprite).
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(depth);

KW_EVENT(obj_gamepad_test, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_gamepad_test, Step_0) { depth = -15995; }

KW_EVENT(obj_blank, PreCreate_0) { event_inherited(); }

KW_EVENT(map_export, PreCreate_0) { event_inherited(); }
KW_EVENT(map_export, Create_0) {}
KW_EVENT(map_export, Draw_0) {}
KW_EVENT(map_export, CleanUp_0) {}

}  // namespace xyl
