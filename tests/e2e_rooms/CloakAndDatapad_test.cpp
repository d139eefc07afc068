// Looks that need the window at full size, through the real executable: Vudodu's cloak (black at a
// fifth, so what stands behind her shows through, with a faint outline), and a datapad ticking its
// objective in the list at the top left (grey text, a grey box with a diagonal) after its lines,
// each message box with its speaker's own portrait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace cloak_and_datapad_test {

using e2e::Bounds;
using e2e::NearColour;
using e2e::Picture;
using e2e::Placed;

constexpr int kIn = e2e::kFixtureInRoom;

Picture Whole(const e2e::FixtureRoomRun& run) { return e2e::Crop(run.Screen(), 0, 0, 1280, 720); }

int Count(const Picture& p, const Bounds& b, const NearColour& c) { return p.Count(b.x0, b.y0, b.x1, b.y1, c); }

// The stairs' grid lines, as they are or seen through her: red the strongest channel, blue over
// green (unlike the orange of her card and of the cloak's pop-up).
bool Reddish(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 40 && r > g + 30 && r > b + 30 && b > g;
}

// The mean brightness of the reddish pixels of an area inside (or outside) a box.
double MeanReddish(const Picture& p, const Bounds& area, const Bounds& box, bool inside) {
  double sum = 0;
  int n = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    for (int x = area.x0; x < area.x1; ++x) {
      const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
      const uint32_t c = Picture::Rgb(p.At(x, y));
      if (in != inside || !Reddish(c)) continue;
      sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
      ++n;
    }
  }
  return n == 0 ? 0 : sum / n;
}

