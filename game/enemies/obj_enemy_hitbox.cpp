// obj_enemy_hitbox_parent: what attacks hit on an enemy. It stands on the middle of the enemy's
// body and goes once the enemy is gone. It is never drawn in the room; on the GUI layer it shows
// the enemy's health bar when the mouse points at it, while an ability is aimed or once the enemy
// is hurt, and a stun bar that empties as a stun runs out.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(draw_ui, targetting, Gui_Scale_H);
KW_INSTANCE_VARS(creator, health_y, hp, hp_max, state, stun_duration);
KW_BUILTIN_VARS(x, y, id, depth, alarm, sprite_index, sprite_height, mouse_x, mouse_y, bbox_left, bbox_top,
                bbox_right, bbox_bottom, view_xport, view_yport, view_wport, view_hport);
KW_FUNCTIONS(instance_exists, instance_destroy, position_meeting, rectangle_in_rectangle, sprite_get_yoffset,
             draw_healthbar, draw_set_halign, draw_set_valign, make_colour_rgb,
             variable_instance_exists);
KW_SCRIPTS(scr_draw_healthbar_new, display_convert_world_to_gui);

namespace {

constexpr int kStunned = 177;  // scr_stunned_state
constexpr int kBlack = 0;

bool health_bar_due() {
  if (position_meeting(mouse_x, mouse_y, id)) return true;
  if (global::targetting == 1 &&
      rectangle_in_rectangle(bbox_left, bbox_top, bbox_right, bbox_bottom, view_xport[0], view_yport[0],
                             view_xport[0] + view_wport[0], view_yport[0] + view_hport[0]) > 0.5) {
    return true;
  }
  return hp.of(creator) < hp_max.of(creator) && hp.of(creator) > 0;
}

// What is left of the stun, in percent. A stun state entered without a stun length (none set, or
// 0) shows an empty bar rather than stopping the game on the division.
Value stun_left_percent() {
  if (!variable_instance_exists(creator, "stun_duration") || !(stun_duration.of(creator) > 0)) return 0;
  return alarm.of(creator)[11] / stun_duration.of(creator) * 100;
}

// 60 GUI units wide whatever the scale, `health_y` + 20 below the hitbox; empties with the stun.
void draw_stun_bar() {
  const Value gui = display_convert_world_to_gui(x, y);
  const Value gx = gui.at(0);
  const Value gy = gui.at(1);
  const Value top = gy + (health_y + 20) * global::Gui_Scale_H;
  const Value bottom = gy + (health_y + 28) * global::Gui_Scale_H;
  const Value amber = make_colour_rgb(250, 189, 47);
  draw_set_halign(1);
  draw_set_valign(1);
  draw_healthbar(gx - 30, top, gx + 30, bottom, stun_left_percent(), kBlack, amber, amber, 0, 1, 0);
}

}  // namespace

KW_EVENT(obj_enemy_hitbox_parent, Create_0) {
  creator = -4;
  health_y = 90;
}

KW_EVENT(obj_enemy_hitbox_parent, Step_0) {
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator) - sprite_get_yoffset(sprite_index.of(creator)) + sprite_height.of(creator) / 2;
  } else {
    instance_destroy();
  }
  depth = -y - 9999;
}

KW_EVENT(obj_enemy_hitbox_parent, Step_2) {
  if (!instance_exists(creator)) instance_destroy();
}

// Drawn only through the GUI bars: having a Draw keeps the runner from drawing the mask sprite.
KW_EVENT(obj_enemy_hitbox_parent, Draw_0) {}

KW_EVENT(obj_enemy_hitbox_parent, Draw_74) {
  if (!instance_exists(creator) || global::draw_ui != 0) return;
  health_y = health_y.of(creator);
  if (health_bar_due() && instance_exists(creator)) {
    scr_draw_healthbar_new(hp_max.of(creator), hp.of(creator), health_y, hp_max.of(creator) * 2, 10, 2, 10);
  }
  if (state.of(creator) == kStunned && hp.of(creator) > 0) draw_stun_bar();
}

}  // namespace xyl
