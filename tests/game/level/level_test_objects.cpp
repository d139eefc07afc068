// Stand-ins of the level test game. The message box is built elsewhere: the test box, the parent of
// a stand-in obj_dialogue, makes what the box's own Create would that the doors and stairs write
// into (its own list, noted as its own).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(message_list, message_list_own, hide_ui);
KW_FUNCTIONS(ds_list_create);

KW_EVENT(level_test_dialogue, Create_0) {
  message_list = ds_list_create();
  message_list_own = message_list;
  hide_ui = 1;
}

}  // namespace xyl
