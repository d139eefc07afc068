// Items through the real executable in a small room: Dodor swings while walking and throws a
// grenade, takes a key card he walks up to, and picks up an ammunition pickup that hops into
// place beside him; the room's simple light glows with and without the Aura lighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::NearColour;
using e2e::Placed;

// Placeholder colours of the cards: Dodor's idle body, his melee body, his grenade arm, sprites
// without an entry of their own (his walking legs), the ammunition pickup, the key card, and the
// gold outline of the nearest item.
const NearColour kIdle{0x963CD2}, kMeleeBody{0x583CD2}, kGrenadeArm{0xD23CCB}, kFiller{0xD23C3E, 30},
    kAmmo{0xE0C020}, kKeyCard{0x30B040}, kGold{0xFABD2F, 40};
// The damage volume: the strike sprite 67's card with its rotated edge, which the filtering
// darkens to half; close enough to tell it from his walking card (0xD28C3C). The game never draws
// a volume, so this room's game shows them (see ShowDamageVolumes).
bool StrikeCard(uint32_t c) { return NearColour{0x3CD2BE, 12}(c) || NearColour{0x1E695F, 12}(c); }

// The damage volume is invisible in the game: the swing only sets its hit area, the strike card.
// Drawing it here is the one way to see where each swing left one and how it is turned.
void ShowDamageVolumes(gamedata::Manifest& m) {
  for (gamedata::ObjectEntry& o : m.objects)
    if (o.name == "obj_damage") o.visible = true;
}

// The game's own key bindings: D walks right, W up; the left button swings, F throws and
// space interacts. Swings and throws aim at the pointer.
using e2e::kInteract;
using e2e::kWalkRight;
using e2e::kWalkUp;
constexpr int kThrow = 'F';

using e2e::P;

constexpr int kLightX = 420, kLightY = 40;

constexpr int kKeyX = 170, kKeyY = 128, kAmmoX = 240, kAmmoY = 135;

std::vector<gamedata::PlacedEntry> ItemsRoom() {
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_light_controller", "controllers", 0, 0));
  instances.push_back(Placed("obj_dodor", "Instances", 100, 135));
  instances.push_back(Placed("obj_ammo", "Instances", kAmmoX, kAmmoY));
  instances.push_back(Placed("obj_key", "Instances", kKeyX, kKeyY));
  instances.push_back(Placed("obj_generic_light", "lights_small", kLightX, kLightY));
  return instances;
}

// The walking legs: the rows just under a body or arm card in which the legs' card shows (it
// reaches 16 room pixels below the feet, the body's 4).
int LegsRows(const e2e::Picture& p, const e2e::Bounds& body) {
  int rows = 0;
  for (int y = body.y1; y < body.y1 + 12; ++y) rows += p.Count(body.x0 - 4, y, body.x1 + 4, y + 1, kFiller) >= 2;
  return rows;
}


// The glow of the light: orange light added around it, fading out from the middle.
void ExpectGlow(const e2e::Picture& p) {
  const uint32_t middle = e2e::Picture::Rgb(p.At(P(kLightX), P(kLightY)));
  EXPECT_GT(middle >> 16 & 0xFF, 0x80u);
  EXPECT_GT(middle >> 16 & 0xFF, middle & 0xFF);
  const double inner = e2e::Brightness(p, P(kLightX) - 4, P(kLightY) - 4, P(kLightX) + 4, P(kLightY) + 4);
  const double outer = e2e::Brightness(p, P(kLightX) - 24, P(kLightY) - 4, P(kLightX) - 16, P(kLightY) + 4);
  EXPECT_GT(inner, 2 * outer);
  EXPECT_GT(outer, 0);
}

class ItemsRoomE2ETest : public ::testing::Test {
 protected:
  testkit::ScratchDir scratch_{"e2e_items_room"};
};

