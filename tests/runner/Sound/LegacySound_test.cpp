// The legacy sound layer on the real mixer (the platform's silent driver): the SOND and AUDO
// readers, hardware sounds made for preloading sounds, the four sources taken in turn, fades
// counted in ticks, music by name through the media player (absent here), and the sound_*
// built-ins of a game without the audio engine.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/audio/Audio.h"
#include "AudioEvents.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Audio.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/Paths.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"
#include "tools/datafile/BrokenFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/SoundChunks.h"

namespace legacy_sound_test {

int32_t ThirtySteps() { return 30; }

class LegacySoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_Init();
    // A capture list elsewhere may have left the platform's audio on the file-writing driver.
    if (std::string(host::audio::CurrentDriver()) == "disk") SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ErrorState.headless = true;
    g_CommandLine.noAudio = false;
    int index = -1;
    if (!Code_Function_Find("sound_play", &index)) Audio_RegisterBuiltins();
    Paths_SetDataFilePath((dir_.path().string() + "/data.win").c_str());
    Sound_SetFadeSpeedSource(ThirtySteps);
    MP3_Reset();
    savedOptions_ = g_Options.bits;
    g_Options.bits &= ~kOption_AudioSystem;
    Sound_SystemInit();
    ASSERT_TRUE(alut_IsOpen());
    ASSERT_FALSE(g_AudioEngine);
    console_.Clear();
  }
  void TearDown() override {
    g_AudioOff = false;
    Sound_Shutdown();
    Sound_DeleteAll();
    Sound_SetFadeSpeedSource(nullptr);
    Paths_SetDataFilePath("");
    MP3_Reset();
    g_AudioOff = false;
    g_Options.bits = savedOptions_;
  }

  static std::vector<uint8_t> Wave(int32_t frames = 4000) {
    return datafile::PcmWav(1, 8000, datafile::ToneSamples(8000, 440.0, 9000, frames));
  }
  static datafile::SoundDef Def(const std::string& name, int32_t kind, const std::string& file, int32_t preload,
                                int32_t audioIndex, float volume = 1.0f) {
    datafile::SoundDef d;
    d.name = name;
    d.kind = kind;
    d.file = file;
    d.extension = file.substr(file.rfind('.'));
    d.group = preload;
    d.audioIndex = audioIndex;
    d.volume = volume;
    d.pan = 0.25f;
    d.effects = 6;
    return d;
  }

  // Damages the written file; given the payload offsets of SOND and AUDO.
  using Patch = void (*)(std::vector<uint8_t>& bytes, uint32_t sond, uint32_t audo);

  // Reads SOND and AUDO through the legacy readers, then prepares.
  bool Load(std::vector<std::optional<datafile::SoundDef>> sounds,
            std::vector<std::optional<std::vector<uint8_t>>> files, Patch patch = nullptr) {
    datafile::DataFileWriter w;
    datafile::AddSoundChunk(w, std::move(sounds));
    datafile::AddAudioChunk(w, std::move(files));
    w.AddStringChunk();
    file_ = w.Finish();
    const datafile::ChunkInfo* sond = file_.layout.Find("SOND");
    const datafile::ChunkInfo* audo = file_.layout.Find("AUDO");
    if (patch != nullptr) patch(file_.bytes, sond->payloadOffset, audo->payloadOffset);
    const uint8_t* image = file_.bytes.data();
    const uint8_t* end = image + file_.bytes.size();
    if (!Sound_Init(image + sond->payloadOffset, sond->size, image, end)) return false;
    if (!Wave_Init(image + audo->payloadOffset, audo->size, image, end)) return false;
    return Sound_Prepare();
  }

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_.path().string() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // True when none of the sound's sources plays or holds its buffer any more.
  static bool LetGo(const HardwareSound* hardware) {
    for (ALint source : hardware->sources) {
      ALint buffer = -1;
      alGetSourcei(source, AL_BUFFER, &buffer);
      if (State(source) == AL_PLAYING || buffer != 0) return false;
    }
    return true;
  }

  static ALint State(ALint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
  }
  static const HardwareSound* HardwareOf(int32_t sound) {
    const LegacySample* sample = LegacySample_Get(Sound_Get(sound)->sample);
    return sample != nullptr ? sample->hardware : nullptr;
  }

  testkit::ScratchDir dir_{"legacy_sound"};
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  datafile::DataFile file_;
  uint32_t savedOptions_ = 0;
  ErrorCapture errors_;
  ConsoleCapture console_;
};

