// The attack animations over the generated game's own sprites: for each character, in every
// facing, standing and moving, upright and sneaking, cloaked or not, the shot, the swing and the
// throw run without an error, draw only sprites that the data file holds (the lists' and Ziv's
// overlays), leave legs from the character's own lists, and the swing's damage volume takes the
// strike sprite. The animation tests proper use made-up lists; this is the check against the data.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GeneratedFlat.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class AttackAnimGenerated : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"),
                                              {"audio_play_sound_on", "audio_stop_sound", "draw_ellipse_color",
                                               "draw_set_alpha", "draw_sprite_ext", "draw_self", "shader_set",
                                               "shader_reset"}));
    // The menus the title room left behind.
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  }
  std::set<double> Sprites(CInstance* c, std::initializer_list<const char*> lists) {
    std::set<double> out;
    for (const char* list : lists) {
      for (const Value& s : game.ListItems(game.Get(c, list))) out.insert(s.real());
    }
    return out;
  }
  bool Exists(double sprite) { return game.Call("sprite_exists", {sprite}).real() == 1; }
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
  testkit::ScratchDir scratch{"attack_anim_generated"};
};

TEST_F(AttackAnimGenerated, EveryShotSwingAndThrowDrawsTheDataFilesSprites) {
  constexpr int kStrikeSprite = 67;
  ASSERT_TRUE(Exists(kStrikeSprite));
  // In gamepad mode the shot aims along the stick, so every facing is reached.
  game.SetGlobal("controller", 1);
  const char* const characters[] = {"obj_dodor", "obj_ziv", "obj_spider"};
  const char* const flags[] = {"has_shot", "has_melee", "has_grenade"};
  const double angles[] = {0, 44, 45.5, 90, 134, 135, 200, 225, 270, 314.9, 315, 359, -30, 400};
  const std::pair<float, float> motions[] = {{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1.5f, -1.5f}};
  for (const char* who : characters) {
    SCOPED_TRACE(who);
    CInstance* c = game.Instances(who).empty() ? game.Create(who, 300, 300) : game.Instances(who)[0];
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(game.LastError(), "");
    const std::set<double> legs =
        Sprites(c, {"sprite_list_base_shoot", "sprite_list_base_sneak_shoot", "sprite_list_run_shoot",
                    "sprite_list_walk_shoot", "sprite_list_base_melee", "sprite_list_base_sneak_melee",
                    "sprite_list_run_melee", "sprite_list_walk_melee"});
    std::set<double> drawn, legsShown, strikes;
    int damages = 0;
    for (int anim = 0; anim < 3; ++anim) {
      for (double angle : angles) {
        for (const auto& [h, v] : motions) {
          for (int sneak : {0, 3}) {
            for (int cloak : {0, 1}) {
              for (int frame : {0, 1, 2, 3}) {
                for (int a = 0; a < 3; ++a) game.Set(c, flags[a], a == anim ? 1 : 0);
                game.Set(c, "vignette_black_alpha", 0);
                game.Set(c, "state", sneak);
                game.Set(c, "stored_state", sneak);
                game.Set(c, "stealth_key", frame % 2);
                game.Set(c, "invisible", cloak);
                game.Set(c, "attack_angle", angle);
                game.Set(c, "stick_angle", angle);
                game.Set(c, "stick_attack", 1);
                game.Set(c, "attacked", 0);
                // A frame of each animation that its counter reaches.
                game.Set(c, "shoot_sprite_index", frame * game.Get(c, "shoot_sprite_speed").real());
                game.Set(c, "melee_sprite_index", frame * 3);
                game.Set(c, "grenade_sprite_index", frame * 6);
                c->hspeed = h;
                c->vspeed = v;
                c->image_index = static_cast<float>(2 * frame);
                const size_t mark = game.Calls().size();
                const size_t volumes = game.Instances("obj_damage").size();
                game.RunEvent(c, EVENT_DRAW, 0);
                ASSERT_EQ(game.LastError(), "") << flags[anim] << " at " << angle;
                for (size_t i = mark; i < game.Calls().size(); ++i) {
                  const StandInCall& call = game.Calls()[i];
                  if (call.name == "draw_sprite_ext") drawn.insert(call.arguments[0].real());
                }
                legsShown.insert(c->sprite_index);
                if (game.Instances("obj_damage").size() > volumes) {
                  ++damages;
                  strikes.insert(game.Instances("obj_damage").back()->sprite_index);
                }
              }
            }
          }
        }
      }
    }
    for (double sprite : drawn) EXPECT_TRUE(Exists(sprite)) << sprite;
    for (double sprite : legsShown) EXPECT_EQ(legs.count(sprite), 1u) << sprite;
    EXPECT_EQ(strikes, std::set<double>{kStrikeSprite});
    // Every draw past the first swing frame made a volume: three of the four frames.
    EXPECT_EQ(damages, 3 * 14 * 6 * 2 * 2);
    // Cloaked, Vudodu hands her arm to a limb instead.
    EXPECT_EQ(game.Instances("obj_spider_limb").empty(), std::string(who) != "obj_spider");
    for (CInstance* limb : game.Instances("obj_spider_limb")) game.Call("instance_destroy", {limb->id});
    for (CInstance* volume : game.Instances("obj_damage")) game.Call("instance_destroy", {volume->id});
  }
}

// A swing and a throw run step by step: the character's own Step counts the animation, alarm 11
// ends it, and every frame until then the Draw goes through the animation script (the upper body
// or arm over the legs). A swing makes one damage volume, from its frame 1.
TEST_F(AttackAnimGenerated, TheAnimationIsDrawnUntilItsAlarmAndItsCounterIsBackAtRestAfterwards) {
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

}  // namespace
}  // namespace xyl::test
