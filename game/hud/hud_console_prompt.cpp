// The hacking console's instructions, drawn by the HUD in its place while the console's free
// camera exists: three lines centred at the bottom of the window, white with a black outline.
#include "game/hud/Hud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_18);
KW_FUNCTIONS(instance_exists, window_get_width, window_get_height, draw_set_halign, draw_set_valign, draw_set_font,
             string_width);
KW_SCRIPTS(scr_draw_text_outline);
KW_OBJECTS(obj_camera_follow);

namespace {

constexpr int kWhite = 16777215;
constexpr int kBlack = 0;
constexpr int kLeft = 0;
constexpr int kMiddle = 1;

void outlined(const Value& x, const Value& y, const char* text) {
  scr_draw_text_outline(x, y, text, kWhite, kWhite, 1, kBlack, kBlack, 1, 2, 100, 1, 1, 0);
}

}  // namespace

void hud_console_prompt() {
  if (!instance_exists(obj_camera_follow)) return;
  const Value gui_w = window_get_width();
  const Value gui_h = window_get_height();
  draw_set_halign(kLeft);
  draw_set_valign(kMiddle);
  draw_set_font(global::fnt_18);
  const Value select_w = string_width("Select up to  - ");
  const Value line1_half_w = string_width("Select up to - devices (locked doors, alarms, cameras) to deactivate") / 2;
  const Value line2_half_w = string_width("Zoom in and out with the MOUSE WHEEL") / 2;
  const Value line3_half_w = string_width("Press SPACE to exit the console") / 2;
  outlined(gui_w / 2 - line1_half_w, gui_h - 100, "Select up to ");
  outlined(gui_w / 2 + select_w - line1_half_w, gui_h - 100, "devices (locked doors, alarms, cameras) to deactivate");
  outlined(gui_w / 2 - line2_half_w, gui_h - 60, "Zoom in and out with the MOUSE WHEEL");
  outlined(gui_w / 2 - line3_half_w, gui_h - 20, "Press SPACE to exit the console");
}

}  // namespace xyl
