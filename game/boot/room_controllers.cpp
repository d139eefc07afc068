// The two small room controllers: the first room's, which waits two seconds and moves on, and the
// reload room's, which goes back to the stored room half a second later. Both keep the cursor
// picture hidden.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(current_room);
KW_BUILTIN_VARS(alarm, room_speed, cursor_sprite);
KW_FUNCTIONS(room_goto_next, room_goto, window_set_cursor, draw_set_colour, draw_rectangle);
KW_CONSTANTS(cr_none);

KW_EVENT(obj_first_room_controller, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_first_room_controller, Create_0) { alarm[0] = room_speed * 2; }

KW_EVENT(obj_first_room_controller, Alarm_0) { room_goto_next(); }

KW_EVENT(obj_first_room_controller, Step_2) {
  cursor_sprite = 999;
  window_set_cursor(cr_none);
}

KW_EVENT(obj_transition, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_transition, Create_0) { alarm[0] = room_speed / 2; }

KW_EVENT(obj_transition, Alarm_0) { room_goto(global::current_room); }

KW_EVENT(obj_transition, Step_0) { cursor_sprite = 999; }

KW_EVENT(obj_transition, Draw_64) {
  draw_set_colour(0);
  draw_rectangle(0, 0, 100, 100, false);
}

}  // namespace xyl
