#pragma once
// The running world the saved-game and bytecode targets start every input from: the sample game
// started in its room, with instances (one deactivated, one on a path), variables of several
// kinds, a layer with a background and a sprite, and globals. Its save is the baseline that puts
// it back after each input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzSupport.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Object/CInstance.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/SaveGame.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/RunState.h"
#include "tools/datafile/SampleGame.h"

namespace fuzz {

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

inline std::vector<uint8_t> SaveWorld() {
  ValueMemoryStream stream;
  Game_SaveToStream(&stream);
  return {stream.Data(), stream.Data() + stream.Size()};
}

inline bool LoadWorld(const uint8_t* data, size_t size) {
  ValueMemoryStream stream(data, size);
  const char* error = nullptr;
  return Game_LoadFromStream(&stream, &error);
}

// Calls a built-in with the values given, as `self` (none: no instance); the arguments are
// released, the result is the caller's.
inline RValue Result(const char* name, std::vector<RValue> values, CInstance* self = nullptr) {
  int index = -1;
  Check(Code_Function_Find(name, &index), name);
  std::vector<RValue*> args;
  for (RValue& v : values) args.push_back(&v);
  RValue result;
  RValue_InitUnset(&result);
  CallBuiltinByIndex(self, self, &result, static_cast<int>(args.size()), index, args.data());
  for (RValue& v : values) RValue_Free(&v);
  return result;
}

inline double Number(const char* name, std::vector<RValue> values, CInstance* self = nullptr) {
  RValue result = Result(name, std::move(values), self);
  const double number = RValue_Kind(&result) == VALUE_REAL ? result.val : -1;
  RValue_Free(&result);
  return number;
}

inline RValue Real(double d) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, d);
  return v;
}
inline RValue Text(const char* s) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetString(&v, s);
  return v;
}

struct World {
  std::vector<uint8_t> image;     // the sample game's data file, which the loaded game points into
  std::vector<uint8_t> baseline;  // the save every input starts from
  int32_t firstInstance = -1;     // the id of the active instance with variables
};

inline World& TheWorld() {
  static World world;
  return world;
}

// Loads and starts the sample game (with the header's option flags given) and builds the world
// on it; its save becomes the baseline.
inline void StartWorld(uint32_t optionFlags = 0) {
  QuietConsoles();
  QuietErrors();
  Runner_InstallSubsystems();
  // Running out of memory ends the runner quietly; here it is a finding, with its input kept.
  MemoryManager_ExitProcess = [](int) { std::abort(); };
  World& world = TheWorld();
  const datafile::DataFile game = datafile::SampleGame(optionFlags);
  Check(game.ok(), "the sample game could not be written");
  world.image = game.bytes;
  LoadGame_SetImage(world.image.data(), world.image.size());
  ScanGameHeaderChunks();
  Check(LoadGameData() && Game_PrepareSteps(), "the sample game did not load");
  g_RunnerState.running = true;
  Game_Start();
  // The world lives until the process ends, and goes before the tables that hold it.
  std::atexit(FreeGame);

  const double first = Number("instance_create_depth", {Real(16), Real(32), Real(5), Real(0)});
  const double second = Number("instance_create_depth", {Real(48), Real(8), Real(-3), Real(0)});
  Number("variable_instance_set", {Real(first), Text("name"), Text("kestrel")});
  Number("variable_instance_set", {Real(first), Text("speed_max"), Real(2.5)});
  Number("variable_instance_set", {Real(first), Text("marks"), Result("array_create", {Real(3), Real(7)})});
  Number("variable_instance_set", {Real(second), Text("target"), Real(first)});
  Number("path_start", {Real(0), Real(2), Real(0), Real(1)}, InstanceIdMap_Find(static_cast<int32_t>(first)));
  const double layer = Number("layer_create", {Real(50), Text("Extra")});
  Number("layer_background_create", {Real(layer), Real(-1)});
  Number("layer_sprite_create", {Real(layer), Real(10), Real(20), Real(-1)});
  Number("variable_global_set", {Text("chapter"), Real(3)});
  Number("variable_global_set", {Text("title"), Text("Kestrune")});
  Number("instance_deactivate_object", {Real(second)});
  g_RunnerGlobals.score = 120;
  world.firstInstance = static_cast<int32_t>(first);

  world.baseline = SaveWorld();
  // An empty text saved loads back as none, and is saved as none from then on: the world starts
  // from its save loaded once.
  Check(LoadWorld(world.baseline.data(), world.baseline.size()), "the world's own save does not load");
  world.baseline = SaveWorld();
  Check(LoadWorld(world.baseline.data(), world.baseline.size()) && SaveWorld() == world.baseline,
        "the world's own save does not load back");
}

// Puts the world back as it started; a game-end request the input made is dropped with it.
inline void RestoreWorld() {
  if (NewRoomRequest == ROOM_REQUEST_QUIT) NewRoomRequest = ROOM_REQUEST_NONE;
  const World& world = TheWorld();
  Check(LoadWorld(world.baseline.data(), world.baseline.size()) && SaveWorld() == world.baseline,
        "the world could not be restored");
}

// Given an empty folder as the first corpus argument, writes the seed files there.
inline void WriteSeeds(int argc, char** argv, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  namespace fs = std::filesystem;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    std::error_code ec;
    if (!fs::is_directory(argv[i], ec) || !fs::is_empty(argv[i], ec)) return;
    for (const auto& [name, bytes] : files) {
      FILE* f = std::fopen((std::string(argv[i]) + "/" + name).c_str(), "wb");
      if (f == nullptr) return;
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return;
  }
}

}  // namespace fuzz
