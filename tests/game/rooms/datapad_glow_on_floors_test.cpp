// The datapads of the generated floors as the player meets them: a pad on one of the coloured tablet
// sprites glows in its colour where it lies, the glow bobs along with it and goes when it is read;
// a pad on any other sprite lies there unlit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace datapad_glow_on_floors_test {

constexpr double kNoGlow = -1;
constexpr double kGreen = 32896;
constexpr double kBlue = 88 + 256 * 169 + 65536 * 244;
constexpr double kYellow = 4235519;
constexpr double kGlowSprite = 747;

struct Floor {
  const char* room;
  double sprite;  // the sprite the room's code gives its pads (740 where it leaves the object's own)
  double colour;
};
constexpr Floor kFloors[] = {
    {"rm_1_2", 740, kGreen},  {"rm_2_2", 743, kBlue},  {"rm_13_2", 742, kYellow},
    {"rm_14_2", 740, kGreen}, {"rm_15_2", 740, kGreen}, {"rm_8_2", 739, kNoGlow},
};

class DatapadGlowOnFloors : public EveryGeneratedRoom {
 protected:
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  CInstance* ById(const char* object, double id) {
    for (CInstance* i : game.Instances(object))
      if (i->id == id) return i;
    return nullptr;
  }
  bool Exists(double id) { return game.Call("instance_exists", {id}).real() == 1; }
  // How many glows of `colour` at alpha 0.4 the room's light controller draws, in its glow pass,
  // centred on the pad.
  int GlowsDrawnAt(CInstance* pad, double colour) {
    game.StandIn("draw_sprite_ext");
    const std::vector<CInstance*> controllers = game.Instances("obj_light_controller");
    if (controllers.size() != 1) return -1;
    const size_t before = game.Calls().size();
    game.RunEvent(controllers[0], EVENT_DRAW, 0);
    int n = 0;
    for (size_t i = before; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      if (c.name != "draw_sprite_ext") continue;
      const auto at = [&](int k) { return c.arguments.at(k).real(); };
      n += at(0) == kGlowSprite && at(2) == pad->x && at(3) == pad->y && at(7) == colour && at(8) == 0.4;
    }
    return n;
  }
};

TEST_F(DatapadGlowOnFloors, EachTabletGlowsInItsColourFollowsItsPadAndGoesWithIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Floor& f : kFloors) {
    SCOPED_TRACE(f.room);
    ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {f.room}).int32()));
    game.Step();
    std::vector<CInstance*> pads = game.Instances("obj_datapad");
    ASSERT_FALSE(pads.empty());
    std::vector<double> padIds, glowIds;
    for (CInstance* pad : pads) {
      EXPECT_EQ(pad->sprite_index, f.sprite);
      padIds.push_back(pad->id);
      glowIds.push_back(Num(pad, "mult_light"));
    }
    for (size_t n = 0; n < padIds.size(); ++n) {
      CInstance* pad = ById("obj_datapad", padIds[n]);
      ASSERT_NE(pad, nullptr);
      if (f.colour == kNoGlow) {
        EXPECT_EQ(glowIds[n], -4) << "a plain pad makes no light";
        EXPECT_EQ(Num(pad, "spawn_light"), 1);
        continue;
      }
      CInstance* glow = ById("obj_generic_light", glowIds[n]);
      if (glow == nullptr) {
        ADD_FAILURE() << "pad " << padIds[n] << " has no glow";
        continue;
      }
      EXPECT_EQ(Num(glow, "color"), f.colour);
      EXPECT_DOUBLE_EQ(Num(glow, "alpha"), 0.4);
      EXPECT_EQ(glow->sprite_index, kGlowSprite);
      EXPECT_EQ(Num(pad, "spawn_light"), 0);
      EXPECT_EQ(GlowsDrawnAt(pad, f.colour), 1) << "the room's glow pass draws the pad's glow once";
      // The pad bobs where it lies; its one glow stays on it step after step.
      for (int step = 0; step < 12; ++step) {
        EXPECT_EQ(glow->x, pad->x);
        EXPECT_EQ(glow->y, pad->y) << "step " << step;
        game.Step();
        ASSERT_TRUE(pad->Alive());
        EXPECT_EQ(Num(pad, "mult_light"), glowIds[n]);
      }
    }
    // Read, each pad goes and takes its glow along.
    for (size_t n = 0; n < padIds.size(); ++n) {
      game.Set(ById("obj_datapad", padIds[n]), "picked_up", 1);
      game.Step();
      EXPECT_FALSE(Exists(padIds[n]));
      if (f.colour != kNoGlow) {
        EXPECT_FALSE(Exists(glowIds[n])) << "the glow outlived its pad";
      }
      for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {box->id});
    }
    Collect(f.room);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace datapad_glow_on_floors_test
}  // namespace xyl::test
