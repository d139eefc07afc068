// The whole first road of the game in its window, through the real executable on the generated
// data file with played-back input: the logos and the title menu, New Game, the chapter caption,
// the news broadcast (Space once a line has typed) and Dodor's flat, where he gets up and the
// pause menu opens and closes. Then the same road in French. Each road is one run of the game;
// the checks are made at steps along the way.
//
// The pictures are compared pixel for pixel with small pictures kept in tests/e2e/road, except in the
// flat, whose dust drifts at random: those are checked by area (write the references
// again with KW_WRITE_PICTURES=1 and the filter 'RoadWindowE2ETest.*').
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e/Picture.h"
#include "e2e/SteppedGame.h"
#include "e2e/VirtualScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kEnter = 13, kEscape = 27, kSpace = 32;
// The title menu takes input a little after step 900.
constexpr int kNewGame = 920;
// The chapter caption, the broadcast, and room 8 (which starts near step 2384 in English).
constexpr int kCaption = 1400;

// New Game, then Space every second until `lastSpace`: a press while a line still types is
// ignored, so each line moves on at the first press after it has typed.
e2e::Recording Road(int lastSpace) {
  e2e::Recording road;
  road.keys.push_back({kNewGame, kEnter});
  for (int step = kNewGame + 400; step <= lastSpace; step += 60) road.keys.push_back({step, kSpace});
  return road;
}

// Colour classes of the placeholder cards.
bool FlatPurple(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; }
bool FlatGreen(uint32_t rgb) { return (rgb >> 8 & 0xFF) > 0x90 && (rgb >> 16 & 0xFF) < 0x90 && (rgb & 0xFF) < 0x90; }
bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 200; }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The bounds of the card of `colour` in the picture: the rows holding a run of at least 15 pixels
// of that colour (a character's card, not the HUD's small icons) and the columns of those runs,
// down to the last row of its left edge (lower rows may be covered in part).
struct CardBox {
  int left = -1, top = -1, right = -1, bottom = -1;
};
CardBox WideCard(const e2e::Picture& p, bool (*colour)(uint32_t)) {
  CardBox box;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width;) {
      int end = x;
      while (end < p.width && colour(e2e::Picture::Rgb(p.At(end, y)))) ++end;
      if (end - x >= 15) {
        if (box.top < 0) box.top = y;
        box.bottom = y;
        box.left = box.left < 0 ? x : std::min(box.left, x);
        box.right = std::max(box.right, end - 1);
      }
      x = end + 1;
    }
  }
  while (box.left >= 0 && box.bottom + 1 < p.height && colour(e2e::Picture::Rgb(p.At(box.left, box.bottom + 1))))
    ++box.bottom;
  return box;
}

class RoadWindowE2ETest : public ::testing::Test {
 protected:
  // The game windowed on a virtual X screen; false without Xvfb.
  bool Start() {
    if (!e2e::VirtualScreen::Available()) return false;
    screen_ = std::make_unique<e2e::VirtualScreen>(dir_ / "screen", e2e::VirtualScreen::kGameWidth,
                                                     e2e::VirtualScreen::kGameHeight);
    const fs::path suppressions = dir_ / "lsan-x11.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    game_ = std::make_unique<e2e::SteppedGame>(
        dir_, "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" + suppressions.string() +
                  "' XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' DISPLAY=" + screen_->Display() + " '" KW_EXECUTABLE
                  "' -game '" + fs::path(KW_EXECUTABLE).parent_path().string() + "/data.win'");
    return true;
  }
  bool RunTo(int step, const e2e::Recording& road) { return game_->Run(step - game_->Steps(), road, 600); }
  e2e::Picture Shot() const { return e2e::Small(screen_->Read(), screen_->LargestWindow()); }
  fs::path SaveArea() const { return dir_ / "xdg" / "Kestrune" / "-1"; }

  testkit::ScratchDir scratch_{"e2e_road_window"};
  const fs::path& dir_ = scratch_.path();
  std::unique_ptr<e2e::VirtualScreen> screen_;
  std::unique_ptr<e2e::SteppedGame> game_;
};

// The news box's text, below the reporter in the middle of the window.
int BoxText(const e2e::Picture& p) { return p.Count(0, 82, 240, 126, Lit); }

