// The keyword tooltip box and the tip box through the real executable in a window. A test room
// holds the news broadcast's message box and the screen that switches it on: after its second
// line the box opens its tip, whose word "orange" is lit. The broadcast's end leads to a second
// test room with a three-line tip box, whose last line ends the level: the game goes on to a
// third room where Dodor stands.
//
// One run of the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace tip_boxes_test {

using e2e::Picture;
using e2e::Placed;

// The keyword colour of the tip (254, 143, 25) and its white text, also the dimmer edges of their
// glyphs.
bool Orange(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 50 && b < r / 4 && g > r / 4 && g < r * 3 / 4;
}
bool White(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 50 && g > 50 && b > 50 && std::abs(r - g) < 30 && std::abs(g - b) < 30;
}
bool Purple(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; }

// The tip box's line runs along the bottom of the window, under the message box's text and over
// its continue prompt.
constexpr int kTipTop = 116, kTipBottom = 125;
// The band above the tip's line where a keyword's bubble opens, under the message box's text.
constexpr int kBubbleTop = 106, kBubbleBottom = 116;

// The message box types its first line, Space moves to the second, a second Space completes it.
constexpr int kFirstLineTyped = 850, kSecondLine = 860, kSecondLineSkip = 900;
constexpr int kTipTyped = 1000;
// The pointer on the tip's "orange" (window pixels), then back in the corner.
constexpr int kHover = 1002, kLeave = 1013, kOrangeX = 213, kOrangeY = 645;
// The tip box room: each line is completed by a press and moved on from by the next.
constexpr int kTipPresses[] = {1700, 1740, 1780, 1820, 1860};

