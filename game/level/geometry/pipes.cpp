// obj_pipe_parent, the parent of the decoration pipes: drawn in front of nearly everything, with
// the global drawing alpha put back to 1 first.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(depth);
KW_FUNCTIONS(draw_set_alpha, draw_self);

KW_EVENT(obj_pipe_parent, Step_0) { depth = -15998; }

KW_EVENT(obj_pipe_parent, Draw_0) {
  draw_set_alpha(1);
  draw_self();
}

}  // namespace xyl
