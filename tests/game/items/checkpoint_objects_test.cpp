// The checkpoint objects through whole steps: the node's fill, tones and frames, the gate's
// refusals, the first step and the re-activation at Alarm 1, the automatic checkpoint's one-step
// activation, the banner's fade, hold and hiding, its text across a language change, the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/items/CheckpointGame.h"

namespace xyl::test {
namespace {

class CheckpointObjectsTest : public CheckpointGameTest {
 protected:
  void SetUp() override { LoadCheckpointGame(); }
  // A node whose Alarm 1 has passed with the player away.
  CInstance* SettledNode() {
    CInstance* node = game.Create("obj_checkpoint", 200, 200);
    // Alarm 1 is set to 2 in Create, so two steps let it run out. With no player in the room it
    // activates nothing and the node starts its test at level 0.
    game.Step(2);
    return node;
  }
  // One step of the node in the runner's order: Begin Step, the Collision with the player while
  // the player stands on it, End Step.
  void NodeStep(CInstance* node, bool standing) {
    // Only these events run, so alarms do not count down and other objects stand still. Subtype 1
    // is Begin Step and 2 is End Step.
    game.RunEvent(node, EVENT_STEP, 1);
    // The handler belongs to the players' parent object and is called directly, so the argument
    // and not the player's position decides whether the node is stood on.
    if (standing) game.RunEvent(node, EVENT_COLLISION, game.ObjectIndex("obj_player_parent"));
    game.RunEvent(node, EVENT_STEP, 2);
  }
};

TEST_F(CheckpointObjectsTest, CreateSetsTheNodesStartValues) {
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(node->sprite_index, 749);
  EXPECT_EQ(Num(node, "uplink_node_on"), 748);
  EXPECT_EQ(Num(node, "blinking_sprite"), 750);
  EXPECT_EQ(Num(node, "blinking_sprite_max"), 5);
  // A node activates when its level reaches stand_threshold, and stand_speed is what it gains or
  // loses a step. Both are fields, which is how the automatic checkpoint can differ from the node.
  EXPECT_EQ(Num(node, "stand_threshold"), 60);
  EXPECT_EQ(Num(node, "stand_speed"), 2);
  EXPECT_EQ(Num(node, "w_width"), 1920);
  EXPECT_EQ(node->alarm[1], 2);
  EXPECT_EQ(node->depth, 1) << "just behind the shadow tiles (depth 0)";
  EXPECT_EQ(game.Instances("obj_Aura_Checkpoint_Light_Dim").size(), 1u);
  EXPECT_EQ(game.LayerOf(game.Instances("obj_Aura_Checkpoint_Light_Dim")[0]), "lights_big");
  EXPECT_STREQ(game.Get(node, "checkpoint_text").text(), "Checkpoint Activated");
  // There are six step tones, one for each ten of the level below the threshold of 60.
  EXPECT_EQ(game.ListItems(game.Get(node, "sound_list_step")).size(), 6u);
}

// The level is 2n + 2 after n steps on the node: 10 after step 4, 40 after step 19 and 60, the
// threshold, in step 29. While the player stands there, each full ten shows frame level / 10 + 1.
TEST_F(CheckpointObjectsTest, StandingFillsTheNodeWithSixTonesAndActivatesItInThe29thStep) {
  CInstance* node = SettledNode();
  Dodor(210, 210);
  std::vector<int> toneSteps;
  std::vector<double> frames;
  int activatedIn = 0;
  for (int step = 1; step <= 30 && activatedIn == 0; ++step) {
    const size_t before = game.Calls("audio_play_sound_on").size();
    NodeStep(node, true);
    // The activation plays a sound of its own through the same call, so the step that activates is
    // left out here. Otherwise 29 would be listed as a seventh tone step.
    if (game.Calls("audio_play_sound_on").size() > before && Num(node, "activated") == 0) toneSteps.push_back(step);
    frames.push_back(node->image_index);
    if (Num(node, "activated") == 1) activatedIn = step;
  }
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(activatedIn, 29);
  EXPECT_EQ(toneSteps, (std::vector<int>{1, 6, 11, 16, 21, 26}));
  EXPECT_EQ(Tones(), (std::vector<double>{211, 212, 213, 214, 215, 216, 217})) << "217: the activation";
  // Levels 10, 20, ..., 50 after steps 4, 9, 14, 19, 24: frames 2 to 6 while standing.
  EXPECT_EQ(frames[3], 2);
  EXPECT_EQ(frames[8], 3);
  EXPECT_EQ(frames[13], 4);
  EXPECT_EQ(frames[18], 5);
  EXPECT_EQ(frames[23], 6);
  EXPECT_EQ(node->sprite_index, 748) << "the lit node";
  // The bright light appears with the activation. At Create the node has only the dim one.
  EXPECT_EQ(game.Instances("obj_Aura_Checkpoint_Light").size(), 1u);
  EXPECT_EQ(Num(node, "draw_checkpoint"), 1);
}

// Standing, level 40 shows frame 5 (40 / 10 + 1), but while it falls a full ten shows level / 10,
// so 30 gives frame 3 and frame 4 is skipped. Levels between two tens leave the frame as it is.
TEST_F(CheckpointObjectsTest, SteppingOffAt40KeepsFrame5UntilTheLevelFallsTo30) {
  CInstance* node = SettledNode();
  Dodor(210, 210);
  for (int step = 0; step < 19; ++step) NodeStep(node, true);
  ASSERT_EQ(Num(node, "stand_index"), 40);
  ASSERT_EQ(node->image_index, 5);
  std::vector<double> frames;
  for (int step = 0; step < 20; ++step) {
    NodeStep(node, false);
    frames.push_back(node->image_index);
  }
  // The level falls 2 a step: 38, 36, 34, 32, 30 (frame 3), ..., 20 (2), 10 (1), 0.
  EXPECT_EQ(std::vector<double>(frames.begin(), frames.begin() + 4), std::vector<double>(4, 5));
  EXPECT_EQ(frames[4], 3);
  EXPECT_EQ(frames[9], 2);
  EXPECT_EQ(frames[14], 1);
  EXPECT_EQ(frames[19], 0);
  EXPECT_EQ(Num(node, "stand_index"), 0);
}

// A guard in state 35 or 36 makes the node behave as if nobody stood on it: from 20 the level
// drops by stand_speed to 18, although the contact runs in the same step.
TEST_F(CheckpointObjectsTest, TheGateRefusesWhileAGuardChasesOrAttacks) {
  for (double state : {35.0, 36.0}) {
    CInstance* node = SettledNode();
    node->SetPosition(200, 200);
    game.Set(node, "stand_index", 20);
    CInstance* guard = Guard(state);
    CInstance* player = Dodor(210, 210);
    NodeStep(node, true);
    EXPECT_EQ(Num(node, "stand_index"), 18) << state << ": the level keeps falling";
    EXPECT_EQ(Num(node, "standing_on"), 0);
    EXPECT_EQ(node->image_index, 0) << "18 is no tenth: the frame stays";
    // The guard has to be gone before the next state is tried, or it would refuse the contact in
    // place of the new one.
    game.Call("instance_destroy", {guard->id});
    game.Call("instance_destroy", {player->id});
    game.Call("instance_destroy", {node->id});
    game.Step();
  }
}

// A player whose health has run out lies waiting for the restart: neither checkpoint takes the
// level then, or it would keep the player dead for every restart and in the saved game.
TEST_F(CheckpointObjectsTest, APlayerOutOfHealthNeitherFillsNorActivatesACheckpoint) {
  for (const char* object : {"obj_checkpoint", "obj_checkpoint_auto"}) {
    // Health 1 is the control: the same setup must activate, which proves that the level was one
    // step short and that only the health stops the other two.
    for (double hp : {0.0, -3.0, 1.0}) {
      SCOPED_TRACE(testing::Message() << object << " at health " << hp);
      CInstance* checkpoint = game.Create(object, 200, 200);
      // With a player on the checkpoint, Alarm 1 would activate it whatever its level, so it is
      // switched off to leave only the filling under test.
      checkpoint->alarm[1] = -1;
      // This step is run before the player exists, because contact in a node's first step does not
      // count.
      game.Step();
      // One step of contact is enough from here: the node starts at 58 of 60 and the automatic
      // checkpoint at 0 of 2.
      const double start = Num(checkpoint, "stand_threshold") - 2;
      game.Set(checkpoint, "stand_index", start);
      CInstance* player = Dodor(210, 210);
      game.Set(player, "hp", hp);
      const size_t sounds = Tones().size();
      game.Step();
      ASSERT_EQ(game.LastError(), "");
      EXPECT_EQ(Num(checkpoint, "activated"), hp >= 1 ? 1 : 0);
      if (hp < 1) {
        // The level stops at 0. The node goes from 58 to 56, while the automatic checkpoint, at 0
        // with a speed of 1, stays at 0 and does not reach -1.
        EXPECT_EQ(Num(checkpoint, "stand_index"), std::max(0.0, start - Num(checkpoint, "stand_speed")))
            << "the level falls";
        EXPECT_EQ(Tones().size(), sounds);
        // -1 means that no checkpoint has been taken.
        EXPECT_EQ(GlobalNum("checkpoint"), -1);
      }
      game.Call("instance_destroy", {player->id});
      game.Call("instance_destroy", {checkpoint->id});
      // The health 1 case has stored its checkpoint here, and the next pass expects to start
      // without one.
      game.SetGlobal("checkpoint", -1);
      game.Step();
    }
  }
}

// Frame 1 is what standing shows at level 0, so the node still answers the player although the
// level does not rise and no tone plays.
TEST_F(CheckpointObjectsTest, WithCheckpointsSwitchedOffStandingShowsFrame1Only) {
  CInstance* node = SettledNode();
  game.SetGlobal("activate_checkpoint", 0);
  Dodor(210, 210);
  for (int step = 0; step < 5; ++step) NodeStep(node, true);
  EXPECT_EQ(Num(node, "stand_index"), 0);
  EXPECT_EQ(node->image_index, 1);
  EXPECT_TRUE(Tones().empty());
}

// A player who is already there when the node appears is treated as returning to it. Step 1
// ignores the contact, and Alarm 1, due in step 2, activates the node at once without filling it.
TEST_F(CheckpointObjectsTest, ContactInTheFirstStepDoesNotCountButAlarm1ReActivates) {
  CInstance* player = Dodor(210, 210);
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  game.Step();
  EXPECT_EQ(Num(node, "stand_index"), 0);
  EXPECT_EQ(Num(node, "activated"), 0);
  EXPECT_TRUE(Tones().empty());
  game.Step();  // Alarm 1: the player stands on it
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(node, "activated"), 1);
  EXPECT_TRUE(Tones().empty()) << "no step tone, no activation sound";
  EXPECT_EQ(GlobalNum("checkpoint"), node->id);
  (void)player;
}

// With a threshold of 2 a single contact is enough. The automatic checkpoint counts it even in its
// first step, in which a node does not, and activates without a sound.
TEST_F(CheckpointObjectsTest, AnAutomaticCheckpointActivatesOnOneStepOfContact) {
  CInstance* a = game.Create("obj_checkpoint_auto", 200, 200);
  EXPECT_EQ(Num(a, "stand_threshold"), 2);
  EXPECT_EQ(Num(a, "stand_speed"), 1);
  Dodor(210, 210);
  game.Step();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(a, "activated"), 1);
  EXPECT_EQ(Num(a, "draw_checkpoint"), 1);
  EXPECT_EQ(GlobalNum("checkpoint"), a->id);
  EXPECT_TRUE(Tones().empty());
}

