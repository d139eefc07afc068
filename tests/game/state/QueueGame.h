#pragma once
// A test game of the stores and their queue: the stores made by their global scripts, the queue
// started by the game's extension package at game start, and the queue's driver (QueueGame.cpp)
// placed in the one room. Files go to the harness's scratch save area.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/GameHarness.h"
#include "testkit/SaveQueueScripts.h"

namespace xyl::test {

class QueueGameTest : public GameTest {
 protected:
  void LoadGame() {
    game.AddObject({"obj_queue_test_driver"});
    AddSaveQueueScripts(game);
    for (int n = 0; n < 4; ++n) game.AddGlobalScript("xyl_GlobalScript_" + std::to_string(n));
    game.AddRoom(TestRoom("rm_queue", {PlacedInstance("obj_queue_test_driver")}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("UserId", -1);
    game.console().Clear();
  }

  // The lines printed on the main console since the last Clear.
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
  // A folder where the file would go: the runner cannot write the file there.
  void Block(const std::string& name) const { std::filesystem::create_directories(Path(name)); }
  void Unblock(const std::string& name) const { std::filesystem::remove_all(Path(name)); }

  // The queue's two lists.
  std::vector<Value> Pointers() { return game.ListItems(game.Global("Buffer_Async_Pointers")); }
  int QueueLength() { return static_cast<int>(Pointers().size()); }
  // A new grow buffer holding the text, its position at the end of the text.
  Value TextBuffer(const std::string& text) {
    const Value buffer = game.Call("buffer_create", {1, 1, 1});
    game.Call("buffer_write", {buffer, 13, text.c_str()});
    return buffer;
  }
  // How many buffers exist (the first 64 indices).
  int LiveBuffers() {
    int live = 0;
    for (int i = 0; i < 64; ++i) live += game.Call("buffer_exists", {i}).int32();
    return live;
  }
  std::string BufferBytes(const Value& buffer) {
    std::string bytes;
    const int size = game.Call("buffer_get_size", {buffer}).int32();
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(game.Call("buffer_peek", {buffer, i, 1}).int32()));
    return bytes;
  }
};

}  // namespace xyl::test