TEST_F(LegacySoundTest, TheChunksFillTheTableAndPreloadingSoundsGetTheirHardwareSound) {
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0, 0.5f), std::nullopt, Def("snd_later", 0, "later.wav", 0, 1),
                    Def("mus_theme", 1, "theme.wav", 1, 0)},
                   {Wave(), Wave()}));
  EXPECT_EQ(console_.Debug(), "Sound_Init()\nWave_Init()\n");
  EXPECT_EQ(Sound_Count(), 4);
  EXPECT_FALSE(Sound_Exists(1));
  EXPECT_STREQ(Sound_GetName(1), "<undefined>");
  EXPECT_STREQ(Sound_GetName(0), "snd_hit");
  EXPECT_EQ(Sound_Find("snd_later"), 2);
  EXPECT_EQ(Sound_Find("SND_LATER"), -1);
  const CLegacySound* hit = Sound_Get(0);
  EXPECT_EQ(hit->self, hit);
  EXPECT_EQ(hit->kind, 0);
  EXPECT_EQ(hit->extension, ".wav");
  EXPECT_EQ(hit->fileName, "hit.wav");
  EXPECT_EQ(hit->effects, 6);
  EXPECT_EQ(hit->volume, 0.5);
  EXPECT_EQ(hit->pan, 0.25);
  EXPECT_NE(hit->waveData, nullptr);
  // Preloaded: a hardware sound with four sources on its buffer, at the sound's volume.
  const HardwareSound* hardware = HardwareOf(0);
  ASSERT_NE(hardware, nullptr);
  EXPECT_GT(hardware->buffer, 0);
  EXPECT_EQ(Sound_Get(2)->sample, -1);  // not preloaded
  // Background music (kind 1) from the data file gets no hardware sound.
  EXPECT_GE(Sound_Get(3)->sample, 0);
  EXPECT_EQ(HardwareOf(3), nullptr);
  EXPECT_EQ(LegacySample_Get(Sound_Get(3)->sample)->kind, 1);
}

TEST_F(LegacySoundTest, AChunkThatLiesIsRefused) {
  datafile::DataFileWriter w;
  datafile::AddSoundChunk(w, {Def("snd", 0, "a.wav", 1, 0)});
  w.AddStringChunk();
  datafile::DataFile f = w.Finish();
  const datafile::ChunkInfo* sond = f.layout.Find("SOND");
  // The count claims more records than the chunk holds.
  f.bytes[sond->payloadOffset] = 200;
  EXPECT_FALSE(Sound_Init(f.bytes.data() + sond->payloadOffset, sond->size, f.bytes.data(),
                          f.bytes.data() + f.bytes.size()));
  EXPECT_STREQ(Sound_LoadError(), "SOND: the sound count runs past the chunk");
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Every offset of the two chunks is checked against the file: a damaged one refuses the chunk
// with the reason, before any sound reads through it.
TEST_F(LegacySoundTest, OffsetsOutsideTheFileRefuseTheChunkWithTheReason) {
  struct Case {
    const char* name;
    Patch patch;
    const char* failure;
  };
  const Case cases[] = {
      {"a record past the end",
       [](std::vector<uint8_t>& b, uint32_t sond, uint32_t) {
         datafile::PatchU32(b, sond + 4, static_cast<uint32_t>(b.size()));
       },
       "SOND: record 0 lies outside the file"},
      {"a record whose last words run past the end",
       [](std::vector<uint8_t>& b, uint32_t sond, uint32_t) {
         datafile::PatchU32(b, sond + 4, static_cast<uint32_t>(b.size()) - 20);
       },
       "SOND: record 0 lies outside the file"},
      {"a file name past the end",
       [](std::vector<uint8_t>& b, uint32_t sond, uint32_t) {
         datafile::PatchU32(b, WordAt(b, sond + 8) + 12, static_cast<uint32_t>(b.size()) + 100);
       },
       "SOND: a text of record 1 lies outside the file"},
      {"an entry count past the chunk",
       [](std::vector<uint8_t>& b, uint32_t, uint32_t audo) { datafile::PatchU32(b, audo, 1000); },
       "AUDO: the entry count runs past the chunk"},
      {"an entry past the end",
       [](std::vector<uint8_t>& b, uint32_t, uint32_t audo) {
         datafile::PatchU32(b, audo + 4, static_cast<uint32_t>(b.size()) - 2);
       },
       "AUDO: entry 0 lies outside the file"},
      {"an entry whose bytes run past the end",
       [](std::vector<uint8_t>& b, uint32_t, uint32_t audo) {
         datafile::PatchU32(b, WordAt(b, audo + 4), static_cast<uint32_t>(b.size()));
       },
       "AUDO: entry 0 lies outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load({Def("snd_a", 0, "a.wav", 1, 0), Def("snd_b", 0, "b.wav", 1, 0)}, {Wave(100)}, c.patch));
    EXPECT_STREQ(Sound_LoadError(), c.failure);
  }
}

// An audio index the AUDO table does not hold, or an empty entry, leaves the sound without wave
// data: it gets no sample, plays nothing and reports nothing, while its neighbours play.
TEST_F(LegacySoundTest, AnAudioIndexOutsideTheTableLeavesTheSoundWithoutWaveData) {
  ASSERT_TRUE(Load({Def("snd_far", 0, "far.wav", 1, 7), Def("snd_neg", 0, "neg.wav", 1, -1),
                    Def("snd_none", 0, "none.wav", 1, 1), Def("snd_hit", 0, "hit.wav", 1, 0)},
                   {Wave(80000), std::nullopt}));
  console_.Clear();
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Sound_Get(i)->waveData, nullptr);
    EXPECT_EQ(Sound_Get(i)->sample, -1);
    Call("sound_play", {i});
    EXPECT_EQ(Call("sound_isplaying", {i}).num(), 0);
    EXPECT_EQ(Sound_Get(i)->sample, -1);
  }
  Call("sound_play", {3});
  EXPECT_EQ(Call("sound_isplaying", {3}).num(), 1);
  EXPECT_EQ(console_.Main(), "");
  EXPECT_EQ(console_.Debug(), "");
}

