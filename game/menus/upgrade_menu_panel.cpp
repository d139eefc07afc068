// The upgrade screen's texts over the boxes and beside them: each upgrade's effect, light unless it
// cannot be had now; each upgrade's name above the foot of its box; the four ability names left of
// their rows, and above the one under the pointer its description in a tooltip kept on screen
// across.
#include "game/menus/UpgradeMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Draws in two passes that share one UpgradeFrame of fonts, grid measures and pointer position and
// read the rest from instance variables. upgrade_menu_captions walks kUpgrades twice, because
// effects and names need different fonts and alignments. upgrade_menu_ability_row draws and
// measures each ability name, and hands the measurements to tooltip when the pointer is over it.
// Font, alignment and colour are shared drawing state that nothing here restores, so each function
// sets its own before it measures or draws.
KW_GLOBALS(gui_width, Blackbar_Offset, language_index);
KW_INSTANCE_VARS(q1_flag, q2_flag, e1_flag, e2_flag, f1_flag, f2_flag, p1_flag, p2_flag, upgrade_points, q1_text,
                 q2_text, e1_text, e2_text, f1_text, f2_text, p1_text, p2_text, q1_skill, q2_skill, e1_skill,
                 e2_skill, f1_skill, f2_skill, p1_skill, p2_skill, w_height, ability_names, ability_descriptions,
                 _tooltip_box_color, _substring_color, _tooltip_fnt_scale);
KW_FUNCTIONS(draw_set_colour, draw_set_alpha, draw_set_font, draw_set_halign, draw_set_valign, make_colour_rgb,
             draw_text, draw_text_ext, draw_text_ext_transformed, string_width, string_height, string_height_ext,
             draw_roundrect_color, point_in_rectangle, ds_list_size, ds_list_find_value, floor, abs);

namespace {

constexpr int kGreyed = 4210752;  // c_dkgray
constexpr int kWhite = 16777215;

// The pointers lead to the variables, not to copies, so each draw reads the current flags and
// texts. own and partner are the two upgrades of one row, and owning one greys the other.
struct Upgrade {
  InstanceVariable* own;
  InstanceVariable* partner;
  InstanceVariable* effect;
  InstanceVariable* skill;
  int effect_col;      // the box's grid column + 1
  int effect_row;      // the box's grid row + 2
  double label_col;    // the box's middle, in columns
  // The four rows end at 5/12, 7/12, 9/12 and 11/12 of w_height, a sixth apart.
  double label_floor;  // the foot of the box's row, as a fraction of the height
};

const Upgrade kUpgrades[8] = {
    {&q1_flag, &q2_flag, &q1_text, &q1_skill, 2, 2, 2.5, 0.416666666666667},
    {&q2_flag, &q1_flag, &q2_text, &q2_skill, 4, 2, 4.5, 0.416666666666667},
    {&e1_flag, &e2_flag, &e1_text, &e1_skill, 2, 3, 2.5, 0.583333333333333},
    {&e2_flag, &e1_flag, &e2_text, &e2_skill, 4, 3, 4.5, 0.583333333333333},
    {&f1_flag, &f2_flag, &f1_text, &f1_skill, 2, 4, 2.5, 0.75},
    {&f2_flag, &f1_flag, &f2_text, &f2_skill, 4, 4, 4.5, 0.75},
    {&p1_flag, &p2_flag, &p1_text, &p1_skill, 2, 5, 2.5, 0.916666666666667},
    {&p2_flag, &p1_flag, &p2_text, &p2_skill, 4, 5, 4.5, 0.916666666666667},
};

// The description of ability row `index` above its name, kept inside the GUI across only.
void tooltip(const UpgradeFrame& f, const Value& index, const Value& name_x, const Value& name_y,
             const Value& name_w, const Value& name_h) {
  draw_set_halign(0);
  draw_set_valign(0);
  // Set before anything is measured, because widths and heights come from the current font; the
  // name's own size was taken in font_label and is passed in.
  draw_set_font(f.font_text);
  const Value tip_sep = string_height("|") * 1.25;
  const bool wide_script = global::language_index == 6 || global::language_index == 7 || global::language_index == 8;
  const Value tip_divisor = wide_script ? 3.5 : 4.5;
  const Value tip_pad = 10;
  const Value name_left = name_x - name_w;
  const Value name_top = name_y - name_h / 2;
  const Value name_right = name_x;
  const Value tip_text = ds_list_find_value(ability_descriptions, index);
  // The wrap width is a share of the text's one-line width: 1800 pixels give 400 at 4.5, so a text
  // of any length wraps to roughly five lines.
  const Value tip_width = string_width(tip_text) / tip_divisor;
  const Value tip_height = string_height_ext(tip_text, tip_sep, tip_width);
  const Value name_mid_x = name_left + (name_right - name_left) / 2;
  Value tip_left = (name_mid_x - tip_width * 0.5) - tip_pad * 1.5;
  const Value tip_bottom = name_top - tip_pad;
  Value tip_right = (name_mid_x + tip_width * 0.5) + tip_pad * 1.5;
  const Value tip_top = (name_top - tip_height) - tip_pad * 3;
  Value tip_text_x = name_mid_x - tip_width * 0.5;
  const Value tip_text_y = (name_top - tip_height) - tip_pad * 2;
  // A box past an edge moves to 15 pixels inside it. With name_mid_x 100 and tip_width 300,
  // tip_left is -65 and tip_right 265; they become 15 and 345, and the text starts at 30.
  if (tip_left < 0) {
    const Value tip_shift = abs(tip_left);
    tip_left = tip_left + tip_shift + tip_pad * 1.5;
    tip_right = tip_right + tip_shift + tip_pad * 1.5;
    tip_text_x = tip_left + tip_pad * 1.5;
  } else if (tip_right > global::gui_width) {
    const Value tip_shift = abs(global::gui_width - tip_right);
    tip_left = tip_left - tip_shift - tip_pad * 1.5;
    tip_right = tip_right - tip_shift - tip_pad * 1.5;
    tip_text_x = tip_left + tip_pad * 1.5;
  }
  draw_set_alpha(1);
  draw_set_colour(kWhite);
  draw_set_font(f.font_text);
  // The fill goes first, then two outlines one pixel apart, then the text, or the fill would hide
  // them.
  draw_roundrect_color(tip_left - 1, tip_bottom + 1, tip_right + 1, tip_top - 1, _tooltip_box_color,
                       _tooltip_box_color, false);
  draw_roundrect_color(tip_left - 1, tip_bottom + 1, tip_right + 1, tip_top - 1, _substring_color, _substring_color,
                       true);
  draw_roundrect_color(tip_left - 2, tip_bottom + 2, tip_right + 2, tip_top - 2, _substring_color, _substring_color,
                       true);
  draw_text_ext_transformed(floor(tip_text_x), floor(tip_text_y), tip_text, tip_sep, tip_width, _tooltip_fnt_scale,
                            _tooltip_fnt_scale, 0);
}

}  // namespace