// Each Draw GUI event, subtype 64, moves the alpha by 0.025. Draw 20 reaches 0.5 and arms the hold
// timer, draw 40 reaches 1, and the further draws up to 60 show that it stays there.
TEST_F(CheckpointObjectsTest, TheBannerFadesInHoldsTwoSecondsAndFadesOut) {
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  game.Set(node, "draw_checkpoint", 1);
  for (int frame = 1; frame <= 19; ++frame) game.RunEvent(node, EVENT_DRAW, 64);
  EXPECT_EQ(node->alarm[0], -1);
  game.RunEvent(node, EVENT_DRAW, 64);
  EXPECT_NEAR(Num(node, "draw_alpha"), 0.5, 1e-9);
  EXPECT_EQ(node->alarm[0], 120) << "two seconds from alpha 0.5";
  EXPECT_EQ(Num(node, "alarm_trigger"), 1);
  for (int frame = 21; frame <= 60; ++frame) game.RunEvent(node, EVENT_DRAW, 64);
  EXPECT_NEAR(Num(node, "draw_alpha"), 1, 1e-9);
  const StandInCall text = game.Calls("draw_text_ext_color").back();
  // 1906 is 14 pixels in from the 1920 taken at Create, the same margin as the 14 from the top.
  EXPECT_EQ(text.arguments[0].real(), 1906);
  EXPECT_EQ(text.arguments[1].real(), 14);
  EXPECT_STREQ(text.arguments[2].text(), "Checkpoint Activated");
  EXPECT_EQ(text.arguments[3].real(), 50);
  EXPECT_EQ(text.arguments[4].real(), 1000);
  const StandInCall stretched = game.Calls("draw_surface_stretched_ext").back();
  EXPECT_EQ(stretched.arguments[3].real(), 1281) << "one pixel wider than the application surface";
  EXPECT_EQ(stretched.arguments[4].real(), 720);
  node->alarm[0] = -1;  // as when it fires
  game.RunEvent(node, EVENT_ALARM, 0);
  EXPECT_EQ(Num(node, "draw_checkpoint"), 0);
  // Fading out takes as long as fading in: 40 draws of 0.025 bring the alpha from 1 to 0.
  for (int frame = 1; frame <= 40; ++frame) game.RunEvent(node, EVENT_DRAW, 64);
  EXPECT_NEAR(Num(node, "draw_alpha"), 0, 1e-9);
  const size_t drawn = game.Calls("draw_text_ext_color").size();
  game.Set(node, "draw_checkpoint", 1);
  // Thirty draws take the alpha past 0.5 again, the point that armed the timer the first time.
  // alarm_trigger is still 1 from then, so nothing arms now.
  for (int frame = 1; frame <= 30; ++frame) game.RunEvent(node, EVENT_DRAW, 64);
  EXPECT_EQ(node->alarm[0], -1) << "the hold timer arms once per instance";
  EXPECT_GT(game.Calls("draw_text_ext_color").size(), drawn);
}

