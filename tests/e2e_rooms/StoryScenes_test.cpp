// The story scenes of the first road through the real executable in a window: the news broadcast
// of rm_1_0_1 (the reporter talks while a line types, the box's keyword pop-ups follow the
// pointer, the screen fades and the flat starts) and Dodor's get-up in rm_1_0_2 with its shadow.
// The room order leads from room 5 straight into the broadcast; the flat's floor is made light
// grey (it is black in the game) so that the shadow's 30% black shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace story_scenes_test {

using e2e::Picture;

int R(uint32_t rgb) { return rgb >> 16 & 0xFF; }
int G(uint32_t rgb) { return rgb >> 8 & 0xFF; }
int B(uint32_t rgb) { return rgb & 0xFF; }
int Saturation(uint32_t rgb) { return std::max({R(rgb), G(rgb), B(rgb)}) - std::min({R(rgb), G(rgb), B(rgb)}); }
// The reporter's card (sprite 959, magenta), also dimmed by the fades and the box's panel.
bool Magenta(uint32_t rgb) { return R(rgb) > G(rgb) + 25 && B(rgb) > G(rgb) + 25; }
// The cards' ink (their number and frame mark): grey to white, dimmed alike.
bool Ink(uint32_t rgb) { return Saturation(rgb) < 20 && R(rgb) > 25; }
bool White(uint32_t rgb) { return R(rgb) > 140 && G(rgb) > 140 && B(rgb) > 140 && Saturation(rgb) < 40; }
// A keyword's colour (254, 143, 25).
bool Keyword(uint32_t rgb) { return R(rgb) > 150 && R(rgb) > G(rgb) + 60 && G(rgb) > 90 && G(rgb) < 170 && B(rgb) < 80; }
// A keyword under the pointer (255, 187, 104).
bool Hover(uint32_t rgb) { return R(rgb) > 200 && G(rgb) > 160 && G(rgb) < 215 && B(rgb) > 60 && B(rgb) < 150; }
// The get-up card (sprite 1064, green) and Dodor's idle card (sprite 71, purple).
bool Green(uint32_t rgb) { return G(rgb) > 0x90 && R(rgb) < 0x90 && B(rgb) < 0x90; }
bool Purple(uint32_t rgb) { return R(rgb) > 0x60 && B(rgb) > 0x90 && G(rgb) < 0x70; }

// The reporter card's frame mark: the left end of the grey ink on the card's bottom rows, from the
// card's left.
template <typename IsCard>
int FrameMark(const Picture& p, const e2e::Bounds& card, IsCard isCard) {
  for (int x = card.x0; x < card.x1; ++x)
    for (int y = card.y1 - 3; y < card.y1; ++y)
      if (!isCard(Picture::Rgb(p.At(x, y))) && Ink(Picture::Rgb(p.At(x, y)))) return x - card.x0;
  return -1;
}

// The get-up card's frame mark (black ink): the first pixel of its bottom row that is not green.
int GetUpMark(const Picture& p, const e2e::Bounds& card) {
  for (int x = card.x0; x < card.x1; ++x)
    if (!Green(Picture::Rgb(p.At(x, card.y1 - 1)))) return x - card.x0;
  return -1;
}

