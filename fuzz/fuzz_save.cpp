// Feeds arbitrary bytes to the saved-game reader over a running world: the sample game started
// in its room, with instances (one deactivated, one on a path), variables of several kinds, a
// layer with a background and a sprite, and globals.
// A load that fails must leave that world as it was; one that succeeds must give a world whose
// save loads back. The world is restored after every input.
//
// With an empty corpus folder as its first argument, the target writes the save of its world
// there first (save.sav): the seed.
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
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Run/SaveGame.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Runner/PrepareGame.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/RunState.h"
#include "tools/datafile/SampleGame.h"

namespace {

std::vector<uint8_t> g_Image;
std::vector<uint8_t> g_Baseline;

std::vector<uint8_t> Save() {
  ValueMemoryStream stream;
  Game_SaveToStream(&stream);
  return {stream.Data(), stream.Data() + stream.Size()};
}

bool Load(const uint8_t* data, size_t size) {
  ValueMemoryStream stream(data, size);
  const char* error = nullptr;
  return Game_LoadFromStream(&stream, &error);
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_save: %s\n", what);
  std::abort();
}

// Calls a built-in with the values given, as `self` (none: no instance); the arguments are
// released, the result is the caller's.
RValue Result(const char* name, std::vector<RValue> values, CInstance* self = nullptr) {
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

double Number(const char* name, std::vector<RValue> values, CInstance* self = nullptr) {
  RValue result = Result(name, std::move(values), self);
  const double number = RValue_Kind(&result) == VALUE_REAL ? result.val : -1;
  RValue_Free(&result);
  return number;
}

RValue Real(double d) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, d);
  return v;
}
RValue Text(const char* s) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetString(&v, s);
  return v;
}

// Instances, their variables and path, layers with elements, and the globals of the world every
// input starts from.
void Populate() {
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
}

void WriteSeed(const char* folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec) || !fs::is_empty(folder, ec)) return;
  const std::string path = std::string(folder) + "/save.sav";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(g_Baseline.data(), 1, g_Baseline.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::QuietConsoles();
  fuzz::QuietErrors();
  Runner_InstallSubsystems();
  const datafile::DataFile game = datafile::SampleGame();
  Check(game.ok(), "the sample game could not be written");
  g_Image = game.bytes;
  LoadGame_SetImage(g_Image.data(), g_Image.size());
  ScanGameHeaderChunks();
  Check(LoadGameData() && Game_PrepareSteps(), "the sample game did not load");
  g_RunnerState.running = true;
  Game_Start();
  // The world lives until the process ends, and goes before the tables that hold it.
  std::atexit(fuzz::FreeGame);
  Populate();
  g_Baseline = Save();
  // An empty text saved loads back as none, and is saved as none from then on: the world starts
  // from its save loaded once.
  Check(Load(g_Baseline.data(), g_Baseline.size()), "the world's own save does not load");
  g_Baseline = Save();
  Check(Load(g_Baseline.data(), g_Baseline.size()) && Save() == g_Baseline, "the world's own save does not load back");
  for (int i = 1; i < *argc; ++i) {
    if ((*argv)[i][0] != '-') {
      WriteSeed((*argv)[i]);
      break;
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietErrors();
  if (!Load(data, size)) {
    // A save of another global count is a fatal error, which asks the game to end; that request is
    // all it may change.
    if (NewRoomRequest == ROOM_REQUEST_QUIT) NewRoomRequest = ROOM_REQUEST_NONE;
    Check(Save() == g_Baseline, "a failed load changed the world");
    return 0;
  }
  // Not the same bytes again: a crafted save may place instances at depths their layers then
  // change, and the next load orders them by the new depths.
  const std::vector<uint8_t> loaded = Save();
  Check(Load(loaded.data(), loaded.size()), "the save of a loaded world does not load");
  Check(Load(g_Baseline.data(), g_Baseline.size()) && Save() == g_Baseline, "the world could not be restored");
  return 0;
}
