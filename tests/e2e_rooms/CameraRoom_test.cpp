// The player camera and the room's controllers through the real executable: Dodor in a room
// twice the view's size, with a wall along the room's left edge, a wall block half under a shadow
// area, a rain controller and a dust controller. A pixel of the picture is two room pixels.
#include <gtest/gtest.h>

#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

bool Purple(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; }
using e2e::NotBlack;
int Brightness(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > g ? (r > b ? r : b) : (g > b ? g : b);
}

gamedata::PlacedEntry Scaled(const std::string& object, int x, int y, float xscale, float yscale) {
  gamedata::PlacedEntry p = e2e::Placed(object, "Instances", x, y);
  p.xscale = xscale;
  p.yscale = yscale;
  return p;
}

// The first row, from the top, in which Dodor's purple card shows (his card is the only purple
// thing above the HUD's slot row); -1 when he is not there.
int DodorTop(const e2e::Picture& p) {
  for (int y = 0; y < 105; ++y)
    if (p.Count(0, y, p.width, y + 1, Purple) >= 8) return y;
  return -1;
}
int DodorLeft(const e2e::Picture& p) {
  for (int x = 0; x < p.width; ++x)
    if (p.Count(x, 0, x + 1, 105, Purple) >= 8) return x;
  return -1;
}

// The mean brightness of the lit pixels of an area.
double MeanLit(const e2e::Picture& p, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int b = Brightness(e2e::Picture::Rgb(p.At(x, y)));
      if (b > 24) {
        sum += b;
        ++n;
      }
    }
  return n == 0 ? 0 : sum / n;
}

bool HudRed(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) < 0x80 && (rgb & 0xFF) < 0x70; }

