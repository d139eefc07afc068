// The alarm-runner, the radio guard, the marker controller and the sound aura in the generated
// game, in Dodor's flat: the guards reach the enemy parent and the living-entity base through the
// data file's parent links, and all four run their events beside the player without an error.
#include <gtest/gtest.h>

#include <string>

#include "game/data/GeneratedFlat.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GeneratedSignals : public GameTest {
 protected:
  testkit::ScratchDir scratch{"generated_signals"};
};

TEST_F(GeneratedSignals, TheGuardsInheritTheEnemyParentAndShowBesideTheMarkersAndTheAura) {
  ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"),
                                            {"audio_play_sound_on", "audio_stop_sound", "draw_healthbar",
                                             "draw_triangle_colour", "draw_primitive_begin", "draw_vertex_colour",
                                             "draw_primitive_end"}));
  ASSERT_EQ(game.Instances("obj_player_parent").size(), 1u);
  struct Guard {
    const char* object;
    double hpMax;
    double tint;
  };
  for (const Guard& g : {Guard{"obj_enemy_alarm", 25, 16711935}, Guard{"obj_enemy_radio", 30, 8421376}}) {
    CInstance* e = game.Create(g.object, 200, 100);
    ASSERT_NE(e, nullptr) << g.object;
    EXPECT_EQ(game.Get(e, "hp_max").real(), g.hpMax) << g.object;
    EXPECT_EQ(game.Get(e, "life_type").text(), std::string("human")) << g.object;  // the living-entity base
    EXPECT_EQ(game.ListItems(game.Get(e, "sound_list_step")).size(), 10u) << g.object;  // the enemy parent
    game.Set(e, "see_time", 10);
  }
  EXPECT_EQ(game.Instances("obj_enemy_parent").size(), 2u);
  CInstance* markers = game.Create("obj_marker_controller", 0, 0, "controllers");
  CInstance* aura = game.Create("obj_sound_aura", 0, 0);
  for (CInstance* e : game.Instances("obj_enemy_parent")) game.RunEvent(e, EVENT_STEP, 2);
  game.RunEvent(aura, EVENT_STEP, 0);
  ASSERT_EQ(game.Instances("obj_sound_aura").size(), 1u);
  const CInstance* player = game.Instances("obj_player_parent")[0];
  EXPECT_EQ(aura->x, player->x) << "the aura is on the player";
  EXPECT_EQ(aura->y, player->y);
  game.RunEvent(markers, EVENT_STEP, 2);
  game.RunEvent(markers, EVENT_DRAW, 0);
  game.RunEvent(aura, EVENT_DRAW, 0);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Calls("draw_vertex_colour").size(), 91u) << "the aura's ring";
  EXPECT_FALSE(game.Calls("draw_triangle_colour").empty()) << "the guards' suspicion rings";
}

}  // namespace
}  // namespace xyl::test
