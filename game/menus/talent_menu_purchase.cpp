// obj_talent_menu's purchases: a tree is a chain, so a tier is bought only when the tier to its
// left is, for its full cost, and given back only while the tier to its right is not, for its full
// cost again. A refused activation changes nothing and stays silent.
#include "game/menus/TalentMenuDraw.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(talent_grid, exp_points);
KW_FUNCTIONS(ds_grid_get, ds_grid_width, ds_list_find_value, ds_list_set, audio_play_sound_on);

namespace {

constexpr int kRefundSound = 205;
constexpr int kPurchaseSound = 206;

Value ListOf(const Value& x, const Value& y) { return ds_grid_get(talent_grid, x, y); }
Value Flag(const Value& x, const Value& y) { return ds_list_find_value(ListOf(x, y), 2); }

void Refund(const Value& i, const Value& j) {
  if (i < ds_grid_width(talent_grid) - 1 && Flag(i + 1, j) != 0) return;
  ds_list_set(ListOf(i, j), 2, 0);
  exp_points += ds_list_find_value(ListOf(i, j), 1);
  audio_play_sound_on(global::sound_em, kRefundSound, 0, 100);
}

void Purchase(const Value& i, const Value& j) {
  if (Flag(i, j) != 0 || exp_points < ds_list_find_value(ListOf(i, j), 1)) return;
  ds_list_set(ListOf(i, j), 2, 1);
  exp_points -= ds_list_find_value(ListOf(i, j), 1);
  audio_play_sound_on(global::sound_em, kPurchaseSound, 0, 100);
}

}  // namespace

void talent_menu_activate(const Value& i, const Value& j) {
  if (i > 0 && Flag(i - 1, j) != 1) return;
  if (Flag(i, j) == 1) {
    Refund(i, j);
  } else {
    Purchase(i, j);
  }
}

}  // namespace xyl