TEST_F(LegacySoundTest, AFloatWaveIsNotLoaded) {
  std::vector<uint8_t> wave = Wave();
  wave[20] = 3;  // format tag: IEEE float
  ASSERT_TRUE(Load({Def("snd_float", 0, "float.wav", 1, 0)}, {wave}));
  EXPECT_NE(console_.Debug().find("error on loading sfx\n"), std::string::npos) << console_.Debug();
  EXPECT_EQ(HardwareOf(0), nullptr);
}

// A wave that cannot be loaded costs only that sound: it leaves no mixer error behind for the next
// sound to be refused for.
TEST_F(LegacySoundTest, AWaveThatCannotBeLoadedDoesNotCostTheNextSoundItsLoad) {
  struct Case {
    const char* name;
    size_t at;  // a 32-bit field of the 44-byte header
    uint32_t value;
  };
  const std::vector<uint8_t> good = Wave();
  ASSERT_EQ(std::string(good.begin() + 36, good.begin() + 40), "data");
  const uint32_t dataSize = static_cast<uint32_t>(good.size() - 44);
  const Case cases[] = {
      {"an empty data chunk", 40, 0},
      {"a data chunk that ends inside a 16-bit frame", 40, dataSize - 1},
      {"a sample rate beyond the integer range", 24, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[c.at + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
    console_.Clear();
    ASSERT_TRUE(Load({Def("snd_bad", 0, "bad.wav", 1, 0), Def("snd_good", 0, "good.wav", 1, 1)}, {bad, good}));
    EXPECT_EQ(HardwareOf(0), nullptr);
    EXPECT_NE(console_.Debug().find("error on loading sfx\n"), std::string::npos) << console_.Debug();
    EXPECT_EQ(console_.Debug().find("AL error on load"), std::string::npos) << console_.Debug();
    const HardwareSound* next = HardwareOf(1);
    ASSERT_NE(next, nullptr);
    Call("sound_play", {1});
    EXPECT_EQ(State(next->sources[0]), AL_PLAYING);
    Call("sound_stop_all", {});
  }
}

TEST_F(LegacySoundTest, FivePlaysTakeTheSourcesInTurn) {
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0)}, {Wave(80000)}));
  const HardwareSound* hardware = HardwareOf(0);
  ASSERT_NE(hardware, nullptr);
  for (int i = 0; i < 4; ++i) Call("sound_play", {0});
  for (ALint source : hardware->sources) EXPECT_EQ(State(source), AL_PLAYING);
  Call("sound_stop", {0});
  for (ALint source : hardware->sources) EXPECT_EQ(State(source), AL_STOPPED);
  Call("sound_play", {0});  // the fifth restarts the first
  EXPECT_EQ(State(hardware->sources[0]), AL_PLAYING);
  EXPECT_EQ(State(hardware->sources[1]), AL_STOPPED);
  EXPECT_EQ(hardware->nextSource, 1);
  EXPECT_EQ(Call("sound_isplaying", {0}).num(), 1);
  EXPECT_EQ(Call("sound_isplaying", {9}).num(), 0);
  EXPECT_EQ(console_.Main(), "");
}

TEST_F(LegacySoundTest, FadesAreCountedInTicksOfTheGameSpeed) {
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0)}, {Wave(80000)}));
  const HardwareSound* hardware = HardwareOf(0);
  ASSERT_NE(hardware, nullptr);
  Call("sound_volume", {0, 1.0});
  SoundTick();
  EXPECT_EQ(hardware->volume, 1.0f);
  // 1000 ms in steps of 1000 / 30 = 33 ms: 30 ticks.
  Call("sound_fade", {0, 0.0, 1000});
  EXPECT_EQ(hardware->fadeSteps, 30);
  for (int i = 0; i < 29; ++i) SoundTick();
  EXPECT_GT(hardware->volume, 0.0f);
  SoundTick();
  EXPECT_NEAR(hardware->volume, 0.0f, 1e-6f);
  EXPECT_EQ(hardware->fadeSteps, 0);
  // 10 ms is less than a step: one tick.
  Call("sound_fade", {0, 0.75, 10});
  EXPECT_EQ(hardware->fadeSteps, 1);
  SoundTick();
  EXPECT_FLOAT_EQ(hardware->volume, 0.75f);
  // The master volume scales what a play sets.
  Call("sound_global_volume", {0.5});
  Call("sound_play", {0});
  EXPECT_FLOAT_EQ(Mixer_FindSource(alcGetCurrentContext(), hardware->sources[0])->gain, 0.375f);
}

