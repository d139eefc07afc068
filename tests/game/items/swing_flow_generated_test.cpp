// A swing and a throw run step by step in the generated game: the character's own Step counts the
// animation, alarm 11 ends it, and every frame until then the Draw goes through the animation
// script (the upper body or arm over the legs). A swing makes one damage volume, from its frame 1.
#include <gtest/gtest.h>

#include <string>

#include "game/data/GeneratedFlat.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace swing_flow_generated_test {

class SwingFlowGenerated : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"),
                                              {"audio_play_sound_on", "audio_stop_sound", "draw_ellipse_color",
                                               "draw_set_alpha", "draw_sprite_ext", "draw_self", "shader_set",
                                               "shader_reset"}));
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  }
  // One game step of the character: its three Step events, its alarm 11 counted down and run.
  void StepOf(CInstance* c) {
    for (int sub : {1, 0, 2}) game.RunEvent(c, EVENT_STEP, sub);
    if (c->alarm[11] > 0 && --c->alarm[11] == 0) {
      c->alarm[11] = -1;
      game.RunEvent(c, EVENT_ALARM, 11);
    }
  }
  // The draw_sprite_ext calls of one Draw of the character.
  int DrawOf(CInstance* c) {
    const size_t mark = game.Calls().size();
    game.RunEvent(c, EVENT_DRAW, 0);
    int sprites = 0;
    for (size_t i = mark; i < game.Calls().size(); ++i) sprites += game.Calls()[i].name == "draw_sprite_ext";
    return sprites;
  }
  testkit::ScratchDir scratch{"swing_flow_generated"};
};

TEST_F(SwingFlowGenerated, TheAnimationIsDrawnUntilItsAlarmAndItsCounterIsBackAtRestAfterwards) {
  struct Row {
    const char* who;
    const char* has;       // the attack flag the start raises
    const char* counter;   // the animation's step counter
    const char* flag;      // its run flag
    const char* duration;  // alarm 11 at the start
    int volumes;           // damage volumes made over the attack
  };
  const Row rows[] = {
      {"obj_dodor", "has_melee", "melee_sprite_index", "melee_sprite_flag", "melee_sprite_duration", 1},
      {"obj_ziv", "has_melee", "melee_sprite_index", "melee_sprite_flag", "melee_sprite_duration", 1},
      {"obj_spider", "has_melee", "melee_sprite_index", "melee_sprite_flag", "melee_sprite_duration", 1},
      {"obj_dodor", "has_grenade", "grenade_sprite_index", "grenade_sprite_flag", "grenade_sprite_duration", 0},
      {"obj_ziv", "has_grenade", "grenade_sprite_index", "grenade_sprite_flag", "grenade_sprite_duration", 0},
      {"obj_spider", "has_grenade", "grenade_sprite_index", "grenade_sprite_flag", "grenade_sprite_duration", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.who) + " " + row.has);
    CInstance* c = game.Instances(row.who).empty() ? game.Create(row.who, 300, 300) : game.Instances(row.who)[0];
    ASSERT_NE(c, nullptr);
    // The start as the player's Step and the attack state make it.
    game.Set(c, "attacked", 0);
    game.Set(c, "attack_angle", 0);
    game.Set(c, row.has, 1);
    game.Set(c, row.counter, 0);
    game.Set(c, row.flag, 1);
    const int duration = static_cast<int>(game.Get(c, row.duration).real());
    ASSERT_GT(duration, 0);
    c->alarm[11] = duration;
    const size_t volumesBefore = game.Instances("obj_damage").size();
    for (int step = 1; step < duration; ++step) {
      StepOf(c);
      ASSERT_EQ(game.Get(c, row.has).real(), 1) << step;
      EXPECT_GT(DrawOf(c), 0) << "the animation draws at step " << step;
    }
    StepOf(c);
    EXPECT_EQ(game.Get(c, row.has).real(), 0) << "alarm 11 ends the attack";
    EXPECT_EQ(DrawOf(c), 0) << "the living-entity base draws again";
    EXPECT_EQ(game.Instances("obj_damage").size() - volumesBefore, static_cast<size_t>(row.volumes));
    // The counter runs out a few steps later and stays at rest.
    for (int step = 0; step < 10; ++step) StepOf(c);
    EXPECT_EQ(game.Get(c, row.flag).real(), 0);
    EXPECT_EQ(game.Get(c, row.counter).real(), 0);
    EXPECT_EQ(game.LastError(), "");
    for (CInstance* volume : game.Instances("obj_damage")) game.Call("instance_destroy", {volume->id});
  }
}

}  // namespace swing_flow_generated_test
}  // namespace xyl::test
