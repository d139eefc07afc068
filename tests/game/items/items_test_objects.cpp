// Stand-ins of the item tests for neighbours whose own code is built elsewhere: each is the parent
// of a stand-in of the neighbour's name and sets only what the objects under test read (the item
// base's reach and light, the message box's first line, the conversation's idle flag, the walker's
// speed).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(pickup_range, picked_up, draw_outline, _light, message_current, message_list, flag_active,
                 move_speed_def);
KW_FUNCTIONS(ds_list_create);

KW_EVENT(obj_items_test_item_base, Create_0) {
  pickup_range = 48;
  picked_up = 0;
  draw_outline = 0;
  _light = noone;
}

KW_EVENT(obj_items_test_box_base, Create_0) {
  message_list = ds_list_create();
  message_current = 0;
}

KW_EVENT(obj_items_test_speech_base, Create_0) { flag_active = 0; }

KW_EVENT(obj_items_test_walker_base, Create_0) { move_speed_def = 1.75; }

}  // namespace xyl
