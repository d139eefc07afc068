// The runtime's pointer sprite, which a test cannot reach from outside an instance: an argument
// sets it, and the result is its value.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(cursor_sprite);

KW_SCRIPT(message_box_test_cursor) {
  if (argument.count() > 0) cursor_sprite = argument[0];
  return cursor_sprite;
}

}  // namespace xyl
