// obj_marker_controller: one instance draws, over every enemy and floor turret whose suspicion is
// rising but has not turned it hostile, a ring that fills with the meter from amber to red, and
// keeps a short-lived question mark over it. It stands in the rooms by their layout.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(state, see_time, see_time_current, height, px, py, aggro, activate_aggro);
KW_BUILTIN_VARS(x, y, id, depth, image_alpha);
KW_FUNCTIONS(draw_set_alpha, make_colour_rgb);
KW_SCRIPTS(scr_spawn_mark, scr_draw_circle_bar);
KW_OBJECTS(obj_enemy_parent, obj_turret, obj_question);

namespace {

constexpr int kAggro = 35;    // scr_aggro_state
constexpr int kAttack = 36;   // scr_enemy_attack_state_list
constexpr int kStunned = 177;  // scr_stunned_state

bool meter_rising() { return see_time > 0 && see_time < see_time_current; }

// Run as the watcher: its question mark for this step, the black ring behind, the meter on top.
void draw_marker() {
  px = x;
  py = y;
  scr_spawn_mark(id, obj_question, height, 1, 0);
  const Value fill = Value(100) / see_time_current * see_time;
  draw_set_alpha(image_alpha * Value(0.75));
  scr_draw_circle_bar(px - Value(1), py - height - Value(1), 6, 2, 100, 100, 90, 360, -1, 0, 0);
  draw_set_alpha(image_alpha);
  scr_draw_circle_bar(px - Value(1), py - height - Value(1), 6, 2, 100, fill, 90, 360, 1,
                      make_colour_rgb(250, 189, 47), make_colour_rgb(251, 73, 52));
}

}  // namespace

KW_EVENT(obj_marker_controller, Step_2) { depth = -9999; }

KW_EVENT(obj_marker_controller, Draw_0) {
  with (obj_enemy_parent) {
    if (state != kAggro && state != kAttack && state != kStunned && meter_rising()) draw_marker();
  }
  with (obj_turret) {
    if (aggro == 0 && state != kStunned && activate_aggro == 0 && meter_rising()) draw_marker();
  }
}

}  // namespace xyl
