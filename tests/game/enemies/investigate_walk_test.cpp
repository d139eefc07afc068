// The walk of an investigating enemy to its point in whole steps of the game: it goes on after
// whatever held it still on the way (a freeze of the world, a hologram it watched) and ends at the
// point, where the search begins.
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"

namespace xyl::test {
namespace {

class InvestigateWalkTest : public EnemyGameTest {
 protected:
  void SetUp() override {
    for (const char* script : {"achievement_set", "scr_create_sound", "scr_spawn_mark", "scr_enemy_smoke",
                               "scr_perceive_player"}) {
      RecordScript(script);
    }
    for (int k = 0; k < 4; ++k) {
      game.AddSprite("spr_walk_" + std::to_string(k), 4, 16, 16);
      game.AddSprite("spr_idle_" + std::to_string(k), 4, 16, 16);
    }
    LoadEnemyGame(60);
  }

  Value Sprites(const char* prefix) {
    const Value list = game.Call("ds_list_create");
    for (int k = 0; k < 4; ++k) {
      game.Call("ds_list_add", {list, game.Call("asset_get_index", {Value((prefix + std::to_string(k)).c_str())})});
    }
    return list;
  }

  // An enemy at (100, 100) sent walking to (300, 100), as the patrol perception sends it.
  CInstance* Investigator() {
    CInstance* e = game.Create("obj_enemy_parent", 100, 100);
    game.Set(e, "sprite_list", Sprites("spr_walk_"));
    game.Set(e, "sprite_list_idle", Sprites("spr_idle_"));
    game.Set(e, "attack_desig", "melee");
    game.Set(e, "height", 50);
    game.Set(e, "investigate_x", 300);
    game.Set(e, "investigate_y", 100);
    game.RunScript("scr_investigate", {}, e);
    game.Set(e, "investigating", 1);
    game.Set(e, "state", 34);
    return e;
  }
};

// Held by a freeze (the player aiming, a hit pause) or by a hologram it watched, the enemy stands;
// once nothing holds it, it walks on at the walk's own speeds and arrives.
TEST_F(InvestigateWalkTest, AWalkHeldOnTheWayGoesOnAndArrives) {
  struct Hold {
    const char* what;
    const char* variable;
    bool global;
  };
  const Hold holds[] = {{"aiming", "targetting", true}, {"a hit pause", "pause", true},
                        {"a hologram", "perceive_holo", false}};
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.what);
    CInstance* e = Investigator();
    game.Step(5);
    const double before = Builtin(e, "x");
    EXPECT_GT(before, 100);
    if (h.global) {
      game.SetGlobal(h.variable, 1);
    } else {
      game.Set(e, h.variable, 1);
      game.Set(e, "holo_x", 100);
      game.Set(e, "holo_y", 0);
    }
    game.Step(10);
    EXPECT_NEAR(Builtin(e, "x"), before, 2.5) << "held still";
    if (h.global) {
      game.SetGlobal(h.variable, 0);
    } else {
      game.Set(e, h.variable, 0);
    }
    game.Step(10);
    EXPECT_NEAR(Builtin(e, "x"), before + 20, 3) << "walking on at move_speed_def";
    EXPECT_NEAR(Builtin(e, "image_speed"), Var(e, "image_speed_def"), 1e-6);
    for (int i = 0; i < 200 && Var(e, "investigating") == 1; ++i) game.Step();
    EXPECT_EQ(Var(e, "investigating"), 0) << "arrived";
    EXPECT_GT(Builtin(e, "x"), 300 - 35);
    game.Call("instance_destroy", {Id(e)});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
