// The wall trigger: cleared at each Begin Step, raised by its partners in the collision phase by
// each handler's own test, and read at the End Step.
#include <string>
#include <vector>

#include "game/level/LevelGame.h"

namespace xyl::test {
namespace {

// Partners are placed on or away from a trigger, one frame is run, and the trigger's flags and
// depth are read back. The game must be loaded before MakeTrigger, which creates the trigger on
// the wall_collisions layer. Within a frame the flags are cleared first, the Step sets the depth
// from the trigger's bottom edge, and the collision phase then compares depths and may raise the
// flags or replace the depth. A greater depth means further behind, so partners "behind" the
// trigger are those above -116.
class WallFadeTest : public LevelGameTest {
 protected:
  // A trigger of 32 x 16 pixels at (100, 100): its Step gives it depth -116.
  CInstance* MakeTrigger() {
    CInstance* trigger = game.Create("obj_wall_fade", 100, 100, "wall_collisions");
    // Only the width is doubled; the height stays 16, which puts the bottom edge at 116 and the
    // depth at -116.
    S(trigger, "image_xscale", 2);
    return trigger;
  }
};

struct FadeCase {
  const char* what;
  const char* guid;
  double partnerDepth;
  // The extra condition a handler looks at besides the overlap: the depth or absence of the
  // partner's creator, or the partner's `fade` together with smoke in the room.
  enum Extra { None, CreatorBehind, CreatorInFront, CreatorGone, SmokeFade1, SmokeFade0, NoSmokeFade1 } extra;
  bool raises;
};

TEST_F(WallFadeTest, EachHandlerRaisesBothFlagsByItsOwnTest) {
  // Partner depths are chosen to rule out the wrong test. With a creator, the partner's own depth
  // points the other way: -500 raises when the creator is at 0, and 0 does not when it is at -300.
  // Depth -116 shows that level is not behind, while -115 is. The order matters as well: the floor
  // partner 763ebfeb moves the trigger to -602, and the later case at -300 counts as in front only
  // because the next Step puts the trigger back at -116.
  const std::vector<FadeCase> cases = {
      {"creator behind", "607573a0_48ec_4d24_9fe0_58f660d854b2", -500, FadeCase::CreatorBehind, true},
      {"creator in front", "607573a0_48ec_4d24_9fe0_58f660d854b2", 0, FadeCase::CreatorInFront, false},
      {"creator gone", "607573a0_48ec_4d24_9fe0_58f660d854b2", 0, FadeCase::CreatorGone, false},
      {"always 2be976c1", "2be976c1_3037_4559_b67a_640ab7780a37", -500, FadeCase::None, true},
      {"no smoke", "3af20b98_2445_42ee_89e5_ed5c7b657e4e", -500, FadeCase::NoSmokeFade1, true},
      {"smoke, fade 1", "3af20b98_2445_42ee_89e5_ed5c7b657e4e", 0, FadeCase::SmokeFade1, false},
      {"smoke, fade 0", "3af20b98_2445_42ee_89e5_ed5c7b657e4e", -500, FadeCase::SmokeFade0, true},
      {"always 4771216e", "4771216e_27e2_40f7_9328_407f985cd668", -500, FadeCase::None, true},
      {"behind 9e1c0dba", "9e1c0dba_4fb6_4f89_b180_802a6ab8b83b", 0, FadeCase::None, true},
      {"level 9e1c0dba", "9e1c0dba_4fb6_4f89_b180_802a6ab8b83b", -116, FadeCase::None, false},
      {"always 90c2880a", "90c2880a_fc9e_4eb8_a025_9be6b20ee532", -500, FadeCase::None, true},
      {"always ccd2197d", "ccd2197d_b202_4f7a_8cb3_7489615ac1ff", -500, FadeCase::None, true},
      {"always 8ba6136b", "8ba6136b_00f9_4548_a2c2_7f5861329484", -500, FadeCase::None, true},
      {"behind ecfda0fa", "ecfda0fa_233a_4779_a2b6_c0020dbb16e8", -115, FadeCase::None, true},
      {"in front ecfda0fa", "ecfda0fa_233a_4779_a2b6_c0020dbb16e8", -200, FadeCase::None, false},
      {"always d2ae18c9", "d2ae18c9_ba36_4504_bb9b_6782f8b0b30b", -500, FadeCase::None, true},
      {"behind cca0e39f", "cca0e39f_cb19_4f49_b6c9_30b60d308982", 10, FadeCase::None, true},
      {"in front cca0e39f", "cca0e39f_cb19_4f49_b6c9_30b60d308982", -117, FadeCase::None, false},
      {"always 763ebfeb", "763ebfeb_1787_48f9_90a6_f0ada572057f", -9000, FadeCase::None, true},
      {"behind 8de1e922", "8de1e922_9d1f_4b40_a1d2_417e077fa074", 0, FadeCase::None, true},
      {"in front 8de1e922", "8de1e922_9d1f_4b40_a1d2_417e077fa074", -300, FadeCase::None, false},
  };
  LoadLevelGame();
  CInstance* trigger = MakeTrigger();
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The position is inside the trigger's 32 x 16 area, while creators and smoke are made at
    // (900, 900), so the partner under test is the one that overlaps.
    CInstance* partner = game.Create(PartnerOf(c.guid), 110, 104);
    S(partner, "depth", c.partnerDepth);
    CInstance* owner = nullptr;
    CInstance* smoke = nullptr;
    if (c.extra == FadeCase::CreatorBehind || c.extra == FadeCase::CreatorInFront || c.extra == FadeCase::CreatorGone) {
      owner = game.Create("obj_item_parent", 900, 900);
      S(owner, "depth", c.extra == FadeCase::CreatorBehind ? 0 : -300);
      S(partner, "creator", Value(owner->id));
      // The partner keeps the id of an instance that no longer exists, and the handler must then
      // leave the flags down without an error.
      if (c.extra == FadeCase::CreatorGone) game.Call("instance_destroy", {Value(owner->id)});
    }
    // The smoke is far from both partner and trigger, so its existence alone decides: with `fade`
    // 1 it holds the flags down, with `fade` 0 it does not, and `fade` 1 without smoke raises
    // them.
    if (c.extra == FadeCase::SmokeFade1 || c.extra == FadeCase::SmokeFade0) smoke = game.Create("obj_smoke_new", 900, 900);
    if (c.extra == FadeCase::SmokeFade1 || c.extra == FadeCase::NoSmokeFade1) S(partner, "fade", 1);
    if (c.extra == FadeCase::SmokeFade0) S(partner, "fade", 0);
    Frame();
    EXPECT_EQ(Real(trigger, "entered"), c.raises ? 1 : 0);
    EXPECT_EQ(Real(trigger, "not_bullet_flag"), c.raises ? 1 : 0);
    // The trigger is shared by all cases, so a partner left behind would raise the flags in the
    // next one.
    game.Call("instance_destroy", {Value(partner->id)});
    // A creator already destroyed by its own case is skipped, so its record is not read again.
    if (owner != nullptr && c.extra != FadeCase::CreatorGone) game.Call("instance_destroy", {Value(owner->id)});
    if (smoke != nullptr) game.Call("instance_destroy", {Value(smoke->id)});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WallFadeTest, FlagsStartRaisedAndAreClearedWhileNothingOverlaps) {
  LoadLevelGame();
  CInstance* trigger = MakeTrigger();
  EXPECT_EQ(Real(trigger, "entered"), 1) << "a block reading before the first Begin Step sees it raised";
  EXPECT_EQ(Real(trigger, "not_bullet_flag"), 0);
  CInstance* far = game.Create(PartnerOf("2be976c1_3037_4559_b67a_640ab7780a37"), 400, 400);
  // The first frame takes `entered` from its starting 1 down to 0; the next two show that it stays
  // there.
  for (int step = 0; step < 3; ++step) {
    Frame();
    EXPECT_EQ(Real(trigger, "entered"), 0);
    EXPECT_EQ(Real(trigger, "not_bullet_flag"), 0);
  }
  EXPECT_EQ(Real(trigger, "depth"), -116);
  S(far, "x", 120);
  S(far, "y", 100);
  Frame();
  EXPECT_EQ(Real(trigger, "entered"), 1);
  // Changing x is enough, since y still matches the trigger; nothing but the next Begin Step
  // lowers the flag.
  S(far, "x", 400);
  Frame();
  EXPECT_EQ(Real(trigger, "entered"), 0) << "a step's flags are that step's overlaps";
}

TEST_F(WallFadeTest, TheFloorPartnerPutsTheTriggerTwoAboveTheFloorLayer) {
  LoadLevelGame();
  CInstance* trigger = MakeTrigger();
  game.Create(PartnerOf("763ebfeb_1787_48f9_90a6_f0ada572057f"), 104, 100);
  Frame();
  const double floor = game.Call("layer_get_depth", {"tile_floor3"}).real();
  EXPECT_EQ(floor, -600);
  // The collision phase comes after the Step, so -600 - 2 = -602 replaces the -116 just set.
  EXPECT_EQ(Real(trigger, "depth"), floor - 2);
  EXPECT_EQ(Real(trigger, "entered"), 1);
}

TEST_F(WallFadeTest, WithoutTheFloorLayerTheFloorPartnerPutsTheTriggerAtMinusThree) {
  // This list leaves out tile_floor3 but keeps wall_collisions, which MakeTrigger needs. The
  // expected -3 is the same two-step offset taken from -1.
  LoadLevelGame({"Instances", "wall_collisions"});
  CInstance* trigger = MakeTrigger();
  game.Create(PartnerOf("763ebfeb_1787_48f9_90a6_f0ada572057f"), 104, 100);
  Frame();
  EXPECT_EQ(Real(trigger, "depth"), -3);
  EXPECT_EQ(Real(trigger, "entered"), 1);
}

}  // namespace
}  // namespace xyl::test