TEST(StoryScenesE2ETest, TheReporterTalksWhileTheNewsTypesThenDodorGetsUpInTheFlatWithHisShadow) {
  testkit::ScratchDir scratch{"e2e_story_scenes"};
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) {
    m.roomOrder = {0, 1, 4, 5, 7, 8};
    for (gamedata::RoomEntry& room : m.rooms)
      if (room.name == "rm_1_0_2") room.backgroundColour = 0x808080;
  };
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // The broadcast starts near step 550; the screen switches the box on two seconds later.
  e2e::Recording input;
  constexpr int kNext = 760, kSkip = 790;
  input.keys.push_back({kNext, e2e::kKeySpace});
  input.keys.push_back({kSkip, e2e::kKeySpace});
  for (int step = 880; step <= 1300; step += 60) input.keys.push_back({step, e2e::kKeySpace});
  // The pointer waits in the window's top right corner, away from the text.
  constexpr int kAwayX = 1200, kAwayY = 100;
  input.moves.push_back({0, kAwayX, kAwayY});

  struct Shot {
    int step;
    Picture picture;
  };
  std::vector<Shot> shots;
  for (int step = 640; step <= 748; step += 3) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots.push_back({step, run.Shot()});
  }
  const Picture& last = shots.back().picture;
  const int w = last.width, h = last.height;
  // The card as the room fades in, before the box's panel darkens its lower rows.
  const e2e::Bounds card = e2e::BoundsOf(shots.front().picture, 0, 0, w, h * 2 / 3, Magenta);
  ASSERT_GT(card.count, 100) << "the reporter's screen";
  const auto text = [&](const Picture& p) { return p.Count(0, card.y1 + 2, w, h, White); };
  std::string trace;
  for (const Shot& s : shots)
    trace += std::to_string(s.step) + ": mark " + std::to_string(FrameMark(s.picture, card, Magenta)) + " text " +
             std::to_string(text(s.picture)) + "\n";

  // While the first line types the reporter talks: the frame mark walks through the frames; before
  // the box opens and once the line stands, frame 0.
  const int rest = FrameMark(shots.front().picture, card, Magenta);
  EXPECT_EQ(FrameMark(last, card, Magenta), rest) << trace;
  std::set<int> talking;
  size_t typing = 0;
  for (size_t i = 1; i < shots.size(); ++i) {
    if (text(shots[i].picture) <= text(shots[i - 1].picture)) continue;
    ++typing;
    talking.insert(FrameMark(shots[i].picture, card, Magenta));
  }
  EXPECT_GE(typing, 5u) << trace;
  EXPECT_GE(talking.size(), 3u) << "frames 1, 2, 3 (and 0 again):\n" << trace;
  EXPECT_EQ(text(shots.front().picture), 0) << trace;
  EXPECT_GT(text(last), 20) << trace;

  // The second line, typed at once by the second Space, holds the keyword "Glasswire" drawn in the
  // keyword colour, one word's width.
  ASSERT_TRUE(run.RunTo(kSkip + 10, input)) << run.Game().Output();
  const Picture keyworded = run.Shot();
  // The message's rows: the tip box that comes up under them writes "orange" in the keyword colour.
  const int textBottom = h * 5 / 6;
  const e2e::Bounds keyword = e2e::BoundsOf(keyworded, 0, card.y1, w, textBottom, Keyword);
  ASSERT_GT(keyword.count, 2) << "no keyword shown";
  EXPECT_LT(keyword.x1 - keyword.x0, w / 5) << "one word";
  EXPECT_EQ(last.Count(0, card.y1, w, h, Keyword), 0) << "none in the first line";

  // Its pop-up follows the pointer: put on the keyword, a box of its explanation fades in above
  // it (0.2 more each frame; not yet in the frame the pointer came) and the keyword turns the
  // lighter hover orange; taken off, both fade out again.
  const int kHover = kSkip + 12, kLeave = kHover + 10;
  const auto pointAt = [&](int step, const e2e::Bounds& b) {
    input.moves.push_back({step, (b.x0 + b.x1) * 8 / 3, (b.y0 + b.y1) * 8 / 3});  // 16/3 window pixels each
  };
  pointAt(kHover, keyword);
  input.moves.push_back({kLeave, kAwayX, kAwayY});
  // The change against a shot without the pop-up, over the rows above the keyword and its own,
  // leaving out the pointer's card (sprite 999, drawn where it points).
  const auto popUp = [&](const Picture& p, const Picture& plain, const e2e::Bounds& k) {
    e2e::Bounds changed;
    double sum = 0;
    for (int y = std::max(k.y0 - 30, 0); y < k.y1 + 1; ++y) {
      for (int x = 0; x < w; ++x) {
        if (std::abs(x - (k.x0 + k.x1) / 2) < 6 && std::abs(y - (k.y0 + k.y1) / 2) < 6) continue;
        const double d = std::abs(e2e::Brightness(p, x, y, x + 1, y + 1) - e2e::Brightness(plain, x, y, x + 1, y + 1));
        if (d < 24) continue;
        sum += d;
        if (changed.count == 0) changed = {x, y, x + 1, y + 1, 0};
        changed = {std::min(changed.x0, x), std::min(changed.y0, y), std::max(changed.x1, x + 1),
                   std::max(changed.y1, y + 1), changed.count + 1};
      }
    }
    return std::make_pair(changed, sum);
  };
  std::vector<double> fade;
  std::string fadeTrace;
  Picture held, gone;
  for (int step : {kHover, kHover + 1, kHover + 3, kHover + 6, kHover + 9, kLeave + 2, kLeave + 6}) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const Picture p = run.Shot();
    fade.push_back(popUp(p, keyworded, keyword).second);
    fadeTrace += std::to_string(step) + ": " + std::to_string(fade.back()) + "\n";
    if (step == kHover + 9) held = p;
    if (step == kLeave + 6) gone = p;
  }
  EXPECT_EQ(fade[0], 0) << "not in the frame the pointer came\n" << fadeTrace;
  EXPECT_LT(fade[1], fade[2]) << "fading in\n" << fadeTrace;
  EXPECT_LT(fade[2], fade[3]) << "fading in\n" << fadeTrace;
  EXPECT_NEAR(fade[4], fade[3], fade[3] * 0.05) << "held while the pointer stays\n" << fadeTrace;
  EXPECT_GT(fade[5], 0) << "fading out\n" << fadeTrace;
  EXPECT_LT(fade[5], fade[4]) << "fading out\n" << fadeTrace;
  EXPECT_EQ(fade[6], 0) << "gone\n" << fadeTrace;
  const e2e::Bounds box = popUp(held, keyworded, keyword).first;
  EXPECT_LT(box.y0, keyword.y0 - 3) << "above the keyword";
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, (keyword.x0 + keyword.x1) / 2.0, w / 10.0) << "over the keyword";
  EXPECT_GT(box.x1 - box.x0, keyword.x1 - keyword.x0) << "wider than the word";
  EXPECT_GT(held.Count(keyword.x0, keyword.y0, keyword.x1, keyword.y1, Hover), 0) << "the hover colour";
  EXPECT_EQ(held.Count(keyword.x0, keyword.y0, keyword.x1, keyword.y1, Keyword), 0) << "the hover colour";
  EXPECT_GT(gone.Count(keyword.x0, keyword.y0, keyword.x1, keyword.y1, Keyword), 0) << "the keyword colour again";

  // The fourth line (its Space at 1000, skipped by the next at 1060) names "Halvard Dynamics"
  // elsewhere: with the pointer there, the pop-up comes up over that keyword instead.
  ASSERT_TRUE(run.RunTo(1064, input)) << run.Game().Output();
  const Picture fourth = run.Shot();
  const e2e::Bounds other = e2e::BoundsOf(fourth, 0, card.y1, w, textBottom, Keyword);
  ASSERT_GT(other.count, 2) << "no keyword in the fourth line";
  EXPECT_GT(std::abs(other.x0 - keyword.x0) + std::abs(other.y0 - keyword.y0), 10) << "another place";
  pointAt(1066, other);
  // Then the middle of the window: in the flat the camera leans towards the pointer.
  input.moves.push_back({1076, 640, 360});
  ASSERT_TRUE(run.RunTo(1073, input)) << run.Game().Output();
  const auto [otherBox, otherSum] = popUp(run.Shot(), fourth, other);
  EXPECT_GT(otherSum, 0) << "no pop-up over the second keyword";
  EXPECT_LT(otherBox.y0, other.y0 - 3) << "above the keyword";
  EXPECT_NEAR((otherBox.x0 + otherBox.x1) / 2.0, (other.x0 + other.x1) / 2.0, w / 10.0) << "over the keyword";

  // The last Space lets the box slide away; the screen fades and the flat starts: the get-up card
  // (sprite 1064) where Dodor lies, on the grey floor.
  // The flat: the first shot whose top (black in the broadcast) shows its grey floor fading in.
  int flat = -1;
  for (int step = 1300; step <= 1900 && flat < 0; step += 10) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    if (e2e::Brightness(run.Shot(), w / 2 - 10, 2, w / 2 + 10, 12) > 0) flat = step;
  }
  ASSERT_GT(flat, 0) << "the flat never came";

  // 3.5 seconds in he gets up: the card's frames play (its mark walks right), and from frame 20
  // the shadow slides out below the card, darkening the floor under it.
  ASSERT_TRUE(run.RunTo(flat + 150, input)) << run.Game().Output();  // faded in
  const Picture lying = run.Shot();
  const e2e::Bounds getup = e2e::BoundsOf(lying, 0, 0, w, h, Green);
  ASSERT_GT(getup.count, 200);
  const int cx = (getup.x0 + getup.x1) / 2;
  // Rows under the card: their brightness against the same rows as he lay still.
  const auto under = [&](const Picture& p, int row) {
    return e2e::Brightness(p, cx - 4, getup.y1 + row, cx + 3, getup.y1 + row + 1) /
           e2e::Brightness(lying, cx - 4, getup.y1 + row, cx + 3, getup.y1 + row + 1);
  };
  ASSERT_GT(e2e::Brightness(lying, cx - 4, getup.y1, cx + 3, getup.y1 + 6), 0) << "the floor is lit";
  std::vector<int> marks, shadowRows;
  double darkest = 1;
  std::string getupTrace;
  int upAt = -1;
  Picture up;
  for (int step = flat + 200; step <= flat + 340; step += 2) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const Picture p = run.Shot();
    if (p.Count(0, 0, w, h, Purple) > 100) {
      upAt = step;
      up = p;
      EXPECT_EQ(p.Count(0, 0, w, h, Green), 0) << "step " << step;
      break;
    }
    const e2e::Bounds now = e2e::BoundsOf(p, 0, 0, w, h, Green);
    marks.push_back(GetUpMark(p, now));
    int rows = 0;
    for (int row = 0; row < 9; ++row) rows += under(p, row) < 0.85 ? 1 : 0;
    shadowRows.push_back(rows);
    for (int row = 0; row < 9; ++row) darkest = std::min(darkest, under(p, row));
    getupTrace += std::to_string(step) + ": mark " + std::to_string(marks.back()) + " shadow rows " +
                  std::to_string(rows) + " (" + std::to_string(under(p, 0)).substr(0, 4) + ")\n";
  }
  ASSERT_GT(upAt, 0) << "he did not get up\n" << getupTrace;
  EXPECT_GT(upAt, flat + 210) << "not before 3.5 seconds\n" << getupTrace;
  ASSERT_GE(marks.size(), 10u) << getupTrace;
  EXPECT_EQ(shadowRows.front(), 0) << getupTrace;
  // The shadow comes out a frame at a time: more rows under the card, never fewer, up to several.
  for (size_t i = 1; i < shadowRows.size(); ++i) EXPECT_GE(shadowRows[i], shadowRows[i - 1]) << getupTrace;
  EXPECT_GE(shadowRows.back(), 7) << getupTrace;
  // The shadow is drawn 30% black: the floor under it shows at 0.7 of its brightness.
  EXPECT_NEAR(darkest, 0.7, 0.06) << getupTrace;
  // The card's frames: frame 0 held first, then the mark walks right.
  EXPECT_LE(marks.front(), 1) << getupTrace;
  EXPECT_GE(marks.front(), 0) << getupTrace;
  EXPECT_GT(*std::max_element(marks.begin(), marks.end()), marks.front() + 10) << getupTrace;
  std::set<int> steps(shadowRows.begin(), shadowRows.end());
  EXPECT_GE(steps.size(), 3u) << "slides, not a jump:\n" << getupTrace;

  // Afterwards: Dodor stands there, the get-up card and its shadow are gone. (Seen in the first
  // shot with him up: soon after, the flat's tutorial prompt comes up over these rows.)
  EXPECT_GT(up.Count(0, 0, w, h, Purple), 100) << "Dodor visible";
  EXPECT_EQ(up.Count(0, 0, w, h, Green), 0) << "the get-up is gone";
  // Dodor's own shadow lies at his feet, just under the card (drawn beneath him); the get-up's
  // shadow reached further down, and is gone.
  EXPECT_LT(under(up, 1), 0.85) << "Dodor's own shadow\n" << getupTrace;
  EXPECT_GT(under(up, 6), 0.95) << "the get-up's shadow is gone\n" << getupTrace;
  EXPECT_GT(under(up, 7), 0.95) << "the get-up's shadow is gone\n" << getupTrace;
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace story_scenes_test
