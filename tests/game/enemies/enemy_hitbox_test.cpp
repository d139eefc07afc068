// The enemy hitbox: its defaults, its place on the middle of the enemy's body and its end after the
// enemy's, and its GUI bars: the health bar when pointed at, while an ability is aimed over the
// view port, or once the enemy is hurt; the stun bar while the enemy is stunned.
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/enemies/EnemyGame.h"
#include "game/enemies/EnemyStates.h"

namespace xyl::test {
namespace {

class EnemyHitboxTest : public EnemyGameTest {
 protected:
  void SetUp() override {
    RecordScript("scr_draw_healthbar_new");
    ReplaceScript("display_convert_world_to_gui", "enemy_test_world_to_gui");
    testScripts.push_back("flow_test_set_alarm");
    companionsWithCode = true;
    idleStates = true;
    for (const char* name : {"draw_healthbar", "draw_set_halign", "draw_set_valign"}) game.StandIn(name);
    game.StandIn("position_meeting", [this](const std::vector<Value>&) { return Value(mouseOver ? 1 : 0); });
    game.StandIn("rectangle_in_rectangle", [this](const std::vector<Value>&) { return Value(inPort); });
    LoadEnemyGame(60);
    game.SetGlobal("draw_ui", 0);
    game.SetGlobal("Gui_Scale_H", 2);
    enemy = game.Create("obj_enemy_parent", 300, 200);
    game.Set(enemy, "hp_max", 25);
    game.Set(enemy, "hp", 25);
    game.Set(enemy, "health_y", 70);
    hitbox = ById("obj_enemy_hitbox", game.Get(enemy, "hitbox"));
    ASSERT_NE(hitbox, nullptr);
    game.RunEvent(hitbox, EVENT_STEP, 0);
  }
  void DrawGuiBegin() { game.RunEvent(hitbox, EVENT_DRAW, 74); }

