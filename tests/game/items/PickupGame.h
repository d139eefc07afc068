#pragma once
// The pickups' test game: the pickup base and its three kinds with their collision handlers bound
// to the player parent and the player's hitbox, stand-in characters (8 x 8 pickups, 16 x 16
// characters and hitbox, boxes for collision) and a stand-in pop-up. The player's statistics are
// set by the tests: the characters' own events are other work.
#include <cstdint>
#include <string>
#include <vector>

#include "game/HitboxKeys.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline constexpr const char* kPlayerGuid = "e0e95724_74ce_45b9_b194_08049127678d";

class PickupGameTest : public GameTest {
 protected:
  void LoadPickupGame() {
    for (const char* name : {"audio_play_sound_on", "draw_sprite_ext", "draw_sprite"}) game.StandIn(name);
    game.AddSprite("spr_pickup_test", 1, 8, 8);
    game.AddSprite("spr_character_test", 1, 16, 16);
    game.AddObject({"obj_player_parent", "", false, false});
    for (const char* character : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      TestObject c(character, "obj_player_parent", false, false);
      c.sprite = "spr_character_test";
      game.AddObject(c);
    }
    TestObject hitbox("obj_player_hitbox_dodor", "", false, false);
    hitbox.sprite = "spr_character_test";
    game.AddObject(hitbox);
    game.AddObject({"obj_dmg_number", "", false, false});
    game.AddObject({"obj_pickup_parent"});
    game.AddCollisionPartner(kPlayerGuid, "obj_player_parent");
    game.AddCollisionPartner(kPlayerHitboxKey, "obj_player_hitbox_dodor");
    for (const char* kind : {"obj_ammo", "obj_energy", "obj_health"}) {
      TestObject k(kind, "obj_pickup_parent");
      k.sprite = "spr_pickup_test";
      game.AddObject(k);
    }
    game.AddRoom(TestRoom("rm_pickups", {}, {"Instances"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"character", 54}, {"dodor_ammo_capacity_def", 12}, {"ziv_ammo_capacity_def", 12},
             {"spider_ammo_capacity_def", 56}, {"sound_em", 11}}) {
      game.SetGlobal(name, value);
    }
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"plus_text", "+"}, {"ammo_text", "Ammo!"}, {"energy_text", "Energy!"}, {"health_text", "Health!"}}) {
      game.SetGlobal(name, text);
    }
  }
  // A character with the statistics the pickups read.
  CInstance* Character(const char* object, float x, float y) {
    CInstance* c = game.Create(object, x, y);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"height", 20}, {"ammo_capacity", 0}, {"energy", 0}, {"energy_max", 3}, {"hp", 50}, {"max_hp", 100}}) {
      game.Set(c, name, value);
    }
    return c;
  }
  bool Exists(int32_t id) { return game.Call("instance_exists", {id}).real() == 1; }
  std::vector<std::string> PopUps() {
    std::vector<std::string> out;
    for (CInstance* p : game.Instances("obj_dmg_number")) out.push_back(game.Get(p, "damage").text());
    return out;
  }
};

}  // namespace xyl::test
