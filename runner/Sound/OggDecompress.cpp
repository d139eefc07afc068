// Whole-sound decoding at load time into one mixer buffer.
#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/OggStream.h"
#include "runner/Sound/Sound.h"
#include "runner/Sound/SoundAsset.h"

int64_t Ogg_DecompressLimit = int64_t{1} << 30;

// The stream's total is only a claim (the last page's granule position): the buffer grows with
// the samples really decoded, up to that claim and the limit, so a lying header cannot make the
// runner allocate what the data never fills.
ALint DecompressOgg(SoundAsset* sound) {
  DebugConsole->Output("Decoding ogg %s ...\n", sound->name);
  OggStream stream;
  const int32_t opened = OggStream_OpenMemory(&stream, sound->data, sound->size);
  if (opened != 0) {
    DebugConsole->Output("Error %d opening ogg stream for %s\n", opened, sound->name);
    return 0;
  }
  if (stream.channels != 1 && stream.channels != 2) {
    // The decoder interleaves every channel; only mono and stereo fit a mixer format.
    DebugConsole->Output("Ogg %s has %d channels: only mono and stereo are decoded\n", sound->name, stream.channels);
    OggStream_Close(&stream);
    return 0;
  }
  const ALenum format = stream.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  const int64_t frameBytes = stream.channels == 1 ? 2 : 4;
  const int64_t total = OggStream_PcmTotal(&stream);
  int64_t expected = total > 0 ? total * frameBytes : 0;
  if (total > 0 && total > Ogg_DecompressLimit / frameBytes) expected = Ogg_DecompressLimit;
  const int64_t limit = expected > 0 ? expected : Ogg_DecompressLimit;
  int64_t capacity = limit < (int64_t{1} << 20) ? limit : (int64_t{1} << 20);
  if (capacity <= 0) capacity = 4096;
  auto* data = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(capacity), __FILE__, __LINE__, false));
  int64_t got = 0;
  while (got < limit) {
    if (got == capacity) {
      const int64_t grown = capacity * 2 < limit ? capacity * 2 : limit;
      data = static_cast<uint8_t*>(MemoryManager_Realloc(data, static_cast<size_t>(grown), __FILE__, __LINE__));
      capacity = grown;
    }
    const int64_t room = capacity - got;
    const int32_t chunk = room < 65536 ? static_cast<int32_t>(room) : 65536;
    const int32_t n = OggStream_Read(&stream, data + got, chunk);
    if (n < 0) {
      DebugConsole->Output("ov_read error: %d\n", n);
      break;
    }
    if (n == 0) break;
    got += n;
  }
  if (got != expected) {
    DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int32_t>(got),
                         static_cast<int32_t>(expected));
  }
  ALint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, format, data, static_cast<ALint>(got), stream.rate);
  Audio_CheckALError("DecompressOgg: alBufferData");
  OggStream_Close(&stream);
  // Samples the buffer did not take (nothing decoded, or no buffer) stay ours to free.
  ALint taken = 0;
  if (buffer != 0) alGetBufferi(buffer, AL_SIZE, &taken);
  if (got == 0 || taken != got) MemoryManager_Free(data);
  return buffer;
}
