#pragma once
// The rooms of chapters 9 to 12 as the generated data file places them, each placed object a
// stand-in of its name whose Create leaves what the entries rely on. Room 0 is the room before;
// the rooms follow in the order given to LoadRooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rooms/RoomEntriesGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {

// The objects of a generated room's creation-code placements, in entry order.
inline std::vector<std::string> GeneratedEntryObjects(const gamedata::Manifest& manifest, const std::string& room) {
  std::vector<std::string> objects;
  auto it = std::find_if(manifest.rooms.begin(), manifest.rooms.end(),
                         [&](const gamedata::RoomEntry& r) { return r.name == room; });
  if (it == manifest.rooms.end()) return objects;
  for (const gamedata::PlacedEntry& p : it->instances) {
    if (p.creationCode) objects.push_back(p.object);
  }
  return objects;
}

class Rooms45Test : public RoomEntriesTest {
 protected:
  // The stand-in parent of each placed object; the parent's Create is the object's.
  static const char* StandInOf(const std::string& object) {
    for (const char* actor : {"obj_enemy_melee_t1_thug", "obj_enemy_melee_t1_security", "obj_zazizov", "obj_mason",
                              "obj_spider", "obj_ziv", "obj_dodor", "obj_clark", "obj_crate"}) {
      if (object == actor) return "s45_actor";
    }
    if (object == "o_speech_collide" || object == "o_speech_trigger") return "s45_speech";
    if (object == "obj_generic_light") return "s45_light";
    if (object == "obj_dust_controller") return "s45_dust";
    if (object == "obj_door") return "s45_door";
    if (object == "obj_turret") return "s45_turret";
    if (object == "obj_camera") return "s45_camera";
    if (object == "obj_datapad") return "s45_pad";
    if (object == "obj_lore") return "s45_lore";
    if (object == "obj_train_controller") return "s45_train";
    if (object == "obj_time_place_text") return "s45_card";
    if (object == "obj_stairs_room" || object == "obj_dim") return "s45_exit";
    if (object == "obj_ability_allow") return "s45_gate";
    if (object == "obj_checkpoint") return "s45_node";
    if (object.find("_doodad") != std::string::npos) return "s45_doodad";
    return "s45_plain";
  }

  void LoadRooms(const std::vector<std::string>& names) {
    gamedata::Manifest manifest;
    std::string error;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
    StandInDisplay();
    for (const char* name : {"audio_stop_sound", "audio_play_sound_on", "audio_emitter_gain"}) game.StandIn(name);
    for (const char* parent : {"s45_actor", "s45_speech", "s45_light", "s45_dust", "s45_door", "s45_turret",
                               "s45_camera", "s45_pad", "s45_lore", "s45_train", "s45_card", "s45_exit", "s45_gate",
                               "s45_node", "s45_doodad", "s45_plain"}) {
      game.AddObject({parent});
    }
    std::vector<std::string> added;
    game.AddScript("mouse_set_real");
    game.AddRoom(TestRoom("rm_before"));
    for (const std::string& name : names) {
      const std::vector<std::string> objects = GeneratedEntryObjects(manifest, name);
      ASSERT_FALSE(objects.empty()) << name;
      for (const std::string& object : objects) {
        if (std::find(added.begin(), added.end(), object) == added.end()) {
          game.AddObject({object, StandInOf(object), false, false});
          added.push_back(object);
        }
      }
      game.AddRoom(RoomOf(name, objects));
      objects_.push_back(objects);
      names_.push_back(name);
    }
    ASSERT_TRUE(game.Load());
    game.Start();
    ResetGlobals(0);
    // Paths 0 to 357, each from its own first point.
    for (int p = 0; p <= 357; ++p) {
      game.Call("path_add");
      game.Call("path_add_point", {p, 2.0 * p, 1000.0 - p, 100});
      game.Call("path_add_point", {p, 900, 500, 100});
    }
    game.SetGlobal("objective_grid_checkpoint_temp", game.Call("ds_grid_create", {3, 30}));
    SetChoice9("0");
  }
  // The audio and story globals as a room before leaves them, dim_music as given.
  void ResetGlobals(double dimMusic) {
    for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
             {"dim_music", dimMusic}, {"dim_sound", 1}, {"dim_ambience", 1}, {"music_track", 187},
             {"ambience_track", 188}, {"music_em", 1}, {"sound_em", 2}, {"ambience_em", 3},
             {"music_volume_def", 0.6}, {"music_volume_scalar", 0.5}, {"music_fade_in", 0}, {"sound_fade_in", 0},
             {"ambience_fade_in", 0}, {"music_volume", 0.1}, {"sound_volume", 0.4}, {"ambience_volume", 0.7},
             {"current_level", 2}, {"current_act", 4}, {"character", 54}, {"controller", 0}}) {
      game.SetGlobal(name, v);
    }
  }
  // Choices 0 to 9 as the dialogue records them, as texts; choice 9 as given.
  void SetChoice9(const char* choice) {
    const Value list = game.Call("ds_list_create");
    for (int i = 0; i < 9; ++i) game.Call("ds_list_add", {list, "0"});
    game.Call("ds_list_add", {list, choice});
    game.SetGlobal("choices_list", list);
  }
  int IndexOf(const std::string& room) const {
    auto it = std::find(names_.begin(), names_.end(), room);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin()) + 1;
  }
  const std::vector<std::string>& Objects(const std::string& room) const {
    return objects_.at(static_cast<size_t>(IndexOf(room) - 1));
  }
  void Enter(const std::string& room) {
    current_ = room;
    const int index = IndexOf(room);
    ASSERT_GT(index, 0) << room;
    game.Call("room_goto", {index});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, index);
  }
  // The instance that carries entry n of the room entered last.
  CInstance* Entry(int n) { return EntryOf(Objects(current_), n); }

  std::vector<std::vector<std::string>> objects_;
  std::vector<std::string> names_;
  std::string current_;
};

}  // namespace xyl::test