TEST(TipBoxesE2ETest, TheMessageBoxOpensItsTipAndATipBoxEndsTheLevel) {
  testkit::ScratchDir scratch{"e2e_tip_boxes"};
  std::vector<gamedata::PlacedEntry> news = e2e::RoomControllers(240, 135);
  news.push_back(Placed("obj_dialogue", "Instances", 0, 0, "xyl_RoomCC_rm_1_0_1_2_Create"));
  news.push_back(Placed("obj_tv1", "Instances", 0, 0));
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) {
    const int first = m.rooms.back().index;
    gamedata::RoomEntry& tip = e2e::AddFixtureRoom(m, "rm_fixture_tip", 480, 270);
    tip.instances = e2e::RoomControllers(240, 135);
    // The three lines of a tutorial level's closing box.
    tip.instances.push_back(Placed("obj_dialogue_tip", "Instances", 240, 135, "xyl_RoomCC_rm_init_2_Create"));
    const int second = tip.index;
    gamedata::RoomEntry& end = e2e::AddFixtureRoom(m, "rm_fixture_end", 480, 270);
    end.instances = e2e::RoomControllers(240, 135);
    end.instances.push_back(Placed("obj_dodor", "Instances", 240, 135));
    m.roomOrder = {0, 1, 4, 5, first, second, end.index};
  };
  e2e::FixtureRoomRun run(scratch.path(), news, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  e2e::Recording input;
  input.moves.push_back({10, 1270, 10});
  input.moves.push_back({kHover, kOrangeX, kOrangeY});
  input.moves.push_back({kLeave, 1270, 10});
  input.keys.push_back({kSecondLine, e2e::kKeySpace});
  input.keys.push_back({kSecondLineSkip, e2e::kKeySpace});
  // After the tip: the rest of the broadcast, a press to complete each line and one to move on.
  for (int s = 1040; s <= 1320; s += 40) input.keys.push_back({s, e2e::kKeySpace});
  for (int s : kTipPresses) input.keys.push_back({s, e2e::kKeySpace});
  const auto shot = [&](int step) {
    EXPECT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    return run.Shot();
  };

  // No tip after the first line; the second line typing has none either; once it is complete
  // the tip opens along the bottom with "orange" lit.
  const Picture firstLine = shot(kFirstLineTyped);
  const Picture secondTyping = shot(kSecondLineSkip - 10);
  const Picture tip = shot(kTipTyped);
  const int width = tip.width;
  EXPECT_GT(firstLine.Count(0, 0, width, kTipTop, White), 20) << "the first line shows";
  const auto tipLine = [&](const Picture& p) {
    return p.Count(0, kTipTop, width, kTipBottom, White) + p.Count(0, kTipTop, width, kTipBottom, Orange);
  };
  EXPECT_EQ(tipLine(firstLine), 0);
  EXPECT_EQ(tipLine(secondTyping), 0);
  const e2e::Bounds word = e2e::BoundsOf(tip, 0, kTipTop, width, kTipBottom, Orange);
  ASSERT_GT(word.count, 2) << "\"orange\" lit in the tip";
  EXPECT_GT(tip.Count(0, kTipTop, width, kTipBottom, White), 2 * word.count) << "the rest of the tip in white";
  EXPECT_LE(word.x1 - word.x0, 14) << "one word (\"orange\" is 62 GUI pixels wide)";

  // The pointer on the word: its bubble opens above it, fading in a frame at a time, and stays
  // while the pointer does; it fades out once the pointer has left and is gone from the seventh
  // frame on.
  std::vector<double> bubble;
  std::vector<Picture> hover;
  for (int s = kHover; s <= kLeave + 8; ++s) {
    hover.push_back(shot(s));
    bubble.push_back(e2e::Brightness(hover.back(), 0, kBubbleTop, width, kBubbleBottom));
  }
  const auto at = [&](int step) { return bubble[static_cast<size_t>(step - kHover)]; };
  const double full = at(kLeave);
  EXPECT_EQ(at(kHover), 0) << "no bubble before the pointer comes";
  ASSERT_GT(full, 1000) << "the bubble is open";
  int fading = 0;
  for (int s = kHover + 1; s <= kLeave; ++s) {
    EXPECT_GE(at(s), at(s - 1)) << "step " << s;
    if (at(s) > 0 && at(s) < full * 0.8) ++fading;
  }
  EXPECT_GE(fading, 3) << "fading in over several frames";
  EXPECT_EQ(at(kLeave - 3), full) << "held while the pointer stays";
  const auto lit = [](uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) > 60; };
  const e2e::Bounds open = e2e::BoundsOf(hover[static_cast<size_t>(kLeave - kHover)], 0, kBubbleTop, width, kBubbleBottom, lit);
  EXPECT_NEAR((open.x0 + open.x1) / 2.0, (word.x0 + word.x1) / 2.0, 6) << "over the word";
  for (int s = kLeave + 2; s <= kLeave + 8; ++s) EXPECT_LE(at(s), at(s - 1)) << "step " << s;
  EXPECT_GT(at(kLeave + 3), 0) << "fading out";
  EXPECT_LT(at(kLeave + 3), full);
  EXPECT_EQ(at(kLeave + 7), 0) << "gone";

  // The tip box room: its first line, then each press in turn.
  const Picture line0 = shot(kTipPresses[0] - 10);
  const auto text = [](const Picture& p) { return p.Count(0, 0, p.width, p.height, White); };
  const auto dodor = [](const Picture& p) { return p.Count(0, 0, p.width, p.height, Purple); };
  EXPECT_GT(text(line0), 10);
  EXPECT_EQ(dodor(line0), 0);
  std::vector<Picture> after;
  for (int press : kTipPresses) after.push_back(shot(press + 30));
  // The second line typing, then complete; the third typing, then complete: still the tip room.
  EXPECT_NE(text(after[0]), text(line0));
  EXPECT_GT(text(after[1]), text(after[0])) << "completed by the press";
  EXPECT_NE(text(after[2]), text(after[1])) << "the third line";
  EXPECT_GT(text(after[3]), text(after[2]));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dodor(after[i]), 0) << "press " << i + 1;
  // The press on the last line ends the level: the next room, Dodor in the middle.
  const Picture next = shot(kTipPresses[4] + 60);
  EXPECT_GT(next.Count(104, 35, 136, 72, Purple), 300);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace tip_boxes_test
