// The melee spider robot: its numbers over the enemy parent's, its four fixed cones and dark
// light, the shock drawn only in a step the attack state marked (two bolts from its head to the
// player's hitbox, the shared buzz, the light), the buzz stopped at room end, its death sound and
// what its Clean Up frees.
#include <map>
#include <string>
#include <vector>

#include "game/enemies/RobotGame.h"

namespace xyl::test {
namespace {

class BotMeleeTest : public RobotGameTest {
 protected:
  // The bolt segments drawn so far: each draw_line_width_color call's arguments.
  std::vector<std::vector<double>> Lines() {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : game.Calls("draw_line_width_color")) {
      std::vector<double> a;
      for (const Value& v : c.arguments) a.push_back(v.real());
      out.push_back(a);
    }
    return out;
  }
  void Draw(CInstance* robot, bool shock) {
    game.Set(robot, "draw_shock", shock ? 1 : 0);
    game.RunEvent(robot, EVENT_DRAW, 0);
  }
  size_t Buzzes() {
    size_t n = 0;
    for (double s : SoundsPlayed()) n += s == 110;
    return n;
  }
};

TEST_F(BotMeleeTest, CreateSetsItsNumbersOverTheEnemyParents) {
  LoadRobotGame(60);
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  const std::map<std::string, double> numbers = {
      {"move_speed_def", 2.5}, {"image_speed_def", 2.5 / 1.75}, {"shadow_x_scale", 1.5}, {"shadow_ratio", 1.1},
      {"shadow_y_shift", 2}, {"shadow_threshold", 0}, {"body_shadow", 1}, {"sight_angle_def", 25},
      {"sight_angle", 25}, {"hp_max", 40}, {"hp", 40}, {"melee_stun_duration_enemy", 26}, {"damage", 10},
      {"center_y", 23}, {"attack_speed", 1}, {"aggroed", 0}, {"mine_aggro", 0}, {"has_shot", 0}, {"draw_shock", 0},
      {"play_sound", 0}, {"bullet_cooldown_def", 20}, {"bullet_cooldown_aggro", 6}, {"bullet_cooldown", 20},
      {"bullet_loudness", 150}, {"shoot_range", 100}, {"height", 40}, {"ammo_flag", 0}, {"sprite_death", 495},
      {"sprite_body", 496},
      // what the robot leaves as the enemy parent set it
      {"state", 33}, {"sight_angle_list", -1}, {"body_flag", 1},
  };
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Var(r, name.c_str()), value) << name;
  EXPECT_EQ(Text(r, "life_type"), "robot");
  EXPECT_EQ(Text(r, "attack_desig"), "spiderbot_melee");
  EXPECT_EQ(Text(r, "designation"), "enemy");
  EXPECT_EQ(List(r, "move_angle_list"), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(List(r, "sprite_list_idle"), (std::vector<double>{489, 489, 489, 489}));
  EXPECT_EQ(List(r, "sprite_list"), (std::vector<double>{490, 493, 491, 492}));
  EXPECT_EQ(List(r, "sound_list_step"), (std::vector<double>{111, 112, 113, 114, 115, 116, 117, 118, 119, 120}));
  // The parent's cone is gone; four fixed cones of its own look right, up, left and down.
  EXPECT_TRUE(game.Instances("obj_vision_cone").empty());
  const char* cones[] = {"vision_cone_1", "vision_cone_2", "vision_cone_3", "vision_cone_4"};
  for (int k = 0; k < 4; ++k) {
    CInstance* cone = ById("obj_vision_cone_spiderbot_quad", game.Get(r, cones[k]));
    ASSERT_NE(cone, nullptr) << cones[k];
    EXPECT_EQ(Var(cone, "creator"), Id(r).real()) << cones[k];
    EXPECT_EQ(Var(cone, "move_angle"), 90 * k) << cones[k];
    EXPECT_EQ(Builtin(cone, "x"), 120) << cones[k];
    EXPECT_EQ(Builtin(cone, "y"), 80) << cones[k];
    EXPECT_EQ(game.LayerOf(cone), "Instances") << cones[k];
  }
  EXPECT_EQ(game.Instances("obj_vision_cone_spiderbot_quad").size(), 4u);
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light"));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  EXPECT_EQ(Var(light, "creator"), Id(r).real());
  EXPECT_EQ(Builtin(light, "x"), 100);
  EXPECT_EQ(Builtin(light, "y"), 100);
  EXPECT_EQ(game.LayerOf(light), "lights_point");
}

// Whatever an earlier step marked, the Begin Step clears the mark: outside the attack state
// nothing of the shock is drawn and no buzz starts.
TEST_F(BotMeleeTest, TheBeginStepClearsTheShockSoNothingIsDrawnOutsideTheAttack) {
  LoadRobotGame();
  Player(300, 80);
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  game.Set(r, "draw_shock", 1);
  game.RunEvent(r, EVENT_STEP, 1);
  EXPECT_EQ(Var(r, "draw_shock"), 0);
  game.RunEvent(r, EVENT_DRAW, 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Buzzes(), 0u);
  EXPECT_EQ(Var(r, "play_sound"), 0);
  EXPECT_EQ(Var(ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light")), "aura_light_alpha"), 0);
}

// Two fresh bolts per shocked frame, each from the robot's head (a pixel higher on frames 2 and 5)
// to the player's hitbox, each segment a width-3 glow under a width-1 core.
TEST_F(BotMeleeTest, AShockedFrameDrawsTwoBoltsFromTheHeadToThePlayersHitbox) {
  LoadRobotGame();
  Player(260, 140);
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  for (const auto& [frame, startY] : std::map<double, double>{
           {0, 55}, {1.5, 55}, {2, 54}, {2.9, 54}, {3, 55}, {4, 55}, {5, 54}, {5.5, 54}, {6, 55}, {7, 55}}) {
    const size_t before = Lines().size();
    const size_t alphas = game.Calls("draw_set_alpha").size();
    Put(r, "image_index", frame);
    Draw(r, true);
    const std::vector<std::vector<double>> all = Lines();
    const std::vector<std::vector<double>> lines(all.begin() + static_cast<long>(before), all.end());
    ASSERT_FALSE(lines.empty()) << frame;
    EXPECT_EQ(game.Calls("draw_set_alpha").at(alphas).arguments[0].real(), 1) << "alpha 1 first, " << frame;
    int starts = 0, ends = 0;
    for (const std::vector<double>& l : lines) {
      starts += l[0] == 120 && l[1] == startY;
      ends += l[2] == 260 && l[3] == 140;
    }
    // Each segment is drawn twice (glow, then core): two bolts start twice and end twice each.
    EXPECT_EQ(starts, 4) << frame;
    EXPECT_EQ(ends, 4) << frame;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i][4], i % 2 == 0 ? 3 : 1) << frame << " " << i;
  }
}

TEST_F(BotMeleeTest, TheShockKeepsTheBuzzGoingAndStopsItWhenItEnds) {
  LoadRobotGame();
  Player(260, 140);
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  const double emitter = Var(r, "enemy_em");
  Draw(r, true);
  ASSERT_EQ(Buzzes(), 1u);
  const StandInCall play = game.Calls("audio_play_sound_on").back();
  EXPECT_EQ(play.arguments[0].real(), emitter) << "on the robot's own emitter";
  EXPECT_EQ(play.arguments[2].real(), 0);
  EXPECT_EQ(play.arguments[3].real(), 1);
  EXPECT_EQ(Var(r, "play_sound"), 1);
  buzzing = true;
  Draw(r, true);
  EXPECT_EQ(Buzzes(), 1u) << "not restarted while it plays";
  Draw(r, false);
  ASSERT_EQ(game.Calls("audio_stop_sound").size(), 1u);
  EXPECT_EQ(game.Calls("audio_stop_sound")[0].arguments[0].real(), 110);
  EXPECT_EQ(Var(r, "play_sound"), 0);
  Draw(r, false);
  EXPECT_EQ(game.Calls("audio_stop_sound").size(), 1u) << "stopped once";
  // A buzz that ended by itself while the shock went on is started again.
  buzzing = false;
  Draw(r, true);
  EXPECT_EQ(Buzzes(), 2u);
  // A buzz already over when the shock ends is not stopped, and the robot still counts it as its own.
  Draw(r, false);
  EXPECT_EQ(game.Calls("audio_stop_sound").size(), 1u);
  EXPECT_EQ(Var(r, "play_sound"), 1);
}

// The buzz is one asset: the first robot whose shock ends cuts it for all, and a robot still
// shocking starts it again in its next Draw.
TEST_F(BotMeleeTest, TwoRobotsShareOneBuzz) {
  LoadRobotGame();
  Player(260, 140);
  CInstance* first = game.Create("obj_bot_melee", 120, 80);
  CInstance* second = game.Create("obj_bot_melee", 160, 80);
  Draw(first, true);
  buzzing = true;
  Draw(second, true);
  EXPECT_EQ(Buzzes(), 1u);
  EXPECT_EQ(Var(second, "play_sound"), 0) << "it never started the buzz";
  Draw(first, false);
  EXPECT_EQ(game.Calls("audio_stop_sound").size(), 1u);
  buzzing = false;
  Draw(second, true);
  EXPECT_EQ(Buzzes(), 2u);
  EXPECT_EQ(Var(second, "play_sound"), 1);
}

TEST_F(BotMeleeTest, EveryShockedFrameLightsTheLightForItsDuration) {
  LoadRobotGame();
  Player(260, 140);
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light"));
  game.Set(light, "aura_light_update", 0);
  Draw(r, true);
  EXPECT_EQ(Var(light, "aura_light_alpha"), 1);
  EXPECT_EQ(Num(light, "alarm[0]"), 5);
  EXPECT_EQ(Var(light, "aura_light_update"), 1);
  // Not lit again outside the shock: the light's own alarm darkens it five steps later.
  for (int step = 1; step <= 5; ++step) {
    game.Step();
    Draw(r, false);
    EXPECT_EQ(Var(light, "aura_light_alpha"), step < 5 ? 1 : 0) << step;
  }
  // A light that is gone is left alone.
  game.Call("instance_destroy", {Id(light)});
  Draw(r, true);
  EXPECT_EQ(game.LastError(), "");
}

// Without a player hitbox (the player gone in this very step) the bolts are left out; the buzz
// and the light still follow the shock.
TEST_F(BotMeleeTest, AShockWithoutAPlayerHitboxDrawsNoBolts) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  Draw(r, true);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Buzzes(), 1u);
  EXPECT_EQ(Var(ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light")), "aura_light_alpha"), 1);
}

TEST_F(BotMeleeTest, RoomEndStopsAPlayingBuzz) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  game.Set(r, "play_sound", 1);
  game.RunEvent(r, EVENT_OTHER, 5);
  EXPECT_TRUE(game.Calls("audio_stop_sound").empty()) << "nothing playing";
  EXPECT_EQ(Var(r, "play_sound"), 1);
  buzzing = true;
  game.RunEvent(r, EVENT_OTHER, 5);
  ASSERT_EQ(game.Calls("audio_stop_sound").size(), 1u);
  EXPECT_EQ(game.Calls("audio_stop_sound")[0].arguments[0].real(), 110);
  EXPECT_EQ(Var(r, "play_sound"), 0);
}

