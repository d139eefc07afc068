// The player's body drawing: who draws the body (the living-entity base or the attack's animation
// script for the character in play) and the aim pinned to a dialogue kill's target.
#include <string>
#include <vector>

#include "game/player/PlayerBodyGame.h"

namespace xyl::test {
namespace {

class PlayerDrawTest : public PlayerBodyGameTest {
 protected:
  void SetUp() override { LoadBodyGame(); }
  // A character of that object with lists 1 to 13 under the names the scripts are given.
  CInstance* Character(const char* object, float px = 200, float py = 300) {
    CInstance* c = game.Create(object, px, py);
    const char* lists[] = {"sprite_list_base_shoot", "sprite_list_base_sneak_shoot", "sprite_list_run_shoot",
                           "sprite_list_walk_shoot", "sprite_list_arm_shoot",        "sprite_list_arm_sneak_shoot",
                           "sprite_list_base_melee", "sprite_list_base_sneak_melee", "sprite_list_run_melee",
                           "sprite_list_walk_melee", "sprite_list_melee_body",       "sprite_list_melee_sneak_body",
                           "sprite_list_grenade"};
    for (int k = 0; k < 13; ++k) game.Set(c, lists[k], k + 1);
    game.Set(c, "shoot_height", 25);
    return c;
  }
  void Draw(CInstance* c) {
    PlayerBodyScriptCalls().clear();
    drawSelfBefore = game.Calls("draw_self").size();
    game.RunEvent(c, EVENT_DRAW, 0);
  }
  size_t BaseDraws() const { return game.Calls("draw_self").size() - drawSelfBefore; }
  static std::vector<double> Reals(const std::vector<Value>& values) {
    std::vector<double> out;
    for (const Value& v : values) out.push_back(v.real());
    return out;
  }
  size_t drawSelfBefore = 0;
};

struct BodyCase {
  const char* what;
  double vignette;
  double shot, melee, grenade;
  const char* script;  // "" when the base draws, "none" when nothing is drawn
};

TEST_F(PlayerDrawTest, TheFlagsAndTheVignetteChooseWhoDrawsTheBody) {
  const BodyCase cases[] = {
      {"all flags 0: the base", -0.5, 0, 0, 0, ""},
      {"a shot at the default vignette", -0.5, 1, 0, 0, "scr_shoot_sprite_dodor"},
      {"a melee blow with the vignette exactly 0", 0, 0, 1, 0, "scr_melee_sprite_dodor"},
      {"a vignette above 0 leaves only the base, even mid-attack", 0.01, 1, 1, 1, ""},
      {"a throw", -0.5, 0, 0, 1, "scr_grenade_sprite_dodor"},
      {"the shot wins over the melee blow", -0.5, 1, 1, 0, "scr_shoot_sprite_dodor"},
      {"the melee blow wins over the throw", -0.5, 0, 1, 1, "scr_melee_sprite_dodor"},
      {"a flag of 2 draws nothing", -0.5, 2, 0, 0, "none"},
      {"a flag of 0.5 draws nothing", -0.5, 0, 0.5, 0, "none"},
  };
  CInstance* dodor = Character("obj_dodor");
  for (const BodyCase& c : cases) {
    game.Set(dodor, "vignette_black_alpha", c.vignette);
    game.Set(dodor, "has_shot", c.shot);
    game.Set(dodor, "has_melee", c.melee);
    game.Set(dodor, "has_grenade", c.grenade);
    Draw(dodor);
    const std::string script = c.script;
    if (script.empty()) {
      EXPECT_EQ(BaseDraws(), 1u) << c.what;
      EXPECT_TRUE(PlayerBodyScriptCalls().empty()) << c.what;
    } else if (script == "none") {
      EXPECT_EQ(BaseDraws(), 0u) << c.what;
      EXPECT_TRUE(PlayerBodyScriptCalls().empty()) << c.what;
    } else {
      EXPECT_EQ(BaseDraws(), 0u) << c.what;
      EXPECT_EQ(ScriptNames(), std::vector<std::string>{script}) << c.what;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerDrawTest, EachScriptGetsItsListsInOrder) {
  CInstance* ziv = Character("obj_ziv");
  game.Set(ziv, "has_shot", 1);
  Draw(ziv);
  ASSERT_EQ(ScriptCalls("scr_shoot_sprite_ziv").size(), 1u);
  EXPECT_EQ(Reals(ScriptCalls("scr_shoot_sprite_ziv")[0].arguments), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ScriptCalls("scr_shoot_sprite_ziv")[0].self, Id(ziv));
  game.Set(ziv, "has_shot", 0);
  game.Set(ziv, "has_melee", 1);
  Draw(ziv);
  ASSERT_EQ(ScriptCalls("scr_melee_sprite_ziv").size(), 1u);
  EXPECT_EQ(Reals(ScriptCalls("scr_melee_sprite_ziv")[0].arguments), (std::vector<double>{7, 8, 9, 10, 11, 12}));
  game.Set(ziv, "has_melee", 0);
  game.Set(ziv, "has_grenade", 1);
  Draw(ziv);
  ASSERT_EQ(ScriptCalls("scr_grenade_sprite_ziv").size(), 1u);
  // Standing, running and walking melee bodies, then the throw: no sneaking list.
  EXPECT_EQ(Reals(ScriptCalls("scr_grenade_sprite_ziv")[0].arguments), (std::vector<double>{7, 9, 10, 13}));
}

struct WhoCase {
  const char* what;
  std::vector<const char*> present;
  const char* script;  // of the shot; "" when none runs
};

// The drawing character's own script draws its attack; a body that is none of the three takes the
// first present of Dodor, Ziv and Vudodu. The first character listed is the one drawn.
TEST_F(PlayerDrawTest, TheScriptIsTheDrawnCharactersOwnElseTheFirstPresent) {
  const WhoCase cases[] = {
      {"Vudodu alone", {"obj_spider"}, "scr_shoot_sprite_spider"},
      {"Ziv alone", {"obj_ziv"}, "scr_shoot_sprite_ziv"},
      {"Vudodu drawn with Ziv present", {"obj_spider", "obj_ziv"}, "scr_shoot_sprite_spider"},
      {"Ziv drawn with Vudodu present", {"obj_ziv", "obj_spider"}, "scr_shoot_sprite_ziv"},
      {"Vudodu drawn with all three", {"obj_spider", "obj_ziv", "obj_dodor"}, "scr_shoot_sprite_spider"},
      {"a bare body with Ziv and Vudodu", {"obj_player_test", "obj_spider", "obj_ziv"}, "scr_shoot_sprite_ziv"},
      {"a bare body with all three", {"obj_player_test", "obj_spider", "obj_ziv", "obj_dodor"}, "scr_shoot_sprite_dodor"},
      {"a bare body alone draws nothing", {"obj_player_test"}, ""},
  };
  for (const WhoCase& c : cases) {
    std::vector<CInstance*> made;
    for (const char* object : c.present) made.push_back(Character(object));
    CInstance* drawn = made.front();
    game.Set(drawn, "has_shot", 1);
    Draw(drawn);
    if (std::string(c.script).empty()) {
      EXPECT_TRUE(PlayerBodyScriptCalls().empty()) << c.what;
    } else {
      EXPECT_EQ(ScriptNames(), std::vector<std::string>{c.script}) << c.what;
    }
    EXPECT_EQ(BaseDraws(), 0u) << c.what;
    for (CInstance* m : made) Destroy(m);
  }
  EXPECT_EQ(game.LastError(), "");
}

struct KillCase {
  const char* what;
  bool npc;
  bool body;
  double controller;
  double targetY;  // of the target (x 200); the gun is at (200, 275)
  double angle;    // expected attack_angle; -1: left at 33
  double mouseX, mouseY;  // expected Mouse_X, Mouse_Y (-1: left as they were)
  bool pointerMoves;
};

TEST_F(PlayerDrawTest, ADialogueKillAimsAtTheTarget) {
  // GUI x = 10 + (200 - 100) / 480 * 1920 = 410; y = 20 + (ty - 50) / 270 * 1080.
  const KillCase cases[] = {
      {"the NPC's hitbox straight above", true, false, 0, 140, 90, 410, 380, true},
      {"an enemy body straight below", false, true, 0, 320, 270, 410, 1100, true},
      {"both: the NPC's hitbox is the target", true, true, 0, 140, 90, 410, 380, true},
      {"on a gamepad the pointer stays", true, false, 1, 140, 90, 410, 380, false},
      {"no target: nothing moves", false, false, 0, 140, -1, -1, -1, false},
  };
  // What the display manager sets: the GUI-to-window scale of the world cursor.
  game.SetGlobal("Gui_Scale_W", 1);
  game.SetGlobal("Gui_Scale_H", 1);
  for (const KillCase& c : cases) {
    game.SetGlobal("controller", c.controller);
    CInstance* dodor = Character("obj_dodor");
    // After the character's Create, which centres the cursor.
    game.SetGlobal("Mouse_X", 5);
    game.SetGlobal("Mouse_Y", 6);
    game.Set(dodor, "dialogue_kill", 1);
    game.Set(dodor, "attack_angle", 33);
    game.Set(dodor, "stick_angle", 33);
    std::vector<CInstance*> made;
    if (c.body) {
      // The body sits elsewhere unless it is the target.
      made.push_back(game.Create("obj_enemy_body", 200, c.npc ? 900 : c.targetY));
    }
    if (c.npc) {
      CInstance* hitbox = game.Create("obj_npc_test_hitbox", 200, c.targetY);
      CInstance* npc = game.Create("obj_npc_parent", 600, 600);
      game.Set(npc, "hitbox", Id(hitbox));
      made.push_back(hitbox);
      made.push_back(npc);
    }
    const size_t pointerBefore = game.Calls("window_mouse_set").size();
    Draw(dodor);
    if (c.angle < 0) {
      EXPECT_EQ(Var(dodor, "attack_angle"), 33) << c.what;
      EXPECT_EQ(Global("Mouse_X"), 5) << c.what;
      EXPECT_EQ(Global("Mouse_Y"), 6) << c.what;
    } else {
      EXPECT_NEAR(Var(dodor, "attack_angle"), c.angle, 1e-9) << c.what;
      EXPECT_NEAR(Var(dodor, "stick_angle"), c.angle, 1e-9) << c.what;
      EXPECT_NEAR(Global("Mouse_X"), c.mouseX, 1e-9) << c.what;
      EXPECT_NEAR(Global("Mouse_Y"), std::min(c.mouseY, 1080.0), 1e-9) << c.what;
    }
    const auto pointer = game.Calls("window_mouse_set");
    EXPECT_EQ(pointer.size() - pointerBefore, c.pointerMoves ? 1u : 0u) << c.what;
    if (c.pointerMoves && pointer.size() > pointerBefore) {
      EXPECT_NEAR(pointer.back().arguments[0].real(), c.mouseX, 1e-9) << c.what;
    }
    // The body is drawn in the same frame.
    EXPECT_EQ(BaseDraws(), 1u) << c.what;
    EXPECT_EQ(game.LastError(), "") << c.what;
    Destroy(dodor);
    for (CInstance* m : made) Destroy(m);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerDrawTest, AShotDrawsTheBodyThroughTheBaseAndTheArmOverIt) {
  // Dodor's own script in place of its recorder: the whole path of a shot's frame.
  const std::string name = "xyl_Script_scr_shoot_sprite_dodor";
  ASSERT_EQ(savedScripts.count(name), 1u);
  CompiledCode_Register(name.c_str(), savedScripts[name]);
  CInstance* dodor = Character("obj_dodor");
  const char* lists[] = {"sprite_list_base_shoot", "sprite_list_base_sneak_shoot", "sprite_list_run_shoot",
                         "sprite_list_walk_shoot", "sprite_list_arm_shoot",        "sprite_list_arm_sneak_shoot"};
  for (int k = 0; k < 6; ++k) {
    const Value list = game.Call("ds_list_create");
    for (int e = 0; e < 4; ++e) game.Call("ds_list_add", {list, 10 * k + e});
    game.Set(dodor, lists[k], list);
  }
  game.SetGlobal("controller", 1);
  game.Set(dodor, "stick_angle", 0);
  game.Set(dodor, "has_shot", 1);
  // What Dodor's Create sets up for the recoil (a stand-in here).
  game.Set(dodor, "shoot_sprite_index", 0);
  game.Set(dodor, "shoot_sprite_speed", 6);
  const size_t before = game.Calls().size();
  Draw(dodor);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(BaseDraws(), 1u);
  EXPECT_EQ(B(dodor, "sprite_index").real(), 0) << "the standing legs, right";
  std::vector<std::string> draws;
  for (size_t i = before; i < game.Calls().size(); ++i) {
    const StandInCall& c = game.Calls()[i];
    if (c.name == "draw_self" || c.name == "draw_sprite_ext") draws.push_back(c.name);
  }
  EXPECT_EQ(draws, (std::vector<std::string>{"draw_self", "draw_sprite_ext"}));
  const std::vector<Value> arm = game.Calls("draw_sprite_ext").back().arguments;
  EXPECT_EQ(arm[0].real(), 40) << "the right arm";
  EXPECT_EQ(arm[2].real(), 202);
  EXPECT_EQ(arm[3].real(), 278);
}

}  // namespace
}  // namespace xyl::test