// Each faded step lands in 0..1, a volume that is no number at 0, so the next volume set is
// reached from there.
TEST_F(LegacySoundTest, AFadedVolumeStaysWithinZeroToOne) {
  struct Case {
    double volume;
    float reached;
  };
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0.0f},
      {std::numeric_limits<double>::infinity(), 1.0f},
      {-std::numeric_limits<double>::infinity(), 0.0f},
      {1e30, 1.0f},
      {-2.0, 0.0f},
  };
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0)}, {Wave(80000)}));
  const HardwareSound* hardware = HardwareOf(0);
  ASSERT_NE(hardware, nullptr);
  Call("sound_loop", {0});
  console_.Clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    Call("sound_volume", {0, c.volume});
    SoundTick();
    EXPECT_EQ(hardware->volume, c.reached);
    Call("sound_volume", {0, 0.5});
    SoundTick();
    EXPECT_EQ(hardware->volume, 0.5f);
    EXPECT_EQ(Mixer_FindSource(alcGetCurrentContext(), hardware->sources[0])->gain, 0.5f);
  }
  EXPECT_EQ(console_.Debug(), "");
}

// A sound added from a file plays its stream's bytes in place: whatever frees the stream first
// stops every sound made from it and takes the buffer off its sources, so the mixing thread never
// reads freed bytes. The records stay until the mixer closes; other sounds play on.
TEST_F(LegacySoundTest, FreeingTheStreamOfAPlayingAddedSoundStopsItAndTakesItsBufferAway) {
  enum class Way { kDelete, kReplace, kLoadAgain, kDiscardRestoreDelete };
  struct Case {
    const char* name;
    Way way;
  };
  const Case cases[] = {
      {"sound_delete", Way::kDelete},
      {"sound_replace", Way::kReplace},
      {"loading another file into the same sound", Way::kLoadAgain},
      {"a discarded handle still playing, then sound_delete", Way::kDiscardRestoreDelete},
  };
  WriteFile("hit.wav", Wave(80000));
  WriteFile("other.wav", Wave(80000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t keep = Sound_Add("other.wav", 0, true);
    const int32_t index = Sound_Add("hit.wav", 0, true);
    ASSERT_GE(keep, 0);
    ASSERT_GE(index, 0);
    Call("sound_loop", {keep});
    Call("sound_loop", {index});
    std::vector<const HardwareSound*> dropped = {HardwareOf(index)};
    ASSERT_NE(dropped[0], nullptr);
    ASSERT_EQ(State(dropped[0]->sources[0]), AL_PLAYING);
    const int32_t sample = Sound_Get(index)->sample;
    if (c.way == Way::kDiscardRestoreDelete) {
      // A second hardware sound on the same stream; the first goes on looping.
      Sound_Get(index)->ReleaseHandle();
      Sound_Get(index)->CreateHandle();
      Call("sound_loop", {index});
      dropped.push_back(HardwareOf(index));
      ASSERT_NE(dropped[1], dropped[0]);
      ASSERT_EQ(State(dropped[0]->sources[0]), AL_PLAYING);
    }
    switch (c.way) {
      case Way::kDelete:
      case Way::kDiscardRestoreDelete: ASSERT_TRUE(Sound_Delete(index)); break;
      case Way::kReplace: ASSERT_TRUE(Sound_Replace(index, "other.wav", 0, true)); break;
      case Way::kLoadAgain: ASSERT_TRUE(Sound_Get(index)->LoadFile("other.wav", 0, true)); break;
    }
    for (const HardwareSound* hardware : dropped) EXPECT_TRUE(LetGo(hardware));
    EXPECT_EQ(LegacySample_Get(sample)->hardware, dropped[0]);
    const HardwareSound* kept = HardwareOf(keep);
    EXPECT_EQ(State(kept->sources[0]), AL_PLAYING);
    EXPECT_FALSE(LetGo(kept));
    if (c.way == Way::kReplace || c.way == Way::kLoadAgain) {
      // The new file has a sound of its own that plays.
      Call("sound_play", {index});
      EXPECT_NE(HardwareOf(index), dropped[0]);
      EXPECT_FALSE(LetGo(HardwareOf(index)));
    }
    Sound_StopAll();
  }
  EXPECT_EQ(console_.Main(), "");
}

// A fade time is any real from a script: beyond the 32-bit range it saturates, NaN is no time.
TEST_F(LegacySoundTest, AFadeTimeOutsideTheIntegerRangeSaturates) {
  struct Case {
    double milliseconds;
    int32_t steps;
  };
  const Case cases[] = {
      {1e12, 2147483647 / 33},
      {-1e12, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
      {std::numeric_limits<double>::infinity(), 2147483647 / 33},
      {2147483647.0, 2147483647 / 33},
      {1000, 30},
  };
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0)}, {Wave()}));
  const HardwareSound* hardware = HardwareOf(0);
  ASSERT_NE(hardware, nullptr);
  for (const Case& c : cases) {
    Call("sound_fade", {0, 0.5, c.milliseconds});
    EXPECT_EQ(hardware->fadeSteps, c.steps) << c.milliseconds;
  }
}

