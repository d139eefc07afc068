// Releasing what a sound record holds.
#include "runner/Sound/SoundAsset.h"

#include "runner/Platform/MemoryManager.h"

void SoundAsset_Release(SoundAsset* sound) {
  if (sound == nullptr) return;
  if (sound->path != nullptr) MemoryManager_Free(sound->path);
  sound->path = nullptr;
}