TEST_F(ItemsRoomE2ETest, SwingThrowKeyCardAmmunitionAndGlow) {
  e2e::FixtureRoomRun::Options options;
  options.edit = ShowDamageVolumes;
  e2e::FixtureRoomRun run(scratch_.path(), ItemsRoom(), options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  // The pickup hops beside Dodor as the room starts; he walks a little way right towards the key
  // card and takes it, walks on right swinging twice (over the pickup, which he takes), stops, and
  // walks up throwing a grenade. The pointer (window pixels) is far right of him, but far left for
  // the second swing.
  constexpr int kToKey = 630, kKeyTaken = 650, kWalk = 665, kSwing1 = 675, kSwing2 = 705, kStop = 735;
  constexpr int kUp = 765, kThrowAt = 777, kUpEnd = 797;
  e2e::Recording input;
  input.moves = {{0, 1253, 360}, {kSwing2 - 5, 27, 360}, {kStop, 1253, 360}};
  input.keys = {{kToKey, kWalkRight, 15}, {kKeyTaken, kInteract}, {kWalk, kWalkRight, kStop - kWalk},
                {kUp, kWalkUp, kUpEnd - kUp}, {kThrowAt, kThrow}};
  input.clicks = {{kSwing1, 0}, {kSwing2, 0}};
  const auto ammoCard = [](const e2e::Picture& p) {
    return e2e::BoundsOf(p, P(kAmmoX) - 12, P(kAmmoY) - 30, P(kAmmoX) + 12, P(kAmmoY) + 12, kAmmo);
  };

  // The pickup hops three times where it was placed, then bobs: its card's top row over the steps.
  ASSERT_TRUE(run.RunTo(530, input)) << run.Game().Output();
  std::vector<int> top;
  for (int step = 531; step <= 625; ++step) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const e2e::Bounds ammo = ammoCard(run.Shot());
    if (ammo.count > 0) top.push_back(ammo.y0);
  }
  ASSERT_GT(top.size(), 60u);
  // Lift above the resting row (the lowest of the last steps); a hop is a peak of at least 2 picture
  // pixels (the third hop reaches 2.5, the bob at rest 0.5).
  const int rest = *std::max_element(top.end() - 20, top.end());
  std::vector<int> lift;
  for (int t : top)
    if (lift.empty() || lift.back() != rest - t) lift.push_back(rest - t);
  int hops = 0;
  int highest = 0;
  for (size_t i = 0; i < lift.size(); ++i) {
    const bool peak = (i == 0 || lift[i - 1] < lift[i]) && (i + 1 == lift.size() || lift[i + 1] < lift[i]);
    if (peak && lift[i] >= 2) ++hops;
    highest = std::max(highest, lift[i]);
  }
  EXPECT_EQ(hops, 3) << testing::PrintToString(lift);
  EXPECT_GE(highest, P(20) - 2) << testing::PrintToString(top);  // the first hop: 20 room pixels
  EXPECT_LE(highest, P(20) + 1) << testing::PrintToString(top);

  // The key card: no outline while he is out of reach; interact within reach takes it and the HUD's
  // "Keys: " line changes its count.
  const auto aroundKey = [](const e2e::Picture& p, const NearColour& c) {
    return p.Count(P(kKeyX) - 4, P(kKeyY) - 4, P(kKeyX + 16) + 4, P(kKeyY + 16) + 4, c);
  };
  ASSERT_TRUE(run.RunTo(kToKey - 2, input));
  const e2e::Picture far = run.Shot();
  EXPECT_GT(aroundKey(far, kKeyCard), 10);
  EXPECT_EQ(aroundKey(far, kGold), 0);
  ASSERT_TRUE(run.RunTo(kKeyTaken - 2, input));
  const e2e::Picture near = run.Shot();
  EXPECT_GT(e2e::BoundsOf(near, 0, 16, 240, P(170), kIdle).count, 200) << "Dodor drawn after the card in reach";
  // The gold outline of the nearest item is looked at in KeyCardAndGrenade_test.cpp.
  ASSERT_TRUE(run.RunTo(kKeyTaken + 12, input));
  const e2e::Picture taken = run.Shot();
  EXPECT_EQ(aroundKey(taken, kKeyCard), 0);
  // The line's text ends at column 10, where its count starts.
  EXPECT_EQ(e2e::KeysLineDiffers(near, taken, 0, 10), 0) << "the \"Keys: \" text stays";
  EXPECT_GT(e2e::KeysLineDiffers(near, taken, 10, 16), 0) << "its count changes";
  EXPECT_GT(ammoCard(taken).count, 10) << "the pickup lies there until he touches it";

  // Walking right with two swings: the melee body shows over walking legs that move on, and each
  // swing leaves one damage volume. The cards are seen through his noise.
  std::map<int, e2e::Picture> shots;
  for (int step = kWalk; step <= kStop + 15; ++step) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots[step] = run.Shot();
  }
  const auto field = [](const e2e::Picture& p, const NearColour& c) { return e2e::BoundsOf(p, 0, 16, 240, P(170), c); };
  EXPECT_EQ(field(shots[kSwing1], kMeleeBody).count, 0);
  std::vector<int> bodyLeft;
  for (int step = kSwing1 + 1; step < kSwing2; ++step) {
    const e2e::Bounds body = field(shots[step], kMeleeBody);
    if (body.count > 200) {
      bodyLeft.push_back(body.x0);
      EXPECT_GE(LegsRows(shots[step], body), 3) << step;
    }
  }
  ASSERT_GE(bodyLeft.size(), 3u);
  EXPECT_GE(bodyLeft.back() - bodyLeft.front(), 2) << "the body swings where the walking legs take it";
  // Each swing leaves one volume (a card of its colour, 24 x 24 picture pixels less its printed
  // number) that removes itself two steps later, turned to where the pointer was: it reaches out
  // from the middle of his body the way the swing is aimed, to the right for the first swing and
  // to the left for the second.
  const auto strike = [](const e2e::Picture& p, int y0) { return e2e::BoundsOf(p, 0, y0, 170, 104, StrikeCard); };
  EXPECT_EQ(strike(shots[kSwing1], 16).count, 0) << "no volume before the first swing";
  // The shots showing a volume, one run of steps for each; the largest showing of each.
  struct Shown {
    int first = 0, last = 0;
    e2e::Bounds volume;
  };
  std::vector<Shown> shown;
  for (int step = kSwing1 + 1; step <= kStop + 15; ++step) {
    const e2e::Bounds volume = strike(shots[step], 16);
    if (volume.count == 0) continue;
    if (shown.empty() || shown.back().last != step - 1) shown.push_back({step, step, volume});
    shown.back().last = step;
    if (volume.count > shown.back().volume.count) shown.back().volume = volume;
  }
  ASSERT_EQ(shown.size(), 2u) << "one volume for each swing";
  EXPECT_LT(shown[0].first, kSwing2);
  EXPECT_GT(shown[1].first, kSwing2);
  for (const Shown& s : shown) EXPECT_LE(s.last - s.first, 1) << "gone two steps after the swing";
  const e2e::Bounds right = shown[0].volume;
  const e2e::Bounds rightBody = field(shots[shown[0].first], kMeleeBody);
  EXPECT_GE(right.x0, rightBody.x0) << "the first swing's volume starts at his middle";
  EXPECT_GT(right.x1, rightBody.x1) << "and reaches out to his right";
  EXPECT_LE(right.y0, rightBody.y1);
  EXPECT_GE(right.y1, rightBody.y0);
  const e2e::Bounds left = shown[1].volume;
  const e2e::Bounds leftBody = field(shots[shown[1].first], kMeleeBody);
  EXPECT_GT(left.count, 100) << "the second swing's volume";
  EXPECT_LT(left.count, 576);
  EXPECT_LT(left.x0, leftBody.x0) << "the second swing's volume reaches out to his left";
  EXPECT_LE(left.x1, leftBody.x1);
  EXPECT_LE(left.y0, leftBody.y1);
  EXPECT_GE(left.y1, leftBody.y0);
  const e2e::Picture standing = shots[kStop + 15];
  // Standing after the second swing: Dodor's idle card.
  EXPECT_GT(field(standing, kIdle).count, 200);
  EXPECT_EQ(ammoCard(standing).count, 0) << "taken when he walked over it";

  // Walking up, F throws: the arm frames over the walking legs, and the throw's energy leaves the bar.
  const auto energyBar = [](const e2e::Picture& p) { return p.Count(0, 115, 70, 135, NearColour{0x00DEFD, 40}); };
  ASSERT_TRUE(run.RunTo(kThrowAt - 1, input));
  const int energyBefore = energyBar(run.Shot());
  int armOverLegs = 0;
  for (int step = kThrowAt + 1; step <= kThrowAt + 15; ++step) {
    ASSERT_TRUE(run.RunTo(step, input));
    const e2e::Picture p = run.Shot();
    const e2e::Bounds arm = field(p, kGrenadeArm);
    if (arm.count > 150 && LegsRows(p, arm) >= 3) ++armOverLegs;
  }
  EXPECT_GT(armOverLegs, 3);
  EXPECT_LT(energyBar(run.Shot()), energyBefore);

  // The simple light glows with the Aura lighting (the default setting).
  ExpectGlow(run.Shot());
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

// The same light with the Aura lighting turned off in the settings.
TEST_F(ItemsRoomE2ETest, TheSimpleLightGlowsWithoutTheAuraLighting) {
  const fs::path saves = scratch_.path() / "xdg" / "Kestrune" / "-1";
  fs::create_directories(saves);
  std::ofstream(saves / "settings.json") << "{\"aura_active\": 0}";
  e2e::FixtureRoomRun run(scratch_.path(), ItemsRoom(), {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  ASSERT_TRUE(run.RunTo(e2e::kFixtureInRoom + 60, {})) << run.Game().Output();
  ExpectGlow(run.Shot());
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
