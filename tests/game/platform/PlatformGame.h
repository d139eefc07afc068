#pragma once
// The start-up test game: the start-up object, the five platform objects, the save object with the
// stores and their queue, stand-ins of the title menu and the persistent controller, and six rooms
// (room 4 holds the title menu). The first room holds the controller's stand-in. Files go to the
// harness's scratch save area.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testkit/GameHarness.h"
#include "testkit/SaveQueueScripts.h"

namespace xyl::test {

// Adds the start-up test game's objects, scripts, queue start and rooms to the harness.
inline void AddPlatformGame(GameHarness& game, std::vector<PlacedInstance> firstRoom = {}) {
  game.AddObject({"obj_startup"});
  for (const char* name : {"obj_xboxone", "obj_ps4_startup", "obj_ps4", "obj_nintendoswitch", "obj_steam", "obj_gog",
                           "obj_buffer_async"}) {
    game.AddObject({name, "", true});
  }
  game.AddObject({"obj_nintendoswitch_controller"});
  // The title menu is reached through a child whose events do nothing: the platform objects only
  // give it the saved level.
  game.AddObject({"obj_start_menu"});
  game.AddObject({"obj_platform_test_title", "obj_start_menu"});
  // The persistent controller is reached through a child that stands in for it: the platform
  // objects run the Create event of every instance of obj_persist, children included.
  game.AddObject({"obj_persist", "", true});
  game.AddObject({"obj_platform_test_persist", "obj_persist", true});
  game.AddObject({"obj_gamepad_test"});
  game.AddObject({"obj_blank"});
  game.AddObject({"map_export"});
  AddSaveQueueScripts(game);
  game.AddScript("language_return_default");
  for (int n = 0; n < 4; ++n) game.AddGlobalScript("xyl_GlobalScript_" + std::to_string(n));
  firstRoom.insert(firstRoom.begin(), PlacedInstance("obj_platform_test_persist"));
  game.AddRoom(TestRoom("rm_start", std::move(firstRoom)));
  for (const char* name : {"rm_one", "rm_two", "rm_three"}) game.AddRoom(TestRoom(name));
  game.AddRoom(TestRoom("rm_title", {PlacedInstance("obj_platform_test_title")}));
  game.AddRoom(TestRoom("rm_after"));
}

class PlatformGameTest : public GameTest {
 protected:
  // Loads the game on the platform `osType`, the title menu in room 4.
  void LoadGame(int osType = 0, std::vector<PlacedInstance> firstRoom = {}) {
    game.SetOsType(osType);
    AddPlatformGame(game, std::move(firstRoom));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.console().Clear();
  }

  // The index of the current room.
  int Room() { return game.RunScript("platform_test_room").int32(); }
  // How many times the persistent controller's stand-in ran its Create.
  int PersistCreates() {
    return game.GlobalExists("platform_test_persist_creates") ? game.Global("platform_test_persist_creates").int32() : 0;
  }
  int Count(const char* object) { return static_cast<int>(game.Instances(object).size()); }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(game.console().Main());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Path(const std::string& name) const { return game.SaveArea() + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A file that exists but that the runner does not read: 2 GiB (sparse, so it takes no room).
  void Unreadable(const std::string& name) const {
    Put(name, "");
    std::filesystem::resize_file(Path(name), 0x80000000ULL);
  }
  // A value's text; values that are no text show as such instead of ending the test.
  static std::string Text(const Value& v) { return v.text() != nullptr ? v.text() : "<not a text>"; }
  double Flag(const char* name) { return game.GlobalExists(name) ? game.Global(name).real() : -1000; }
};

}  // namespace xyl::test
