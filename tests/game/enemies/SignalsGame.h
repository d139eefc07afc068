#pragma once
// The enemy test game with what the alarm-runner, the radio guard, the marker controller, the
// sound aura and the enemies' noise, smoke and investigation scripts meet: alarm panels (and a
// child kind), the muzzle light, turrets, the player and its hitbox, smoke clouds, sight walls
// and noise events, all without handlers. The room adds the "lights_point" and "tile_floor"
// layers. The marks' spawner and the ring drawing are stood in for by recorders that add their
// arguments to the globals `signals_marks` and `signals_rings` (each ring with the draw alpha).
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"
#include "testkit/ScriptReplacement.h"

namespace xyl::test {

class SignalsGameTest : public EnemyGameTest {
 protected:
  static constexpr int kSpriteSquare = 32;  // clouds, walls and turrets are 32-pixel squares

  void LoadSignalsGame(int roomSpeed = 60, std::vector<PlacedInstance> placed = {}) {
    scripts.Replace("scr_spawn_mark", "signals_test_spawn_mark");
    scripts.Replace("scr_draw_circle_bar", "signals_test_circle_bar");
    for (const char* name : {"scr_draw_circle_bar", "scr_range_finder", "scr_enemy_smoke",
                             "scr_create_sound", "scr_investigate", "scr_find_player_hitbox",
                             "signals_test_set_alarm", "signals_test_alarm", "ability_test_start_path"}) {
      testScripts.push_back(name);  // ahead of the state scripts, which keep their own indices
    }
    // The guards' states do nothing here: what is tested is the signalling around them.
    idleStates = true;
    for (const char* name : {"draw_healthbar", "draw_primitive_begin", "draw_vertex_colour", "draw_primitive_end"}) {
      game.StandIn(name);
    }
    game.AddSprite("spr_signals_square", 1, kSpriteSquare, kSpriteSquare);
    game.AddObject({"obj_enemy_alarm", "obj_enemy_parent"});
    game.AddObject({"obj_enemy_radio", "obj_enemy_parent"});
    game.AddObject({"obj_marker_controller"});
    game.AddObject({"obj_sound_aura"});
    for (const char* name : {"obj_alarm", "obj_Aura_Bullet_Light", "obj_question", "obj_player_parent",
                             "obj_player_hitbox_dodor", "obj_sound_source"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_alarm_child", "obj_alarm", false, false});
    for (const char* name : {"obj_turret", "obj_smoke_new", "obj_collision_sight_parent"}) {
      TestObject square(name, "", false, false);
      square.sprite = "spr_signals_square";
      game.AddObject(square);
    }
    // The first room is the one the game starts in.
    TestRoom room("rm_signals_test", std::move(placed), {"Instances", "controllers", "lights_point", "tile_floor"});
    room.speed = roomSpeed;
    game.AddRoom(room);
    LoadEnemyGame(roomSpeed);
    game.SetGlobal("signals_marks", game.Call("ds_list_create"));
    game.SetGlobal("signals_rings", game.Call("ds_list_create"));
  }

  // One recorded call: its arguments in order.
  std::vector<std::vector<double>> Recorded(const char* global, size_t width) {
    const std::vector<double> all = List(game.Global(global));
    std::vector<std::vector<double>> calls;
    for (size_t i = 0; i + width <= all.size(); i += width) {
      calls.emplace_back(all.begin() + i, all.begin() + i + width);
    }
    return calls;
  }
  // target, mark object, height, duration, permanent
  std::vector<std::vector<double>> Marks() { return Recorded("signals_marks", 5); }
  // the eleven arguments of scr_draw_circle_bar, then the draw alpha of the moment
  std::vector<std::vector<double>> Rings() { return Recorded("signals_rings", 12); }

  void SetAlarm(CInstance* i, int n, double steps) { game.RunScript("signals_test_set_alarm", {n, steps}, i); }
  double Alarm(CInstance* i, int n) { return game.RunScript("signals_test_alarm", {n}, i).real(); }

  ScriptReplacement scripts;
};

}  // namespace xyl::test