// Vudodu stands in front of a flight of stairs (a grid of thin red lines) and cloaks.
TEST(CloakAndDatapadE2ETest, VudodusCloakShowsWhatIsBehindHerAndHerOutline) {
  testkit::ScratchDir scratch{"e2e_cloak"};
  std::vector<gamedata::PlacedEntry> room = e2e::RoomControllers(240, 135);
  room.push_back(Placed("obj_stairs_doodad", "Instances", 210, 100));
  room.push_back(Placed("obj_spider", "Instances", 240, 140));
  e2e::FixtureRoomRun run(scratch.path(), room, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  constexpr int kCloak = kIn + 20;
  e2e::Recording input;
  input.moves = {{0, 1250, 360}};
  input.keys = {{kCloak, e2e::Key('q')}};
  // Her idle card (facing down), the outline's colour at her alpha of 0.2 over the black floor.
  const NearColour kBody{0xD27B3C, 12}, kOutline{0x16292A, 6};

  ASSERT_TRUE(run.RunTo(kCloak - 2, input)) << run.Game().Output();
  const Picture before = Whole(run);
  const Bounds body = e2e::BoundsOf(before, 0, 0, 1280, 720, kBody);
  ASSERT_GT(body.count, 8000) << "her card, in front of the stairs";
  EXPECT_EQ(before.Count(0, 0, 1280, 720, kOutline), 0);
  // A band around her card, where her frame's transparent margin lies.
  const Bounds around{body.x0 - 10, body.y0 - 10, body.x1 + 10, body.y1 + 10, 0};
  const Bounds inner{body.x0 + 2, body.y0 + 2, body.x1 - 2, body.y1 - 2, 0};
  EXPECT_EQ(before.Count(inner.x0, inner.y0, inner.x1, inner.y1, Reddish), 0) << "she hides the stairs behind her";

  // Cloaked for three seconds: no card; the stairs show through at four fifths of their
  // brightness; the outline runs round her on all four sides and nowhere else.
  for (int step : {kCloak + 20, kCloak + 175}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const Picture p = Whole(run);
    EXPECT_EQ(p.Count(0, 0, 1280, 720, kBody), 0);
    // Her height and the stairs on both sides of her.
    const Bounds stairs{body.x0 - 60, body.y0, body.x1 + 60, body.y1, 0};
    const double seen = MeanReddish(p, stairs, inner, true), open = MeanReddish(p, stairs, around, false);
    ASSERT_GT(open, 0);
    EXPECT_GT(p.Count(inner.x0, inner.y0, inner.x1, inner.y1, Reddish), 500) << "the stairs behind her";
    EXPECT_NEAR(seen / open, 0.8, 0.06) << seen << " / " << open;
    const int outline = p.Count(0, 0, 1280, 720, kOutline);
    EXPECT_GT(outline, 300);
    EXPECT_EQ(Count(p, around, kOutline), outline) << "only round her";
    EXPECT_EQ(Count(p, inner, kOutline), 0) << "not over her";
    EXPECT_GT(p.Count(around.x0, around.y0, body.x0, around.y1, kOutline), 30) << "left";
    EXPECT_GT(p.Count(body.x1, around.y0, around.x1, around.y1, kOutline), 30) << "right";
    EXPECT_GT(p.Count(around.x0, around.y0, around.x1, body.y0, kOutline), 30) << "top";
    EXPECT_GT(p.Count(around.x0, body.y1, around.x1, around.y1, kOutline), 30) << "bottom";
  }
  // The cloak has ended: her card again, whole, and no outline.
  ASSERT_TRUE(run.RunTo(kCloak + 210, input)) << run.Game().Output();
  const Picture after = Whole(run);
  EXPECT_GE(Count(after, body, kBody), body.count * 95 / 100);
  EXPECT_EQ(after.Count(0, 0, 1280, 720, kOutline), 0);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

// The objective list at the top left (GUI pixels): the check box of objective row n spans
// x 14..22 and y 18 + 32 n .. 26 + 32 n, its text starts at x 30.
struct ObjectiveRow {
  int n;
  Bounds Box() const { return {14, 18 + 32 * n, 23, 27 + 32 * n, 0}; }
  Bounds Inside() const { return {15, 19 + 32 * n, 22, 26 + 32 * n, 0}; }
  Bounds Text() const { return {26, 12 + 32 * n, 460, 32 + 32 * n, 0}; }
};
bool Lit(uint32_t c) { return c != 0; }
// The brightest channel in an area.
int Brightest(const Picture& p, const Bounds& b) {
  int most = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) most = std::max(most, static_cast<int>(Picture::Rgb(p.At(x, y)) >> 8 & 0xFF));
  return most;
}
// The lit pixels inside a box that lie off its diagonal (top left to bottom right) by more than
// `slack` pixels.
int OffDiagonal(const Picture& p, const Bounds& b, int slack) {
  int off = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      if (Lit(Picture::Rgb(p.At(x, y))) && std::abs((x - b.x0) - (y - b.y0)) > slack) ++off;
  return off;
}

// In a room of mission 1 Dodor reads the clinic's datapad (objective row 0, his portrait), then
// walks to Ziv's figure and uses it (Ziv's portrait).
TEST(CloakAndDatapadE2ETest, ADatapadShowsItsLinesAndTicksItsObjectiveEachBoxWithItsSpeakersPortrait) {
  testkit::ScratchDir scratch{"e2e_datapad"};
  std::vector<gamedata::PlacedEntry> room = e2e::RoomControllers(240, 135);
  room.push_back(Placed("obj_dodor", "Instances", 100, 135));
  room.push_back(Placed("obj_datapad", "Instances", 130, 135, "xyl_RoomCC_rm_1_2_3_Create"));
  room.push_back(Placed("obj_ziv_doodad_vaz", "Instances", 165, 140));
  e2e::FixtureRoomRun::Options options;
  // Mission 1's name: its two objectives are listed.
  options.edit = [](gamedata::Manifest& m) { m.rooms.back().name = "rm_1_fixture"; };
  e2e::FixtureRoomRun run(scratch.path(), room, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  // Take the datapad; Space once each line has typed; then walk right to the figure and use it.
  constexpr int kRead = kIn + 20, kLine2 = kIn + 180, kLine3 = kIn + 330, kClose = kIn + 440, kUseFigure = kIn + 540;
  e2e::Recording input;
  input.moves = {{0, 1250, 360}};
  input.keys = {{kRead, e2e::kKeySpace}, {kLine2, e2e::kKeySpace}, {kLine3, e2e::kKeySpace},
                {kClose, e2e::kKeySpace}, {kIn + 500, 'D', 25}, {kUseFigure, e2e::kKeySpace}};
  std::vector<Picture> shots;
  for (int step : {kRead - 5, kLine2 - 10, kLine3 - 10, kClose - 10, kClose + 50, kUseFigure + 60}) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots.push_back(Whole(run));
  }
  const Picture &first = shots[0], &line1 = shots[1], &line2 = shots[2], &line3 = shots[3], &read = shots[4],
                &figure = shots[5];

  // Before: both objectives in white, their boxes empty.
  const ObjectiveRow found{1}, optional{2};
  for (const ObjectiveRow& row : {found, optional}) {
    SCOPED_TRACE(row.n);
    const Bounds box = row.Box(), inside = row.Inside(), text = row.Text();
    EXPECT_EQ(first.Count(box.x0, box.y0, box.x1, box.y1, NearColour{0xFFFFFF, 0}), 32) << "a white square";
    EXPECT_EQ(first.Count(inside.x0, inside.y0, inside.x1, inside.y1, Lit), 0);
    EXPECT_GE(Brightest(first, text), 0xC0);
  }

  // The lines, one box each, typed out right of the portrait: the first on one row, the second
  // on two, the third short; the HUD hidden and the portrait shown all the while.
  const NearColour kFiller{0xD23C46, 6}, kHudRed{0xFB4934, 40};
  const Bounds portrait{28, 555, 52, 582, 0}, message{40, 440, 1280, 520, 0}, hud{0, 590, 240, 630, 0};
  const auto white = [](uint32_t c) { return c == 0xFFFFFF; };
  for (const Picture* p : {&line1, &line2, &line3}) {
    SCOPED_TRACE(p == &line1 ? 1 : p == &line2 ? 2 : 3);
    EXPECT_GT(Count(*p, portrait, kFiller), 120) << "Dodor's portrait card";
    EXPECT_EQ(Count(*p, hud, kHudRed), 0);
    const Bounds text = e2e::BoundsOf(*p, message.x0, message.y0, message.x1, message.y1, white);
    EXPECT_GT(text.count, 200);
    EXPECT_GE(text.x0, portrait.x1 - 6) << "right of the portrait";
  }
  const Bounds first1 = e2e::BoundsOf(line1, message.x0, message.y0, message.x1, message.y1, white);
  const Bounds first2 = e2e::BoundsOf(line2, message.x0, message.y0, message.x1, message.y1, white);
  const Bounds first3 = e2e::BoundsOf(line3, message.x0, message.y0, message.x1, message.y1, white);
  EXPECT_GT(first1.x1, 900);
  EXPECT_LT(first1.y1, 485) << "one row";
  EXPECT_GT(first2.y1, 490) << "two rows";
  EXPECT_LT(first3.x1, 560);
  EXPECT_LT(first3.y1, 485);

  // Read: the box has gone with its portrait, and the first objective is ticked: grey text and a
  // grey box with a diagonal stroke two or three pixels wide; the optional one is as it was.
  EXPECT_EQ(Count(read, portrait, kFiller), 0);
  EXPECT_EQ(read.Count(message.x0, message.y0, message.x1, message.y1, white), 0);
  {
    const Bounds box = found.Box(), inside = found.Inside(), text = found.Text();
    EXPECT_EQ(read.Count(box.x0, box.y0, box.x1, box.y1, NearColour{0xFFFFFF, 0}), 0);
    EXPECT_EQ(read.Count(box.x0, box.y0, box.x0 + 1, box.y1, NearColour{0x808080, 0}), 9) << "a grey left side";
    EXPECT_EQ(read.Count(box.x0, box.y0, box.x1, box.y0 + 1, NearColour{0x808080, 0}), 9) << "a grey top";
    for (int y = inside.y0; y < inside.y1; ++y) {
      const int across = read.Count(inside.x0, y, inside.x1, y + 1, NearColour{0x808080, 0});
      EXPECT_GE(across, 1) << "row " << y;
      EXPECT_LE(across, 3) << "row " << y;
    }
    EXPECT_EQ(OffDiagonal(read, inside, 2), 0);
    const int brightest = Brightest(read, text);
    EXPECT_GT(brightest, 0x40);
    EXPECT_LE(brightest, 0x80) << "grey text";
  }
  {
    const Bounds box = optional.Box(), inside = optional.Inside(), text = optional.Text();
    EXPECT_EQ(read.Count(box.x0, box.y0, box.x1, box.y1, NearColour{0xFFFFFF, 0}), 32);
    EXPECT_EQ(read.Count(inside.x0, inside.y0, inside.x1, inside.y1, Lit), 0);
    EXPECT_GE(Brightest(read, text), 0xC0);
  }

  // Ziv's figure: its box shows Ziv's portrait (another card of the same size) and its line.
  EXPECT_GT(Count(figure, portrait, kFiller), 120);
  int differ = 0;
  for (int y = portrait.y0; y < portrait.y1; ++y)
    for (int x = portrait.x0; x < portrait.x1; ++x) differ += figure.At(x, y) != line1.At(x, y);
  EXPECT_GT(differ, 4) << "another number on the card: Ziv's portrait, not Dodor's";
  EXPECT_GT(figure.Count(message.x0, message.y0, message.x1, message.y1, white), 100);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace cloak_and_datapad_test
