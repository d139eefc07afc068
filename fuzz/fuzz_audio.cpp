// Feeds arbitrary bytes through the Ogg decoder (whole-sound decoding, streaming reads and
// seeks) and the WAV image reader, on a manual mixer device.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/OggStream.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Sound/WavImage.h"

namespace {

ALCcontext* Context() {
  static ALCdevice_manual device(AL_FORMAT_STEREO16, 44100);
  static ALCcontext* context = [] {
    ALCcontext* c = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(c);
    return c;
  }();
  return context;
}

void DropBuffer(ALint id) {
  if (id == 0) return;
  alBufferMarkOwned(id);
  alDeleteBuffers(1, &id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  Context();
  // A bounded decode keeps each run quick; the bound itself is what a lying header meets.
  Ogg_DecompressLimit = 8 << 20;

  SoundAsset sound;
  sound.name = "fuzz";
  sound.data = data;
  sound.size = static_cast<int64_t>(size);
  DropBuffer(DecompressOgg(&sound));

  OggStream stream;
  if (OggStream_OpenMemory(&stream, data, static_cast<int64_t>(size)) == 0) {
    static uint8_t block[kOggBlockBytes];
    const int64_t total = OggStream_PcmTotal(&stream);
    for (int i = 0; i < 4 && OggStream_Read(&stream, block, sizeof(block)) > 0; ++i) {
    }
    OggStream_PcmSeek(&stream, total > 0 ? total / 2 : 1);
    OggStream_Read(&stream, block, sizeof(block));
    OggStream_RawSeek(&stream, 0);
    OggStream_Read(&stream, block, sizeof(block));
    OggStream_TimeSeek(&stream, 250);
    OggStream_Read(&stream, block, sizeof(block));
    OggStream_Close(&stream);
  }

  WavReader reader;
  reader.cursor = data;
  reader.available = static_cast<int64_t>(size);
  const ALint wav = WavImage_Read(&reader);
  if (wav != 0) alDeleteBuffers(1, &wav);
  alGetError();
  return 0;
}
