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
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace {

class GeneratedGameSurfaces : public GameTest {};

TEST_F(GeneratedGameSurfaces, TheRegistryDoesNotGrowOverTenThousandSteps) {
  testkit::ScratchDir scratch{"generated_surfaces"};
  ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
  // Surfaces as stand-ins: the harness draws nothing.
  const auto surfaces = std::make_shared<SurfaceTable>();
  StandInSurfaces(game, surfaces);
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
  EXPECT_TRUE(surfaces->live.empty());
  (void)kept;
}

}  // namespace
}  // namespace xyl::test
