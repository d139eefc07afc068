// The upgrade screen's points line and NEXT button. While points are left the line is gold and the
// button grey; once they are spent it is the other way round. Taking NEXT hands the screen's flags
// and points to the character, writes the upgrade keys of all three characters into the saved
// game, saves, and moves on to the next room; points may be left unspent.
#include "game/menus/UpgradeMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(character, Blackbar_Offset, fnt_22, fnt_34, face1, sound_em, dodor_q1_flag, dodor_q2_flag,
           dodor_e1_flag, dodor_e2_flag, dodor_f1_flag, dodor_f2_flag, dodor_p1_flag, dodor_p2_flag,
           dodor_upgrade_points, upgrade_points_main_dodor, upgrade_points_temp_dodor, ziv_q1_flag, ziv_q2_flag,
           ziv_e1_flag, ziv_e2_flag, ziv_f1_flag, ziv_f2_flag, ziv_p1_flag, ziv_p2_flag, ziv_upgrade_points,
           upgrade_points_main_ziv, upgrade_points_temp_ziv, spider_q1_flag, spider_q2_flag, spider_e1_flag,
           spider_e2_flag, spider_f1_flag, spider_f2_flag, spider_p1_flag, spider_p2_flag, spider_upgrade_points,
           upgrade_points_main_spider, upgrade_points_temp_spider);
KW_INSTANCE_VARS(q1_flag, q2_flag, e1_flag, e2_flag, f1_flag, f2_flag, p1_flag, p2_flag, upgrade_points,
                 points_text, next_text, w_width, mouse_active, controller_y_pos);
KW_FUNCTIONS(draw_set_halign, draw_set_valign, draw_set_font, string_height, draw_set_colour, make_colour_rgb,
             draw_set_alpha, draw_rectangle, draw_text, string, floor, point_in_rectangle,
             mouse_check_button_pressed, audio_play_sound_on, room_goto_next);
KW_SCRIPTS(scr_draw_rectangle_width, input_check_pressed, game_save_write, game_save_save);

namespace {

constexpr int kGreyed = 4210752;  // c_dkgray
constexpr int kConfirmSound = 206;

// A character's eleven saved upgrade values, under keys spelled as the globals.
struct SavedUpgrades {
  int character;
  GlobalVariable* globals[11];  // the eight flags, the unspent points, the main and temp counters
};
const SavedUpgrades kSaved[3] = {
    {54,
     {&global::dodor_q1_flag, &global::dodor_q2_flag, &global::dodor_e1_flag, &global::dodor_e2_flag,
      &global::dodor_f1_flag, &global::dodor_f2_flag, &global::dodor_p1_flag, &global::dodor_p2_flag,
      &global::dodor_upgrade_points, &global::upgrade_points_main_dodor, &global::upgrade_points_temp_dodor}},
    {55,
     {&global::ziv_q1_flag, &global::ziv_q2_flag, &global::ziv_e1_flag, &global::ziv_e2_flag, &global::ziv_f1_flag,
      &global::ziv_f2_flag, &global::ziv_p1_flag, &global::ziv_p2_flag, &global::ziv_upgrade_points,
      &global::upgrade_points_main_ziv, &global::upgrade_points_temp_ziv}},
    {56,
     {&global::spider_q1_flag, &global::spider_q2_flag, &global::spider_e1_flag, &global::spider_e2_flag,
      &global::spider_f1_flag, &global::spider_f2_flag, &global::spider_p1_flag, &global::spider_p2_flag,
      &global::spider_upgrade_points, &global::upgrade_points_main_spider, &global::upgrade_points_temp_spider}},
};

void commit() {
  InstanceVariable* const screen[9] = {&q1_flag, &q2_flag, &e1_flag, &e2_flag,       &f1_flag,
                                       &f2_flag, &p1_flag, &p2_flag, &upgrade_points};
  for (const SavedUpgrades& c : kSaved) {
    if (global::character != c.character) continue;
    for (int i = 0; i < 9; ++i) *c.globals[i] = screen[i]->get();
  }
  for (const SavedUpgrades& c : kSaved) {
    for (GlobalVariable* g : c.globals) game_save_write(g->name(), g->get());
  }
  game_save_save();
  audio_play_sound_on(global::sound_em, kConfirmSound, 0, 100);
  room_goto_next();
}

}  // namespace

void upgrade_menu_points_and_next(const UpgradeFrame& f) {
  draw_set_halign(1);
  draw_set_valign(1);
  draw_set_font(global::fnt_34);
  const Value next_h = string_height("|");
  const Value right = f.col_w * 5 + f.col_w / 2.2;
  const Value left = right - f.col_w / 2;
  const Value top = f.row_h * kUpgradeRowFraction;
  const Value bottom = top + next_h;
  const Value next_mid_x = left + (right - left) / 2;
  const Value next_mid_y = top + (bottom - top) / 2;
  const Value gold = make_colour_rgb(250, 189, 47);

  // A fraction of a point (never in play) shows neither the line nor the button.
  const bool points_left = upgrade_points >= 1;
  if (points_left || upgrade_points <= 0) {
    draw_set_colour(points_left ? Value(gold) : Value(kGreyed));
    draw_set_font(f.font_label);
    draw_text(floor(w_width / 2), floor(f.col_w * 4.25 - f.col_w / 2.2), points_text + ": " + string(upgrade_points));
    draw_set_colour(points_left ? Value(kGreyed) : Value(gold));
    draw_set_font(global::fnt_22);
    draw_text(floor(next_mid_x), floor(next_mid_y), next_text);
    scr_draw_rectangle_width(left, top, right, bottom, 2);
  }

  const bool hovered = (point_in_rectangle(f.gui_mouse_x, f.gui_mouse_y, left + global::Blackbar_Offset, top,
                                           right + global::Blackbar_Offset, bottom) &&
                        mouse_active == 1) ||
                       (controller_y_pos == 0 && mouse_active == 0);
  if (!hovered) return;
  draw_set_colour(upgrade_points == 0 ? Value(gold) : Value(kGreyed));
  draw_set_alpha(0.5);
  draw_rectangle(left, top, right, bottom, false);
  draw_set_alpha(1);
  draw_set_colour(make_colour_rgb(243, 243, 243));
  draw_set_font(global::fnt_22);
  draw_text(floor(next_mid_x), floor(next_mid_y), next_text);
  if (mouse_check_button_pressed(1) || input_check_pressed(0, global::face1)) commit();
}

}  // namespace xyl
