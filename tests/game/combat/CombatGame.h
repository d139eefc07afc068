#pragma once
// The combat test game: the damage volumes, the bullet and the hit effects run their own handlers;
// the characters, enemies, NPCs, their hitboxes, the damage numbers, the camera, the stun sight and
// the bullet-blocking wall are stand-ins without handlers. The neighbours' scripts that combat
// calls by name (the stun, the noise event, the achievement, the trail drawing) are replaced,
// while a test runs, by recorders of their calls (RecordedScripts.h). One room with the
// "Instances", "controllers" and "tile_floor3" layers; sounds and drawing are recorded.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/HitboxKeys.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "game/combat/RecordedScripts.h"

namespace xyl::test {


inline constexpr double kGolden = 250 + 189 * 256 + 47 * 65536;
inline constexpr double kFlesh = 251 + 73 * 256 + 52 * 65536;

class CombatGameTest : public GameTest {
 protected:
  void SetUp() override {
    recorders.Replace({"scr_stunned", "scr_create_sound", "achievement_set", "draw_trail_scripts",
                       "draw_trail_scripts_static"});
    for (const char* name : {"audio_play_sound_on", "draw_self", "draw_sprite_ext", "gpu_set_blendmode"}) {
      game.StandIn(name);
    }
    game.AddSprite("spr_combat_box", 1, 16, 16);
    game.AddSprite("spr_combat_wall", 1, 32, 32);
    game.AddSprite("spr_combat_dust", 3);
    auto add = [this](const char* name, const char* parent, bool code, const char* sprite = "") {
      objectNames.push_back(name);
      TestObject object(name, parent, false, code);
      object.sprite = sprite;
      game.AddObject(object);
    };
    for (const char* name : {"obj_damage", "obj_damage_permanent", "obj_bullet"}) add(name, "", true, "spr_combat_box");
    for (const char* name : {"obj_hit_effect", "obj_blood", "obj_sparks"}) add(name, "", true);
    add("obj_charge_dust", "", true, "spr_combat_dust");
    add("obj_player_parent", "", false);
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) add(name, "obj_player_parent", false);
    add("obj_enemy_parent", "", false);
    add("obj_npc_parent", "", false);
    add("obj_player_hitbox_dodor", "", false, "spr_combat_box");
    add("obj_enemy_hitbox_parent", "", false);
    add("obj_enemy_hitbox", "obj_enemy_hitbox_parent", false, "spr_combat_box");
    add("obj_npc_hitbox", "", false, "spr_combat_box");
    add("obj_bullet_collision_block", "", false, "spr_combat_wall");
    for (const char* name : {"obj_dmg_number", "obj_player_camera", "obj_stun_sight", "obj_laser_bullet",
                             "obj_turret_gun", "obj_sound_source"}) {
      add(name, "", false);
    }
    game.AddCollisionPartner(kPlayerHitboxKey, "obj_player_hitbox_dodor");
    game.AddCollisionPartner(kEnemyHitboxKey, "obj_enemy_hitbox");
    game.AddCollisionPartner(kNpcHitboxKey, "obj_npc_hitbox");
    for (const char* script : {"scr_spawn_effect", "scr_spawn_blood", "trail_destroy"}) {
      game.AddScript(script);
    }
    TestRoom room("rm_combat_test", {}, {"Instances", "controllers", "tile_floor3"});
    room.speed = 60;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {60, 0});
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"sound_em", 7}, {"sneak_attack_text", "SNEAK"}, {"deadeye_text", "DEADEYE"}, {"stun_text", "STUN"},
             {"fnt_24", 24}, {"dodor_p2_flag", 0}, {"dodor_e1_flag", 0}, {"invincible_flag_temp", 0},
             {"targetting", 0}, {"pause", 0}}) {
      game.SetGlobal(name, value);
    }
  }

  void TearDown() override { recorders.Restore(); }

  // ---- the living things -----------------------------------------------------------------------
  void SetAll(CInstance* i, const std::vector<std::pair<const char*, Value>>& values) {
    for (const auto& [name, value] : values) game.Set(i, name, value);
  }
  // A list of sounds (freed with the test's data structures).
  Value SoundList(std::initializer_list<double> sounds) {
    const Value list = game.Call("ds_list_create");
    for (double s : sounds) game.Call("ds_list_add", {list, s});
    return list;
  }
  // A player character (obj_dodor, obj_ziv or obj_spider) and its hitbox 20 pixels above its feet.
  CInstance* Character(const char* object, float px = 100, float py = 100) {
    CInstance* c = game.Create(object, px, py);
    const std::string name = std::string(object).substr(4);
    SetAll(c, {{"designation", "ally"}, {"character", name.c_str()}, {"state", 0},
               {"hp", 100}, {"max_hp", 100}, {"armor", 0}, {"energy", 10}, {"battery_index", 0}, {"height", 40},
               {"shoot_height", 25}, {"life_type", "human"}, {"hit", 0}, {"hit_rect_flag", 0}, {"kills", 0},
               {"attack_angle", 0}, {"melee_stun_duration", 20}, {"can_crit", 0}, {"allow_deadeye", 0},
               {"crit_cooldown", 300}, {"combat_stabilizer", 0}, {"combat_stabilizer_damage", 5},
               {"combat_stabilizer_duration", 120}, {"target_stun", 90}, {"stim", 0}, {"invisible", 0},
               {"center_y", 20}, {"sound_list_melee_impact", SoundList({27, 28, 29})},
               {"sound_list_electro_impact", SoundList({60, 61})}});
    CInstance* h = game.Create("obj_player_hitbox_dodor", px, py - 20);
    game.Set(h, "creator", Id(c));
    hitboxOf[c] = h;
    return c;
  }
  // An enemy as its Create leaves it for combat, and its hitbox at its feet.
  CInstance* Enemy(float px = 150, float py = 100, double hp = 50) {
    CInstance* e = game.Create("obj_enemy_parent", px, py);
    SetAll(e, {{"designation", "enemy"}, {"character", "enemy"}, {"enemy_type", ""}, {"life_type", "human"},
               {"hp", hp}, {"height", 40}, {"cy", py - 20}, {"move_angle", 180}, {"state", 33}, {"prev_state", 33},
               {"base_state", 35}, {"attacked", 1}, {"hit", 0}, {"taser_hit", 0}, {"blood_flag", 1},
               {"hit_by_baton", 0}, {"hit_by_bolter", 0}, {"draw_stun_numbers", 0}, {"activate_aggro", 0},
               {"melee_stun_duration_enemy", 30}, {"aggro_speed", 40}, {"hp_1_flag", 0}, {"damage", 6},
               {"shoot_height", 25}, {"sound_list_melee_impact", SoundList({146, 147})},
               {"sound_list_electro_impact", SoundList({62})}});
    CInstance* h = game.Create("obj_enemy_hitbox", px, py);
    game.Set(h, "creator", Id(e));
    hitboxOf[e] = h;
    return e;
  }
  CInstance* Npc(float px = 200, float py = 100) {
    CInstance* n = game.Create("obj_npc_parent", px, py);
    SetAll(n, {{"designation", "npc"}, {"life_type", "human"}, {"hp", 30}, {"blood_flag", 1}, {"kills", 0}});
    CInstance* h = game.Create("obj_npc_hitbox", px, py - 20);
    game.Set(h, "creator", Id(n));
    hitboxOf[n] = h;
    return n;
  }
  CInstance* Camera() {
    CInstance* c = game.Create("obj_player_camera");
    game.Set(c, "shake", 0);
    return c;
  }

  // ---- running -----------------------------------------------------------------------------------
  // Runs the object's collision handler with the partner of that key, self and other as the runner
  // would.
  void Collide(CInstance* self, const char* key, CInstance* other) {
    const std::string compiled = "xyl_Object_" + Name(self) + "_Collision_" + key;
    const CompiledFunctionEntry* entry = CompiledCode_Find(compiled.c_str());
    ASSERT_NE(entry, nullptr) << compiled;
    entry->event(self, other);
  }
  void EndStep(CInstance* i) { game.RunEvent(i, EVENT_STEP, 2); }
  void Destroy(CInstance* i) { game.Call("instance_destroy", {Id(i)}); }

  // ---- reading -----------------------------------------------------------------------------------
  std::string Name(CInstance* i) { return game.Call("object_get_name", {i->object_index}).text(); }
  double Id(CInstance* i) { return i->id; }
  std::string Text(CInstance* i, const char* name) { return game.Get(i, name).text(); }
  Value Builtin(CInstance* i, const char* name) { return game.Call("variable_instance_get", {i->id, name}); }
  void SetBuiltin(CInstance* i, const char* name, const Value& v) {
    game.Call("variable_instance_set", {i->id, name, v});
  }
  // Whether the instance is still in the room; it is never read, so it may have been freed.
  bool Alive(const CInstance* i) {
    for (const std::string& object : objectNames) {
      for (CInstance* live : game.Instances(object)) {
        if (live == i) return true;
      }
    }
    return false;
  }
  std::vector<CInstance*> Numbers() { return game.Instances("obj_dmg_number"); }
  // The damage numbers over `target`, in the order they were made.
  std::vector<CInstance*> NumbersOver(CInstance* target) {
    std::vector<CInstance*> out;
    for (CInstance* n : Numbers()) {
      if (Var(n, "creator") == Id(target)) out.push_back(n);
    }
    return out;
  }
  // (sound, priority) of every sound played.
  std::vector<std::pair<double, double>> Sounds() {
    std::vector<std::pair<double, double>> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) {
      EXPECT_EQ(c.arguments.at(0).real(), 7) << "on the effects emitter";
      EXPECT_EQ(c.arguments.at(2).real(), 0) << "never looped";
      out.emplace_back(c.arguments.at(1).real(), c.arguments.at(3).real());
    }
    return out;
  }
  std::vector<RecordedCall> ScriptCalls(const std::string& script) const { return recorders.Calls(script); }
  bool GridExists(const Value& grid) { return game.Call("ds_exists", {grid, 5}).real() > 0.5; }  // ds_type_grid
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }  // ds_type_list
  // The blends of the live instances of an effect object.
  std::vector<double> Blends(const char* object) {
    std::vector<double> out;
    for (CInstance* i : game.Instances(object)) out.push_back(i->image_blend);
    return out;
  }

  std::map<CInstance*, CInstance*> hitboxOf;
  ScriptRecorders recorders;
  std::vector<std::string> objectNames;
};

}  // namespace xyl::test
