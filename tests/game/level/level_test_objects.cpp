// Stand-ins of the level test game. The message box is built elsewhere: the test box, the parent of
// a stand-in obj_dialogue, makes what the box's own Create would that the doors and stairs write
// into (its own list, noted as its own), and releases that list as the box's Clean Up does.
#include "game/dialogue/MessageBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(message_list, message_list_own, hide_ui);
KW_FUNCTIONS(ds_list_create, path_start);

KW_EVENT(level_test_dialogue, Create_0) {
  message_list = ds_list_create();
  message_list_own = message_list;
  hide_ui = 1;
}

KW_EVENT(level_test_dialogue, CleanUp_0) { message_box_release_own_list(); }

// Starts a path on the instance it runs as, as room creation code does: path, speed, end action,
// absolute.
KW_SCRIPT(level_test_path_start) {
  path_start(argument[0], argument[1], argument[2], argument[3]);
  return 0;
}

}  // namespace xyl
