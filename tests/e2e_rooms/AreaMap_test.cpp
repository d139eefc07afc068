// The area map tab in a room with a map, through the real executable in a window: the floor of the
// tile layer "tile_map" as Dodor has explored it, his cell and the markers of an item, a checkpoint,
// a door and stairs, the legend, and the hand-over between the tabs by key and by mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_rooms/FixtureRoom.h"
#include "testkit/ScratchDir.h"

namespace {

// The room is as large as the screen (1280 x 720, GUI pixels too), so the cell pitch is 6. Floor
// tiles stand in room cells 2 to 30 and rows 3 to 18, with no tile in columns 10 to 12: a map of
// 29 x 16 cells centred on the page, cell (0, 0) at (553, 312).
constexpr int kFirstColumn = 2, kLastColumn = 30, kFirstRow = 3, kLastRow = 18, kGapFrom = 10, kGapTo = 12;
constexpr int kPitch = 6, kOriginX = 553, kOriginY = 312;
// Dodor in map cell (3, 2); the markers' map cells.
constexpr int kPlayerCol = 3, kPlayerRow = 2;

// The room position of the middle of map cell (c, r).
int RoomX(int c) { return (kFirstColumn + c) * 32 + 8; }
int RoomY(int r) { return (kFirstRow + r) * 32 + 8; }

bool Near(uint32_t rgb, int r, int g, int b) {
  const auto channel = [rgb](int shift) { return static_cast<int>(rgb >> shift & 0xFF); };
  return std::abs(channel(16) - r) <= 2 && std::abs(channel(8) - g) <= 2 && std::abs(channel(0) - b) <= 2;
}

uint32_t CellCentre(const e2e::ScreenImage& s, int c, int r) {
  return s.At(kOriginX + c * kPitch, kOriginY + r * kPitch);
}

// The middle of the opaque tab in the tab row, or -1 when no tab row shows.
int OpaqueTabMiddle(const e2e::ScreenImage& s) {
  int first = -1, last = -1;
  for (int x = 0; x < s.width; ++x) {
    if (!Near(s.At(x, 14), 254, 143, 25)) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? -1 : (first + last) / 2;
}

TEST(AreaMapE2ETest, TheExploredFloorTheMarkersAndTheLegendAndTheTabsHandOver) {
  testkit::ScratchDir scratch{"e2e_area_map"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(176, 176);
  instances.push_back(e2e::Placed("obj_map_controller", "controllers", 0, 0));
  instances.push_back(e2e::Placed("obj_dodor", "Instances", RoomX(kPlayerCol) + 8, RoomY(kPlayerRow) + 8));
  instances.push_back(e2e::Placed("obj_key", "Instances", RoomX(2), RoomY(1)));
  instances.push_back(e2e::Placed("obj_checkpoint", "Instances", RoomX(1), RoomY(6)));
  instances.push_back(e2e::Placed("obj_door", "doors", RoomX(6), RoomY(4)));
  instances.push_back(e2e::Placed("obj_stairs_room", "Instances", RoomX(5), RoomY(8)));
  e2e::FixtureRoomRun::Options options;
  options.width = 1280;
  options.height = 720;
  options.edit = [](gamedata::Manifest& m) {
    for (int c = kFirstColumn; c <= kLastColumn; ++c) {
      for (int r = kFirstRow; r <= kLastRow; ++r) {
        if (c < kGapFrom || c > kGapTo) m.rooms.back().tiles.push_back({"tile_map", 1, 32 * c, 32 * r, 1u});
      }
    }
  };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // Tab opens the character page; A (left) goes on to the map, D (right) back to the character
  // page, A to the map again; a click on the objectives tab opens the journal; Escape closes it.
  const int open = e2e::kFixtureInRoom + 120;
  constexpr int kObjectivesTabX = 660, kTabY = 26;
  const e2e::Recording input{
      {{open, '\t'}, {open + 20, e2e::Key('a')}, {open + 80, e2e::Key('d')}, {open + 120, e2e::Key('a')},
       {open + 200, e2e::kKeyEscape}},
      {{open + 150, kObjectivesTabX, kTabY}},
      {{open + 155, 0}}};
  ASSERT_TRUE(run.RunTo(open + 10, input)) << run.Game().Output();
  const int infoTab = OpaqueTabMiddle(run.Screen());
  ASSERT_TRUE(run.RunTo(open + 60, input)) << run.Game().Output();
  const e2e::ScreenImage map = run.Screen();
  ASSERT_TRUE(run.RunTo(open + 100, input)) << run.Game().Output();
  const e2e::ScreenImage backToInfo = run.Screen();
  ASSERT_TRUE(run.RunTo(open + 140, input)) << run.Game().Output();
  const int mapTabAgain = OpaqueTabMiddle(run.Screen());
  ASSERT_TRUE(run.RunTo(open + 180, input)) << run.Game().Output();
  const int journalTab = OpaqueTabMiddle(run.Screen());
  ASSERT_TRUE(run.RunTo(open + 240, input)) << run.Game().Output();
  const int closed = OpaqueTabMiddle(run.Screen());

  // Every cell: a marker's colour, Dodor's red, orange where he has seen the floor fully (within
  // 7 cells, after more than four updates), black off the floor and beyond his 10 cells.
  struct Marker {
    int c, r, red, green, blue;
  };
  const std::vector<Marker> markers = {{kPlayerCol, kPlayerRow, 230, 57, 45}, {2, 1, 26, 168, 115},
                                       {1, 6, 255, 206, 66},                  {6, 6, 34, 139, 201},
                                       {7, 6, 34, 139, 201},                  {5, 9, 212, 98, 214},
                                       {6, 9, 212, 98, 214}};
  int wrong = 0;
  for (int c = 0; c <= kLastColumn - kFirstColumn; ++c) {
    for (int r = 0; r <= kLastRow - kFirstRow; ++r) {
      const uint32_t got = CellCentre(map, c, r);
      const bool floor = kFirstColumn + c < kGapFrom || kFirstColumn + c > kGapTo;
      const double d = std::hypot(c - kPlayerCol, r - kPlayerRow);
      bool ok;
      const Marker* marker = nullptr;
      for (const Marker& m : markers) {
        if (m.c == c && m.r == r) marker = &m;
      }
      if (marker != nullptr) {
        ok = Near(got, marker->red, marker->green, marker->blue);
      } else if (floor && d < 7) {
        ok = Near(got, 254, 143, 25);
      } else if (!floor || d >= 10) {
        ok = got == 0;
      } else {
        ok = got != 0 && !Near(got, 254, 143, 25);  // partly seen
      }
      if (!ok) {
        ++wrong;
        ADD_FAILURE() << "cell (" << c << ", " << r << ") shows " << std::hex << got;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Squares of 5 pixels with a black pixel between neighbours.
  EXPECT_TRUE(Near(map.At(kOriginX + 2, kOriginY + 2), 254, 143, 25));
  EXPECT_EQ(map.At(kOriginX + 3, kOriginY), 0u);
  EXPECT_EQ(map.At(kOriginX, kOriginY + 3), 0u);

  // The legend one sixth of the page from its left edge: the five colours from the top, the item
  // row at half the page height.
  const int legendX = 1280 / 6;
  const std::vector<std::vector<int>> legend = {
      {230, 57, 45}, {255, 206, 66}, {26, 168, 115}, {34, 139, 201}, {212, 98, 214}};
  std::vector<int> rows;
  for (int y = 150; y < 570; ++y) {
    for (size_t k = 0; k < legend.size(); ++k) {
      const bool same = !rows.empty() && rows.back() == static_cast<int>(k);
      const bool lit = Near(map.At(legendX, y), legend[k][0], legend[k][1], legend[k][2]);
      if (lit && !same) rows.push_back(static_cast<int>(k));
    }
  }
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4}));
  int itemTop = -1, itemBottom = -1;
  for (int y = 150; y < 570; ++y) {
    if (!Near(map.At(legendX, y), 26, 168, 115)) continue;
    if (itemTop < 0) itemTop = y;
    itemBottom = y;
  }
  EXPECT_NEAR((itemTop + itemBottom) / 2.0, 360, 1.5);

  // The tab row: the character tab left of the map tab, the journal's between them; the character
  // page shows no map; closed, no tab row at all.
  const int mapTab = OpaqueTabMiddle(map);
  EXPECT_GT(infoTab, 0);
  EXPECT_GT(mapTab, kObjectivesTabX + 50);
  EXPECT_LT(infoTab, kObjectivesTabX - 50);
  EXPECT_EQ(OpaqueTabMiddle(backToInfo), infoTab);
  EXPECT_EQ(CellCentre(backToInfo, kPlayerCol, kPlayerRow), 0u);
  EXPECT_EQ(mapTabAgain, mapTab);
  EXPECT_GT(journalTab, infoTab);
  EXPECT_LT(journalTab, mapTab);
  EXPECT_EQ(closed, -1);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
