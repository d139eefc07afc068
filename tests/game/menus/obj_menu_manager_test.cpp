// The menu manager: the ten menus on "controllers" in their order, the title menu made before the
// others and the confirmation menu after them, which menu is in control by room, Game End, and a
// room without the layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(menu_test_menus_seen);
KW_FUNCTIONS(ds_list_add, instance_number);
KW_OBJECTS(obj_menu_parent);

// The menus built elsewhere, as the test game gives them: each notes how many menus exist when
// its Create runs.
KW_EVENT(obj_menu_test_counted, Create_0) {
  event_inherited();
  ds_list_add(global::menu_test_menus_seen, instance_number(obj_menu_parent));
}

namespace test {
namespace {

using ::testing::ElementsAre;

const std::vector<std::string> kOrder = {"obj_start_menu",        "obj_audio_menu",        "obj_language_menu",
                                         "obj_settings_menu",     "obj_controls_menu_con", "obj_controls_menu_kbm",
                                         "obj_video_menu",        "obj_pause_menu",        "obj_level_select_menu",
                                         "obj_confirm_menu"};

class MenuManagerTest : public MenuGameTest {
 protected:
  void Load(std::vector<TestRoom> rooms = {}) {
    std::vector<TestObject> extra = {{"obj_menu_manager"}, {"obj_menu_test_counted", "obj_menu_test_child"}};
    for (const std::string& name : kOrder) {
      if (name != "obj_start_menu" && name != "obj_confirm_menu" && name != "obj_settings_menu") {
        extra.push_back({name, "obj_menu_test_counted"});
      }
    }
    LoadMenus(std::move(rooms), extra);
    game.RunScript("game_settings_ini");  // the controls menus read their bindings at Create
    game.SetGlobal("menu_test_menus_seen", game.Call("ds_list_create"));
  }
  // The menus sorted by id, by object name.
  std::vector<std::string> ByCreation() {
    std::vector<CInstance*> menus = game.Instances("obj_menu_parent");
    std::sort(menus.begin(), menus.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
    std::vector<std::string> names;
    for (CInstance* m : menus) {
      for (const std::string& name : kOrder) {
        if (game.ObjectIndex(name) == m->object_index) names.push_back(name);
      }
    }
    return names;
  }
};

TEST_F(MenuManagerTest, TheTenMenusAreMadeOnControllersInOrderWithTheTitleMenuInControl) {
  Load();
  CInstance* manager = game.Create("obj_menu_manager", 12, 34, "controllers");
  EXPECT_EQ(ByCreation(), kOrder);
  for (CInstance* menu : game.Instances("obj_menu_parent")) {
    EXPECT_EQ(game.LayerOf(menu), "controllers");
    EXPECT_EQ(menu->x, 12);
    EXPECT_EQ(menu->y, 34);
    const bool title = menu->object_index == game.ObjectIndex("obj_start_menu");
    EXPECT_EQ(Var(menu, "active"), title ? 1 : 0);
  }
  // The seven counted menus saw the title menu and themselves first, ..., the rest: the title
  // menu's Create ran alone, before the others existed.
  EXPECT_THAT(Items(game.Global("menu_test_menus_seen")), ElementsAre(2, 3, 5, 6, 7, 8, 9));
  EXPECT_EQ(game.LastError(), "");
  (void)manager;
}

TEST_F(MenuManagerTest, TheConfirmationMenuIsMadeLastWithTheNineOthersInPlace) {
  Load();
  game.Create("obj_menu_manager", 0, 0, "controllers");
  std::vector<CInstance*> menus = game.Instances("obj_menu_parent");
  CInstance* confirm = game.Instances("obj_confirm_menu")[0];
  for (CInstance* m : menus) EXPECT_LE(m->id, confirm->id);
  EXPECT_EQ(menus.size(), 10u);
}

TEST_F(MenuManagerTest, InAMissionRoomNoMenuIsInControl) {
  Load();
  game.Call("room_goto_next");
  game.Step();
  game.Create("obj_menu_manager", 0, 0, "controllers");
  for (CInstance* menu : game.Instances("obj_menu_parent")) EXPECT_EQ(Var(menu, "active"), 0);
  EXPECT_EQ(game.Instances("obj_menu_parent").size(), 10u);
}

TEST_F(MenuManagerTest, GameEndFreesTheTitleScreensParticleType) {
  Load();
  CInstance* manager = game.Create("obj_menu_manager", 0, 0, "controllers");
  game.SetGlobal("menu", 5);
  game.RunEvent(manager, EVENT_OTHER, 3);
  ASSERT_EQ(game.Calls("part_type_destroy").size(), 1u);
  EXPECT_EQ(game.Calls("part_type_destroy")[0].arguments[0].real(), 5);
}

TEST_F(MenuManagerTest, ARoomWithoutControllersGetsTheLayerErrorAndNoMenus) {
  Load({TestRoom("rm_start_menu", {}, {"Instances"})});
  game.Create("obj_menu_manager", 0, 0, "Instances");
  EXPECT_EQ(game.LastError().find("instance_create_layer :: specified layer \"controllers\" does not exist") !=
                std::string::npos,
            true)
      << game.LastError();
  EXPECT_TRUE(game.Instances("obj_menu_parent").empty());
}

}  // namespace
}  // namespace test
}  // namespace xyl
