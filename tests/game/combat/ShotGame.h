#pragma once
// The test game of the enemies' heavy shots: the sniper beam and the missile with their game code;
// the player's hitbox (8 pixels square), the characters, the camera, damage numbers, impact
// bursts, walls (32 pixels square), the shooter, the missile's shadow, light, blast and damage
// volume are stand-ins. The blast's stand-in gets its light from a test parent. Blood, impact
// bursts, stun, noise and trail scripts are recorders (RecordedScripts.h).
#include <string>
#include <vector>

#include "game/HitboxKeys.h"
#include "game/combat/RecordedScripts.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

class ShotGameTest : public GameTest {
 protected:
  void LoadShotGame() {
    recorders.Replace({"scr_spawn_blood", "scr_spawn_effect", "scr_stunned", "scr_create_sound", "draw_trail_scripts",
                       "draw_trail_scripts_static"});
    for (const char* name : {"audio_play_sound_on", "draw_sprite_ext", "draw_set_alpha", "draw_line_width_color",
                             "draw_self", "gpu_set_blendmode"}) {
      game.StandIn(name);
    }
    game.StandIn("random_range", [](const std::vector<Value>&) { return Value(123); });
    game.AddSprite("spr_hitbox_test", 1, 8, 8);
    game.AddSprite("spr_wall_test", 1, 32, 32);
    game.AddSprite("spr_missile_test", 1, 8, 8);
    auto add = [this](const std::string& name, const std::string& parent, bool code, const std::string& sprite) {
      TestObject o(name, parent, false, code);
      o.sprite = sprite;
      game.AddObject(o);
    };
    add("obj_sniper_bullet", "", true, "");
    add("obj_missile", "", true, "spr_missile_test");
    add("obj_player_hitbox_dodor", "", false, "spr_hitbox_test");
    add("obj_bullet_collision_block", "", false, "spr_wall_test");
    add("obj_player_parent", "", false, "");
    for (const char* name : {"obj_dodor", "obj_ziv"}) add(name, "obj_player_parent", false, "");
    for (const char* name : {"obj_player_camera", "obj_dmg_number", "obj_hit_effect", "obj_bot_big", "obj_life_shadow",
                             "obj_Aura_Bullet_Light", "obj_damage", "obj_sound_source", "obj_combat_test_light"}) {
      add(name, "", false, "");
    }
    add("obj_combat_test_explosion_parent", "", true, "");
    add("obj_explosion_missile", "obj_combat_test_explosion_parent", false, "");
    game.AddCollisionPartner(kPlayerHitboxKey, "obj_player_hitbox_dodor");
    game.AddRoom(TestRoom("rm_shot_test", {}, {"Instances", "controllers", "lights_small", "lights_point"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    for (const char* name : {"pause", "targetting"}) game.SetGlobal(name, 0);
    game.SetGlobal("sound_em", 7);
    camera = game.Create("obj_player_camera");
    game.Set(camera, "shake", 0);
  }
  void TearDown() override { recorders.Restore(); }

  // A character and the hitbox it carries, at one point.
  CInstance* Character(const std::string& object, float px, float py) {
    CInstance* c = game.Create(object, px, py);
    const std::vector<std::pair<const char*, Value>> values = {{"hp", 100}, {"armor", 0}, {"hit", 0},
                                                               {"hit_rect_flag", 0}, {"height", 40},
                                                               {"shoot_height", 25}, {"life_type", "human"},
                                                               {"bullet_stun_duration", 30}};
    for (const auto& [name, value] : values) game.Set(c, name, value);
    hitbox = game.Create("obj_player_hitbox_dodor", px, py);
    game.Set(hitbox, "creator", Id(c));
    hitbox->depth = -100;
    return c;
  }

  Value Id(CInstance* i) { return i->id; }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }  // ds_type_list
  std::vector<RecordedCall> ScriptCalls(const std::string& script) const { return recorders.Calls(script); }

  ScriptRecorders recorders;
  CInstance* camera = nullptr;
  CInstance* hitbox = nullptr;
};

}  // namespace xyl::test