// The menu stops only the drawing of the text. The alpha still reaches 0.5 in draw 20 and arms the
// timer, so the banner's time runs out behind the menu.
TEST_F(CheckpointObjectsTest, AnOpenMenuHidesTheTextButTheFadeRunsOn) {
  CInstance* a = game.Create("obj_checkpoint_auto", 200, 200);
  CInstance* menu = game.Create("obj_pause_menu");
  game.Set(menu, "active", 1);
  game.Set(menu, "fading", 0);
  game.Set(a, "draw_checkpoint", 1);
  for (int frame = 1; frame <= 20; ++frame) game.RunEvent(a, EVENT_DRAW, 64);
  EXPECT_TRUE(game.Calls("draw_text_ext_color").empty());
  EXPECT_EQ(a->alarm[0], 120);
  game.Set(menu, "fading", 1);
  game.RunEvent(a, EVENT_DRAW, 64);
  EXPECT_EQ(game.Calls("draw_text_ext_color").size(), 1u) << "a menu fading out does not hide it";
}

// The GUI width is read at two moments: Create stores it for the text's position, and each draw
// reads it again for the surface. A change in between moves only the second.
TEST_F(CheckpointObjectsTest, TheTextKeepsTheRightEdgeTakenAtCreate) {
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  game.SetGlobal("gui_width", 1280);
  game.Set(node, "draw_checkpoint", 1);
  game.RunEvent(node, EVENT_DRAW, 64);
  EXPECT_EQ(game.Calls("draw_text_ext_color").back().arguments[0].real(), 1906);
  EXPECT_EQ(game.Calls("surface_create").back().arguments[0].real(), 1280) << "the surface follows the GUI";
}

