// The upgrade screen's eight boxes, two per ability slot, each in the colour of its state (bought,
// greyed, open), outlined thicker while hovered, and the accept input on the hovered box: give the
// upgrade back, exchange it for its partner, or buy it with a point. Each box is handled whole
// before the next is drawn, so a change shows at once in everything drawn after it.
#include "game/menus/UpgradeMenu.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Blackbar_Offset, face1, sound_em);
KW_INSTANCE_VARS(q1_flag, q2_flag, e1_flag, e2_flag, f1_flag, f2_flag, p1_flag, p2_flag, upgrade_points,
                 mouse_active, controller_x_pos, controller_y_pos);
KW_FUNCTIONS(draw_set_colour, draw_set_alpha, draw_rectangle, make_colour_rgb, point_in_rectangle,
             mouse_check_button_pressed, audio_play_sound_on);
KW_SCRIPTS(scr_draw_rectangle_width, input_check_pressed);

namespace {

constexpr int kGreyed = 4210752;  // c_dkgray
constexpr int kGiveBackSound = 205;
constexpr int kBuySound = 206;

struct Box {
  InstanceVariable* own;
  InstanceVariable* partner;
  int col;  // grid column: 1 for the first upgrade, 3 for the second
  int row;  // grid row: 0 to 3 for the slots q, e, f, p
  int focus_x;
  int focus_y;
};

const Box kBoxes[8] = {
    {&q1_flag, &q2_flag, 1, 0, 0, 1}, {&q2_flag, &q1_flag, 3, 0, 1, 1}, {&e1_flag, &e2_flag, 1, 1, 0, 2},
    {&e2_flag, &e1_flag, 3, 1, 1, 2}, {&f1_flag, &f2_flag, 1, 2, 0, 3}, {&f2_flag, &f1_flag, 3, 2, 1, 3},
    {&p1_flag, &p2_flag, 1, 3, 0, 4}, {&p2_flag, &p1_flag, 3, 3, 1, 4},
};

void play(int sound) { audio_play_sound_on(global::sound_em, sound, 0, 100); }

void accept(const Box& b) {
  if (*b.own) {
    *b.own = 0;
    upgrade_points += 1;
    play(kGiveBackSound);
  } else if (*b.partner) {
    *b.own = 1;
    *b.partner = 0;
    play(kBuySound);
  } else if (upgrade_points > 0) {
    *b.own = 1;
    upgrade_points -= 1;
    play(kBuySound);
  }
}

void box(const UpgradeFrame& f, const Box& b) {
  const Value x1 = f.col_w * (b.col + 1) - f.col_w / 2.2;
  const Value y1 = f.row_h * (b.row + 2) - f.row_h / 6;
  const Value x2 = f.col_w * (b.col + 2) + f.col_w / 2.2;
  const Value y2 = f.row_h * (b.row + 2) + f.row_h / 2;
  const Value gold = make_colour_rgb(250, 189, 47);
  if (*b.own) {
    draw_set_colour(gold);
    draw_set_alpha(0.2);
    draw_rectangle(x1, y1, x2, y2, false);
    draw_set_alpha(1);
  } else if (*b.partner || upgrade_points <= 0) {
    draw_set_colour(kGreyed);
  } else {
    draw_set_colour(make_colour_rgb(243, 243, 243));
  }
  scr_draw_rectangle_width(x1, y1, x2, y2, 2);

  // The hit rectangle is the drawn one moved right by the letterbox bar.
  const bool hovered = (point_in_rectangle(f.gui_mouse_x, f.gui_mouse_y, global::Blackbar_Offset + x1, y1,
                                           global::Blackbar_Offset + x2, y2) &&
                        mouse_active == 1) ||
                       (controller_x_pos == b.focus_x && controller_y_pos == b.focus_y && mouse_active == 0);
  if (!hovered) return;
  if (*b.own || (!*b.partner && upgrade_points > 0)) {
    draw_set_colour(gold);
  } else {
    draw_set_colour(kGreyed);
  }
  scr_draw_rectangle_width(x1, y1, x2, y2, 4);
  if (mouse_check_button_pressed(1) || input_check_pressed(0, global::face1)) accept(b);
}

}  // namespace

void upgrade_menu_boxes(const UpgradeFrame& f) {
  for (const Box& b : kBoxes) box(f, b);
}

}  // namespace xyl