TEST_F(BotMeleeTest, ItsDeathSoundPlaysOnlyWhenItLeavesABody) {
  LoadRobotGame();
  for (double body : {1.0, 0.0}) {
    CInstance* r = game.Create("obj_bot_melee", 120, 80);
    game.Set(r, "body_flag", body);
    const size_t before = game.Calls("audio_play_sound_on").size();
    game.Call("instance_destroy", {Id(r)});
    std::vector<std::vector<double>> deaths;
    const std::vector<StandInCall> calls = game.Calls("audio_play_sound_on");
    for (size_t i = before; i < calls.size(); ++i) {
      if (calls[i].arguments[1].real() == 133) {
        deaths.push_back({calls[i].arguments[0].real(), calls[i].arguments[2].real(), calls[i].arguments[3].real()});
      }
    }
    if (body == 1) {
      EXPECT_EQ(deaths, (std::vector<std::vector<double>>{{7, 0, 100}})) << "on the global sound emitter";
    } else {
      EXPECT_TRUE(deaths.empty());
    }
  }
}

// The enemy parent's step-sound list is released when the robot's replaces it; the robot's own
// lists go with it, each once.
TEST_F(BotMeleeTest, ItsListsAreFreedOnceEach) {
  LoadRobotGame();
  game.StandIn("ds_list_destroy");
  CInstance* r = game.Create("obj_bot_melee", 120, 80);
  ASSERT_EQ(game.Calls("ds_list_destroy").size(), 1u) << "the parent's step sounds";
  std::vector<double> expected;
  for (const char* list : {"sound_list_melee_impact", "sound_list_step", "smoke_list", "sprite_list_idle",
                           "sprite_list", "move_angle_list"}) {
    expected.push_back(Var(r, list));
  }
  game.Call("instance_destroy", {Id(r)});
  std::vector<double> destroyed;
  for (const StandInCall& c : game.Calls("ds_list_destroy")) destroyed.push_back(c.arguments[0].real());
  destroyed.erase(destroyed.begin());
  EXPECT_EQ(destroyed, expected);
}

}  // namespace
}  // namespace xyl::test
