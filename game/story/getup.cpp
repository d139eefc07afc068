// The get-up scenes (obj_dodor_getup, obj_ziv_getup, obj_spider_getup): the character gets up
// from its own sprite after 3.5 seconds while the player stands hidden and held still; the end of
// the animation shows the player and gives it back its movement unless a prompt or a conversation
// is open (the epilogue rooms release it anyway unless it is talking). Each makes its shadow.
#include "game/dialogue/MenuFocus.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(anim_speed, y_offset, y_offset_change, prev_image_index, getup_image_threshold, shadow, creator,
                 state);
KW_BUILTIN_VARS(image_speed, image_index, visible, alarm, room, room_speed, x, y, id);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, room_get_name);
KW_OBJECTS(obj_player_parent, obj_getup_shadow, obj_text_tutorial, obj_dialogue, obj_tab_menu_parent);

namespace {

constexpr int kStationary = 13;
constexpr int kMove = 0;
constexpr int kDialogue = 8;

void getup_create(int threshold) {
  image_speed = 0;
  alarm[0] = room_speed * 3.5;
  anim_speed = 0.6;
  y_offset = 20;
  y_offset_change = 4;
  prev_image_index = 0;
  getup_image_threshold = threshold;
  shadow = instance_create_layer(x, y, "Instances", obj_getup_shadow);
  creator.of(shadow) = id;
}

void getup_hold_player() {
  if (instance_exists(obj_player_parent)) state.of(obj_player_parent) = kStationary;
}

// An open pause or tab menu holds the player and gives it back its stored state as it closes.
bool menu_holds_player() { return menu_has_focus() || instance_exists(obj_tab_menu_parent); }

// `epilogue_room`: the room in which the player is released even with a box open (none: nullptr).
void getup_end(const char* epilogue_room) {
  if (instance_exists(obj_player_parent)) {
    visible.of(obj_player_parent) = true;
    image_index.of(obj_player_parent) = 1;
    // Under an open menu the player stays held: released now, it would walk about behind the menu.
    if (!menu_holds_player()) {
      if (!instance_exists(obj_text_tutorial) && !instance_exists(obj_dialogue)) state.of(obj_player_parent) = kMove;
      const Value name = room_get_name(room);
      if (epilogue_room != nullptr && name == Value(epilogue_room) && state.of(obj_player_parent) != kDialogue) {
        state.of(obj_player_parent) = kMove;
      }
    }
  }
  instance_destroy();
}

}  // namespace

KW_EVENT(obj_dodor_getup, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_dodor_getup, Create_0) { getup_create(21); }
KW_EVENT(obj_dodor_getup, Alarm_0) { image_speed = anim_speed; }
KW_EVENT(obj_dodor_getup, Step_0) { getup_hold_player(); }
KW_EVENT(obj_dodor_getup, Other_7) { getup_end("rm_epilogue_dodor"); }

KW_EVENT(obj_ziv_getup, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_ziv_getup, Create_0) { getup_create(22); }
KW_EVENT(obj_ziv_getup, Alarm_0) { image_speed = anim_speed; }
KW_EVENT(obj_ziv_getup, Step_0) { getup_hold_player(); }
KW_EVENT(obj_ziv_getup, Other_7) { getup_end(nullptr); }

KW_EVENT(obj_spider_getup, PreCreate_0) { event_inherited(); }
KW_EVENT(obj_spider_getup, Create_0) { getup_create(22); }
KW_EVENT(obj_spider_getup, Alarm_0) { image_speed = anim_speed; }
KW_EVENT(obj_spider_getup, Step_0) { getup_hold_player(); }
KW_EVENT(obj_spider_getup, Other_7) { getup_end("rm_epilogue_spider"); }

}  // namespace xyl
