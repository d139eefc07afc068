// The credits tests' pad: input_check_pressed answers 1 for Start of player 0 while the global
// credits_test_start is 1.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(credits_test_start);

KW_SCRIPT(credits_test_pad_pressed) {
  return argument[0] == 0 && argument[1] == 32778 && global::credits_test_start == 1 ? 1 : 0;
}

}  // namespace xyl
