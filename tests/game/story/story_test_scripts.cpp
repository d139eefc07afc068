// Test stand-ins of the story tests.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(message_list);
KW_FUNCTIONS(ds_list_create);

// The message box stand-in's Create: its own empty line list, as the box's Create makes one.
KW_EVENT(obj_story_box, Create_0) { message_list = ds_list_create(); }

}  // namespace xyl
