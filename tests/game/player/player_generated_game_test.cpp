// The player parent in the generated game: Dodor in his flat (room 8) gets his companions from the
// parent's Create and his own values from his own, and his drop shadow is drawn under him.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/framework/EntryNames.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "game/data/GeneratedFlat.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GeneratedGamePlayer : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(
        game, scratch.File("data.win"),
        {"audio_play_sound_on", "audio_stop_sound", "draw_ellipse_color", "draw_set_alpha"}));
  }
  testkit::ScratchDir scratch{"generated_player"};
};

TEST_F(GeneratedGamePlayer, DodorsFlatHoldsOneDodorWithEachCompanionAndHisShadowUnderHim) {
  ASSERT_EQ(CurrentRoomIndex, 8);
  const std::vector<CInstance*> dodor = game.Instances("obj_dodor");
  ASSERT_EQ(dodor.size(), 1u);
  const double self = dodor[0]->id;
  for (const char* companion : {"obj_Aura_Bullet_Light", "obj_player_hitbox_wall", "obj_sound_source",
                                "obj_life_shadow"}) {
    const std::vector<CInstance*> made = game.Instances(companion);
    ASSERT_EQ(made.size(), 1u) << companion;
    EXPECT_EQ(game.Get(made[0], "creator").real(), self) << companion;
  }
  CInstance* shadow = game.Instances("obj_life_shadow")[0];
  EXPECT_EQ(game.LayerOf(shadow), "Instances");
  EXPECT_EQ(shadow->depth, 960) << "the depth of \"tile_shadows\", behind Dodor";
  EXPECT_GT(shadow->depth, dodor[0]->depth);
  // Dodor's own Create gave what the step and the shadow read.
  EXPECT_EQ(game.LastError(), "");
  for (const char* gate : {"allow_shoot", "allow_reload", "allow_grenade", "shadow_x_scale"}) {
    EXPECT_EQ(game.Get(dodor[0], gate).real(), 1) << gate;
  }
  EXPECT_EQ(game.Get(dodor[0], "move_angle").real(), 270);
  EXPECT_EQ(game.Instances("obj_player_hitbox_dodor").size(), 1u);
  // The menus the title room left (their own events are built elsewhere) are taken away. The
  // character's events run on their own: the start-up road still moves the whole game on.
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  for (int i = 0; i < 3; ++i) {
    for (int subtype : {1, 0, 2}) game.RunEvent(dodor[0], EVENT_STEP, subtype);
  }
  EXPECT_EQ(game.LastError(), "");
  // Not destroyed; the room's deactivation may have put him to sleep, which is not traced yet.
  EXPECT_TRUE(dodor[0]->Alive());
  EXPECT_EQ(game.Global("PlayerX").real(), 480);
  // The room's get-up keeps him hidden until its first frame; his shadow shows once he is.
  game.Call("variable_instance_set", {dodor[0]->id, "visible", 1});
  game.RunEvent(shadow, EVENT_DRAW, 0);
  ASSERT_EQ(game.Calls("draw_ellipse_color").size(), 1u);
  const std::vector<Value> e = game.Calls("draw_ellipse_color")[0].arguments;
  EXPECT_EQ(e[0].real(), 480 - 12);
  EXPECT_EQ(e[2].real(), 480 + 10);
  EXPECT_NEAR(e[1].real(), 301 - 20 / 1.1 / 2, 1e-9);
  EXPECT_NEAR(e[3].real(), 301 + 20 / 1.1 / 2, 1e-9);
}

// Ziv's charge stuns and hurts through the contact of its hitbox with the enemies' hitboxes, so
// the charge hitbox needs a body: without a mask it met nothing, and no charge ever hit a guard.
TEST_F(GeneratedGamePlayer, TheChargeHitboxHasABodyThatMeetsWhatItRunsThrough) {
  const int hitbox = game.ObjectIndex("obj_charge_hitbox");
  // The hitbox takes its damage from Ziv, whose charge it belongs to.
  game.Create("obj_ziv", 100, 100);
  CInstance* charge = game.Create("obj_charge_hitbox", 200, 150);
  ASSERT_NE(charge, nullptr);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_GE(game.Call("object_get_mask", {hitbox}).real(), 0);
  EXPECT_EQ(game.Call("collision_point", {200, 150, hitbox, false, false}).real(), charge->id);
  EXPECT_EQ(game.Call("collision_point", {205, 145, hitbox, false, false}).real(), charge->id);
}

// The path walker's walk ends ten steps after it meets the conversation it carries the character
// into, so it needs a body: without one it met nothing, and a walk never ended there.
TEST_F(GeneratedGamePlayer, ThePathWalkerHasABodyThatMeetsTheConversationItWalksInto) {
  const int walker = game.ObjectIndex("obj_player_path");
  CInstance* w = game.Create("obj_player_path", 200, 150);
  CInstance* talk = game.Create("o_speech_collide", 205, 145);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_GE(game.Call("object_get_mask", {walker}).real(), 0);
  EXPECT_EQ(game.Call("collision_point", {200, 150, walker, false, false}).real(), w->id);
  EXPECT_EQ(game.Call("collision_rectangle", {game.Get(talk, "bbox_left"), game.Get(talk, "bbox_top"),
                                              game.Get(talk, "bbox_right"), game.Get(talk, "bbox_bottom"), walker,
                                              false, false})
                .real(),
            w->id);
}

}  // namespace
}  // namespace xyl::test
