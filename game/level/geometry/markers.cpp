// Marker objects of the level: the ability draw block, which switches parts of every player's HUD
// while a player overlaps it, and the blood marker, which keeps the concealment flags a player keeps.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw, hidden, invisible, in_smoke);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(instance_exists, place_meeting);
KW_SCRIPTS(scr_check_hidden);
KW_OBJECTS(obj_player_parent, obj_smoke_new);

KW_EVENT(obj_ability_draw_block, Create_0) {
  q_draw = 0;
  e_draw = 0;
  f_draw = 0;
  p_draw = 0;
  gun_draw = 0;
  menu_draw = 0;
}

// Nothing puts the flags back when the player leaves.
KW_EVENT(obj_ability_draw_block, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  const Value q = q_draw, e = e_draw, f = f_draw, p = p_draw, gun = gun_draw, menu = menu_draw;
  with (obj_player_parent) {
    q_draw = q;
    e_draw = e;
    f_draw = f;
    p_draw = p;
    gun_draw = gun;
    menu_draw = menu;
  }
}

KW_EVENT(obj_blood_collision1, Create_0) {
  hidden = 0;
  invisible = 0;
}

KW_EVENT(obj_blood_collision1, Step_1) {
  if (instance_exists(obj_smoke_new) && place_meeting(x, y, obj_smoke_new) == 1) {
    in_smoke = 1;
  } else {
    in_smoke = 0;
  }
}

KW_EVENT(obj_blood_collision1, Step_0) { scr_check_hidden(); }

// Compares the partner with itself and changes nothing.
KW_EVENT(obj_blood_collision1, Collision_87576953_0671_4610_9426_6ddf5df647f2) {}

}  // namespace xyl
