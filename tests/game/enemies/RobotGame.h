#pragma once
// The robot test game: the enemy test game with the three robots and the shot light they own (the
// game's, its light surface left out), stand-ins (no handlers) for what else they make or aim at
// (their cones, bullets, missiles, explosions, the player and its hitbox) and for bullet-stopping
// blocks and smoke, and test scripts in place of the player hitbox
// points and the noise source (robot_test_scripts.cpp). Drawing, sound and path calls are recorded.
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"
#include "testkit/ScriptReplacement.h"

namespace xyl::test {

class RobotGameTest : public EnemyGameTest {
 protected:
  static constexpr double kHalf = 20;  // the test hitbox's corners: this far to either side, up and down

  void LoadRobotGame(int roomSpeed = 60) {
    swap.Replace("scr_find_player_hitbox", "robot_test_find_player_hitbox");
    swap.Replace("scr_create_sound", "robot_test_create_sound");
    for (const char* name :
         {"draw_sprite", "draw_sprite_ext", "draw_set_alpha", "draw_line_width_color", "audio_stop_sound",
          "mp_grid_path", "path_start", "path_end", "path_set_kind", "path_set_precision"}) {
      game.StandIn(name);
    }
    game.StandIn("audio_is_playing", [this](const std::vector<Value>&) { return Value(buzzing ? 1 : 0); });
    game.AddSprite("spr_robot", 8, 16, 16);
    game.AddSprite("spr_block", 1, 4, 4);
    for (const char* name : {"obj_player_parent", "obj_player_hitbox_dodor", "obj_vision_cone_bigbot",
                             "obj_vision_cone_spiderbot_quad", "obj_bullet", "obj_missile", "obj_turret_exp"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_Aura_Bullet_Light"});
    for (const char* name : {"obj_bullet_collision_block", "obj_smoke_new"}) {
      TestObject blocker(name, "", false, false);
      blocker.sprite = "spr_block";
      game.AddObject(blocker);
    }
    for (const char* name : {"obj_bot_melee", "obj_bot_big", "obj_bot_ranged"}) {
      TestObject robot(name, "obj_enemy_parent");
      robot.sprite = "spr_robot";
      game.AddObject(robot);
    }
    LoadEnemyGame(roomSpeed);
    game.Call("layer_create", {0, "lights_point"});  // where the robots' shot lights go
    for (const char* name : {"pause", "targetting", "robot_test_hitbox_calls", "Is_Console", "aura_active"}) {
      game.SetGlobal(name, 0);
    }
    game.SetGlobal("sound_em", 7);
    game.SetGlobal("robot_test_half", kHalf);
    game.SetGlobal("robot_test_hidden_after", 1000000);
    game.SetGlobal("robot_test_sounds", game.Call("ds_list_create"));
  }

  // A built-in variable of the instance, an alarm as "alarm[3]".
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  void Put(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }

  // The player standing at (px, py) with its hitbox on it.
  CInstance* Player(float px, float py) {
    CInstance* p = game.Create("obj_player_parent", px, py);
    game.Create("obj_player_hitbox_dodor", px, py);
    return p;
  }
  // A 4 x 4 block centred on (bx, by): it stops exactly the lines of fire that end there.
  CInstance* Block(double bx, double by, const char* object = "obj_bullet_collision_block") {
    return game.Create(object, static_cast<float>(bx - 2), static_cast<float>(by - 2));
  }
  // One step of the robot's attack branch; true when the step ran to its end.
  bool Attack(CInstance* robot) { return game.RunScript("robot_test_attack", {}, robot).real() == 1; }

  std::vector<std::string> Noises() {
    std::vector<std::string> out;
    for (const Value& v : game.ListItems(game.Global("robot_test_sounds"))) out.emplace_back(v.text());
    return out;
  }
  // The sounds played by audio_play_sound_on, in order.
  std::vector<double> SoundsPlayed() {
    std::vector<double> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  CInstance* Only(const std::string& object) {
    const std::vector<CInstance*> all = game.Instances(object);
    return all.size() == 1 ? all[0] : nullptr;
  }

  ScriptReplacement swap;
  bool buzzing = false;  // what audio_is_playing answers
};

}  // namespace xyl::test
