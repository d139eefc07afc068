// The generated game's persistent controller keeps the safe-surface registry: its Create event
// makes the registry and its End Step ages it once per step, so a caller that makes and frees a
// surface every frame leaves nothing behind however long the game runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {
namespace {

class GeneratedGameSurfaces : public GameTest {};

TEST_F(GeneratedGameSurfaces, TheRegistryDoesNotGrowOverTenThousandSteps) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  gamedata::BuildReport report;
  const datafile::DataFile file = gamedata::BuildGameData(manifest, GameCode_SortedNames(), &report);
  ASSERT_TRUE(file.ok()) << file.error;
  testkit::ScratchDir scratch{"generated_surfaces"};
  ASSERT_TRUE(datafile::WriteFile(scratch.File("data.win"), file.bytes, &error)) << error;
  // Surfaces as stand-ins: the harness draws nothing.
  int next = 1;
  std::vector<int> live;
  game.StandIn("surface_create", [&](const std::vector<Value>&) {
    live.push_back(next);
    return Value(next++);
  });
  game.StandIn("surface_exists", [&](const std::vector<Value>& a) {
    for (int id : live) {
      if (id == a[0].int32()) return Value(true);
    }
    return Value(false);
  });
  game.StandIn("surface_free", [&](const std::vector<Value>& a) {
    std::erase(live, a[0].int32());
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