void upgrade_menu_captions(const UpgradeFrame& f) {
  const Value light = make_colour_rgb(243, 243, 243);
  draw_set_halign(0);
  draw_set_valign(0);
  draw_set_font(f.font_text);
  draw_set_colour(light);
  // Both box columns are equally wide, so one width serves all: with col_w 220 it is 540 - 120 -
  // 20 = 400, which leaves 10 pixels free on either side.
  const Value caption_w = ((f.col_w * 2 + f.col_w / 2.2) - (f.col_w * 1 - f.col_w / 2.2)) - 40.0 / 2;
  for (const Upgrade& u : kUpgrades) {
    draw_set_colour(light);
    // An owned upgrade stays light even with no points left; one not owned goes grey when its
    // partner is owned or upgrade_points is 0. The previous upgrade may have left grey behind,
    // hence the reset to light first.
    if (!*u.own && (*u.partner || upgrade_points <= 0)) draw_set_colour(kGreyed);
    draw_text_ext(floor((f.col_w * u.effect_col - f.col_w / 2.2) + 40.0 / 4),
                  floor((f.row_h * u.effect_row - f.row_h / 6) + 40.0 / 4), *u.effect, string_height("|"), caption_w);
  }

  draw_set_valign(2);
  draw_set_halign(1);
  draw_set_colour(make_colour_rgb(86, 210, 163));
  draw_set_font(f.font_label);
  for (const Upgrade& u : kUpgrades) {
    draw_text(floor(f.col_w * u.label_col), floor((w_height * u.label_floor - f.gap_h * 2) - 40.0 / 8), *u.skill);
  }
}

void upgrade_menu_ability_row(const UpgradeFrame& f) {
  for (Value index = 0; index < ds_list_size(ability_names); index += 1) {
    // Set again for each row, since tooltip leaves its own font, colour and alignment behind.
    draw_set_colour(make_colour_rgb(254, 143, 25));
    draw_set_halign(2);
    draw_set_valign(1);
    draw_set_font(f.font_label);
    const Value top = f.row_h * (index + 2) - f.row_h / 6;
    const Value bottom = f.row_h * (index + 2) + f.row_h / 2;
    const Value row_mid_y = top + (bottom - top) / 2;
    const Value name_x = floor(f.col_w * 1 + f.col_w / 2.2);
    const Value name_y = floor(row_mid_y);
    const Value name = ds_list_find_value(ability_names, index);
    draw_text(name_x, name_y, name);
    const Value name_w = string_width(name);
    const Value name_h = string_height(name);
    // Only the pointer opens a tooltip, whichever device drives the selection.
    if (!point_in_rectangle(f.gui_mouse_x, f.gui_mouse_y, global::Blackbar_Offset + name_x - name_w,
                            name_y - name_h / 2, global::Blackbar_Offset + name_x, name_y + name_h / 2)) {
      continue;
    }
    // Redrawn before tooltip changes the font and alignment, so it lands exactly on the first
    // drawing.
    draw_set_colour(make_colour_rgb(255, 187, 104));
    draw_text(name_x, name_y, name);
    tooltip(f, index, name_x, name_y, name_w, name_h);
  }
}

}  // namespace xyl
