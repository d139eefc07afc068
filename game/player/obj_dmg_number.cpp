// obj_dmg_number: the floating text over a target (damage dealt, a status, a gain). Its creator
// writes creator, damage and maybe colour, font and collision right after the Create; from then on
// it rises, pushes away from the other numbers of the same owner, waits half a second, fades and
// goes. It is drawn on the GUI layer over the room spot it was made at.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_24, draw_ui);
KW_INSTANCE_VARS(damage, creator, counter, collision, draw_font, draw_color, fading, draw_alpha, fade_factor, crit_mod);
KW_BUILTIN_VARS(alarm, room_speed, vspeed, x, y, depth);
KW_FUNCTIONS(random_range, instance_destroy, is_string, make_colour_rgb, draw_set_font, draw_set_halign,
             draw_set_valign, draw_text_color);
KW_FUNCTION_AS(string_, string);
KW_SCRIPTS(display_convert_world_to_gui);

namespace {

constexpr int kOther = -2;
constexpr int kWhite = 16777215;
constexpr int kGreen = 65280;  // the player's gains keep it
constexpr double kPush = 0.25;

Value critical_red() { return make_colour_rgb(251, 73, 52); }
Value orange() { return make_colour_rgb(254, 143, 25); }

}  // namespace

KW_EVENT(obj_dmg_number, Create_0) {
  damage = 0;
  creator = noone;
  alarm[0] = room_speed * 0.5;
  counter = 1;
  collision = 1;
  draw_font = global::fnt_24;
  draw_color = kWhite;
  fading = 0;
  draw_alpha = 0.75;
  vspeed = -0.25;
  fade_factor = 0.025;
  crit_mod = 0;
  // Numbers made at one point should not cover each other exactly.
  x += random_range(-5, 5);
  y += random_range(-5, 5);
}

KW_EVENT(obj_dmg_number, Alarm_0) { fading = 1; }

KW_EVENT(obj_dmg_number, Step_0) {
  depth = -15996;
  if (fading) draw_alpha = draw_alpha - fade_factor;
  counter += 1;
  if (draw_alpha < 0) instance_destroy();
}

// Other is another number. Each number moves only itself; the other's own event moves it back.
KW_EVENT(obj_dmg_number, Collision_a6faf46f_36fb_4ee4_aed6_2bc5d33e0b81) {
  if (!collision) return;
  if (!(creator.of(kOther) == creator)) return;
  if (x.of(kOther) < x) x += kPush;
  if (x.of(kOther) > x) x -= kPush;
  if (y.of(kOther) < y) y += kPush;
  if (y.of(kOther) > y) y -= kPush;
}

// The room's draw phase shows nothing of it.
KW_EVENT(obj_dmg_number, Draw_0) {}

KW_EVENT(obj_dmg_number, Draw_64) {
  if (!(global::draw_ui == 0)) return;
  draw_set_font(Value(draw_font).int32());
  draw_set_halign(1);
  draw_set_valign(1);
  const Value gui_pos = display_convert_world_to_gui(x, y);
  const Value gui_x = gui_pos.at(0);
  const Value gui_y = gui_pos.at(1);
  if (damage == 0) return;
  if (is_string(damage) && !(draw_color == critical_red()) && !(draw_color == kGreen)) draw_color = orange();
  if (draw_color == critical_red() && crit_mod == 0) {
    damage = string_(damage) + "!";
    crit_mod = 1;
    // Takes effect from the next frame: the font is already set for this one.
    draw_font = global::fnt_24;
  }
  if (counter > 1) draw_text_color(gui_x, gui_y, damage, draw_color, draw_color, draw_color, draw_color, draw_alpha);
}

}  // namespace xyl
