// Ogg streams over the integer Vorbis decoder. Memory images are read through the decoder's
// callback interface; files through its stdio opener.
#include "runner/Sound/OggStream.h"

#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "runner/Sound/SoundAsset.h"
#include "runner/Sound/VorbisSetup.h"
#include "runner/Sound/WavImage.h"

namespace {

OggVorbis_File* Decoder(OggStream* stream) { return static_cast<OggVorbis_File*>(stream->decoder); }

size_t MemoryRead(void* dst, size_t size, size_t count, void* source) {
  auto* stream = static_cast<OggStream*>(source);
  if (size == 0 || count == 0) return 0;
  const int64_t left = stream->size - stream->position;
  if (left <= 0) return 0;
  // Whole elements only, as stdio would.
  size_t elements = count;
  if (static_cast<uint64_t>(left) / size < elements) elements = static_cast<size_t>(static_cast<uint64_t>(left) / size);
  std::memcpy(dst, stream->data + stream->position, elements * size);
  stream->position += static_cast<int64_t>(elements * size);
  return elements;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<OggStream*>(source);
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = stream->position; break;
    case SEEK_END: base = stream->size; break;
    default: return -1;
  }
  if (offset > stream->size - base) {
    stream->position = stream->size;
    return -1;
  }
  if (base + offset < 0) return -1;
  stream->position = base + offset;
  return 0;
}

int MemoryClose(void*) { return 0; }

long MemoryTell(void* source) { return static_cast<long>(static_cast<OggStream*>(source)->position); }

// Opening a chained file (links one after another) reads every link's headers and leaves the
// decoder past its first link: reading from there would lose that link. It starts over at the
// beginning; false when it cannot.
bool StartAtFirstLink(OggStream* stream) {
  return ov_streams(Decoder(stream)) <= 1 || ov_raw_seek(Decoder(stream), 0) == 0;
}

// False for a rate no buffer can play: the decoder takes any non-zero 32-bit header value.
bool TakeInfo(OggStream* stream) {
  vorbis_info* info = ov_info(Decoder(stream), -1);
  if (info != nullptr && (info->rate <= 0 || info->rate > static_cast<long>(kSound_MaxSampleRate))) return false;
  stream->channels = info != nullptr ? info->channels : 0;
  stream->rate = info != nullptr ? static_cast<int32_t>(info->rate) : 0;
  return true;
}

// Whether the link being decoded has the channel count and rate taken at the opening.
bool InOpenedFormat(OggStream* stream) {
  const vorbis_info* info = ov_info(Decoder(stream), -1);
  return info == nullptr || (info->channels == stream->channels && info->rate == stream->rate);
}

// The links read in the opened format: the first and those after it of its channel count and rate.
long ReadableLinks(OggStream* stream) {
  const long links = ov_streams(Decoder(stream));
  long n = 0;
  while (n < links) {
    const vorbis_info* info = ov_info(Decoder(stream), static_cast<int>(n));
    if (info == nullptr || info->channels != stream->channels || info->rate != stream->rate) break;
    ++n;
  }
  return n;
}

// The length of the readable links, by the decoder's per-link total (samples or milliseconds).
int64_t ReadableTotal(OggStream* stream, ogg_int64_t (*total)(OggVorbis_File*, int)) {
  const long links = ReadableLinks(stream);
  if (links >= ov_streams(Decoder(stream))) return total(Decoder(stream), -1);
  int64_t sum = 0;
  for (long i = 0; i < links; ++i) {
    const int64_t part = total(Decoder(stream), static_cast<int>(i));
    if (part < 0) return part;
    sum += part;
  }
  return sum;
}

}  // namespace

int32_t OggStream_OpenMemory(OggStream* stream, const uint8_t* data, int64_t size) {
  OggStream_Close(stream);
  // The decoder would take a setup header it then faults on.
  if (!VorbisSetup_CheckMemory(data, size)) return OV_EBADHEADER;
  auto* vf = new (std::nothrow) OggVorbis_File;
  if (vf == nullptr) return OV_EFAULT;
  std::memset(vf, 0, sizeof(*vf));
  stream->data = data;
  stream->size = data != nullptr && size > 0 ? size : 0;
  stream->position = 0;
  const ov_callbacks callbacks = {&MemoryRead, &MemorySeek, &MemoryClose, &MemoryTell};
  const int result = ov_open_callbacks(stream, vf, nullptr, 0, callbacks);
  if (result != 0) {
    delete vf;
    return result;
  }
  stream->decoder = vf;
  if (!StartAtFirstLink(stream)) {
    OggStream_Close(stream);
    return OV_EREAD;
  }
  if (!TakeInfo(stream)) {
    OggStream_Close(stream);
    return OV_EBADHEADER;
  }
  return 0;
}

