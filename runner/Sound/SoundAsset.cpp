// Releasing what a sound record holds.
#include "runner/Sound/SoundAsset.h"

#include <cstring>
#include <string>

#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Mixer.h"

// Finds the bundle path of a streamed sound and gives back what a record holds. The path doubles
// as a cache: once set, it is returned without another lookup until SoundAsset_Release frees it.
bool SoundAsset_FindBundleFile(SoundAsset* sound) {
  if (sound == nullptr) return false;
  if (sound->path != nullptr) return true;
  if (!sound->streamed || sound->fileName == nullptr) return false;
  // The sandbox refuses names that would leave the game bundle.
  std::string path;
  File_ResolveBundlePath(path, sound->fileName);
  if (path.empty() || !File_BundleExists(sound->fileName)) return false;
  sound->path = static_cast<char*>(MemoryManager_Alloc(path.size() + 1, __FILE__, __LINE__, false));
  std::memcpy(sound->path, path.c_str(), path.size() + 1);
  return true;
}

void SoundAsset_FreeALBuffer(SoundAsset* sound) {
  if (sound == nullptr) return;
  // Skips both -1 (no buffer) and 0. Without a current context the mixer cannot be asked, so the
  // number is left alone.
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
  // Only forgotten, not freed.
  sound->queueVoice = nullptr;
}
