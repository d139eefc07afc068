#pragma once
// Ogg Vorbis fixtures made at test time by the reference encoder from known tones, with the
// reference decoder's 16-bit output of the same file to compare against (vorbis-tools:
// `oggenc -Q -q 4 --serial 1 -o tone.ogg tone.wav`, `oggdec -Q -R -b 16 -e 0 -s 1 -o tone.raw tone.ogg`).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runner/Sound/SoundAsset.h"
#include "testkit/ScratchDir.h"

struct OggFixture {
  std::vector<uint8_t> ogg;
  std::vector<int16_t> reference;  // the reference decoder's interleaved samples
  std::string path;                // the file, alive for the test binary's run
};

// A sound whose bytes lie in memory, Ogg or not; the bytes must outlive it.
inline SoundAsset OggFixture_Sound(const std::vector<uint8_t>& bytes, const char* name) {
  SoundAsset sound;
  sound.name = name;
  sound.data = bytes.data();
  sound.size = static_cast<int64_t>(bytes.size());
  return sound;
}

inline SoundAsset OggFixture_Sound(const OggFixture& fixture, const char* name = "tone") {
  return OggFixture_Sound(fixture.ogg, name);
}

inline std::vector<uint8_t> OggFixture_ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 16-bit PCM WAV file of interleaved samples.
inline void OggFixture_WriteWav(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [](std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string h = "RIFF";
  u32(h, 36 + dataBytes);
  h += "WAVEfmt ";
  u32(h, 16);
  u16(h, 1);
  u16(h, static_cast<uint32_t>(channels));
  u32(h, static_cast<uint32_t>(rate));
  u32(h, static_cast<uint32_t>(rate * channels * 2));
  u16(h, static_cast<uint32_t>(channels * 2));
  u16(h, 16);
  h += "data";
  u32(h, dataBytes);
  std::ofstream out(path, std::ios::binary);
  out.write(h.data(), static_cast<std::streamsize>(h.size()));
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

inline void OggFixture_WriteWav(const std::string& path, int rate, int channels, int frames, double hz) {
  std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      // Each channel its own pitch, so a swapped or shifted channel shows.
      const double f = hz * (1.0 + 0.5 * c);
      samples[static_cast<size_t>(i * channels + c)] =
          static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * f * i / rate)));
    }
  }
  OggFixture_WriteWav(path, rate, channels, samples);
}

inline const testkit::ScratchDir& OggFixture_Dir() {
  static testkit::ScratchDir dir("ogg_fixtures");
  return dir;
}

// Encodes stem.wav into the fixture's file and decodes that with the reference decoder; the
// fixture stays empty when the tools are missing or the encoder refuses the setting.
inline void OggFixture_Encode(const std::string& stem, const std::string& encoding, OggFixture* fixture) {
  const std::string encode = "oggenc -Q " + encoding + " --serial 1 -o " + stem + ".ogg " + stem + ".wav";
  const std::string decode = "oggdec -Q -R -b 16 -e 0 -s 1 -o " + stem + ".raw " + stem + ".ogg";
  if (std::system(encode.c_str()) != 0 || std::system(decode.c_str()) != 0) return;
  fixture->path = stem + ".ogg";
  fixture->ogg = OggFixture_ReadFile(fixture->path);
  const std::vector<uint8_t> raw = OggFixture_ReadFile(stem + ".raw");
  fixture->reference.resize(raw.size() / 2);
  std::memcpy(fixture->reference.data(), raw.data(), fixture->reference.size() * 2);
}

// One fixture per tone and encoder setting, made once per test process; empty when the tools
// are missing or the encoder refuses the setting for this rate and channel count.
inline const OggFixture& OggFixture_Tone(int rate, int channels, double seconds, double hz = 440.0,
                                         const std::string& encoding = "-q 4") {
  static std::map<std::tuple<int, int, double, double, std::string>, OggFixture> made;
  const auto key = std::make_tuple(rate, channels, seconds, hz, encoding);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  OggFixture& fixture = made[key];
  const std::string stem = OggFixture_Dir().File("tone_" + std::to_string(made.size()));
  OggFixture_WriteWav(stem + ".wav", rate, channels, static_cast<int>(std::lround(seconds * rate)), hz);
  OggFixture_Encode(stem, encoding, &fixture);
  return fixture;
}

// A fixture of any interleaved samples, made once per name and encoder setting.
inline const OggFixture& OggFixture_Samples(const std::string& name, int rate, int channels,
                                            const std::vector<int16_t>& samples, const std::string& encoding) {
  static std::map<std::pair<std::string, std::string>, OggFixture> made;
  const auto key = std::make_pair(name, encoding);
  auto found = made.find(key);
  if (found != made.end()) return found->second;
  OggFixture& fixture = made[key];
  const std::string stem = OggFixture_Dir().File("samples_" + std::to_string(made.size()));
  OggFixture_WriteWav(stem + ".wav", rate, channels, samples);
  OggFixture_Encode(stem, encoding, &fixture);
  return fixture;
}

