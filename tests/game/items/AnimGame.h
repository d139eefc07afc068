#pragma once
// The attack animations' test game: a player (anim_test_objects.cpp) whose Draw runs one
// animation script, under a stand-in player parent and a living-entity stand-in that draws the
// legs with draw_self; stand-ins for the damage volume, Vudodu's limb, a story character
// (obj_anim_test_npc, a child of obj_npc_parent) and the path walker. Sprites 0 to 89 exist
// (16 x 32, nine frames); the lists hold: standing 10-13, standing sneaking 20-23, moving 30-33,
// moving sneaking 40-43, body 50-57, sneaking body 60-67, throwing arm 70-73, the limb's grenade
// list 80-83. The shooting lists take the same legs (standing 10-13, standing sneaking 20-23,
// running 30-33, walking 40-43) and the arms 50-55 and, sneaking, 60-65. The legs sprite's y
// origin reads 5.
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

enum AnimScript {
  kMeleeDodor = 0, kMeleeZiv, kMeleeSpider, kGrenadeDodor, kGrenadeZiv, kGrenadeSpider,
  kShootDodor, kShootZiv, kShootSpider, kShootZivOld
};

struct BodyDraw {
  double sprite, frame, x, y, colour, alpha;
};

class AnimGameTest : public GameTest {
 protected:
  void LoadAnimGame() {
    for (const char* name : {"draw_sprite_ext", "draw_self", "shader_set", "shader_reset"}) game.StandIn(name);
    game.StandIn("sprite_get_yoffset", [](const std::vector<Value>&) { return Value(5); });
    for (int s = 0; s < 90; ++s) game.AddSprite("spr_anim_" + std::to_string(s), 9, 16, 32);
    game.AddObject({"obj_anim_test_life"});
    game.AddObject({"obj_player_parent", "obj_anim_test_life", false, false});
    game.AddObject({"obj_anim_test_player", "obj_player_parent"});
    game.AddObject({"obj_damage", "", false, false});
    game.AddObject({"obj_spider_limb", "", false, false});
    game.AddObject({"obj_npc_parent", "", false, false});
    game.AddObject({"obj_anim_test_npc", "obj_npc_parent", false, false});
    game.AddObject({"obj_player_path", "", false, false});
    game.AddRoom(TestRoom("rm_anim", {}, {"Instances"}));
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  Value List(int first, int count) {
    const Value list = game.Call("ds_list_create");
    for (int i = 0; i < count; ++i) game.Call("ds_list_add", {list, first + i});
    return list;
  }
  CInstance* Player(AnimScript script, float x = 100, float y = 200) {
    CInstance* p = game.Create("obj_anim_test_player", x, y);
    const std::pair<const char*, Value> vars[] = {
        {"anim_script", static_cast<int>(script)},
        {"sprite_list_base_melee", List(10, 4)}, {"sprite_list_base_sneak_melee", List(20, 4)},
        {"sprite_list_run_melee", List(30, 4)}, {"sprite_list_walk_melee", List(40, 4)},
        {"sprite_list_melee_body", List(50, 8)}, {"sprite_list_melee_sneak_body", List(60, 8)},
        {"sprite_list_grenade_arm", List(70, 4)}, {"sprite_list_grenade", List(80, 4)},
        {"melee_sprite_index", 0}, {"melee_sprite_speed", 3}, {"attacked", 0}, {"attack_angle", 0},
        {"melee_right_switch", 0}, {"melee_up_switch", 0}, {"melee_left_switch", 0}, {"melee_down_switch", 0},
        {"damage", 7}, {"stored_state", 0}, {"state", 0}, {"hit", 0}, {"hit_after", 0}, {"stim", 0},
        {"stim_color", 255}, {"stealth_key", 0}, {"invisible", 0}, {"grenade_sprite_index", 0},
        {"grenade_sprite_speed", 6},
        {"sprite_list_base_shoot", List(10, 4)}, {"sprite_list_base_sneak_shoot", List(20, 4)},
        {"sprite_list_run_shoot", List(30, 4)}, {"sprite_list_walk_shoot", List(40, 4)},
        {"sprite_list_arm_shoot", List(50, 6)}, {"sprite_list_arm_sneak_shoot", List(60, 6)},
        {"shoot_sprite_index", 0}, {"shoot_sprite_speed", 6}, {"shoot_height", 25}, {"mousex", 0}, {"mousey", 0},
        {"stick_angle", 0}, {"stick_attack", 0}, {"dialogue_kill_shoot", 0}, {"shoot_index", 0},
        {"shoot_angle_limb", 0}, {"attack_speed", 0}};
    for (const auto& [name, value] : vars) game.Set(p, name, value);
    p->SetSpriteIndex(10);
    return p;
  }
  void Move(CInstance* p, float h, float v, float legsFrame) {
    p->hspeed = h;
    p->vspeed = v;
    p->image_index = legsFrame;
  }
  // Runs the player's Draw; the calls it made are what the readers below see.
  void Draw(CInstance* p) {
    mark = game.Calls().size();
    game.RunEvent(p, EVENT_DRAW, 0);
  }
  std::vector<StandInCall> Recorded(const std::string& name = "") const {
    std::vector<StandInCall> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (name.empty() || game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  // The upper body (or arm) drawn in the last Draw; sprite -1 when none was.
  BodyDraw Body() const {
    const std::vector<StandInCall> draws = Recorded("draw_sprite_ext");
    if (draws.empty()) return {-1, 0, 0, 0, 0, 0};
    const std::vector<Value>& a = draws.back().arguments;
    return {a[0].real(), a[1].real(), a[2].real(), a[3].real(), a[7].real(), a[8].real()};
  }
  // The call names in order, drawing and shaders only.
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const StandInCall& c : Recorded()) {
      if (c.name == "shader_set") {
        out.push_back("shader " + std::to_string(c.arguments[0].int32()));
      } else if (c.name != "sprite_get_yoffset") {
        out.push_back(c.name);
      }
    }
    return out;
  }
  size_t mark = 0;
};

}  // namespace xyl::test