int32_t OggStream_OpenFile(OggStream* stream, const char* path) {
  OggStream_Close(stream);
  FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return -1;
  if (!VorbisSetup_CheckFile(file)) {
    std::fclose(file);
    return OV_EBADHEADER;
  }
  auto* vf = new (std::nothrow) OggVorbis_File;
  if (vf == nullptr) {
    std::fclose(file);
    return OV_EFAULT;
  }
  std::memset(vf, 0, sizeof(*vf));
  const int result = ov_open(file, vf, nullptr, 0);
  if (result != 0) {
    std::fclose(file);
    delete vf;
    return result;
  }
  // The decoder owns the file now and closes it with itself.
  stream->decoder = vf;
  stream->file = file;
  if (!StartAtFirstLink(stream)) {
    OggStream_Close(stream);
    return OV_EREAD;
  }
  if (!TakeInfo(stream)) {
    OggStream_Close(stream);
    return OV_EBADHEADER;
  }
  return 0;
}

bool OggStream_OpenSound(OggStream* stream, const SoundAsset* sound, char* report, int32_t reportSize) {
  if (sound->streamed && sound->path != nullptr) {
    const int32_t result = OggStream_OpenFile(stream, sound->path);
    if (result == -1) {
      std::snprintf(report, static_cast<size_t>(reportSize), "Could not open Ogg file %s\n", sound->path);
      return false;
    }
    if (result != 0) {
      std::snprintf(report, static_cast<size_t>(reportSize), "ov_open error %d\n", result);
      return false;
    }
    return true;
  }
  const int32_t result = OggStream_OpenMemory(stream, sound->data, sound->size);
  if (result != 0) {
    std::snprintf(report, static_cast<size_t>(reportSize), "ov_open_callbacks error %d\n", result);
    return false;
  }
  return true;
}

void OggStream_Close(OggStream* stream) {
  if (stream->decoder != nullptr) {
    ov_clear(Decoder(stream));
    delete Decoder(stream);
  }
  stream->decoder = nullptr;
  stream->file = nullptr;
  stream->channels = stream->rate = 0;
}

bool OggStream_IsOpen(const OggStream* stream) { return stream->decoder != nullptr; }

int32_t OggStream_Read(OggStream* stream, void* dst, int32_t bytes) {
  if (stream->decoder == nullptr) return OV_EINVAL;
  // Callers read every link in the format the stream opened with: a link of another channel
  // count or rate would come out as noise at the wrong speed, so the stream ends where one begins.
  if (!InOpenedFormat(stream)) return 0;
  int bitstream = 0;
  const long n = ov_read(Decoder(stream), static_cast<char*>(dst), bytes, &bitstream);
  if (n > 0 && !InOpenedFormat(stream)) return 0;
  return static_cast<int32_t>(n);
}

int32_t OggStream_RawSeek(OggStream* stream, int64_t position) {
  return stream->decoder != nullptr ? ov_raw_seek(Decoder(stream), position) : OV_EINVAL;
}

int32_t OggStream_PcmSeek(OggStream* stream, int64_t sample) {
  return stream->decoder != nullptr ? ov_pcm_seek(Decoder(stream), sample) : OV_EINVAL;
}

int32_t OggStream_TimeSeek(OggStream* stream, int64_t ms) {
  return stream->decoder != nullptr ? ov_time_seek(Decoder(stream), ms) : OV_EINVAL;
}

int64_t OggStream_PcmTell(OggStream* stream) {
  return stream->decoder != nullptr ? ov_pcm_tell(Decoder(stream)) : OV_EINVAL;
}

int64_t OggStream_PcmTotal(OggStream* stream) {
  return stream->decoder != nullptr ? ReadableTotal(stream, &ov_pcm_total) : OV_EINVAL;
}

int64_t OggStream_TimeTotal(OggStream* stream) {
  return stream->decoder != nullptr ? ReadableTotal(stream, &ov_time_total) : OV_EINVAL;
}
