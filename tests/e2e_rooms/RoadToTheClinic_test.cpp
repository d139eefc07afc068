// Chapter 1's prologue rooms in their own order, through the real executable in a window: from
// New Game the chapter caption, the news broadcast (rm_1_0_1) and Dodor's flat (rm_1_0_2), where
// the movement prompt shows once he is up and the interact prompt once he has walked to the phone;
// then, from room 5 straight into it, the travel map rm_1_train from "Dodor's Apartment" to
// "Clinic".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "e2e_rooms/FixtureRoom.h"
#include "testkit/ScratchDir.h"

namespace road_to_the_clinic_test {

using e2e::Picture;

// Room 5, then the game's own order from room `first` on.
std::function<void(gamedata::Manifest&)> From(int32_t first) {
  return [first](gamedata::Manifest& m) {
    const int32_t fixture = m.rooms.back().index;
    m.roomOrder = {0, 1, 4, 5};
    for (int32_t room = first; room < fixture; ++room) m.roomOrder.push_back(room);
  };
}

bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 200; }
bool Green(uint32_t rgb) { return (rgb >> 8 & 0xFF) > 0x90 && (rgb >> 16 & 0xFF) < 0x90 && (rgb & 0xFF) < 0x90; }
bool Magenta(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x90 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; }
// The key names in the prompts, drawn in (251, 73, 52): the picture catches their thin letters
// partly mixed with the black around them.
bool KeyRed(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return r > 0x80 && r > g + 0x40 && r > b + 0x40;
}

// The columns of the picture in which a predicate holds inside an area: first and last (-1: none).
std::pair<int, int> Columns(const Picture& p, int x0, int y0, int x1, int y1, bool (*pred)(uint32_t)) {
  int left = -1, right = -1;
  for (int y = y0; y < y1 && y < p.height; ++y)
    for (int x = x0; x < x1 && x < p.width; ++x)
      if (pred(Picture::Rgb(p.At(x, y)))) {
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
  return {left, right};
}

TEST(RoadToTheClinicE2ETest, TheBroadcastLeadsToTheFlatWhoseTwoPromptsShowTheirKeys) {
  testkit::ScratchDir scratch{"e2e_clinic_road"};
  e2e::FixtureRoomRun::Options options;
  options.edit = From(6);  // the caption, the broadcast, the flat, ...
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  // Space every second through the broadcast (a press while a line types is ignored); in the flat,
  // once Dodor is up, a walk right and up to the phone.
  e2e::Recording input;
  for (int step = 700; step <= 1720; step += 60) input.keys.push_back({step, e2e::kKeySpace});
  input.keys.push_back({2150, e2e::Key('d'), 30});
  input.keys.push_back({2180, e2e::Key('w'), 15});
  const auto shotAt = [&](int step) {
    EXPECT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    return run.Shot();
  };

  // rm_1_0_1: the reporter's screen (sprite 959, magenta) with the news box typing under it.
  const Picture news = shotAt(1300);
  EXPECT_GT(news.Count(0, 0, news.width, news.height, Magenta), 300);
  EXPECT_GT(news.Count(0, 70, news.width, 110, Lit), 0) << "the news box";
  // rm_1_0_2: the get-up card (sprite 1064, green) where Dodor lies; the broadcast gone.
  const Picture lying = shotAt(1960);
  EXPECT_GT(lying.Count(0, 0, lying.width, lying.height, Green), 300);
  EXPECT_EQ(lying.Count(0, 0, lying.width, lying.height, Magenta), 0);
  // Up, in the prompts' row under him (rows 96 to 98, columns 60 to 180): the movement prompt's
  // line with the bound keys in red ("WASD") near its start.
  constexpr int kRow0 = 96, kRow1 = 101;
  const Picture up = shotAt(2120);
  const auto movement = Columns(up, 40, kRow0, 160, kRow1, KeyRed);
  ASSERT_GE(movement.first, 0) << "the movement prompt's keys";
  EXPECT_GT(up.Count(40, kRow0, 200, kRow1, Lit), 60) << "the movement prompt's line";
  // By the phone, in the same row: another line whose key name ("SPACE") is longer.
  const Picture byPhone = shotAt(2260);
  const auto interact = Columns(byPhone, 40, kRow0, 160, kRow1, KeyRed);
  ASSERT_GE(interact.first, 0) << "the interact prompt's key";
  EXPECT_GT(interact.second - interact.first, movement.second - movement.first + 2);
  EXPECT_GT(byPhone.Count(40, kRow0, 200, kRow1, Lit), 60) << "the interact prompt's line";
  int changed = 0;
  for (int y = kRow0; y < kRow1; ++y)
    for (int x = 40; x < 200; ++x) changed += Lit(Picture::Rgb(up.At(x, y))) != Lit(Picture::Rgb(byPhone.At(x, y)));
  EXPECT_GT(changed, 20) << "the line has changed";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

TEST(RoadToTheClinicE2ETest, TheTravelMapLeadsFromDodorsApartmentToTheClinic) {
  testkit::ScratchDir scratch{"e2e_clinic_train"};
  e2e::FixtureRoomRun::Options options;
  options.edit = From(9);  // rm_1_train, rm_1_1, ...
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  const auto shotAt = [&](int step) {
    EXPECT_TRUE(run.RunTo(step)) << run.Game().Output();
    return run.Shot();
  };
  // The map is drawn along the top of the window: the origin's point and name at the left, a line
  // sliding right, then the destination's point and name at the right.
  constexpr int kTop = 30;
  const Picture start = shotAt(e2e::kFixtureInRoom);
  EXPECT_EQ(start.Count(0, 0, start.width, kTop, Lit), 0);
  const Picture origin = shotAt(900);
  EXPECT_GT(origin.Count(0, 0, 100, kTop, Lit), 3) << "the origin";
  EXPECT_EQ(origin.Count(160, 0, 240, kTop, Lit), 0) << "no destination yet";
  const Picture both = shotAt(1250);
  EXPECT_GT(both.Count(160, 0, 240, kTop, Lit), 3) << "the destination";
  // The names stand above the points: "Dodor's Apartment" is wider than "Clinic".
  int textTop = -1;
  for (int y = 0; y < kTop && textTop < 0; ++y)
    if (both.Count(0, y, both.width, y + 1, Lit) > 0) textTop = y;
  ASSERT_GE(textTop, 0);
  const auto left = Columns(both, 0, textTop, 100, textTop + 3, Lit);
  const auto right = Columns(both, 160, textTop, 240, textTop + 3, Lit);
  ASSERT_GE(left.first, 0);
  ASSERT_GE(right.first, 0);
  EXPECT_GT(left.second - left.first, right.second - right.first + 4);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace road_to_the_clinic_test
