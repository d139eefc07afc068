// The generated game's persistent controller keeps the safe-surface registry: its Create event
// makes the registry and its End Step ages it once per step, so a caller that makes and frees a
// surface every frame leaves nothing behind however long the game runs.
#include <gtest/gtest.h>

#include <string>
#include <memory>
#include <vector>

#include "game/framework/EntryNames.h"
#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

class GeneratedGameSurfaces : public GameTest {};

TEST_F(GeneratedGameSurfaces, TheRegistryDoesNotGrowOverTenThousandSteps) {
  testkit::ScratchDir scratch{"generated_surfaces"};
  ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
  // Surfaces as stand-ins: the harness draws nothing. Their table outlives the test's body: the
  // game's clean-up still asks about surfaces while the harness shuts the game down.
  struct Surfaces {
    int next = 1;
    std::vector<int> live;
  };
  const auto surfaces = std::make_shared<Surfaces>();
  std::vector<int>& live = surfaces->live;
  game.StandIn("surface_create", [surfaces](const std::vector<Value>&) {
    surfaces->live.push_back(surfaces->next);
    return Value(surfaces->next++);
  });
  game.StandIn("surface_exists", [surfaces](const std::vector<Value>& a) {
    for (int id : surfaces->live) {
      if (id == a[0].int32()) return Value(true);
    }
    return Value(false);
  });
  game.StandIn("surface_free", [surfaces](const std::vector<Value>& a) {
    std::erase(surfaces->live, a[0].int32());
    return Value();
  });
  game.StandIn("surface_get_width", [](const std::vector<Value>&) { return Value(64); });
  game.StandIn("surface_get_height", [](const std::vector<Value>&) { return Value(64); });
  ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
  SetStartUpGlobals(game);
  game.Start();
  ASSERT_EQ(game.Instances("obj_persist").size(), 1u);
  const Value list = game.Global("SurfaceList");
  // One caller makes and frees a surface every frame, another keeps one it stops drawing.
  Value kept = game.RunScript("surface_rebuild", {-1, 64, 64});
  size_t at100 = 0;
  for (int step = 1; step <= 10000; ++step) {
    const Value s = game.RunScript("surface_create_safe", {32, 32});
    game.RunScript("surface_free_safe", {s});
    game.Step();
    if (step == 100) at100 = game.ListItems(list).size();
  }
  EXPECT_EQ(at100, 0u);  // the unused surface was freed by the 61st End Step
  EXPECT_LE(game.ListItems(list).size(), at100);
  EXPECT_TRUE(live.empty());
  (void)kept;
}

}  // namespace
}  // namespace xyl::test
