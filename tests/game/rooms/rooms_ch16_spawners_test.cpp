// The hub's three player spawner entries on the game's own spawners: the spawner of the played
// character makes it, and in the room's first step turns it to the entry's facing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// Places the hub's three player spawners in a hand-built room, gives each character a full set of
// state globals, then enters the room once per character and runs the spawners' step events by
// hand. SetUp lists the objects and adds both rooms before LoadPlayerGame and writes the globals
// after it. The test reads the outcome from the one player instance that must exist and from the
// spawners, which must be gone.
class HubSpawnersTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    extraObjects = {{"obj_dodor", "obj_player_parent"}, {"obj_ziv", "obj_player_parent"},
                    {"obj_spider", "obj_player_parent"}, {"obj_targetting_controller"}, {"obj_ammo_controller"},
                    {"obj_charge_controller"}, {"obj_player_hitbox_dodor"}, {"obj_player_spawner_dodor"},
                    {"obj_player_spawner_ziv"}, {"obj_player_spawner_spider"}};
    // The hub's spawners as the generated room places them (entries 17 to 19), after the start room.
    std::vector<PlacedInstance> placed;
    const char* spawners[] = {"obj_player_spawner_dodor", "obj_player_spawner_ziv", "obj_player_spawner_spider"};
    // The creation code number follows the position in the name list, so the list must keep the
    // entry order: k = 1 puts the ziv spawner at x 200 with the code of entry 18.
    for (int k = 0; k < 3; ++k) {
      PlacedInstance p(spawners[k]);
      p.x = 100.0f + 100.0f * static_cast<float>(k);
      p.y = 100;
      p.creationCode = "xyl_RoomCC_rm_16_0_1_" + std::to_string(17 + k) + "_Create";
      placed.push_back(p);
    }
    // The start room goes in first, which makes the hub room 1, the index the test hands to
    // room_goto.
    game.AddRoom(TestRoom("rm_start"));
    game.AddRoom(TestRoom("rm_16_0_1", placed, {"Instances", "controllers", "lights_point", "tile_shadows"}));
    LoadPlayerGame();
    for (const std::string who : {"dodor", "ziv", "spider"}) {
      for (const char* name : {"_hp_def", "_hp", "_energy_max", "_energy", "_ammo_clip", "_ammo_clip_size",
                               "_ammo_capacity", "_grenade_amount", "_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag",
                               "_f1_flag", "_f2_flag", "_p1_flag", "_p2_flag"}) {
        // Names with "flag" in them start at 0 and the rest at 6: dodor_q1_flag is 0, dodor_hp is
        // 6.
        game.SetGlobal(who + name, std::string(name).find("flag") == std::string::npos ? 6 : 0);
      }
      game.SetGlobal(who + "_talent_grid", game.Call("ds_grid_create", {4, 4}));
    }
    game.SetGlobal("medkit_amount", 2);
    game.SetGlobal("stim_amount", 2);
    game.SetGlobal("spider_invisibility_amount", 2);
  }
};

TEST_F(HubSpawnersTest, ThePlayedCharacterStartsAtItsSpawnersFacingWithThatFacingsIdleSprite) {
  struct Case {
    const char* character;
    double angle;
    int idle;
  };
  for (const Case& c : {Case{"obj_dodor", 180, 2}, Case{"obj_ziv", 90, 1}, Case{"obj_spider", 0, 0}}) {
    SCOPED_TRACE(c.character);
    // Removes players of this kind that are already there, so that the count of one below can only
    // come from the spawner.
    for (CInstance* i : game.Instances(c.character)) game.Call("instance_destroy", {i->id});
    game.SetGlobal("character", game.ObjectIndex(c.character));
    game.Call("room_goto", {1});
    game.Step();  // the room starts: the spawners' Create and the entries
    ASSERT_EQ(game.LastError(), "");
    // The spawners' part of the room's first step.
    std::vector<CInstance*> placed;
    for (const char* s : {"obj_player_spawner_dodor", "obj_player_spawner_ziv", "obj_player_spawner_spider"}) {
      for (CInstance* i : game.Instances(s)) placed.push_back(i);
    }
    ASSERT_EQ(placed.size(), 3u);
    // All three spawners run the normal step (0) before the first of them runs the end step (2).
    for (CInstance* s : placed) game.RunEvent(s, EVENT_STEP, 0);
    for (CInstance* s : placed) game.RunEvent(s, EVENT_STEP, 2);
    ASSERT_EQ(game.LastError(), "");
    ASSERT_EQ(game.Instances(c.character).size(), 1u);
    CInstance* player = game.Instances(c.character)[0];
    EXPECT_EQ(Var(player, "move_angle"), c.angle);
    const double sprite = game.Call("ds_list_find_value", {game.Get(player, "sprite_list_idle"), c.idle}).real();
    EXPECT_EQ(Builtin(player, "sprite_index"), sprite);
    for (const char* s : {"obj_player_spawner_dodor", "obj_player_spawner_ziv", "obj_player_spawner_spider"}) {
      EXPECT_TRUE(game.Instances(s).empty()) << s << ": gone after the first step";
    }
  }
}

}  // namespace
}  // namespace xyl::test