// The music volume goes to the player as a number of thousandths, which saturates.
TEST_F(LegacySoundTest, AMusicVolumeBeyondTheCommandsRangeSaturates) {
  struct Case {
    double volume;
    const char* sent;
  };
  const Case cases[] = {
      {1e10, "1e+10(2147483647)"},
      {-1e10, "-1e+10(-2147483648)"},
      {0.25, "0.25(250)"},
  };
  ASSERT_TRUE(Load({Def("mus_a", 1, "song.mp3", 1, 0)}, {Wave()}));
  Call("sound_play", {0});
  ASSERT_EQ(MP3_AliasNumber(), 1);
  for (const Case& c : cases) {
    MP3_SetVolume(1.0f);
    console_.Clear();
    Call("sound_volume", {0, c.volume});
    SoundTick();  // a one-tick fade
    EXPECT_NE(console_.Debug().find(std::string("error setting mp3 volume to ") + c.sent), std::string::npos)
        << console_.Debug();
  }
}

// A music volume that is no finite number (a script's NaN, or infinity faded away from) does not
// stick: the next volume set is the one sent.
TEST_F(LegacySoundTest, TheMusicVolumeRecoversFromOneThatIsNoFiniteNumber) {
  const double volumes[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  ASSERT_TRUE(Load({Def("mus_a", 1, "song.mp3", 1, 0)}, {Wave()}));
  Call("sound_play", {0});
  ASSERT_EQ(MP3_AliasNumber(), 1);
  for (double volume : volumes) {
    SCOPED_TRACE(volume);
    Call("sound_volume", {0, volume});
    SoundTick();
    console_.Clear();
    Call("sound_fade", {0, 0.5, 100});
    for (int i = 0; i < 3; ++i) SoundTick();
    EXPECT_EQ(MP3_MusicVolume(), 0.5f);
    EXPECT_NE(console_.Debug().find("error setting mp3 volume to 0.5(500)"), std::string::npos) << console_.Debug();
  }
}

TEST_F(LegacySoundTest, MusicIsPlayedByNameThroughTheMediaPlayer) {
  ASSERT_TRUE(Load({Def("mus_a", 1, "song.mp3", 1, 0), Def("mus_b", 1, "tune.mid", 1, 0), Def("mus_c", 1, "tune.midi", 1, 0)},
                   {Wave()}));
  console_.Clear();
  const std::string dir = GetGameDirectory();
  const std::string why = " - no media control device on this platform\n";
  Call("sound_play", {0});
  EXPECT_EQ(MP3_AliasNumber(), 1);
  EXPECT_EQ(console_.Debug().find("error opening mp3 file " + dir + "song.mp3" + why), 0u) << console_.Debug();
  EXPECT_NE(console_.Debug().find("error playing file for " + dir + "song.mp3" + why), std::string::npos);
  EXPECT_NE(console_.Debug().find("error setting mp3 volume to 1(1000)" + why), std::string::npos);
  // A MIDI name plays the MP3 file of the same name; the player reports no open alias, so the
  // first alias is never closed and the number goes on.
  console_.Clear();
  Call("sound_play", {1});
  EXPECT_EQ(MP3_AliasNumber(), 2);
  EXPECT_NE(console_.Debug().find("error opening mp3 file " + dir + "tune.mp3" + why), std::string::npos);
  console_.Clear();
  Call("sound_play", {2});
  EXPECT_NE(console_.Debug().find("error opening mp3 file " + dir + "tune.mp3" + why), std::string::npos);
  EXPECT_EQ(Call("sound_isplaying", {2}).num(), 0);
  EXPECT_EQ(console_.Main(), "");
}

// Only the current music's name stops the music: the player is asked for its alias's mode (and
// answers on the debug console) exactly when a stop reaches it.
TEST_F(LegacySoundTest, SoundStopStopsTheMusicOnlyByTheCurrentMusicsName) {
  struct Case {
    int32_t sound;
    bool stopsMusic;
  };
  const Case cases[] = {
      {1, false},  // other music
      {3, false},  // a wave sound
      {2, true},   // another sound of the same file name
      {0, false},  // the current music was cleared by that stop
  };
  ASSERT_TRUE(Load({Def("mus_a", 1, "one.mp3", 1, 0), Def("mus_b", 1, "two.mp3", 1, 0), Def("mus_c", 0, "one.mp3", 0, 0),
                    Def("snd_hit", 0, "hit.wav", 1, 0)},
                   {Wave(80000)}));
  Call("sound_play", {0});
  ASSERT_EQ(MP3_AliasNumber(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    console_.Clear();
    Call("sound_stop", {c.sound});
    EXPECT_EQ(console_.Debug().find("error getting mp3 status") != std::string::npos, c.stopsMusic) << console_.Debug();
  }
  EXPECT_EQ(console_.Main(), "");
}

// The table through the resource built-ins: a file that is not there still takes a slot that
// keeps its empty record and name; a failed replace empties the record but keeps the slot.
TEST_F(LegacySoundTest, TheTableKeepsItsSlotsThroughAddsReplacesAndDeletes) {
  int index = -1;
  if (!Code_Function_Find("sound_add", &index)) SoundResource_RegisterBuiltins();
  WriteFile("hit.wav", Wave(80000));
  EXPECT_EQ(Call("sound_add", {"hit.wav", 0, 1}).num(), 0);
  EXPECT_EQ(Call("sound_add", {"missing.wav", 2, 0}).num(), -1);
  EXPECT_EQ(Sound_Count(), 2);
  EXPECT_EQ(Call("sound_exists", {1}).num(), 1);
  EXPECT_EQ(Call("sound_get_kind", {1}).num(), -1);
  EXPECT_EQ(Call("sound_get_preload", {1}).num(), 1);
  EXPECT_EQ(Call("sound_get_name", {1}).str(), "missing.wav");
  EXPECT_EQ(Sound_Find("missing.wav"), 1);
  // A discarded handle is made again, as a new sample, and plays.
  const int32_t first = Sound_Get(0)->sample;
  ASSERT_GE(first, 0);
  Call("sound_discard", {0});
  EXPECT_EQ(Sound_Get(0)->sample, -1);
  Call("sound_restore", {0});
  EXPECT_GT(Sound_Get(0)->sample, first);
  Call("sound_loop", {0});
  EXPECT_EQ(Call("sound_isplaying", {0}).num(), 1);
  EXPECT_EQ(Call("sound_replace", {0, "missing.wav", 0, 1}).num(), 0);
  EXPECT_EQ(Call("sound_isplaying", {0}).num(), 0);
  EXPECT_EQ(Call("sound_get_kind", {0}).num(), -1);
  EXPECT_EQ(Call("sound_get_name", {0}).str(), "hit.wav");
  EXPECT_EQ(Call("sound_replace", {0, "hit.wav", 2, 0}).num(), 1);
  EXPECT_EQ(Call("sound_get_kind", {0}).num(), 2);
  EXPECT_EQ(Sound_Get(0)->sample, -1);  // not preloaded: made on first use
  Call("sound_play", {0});
  EXPECT_EQ(Call("sound_isplaying", {0}).num(), 1);
  EXPECT_EQ(Call("sound_delete", {1}).num(), 1);
  EXPECT_EQ(Call("sound_get_name", {1}).str(), "<undefined>");
  EXPECT_EQ(Sound_Find("missing.wav"), -1);
  EXPECT_EQ(console_.Main(), "");
  EXPECT_EQ(Call("sound_delete", {1}).num(), 0);
  EXPECT_NE(console_.Main().find("Trying to delete non-existing sound."), std::string::npos);
  EXPECT_EQ(Sound_Count(), 2);
}

// A restart's next game starts its music at full volume with no fade of the game before still
// stepping, and knows no current music.
TEST_F(LegacySoundTest, TheNextGameStartsWithTheMusicStateOfProcessStart) {
  const std::string setVolume = "error setting mp3 volume to ";
  ASSERT_TRUE(Load({Def("mus_a", 1, "song.mp3", 1, 0)}, {Wave()}));
  Call("sound_play", {0});
  Call("sound_fade", {0, 0.0, 1000.0});
  for (int i = 0; i < 10; ++i) SoundTick();
  ASSERT_LT(MP3_MusicVolume(), 1.0f);
  Sound_Shutdown();
  Sound_DeleteAll();

  Sound_SystemInit();
  ASSERT_TRUE(Load({Def("mus_a", 1, "song.mp3", 1, 0)}, {Wave()}));
  EXPECT_EQ(MP3_MusicVolume(), 1.0f);
  console_.Clear();
  for (int i = 0; i < 30; ++i) SoundTick();
  EXPECT_EQ(console_.Debug().find(setVolume), std::string::npos) << console_.Debug();
  EXPECT_EQ(MP3_MusicVolume(), 1.0f);
  // No music of the game before: sound_stop of the same name stops only the sound's samples.
  Call("sound_stop", {0});
  EXPECT_EQ(console_.Debug(), "");
  Call("sound_play", {0});
  EXPECT_NE(console_.Debug().find(setVolume + "1(1000)"), std::string::npos) << console_.Debug();
  EXPECT_EQ(console_.Main(), "");
}

// A gain the mixer refuses while a fade steps is reported by that tick, so a sound made later in
// the frame is not refused for it and still loads and plays.
TEST_F(LegacySoundTest, AGainRefusedDuringAFadeDoesNotCostTheNextSoundItsLoad) {
  const double masters[] = {-1.0, std::numeric_limits<double>::quiet_NaN()};
  for (const double master : masters) {
    SCOPED_TRACE(master);
    ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0), Def("snd_late", 0, "late.wav", 0, 0)}, {Wave(80000)}));
    ASSERT_EQ(Sound_Get(1)->sample, -1);
    Call("sound_loop", {0});
    Call("sound_global_volume", {master});
    Call("sound_fade", {0, 0.5, 1000});
    SoundTick();
    EXPECT_NE(console_.Debug().find("AL Error : "), std::string::npos) << console_.Debug();
    console_.Clear();
    Call("sound_play", {1});
    EXPECT_EQ(console_.Debug().find("AL error on load"), std::string::npos) << console_.Debug();
    const HardwareSound* late = HardwareOf(1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(State(late->sources[0]), AL_PLAYING);
    Call("sound_stop_all", {});
    console_.Clear();
  }
}

