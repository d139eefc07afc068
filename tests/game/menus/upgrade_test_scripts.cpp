// Stand-ins for the input library's and the save store's scripts while an upgrade screen test
// runs (UpgradeMenuGame.h): the stick and the accept button answer what the test set, and the
// save writes are kept in order.
#include "game/menus/UpgradeMenuGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(cursor_sprite, view_xport, view_yport);

namespace test {

UpgradeTestInput& UpgradeInput() {
  static UpgradeTestInput input;
  return input;
}

}  // namespace test

KW_SCRIPT(upgrade_test_input_check_axis_raw) {
  const auto& axes = test::UpgradeInput().axes;
  const auto it = axes.find(argument[1].int32());
  return it == axes.end() ? Value(0) : Value(it->second);
}

KW_SCRIPT(upgrade_test_input_check_pressed) {
  test::UpgradeInput().accept_asked++;
  return test::UpgradeInput().accept && argument[1] == test::UpgradeInput().face1 ? Value(1) : Value(0);
}

KW_SCRIPT(upgrade_test_game_save_write) {
  test::UpgradeInput().saved.emplace_back(argument[0].text(), argument[1].real());
  return 0;
}

KW_SCRIPT(upgrade_test_game_save_save) {
  test::UpgradeInput().saves++;
  return 0;
}

KW_SCRIPT(upgrade_test_set_cursor_sprite) {
  cursor_sprite = argument[0];
  return 0;
}

KW_SCRIPT(upgrade_test_set_view_port) {
  view_xport[0] = argument[0];
  view_yport[0] = argument[1];
  return 0;
}

}  // namespace xyl
