// The nearest item's outline and Dodor's grenade through the real executable, in one room on a
// grey floor: walking up to two key cards outlines the nearer one in gold; then he throws his
// smoke grenade, which flies off towards the pointer above its shadow, slows, sinks onto the
// shadow and lies there under its blinking prompt until the next press sets it off as a cloud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace key_card_and_grenade_test {

using e2e::Bounds;
using e2e::NearColour;
using e2e::Picture;
using e2e::Placed;

using e2e::P;

// The floor, so that a shadow darkens something: its grey at the shadow's 0.4 black is 0x4D4D4D
// (and so is the prompt's key box, black at 0.4, which stands right of the grenade).
constexpr uint32_t kFloor = 0x808080;
const NearColour kShade{0x4D4D4D, 6};
// Dodor's idle card, the key card, the gold of the nearest item's outline and of the grenade's
// prompt, and the smoke grenade's card: its fill, rim and printed number.
const NearColour kIdle{0x963CD2}, kKeyCard{0x30B040}, kGold{0xFABD2F, 40};
bool GrenadeCard(uint32_t c) {
  return NearColour{0x6ED23C}(c) || NearColour{0x37691E, 16}(c) || NearColour{0x000000, 16}(c);
}
// The smoke cloud's yellow-green (0xCAD23C) laid over the grey floor.
int Tint(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return std::abs(r - g) < 24 ? std::min(r, g) - b : 0;
}

// Two key cards (16 x 16 frames, drawn from their top left) 20 room pixels apart, below the line
// Dodor walks along.
constexpr int kKeyY = 150, kKeyA = 120, kKeyB = 140;
// Keys: D walks right, F throws the grenade and sets it off.
using e2e::kWalkRight;
constexpr int kGrenade = 'F';
// The pointer (window pixels; room (400, 170)), where the throw aims.
constexpr int kPointerX = 1067, kPointerY = 453;
constexpr double kPointerRoomX = kPointerX * 480.0 / 1280, kPointerRoomY = kPointerY * 270.0 / 720;

// The field of the room above the HUD's ability slots.
constexpr int kFieldTop = 16, kFieldBottom = 108;

Bounds KeyCard(const Picture& p, int keyX) {
  return e2e::BoundsOf(p, P(keyX) - 1, P(kKeyY) - 1, P(keyX + 16) + 1, P(kKeyY + 16) + 1, kKeyCard);
}
// The gold in the key card's frame and a picture pixel round it.
Bounds Outline(const Picture& p, int keyX) {
  return e2e::BoundsOf(p, P(keyX) - 1, P(kKeyY) - 1, P(keyX + 16) + 1, P(kKeyY + 16) + 1, kGold);
}

// The outline is a ring round the card's own pixels: gold above, below and beside the green,
// none over it, and all of it inside the frame's area (which bobs by a room pixel).
void ExpectOutlined(const Picture& p, int keyX) {
  const Bounds card = KeyCard(p, keyX), gold = Outline(p, keyX);
  ASSERT_GT(card.count, 10);
  EXPECT_GE(gold.count, 8);
  EXPECT_LT(gold.y0, card.y0) << "above the card";
  EXPECT_GT(gold.y1, card.y1) << "below the card";
  EXPECT_TRUE(gold.x0 < card.x0 || gold.x1 > card.x1) << "beside the card";
  EXPECT_EQ(p.Count(card.x0, card.y0, card.x1, card.y1, kGold), 0) << "not over the card";
  EXPECT_GE(gold.x0, P(keyX));
  EXPECT_LE(gold.x1, P(keyX + 16) + 1);
  EXPECT_GE(gold.y0, P(kKeyY - 1));
  EXPECT_LE(gold.y1, P(kKeyY + 16 + 1) + 1);
}
void ExpectNotOutlined(const Picture& p, int keyX) {
  EXPECT_GT(KeyCard(p, keyX).count, 10) << "the card is drawn";
  EXPECT_EQ(Outline(p, keyX).count, 0);
}

// The grenade in flight: its card right of Dodor, and its shadow in the columns under it.
struct Seen {
  Bounds card, shadow;
};
Seen Grenade(const Picture& p, int fromX) {
  Seen s;
  s.card = e2e::BoundsOf(p, fromX, kFieldTop, p.width, kFieldBottom, GrenadeCard);
  if (s.card.count > 0) s.shadow = e2e::BoundsOf(p, s.card.x0, s.card.y0, s.card.x1, s.card.y1 + 12, kShade);
  return s;
}

