// The fades placed in the ending's rooms of the generated game, as the player sees them: a cinematic
// stays black for its first second and then clears over 200 frames; the news room clears over the
// same 200 frames from its first frame on.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace ending_fades_generated_test {

struct PlacedFade {
  const char* room;
  int blackFrames;  // drawn at full darkness before the first lighter one
};
constexpr PlacedFade kFades[] = {
    {"rm_epilogue_news", 1}, {"rm_dodor_cinematic", 60}, {"rm_ziv_cinematic", 60}, {"rm_spider_cinematic", 60}};
constexpr int kClearingFrames = 200;  // 1 / 0.005

TEST_F(EveryGeneratedRoom, TheEndingsPlacedFadesWaitTheirDelayAndClearAtHalfTheUsualRate) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const PlacedFade& c : kFades) {
    SCOPED_TRACE(c.room);
    ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {c.room}).int32()));
    const std::vector<CInstance*> placed = game.Instances("obj_dim");
    ASSERT_EQ(placed.size(), 1u);
    const int fade = placed[0]->id;
    // The darkness of each frame the room draws while its own fade lasts.
    std::vector<double> darkness;
    for (int frame = 0; frame < 400; ++frame) {
      game.Step();
      const std::vector<CInstance*> now = game.Instances("obj_dim");
      if (now.empty() || now[0]->id != fade) break;
      darkness.push_back(game.Get(now[0], "dim_alpha").real());
    }
    int black = 0;
    while (black < static_cast<int>(darkness.size()) && darkness[black] == 1) ++black;
    EXPECT_EQ(black, c.blackFrames);
    int clearing = 0;
    for (size_t n = black; n < darkness.size() && darkness[n] > 1e-9; ++n) ++clearing;
    // The frame that reaches 0 is the last one of the fade.
    EXPECT_EQ(clearing + 1, kClearingFrames);
    ASSERT_GT(darkness.size(), static_cast<size_t>(black));
    EXPECT_NEAR(darkness[black], 0.995, 1e-9);
    Collect(c.room);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace ending_fades_generated_test
}  // namespace xyl::test
