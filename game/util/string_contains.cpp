// The substring test of the dialogue scripts, the answer triggers and the per-room controller.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(string_pos);

// 1 when the part occurs in the text (exact, case-sensitive), else 0.
KW_SCRIPT(string_contains) { return string_pos(argument[1], argument[0]) != Value(0) ? 1 : 0; }

}  // namespace xyl
