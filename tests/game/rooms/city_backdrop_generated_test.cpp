// The city interlude's backdrop in the generated game, as its scene draws it: the sky at the back
// and each still picture cover the whole scene surface, and each cloud band spans its width with
// its two copies a surface width apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

constexpr double kSceneW = 1920, kSceneH = 1080;

struct Layer {
  int sprite;
  bool fullHeight;  // the sky and the pictures; a cloud band lies at its own height
};
constexpr Layer kLayers[] = {{971, true},  {970, false}, {965, true},  {969, false}, {964, true},
                             {968, false}, {963, true},  {967, false}, {966, false}, {962, true}};

class CityBackdrop : public EveryGeneratedRoom {
 protected:
  double Sprite(const char* what, double sprite) { return game.Call(what, {sprite}).real(); }
};

TEST_F(CityBackdrop, EveryLayerSpansTheScene) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  game.StandIn("draw_sprite_ext");
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_epilogue_news"}).int32()));
  ASSERT_EQ(game.Instances("obj_city").size(), 1u);
  const int room = CurrentRoomIndex;
  // The clouds drift from their starting offsets: a later frame too.
  for (int frame : {0, 300}) {
    game.Step(frame + 1);
    ASSERT_EQ(CurrentRoomIndex, room);
    const std::vector<StandInCall> calls = game.Calls("draw_sprite_ext");
    // The last frame's backdrop: ten layers, the bands twice, ending with the front picture.
    size_t to = calls.size();
    while (to > 0 && calls[to - 1].arguments.at(0).real() != 962) --to;
    ASSERT_GE(to, 16u);
    const size_t from = to - 16;
    std::string report;
    for (const Layer& l : kLayers) {
      // Where its copies lie on the surface: x from the leftmost start, y of the one row.
      double left = kSceneW, right = 0, top = kSceneH, bottom = 0, gap = 0;
      std::vector<std::pair<double, double>> spans;
      for (size_t i = from; i < to; ++i) {
        const std::vector<Value>& a = calls[i].arguments;
        if (a.at(0).real() != l.sprite) continue;
        const double x = a.at(2).real() - Sprite("sprite_get_xoffset", l.sprite) * a.at(4).real();
        const double y = a.at(3).real() - Sprite("sprite_get_yoffset", l.sprite) * a.at(5).real();
        spans.emplace_back(x, x + Sprite("sprite_get_width", l.sprite) * a.at(4).real());
        top = std::min(top, y);
        bottom = std::max(bottom, y + Sprite("sprite_get_height", l.sprite) * a.at(5).real());
      }
      std::sort(spans.begin(), spans.end());
      if (!spans.empty()) {
        left = spans[0].first;
        right = spans[0].second;
      }
      for (size_t i = 1; i < spans.size(); ++i) {
        gap = std::max(gap, spans[i].first - right);
        right = std::max(right, spans[i].second);
      }
      std::string wrong;
      if (spans.empty()) wrong += " is not drawn";
      if (left > 0 || right < kSceneW || gap > 0) wrong += " leaves part of the scene's width";
      if (l.fullHeight && (top > 0 || bottom < kSceneH)) wrong += " leaves part of the scene's height";
      if (!wrong.empty()) report += std::to_string(l.sprite) + wrong + "\n";
    }
    EXPECT_EQ(report, "") << "frame " << frame;
  }
  Collect("rm_epilogue_news");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
