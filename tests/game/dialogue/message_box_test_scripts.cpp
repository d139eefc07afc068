// Test stand-ins of the message box tests.
#include "game/rooms/Families.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(message_list, flag_active);
KW_FUNCTIONS(ds_list_create);

// The tip box as the message box expects it: an empty queue, closed.
KW_EVENT(obj_test_tip_parent, Create_0) {
  message_list = ds_list_create();
  flag_active = 0;
}

// A placed box's room creation code: its own two lines.
KW_SCRIPT(message_box_test_room_lines) {
  message_list_setup(MessageList{.items = {"Hello", "Second"}});
  return 0;
}

}  // namespace xyl
