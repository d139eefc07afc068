#pragma once
// The test game of what grenades and abilities leave in the room: the smoke clouds, the stun pulse
// and force field, the hologram, the alert marks and the afterimage, with their game code. Dodor,
// Vudodu, enemies, turrets and their hitboxes, damage numbers, noises, lights, the explosion, the
// camera and the smoke's partner kinds are stand-ins without handlers. The neighbours' noise and
// stun scripts are replaced, while a test runs, by recorders (RecordedScripts.h). Sprites have
// their origin at the top-left corner: hitboxes 8 pixels square, clouds and pulses 64.
#include <map>
#include <string>
#include <vector>

#include "game/HitboxKeys.h"
#include "game/combat/RecordedScripts.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline constexpr const char* kCloudPartnerGuid = "4771216e_27e2_40f7_9328_407f985cd668";
inline constexpr const char* kCratePartnerGuid = "be49647e_91e7_4c46_9070_7a74e2c87216";

class AreaEffectGameTest : public GameTest {
 protected:
  void LoadAreaGame(int roomSpeed = 60) {
    recorders.Replace({"scr_create_sound", "scr_stunned"});
    for (const char* name : {"audio_play_sound_on", "draw_self", "draw_sprite_ext", "draw_set_alpha",
                             "draw_ellipse_color", "part_emitter_region", "part_emitter_stream", "part_emitter_clear",
                             "part_emitter_destroy", "path_end"}) {
      game.StandIn(name);
    }
    game.StandIn("part_emitter_create", [](const std::vector<Value>&) { return Value(3); });
    game.StandIn("random_range", [](const std::vector<Value>& a) {
      return Value((a.at(0).real() + a.at(1).real()) / 2);  // the middle of the range
    });
    game.StandIn("sprite_get_number", [](const std::vector<Value>&) { return Value(8); });
    game.AddSprite("spr_small_test", 1, 8, 8);
    game.AddSprite("spr_area_test", 4, 64, 64);
    auto add = [this](const std::string& name, const std::string& parent, bool code, const std::string& sprite) {
      TestObject o(name, parent, false, code);
      o.sprite = sprite;
      game.AddObject(o);
    };
    for (const char* cloud : {"obj_smoke_new", "obj_smoke", "obj_smoke2", "obj_stun", "obj_force"}) {
      add(cloud, "", true, "spr_area_test");
    }
    add("obj_holo", "", true, "spr_small_test");
    add("obj_blur_effect", "", true, "spr_small_test");
    add("obj_mark_parent", "", true, "");
    add("obj_question", "obj_mark_parent", true, "spr_small_test");
    add("obj_exclamation", "obj_mark_parent", true, "spr_small_test");
    for (const char* name : {"obj_dodor", "obj_spider", "obj_enemy_parent", "obj_turret", "obj_dmg_number",
                             "obj_sound_source", "obj_explosion", "obj_player_camera", "obj_Aura_Bullet_Light",
                             "obj_crate_collision"}) {
      add(name, "", false, "");
    }
    add("obj_guard_test", "obj_enemy_parent", false, "");
    add("obj_enemy_hitbox", "", false, "spr_small_test");
    add("obj_shadow", "", false, "spr_area_test");
    game.AddCollisionPartner(kEnemyHitboxKey, "obj_enemy_hitbox");
    game.AddCollisionPartner(kCloudPartnerGuid, "obj_smoke_new");
    game.AddCollisionPartner(kCratePartnerGuid, "obj_crate_collision");
    game.AddCollisionPartner("bd79664f_8c3c_47d6_887d_d3f694894323", "obj_exclamation");
    game.AddScript("scr_spawn_mark");
    TestRoom room("rm_area_test", {}, {"Instances", "controllers", "lights_small", "tile_floor3"});
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    game.Call("game_set_speed", {roomSpeed, 0});
    for (const char* name : {"pause", "targetting", "dodor_f1_flag", "dodor_f2_flag", "spider_f1_flag",
                             "spider_f2_flag", "ziv_f2_flag", "spider_e1_flag"}) {
      game.SetGlobal(name, 0);
    }
    game.SetGlobal("sound_em", 7);
    game.SetGlobal("blind_text", "BLINDED");
    game.SetGlobal("stun_text", "STUNNED");
    game.SetGlobal("P_System", 2);
    game.SetGlobal("smoke3", 5);
  }

