// The ranged guards' shooting stance as their Draw shows it: the body by the facing of the aim and
// by walking or standing, the pistol arm (tier 1) or the rifle and arm (tiers 2 and 3) at the shot
// frame, turned onto the aim, in the order that puts them over or under the body, with the tint
// that the guard's targeting, stun and hit flags give.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/enemies/RangedGame.h"

namespace xyl::test {
namespace {

using Seq = std::vector<std::string>;

class RangedDrawTest : public RangedGameTest {
 protected:
  void SetUp() override {
    RangedGameTest::SetUp();
    LoadRangedGame(60);
    FixRandom({{{-100, 100}, 33}});
  }

  // A guard at (200, 200) in its stance, aiming at `angle` degrees: the target straight to the
  // right of its aim point and the rest as spread, so the angle comes out exact.
  CInstance* Aiming(const char* guard, double angle, double shotIndex) {
    CInstance* e = game.Create(guard, 200, 200);
    game.Set(e, "state", 36);
    game.Set(e, "has_shot", 1);
    game.Set(e, "attack_x", 300);
    game.Set(e, "attack_y", 200 - Var(e, "height"));
    game.Set(e, "angle_spread", angle);
    game.Set(e, "shoot_sprite_index", shotIndex);
    return e;
  }

  // What one Draw of `e` did, in order: "body" (the inherited draw), "shader n", "reset", and each
  // sprite layer as "sprite frame x y xscale yscale angle colour alpha".
  Seq Draw(CInstance* e) {
    const size_t from = game.Calls().size();
    game.RunEvent(e, EVENT_DRAW, 0);
    Seq out;
    for (size_t i = from; i < game.Calls().size(); ++i) {
      const StandInCall& call = game.Calls()[i];
      if (call.name == "draw_self") out.push_back("body");
      if (call.name == "shader_set") out.push_back("shader " + Number(call.arguments[0].real()));
      if (call.name == "shader_reset") out.push_back("reset");
      if (call.name == "draw_sprite_ext") {
        std::string layer;
        for (const Value& v : call.arguments) layer += (layer.empty() ? "" : " ") + Number(v.real());
        out.push_back(layer);
      }
    }
    return out;
  }
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
  }
};

TEST_F(RangedDrawTest, ThePistolArmTurnsOntoTheAimOverTheBodyOrUnderItFacingUp) {
  struct Case {
    double angle;
    double body;
    Seq drawn;
  };
  // The tier 1 security guard: standing bodies 317-320, arms 326, 328, 327, 325; frame 13 / 6 = 2.
  const Case cases[] = {
      {0, 317, {"body", "reset", "326 2 201 174 1 1 0 16777215 1", "reset", "reset"}},
      {35, 317, {"body", "reset", "326 2 201 174 1 1 35 16777215 1", "reset", "reset"}},
      // Within the runtime's tolerance of 35.
      {35.000005, 317, {"body", "reset", "326 2 201 174 1 1 35.000005 16777215 1", "reset", "reset"}},
      {35.5, 318, {"328 2 205 177 1 1 -54.5 16777215 1", "body", "reset", "reset", "reset"}},
      {145, 319, {"body", "reset", "327 2 199 174 1 1 325 16777215 1", "reset", "reset"}},
      {215, 320, {"body", "reset", "325 2 195 175 1 1 305 16777215 1", "reset", "reset"}},
      {324.9, 320, {"body", "reset", "325 2 195 175 1 1 414.9 16777215 1", "reset", "reset"}},
      {325, 317, {"body", "reset", "326 2 201 174 1 1 325 16777215 1", "reset", "reset"}},
      {368, 317, {"body", "reset", "326 2 201 174 1 1 368 16777215 1", "reset", "reset"}},  // unwrapped
      {-10, 317, {"body", "reset", "326 2 201 174 1 1 -10 16777215 1", "reset", "reset"}},
  };
  for (const Case& c : cases) {
    CInstance* e = Aiming("obj_enemy_ranged_t1_security", c.angle, 13);
    EXPECT_EQ(Draw(e), c.drawn) << c.angle;
    EXPECT_EQ(Builtin(e, "sprite_index"), c.body) << c.angle;
    EXPECT_NEAR(Var(e, "attack_angle"), c.angle, 1e-9) << c.angle;
  }
}

// A guard that moved since its last step shows its walking body, and its arm sits differently
// facing left or right.
TEST_F(RangedDrawTest, AWalkingGuardShowsItsWalkingBodyWithTheArmInItsWalkingPlace) {
  struct Case {
    double angle;
    double body;
    std::string arm;
  };
  const Case cases[] = {{0, 321, "326 2 199 176 1 1 0 16777215 1"},
                        {90, 322, "328 2 205 177 1 1 0 16777215 1"},
                        {180, 323, "327 2 201 176 1 1 360 16777215 1"},
                        {270, 324, "325 2 195 175 1 1 360 16777215 1"}};
  for (const Case& c : cases) {
    CInstance* e = Aiming("obj_enemy_ranged_t1_security", c.angle, 13);
    game.Set(e, "y_prev", 199);  // one pixel is enough
    const Seq drawn = Draw(e);
    EXPECT_EQ(Builtin(e, "sprite_index"), c.body) << c.angle;
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.arm), drawn.end()) << c.angle;
  }
}

