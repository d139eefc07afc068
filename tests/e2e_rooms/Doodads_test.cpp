// Doodads and pages through the real executable in a small room of mission 1: a figure's message
// box opens with its portrait and the HUD hidden, a lore page slides in over black and out again on
// interact, and a bed takes Dodor into it and fades to black into the next room.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace doodads_test {

using e2e::NearColour;
using e2e::Placed;

// Placeholder colours: the standing figure, the bed, Dodor lying in it, the HUD's health cells.
const NearColour kFigure{0x3CBCD2}, kBed{0x3CD26E}, kInBed{0x76D23C}, kHudRed{0xFB4934, 40};

constexpr int kSpace = e2e::kKeySpace, kRight = 'D';
constexpr int kIn = e2e::kFixtureInRoom;
// Walk right to the figure and use it; Space again once its line has typed closes the box.
constexpr int kUseFigure = kIn + 60, kCloseBox = kIn + 150;
// Walk on to the page and read it; Space slides it out.
constexpr int kReadPage = kIn + 260, kClosePage = kIn + 380;
// Walk on to the bed and use it.
constexpr int kUseBed = kIn + 510;

int Count(const e2e::Picture& p, const NearColour& c) { return p.Count(0, 0, p.width, p.height, c); }
// How much of the picture is lit, as the sum of its channels.
double Light(const e2e::Picture& p) { return e2e::Brightness(p, 0, 0, p.width, p.height); }

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DoodadsE2ETest, AFiguresBoxALorePageAndABedThatLeadsIntoTheNextRoom) {
  testkit::ScratchDir scratch{"e2e_doodads"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", 60, 135));
  instances.push_back(Placed("obj_ziv_doodad_vaz", "Instances", 150, 140));
  // The clinic's lore page, with its excerpt.
  instances.push_back(Placed("obj_lore", "Instances", 230, 135, "xyl_RoomCC_rm_1_2_53_Create"));
  instances.push_back(Placed("obj_bed_dodor", "Instances", 330, 135));
  instances.push_back(Placed("obj_dodor_bedtime", "Instances", 350, 120));
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) {
    m.rooms.back().name = "rm_1_fixture";
    m.roomOrder.push_back(8);  // the bed's fade leads on into the flat
  };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  e2e::Recording input;
  input.keys = {{kIn + 10, kRight, 40}, {kUseFigure, kSpace},  {kCloseBox, kSpace},  {kIn + 200, kRight, 46},
                {kReadPage, kSpace},    {kClosePage, kSpace},  {kIn + 450, kRight, 46}, {kUseBed, kSpace}};
  std::map<int, e2e::Picture> shots;
  for (int step : {kIn, kUseFigure + 20, kCloseBox - 10, kCloseBox + 50, kReadPage + 30, kReadPage + 60,
                   kClosePage + 60, kUseBed + 80, kUseBed + 230, kUseBed + 330}) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots[step] = run.Shot();
  }
  const std::string beforeBed = run.Game().Output();

  // The room at first: the figure, the bed and the HUD.
  const e2e::Picture& first = shots.at(kIn);
  EXPECT_GT(Count(first, kFigure), 100);
  EXPECT_GT(Count(first, kBed), 100);
  EXPECT_GT(Count(first, kHudRed), 20);

  // The figure's box: the HUD goes, the portrait and the typed line show at the foot of the window.
  for (int step : {kUseFigure + 20, kCloseBox - 10}) {
    SCOPED_TRACE(step);
    const e2e::Picture& p = shots.at(step);
    EXPECT_EQ(Count(p, kHudRed), 0) << "the HUD is hidden while the box shows";
    EXPECT_GT(p.Count(0, p.height / 2, p.width, p.height, [](uint32_t c) { return c == 0xFFFFFF; }), 8);
  }
  EXPECT_GT(Count(shots.at(kCloseBox + 50), kHudRed), 20) << "the HUD is back once the box has gone";

  // The page: black over the whole window with its text, the room hidden; it slides (the text
  // moves between the two shots) and is gone after the second Space.
  for (int step : {kReadPage + 30, kReadPage + 60}) {
    SCOPED_TRACE(step);
    const e2e::Picture& p = shots.at(step);
    EXPECT_EQ(Count(p, kFigure) + Count(p, kBed) + Count(p, kHudRed), 0);
    EXPECT_GT(p.Count(0, 0, p.width, p.height, [](uint32_t c) { return c == 0xFFFFFF; }), 500);
  }
  const auto text = [](uint32_t c) { return c == 0xFFFFFF; };
  const e2e::Bounds sliding = e2e::BoundsOf(shots.at(kReadPage + 30), 0, 0, 240, 135, text);
  const e2e::Bounds settled = e2e::BoundsOf(shots.at(kReadPage + 60), 0, 0, 240, 135, text);
  EXPECT_NE(sliding.y0, settled.y0) << "the page slides";
  EXPECT_GT(Count(shots.at(kClosePage + 60), kFigure), 100) << "the page has slid out";

  // The bed: Dodor is walked into it and lies there, then the screen fades to black and the next
  // room starts.
  const e2e::Picture& inBed = shots.at(kUseBed + 80);
  EXPECT_GT(Count(inBed, kInBed), 100) << "the figure in bed";
  EXPECT_EQ(Count(inBed, NearColour{0x963CD2}), 0) << "Dodor himself is no longer drawn";
  EXPECT_LT(Light(shots.at(kUseBed + 230)), 0.7 * Light(inBed)) << "fading";
  EXPECT_EQ(shots.at(kUseBed + 330).Lit(), 0) << "black";
  ASSERT_TRUE(run.RunTo(kUseBed + 480, input)) << run.Game().Output();
  // A room with the game's controller starts: the start menu's console line comes once more.
  EXPECT_EQ(Occurrences(run.Game().Output(), "Language Index"), Occurrences(beforeBed, "Language Index") + 1)
      << run.Game().Output();
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace doodads_test