// The page checksum of the container (polynomial 0x04C11DB7, not reflected, start 0).
inline uint32_t OggFixture_PageCrc(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(page[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Rewrites the granule position (total samples) of the last page and fixes its checksum.
inline std::vector<uint8_t> OggFixture_WithLastGranule(std::vector<uint8_t> ogg, int64_t granule) {
  size_t last = 0;
  for (size_t i = 0; i + 27 <= ogg.size(); ++i) {
    if (std::memcmp(ogg.data() + i, "OggS", 4) == 0) last = i;
  }
  uint8_t* page = ogg.data() + last;
  const size_t segments = page[26];
  size_t size = 27 + segments;
  for (size_t s = 0; s < segments; ++s) size += page[27 + s];
  for (int i = 0; i < 8; ++i) page[6 + i] = static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i));
  std::memset(page + 22, 0, 4);
  const uint32_t crc = OggFixture_PageCrc(page, size);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return ogg;
}

// Rewrites the stream serial number of every page and fixes their checksums: files made by the
// fixtures share one serial, and the links of a chained file need their own.
inline std::vector<uint8_t> OggFixture_WithSerial(std::vector<uint8_t> ogg, uint32_t serial) {
  size_t at = 0;
  while (at + 27 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) == 0) {
    uint8_t* page = ogg.data() + at;
    const size_t segments = page[26];
    size_t size = 27 + segments;
    for (size_t s = 0; s < segments; ++s) size += page[27 + s];
    for (int i = 0; i < 4; ++i) page[14 + i] = static_cast<uint8_t>(serial >> (8 * i));
    std::memset(page + 22, 0, 4);
    const uint32_t crc = OggFixture_PageCrc(page, size);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += size;
  }
  return ogg;
}

// Rewrites the sample rate in the identification header (the first page) and fixes its checksum.
inline std::vector<uint8_t> OggFixture_WithRate(std::vector<uint8_t> ogg, uint32_t rate) {
  uint8_t* page = ogg.data();
  const size_t segments = page[26];
  size_t size = 27 + segments;
  for (size_t s = 0; s < segments; ++s) size += page[27 + s];
  // The packet: type 1, "vorbis", a 32-bit version, the channel count, then the rate.
  uint8_t* packet = page + 27 + segments;
  for (int i = 0; i < 4; ++i) packet[12 + i] = static_cast<uint8_t>(rate >> (8 * i));
  std::memset(page + 22, 0, 4);
  const uint32_t crc = OggFixture_PageCrc(page, size);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return ogg;
}

// Changes byte `at` of the setup header (the third packet, which must lie whole in the second
// page, after the comment packet) by `mask` and fixes that page's checksum.
inline std::vector<uint8_t> OggFixture_WithSetupByte(std::vector<uint8_t> ogg, size_t at, uint8_t mask) {
  size_t page = 4;  // past the first page's capture pattern
  while (page + 27 <= ogg.size() && std::memcmp(ogg.data() + page, "OggS", 4) != 0) ++page;
  if (page + 27 > ogg.size()) return {};
  const size_t segments = ogg[page + 26];
  size_t size = 27 + segments;
  size_t comment = 0;
  bool commentDone = false;
  for (size_t s = 0; s < segments; ++s) {
    const uint8_t lacing = ogg[page + 27 + s];
    size += lacing;
    if (!commentDone) comment += lacing;
    if (lacing < 255) commentDone = true;
  }
  const size_t setup = page + 27 + segments + comment;
  if (setup + at >= page + size || page + size > ogg.size()) return {};
  ogg[setup + at] ^= mask;
  std::memset(ogg.data() + page + 22, 0, 4);
  const uint32_t crc = OggFixture_PageCrc(ogg.data() + page, size);
  for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return ogg;
}

// Sets `flags` in the header-type byte of the second page (0x02 first page, 0x04 last page) and
// fixes that page's checksum.
inline std::vector<uint8_t> OggFixture_WithSecondPageFlags(std::vector<uint8_t> ogg, uint8_t flags) {
  size_t page = 4;  // past the first page's capture pattern
  while (page + 27 <= ogg.size() && std::memcmp(ogg.data() + page, "OggS", 4) != 0) ++page;
  if (page + 27 > ogg.size()) return {};
  const size_t segments = ogg[page + 26];
  size_t size = 27 + segments;
  for (size_t s = 0; s < segments; ++s) size += ogg[page + 27 + s];
  if (page + size > ogg.size()) return {};
  ogg[page + 5] |= flags;
  std::memset(ogg.data() + page + 22, 0, 4);
  const uint32_t crc = OggFixture_PageCrc(ogg.data() + page, size);
  for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return ogg;
}
