// The generated sounds read back through the runner: the options chunk turns the audio engine on,
// every registry number is a sound of audio group 0 with a WAV image the engine accepts, and a
// sound plays through the engine on SDL's dummy audio driver, in a file loaded twice in a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "gamedata/generator/SoundAssets.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/OptionsRecord.h"
#include "testkit/GameHarness.h"
#include "testkit/ScopedEnv.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;
using xyl::test::GeneratedGameFile;

class GeneratedSounds : public xyl::test::GameTest {
 protected:
  void LoadGenerated() { xyl::test::LoadGeneratedGame(game, scratch_.File("data.win")); }
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  testkit::ScratchDir scratch_{"sounds"};
};

struct SoundExpect {
  const char* name;
  int32_t index;
  float minSeconds, maxSeconds;
};
// Loops are 4 to 8 s; effects under 0.3 s; fillers 50 ms.
const SoundExpect kSoundCases[] = {
    {"snd_179", 179, 4.0f, 8.0f}, {"snd_187", 187, 4.0f, 8.0f},   {"snd_188", 188, 4.0f, 8.0f},
    {"snd_220", 220, 4.0f, 8.0f}, {"snd_189", 189, 0.01f, 0.3f},  {"snd_200", 200, 0.005f, 0.1f},
    {"snd_43", 43, 0.01f, 0.3f},  {"snd_10", 10, 0.049f, 0.051f}, {"snd_255", 255, 0.01f, 0.3f},
    // The tutorial floor's music and ambience: its room start plays them looping.
    {"snd_180", 180, 4.0f, 8.0f}, {"snd_225", 225, 4.0f, 8.0f},
    // The sliding door's opening and locked sounds are effects, not fillers.
    {"snd_177", 177, 0.1f, 0.3f}, {"snd_178", 178, 0.1f, 0.3f},
};

TEST_F(GeneratedSounds, EveryRegistryNumberIsASoundOfTheAudioEngine) {
  LoadGenerated();
  EXPECT_TRUE(Options_Has(kOption_AudioSystem));
  EXPECT_EQ(Audio_SoundCount(), GameManifest().highestSound + 1);
  EXPECT_TRUE(AudioGroup_Exists());
  EXPECT_STREQ(AudioGroup_GetName(0), kDefaultAudioGroup);
  for (int32_t i = 0; i < Audio_SoundCount(); ++i) {
    const SoundAsset* sound = Audio_GetSound(i);
    ASSERT_NE(sound, nullptr) << i;
    EXPECT_EQ(sound->group, 0) << i;
    EXPECT_NE(sound->alBuffer, 0) << "sound " << i << " has no samples";
  }
  for (const SoundExpect& e : kSoundCases) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Audio_FindSoundIndex(e.name), e.index);
    EXPECT_STREQ(Audio_GetSoundName(e.index), e.name);
    const float length = Audio_GetSoundLength(e.index);
    EXPECT_GE(length, e.minSeconds);
    EXPECT_LE(length, e.maxSeconds);
  }
}

// One game: the file loads, a loop starts on the audio engine and plays on over a few steps.
void PlayLoopInOneGame(const std::string& path) {
  xyl::test::GameHarness game;
  ASSERT_TRUE(game.LoadFile(path)) << game.LastError();
  game.Start();
  const xyl::Value voice = game.Call("audio_play_sound", {187, 300, true});
  ASSERT_GE(voice.real(), 0);
  EXPECT_NE(game.Call("audio_is_playing", {voice}).real(), 0);
  EXPECT_NE(game.Call("audio_is_playing", {187}).real(), 0);
  game.Step(3);
  EXPECT_NE(game.Call("audio_is_playing", {voice}).real(), 0);
  EXPECT_TRUE(game.errors().Dialogs().empty());
  // Neither the mixer nor the engine reported a fault.
  for (const std::string& text : {game.console().Debug(), game.console().Main()}) {
    EXPECT_EQ(text.find("AL Error"), std::string::npos) << text;
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
  }
}

// Two games in a row, each loading the file and leaving a loop playing: the first game's voices
// and buffers must not outlive its file image while the audio thread mixes.
TEST(GeneratedSoundsTwice, ASoundPlaysOnTheEngineInEachOfTwoGames) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::ScratchDir scratch("sounds_twice");
  const datafile::DataFile& file = GeneratedGameFile();
  ASSERT_TRUE(file.ok()) << file.error;
  std::string error;
  ASSERT_TRUE(datafile::WriteFile(scratch.File("data.win"), file.bytes, &error)) << error;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    PlayLoopInOneGame(scratch.File("data.win"));
    // The game is over: the mixer and its thread are gone with the sounds.
    EXPECT_FALSE(alut_IsOpen());
    EXPECT_EQ(Audio_SoundCount(), 0);
  }
}

// The same sounds in a file that leaves the audio engine off go to the legacy sound layer, whose
// records and mixer sources must also be gone before the next game frees and loads its file.
TEST(GeneratedSoundsTwice, LegacySoundsLoopInEachOfTwoGames) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::ScratchDir scratch("legacy_twice");
  datafile::DataFileWriter w;
  datafile::HeaderDef header;
  header.gameName = "LegacySounds";
  header.roomOrder = {0};
  datafile::AddHeaderChunk(w, header);
  SoundAssets sounds = BuildSoundAssets(GameManifest());
  for (auto& sound : sounds.sounds) sound->group = 1;  // the legacy layer reads this word as "preload"
  datafile::AddSoundChunk(w, std::move(sounds.sounds));
  datafile::RoomDef room;
  room.name = "rm_sounds";
  datafile::AddRoomChunk(w, {room});
  datafile::AddAudioChunk(w, std::move(sounds.files));
  w.AddStringChunk();
  const datafile::DataFile file = w.Finish();
  ASSERT_TRUE(file.ok()) << file.error;
  std::string error;
  ASSERT_TRUE(datafile::WriteFile(scratch.File("legacy.win"), file.bytes, &error)) << error;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    xyl::test::GameHarness game;
    ASSERT_TRUE(game.LoadFile(scratch.File("legacy.win"))) << game.LastError();
    EXPECT_FALSE(Options_Has(kOption_AudioSystem));
    game.Start();
    game.Call("sound_loop", {179});
    EXPECT_NE(game.Call("sound_isplaying", {179}).real(), 0);
    game.Step(3);
    EXPECT_NE(game.Call("sound_isplaying", {179}).real(), 0);
    EXPECT_TRUE(game.errors().Dialogs().empty());
  }
  EXPECT_FALSE(alut_IsOpen());
  EXPECT_EQ(Sound_Count(), 0);
}

TEST(GeneratedSoundSamples, LoopsEndWhereTheyStartAndShortSoundsFadeOut) {
  for (const SoundEntry& s : SoundTable(GameManifest())) {
    SCOPED_TRACE(s.name);
    const std::vector<int16_t> v = SoundSamples(s);
    ASSERT_GT(v.size(), 1u);
    int32_t steepest = 0;
    for (size_t i = 1; i < v.size(); ++i) steepest = std::max(steepest, std::abs(v[i] - v[i - 1]));
    if (s.kind == "music" || s.kind == "ambience") {
      EXPECT_EQ(v.size() % kSoundRate, 0u) << "whole seconds";
      // Playing on from the last sample to the first is a step like any other.
      EXPECT_LE(std::abs(v.front() - v.back()), steepest);
    } else {
      EXPECT_LE(std::abs(v.back()), 1000);
    }
  }
}

}  // namespace
}  // namespace gamedata
