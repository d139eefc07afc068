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

}  // namespace
}  // namespace xyl::test