TEST_F(RoadWindowE2ETest, NewGameLeadsThroughTheBroadcastToDodorGettingUpInHisFlat) {
  if (!Start()) GTEST_SKIP() << "Xvfb is not installed";
  const e2e::Recording road = [] {
    e2e::Recording r = Road(2340);
    // In the flat, once Dodor is up: Escape opens the pause menu, a second Escape closes it.
    r.keys.push_back({2860, kEscape});
    r.keys.push_back({2920, kEscape});
    return r;
  }();
  const auto runTo = [&](int step) { return RunTo(step, road); };

  ASSERT_TRUE(runTo(kCaption)) << game_->Output();
  e2e::ExpectPicture(Shot(), KW_ROAD_PICTURES, "caption", dir_);

  // The broadcast: the reporter's screen and the first line typed, then another line typing.
  ASSERT_TRUE(runTo(1750)) << game_->Output();
  const e2e::Picture first = Shot();
  e2e::ExpectPicture(first, KW_ROAD_PICTURES, "broadcast", dir_);
  EXPECT_GT(first.Count(0, 0, 240, 135, [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x90 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; }), 300)
      << "the reporter's screen (sprite 959)";
  EXPECT_GT(BoxText(first), 0);
  ASSERT_TRUE(runTo(2100)) << game_->Output();
  const e2e::Picture later = Shot();
  e2e::ExpectPicture(later, KW_ROAD_PICTURES, "broadcast_later", dir_);
  EXPECT_GT(BoxText(later), 0);
  EXPECT_NE(BoxText(later), BoxText(first)) << "another line";

  // Room 8: the get-up card (sprite 1064, green) where Dodor lies, Dodor himself hidden.
  ASSERT_TRUE(runTo(2560)) << game_->Output();
  const e2e::Picture lying = Shot();
  e2e::WritePicture(lying, dir_ / "flat.png");  // dust drifts at random in the flat: no reference
  EXPECT_GT(lying.Count(0, 0, 240, 135, FlatGreen), 300);
  EXPECT_LT(lying.Count(0, 0, 240, 135, FlatPurple), 100) << "Dodor hidden";

  // 3.5 seconds after the room started the get-up plays its frames (the card's frame mark moves
  // right frame by frame), then Dodor stands there, visible, and the get-up is gone.
  std::vector<int> marks;
  int upAt = -1;
  for (int step = 2580; step <= 2800; step += 2) {
    ASSERT_TRUE(runTo(step)) << game_->Output();
    const e2e::Picture p = Shot();
    if (p.Count(0, 0, 240, 135, FlatPurple) > 300) {
      upAt = step;
      EXPECT_EQ(p.Count(0, 0, 240, 135, FlatGreen), 0) << "step " << step;
      break;
    }
    // The frame mark: the leftmost dark pixel on the card's bottom row.
    int bottom = -1, left = -1, right = -1;
    for (int y = 0; y < 135; ++y)
      for (int x = 0; x < 240; ++x)
        if (FlatGreen(e2e::Picture::Rgb(p.At(x, y)))) {
          bottom = y;
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
        }
    int mark = -1;
    for (int x = left; bottom >= 0 && x <= right && mark < 0; ++x)
      if (!FlatGreen(e2e::Picture::Rgb(p.At(x, bottom)))) mark = x - left;
    marks.push_back(mark);
  }
  ASSERT_GT(upAt, 0) << "Dodor did not get up";
  EXPECT_GT(upAt, 2384 + 210) << "not before 3.5 seconds in the room";
  // Held on frame 0 first, then the mark walks right a frame at a time (on the last frames it
  // leaves the card's bottom row, so only the walk up to its furthest point is followed).
  // A reading can miss the mark where the sampling falls beside it (-1): most frames must show it.
  const size_t missed = static_cast<size_t>(std::count(marks.begin(), marks.end(), -1));
  EXPECT_LE(missed * 5, marks.size()) << testing::PrintToString(marks);
  marks.erase(std::remove(marks.begin(), marks.end(), -1), marks.end());
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front(), 0) << testing::PrintToString(marks);
  const size_t furthest = static_cast<size_t>(std::max_element(marks.begin(), marks.end()) - marks.begin());
  for (size_t i = 1; i <= furthest; ++i) EXPECT_GE(marks[i], marks[i - 1]) << testing::PrintToString(marks);
  std::set<int> distinct(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(furthest) + 1);
  EXPECT_GE(distinct.size(), 10u) << testing::PrintToString(marks);

  ASSERT_TRUE(runTo(2840)) << game_->Output();
  const e2e::Picture up = Shot();
  e2e::WritePicture(up, dir_ / "dodor.png");  // dust drifts at random in the flat: no reference
  EXPECT_GT(up.Count(0, 0, 240, 135, FlatPurple), 300) << "one Dodor card";
  EXPECT_EQ(up.Count(0, 0, 240, 135, FlatGreen), 0) << "the get-up is gone";
  // One Dodor: a single card. His drop shadow lies under him at his feet: over the
  // flat's black floor it does not show, and nothing of it darkens the foot of his card.
  const CardBox dodor = WideCard(up, FlatPurple);
  const int width = dodor.right - dodor.left + 1, height = dodor.bottom - dodor.top + 1;
  EXPECT_GE(dodor.left, 0) << "no card of Dodor's";
  // Sprite 71's card is about three quarters as wide as it is tall; a second card beside it would
  // widen the box.
  EXPECT_GT(width, height / 2) << width << " x " << height;
  EXPECT_LT(width, height) << width << " x " << height;
  const auto white = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0; };
  EXPECT_EQ(up.Count(dodor.left + 1, dodor.bottom - height / 6, dodor.right + 1, dodor.bottom + 1,
                     [&](uint32_t rgb) { return !FlatPurple(rgb) && !white(rgb); }),
            0)
      << "the foot of Dodor's card is his own colour and his frame mark only";

  // Escape: the pause menu over the flat; Escape again: the flat as it was, the settings saved
  // once more.
  const int savesBefore = Count(game_->Output(), "Attempting to save \"settings.json\"");
  ASSERT_TRUE(runTo(2900)) << game_->Output();
  const e2e::Picture paused = Shot();
  e2e::ExpectPicture(paused, KW_ROAD_PICTURES, "pause", dir_);
  // The menu's orange rows at the left of the darkened flat.
  const auto orange = [](uint32_t rgb) {
    return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0x50 && (rgb >> 8 & 0xFF) < 0xC0 && (rgb & 0xFF) < 0x60;
  };
  EXPECT_GT(paused.Count(35, 5, 90, 60, orange), up.Count(35, 5, 90, 60, orange) + 100) << "the menu's rows";
  ASSERT_TRUE(runTo(2980)) << game_->Output();
  const e2e::Picture resumed = Shot();
  EXPECT_GT(resumed.Count(0, 0, 240, 135, FlatPurple), 300);
  EXPECT_EQ(Count(game_->Output(), "Attempting to save \"settings.json\"") - savesBefore, 1) << game_->Output();
  EXPECT_EQ(e2e::JsonProblem(SaveArea() / "settings.json"), "");
  EXPECT_FALSE(fs::exists(SaveArea() / "save.json")) << "New Game writes no saved game";
  EXPECT_EQ(game_->Output().find("ERROR!!!"), std::string::npos) << game_->Output();
  game_->End();
}