TEST_F(RangedDrawTest, TheBodyStandsStillWhileTheWorldDoesButTheAimFollows) {
  for (const char* guard : {"obj_enemy_ranged_t1_hp", "obj_enemy_ranged_t2_hp"}) {
    struct Case {
      double pause, targetting, speed;
    };
    for (const Case& c : {Case{0, 0, 0.5}, Case{1, 0, 0}, Case{0, 1, 0}, Case{1, 1, 0}}) {
      game.SetGlobal("pause", c.pause);
      game.SetGlobal("targetting", c.targetting);
      CInstance* e = Aiming(guard, 100, 7);
      Draw(e);
      EXPECT_EQ(Builtin(e, "image_speed"), c.speed) << guard << " " << c.pause << c.targetting;
      EXPECT_EQ(Var(e, "attack_angle"), 100) << guard << " " << c.pause << c.targetting;
    }
  }
}

// The arm (tier 1) or the rifle (tiers 2 and 3) takes the first tint that holds: targeted,
// hovered, stunned without a fresh hit or stun bolt, after a hit, after a stun bolt.
TEST_F(RangedDrawTest, TheArmOrRifleTakesTheTintOfTheGuardsFlags) {
  struct Case {
    const char* what;
    double targeted, hovered, state, hit, hitAfter, taserAfter;
    Seq tint;
  };
  const Case cases[] = {
      {"plain", 0, 0, 36, 0, 0, 0, {}},
      {"targeted", 1, 0, 36, 0, 0, 0, {"shader 1"}},
      {"targeted and stunned", 1, 0, 177, 0, 0, 0, {"shader 1"}},
      {"targeted and hovered", 1, 1, 36, 0, 0, 0, {"shader 1"}},
      {"hovered", 0, 1, 36, 0, 0, 0, {"shader 5"}},
      {"stunned", 0, 0, 177, 0, 0, 0, {"shader 0"}},
      {"stunned with a fresh hit", 0, 0, 177, 1, 0, 0, {}},
      {"a fresh hit alone", 0, 0, 36, 1, 0, 0, {}},
      {"after a hit", 0, 0, 36, 0, 1, 0, {"shader 0"}},
      {"after a stun bolt", 0, 0, 36, 0, 0, 1, {"shader 2"}},
      {"stunned after a stun bolt", 0, 0, 177, 0, 0, 1, {"shader 2"}},
  };
  for (const char* guard : {"obj_enemy_ranged_t1_security", "obj_enemy_ranged_t3_thug"}) {
    const bool rifle = std::string(guard).find("_t3_") != std::string::npos;
    for (const Case& c : cases) {
      // Facing up, where both scripts tint the layer drawn before the body.
      CInstance* e = Aiming(guard, 90, 1);
      game.Set(e, "targeted", c.targeted);
      game.Set(e, "hovered", c.hovered);
      game.Set(e, "state", c.state);
      game.Set(e, "hit", c.hit);
      game.Set(e, "hit_after", c.hitAfter);
      game.Set(e, "taser_hit_after", c.taserAfter);
      if (!rifle && c.state != 36) game.Set(e, "has_shot", 1);
      if (rifle && c.state != 36) continue;  // tiers 2 and 3 leave the stance outside the attack
      const size_t uniforms = game.Calls("shader_set_uniform_f").size();
      const Seq drawn = Draw(e);
      Seq tint;
      for (const std::string& step : drawn) {
        if (step.rfind("shader", 0) == 0) tint.push_back(step);
        if (step.find(' ') != std::string::npos && step.rfind("shader", 0) != 0) break;  // the first layer
      }
      EXPECT_EQ(tint, c.tint) << guard << " " << c.what;
      // The reset and the outline's end close every draw.
      ASSERT_GE(drawn.size(), 2u);
      EXPECT_EQ(drawn[drawn.size() - 1], "reset") << guard << " " << c.what;
      EXPECT_EQ(drawn[drawn.size() - 2], "reset") << guard << " " << c.what;
      if (c.taserAfter) {
        EXPECT_EQ(Var(e, "_seed"), 33) << guard;
        EXPECT_EQ(Var(e, "_uniSeed"), 1) << guard;
        const std::vector<StandInCall> set = game.Calls("shader_set_uniform_f");
        ASSERT_GT(set.size(), uniforms) << guard;
        EXPECT_EQ(Args(set.back()), (std::vector<double>{1, 33})) << guard;
      }
    }
  }
}

