// obj_finish: the trigger that ends the game. The first touch by the player shows "You did it!";
// once the player has closed that box the game ends.
#include "game/dialogue/MessageBox.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(player_collide, dialogue_flag, creator, message_list, message, message_item, message_length,
                 message_current);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(instance_create_layer, ds_list_add, ds_list_find_value, string_length, game_end);
KW_OBJECTS(obj_player_parent, obj_dialogue);

KW_EVENT(obj_finish, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_finish, Create_0) {
  player_collide = 0;
  dialogue_flag = 0;
}

KW_EVENT(obj_finish, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  if (player_collide != 0) return;
  const Value box = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
  creator.of(box) = id;
  with (box) {
    // The box's own list, so that the line goes with the box.
    message_list = message_box_room_code_list();
    // The box shows its lines from `message_item`: the line is given there as well, and the first
    // line stays a text.
    message = "You did it!";
    message_item[0] = message;
    ds_list_add(message_list, message);
    message_length = string_length(ds_list_find_value(message_list, message_current));
  }
  player_collide = 1;
}

KW_EVENT(obj_finish, Step_0) {
  if (dialogue_flag == 1) game_end();
}

}  // namespace xyl