// Long runs of table changes, handle releases and calls with hostile numbers, with the mixer
// running: every sound keeps a usable handle, and a sound added after the run still plays.
TEST_F(LegacySoundTest, LongRunsOfChangesAndHostileCallsLeaveEverySoundUsable) {
  WriteFile("hit.wav", Wave(8000));
  WriteFile("song.mp3", Wave(100));
  WriteFile("empty.wav", {});
  std::filesystem::create_directories(dir_.path() / "folder.wav");
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0), Def("mus", 1, "song.mp3", 0, 0), std::nullopt,
                    Def("snd_cd", 3, "cd.wav", 1, 1), Def("snd_3d", 2, "far.wav", 0, 7)},
                   {Wave(), std::nullopt}));
  const char* files[] = {"hit.wav", "song.mp3", "empty.wav", "folder.wav", "missing.wav", ""};
  const int32_t kinds[] = {-7, -1, 0, 1, 2, 3, 1000};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double numbers[] = {-1, 0, 1, 2, 3, 4, 0.5, 1e30, -1e30, nan, std::numeric_limits<double>::infinity(), 3e9};
  const char* calls[] = {"sound_play", "sound_loop", "sound_stop", "sound_stop_all", "sound_isplaying",
                         "sound_volume", "sound_fade", "sound_global_volume", "sound_pan", "sound_3d_set_sound_cone"};
  std::mt19937 rng(53);
  auto pick = [&rng](const auto& list) { return list[rng() % std::size(list)]; };
  for (int i = 0; i < 3000; ++i) {
    const int32_t index = static_cast<int32_t>(rng() % 9) - 1;
    switch (rng() % 10) {
      case 0: Sound_Add(pick(files), pick(kinds), rng() % 2 == 0); break;
      case 1: Sound_Replace(index, pick(files), pick(kinds), rng() % 2 == 0); break;
      case 2: Sound_Delete(index); break;
      case 3:
        if (CLegacySound* sound = Sound_Get(index)) sound->ReleaseHandle();
        break;
      case 4:
        if (CLegacySound* sound = Sound_Get(index)) sound->CreateHandle();
        break;
      case 5: SoundTick(); break;
      default: Call(pick(calls), {pick(numbers), pick(numbers), pick(numbers), pick(numbers), pick(numbers),
                                  pick(numbers), pick(numbers)});
    }
  }
  for (int32_t i = 0; i < Sound_Count(); ++i) {
    const CLegacySound* sound = Sound_Get(i);
    if (sound != nullptr && sound->sample >= 0) {
      EXPECT_NE(LegacySample_Get(sound->sample), nullptr) << i;
    }
  }
  Call("sound_stop_all", {});
  Call("sound_global_volume", {1.0});
  SoundTick();
  const int32_t added = Sound_Add("hit.wav", 0, true);
  ASSERT_GE(added, 0);
  Call("sound_play", {added});
  ASSERT_NE(HardwareOf(added), nullptr);
  EXPECT_EQ(State(HardwareOf(added)->sources[0]), AL_PLAYING);
}

