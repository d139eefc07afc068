#pragma once
// The sounds of the data file: every number of the registry up to its highest (fillers where the
// registry names none), each a generated tone in a WAV image, all in audio group 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "tools/datafile/SoundChunks.h"

namespace gamedata {

// Placeholder sounds are 16-bit mono at this rate.
constexpr int32_t kSoundRate = 22050;
// The one audio group; always loaded.
inline constexpr const char* kDefaultAudioGroup = "audiogroup_default";

struct SoundAssets {
  std::vector<std::optional<datafile::SoundDef>> sounds;      // by index
  std::vector<std::optional<std::vector<uint8_t>>> files;    // AUDO entries: sound i is entry i
};

// The registry with fillers (kind "filler"): slot i holds sound i.
std::vector<SoundEntry> SoundTable(const Manifest& manifest);

// The samples of one placeholder: a looped kind ("music", "ambience") lasts whole seconds and
// ends where it starts; the others are short.
std::vector<int16_t> SoundSamples(const SoundEntry& sound);

SoundAssets BuildSoundAssets(const Manifest& manifest);

}  // namespace gamedata
