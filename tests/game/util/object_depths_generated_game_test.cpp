// The depth table against the game's own manifest: "obj_dodor_standing" is an object, and no
// asset of any kind is named "o_speech", so the lookup holds only depth 0 and ends at that object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

class GeneratedGameDepths : public UtilGameTest {};

TEST_F(GeneratedGameDepths, OnlyTheStandingObjectResolves) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  const int standing = manifest.ObjectIndex("obj_dodor_standing");
  ASSERT_GE(standing, 0);
  // asset_get_index looks across every kind; the manifest names them all.
  std::vector<std::pair<std::string, int>> assets;
  for (const auto& o : manifest.objects) assets.emplace_back(o.name, 0);
  for (const auto& s : manifest.scripts) assets.emplace_back(s.name, 0);
  for (const auto& r : manifest.rooms) assets.emplace_back(r.name, 0);
  for (const auto& s : manifest.sprites) assets.emplace_back(s.name, 0);
  for (const auto& e : manifest.sounds) assets.emplace_back(e.name, 0);
  for (const auto& e : manifest.fonts) assets.emplace_back(e.name, 0);
  for (const auto& e : manifest.shaders) assets.emplace_back(e.name, 0);
  for (const auto& [name, unused] : assets) EXPECT_NE(name, "o_speech");
  game.StandIn("asset_get_index", [&](const std::vector<Value>& a) {
    return Value(manifest.ObjectIndex(a[0].text()));
  });
  LoadGame();
  Run("__global_object_depths");
  const Value lookup = game.Global("__objectID2Depth");
  EXPECT_EQ(game.Call("array_length_1d", {lookup}).real(), standing + 1);
  for (int i = 0; i <= standing; ++i) ASSERT_EQ(lookup.at(i).real(), 0) << i;
}

}  // namespace
}  // namespace xyl::test