TEST_F(LegacySoundTest, MissingSoundsAreReportedExceptByIsPlaying) {
  ASSERT_TRUE(Load({Def("snd_hit", 0, "hit.wav", 1, 0)}, {Wave()}));
  Call("sound_play", {7});
  EXPECT_NE(console_.Main().find("Sound does not exist."), std::string::npos);
  console_.Clear();
  EXPECT_EQ(Call("sound_isplaying", {7}).num(), 0);
  Call("sound_background_tempo", {2});
  Call("sound_set_search_directory", {"x"});
  EXPECT_EQ(console_.Main(), "");
  // With "-noaudio" nothing runs at all.
  g_AudioOff = true;
  Call("sound_play", {7});
  EXPECT_TRUE(Call("sound_isplaying", {0}).undefined());
  EXPECT_EQ(console_.Main(), "");
}

TEST_F(LegacySoundTest, TheAudioSystemAnnouncesItselfOnceTheGameHasStarted) {
  Async_ResetForTests();
  Audio_PostSystemAvailable();
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].subType, 75);
  EXPECT_EQ(MapText(events[0].map, "event_type"), "audio_system_status");
  EXPECT_EQ(MapText(events[0].map, "status"), "available");
  Async_ResetForTests();
}

// The AGRP records of a file go with the sounds, whether or not the mixer ever started.
TEST(LegacySoundOff, TheAudioGroupsOfTheFileAreFreedWithTheSounds) {
  const bool saved = g_CommandLine.noAudio;
  datafile::DataFileWriter w;
  datafile::AddAudioGroupChunk(w, {"audiogroup_default", "audiogroup_music"});
  w.AddStringChunk();
  const datafile::DataFile file = w.Finish();
  ASSERT_TRUE(file.ok()) << file.error;
  const uint8_t* image = file.bytes.data();
  const datafile::ChunkInfo* agrp = file.layout.Find("AGRP");
  ASSERT_NE(agrp, nullptr);
  for (const bool noAudio : {true, false}) {
    SCOPED_TRACE(noAudio ? "-noaudio" : "no sound start");
    g_CommandLine.noAudio = noAudio;
    // Without -noaudio the load failed before the sound start: nothing was started.
    if (noAudio) Sound_SystemInit();
    ASSERT_TRUE(AudioGroup_Load(image + agrp->payloadOffset, agrp->size, image, image + file.bytes.size()));
    ASSERT_EQ(AudioGroup_Count(), 2);
    Sound_Shutdown();
    Sound_DeleteAll();
    EXPECT_EQ(AudioGroup_Count(), 0);
    g_AudioOff = false;
  }
  AudioGroup_DestroyAll();
  g_CommandLine.noAudio = saved;
}

