// The sound chunks: SOND (sound records), AUDO (the bytes of each WAV or Ogg file) and AGRP
// (audio group names), plus the separate "audiogroup%d.dat" files of groups above 0.
// An empty optional is an empty slot. Records are named "SOND/<slot>", entries "AUDO/<slot>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct SoundDef {
  std::string name;
  int32_t kind = 101;  // 101 a WAV in memory, 100 streamed, 102 Ogg in memory, 103 Ogg decoded at load
  std::optional<std::string> extension = ".wav";
  std::optional<std::string> file;
  int32_t effects = 0;
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t group = 0;
  int32_t audioIndex = 0;
};

uint32_t AddSoundChunk(DataFileWriter& w, std::vector<std::optional<SoundDef>> sounds);
// Each entry: a 32-bit byte count followed by the file's bytes.
uint32_t AddAudioChunk(DataFileWriter& w, std::vector<std::optional<std::vector<uint8_t>>> files);
uint32_t AddAudioGroupChunk(DataFileWriter& w, std::vector<std::optional<std::string>> names);

// A whole group file: a container tag and size, then one AUDO chunk whose entry offsets count
// from the start of this file.
std::vector<uint8_t> AudioGroupFile(const std::vector<std::optional<std::vector<uint8_t>>>& files);

// A RIFF WAVE image of 16-bit PCM samples (interleaved when channels is 2).
std::vector<uint8_t> PcmWav(int32_t channels, int32_t rate, const std::vector<int16_t>& samples);
// Mono 16-bit: a sine of the frequency at the amplitude (0..32767) for the frame count.
std::vector<int16_t> ToneSamples(int32_t rate, double frequency, int32_t amplitude, int32_t frames);

}  // namespace datafile
