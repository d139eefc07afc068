// The objects without behaviour of their own: the gamepad test object keeps itself in front, and
// the map-export object's own empty Draw event keeps its sprite from being drawn.
#include <gtest/gtest.h>

#include "game/platform/PlatformGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace {

class PlaceholderTest : public PlatformGameTest {};

TEST_F(PlaceholderTest, TheGamepadTestObjectIsBackInFrontAfterItsStep) {
  LoadGame();
  game.Create("obj_gamepad_test");
  CInstance* tester = game.Instances("obj_gamepad_test").at(0);
  game.Call("variable_instance_set", {tester->id, "depth", 40});
  EXPECT_EQ(tester->depth, 40);
  game.Step();
  EXPECT_EQ(game.Instances("obj_gamepad_test").at(0)->depth, -15995);
}

TEST_F(PlaceholderTest, TheMapExportObjectDrawsNothingAndTheBlankObjectHasNoEvents) {
  LoadGame();
  const CObjectClass* exporter = Object_FindByIndex(game.ObjectIndex("map_export"));
  ASSERT_NE(exporter, nullptr);
  // Its own Draw event replaces the engine's drawing of its sprite; the event is empty.
  EXPECT_TRUE(exporter->HasEvent(EVENT_DRAW, 0));
  EXPECT_TRUE(exporter->HasEvent(EVENT_CREATE, 0));
  EXPECT_TRUE(exporter->HasEvent(EVENT_CLEANUP, 0));
  const CObjectClass* blank = Object_FindByIndex(game.ObjectIndex("obj_blank"));
  EXPECT_FALSE(blank->HasEvent(EVENT_DRAW, 0));
  EXPECT_FALSE(blank->HasEvent(EVENT_CREATE, 0));
  for (const char* name : {"draw_self", "draw_sprite", "draw_sprite_ext"}) game.StandIn(name);
  CInstance* made = game.Create("map_export");
  game.RunEvent(made, EVENT_DRAW, 0);
  EXPECT_TRUE(game.Calls().empty());
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