class KeyCardAndGrenadeE2ETest : public ::testing::Test {
 protected:
  testkit::ScratchDir scratch_{"e2e_keycard_grenade"};
};

TEST_F(KeyCardAndGrenadeE2ETest, TheNearestKeyCardIsOutlinedAndTheGrenadeFliesLandsAndGoesOff) {
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", 60, 135));
  instances.push_back(Placed("obj_key", "Instances", kKeyA, kKeyY));
  instances.push_back(Placed("obj_key", "Instances", kKeyB, kKeyY));
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) { m.rooms.back().backgroundColour = kFloor; };
  e2e::FixtureRoomRun run(scratch_.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // He stands out of reach of both cards, walks right until both are in reach with the first
  // nearer, then on until he stands over the second's column. There he throws the grenade at the
  // pointer and, once it lies still, presses again.
  constexpr int kOutOfReach = 565, kWalk1 = 570, kNearFirst = 600, kWalk2 = 605, kNearSecond = 650;
  constexpr int kThrow = 655, kFlightFrom = 670, kLying = 825, kSetOff = 835, kEnd = 880;
  e2e::Recording input;
  input.moves = {{0, kPointerX, kPointerY}};
  input.keys = {{kWalk1, kWalkRight, 20}, {kWalk2, kWalkRight, 37}, {kThrow, kGrenade}, {kSetOff, kGrenade}};

  ASSERT_TRUE(run.RunTo(kOutOfReach, input)) << run.Game().Output();
  {
    SCOPED_TRACE("out of reach");
    const Picture p = run.Shot();
    ExpectNotOutlined(p, kKeyA);
    ExpectNotOutlined(p, kKeyB);
  }
  // Both cards in reach (their frames about 20 and 40 room pixels from his box): only the nearer one.
  ASSERT_TRUE(run.RunTo(kNearFirst, input)) << run.Game().Output();
  {
    SCOPED_TRACE("the first card nearer");
    const Picture p = run.Shot();
    const Bounds dodor = e2e::BoundsOf(p, 0, kFieldTop, p.width, kFieldBottom, kIdle);
    ASSERT_GT(dodor.count, 200);
    EXPECT_GT(P(kKeyB) - dodor.x1, 0) << "he stands left of both";
    ExpectOutlined(p, kKeyA);
    ExpectNotOutlined(p, kKeyB);
  }
  ASSERT_TRUE(run.RunTo(kNearSecond, input)) << run.Game().Output();
  const Picture beforeThrow = run.Shot();
  const Bounds dodor = e2e::BoundsOf(beforeThrow, 0, kFieldTop, beforeThrow.width, kFieldBottom, kIdle);
  {
    SCOPED_TRACE("the second card nearer");
    ASSERT_GT(dodor.count, 200);
    ExpectOutlined(beforeThrow, kKeyB);
    ExpectNotOutlined(beforeThrow, kKeyA);
    EXPECT_EQ(Grenade(beforeThrow, dodor.x1).card.count, 0) << "no grenade before the throw";
  }

  // The flight, a shot every five steps until it has lain still for a while.
  std::map<int, Seen> flight;
  std::map<int, int> promptGold;
  for (int step = kFlightFrom; step <= kSetOff - 1; step += 5) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const Picture p = run.Shot();
    const Seen s = Grenade(p, dodor.x1);
    ASSERT_GE(s.card.count, 6) << "the grenade at step " << step;
    flight[step] = s;
    promptGold[step] = p.Count(s.card.x0 - 8, s.card.y0 - 8, s.card.x1 + 8, s.card.y1 + 8, kGold);
  }
  const auto centreX = [](const Seen& s) { return (s.card.x0 + s.card.x1) / 2.0; };
  // Off to the right, slowing: each shot no further left, its way in the first 30 steps far longer
  // than in the 30 steps before it comes to rest.
  for (auto it = std::next(flight.begin()); it != flight.end(); ++it)
    EXPECT_GE(centreX(it->second), centreX(std::prev(it)->second)) << it->first;
  const double early = centreX(flight[700]) - centreX(flight[kFlightFrom]);
  const double late = centreX(flight[820]) - centreX(flight[790]);
  EXPECT_GT(early, 4 * late) << early << " then " << late;
  EXPECT_GT(late, 0);
  // Still at the end: the same place in the last shots.
  for (int step = kLying; step < kSetOff; step += 5) {
    EXPECT_EQ(flight[step].card.x0, flight[kLying].card.x0) << step;
    EXPECT_EQ(flight[step].card.y0, flight[kLying].card.y0) << step;
  }
  // Its shadow: in the columns under it, well below it at first; the grenade sinks onto it (the
  // bottoms' distance shrinks) until the shadow shows only as a row under the grenade, which the
  // picture's every other room row can miss while it moves.
  const auto sunk = [](const Seen& s) { return s.shadow.y1 - s.card.y1; };
  const Seen& first = flight[kFlightFrom];
  EXPECT_GE(first.shadow.count, 12) << "whole at first";
  EXPECT_GE(sunk(first), 6);
  EXPECT_GE(first.shadow.y0 - first.card.y1, 3) << "apart at first";
  int previous = sunk(first), shown = 0, lastStep = kFlightFrom;
  const Seen* last = &first;
  for (const auto& [step, s] : flight) {
    if (s.shadow.count == 0) continue;
    ++shown;
    EXPECT_LE(sunk(s), previous + 1) << step;
    previous = sunk(s);
    last = &s;
    lastStep = step;
  }
  EXPECT_GE(4 * shown, 3 * static_cast<int>(flight.size())) << "the shadow in most shots";
  EXPECT_GE(lastStep, kLying - 5) << "seen under it where it lies";
  EXPECT_LE(sunk(*last), 1) << "sunk onto it";
  EXPECT_EQ(last->shadow.y0, last->card.y1) << "right under it";
  // The shadow runs along the throw: from his hands (25 room pixels up from his feet) towards the
  // pointer, whatever the grenade's sinking adds.
  const double fromX = dodor.x0 + dodor.x1;  // his room x: the middle of his card
  const double slope = (kPointerRoomY - (135 - 25)) / (kPointerRoomX - fromX);
  const double shadowSlope = static_cast<double>(last->shadow.y1 - first.shadow.y1) / (centreX(*last) - centreX(first));
  EXPECT_NEAR(shadowSlope, slope, 0.05) << "from room x " << fromX;
  EXPECT_GT(centreX(*last) - centreX(first), P(150)) << "a long way";
  // The prompt blinks its gold ring round the grenade, in some shots and not in others.
  int withPrompt = 0;
  for (const auto& [step, gold] : promptGold) withPrompt += gold >= 4;
  EXPECT_GE(withPrompt, 3);
  EXPECT_LT(withPrompt, static_cast<int>(promptGold.size()));

  // Set off: the grenade and its shadow are gone, and a cloud grows where it lay.
  const Seen& lying = flight[kLying];
  const double restX = centreX(lying), restY = (lying.card.y0 + lying.card.y1) / 2.0;
  ASSERT_TRUE(run.RunTo(kSetOff + 2, input)) << run.Game().Output();
  const Picture setOff = run.Shot();
  EXPECT_EQ(Grenade(setOff, dodor.x1).card.count, 0);
  EXPECT_EQ(setOff.Count(lying.card.x0, lying.card.y0, lying.card.x1, lying.card.y1 + 2, kShade), 0);
  const auto cloud = [&](const Picture& p) {
    struct {
      int count = 0, best = 0, bestX = 0, bestY = 0;
    } c;
    for (int y = kFieldTop; y < kFieldBottom; ++y)
      for (int x = static_cast<int>(restX) - 40; x < static_cast<int>(restX) + 40 && x < p.width; ++x) {
        const int t = Tint(Picture::Rgb(p.At(x, y)));
        if (t < 12) continue;
        ++c.count;
        if (t > c.best) c = {c.count, t, x, y};
      }
    return c;
  };
  ASSERT_TRUE(run.RunTo(860, input)) << run.Game().Output();
  const auto growing = cloud(run.Shot());
  ASSERT_TRUE(run.RunTo(kEnd, input)) << run.Game().Output();
  const auto grown = cloud(run.Shot());
  EXPECT_GT(growing.count, 40);
  EXPECT_GT(grown.count, growing.count + 40) << "the cloud grows";
  EXPECT_NEAR(grown.bestX, restX, 3);
  EXPECT_NEAR(grown.bestY, restY, 3);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace key_card_and_grenade_test