TEST_F(CheckpointObjectsTest, ALanguageChangeRetranslatesAtTheNextEndStepAndBack) {
  // The table has one row for a text and one column for a language: column 0 holds the English
  // text and column 1 the one for language_index 1. It is in place before the checkpoints are
  // created.
  const Value csv = game.Call("ds_grid_create", {9, 1});
  game.Call("ds_grid_set", {csv, 0, 0, "Checkpoint Activated"});
  game.Call("ds_grid_set", {csv, 1, 0, "Point de sauvegarde"});
  game.SetGlobal("local_csv", csv);
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  CInstance* a = game.Create("obj_checkpoint_auto", 400, 400);
  game.SetGlobal("language_index", 1);
  for (CInstance* c : {node, a}) {
    // Changing the global alone does nothing yet. The checkpoint compares it with
    // stored_language_index in End Step and translates there.
    EXPECT_STREQ(game.Get(c, "checkpoint_text").text(), "Checkpoint Activated");
    game.RunEvent(c, EVENT_STEP, 2);
    EXPECT_STREQ(game.Get(c, "checkpoint_text").text(), "Point de sauvegarde");
    EXPECT_EQ(Num(c, "stored_language_index"), 1);
  }
  // The way back has to work although the text held at this point is the translated one.
  game.SetGlobal("language_index", 0);
  game.RunEvent(node, EVENT_STEP, 2);
  EXPECT_STREQ(game.Get(node, "checkpoint_text").text(), "Checkpoint Activated");
  // A text the table does not hold stays, and the language is recorded.
  game.Set(node, "checkpoint_text", "Uplink");
  game.SetGlobal("language_index", 1);
  game.RunEvent(node, EVENT_STEP, 2);
  EXPECT_STREQ(game.Get(node, "checkpoint_text").text(), "Uplink");
  EXPECT_EQ(Num(node, "stored_language_index"), 1);
}

// The index rises by 0.1 in each End Step, so 49 steps give 4.9 and the 50th reaches
// blinking_sprite_max, 5. There it is set to exactly 0 with no remainder.
TEST_F(CheckpointObjectsTest, TheOverlayAdvancesAFrameInTenStepsAndWraps) {
  CInstance* node = game.Create("obj_checkpoint", 200, 200);
  game.Set(node, "blinking_sprite", 753);  // a room's own look: the count stays sprite 750's
  for (int i = 0; i < 10; ++i) game.RunEvent(node, EVENT_STEP, 2);
  EXPECT_NEAR(Num(node, "blinking_sprite_index"), 1, 1e-9);
  for (int i = 0; i < 39; ++i) game.RunEvent(node, EVENT_STEP, 2);
  EXPECT_NEAR(Num(node, "blinking_sprite_index"), 4.9, 1e-9);
  game.RunEvent(node, EVENT_STEP, 2);
  EXPECT_EQ(Num(node, "blinking_sprite_index"), 0);
}

}  // namespace
}  // namespace xyl::test