// A player who chose French earlier: the caption and the broadcast show the French texts (their
// own pictures, not the English ones), and the road reaches Dodor's flat the same way.
TEST_F(RoadWindowE2ETest, TheRoadInFrenchReachesTheFlat) {
  fs::create_directories(SaveArea());
  std::ofstream(SaveArea() / "settings.json") << "{ \"language\": 1 }";
  if (!Start()) GTEST_SKIP() << "Xvfb is not installed";
  const e2e::Recording road = Road(2700);
  const auto runTo = [&](int step) { return RunTo(step, road); };
  ASSERT_TRUE(runTo(kCaption)) << game_->Output();
  const e2e::Picture caption = Shot();
  e2e::ExpectPicture(caption, KW_ROAD_PICTURES, "caption_fr", dir_);
  EXPECT_NE(caption.pixels, e2e::ReadPicture(fs::path(KW_ROAD_PICTURES) / "caption.png").pixels);
  ASSERT_TRUE(runTo(1900)) << game_->Output();
  const e2e::Picture news = Shot();
  e2e::ExpectPicture(news, KW_ROAD_PICTURES, "broadcast_fr", dir_);
  EXPECT_GT(BoxText(news), 0);
  // Dodor up in his flat.
  ASSERT_TRUE(runTo(3000)) << game_->Output();
  const e2e::Picture flat = Shot();
  e2e::WritePicture(flat, dir_ / "dodor_fr.png");  // dust drifts at random in the flat: no reference
  EXPECT_GT(flat.Count(0, 0, 240, 135, FlatPurple), 300);
  EXPECT_EQ(flat.Count(0, 0, 240, 135, FlatGreen), 0);
  EXPECT_NE(game_->Output().find("Language Index: 1"), std::string::npos) << game_->Output();
  EXPECT_EQ(game_->Output().find("ERROR!!!"), std::string::npos) << game_->Output();
  game_->End();
}

}  // namespace
