// Releasing what a sound record holds.
#include "runner/Sound/SoundAsset.h"

#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Mixer.h"

void SoundAsset_FreeALBuffer(SoundAsset* sound) {
  if (sound == nullptr) return;
  if (sound->alBuffer > 0 && alcGetCurrentContext() != nullptr && alIsBuffer(sound->alBuffer)) {
    alDeleteBuffers(1, &sound->alBuffer);
    sound->alBuffer = -1;
  }
}

void SoundAsset_Release(SoundAsset* sound) {
  if (sound == nullptr) return;
  if (sound->path != nullptr) MemoryManager_Free(sound->path);
  sound->path = nullptr;
  SoundAsset_FreeALBuffer(sound);
  sound->queueVoice = nullptr;
}
