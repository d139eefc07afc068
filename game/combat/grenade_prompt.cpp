// The grenade's detonation prompt on the GUI layer: a blinking ring round the grenade and, beside
// it, the key that sets it off (a short key name in a box, or the pad button's icon).
#include "game/framework/GameCode.h"

namespace xyl {

// Each GUI draw first looks for an active menu and draws nothing if it finds one. Otherwise it
// turns the grenade's room position into GUI coordinates, picks the key or pad label, and lays out
// box or icon, ring and joining line from that centre. The blink advances at the end of the same
// event, so it stands still while a menu hides the prompt.
KW_GLOBALS(controller, f_ability_keyboard, f_ability_controller, fnt_20, spr_controller_24);
KW_INSTANCE_VARS(active, flash_alpha, flash_alpha_speed);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(make_colour_rgb, draw_set_halign, draw_set_valign, draw_set_alpha, draw_set_font, draw_set_colour,
             string_letters, string_copy, string_width, string_length, draw_sprite_ext, draw_rectangle_color,
             draw_text_color, draw_line_width_color);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(display_convert_world_to_gui, controller_key_name, keyboard_key_name, draw_circle_width_scripts);
KW_OBJECTS(obj_menu_parent);

namespace {

constexpr int kPadBase = 32768;
constexpr double kRadius = 20;
constexpr double kLineWidth = 2;
constexpr double kBoxHeight = 24;
constexpr int kRingSegments = 32;
constexpr double kFillAlpha = 0.4;
constexpr int kKeyNameLength = 5;
constexpr int kBlack = 0;

}  // namespace

KW_EVENT(obj_grenade_parent, Draw_64) {
  Value visible = 1;
  with (obj_menu_parent) {
    if (active == 1) visible = 0;
  }
  if (!(visible == 1)) return;

  const Value gui = display_convert_world_to_gui(x, y);
  const Value gx = gui.at(0);
  const Value gy = gui.at(1);
  draw_set_halign(1);
  draw_set_valign(1);
  draw_set_alpha(1);
  draw_set_font(global::fnt_20);

  const bool pad = !(global::controller == 0);
  Value label;
  if (pad) {
    label = string_copy(string_letters(string_(controller_key_name(string_(global::f_ability_controller - kPadBase)))),
                        1, 1);
  } else {
    label = string_copy(string_(keyboard_key_name(global::f_ability_keyboard)), 1, kKeyNameLength);
  }
  // Half the box's width, growing with the label. One character gives 12, so a box 24 wide; three
  // characters with a hyphen 6 wide give 24, so a box 48 wide. On the pad it only places the icon.
  const Value o = Value(kBoxHeight / 2) + string_width("-") * (string_length(label) - 1);
  const Value colour = make_colour_rgb(250, 189, 47);
  const Value box_left = gx + kRadius * 1.5 + 1;

  if (pad) {
    // Button 1 has no icon frame before it: nothing drawn for it.
    if (global::f_ability_controller - kPadBase - 1 > 0) {
      draw_sprite_ext(global::spr_controller_24, global::f_ability_controller - (kPadBase + 1), box_left + o, gy, 1, 1,
                      0, colour, flash_alpha);
    }
  } else {
    // The fill keeps a steady faint alpha; only the outline and the text blink.
    draw_set_alpha(kFillAlpha);
    draw_rectangle_color(box_left, gy - 10, box_left + o * 2, gy + 14, kBlack, kBlack, kBlack, kBlack, false);
    draw_set_alpha(flash_alpha);
    draw_rectangle_color(box_left, gy - 10, box_left + o * 2, gy + 14, colour, colour, colour, colour, true);
    draw_set_halign(1);
    draw_set_valign(1);
    draw_set_font(global::fnt_20);
    draw_text_color(box_left + o, gy + 4, label, colour, colour, colour, colour, flash_alpha);
  }

  draw_set_colour(colour);
  draw_set_alpha(flash_alpha);
  draw_circle_width_scripts(gx, gy, kRadius, kLineWidth, kRingSegments);
  // The line starts at the ring's edge and is longer for the pad, which has no box edge to meet.
  const Value line_end = gx + kRadius * (pad ? 1.75 : 1.5);
  draw_line_width_color(gx + kRadius, gy, line_end, gy, kLineWidth, colour, colour);
  // Draw settings outlast the event, so alpha is put back for whatever draws next.
  draw_set_alpha(1);

  flash_alpha -= flash_alpha_speed;
  // The prompt fades out and jumps back to full: at speed 0.25 it shows 1, 0.75, 0.5, 0.25 and 0,
  // then 1 again.
  if (flash_alpha < 0) flash_alpha = 1;
}

}  // namespace xyl
