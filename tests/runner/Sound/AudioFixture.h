#pragma once
// The audio engine started on a manual mixer device and the fake clock, with sounds read from
// SOND and AUDO chunks written by the datafile writer.
#include <optional>
#include <string>
#include <vector>

#include "MixerFixture.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/SoundAsset.h"
#include "testkit/ConsoleCapture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/SoundChunks.h"

class AudioFixture : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    Audio_ResetForTests();
    g_AudioEngine = true;
    Audio_Init();
  }
  void TearDown() override {
    Audio_ResetForTests();
    MixerFixture::TearDown();
  }

  // A one-second 16-bit mono tone at 8,000 Hz.
  static std::vector<uint8_t> Tone(int32_t frames = 8000, int32_t amplitude = 16000) {
    return datafile::PcmWav(1, 8000, datafile::ToneSamples(8000, 440.0, amplitude, frames));
  }

  // Reads SOND (the sounds given), AUDO (the files given) and, when names are given, AGRP.
  void LoadSounds(std::vector<std::optional<datafile::SoundDef>> sounds,
                  std::vector<std::optional<std::vector<uint8_t>>> files,
                  std::vector<std::optional<std::string>> groups = {}) {
    datafile::DataFileWriter w;
    datafile::AddSoundChunk(w, std::move(sounds));
    if (!groups.empty()) datafile::AddAudioGroupChunk(w, std::move(groups));
    datafile::AddAudioChunk(w, std::move(files));
    w.AddStringChunk();
    file_ = w.Finish();
    ASSERT_TRUE(file_.ok()) << file_.error;
    const uint8_t* image = file_.bytes.data();
    const uint8_t* end = image + file_.bytes.size();
    const datafile::ChunkInfo* sond = file_.layout.Find("SOND");
    ASSERT_TRUE(Audio_Load(image + sond->payloadOffset, sond->size, image, end)) << Audio_LoadError();
    if (const datafile::ChunkInfo* agrp = file_.layout.Find("AGRP")) {
      ASSERT_TRUE(AudioGroup_Load(image + agrp->payloadOffset, agrp->size, image, end));
    }
    const datafile::ChunkInfo* audo = file_.layout.Find("AUDO");
    ASSERT_TRUE(Audio_WAVs(image + audo->payloadOffset, audo->size, image, end, 0)) << Audio_LoadError();
    Audio_Prepare();
  }

  static datafile::SoundDef Sound(const std::string& name, int32_t audioIndex, float volume = 1.0f, int32_t group = 0) {
    datafile::SoundDef s;
    s.name = name;
    s.file = name + ".wav";
    s.audioIndex = audioIndex;
    s.volume = volume;
    s.group = group;
    return s;
  }

  // Advances the fake clock and runs one audio tick.
  void TickAt(uint64_t microseconds) {
    clock_.counter = static_cast<int64_t>(microseconds);
    Audio_Tick();
  }

  // The gain last set on the voice's source (the mixer reports the applied gain instead).
  float SourceGain(const AudioVoice* voice) {
    const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(voice));
    return source != nullptr ? source->gain : -1.0f;
  }

  datafile::DataFile file_;
  ConsoleCapture console_;
};