  bool mouseOver = false;
  int inPort = 0;  // 0 none, 1 inside, 2 across the edge
  CInstance* enemy = nullptr;
  CInstance* hitbox = nullptr;
};

TEST_F(EnemyHitboxTest, ANewHitboxHasNoOwnerAndTheDefaultBarOffset) {
  CInstance* h = game.Create("obj_enemy_hitbox", 0, 0);
  EXPECT_EQ(Var(h, "creator"), -4);
  EXPECT_EQ(Var(h, "health_y"), 90);
  EXPECT_EQ(Var(hitbox, "creator"), Id(enemy).real());
}

// The middle of the body is the top of the sprite plus half its height; the depth keeps the
// hitbox in front of everything at its place.
TEST_F(EnemyHitboxTest, TheHitboxStandsOnTheMiddleOfTheEnemysBody) {
  SetBuiltin(enemy, "x", 320);
  SetBuiltin(enemy, "y", 210);
  game.RunEvent(hitbox, EVENT_STEP, 0);
  EXPECT_EQ(Builtin(hitbox, "x"), 320);
  EXPECT_EQ(Builtin(hitbox, "y"), 218);  // spr_guard: 16 high, origin at the top
  EXPECT_EQ(Builtin(hitbox, "depth"), -218 - 9999);
}

TEST_F(EnemyHitboxTest, TheHitboxGoesInTheStepOrEndStepAfterItsEnemy) {
  for (int event : {0, 2}) {
    CInstance* e = game.Create("obj_enemy_parent", 40, 40);
    const Value h = game.Get(e, "hitbox");
    game.Call("instance_destroy", {Id(e), false});
    game.RunEvent(ById("obj_enemy_hitbox", h), EVENT_STEP, event);
    EXPECT_EQ(ById("obj_enemy_hitbox", h), nullptr) << event;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyHitboxTest, TheHealthBarShowsWhenPointedAtWhileAimingOverThePortOrOnceHurt) {
  struct Case {
    const char* what;
    bool mouse;
    int targetting, port;
    double hp;
    int drawUi;
    bool bar;
  };
  const Case cases[] = {
      {"unhurt", false, 0, 0, 25, 0, false},
      {"unhurt, pointed at", true, 0, 0, 25, 0, true},
      {"unhurt, aiming over the port", false, 1, 1, 25, 0, true},
      {"unhurt, aiming across the port's edge", false, 1, 2, 25, 0, true},
      {"unhurt, aiming outside the port", false, 1, 0, 25, 0, false},
      {"unhurt, over the port but not aiming", false, 0, 1, 25, 0, false},
      {"hurt", false, 0, 0, 10, 0, true},
      {"dead", false, 0, 0, 0, 0, false},
      {"dead, pointed at", true, 0, 0, -5, 0, true},
      {"hurt, interface hidden", true, 1, 1, 10, 1, false},
  };
  for (const Case& c : cases) {
    EnemyScriptCalls().clear();
    mouseOver = c.mouse;
    inPort = c.port;
    game.SetGlobal("targetting", c.targetting);
    game.SetGlobal("draw_ui", c.drawUi);
    game.Set(enemy, "hp", c.hp);
    DrawGuiBegin();
    const auto bars = ScriptCalls("scr_draw_healthbar_new");
    ASSERT_EQ(bars.size(), c.bar ? 1u : 0u) << c.what;
    if (c.bar) {
      std::vector<double> args;
      for (const Value& v : bars[0].arguments) args.push_back(v.real());
      EXPECT_EQ(args, (std::vector<double>{25, c.hp, 70, 50, 10, 2, 10})) << c.what;
      EXPECT_EQ(bars[0].self, Id(hitbox).real()) << c.what;
    }
    EXPECT_TRUE(game.Calls("draw_healthbar").empty()) << c.what << ": not stunned";
  }
}

// The port test takes the hitbox's bounding box against view 0's port rectangle.
TEST_F(EnemyHitboxTest, AimingComparesTheHitboxBoxWithThePortOfViewZero) {
  game.SetGlobal("targetting", 1);
  inPort = 1;
  DrawGuiBegin();
  const auto calls = game.Calls("rectangle_in_rectangle");
  ASSERT_EQ(calls.size(), 1u);
  std::vector<double> args;
  for (const Value& v : calls[0].arguments) args.push_back(v.real());
  EXPECT_EQ(args.at(0), Builtin(hitbox, "bbox_left"));
  EXPECT_EQ(args.at(1), Builtin(hitbox, "bbox_top"));
  EXPECT_EQ(args.at(2), Builtin(hitbox, "bbox_right"));
  EXPECT_EQ(args.at(3), Builtin(hitbox, "bbox_bottom"));
  const double xport = game.Call("view_get_xport", {0}).real();
  const double yport = game.Call("view_get_yport", {0}).real();
  EXPECT_EQ(args.at(4), xport);
  EXPECT_EQ(args.at(5), yport);
  EXPECT_EQ(args.at(6), xport + game.Call("view_get_wport", {0}).real());
  EXPECT_EQ(args.at(7), yport + game.Call("view_get_hport", {0}).real());
}

// 60 GUI units wide, (health_y + 20) x scale below the hitbox's GUI point and 8 x scale high,
// filled with what is left of the stun.
TEST_F(EnemyHitboxTest, AStunnedEnemyShowsTheStunBarEmptyingAsTheStunRunsOut) {
  game.Set(enemy, "state", kStunned);
  game.Set(enemy, "stun_duration", 60);
  game.RunScript("flow_test_set_alarm", {11, 15}, enemy);
  DrawGuiBegin();
  EXPECT_TRUE(ScriptCalls("scr_draw_healthbar_new").empty()) << "unhurt: no health bar";
  const auto bars = game.Calls("draw_healthbar");
  ASSERT_EQ(bars.size(), 1u);
  std::vector<double> args;
  for (const Value& v : bars[0].arguments) args.push_back(v.real());
  const double gx = 300 + 1000, gy = 208 + 2000;
  EXPECT_EQ(args, (std::vector<double>{gx - 30, gy + 90 * 2, gx + 30, gy + 98 * 2, 25, 0, kAmber, kAmber, 0, 1, 0}));
  EXPECT_EQ(game.Calls("draw_set_halign").back().arguments.at(0).real(), 1);
  EXPECT_EQ(game.Calls("draw_set_valign").back().arguments.at(0).real(), 1);
  // Hurt as well: both bars.
  game.Set(enemy, "hp", 12);
  DrawGuiBegin();
  EXPECT_EQ(ScriptCalls("scr_draw_healthbar_new").size(), 1u);
  EXPECT_EQ(game.Calls("draw_healthbar").size(), 2u);
}

TEST_F(EnemyHitboxTest, NoStunBarForADeadOrUnstunnedEnemyOrWithTheInterfaceHidden) {
  struct Case {
    int state;
    double hp;
    int drawUi;
  };
  game.Set(enemy, "stun_duration", 60);
  for (const Case& c : {Case{kStunned, 0, 0}, Case{kStunned, -2, 0}, Case{kPatrol, 20, 0}, Case{kStunned, 20, 1}}) {
    game.Set(enemy, "state", c.state);
    game.Set(enemy, "hp", c.hp);
    game.SetGlobal("draw_ui", c.drawUi);
    DrawGuiBegin();
    EXPECT_TRUE(game.Calls("draw_healthbar").empty()) << c.state << " " << c.hp << " " << c.drawUi;
  }
}

// A stun state entered without a stun length shows an empty bar instead of stopping the game.
TEST_F(EnemyHitboxTest, AStunWithoutALengthShowsAnEmptyBar) {
  game.Set(enemy, "state", kStunned);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) game.Set(enemy, "stun_duration", 0);
    DrawGuiBegin();
    ASSERT_EQ(game.Calls("draw_healthbar").size(), pass + 1u);
    EXPECT_EQ(game.Calls("draw_healthbar").back().arguments.at(4).real(), 0) << pass;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyHitboxTest, TheBarsUseTheEnemysOffsetOfTheMoment) {
  game.Set(enemy, "hp", 5);
  game.Set(enemy, "health_y", 40);
  DrawGuiBegin();
  EXPECT_EQ(Var(hitbox, "health_y"), 40);
  EXPECT_EQ(ScriptCalls("scr_draw_healthbar_new").at(0).arguments.at(2).real(), 40);
}

TEST_F(EnemyHitboxTest, TheHitboxIsNeverDrawnInTheRoom) {
  const size_t before = game.Calls("draw_self").size();
  game.RunEvent(hitbox, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_self").size(), before);
}

}  // namespace
}  // namespace xyl::test