struct Spot {
  double x, y;
};
Spot DodorAt(const e2e::Picture& p) { return {static_cast<double>(DodorLeft(p)), static_cast<double>(DodorTop(p))}; }
double Apart(Spot a, Spot b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The wall block's placeholder card is a frame of thin lines with upright dividers. Its left side:
// the first column from the left lit down most of the block's height; its top: the first row from
// the top where the dividers show (a thin row line may fall between the picture's samples, an
// upright line does not). -1 when not found.
int BlockLeft(const e2e::Picture& p) {
  for (int x = 15; x < 60; ++x)
    if (p.Count(x, 26, x + 1, 34, NotBlack) >= 6) return x;
  return -1;
}
int BlockTop(const e2e::Picture& p) {
  for (int y = 8; y < 40; ++y)
    if (p.Count(20, y, 105, y + 1, NotBlack) >= 3) return y;
  return -1;
}

constexpr int kRoomW = 960, kRoomH = 540;
constexpr int kDodorX = 480, kDodorY = 270;
// The wall block from (300, 180) to (428, 212), its left half under the shadow area.
constexpr int kBlockX = 300, kBlockY = 180;
// The rain falls from (600, 0) to the lower right (direction 290).
constexpr int kRainX = 600;

class CameraRoomE2ETest : public ::testing::Test {
 protected:
  std::vector<gamedata::PlacedEntry> Room() const {
    std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(kDodorX, kDodorY);
    instances.push_back(e2e::Placed("obj_shadow_controller", "controllers", 32, 16));
    instances.push_back(e2e::Placed("obj_rain_controller", "controllers", kRainX, 0));
    instances.push_back(e2e::Placed("obj_dust_controller", "controllers", 480, 400));
    // Walls: 32 pixels along the whole left edge, and the block.
    instances.push_back(Scaled("obj_collision_sight_parent", 0, 0, 1, kRoomH / 32.0f));
    instances.push_back(Scaled("obj_collision_sight_parent", kBlockX, kBlockY, 4, 1));
    instances.push_back(Scaled("obj_shadow", kBlockX, kBlockY, 4, 2));
    instances.push_back(e2e::Placed("obj_dodor", "Instances", kDodorX, kDodorY));
    return instances;
  }
  testkit::ScratchDir scratch_{"e2e_camera_room"};
};

// One run: the room's first frame; the pointer at the window's top-right corner (more than 100
// room pixels from the view's middle whatever the lean); then Dodor walks to the wall at the
// room's left edge with the pointer at the top-left corner.
TEST_F(CameraRoomE2ETest, TheViewLeansTowardTheMouseEasesInStaysInTheRoomAndShowsShadowAndRain) {
  e2e::FixtureRoomRun::Options options;
  options.width = kRoomW;
  options.height = kRoomH;
  e2e::FixtureRoomRun run(scratch_.path(), Room(), options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  const auto& dir = scratch_.path();
  constexpr int kTopRight = 560, kWalk = 700, kWalked = kWalk + 260;
  e2e::Recording input;
  // Pointer positions are pixels of the 1280 x 720 window.
  input.moves.push_back({0, 640, 360});
  input.moves.push_back({kTopRight, 1279, 0});
  input.moves.push_back({kWalk, 0, 0});
  input.keys.push_back({kWalk, e2e::Key('a'), kWalked - kWalk});

  // The room's first frame (the first with the HUD): the camera stands on Dodor, the view on
  // (240..720, 135..405). The rain, pre-warmed by three seconds of updates, has already fallen
  // from its emitter at the room's top (out of the view) into it: from (649, 135) to the view's
  // right edge, picture x 204 to 240, y 0 to 97.
  ASSERT_TRUE(run.RunTo(520, input)) << run.Game().Output();
  int first = -1;
  for (int step = 520; step < 600 && first < 0; ++step) {
    ASSERT_TRUE(run.RunTo(step + 1, input)) << run.Game().Output();
    if (run.Shot().Count(0, 100, 80, 135, HudRed) > 20) first = step + 1;
  }
  ASSERT_GT(first, 0) << "the room was never drawn";
  const e2e::Picture firstFrame = run.Shot();
  e2e::WritePicture(firstFrame, dir / "first.png");
  EXPECT_GT(firstFrame.Count(196, 0, 240, 98, NotBlack), 3) << "no rain in the room's first frame (step " << first << ")";
  const Spot start = DodorAt(firstFrame);
  EXPECT_NEAR(start.x, 108, 4) << "Dodor's card about the middle of the window";

  // The shadow area darkens the left half of the block (picture x 30..62) against the right half
  // (62..94), rows 22..38, already in the first frame.
  const double shaded = MeanLit(firstFrame, 36, 25, 56, 35), open = MeanLit(firstFrame, 68, 25, 88, 35);
  ASSERT_GT(open, 0) << "the block is not drawn";
  EXPECT_LT(shaded / open, 0.92) << shaded << " / " << open;
  EXPECT_GT(shaded / open, 0.5) << shaded << " / " << open;

  // The lean: with the pointer still, the goal stands still 100 room pixels (50 of the picture)
  // from Dodor toward the pointer, and each step covers a fifteenth of what is left: 15 steps leave
  // (14/15)^15 = 0.356 of the distance.
  ASSERT_TRUE(run.RunTo(kTopRight + 6, input));
  const Spot early = DodorAt(run.Shot());
  ASSERT_TRUE(run.RunTo(kTopRight + 21, input));
  const Spot later = DodorAt(run.Shot());
  ASSERT_TRUE(run.RunTo(kWalk, input));
  const e2e::Picture leaned = run.Shot();
  e2e::WritePicture(leaned, dir / "leaned.png");
  const Spot settled = DodorAt(leaned);
  EXPECT_NEAR(Apart(settled, start), 50, 5) << settled.x << "," << settled.y << " from " << start.x << "," << start.y;
  ASSERT_GT(Apart(early, settled), 10);
  EXPECT_NEAR(Apart(later, settled) / Apart(early, settled), std::pow(14.0 / 15.0, 15), 0.05)
      << early.x << "," << early.y << " " << later.x << "," << later.y << " " << settled.x << "," << settled.y;

  // Dodor walks to the wall at the room's left edge with the pointer up and left: the view would
  // pass the room's edge by the lean; it stops there, the wall's 32 pixels (16 of the picture)
  // along the window's left edge.
  ASSERT_TRUE(run.RunTo(kWalked, input));
  const e2e::Picture edge = run.Shot();
  e2e::WritePicture(edge, dir / "edge.png");
  EXPECT_GT(edge.Count(0, 10, 3, 100, NotBlack), 10) << "the wall at the window's edge";
  EXPECT_GT(edge.Count(13, 10, 16, 100, NotBlack), 10) << "the wall's right side";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

// One run: Dodor stands still with the pointer on him, the view settled on him; a shot (the
// shoot binding "MB2", the right mouse button) shakes the view: for some steps the block's edges
// stand off their place by up to the shake (6 room pixels, 3 of the picture) each way, then the
// shake dies away (a tenth less each step) and the view is back where it stood.
TEST_F(CameraRoomE2ETest, AShotShakesTheViewWhichThenSettles) {
  e2e::FixtureRoomRun::Options options;
  options.width = kRoomW;
  options.height = kRoomH;
  e2e::FixtureRoomRun run(scratch_.path(), Room(), options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  constexpr int kShot = 660;
  e2e::Recording input;
  input.moves.push_back({0, 640, 360});
  input.clicks.push_back({kShot, 1});

  // Before: the view stands still.
  std::vector<std::pair<int, int>> before;
  for (int step = kShot - 12; step < kShot; step += 3) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const e2e::Picture p = run.Shot();
    before.push_back({BlockLeft(p), BlockTop(p)});
  }
  const std::pair<int, int> rest = before.front();
  ASSERT_GT(rest.first, 0) << "the block's left edge";
  ASSERT_GT(rest.second, 0) << "the block's top edge";
  for (const auto& b : before) EXPECT_EQ(b, rest) << "the view before the shot";

  std::string trace;
  int off = 0, farthest = 0;
  for (int step = kShot + 1; step <= kShot + 12; ++step) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const e2e::Picture p = run.Shot();
    const int dx = BlockLeft(p) - rest.first, dy = BlockTop(p) - rest.second;
    trace += " " + std::to_string(step) + ":" + std::to_string(dx) + "," + std::to_string(dy);
    if (dx != 0 || dy != 0) ++off;
    farthest = std::max({farthest, std::abs(dx), std::abs(dy)});
  }
  EXPECT_GE(off, 4) << "the view shakes after the shot:" << trace;
  // 6 room pixels are 3 of the picture, and the sampling may round a pixel either way.
  EXPECT_LE(farthest, 4) << "by at most the shake's 6 room pixels:" << trace;

  // The shake falls below a room pixel within 30 steps, and the view stands still again. The aim
  // follows the mouse in the shaken view, and the camera stops easing within a room pixel of its
  // goal, so it may rest half a picture pixel from where it stood (the shake is random).
  std::vector<std::pair<int, int>> settled;
  std::string trail;
  for (int step = kShot + 60; step <= kShot + 72; step += 4) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const e2e::Picture p = run.Shot();
    settled.push_back({BlockLeft(p) - rest.first, BlockTop(p) - rest.second});
    trail += " " + std::to_string(settled.back().first) + "," + std::to_string(settled.back().second);
  }
  for (const auto& s : settled) {
    EXPECT_EQ(s, settled.front()) << "the view stands still again:" << trail;
    EXPECT_LE(std::max(std::abs(s.first), std::abs(s.second)), 1) << "the view back in its place:" << trail;
  }
  EXPECT_EQ(run.Game().Output().find("ERROR"), std::string::npos) << run.Game().Output();
}

}  // namespace
