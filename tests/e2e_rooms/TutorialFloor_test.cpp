// The game's own tutorial floor rm_1_1 through the real executable in a window. The ability gates
// lie side by side across the floor, and each lesson's box lies across its gate on the way from the
// start (left, y 398) to the stairs (right): the tests move the spawner and the camera to where
// Dodor should start, and the guards (with their own set-ups; the two patrols, whose paths would
// take them back to their places in the layout, take a posted guard's) to the top right corner,
// where they cannot see him.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "e2e/AudioCapture.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace tutorial_floor_test {

using e2e::Picture;

constexpr int32_t kTrain = 9, kFloor = 10;  // rm_1_train and rm_1_1 in the room order

// Room 5, the game's order from room `first` on, and rm_1_1 with Dodor at (x, y).
std::function<void(gamedata::Manifest&)> IntoTheFloor(int32_t first, int x, int y) {
  return [=](gamedata::Manifest& m) {
    const int32_t fixture = m.rooms.back().index;
    m.roomOrder = {0, 1, 4, 5};
    for (int32_t room = first; room < fixture; ++room) m.roomOrder.push_back(room);
    for (gamedata::RoomEntry& r : m.rooms) {
      if (r.index != kFloor) continue;
      for (size_t i = 0; i < r.instances.size(); ++i) {
        gamedata::PlacedEntry& p = r.instances[i];
        if (p.object.rfind("obj_enemy_", 0) != 0) continue;
        p.x = 880 + static_cast<int>(i % 4) * 16;
        p.y = 40;
        // Entries 24 and 30 start a path; the creation-code numbering must stay as it is.
        if (i == 24 || i == 30) p.entry = "xyl_RoomCC_rm_1_1_25_Create";
      }
      // The room's own spawner (Dodor, as a new game plays him) and camera, moved to (x, y).
      int moved = 0;
      for (gamedata::PlacedEntry& p : r.instances) {
        if (p.creationCode || (p.object != "obj_player_spawner" && p.object != "obj_player_camera")) continue;
        p.x = x;
        p.y = y;
        ++moved;
      }
      EXPECT_EQ(moved, 2);
    }
  };
}

// The boxes' white text, thin letters partly mixed with the dark around them: bright grey (the
// orange cards of the room are not).
bool White(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return std::min({r, g, b}) > 0x60 && std::max({r, g, b}) - std::min({r, g, b}) < 0x30;
}
// The health bar's red squares.
bool Red(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70 && (rgb & 0xFF) < 0x70; }

// The console lines that mean the room's code failed.
void ExpectNoErrors(const std::string& console) {
  for (const char* fault : {"ERROR", "FATAL", "not set before reading", "Unable to find any instance",
                            "Trying to execute non-existing script"})
    EXPECT_EQ(console.find(fault), std::string::npos) << fault << "\n" << console;
}

