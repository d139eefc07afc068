// The placed light pools and the near-white tint they share with three square fast lights, the
// point-light twin of the simple point light, and which light objects go when they leave the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {
namespace {

class PlacedLightsTest : public AuraObjectsTest {};

// Places one of each pool with unequal scales and a turn of 30 degrees, so a kept scale, two
// swapped axes and a cleared angle can be told apart.
TEST_F(PlacedLightsTest, APoolKeepsItsLayoutScaleIsDrawnUnrotatedAndTakesANearWhiteTintAtAlpha09) {
  std::vector<PlacedInstance> placed;
  for (const std::string& name : kPlacedLights) {
    PlacedInstance p(name, 100, 120, "lights_big");
    p.xscale = 2;
    p.yscale = 0.5f;
    p.angle = 30;
    placed.push_back(p);
  }
  LoadAuraGame(placed);
  // Looking up the parent also lists instances of its children, so a pool hung from another parent
  // would be missing from this list.
  const std::vector<CInstance*> fast = game.Instances("obj_Aura_Light_Parent_Fast");
  for (const std::string& name : kPlacedLights) {
    SCOPED_TRACE(name);
    // Must stop the test on failure: the next line takes element 0.
    ASSERT_EQ(game.Instances(name).size(), 1u);
    CInstance* light = game.Instances(name)[0];
    EXPECT_NE(std::find(fast.begin(), fast.end(), light), fast.end()) << "the controller finds it as a fast light";
    EXPECT_FLOAT_EQ(light->image_xscale, 2);
    EXPECT_FLOAT_EQ(light->image_yscale, 0.5f);
    EXPECT_EQ(light->image_angle, 0);
    EXPECT_FLOAT_EQ(light->image_alpha, 0.9f);
    for (int channel : Channels(light->image_blend)) {
      EXPECT_GE(channel, 240);
      EXPECT_LE(channel, 254);
    }
  }
  // Nothing changes them afterwards.
  CInstance* pool = game.Instances("obj_1024_square_light")[0];
  // The tint is random, so it is compared with itself three steps later, not with a fixed colour.
  const uint32_t tint = pool->image_blend;
  game.Step(3);
  EXPECT_EQ(pool->image_blend, tint);
  EXPECT_FLOAT_EQ(pool->image_alpha, 0.9f);
  EXPECT_EQ(game.LastError(), "");
}

// The three draws are blue, green and red in that order, each cut to its whole part: 254 at most.
TEST_F(PlacedLightsTest, TheTintDrawsBlueGreenRedAndNoChannelReaches255) {
  const std::vector<std::string> tinted = {"obj_128_circle_light", "obj_Aura_Fast_Light_Square_Big",
                                           "obj_Aura_Fast_Light_Square_Small", "obj_Aura_Fast_Light_Square_Big_Yellow"};
  struct Row {
    std::vector<double> draws;  // blue, green, red
    std::vector<int> rgb;
  };
  const Row rows[] = {
      {{241.5, 247.9, 252.2}, {252, 247, 241}},
      {{254.99999, 254.99999, 254.99999}, {254, 254, 254}},  // the brightest tint
      {{240, 240, 240}, {240, 240, 240}},                     // the darkest
  };
  LoadAuraGame();
  for (const Row& row : rows) {
    for (const std::string& name : tinted) {
      SCOPED_TRACE(name);
      size_t next = 0;
      // Set again for each light, so that every creation starts from draw 0 of the row. A fourth
      // draw would throw from at().
      game.StandIn("random_range", [&](const std::vector<Value>& a) {
        EXPECT_EQ(a[0].real(), 240);
        EXPECT_EQ(a[1].real(), 255);
        return Value(row.draws.at(next++));
      });
      CInstance* light = game.Create(name, 10, 10, "lights_small");
      // Catches a light that draws fewer than three times, which at() cannot.
      EXPECT_EQ(next, 3u);
      EXPECT_EQ(Channels(light->image_blend), row.rgb);
    }
  }
}

// With the real random_range, 400 lights give 1200 channels over the 15 whole values 240 to 254,
// so missing either end by chance is practically impossible.
TEST_F(PlacedLightsTest, RealDrawsGiveChannelsFrom240To254) {
  LoadAuraGame();
  // Started at opposite extremes so that the first channel read replaces both.
  int lowest = 255, highest = 0;
  for (int i = 0; i < 400; ++i) {
    CInstance* light = game.Create(i % 2 == 0 ? "obj_240_square_light" : "obj_Aura_Fast_Light_Square_Big", 10, 10);
    for (int channel : Channels(light->image_blend)) {
      lowest = std::min(lowest, channel);
      highest = std::max(highest, channel);
    }
  }
  EXPECT_EQ(lowest, 240);
  EXPECT_EQ(highest, 254);
}

TEST_F(PlacedLightsTest, APointLightTwinOfAScaledSimpleLightTakesItsScaleButKeepsItsOwnTintAndAlpha) {
  // Only the simple light is placed; its twin has to appear from loading the game. The scale of 3
  // shows that the twin copies it.
  PlacedInstance point("obj_light_point", 300, 200, "Instances");
  point.xscale = 3;
  point.yscale = 3;
  LoadAuraGame({point});
  ASSERT_EQ(game.Instances("obj_Aura_point_light").size(), 1u);
  CInstance* twin = game.Instances("obj_Aura_point_light")[0];
  EXPECT_EQ(game.LayerOf(twin), "lights_small");
  EXPECT_FLOAT_EQ(twin->image_xscale, 3);
  EXPECT_FLOAT_EQ(twin->image_yscale, 3);
  EXPECT_FLOAT_EQ(twin->image_alpha, 0.9f);
  for (int channel : Channels(twin->image_blend)) {
    EXPECT_GE(channel, 240);
    EXPECT_LE(channel, 254);
  }
}

// Lights with the outside-room event go the step they leave; the others stay wherever they are.
TEST_F(PlacedLightsTest, LightsWithTheOutsideRoomEventAreDestroyedOnceTheyLeaveTheRoom) {
  LoadAuraGame();
  std::vector<std::string> leaving = kPlacedLights;
  for (const auto* list : {&kFlickerLights, &kFastLights}) leaving.insert(leaving.end(), list->begin(), list->end());
  leaving.push_back("obj_lightning_light");
  leaving.push_back("obj_Aura_Bullet_Light_Enemy");
  std::vector<std::string> staying = {"obj_Aura_Bullet_Light", "obj_Aura_Armor_Light", "obj_Aura_Torch_Light",
                                            "obj_Aura_Point_Light_White"};
  CInstance* owner = Owner(320, 240);
  game.Set(owner, "shoot_height", 0);
  game.Set(owner, "_draw_alpha", 1);
  std::vector<std::pair<std::string, double>> made;
  // The order matters: leaving lights fill the front of the list, so an index below leaving.size()
  // later means the light should be gone.
  for (const std::vector<std::string>* list : {&leaving, &staying}) {
    for (const std::string& name : *list) {
      CInstance* light = game.Create(name, 320, 240, "lights_small");
      game.Set(light, "creator", owner->id);  // the creator-bound lights keep theirs
      made.emplace_back(name, light->id);
    }
  }
  // One step inside the room first. The lookup by id below then proves that every light is still
  // there before it is moved out.
  game.Step();
  // The owner goes too: the lights that follow it would come back after it.
  owner->SetPosition(-500, -500);
  for (const auto& [name, id] : made) {
    CInstance* light = ById(name, id);
    ASSERT_NE(light, nullptr) << name;
    light->SetPosition(-500, -500);
  }
  game.Step();
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].first);
    // One comparison serves both groups: gone must be true for the leaving lights and false for
    // the staying ones.
    EXPECT_EQ(ById(made[i].first, made[i].second) == nullptr, i < leaving.size());
  }
  game.Step(2);
  // Searched by name, not by id, so a light made again under a new id would also be found.
  for (const std::string& name : leaving) EXPECT_TRUE(game.Instances(name).empty()) << name;
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
