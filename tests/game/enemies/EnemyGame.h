#pragma once
// The enemy test game: the living-entity base, the enemy parent, the melee tier parents and their
// nine guards and the room's pathfinding grid with their game code; stand-ins (no handlers) for
// the companions an enemy makes (hitbox, drop shadow, vision cone, melee reach volume). One room
// with the "Instances" and "controllers" layers. Audio and drawing are recorded.
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

class EnemyGameTest : public GameTest {
 protected:
  static inline const std::vector<std::string> kMeleeGuards = {
      "obj_enemy_melee_t1_thug", "obj_enemy_melee_t1_security", "obj_enemy_melee_t1_hp",
      "obj_enemy_melee_t2_thug", "obj_enemy_melee_t2_security", "obj_enemy_melee_t2_hp",
      "obj_enemy_melee_t3_thug", "obj_enemy_melee_t3_security", "obj_enemy_melee_t3_hp"};

  // `placed` go into the room; the room runs at `roomSpeed` steps per second.
  void LoadEnemyGame(int roomSpeed = 60, std::vector<PlacedInstance> placed = {}) {
    for (const char* name : {"audio_emitter_position", "audio_falloff_set_model", "audio_emitter_falloff",
                             "audio_emitter_gain", "audio_emitter_free", "audio_play_sound_on", "draw_self",
                             "shader_set", "shader_reset", "shader_set_uniform_f", "sprite_get_texture",
                             "texture_get_texel_width", "texture_get_texel_height"}) {
      game.StandIn(name);
    }
    game.StandIn("audio_emitter_create", [this](const std::vector<Value>&) { return Value(nextEmitter++); });
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    game.AddSprite("spr_guard", 4, 16, 16);
    game.AddObject({"obj_life_parent"});
    TestObject parent("obj_enemy_parent", "obj_life_parent");
    parent.sprite = "spr_guard";
    game.AddObject(parent);
    game.AddObject({"obj_enemy_grid"});
    for (const char* name : {"obj_enemy_hitbox", "obj_life_shadow", "obj_vision_cone", "obj_guard_m_range"}) {
      game.AddObject({name, "", false, false});
    }
    for (int tier = 1; tier <= 3; ++tier) {
      game.AddObject({"obj_enemy_melee_t" + std::to_string(tier) + "_parent", "obj_enemy_parent"});
    }
    for (const std::string& guard : kMeleeGuards) game.AddObject({guard, guard.substr(0, 18) + "_parent"});
    game.AddScript("message_box_test_builtin");
    TestRoom room("rm_enemy_test", std::move(placed), {"Instances", "controllers"});
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.SetGlobal("sound_volume", 0.7);
    game.Start();
    game.Call("game_set_speed", {roomSpeed, 0});
  }

  double Var(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  std::string Text(CInstance* i, const char* name) { return game.Get(i, name).text(); }
  Value Id(CInstance* i) { return game.RunScript("message_box_test_builtin", {"id"}, i); }
  double Builtin(CInstance* i, const char* name) { return game.Call("variable_instance_get", {Id(i), name}).real(); }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  std::vector<double> List(const Value& list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.real());
    return out;
  }
  std::vector<double> List(CInstance* i, const char* name) { return List(game.Get(i, name)); }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }  // ds_type_list
  // The live instance of `object` whose id is `id` (nullptr when none).
  CInstance* ById(const std::string& object, const Value& id) {
    for (CInstance* i : game.Instances(object)) {
      if (Id(i).real() == id.real()) return i;
    }
    return nullptr;
  }

  int nextEmitter = 40;
};

}  // namespace xyl::test
