#pragma once
// The checkpoint tests' game: the uplink node, its placed child and the automatic checkpoint with
// their own code; the player, the enemies, doors, devices, turrets, message boxes, bodies, pickups,
// keys, zones, lights, menus and the map controller as stand-ins of their names; the save store and
// its queue as the game makes them. Sprites up to the node's (748 to 753) exist, 32 pixels square;
// audio, fonts, surfaces and text drawing are stand-ins that record their calls.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/LevelFlowGlobals.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

inline constexpr const char* kCheckpointPlayerGuid = "e0e95724_74ce_45b9_b194_08049127678d";

class CheckpointGameTest : public GameTest {
 protected:
  std::string roomName = "rm_3_1";
  int roomSpeed = 60;
  // True: only the level-state globals a new game's start-up sets exist, and no area map was copied
  // (player_grid and floor_grid -1).
  bool startUpLevelState = false;

  void LoadCheckpointGame() {
    // Sprites 0 to 753: the overlay (750) has 5 frames, the node's (749, 752) and lit (748, 751) 7.
    for (int i = 0; i < 754; ++i) {
      const int frames = (i == 750 || i == 753) ? 5 : (i >= 748 ? 7 : 1);
      game.AddSprite("spr_" + std::to_string(i), frames, 32, 32);
    }
    game.AddSprite("spr_test_player", 1, 8, 8);
    for (const char* name : {"obj_player_parent", "obj_enemy_parent", "obj_door_parent", "obj_electronic_parent",
                             "obj_pickup_parent", "obj_menu_parent"}) {
      game.AddObject({name, "", false, false});
    }
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      TestObject character(name, "obj_player_parent", false, false);
      character.sprite = "spr_test_player";
      game.AddObject(character);
    }
    for (const auto& [name, parent] : std::vector<std::pair<const char*, const char*>>{
             {"obj_guard", "obj_enemy_parent"}, {"obj_door", "obj_door_parent"},
             {"obj_switch", "obj_electronic_parent"}, {"obj_ammo", "obj_pickup_parent"},
             {"obj_energy", "obj_pickup_parent"}, {"obj_pause_menu", "obj_menu_parent"}, {"obj_key", ""},
             {"obj_turret", ""}, {"obj_dialogue", ""}, {"obj_enemy_body", ""},
             {"obj_map_controller", ""}, {"obj_persist", ""}, {"obj_Aura_Checkpoint_Light_Dim", ""},
             {"obj_Aura_Checkpoint_Light", ""}}) {
      game.AddObject({name, parent, false, false});
    }
    // A zone that wakes the enemies when it goes; the title menu's Continue under an idle Create.
    game.AddObject({"obj_capture_test_zone"});
    game.AddObject({"obj_deactivate", "obj_capture_test_zone", false, false});
    game.AddObject({"obj_start_menu", "obj_menu_parent"});
    game.AddObject({"obj_capture_test_title", "obj_start_menu"});
    game.AddObject({"obj_queue_test_driver"});  // the save queue's driver of the state tests
    game.AddObject({"obj_checkpoint_parent"});
    game.AddObject({"obj_checkpoint", "obj_checkpoint_parent"});
    TestObject automatic("obj_checkpoint_auto");
    automatic.sprite = "spr_0";
    game.AddObject(automatic);
    game.AddCollisionPartner(kCheckpointPlayerGuid, "obj_player_parent");
    for (const char* script : {"buffer_async_ini", "game_save_ini", "buffer_async_queue", "buffer_async_process"}) game.AddScript(script);
    TestRoom room(roomName, {}, {"tile_shadows", "Instances", "lights_big", "Controllers", "blood_splat"});
    room.speed = roomSpeed;
    game.AddRoom(room);
    game.AddRoom(TestRoom("rm_other"));
    for (const char* name : {"audio_play_sound_on", "draw_set_font", "draw_set_halign", "draw_set_valign",
                             "draw_text_ext_color", "draw_clear_alpha", "draw_surface_stretched_ext", "draw_self",
                             "draw_sprite"}) {
      game.StandIn(name);
    }
    StandInSurfaces(game);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("buffer_async_ini");
    game.RunScript("game_save_ini");
    game.RunScript("surface_safe_ini");
    SetLevelFlowGlobals(game);
    game.SetGlobal("UserId", -1);
    game.SetGlobal("activate_checkpoint", 1);
    game.SetGlobal("sound_em", 5);
    game.SetGlobal("gui_width", 1920);
    game.SetGlobal("gui_height", 1080);
    game.SetGlobal("AppWidth", 1280);
    game.SetGlobal("AppHeight", 720);
    game.SetGlobal("fnt_24", 3);
    game.SetGlobal("language_index", 0);
    game.SetGlobal("local_csv", game.Call("ds_grid_create", {9, 1}));
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 0);
    game.SetGlobal("character", game.ObjectIndex("obj_dodor"));
    game.SetGlobal("player_grid", startUpLevelState ? Value(-1) : game.Call("ds_grid_create", {3, 2}));
    game.SetGlobal("floor_grid", startUpLevelState ? Value(-1) : game.Call("ds_grid_create", {3, 2}));
    game.SetGlobal("object_list", game.Call("ds_list_create"));
    game.SetGlobal("choices_list", game.Call("ds_list_create"));
    for (const char* name : {"key_list", "door_grid", "electric_grid", "ammo_grid"}) game.SetGlobal(name, -1);
    // The game's start-up leaves these unset until the first capture hands its own over.
    if (!startUpLevelState) {
      for (const char* name : {"body_grid", "turret_grid", "dialogue_grid", "checkpoint_grid"}) game.SetGlobal(name, -1);
    }
  }

  // A guard of the room in a state (33 patrol, 35 chase, ...).
  CInstance* Guard(double state, float x = 900, float y = 900) {
    CInstance* g = game.Create("obj_guard", x, y);
    game.Set(g, "state", state);
    return g;
  }
  CInstance* Dodor(float x, float y) {
    CInstance* p = game.Create("obj_dodor", x, y);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"ammo_clip", 6}, {"ammo_clip_size", 12}, {"ammo_capacity", 48}, {"hp", 70}, {"energy", 2},
             {"grenade_amount", 1}, {"medkit_amount", 2}, {"kills", 4}}) {
      game.Set(p, name, value);
    }
    return p;
  }
  std::vector<double> Tones() {
    std::vector<double> tones;
    for (const StandInCall& call : game.Calls("audio_play_sound_on")) tones.push_back(call.arguments.at(1).real());
    return tones;
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  double GlobalNum(const char* name) { return game.Global(name).real(); }
  std::string GridText(const Value& grid) {
    const Value text = game.Call("ds_grid_write", {grid});
    return text.text() != nullptr ? text.text() : "";
  }
};

}  // namespace xyl::test