TEST(LegacySoundOff, WithNoAudioTheMixerIsNeverOpenedAndTheTickDoesNothing) {
  const bool saved = g_CommandLine.noAudio;
  g_CommandLine.noAudio = true;
  Sound_SystemInit();
  EXPECT_TRUE(g_AudioOff);
  EXPECT_FALSE(g_AudioEngine);
  EXPECT_FALSE(alut_IsOpen());
  SoundTick();
  EXPECT_EQ(Sound_Hardware()->Load(nullptr, 0), nullptr);
  EXPECT_TRUE(Sound_Shutdown());
  Sound_DeleteAll();
  g_CommandLine.noAudio = saved;
  g_AudioOff = false;
}

// A restart runs the next game in this process: it starts the audio engine with the values of
// process start, not with the listener, mask, falloff model and channel count the game before set.
TEST(AudioEngineRestart, TheNextGameStartsWithTheValuesOfProcessStart) {
  Timing_Init();
  if (std::string(host::audio::CurrentDriver()) == "disk") SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_ErrorState.headless = true;
  const bool savedNoAudio = g_CommandLine.noAudio;
  const uint32_t savedOptions = g_Options.bits;
  g_CommandLine.noAudio = false;
  g_Options.bits |= kOption_AudioSystem;
  ConsoleCapture console;
  Sound_SystemInit();
  ASSERT_TRUE(g_AudioEngine);
  Audio_SetChannelCount(16);
  Audio_SetListenerMask(0);
  Audio_SetFalloffModel(4);
  Audio_SetMasterGain(0, 0.25f);
  AudioListener_SetVelocity(0, 50.0f, 0.0f, 0.0f);
  Sound_Shutdown();
  Sound_DeleteAll();

  Sound_SystemInit();
  ASSERT_TRUE(g_AudioEngine);
  EXPECT_EQ(Audio_SourceCount(), 128);
  EXPECT_EQ(Audio_VoiceLimit(), 128);
  EXPECT_EQ(Audio_NextVoiceId(), 400001);
  EXPECT_EQ(Audio_GetListenerMask(), 1u);
  EXPECT_EQ(Audio_GetFalloffModel(), 0);
  EXPECT_EQ(Audio_GetMasterGain(0), 1.0f);
  ASSERT_NE(Audio_Listener(), nullptr);
  EXPECT_EQ(Audio_Listener()->velocity[0], 0.0f);
  EXPECT_EQ(Audio_Listener()->at[2], 1.0f);
  Sound_Shutdown();
  Sound_DeleteAll();
  g_AudioOff = false;
  g_AudioEngine = false;
  g_Options.bits = savedOptions;
  g_CommandLine.noAudio = savedNoAudio;
}

}  // namespace legacy_sound_test
