// obj_epilogue_1's Pre-Create: only the parent's Pre-Create. Its record names line 1, the line of
// its one statement in the event's own source.
#include "game/framework/GameCode.h"

namespace xyl {

#line 1
KW_EVENT(obj_epilogue_1, PreCreate_0) { event_inherited(); }

}  // namespace xyl