// Issue #82: as Dodor walks up into the First Aid box (rm_1_1's entry 13, four lines) it slides in
// from the left as a dark panel and types its first line; Space moves it on a line at a
// time, and as the fourth line ("It looks like you've taken some damage...") comes up the box
// strikes him once: his health bar drops, and stays where it dropped.
TEST(TutorialFloorE2ETest, TheFirstAidBoxSlidesInTypesAndStrikesDodorOnceAtItsFourthLine) {
  testkit::ScratchDir scratch{"e2e_tutorial_first_aid"};
  e2e::FixtureRoomRun::Options options;
  // The box taken up to the top of the floor, among the lights (x 656..720, y 32..96), where its
  // panel shows darker than the room and no pickup's label reads as text; Dodor below it.
  options.edit = [](gamedata::Manifest& m) {
    IntoTheFloor(kFloor, 688, 130)(m);
    for (gamedata::RoomEntry& r : m.rooms) {
      int entry = 0;
      for (gamedata::PlacedEntry& p : r.instances) {
        if (r.index == kFloor && p.creationCode && entry == 13) {
          p.x = 656;
          p.y = 32;
        }
        entry += p.creationCode ? 1 : 0;
      }
    }
  };
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  constexpr int kWalk = 640, kStrike = 960;
  e2e::Recording input;
  input.keys.push_back({kWalk, e2e::Key('w'), 40});
  for (int step : {780, 870, kStrike, 1050}) input.keys.push_back({step, e2e::kKeySpace});
  const auto shotAt = [&](int step) {
    EXPECT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    return run.Shot();
  };

  // Left of the room's big light: the panel's rows and the first line's rows above them.
  constexpr int kLeft = 0, kRight = 115, kPanel0 = 60, kPanel1 = 95, kText0 = 38, kText1 = 62;
  const Picture before = shotAt(700);
  EXPECT_EQ(before.Count(kLeft, kText0, kRight, kText1, White), 0) << "no box yet";
  // The panel: columns clearly darker than they were.
  const auto panel = [&](const Picture& p) {
    int right = -1;
    for (int x = kLeft; x < kRight; ++x)
      if (e2e::Brightness(p, x, kPanel0, x + 1, kPanel1) < 0.6 * e2e::Brightness(before, x, kPanel0, x + 1, kPanel1))
        right = x;
    return right;
  };
  std::vector<int> edges, typed;
  std::string trace;
  for (int step = 702; step <= 760; step += step < 716 ? 1 : 2) {
    const Picture p = shotAt(step);
    edges.push_back(panel(p));
    typed.push_back(p.Count(kLeft, kText0, kRight, kText1, White));
    trace += std::to_string(step) + ": " + std::to_string(edges.back()) + "/" + std::to_string(typed.back()) + " ";
  }
  // It slides in from the left: a part of the panel shows before the whole (it takes a few steps).
  const auto whole = std::find_if(edges.begin(), edges.end(), [](int e) { return e >= 80; });
  ASSERT_NE(whole, edges.end()) << trace;
  EXPECT_TRUE(std::any_of(edges.begin(), whole, [](int e) { return e >= 0; })) << trace;
  EXPECT_GE(edges.back(), 80) << trace;
  // It types: the first line's white grows over several shots and then stands.
  std::set<int> counts(typed.begin(), typed.end());
  EXPECT_GE(counts.size(), 4u) << trace;
  EXPECT_GT(typed.back(), 20) << trace;
  for (size_t i = 1; i < typed.size(); ++i) EXPECT_GE(typed[i] + 2, typed[i - 1]) << trace;

  // The health bar (bottom left) is whole until the fourth line, then drops once.
  constexpr int kBar0 = 108, kBar1 = 122, kBarRight = 62;
  const Picture third = shotAt(kStrike - 4);
  const int full = third.Count(0, kBar0, kBarRight, kBar1, Red);
  ASSERT_GT(full, 60) << "the health bar";
  const Picture struck = shotAt(kStrike + 40);
  const int after = struck.Count(0, kBar0, kBarRight, kBar1, Red);
  EXPECT_LT(after, full * 4 / 5) << "the blow";
  EXPECT_GT(after, full / 4) << "one blow, not a kill";
  const Picture later = shotAt(kStrike + 140);
  EXPECT_EQ(later.Count(0, kBar0, kBarRight, kBar1, Red), after) << "only once";
  ExpectNoErrors(run.Game().Output());
}

// The HUD's ability slot cards in the bottom row: their column spans.
std::vector<std::pair<int, int>> SlotCards(const Picture& p) {
  std::vector<std::pair<int, int>> cards;
  int previous = -5;
  for (int x = 70; x < 200; ++x) {
    if (p.Count(x, 110, x + 1, 124, [](uint32_t rgb) {
          return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 150;
        }) == 0)
      continue;
    if (x > previous + 2) cards.push_back({x, x});
    cards.back().second = x;
    previous = x;
  }
  return cards;
}