// The rifle goes under the body except facing down, the arm over it facing left or right and not
// at all facing up or down; tier 3 holds both a little differently.
TEST_F(RangedDrawTest, TheRifleAndArmLayersFollowTheFacingAndTheTier) {
  struct Case {
    const char* guard;
    double angle;
    Seq drawn;
  };
  // Frame 7 / 3 = 2 (tier 2), 7 / 1 = 7 (tier 3). Targeted: the tint goes on before the rifle and
  // the body's own draw ends it, so an arm drawn after the body is plain.
  const Case cases[] = {
      {"obj_enemy_ranged_t2_thug", 10,
       {"shader 1", "373 2 200 180 1 1 10 16777215 1", "body", "reset", "371 2 198 180 1 1 10 16777215 1", "reset",
        "reset"}},
      {"obj_enemy_ranged_t2_thug", 90,
       {"shader 1", "374 2 205 180 1 1 0 16777215 1", "body", "reset", "reset", "reset"}},
      {"obj_enemy_ranged_t2_thug", 180,
       {"shader 1", "375 2 200 180 1 1 360 16777215 1", "body", "reset", "372 2 202 180 1 1 360 16777215 1", "reset",
        "reset"}},
      {"obj_enemy_ranged_t2_thug", 270,
       {"body", "reset", "shader 1", "376 2 195 180 1 1 360 16777215 1", "reset", "reset"}},
      {"obj_enemy_ranged_t3_hp", 10,
       {"shader 1", "663 7 198 177 1 1 10 16777215 1", "body", "reset", "657 7 200 178 1 1 10 16777215 1", "reset",
        "reset"}},
      {"obj_enemy_ranged_t3_hp", 90,
       {"shader 1", "664 7 205 172 1 1 0 16777215 1", "body", "reset", "reset", "reset"}},
      {"obj_enemy_ranged_t3_hp", 180,
       {"shader 1", "662 7 202 177 1 1 360 16777215 1", "body", "reset", "656 7 200 178 1 1 360 16777215 1", "reset",
        "reset"}},
      {"obj_enemy_ranged_t3_hp", 270,
       {"body", "reset", "shader 1", "665 7 195 180 1 1 360 16777215 1", "reset", "reset"}},
  };
  for (const Case& c : cases) {
    CInstance* e = Aiming(c.guard, c.angle, 7);
    game.Set(e, "targeted", 1);
    EXPECT_EQ(Draw(e), c.drawn) << c.guard << " " << c.angle;
  }
}

TEST_F(RangedDrawTest, TheRifleGuardsBodyFollowsFacingAndMovement) {
  struct Case {
    double angle;
    bool walking;
    double body;
  };
  // The tier 2 hp guard: standing 623, 622, 621, 620; walking 631, 629, 630, 628.
  const Case cases[] = {{35, false, 623}, {35.5, false, 622}, {145, false, 621}, {215, false, 620},
                        {325, false, 623}, {0, true, 631},     {100, true, 629},  {200, true, 630},
                        {300, true, 628}};
  for (const Case& c : cases) {
    CInstance* e = Aiming("obj_enemy_ranged_t2_hp", c.angle, 0);
    if (c.walking) game.Set(e, "x_prev", 201);
    Draw(e);
    EXPECT_EQ(Builtin(e, "sprite_index"), c.body) << c.angle << " " << c.walking;
  }
}

}  // namespace
}  // namespace xyl::test
