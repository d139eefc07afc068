/*
 * Writes sound records, audio bytes and group names as chunks of the main file, and builds data
 * that stands on its own: a group file, a WAV image and the samples of a sine tone. The group file
 * and the WAV image bypass the chunk writer, so their sizes and offsets are worked out here by
 * hand.
 */
#include "tools/datafile/SoundChunks.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }
void Append32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  Put32(out, out.size() - 4, v);
}

}  // namespace

uint32_t AddSoundChunk(DataFileWriter& w, std::vector<std::optional<SoundDef>> sounds) {
  return w.AddChunk("SOND", [sounds = std::move(sounds)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
      if (!sounds[i]) continue;
      const SoundDef& s = *sounds[i];
      list.Point(i);
      c.Name("SOND/" + std::to_string(i));
      c.StringRef(s.name);
      o.I32(s.kind);
      c.OptStringRef(s.extension);
      c.OptStringRef(s.file);
      o.I32(s.effects);
      o.F32(s.volume);
      o.F32(s.pan);
      o.I32(s.group);
      o.I32(s.audioIndex);
    }
  });
}

uint32_t AddAudioChunk(DataFileWriter& w, std::vector<std::optional<std::vector<uint8_t>>> files) {
  return w.AddChunk("AUDO", [files = std::move(files)](ChunkWriter& c) {
    ByteWriter& o = c.Out();
    auto list = c.BeginPointerList(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      if (!files[i]) continue;
      list.Point(i);
      c.Name("AUDO/" + std::to_string(i));
      // The count leaves out the padding, so a reader still gets the exact file length.
      o.U32(static_cast<uint32_t>(files[i]->size()));
      o.Raw(files[i]->data(), files[i]->size());
      o.Align(4);
    }
  });
}

uint32_t AddAudioGroupChunk(DataFileWriter& w, std::vector<std::optional<std::string>> names) {
  return w.AddChunk("AGRP", [names = std::move(names)](ChunkWriter& c) {
    auto list = c.BeginPointerList(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      // A missing name still gets a record here, while the other two chunks leave an empty slot
      // without one; only the text reference is optional.
      list.Point(i);
      c.Name("AGRP/" + std::to_string(i));
      c.OptStringRef(names[i]);
    }
  });
}

std::vector<uint8_t> AudioGroupFile(const std::vector<std::optional<std::vector<uint8_t>>>& files) {
  std::vector<uint8_t> out = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'U', 'D', 'O', 0, 0, 0, 0};
  Append32(out, static_cast<uint32_t>(files.size()));
  const size_t table = out.size();
  out.resize(out.size() + 4 * files.size(), 0);
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i]) continue;
    // With two files the table fills bytes 20 to 27, so the first entry starts at 28. If that file
    // has 5 bytes, its data ends at 37 and is padded to 40, where the second entry starts.
    Put32(out, table + 4 * i, static_cast<uint32_t>(out.size()));
    Append32(out, static_cast<uint32_t>(files[i]->size()));
    out.insert(out.end(), files[i]->begin(), files[i]->end());
    while (out.size() % 4 != 0) out.push_back(0);
  }
  // Both sizes are known only after the last entry. Neither counts its own tag and size word,
  // hence 8 and 16 bytes less than the whole.
  Put32(out, 4, static_cast<uint32_t>(out.size() - 8));
  Put32(out, 12, static_cast<uint32_t>(out.size() - 16));
  return out;
}

std::vector<uint8_t> PcmWav(int32_t channels, int32_t rate, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this word: 36 more header bytes, then the samples.
  Append32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Append32(out, 16);
  // Format 1 (PCM) sits in the low half and the channel count in the high half: stereo gives
  // 0x00020001.
  Append32(out, 1u | (static_cast<uint32_t>(channels) << 16));
  Append32(out, static_cast<uint32_t>(rate));
  Append32(out, static_cast<uint32_t>(rate * channels * 2));
  // Bytes per sample frame, then bits per sample: stereo gives 0x00100004.
  Append32(out, static_cast<uint32_t>(channels * 2) | (16u << 16));
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Append32(out, dataBytes);
  const size_t at = out.size();
  out.resize(at + dataBytes);
  std::memcpy(out.data() + at, samples.data(), dataBytes);
  return out;
}

std::vector<int16_t> ToneSamples(int32_t rate, double frequency, int32_t amplitude, int32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    // Rate 8000, frequency 2000 and amplitude 1000 give 0, 1000, 0, -1000 and so on.
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

}  // namespace datafile