  void TearDown() override { recorders.Restore(); }

  // Dodor with his grenade values (duration in steps).
  CInstance* Dodor(double duration = 240, double damage = 0, double threshold = 24, double scale = 1) {
    CInstance* d = game.Create("obj_dodor", 0, 0);
    game.Set(d, "grenade_duration", duration);
    game.Set(d, "grenade_damage", damage);
    game.Set(d, "damage_threshold", threshold);
    game.Set(d, "grenade_scale", scale);
    return d;
  }
  // A guard (or turret) and its hitbox, at one point.
  CInstance* Enemy(float px, float py, double state, const std::string& object = "obj_guard_test") {
    CInstance* e = game.Create(object, px, py);
    const std::vector<std::pair<const char*, Value>> values = {
        {"character", object == "obj_turret" ? "turret" : "guard"}, {"hp", 100}, {"height", 40}, {"state", state},
        {"hit_by_smoke", 0}, {"aggro_sound", 1}, {"first_smoke", 0}, {"x_prev", px}, {"y_prev", py},
        {"move_angle", 90}, {"has_shot", 1}, {"shoot_sprite_index", 2}, {"shoot_sprite_flag", 1},
        {"inv_steps", 0}, {"investigating", 1}, {"see_time", 50}, {"aggro", 0}, {"activate_aggro", 0},
        {"ammo_clip", 1}, {"ammo_clip_size", 6}, {"blood_flag", 1}, {"attacked", 1}, {"prev_state", 0},
        {"base_state", 0}, {"hit", 0}, {"draw_stun_numbers", 0}, {"taser_hit", 0}, {"perceive_holo", 0},
        {"holo_sound", 0}, {"holo_rotate", 0}};
    for (const auto& [name, value] : values) game.Set(e, name, value);
    const Value idle = game.Call("ds_list_create");
    for (int sprite : {11, 12, 13, 14}) game.Call("ds_list_add", {idle, sprite});
    game.Set(e, "sprite_list_idle", idle);
    lists.push_back(idle);
    CInstance* h = game.Create("obj_enemy_hitbox", px, py);
    game.Set(h, "creator", Id(e));
    hitboxOf[e] = h;
    return e;
  }
  // Runs a collision handler with self and other as the runner's collision phase would.
  void Collide(const std::string& object, const std::string& guid, CInstance* self, CInstance* other) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(("xyl_Object_" + object + "_Collision_" + guid).c_str());
    ASSERT_NE(entry, nullptr) << object << " " << guid;
    entry->event(self, other);
  }
  void Touch(const std::string& object, CInstance* effect, CInstance* enemy) {
    Collide(object, kEnemyHitboxKey, effect, hitboxOf.at(enemy));
  }

  // Removes every instance, for the next case of a table.
  void ClearRoom() {
    for (const char* object : {"obj_smoke_new", "obj_smoke", "obj_smoke2", "obj_stun", "obj_force", "obj_holo",
                               "obj_blur_effect", "obj_mark_parent", "obj_dodor", "obj_spider", "obj_enemy_parent",
                               "obj_turret", "obj_dmg_number", "obj_sound_source", "obj_explosion",
                               "obj_player_camera", "obj_Aura_Bullet_Light", "obj_crate_collision",
                               "obj_enemy_hitbox", "obj_shadow"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {Id(i)});
    }
    hitboxOf.clear();
  }

  std::vector<RecordedCall> ScriptCalls(const std::string& script) const { return recorders.Calls(script); }
  // The damage numbers made so far, as (creator, damage) with the number's instance.
  std::vector<CInstance*> Numbers() { return game.Instances("obj_dmg_number"); }

  Value Id(CInstance* i) { return i->id; }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }  // ds_type_list
  bool Alive(CInstance* i, const std::string& object) {
    for (CInstance* live : game.Instances(object)) {
      if (live == i) return true;
    }
    return false;
  }

  ScriptRecorders recorders;
  std::map<CInstance*, CInstance*> hitboxOf;
  std::vector<Value> lists;
};

}  // namespace xyl::test