// Music 180 (the placeholder chord on 110 Hz: 110, 138 and 165 Hz) is told apart from the title's
// (132, 165, 198) and the floor's ambience (55, 83, 111) by its third, 138 Hz: its level over the
// last half second, once the sound card has played on past the step.
double MusicThird(const e2e::AudioCapture& audio) {
  const size_t from = audio.Mark();
  for (int i = 0; i < 400 && audio.Mark() < from + e2e::AudioCapture::kRate / 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return e2e::AudioCapture::Tone(audio.Samples(from, from + e2e::AudioCapture::kRate / 2), 138);
}

// Issue #85: from room 5 the travel map to the clinic leads into rm_1_1 (the earlier rooms of the
// road are shown by RoadToTheClinic): the floor's music 180 starts with the room, and as Dodor
// walks right along the top of the floor, above the lessons, across the ability gates, which lie
// side by side over the floor, each gate hands him what it allows (the HUD's slots come up one gate
// after another: the first gates only allow the health bar, stealth and the attacks, which show no
// slot); in Shock Bolter's gate he turns down into its hint box (entry 16), which comes up as he
// walks into it with the HUD of its lesson (the two slots that gate shows) and types its line.
TEST(TutorialFloorE2ETest, TheTravelMapLeadsIntoTheFloorWhoseMusicStartsAndWhoseGatesAndFirstBoxTakeEffect) {
  testkit::ScratchDir scratch{"e2e_tutorial_road"};
  e2e::AudioCapture audio(scratch.path() / "audio.raw");
  e2e::FixtureRoomRun::Options options;
  options.environment = audio.Environment();
  // In the first gate (x 0..128), which only allows the health bar. The Uplink Node and the refill
  // pickups on the lit way would pass behind the HUD's row as he walks down to the box, their labels
  // reading as slots: they go to the bottom edge, below the view.
  options.edit = [](gamedata::Manifest& m) {
    IntoTheFloor(kTrain, 100, 48)(m);
    for (gamedata::RoomEntry& r : m.rooms) {
      for (gamedata::PlacedEntry& p : r.instances) {
        if (r.index == kFloor && (p.object == "obj_heal" || p.object == "obj_checkpoint")) p.y = 520;
      }
    }
  };
  e2e::FixtureRoomRun run(scratch.path(), {}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  e2e::Recording input;
  constexpr int kTurn = 1875;  // in Shock Bolter's gate, he turns down
  input.keys.push_back({1600, e2e::Key('d'), kTurn - 1600 - 3});
  input.keys.push_back({kTurn, e2e::Key('s'), 400});
  const auto shotAt = [&](int step) {
    EXPECT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    return run.Shot();
  };

  // The travel map, then its fade: no music yet.
  const Picture map = shotAt(1250);
  EXPECT_GT(map.Count(0, 0, map.width, 30, [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x80; }), 3) << "the map";
  ASSERT_TRUE(run.RunTo(1600, input)) << run.Game().Output();
  const double silent = MusicThird(audio);
  EXPECT_LT(silent, 0.003);

  // The floor: slots by the shot, and the box's first line (white text above the HUD's row).
  std::vector<size_t> slots;
  std::vector<int> text;
  std::string trace;
  double music = 0;
  for (int step = 1700; step <= 2200; step += 10) {
    const Picture p = shotAt(step);
    slots.push_back(SlotCards(p).size());
    text.push_back(p.Count(0, 8, p.width, 105, White));
    trace += std::to_string(step) + ": " + std::to_string(slots.back()) + "/" + std::to_string(text.back()) + " ";
    if (step == 1800) music = MusicThird(audio);
  }
  EXPECT_GT(music, 0.01) << "music 180 (before the floor: " << silent << ")";
  EXPECT_GT(music, 5 * silent);
  // The slots along the top: none as he enters, then more at each gate, one step at a time to two
  // (Deadeye and Shock Bolter). On the way down the floor's lights pass behind the HUD's row, so
  // the slots are counted up to the turn.
  ASSERT_FALSE(slots.empty());
  EXPECT_EQ(slots.front(), 0u) << trace;
  const size_t turn = (kTurn - 1700) / 10;
  size_t box = 0;
  while (box < text.size() && text[box] == 0) ++box;
  ASSERT_LT(box, text.size()) << "the box never came up: " << trace;
  ASSERT_GT(box, turn) << "the box came up before he turned: " << trace;
  std::set<size_t> seen;
  for (size_t i = 1; i <= turn; ++i) {
    EXPECT_GE(slots[i], slots[i - 1]) << trace;
    seen.insert(slots[i]);
  }
  EXPECT_GE(seen.size(), 3u) << "gate after gate: " << trace;
  EXPECT_EQ(slots[turn], 2u) << trace;
  // The box: the HUD of its lesson, its gate's slots, and its line typing on.
  EXPECT_EQ(slots[box], slots[turn]) << trace;
  EXPECT_GT(text.back(), text[box]) << trace;
  ExpectNoErrors(run.Game().Output());
}

}  // namespace tutorial_floor_test
