// Feeds arbitrary bytes to the saved-game reader over the running world of FuzzWorld.h. A load
// that fails must leave that world as it was; one that succeeds must give a world whose save
// loads back. The world is restored after every input.
//
// With an empty corpus folder as its first argument, the target writes the save of its world
// there first (save.sav): the seed.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzWorld.h"
#include "runner/Run/Run_Room.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartWorld();
  fuzz::WriteSeeds(*argc, *argv, {{"save.sav", fuzz::TheWorld().baseline}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietErrors();
  const std::vector<uint8_t>& baseline = fuzz::TheWorld().baseline;
  if (!fuzz::LoadWorld(data, size)) {
    // A save of another global count is a fatal error, which asks the game to end; that request is
    // all it may change.
    if (NewRoomRequest == ROOM_REQUEST_QUIT) NewRoomRequest = ROOM_REQUEST_NONE;
    fuzz::Check(fuzz::SaveWorld() == baseline, "a failed load changed the world");
    return 0;
  }
  // Not the same bytes again: a crafted save may place instances at depths their layers then
  // change, and the next load orders them by the new depths.
  const std::vector<uint8_t> loaded = fuzz::SaveWorld();
  fuzz::Check(fuzz::LoadWorld(loaded.data(), loaded.size()), "the save of a loaded world does not load");
  fuzz::RestoreWorld();
  return 0;
}
