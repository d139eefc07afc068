// Audio groups: the AGRP chunk, loading a group file on its thread, progress, the load event,
// unloading while a sound of the group plays, damaged group files, and shut-down with a load still
// running.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <fstream>

#include "AudioFixture.h"
#include "OggFixtures.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/Thread.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/Mutex.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace audio_groups_test {

class AudioGroupsTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    Paths_SetDataFilePath((dir_.path() / "data.win").string().c_str());
    // Sounds 0 and 2 in group 1, sound 1 in group 0; the group file holds index 0 and 1.
    LoadSounds({Sound("snd_music", 0, 1.0f, 1), Sound("snd_step", 0), Sound("snd_theme", 1, 1.0f, 1)}, {Tone()},
               {"audiogroup_default", "audiogroup_music", std::nullopt});
    console_.Clear();
  }
  void TearDown() override {
    AudioFixture::TearDown();
    Paths_SetDataFilePath("");
  }
  void WriteGroupFile(int32_t index, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_.path() / ("audiogroup" + std::to_string(index) + ".dat"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Ticks until the group leaves the loading state (bounded).
  void TickUntilLoaded(int32_t index) {
    uint64_t now = 1000;
    for (int i = 0; i < 2000 && AudioGroup_State(index) == 1; ++i) {
      Thread_SleepMilliseconds(1);
      TickAt(now += 1000);
    }
  }

  testkit::ScratchDir dir_{"audiogroups"};
};

TEST_F(AudioGroupsTest, NamesStatesAndGroupZero) {
  EXPECT_EQ(AudioGroup_Count(), 3);
  EXPECT_STREQ(AudioGroup_GetName(1), "audiogroup_music");
  EXPECT_STREQ(AudioGroup_GetName(2), "<undefined>");
  EXPECT_STREQ(AudioGroup_GetName(9), "<undefined>");
  EXPECT_TRUE(AudioGroup_IsLoaded(0));
  EXPECT_FALSE(AudioGroup_IsLoaded(1));
  EXPECT_FALSE(AudioGroup_IsLoaded(9));
  EXPECT_FALSE(AudioGroup_StartLoad(0));
  EXPECT_FALSE(AudioGroup_StartLoad(2));  // a group with no sounds
  EXPECT_FALSE(AudioGroup_StartLoad(9));
  EXPECT_FALSE(AudioGroup_Unload(0));
  EXPECT_EQ(AudioGroup_GetLoadProgress(0), 100.0);
  EXPECT_EQ(AudioGroup_GetLoadProgress(1), 0.0);
  EXPECT_EQ(AudioGroup_GetLoadProgress(9), 0.0);
  // The group's sounds refuse to play until it is loaded; group 0's play.
  EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
  EXPECT_EQ(Audio_PlaySoundAt(0, 0, 0, 0, 1, 2, 1, 0, 1), 0);
  EXPECT_EQ(console_.Debug(), "snd_music: Audio Group 1 is not loaded\nsnd_music: Audio Group 1 is not loaded\n");
  EXPECT_GT(Audio_PlaySimpleSound(1, 1, 0), 400000);
  EXPECT_EQ(console_.Silent(), "");
}

TEST_F(AudioGroupsTest, MissingAndMalformedGroupFiles) {
  EXPECT_FALSE(AudioGroup_StartLoad(1));
  EXPECT_EQ(console_.Debug(), "Failed to load audiogroup1.dat\n");
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Case cases[] = {{"tag", 8, 0x4F445541u + 1}, {"empty chunk", 12, 0}, {"chunk past the file", 12, 0x10000000u},
                        {"entry past the file", 20, 0xFFFFFF00u}};
  for (const Case& c : cases) {
    std::vector<uint8_t> file = datafile::AudioGroupFile({Tone(), Tone(400)});
    std::memcpy(file.data() + c.at, &c.value, 4);
    WriteGroupFile(1, file);
    console_.Clear();
    EXPECT_FALSE(AudioGroup_StartLoad(1)) << c.what;
    EXPECT_EQ(console_.Debug(), "Format error loading audiogroup1.dat\n") << c.what;
    EXPECT_EQ(AudioGroup_State(1), 0);
  }
  WriteGroupFile(1, {'F', 'O', 'R', 'M'});
  console_.Clear();
  EXPECT_FALSE(AudioGroup_StartLoad(1));
  EXPECT_EQ(console_.Debug(), "Format error loading audiogroup1.dat\n");
}

// A damaged group file (bytes changed anywhere, or cut short) is refused with its format error,
// or loads; either way its sounds play or refuse to, and the group unloads back to its first state.
TEST_F(AudioGroupsTest, ADamagedGroupFileIsRefusedOrLoadsAndUnloadsCleanly) {
  const std::vector<uint8_t> good = datafile::AudioGroupFile({Tone(800), Tone(400)});
  std::mt19937 rng(11);
  int32_t loads = 0;
  for (int32_t round = 0; round < 300; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<uint8_t> file = good;
    for (uint32_t k = 0, n = 1 + rng() % 8; k < n; ++k) {
      // The header and the table more often than the samples.
      const size_t at = rng() % 3 == 0 ? rng() % 128 : rng() % file.size();
      switch (rng() % 4) {
        case 0: file[at] = static_cast<uint8_t>(rng()); break;
        case 1: file[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 2: file[at] = 0; break;
        default: file[at] = 0xFF; break;
      }
    }
    if (rng() % 10 == 0) file.resize(rng() % file.size());
    WriteGroupFile(1, file);
    console_.Clear();
    uint64_t now = 1000;
    if (AudioGroup_StartLoad(1)) {
      ++loads;
      TickUntilLoaded(1);
      ASSERT_EQ(AudioGroup_State(1), 2);
    } else {
      EXPECT_EQ(console_.Debug(), "Format error loading audiogroup1.dat\n");
      EXPECT_EQ(AudioGroup_State(1), 0);
    }
    for (int32_t sound = 0; sound < 3; ++sound) {
      Audio_GetSoundLength(sound);
      Audio_PlaySimpleSound(sound, 1, static_cast<int32_t>(rng() % 2));
    }
    for (int32_t tick = 0; tick < 3; ++tick) {
      TickAt(now += 16000);
      Render16(1500);
    }
    AudioGroup_Unload(1);
    Audio_StopAll(true);
    for (int32_t tick = 0; tick < 10 && AudioGroup_State(1) == 3; ++tick) TickAt(now += 16000);
    ASSERT_EQ(AudioGroup_State(1), 0);
  }
  // Most damage lies in the samples, which the group still takes.
  EXPECT_GT(loads, 100);
}

TEST_F(AudioGroupsTest, LoadPostsOneEventAndTheSoundsPlay) {
  WriteGroupFile(1, datafile::AudioGroupFile({Tone(), Tone(4000)}));
  const int32_t eventsBefore = AudioGroup_LoadEventsPosted();
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  EXPECT_FALSE(AudioGroup_StartLoad(1));  // loading already
  EXPECT_FALSE(AudioGroup_IsLoaded(1));
  const double progress = AudioGroup_GetLoadProgress(1);
  EXPECT_TRUE(progress == 0.0 || progress == 50.0 || progress == 100.0) << progress;
  TickUntilLoaded(1);
  EXPECT_TRUE(AudioGroup_IsLoaded(1));
  EXPECT_EQ(AudioGroup_GetLoadProgress(1), 100.0);
  EXPECT_EQ(AudioGroup_LoadEventsPosted(), eventsBefore + 1);
  TickAt(1000000000);
  EXPECT_EQ(AudioGroup_LoadEventsPosted(), eventsBefore + 1);
  EXPECT_EQ(console_.Debug(), "Audio group 1 -> Loading...\nAudio group 1 -> Loaded\n");
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(2), 0.5f);  // the second entry of the group file
  EXPECT_GT(Audio_PlaySimpleSound(0, 1, 0), 400000);
}

// The mixer's error word is one for every thread: an error the game thread has not read yet is
// not the load thread's, and the sound it made still plays.
TEST_F(AudioGroupsTest, AnErrorLeftByTheGameThreadDoesNotLoseALoadedSound) {
  WriteGroupFile(1, datafile::AudioGroupFile({Tone(), Tone(4000)}));
  alListenerf(AL_GAIN, -1.0f);  // refused: the error waits for the game thread's next check
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  // No tick reads the error before the thread has made both sounds.
  for (int i = 0; i < 2000 && AudioGroup_GetLoadProgress(1) < 100.0; ++i) Thread_SleepMilliseconds(1);
  ASSERT_EQ(AudioGroup_GetLoadProgress(1), 100.0);
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
  TickUntilLoaded(1);
  ASSERT_TRUE(AudioGroup_IsLoaded(1));
  EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
  EXPECT_GT(Audio_GetSound(2)->alBuffer, 0);
  EXPECT_GT(Audio_PlaySimpleSound(0, 1, 0), 400000);
}

// While the load thread runs it writes the data of the group's sounds, a streamed sound's path
// included: a length asked for then is not known yet, and finding it would race with the thread.
TEST_F(AudioGroupsTest, ALengthAskedForDuringTheLoadIsNotKnownYet) {
  const OggFixture& tone = OggFixture_Tone(8000, 1, 0.5);
  ASSERT_FALSE(tone.ogg.empty());
  datafile::SoundDef song = Sound("snd_song", 1, 1.0f, 1);
  song.kind = 100;
  song.file = "song.ogg";
  LoadSounds({Sound("snd_blip", 0, 1.0f, 1), song}, {Tone()}, {"audiogroup_default", "audiogroup_music"});
  WriteGroupFile(1, datafile::AudioGroupFile({Tone(), tone.ogg}));
  {
    std::ofstream out(dir_.path() / "song.ogg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(tone.ogg.data()), static_cast<std::streamsize>(tone.ogg.size()));
  }
  {
    // The thread waits for the mixer at the group's first sound, so the load is still running.
    MixerLock hold;
    ASSERT_TRUE(AudioGroup_StartLoad(1));
    EXPECT_EQ(Audio_GetSoundLength(1), -1.0f);
    EXPECT_EQ(Audio_GetSoundLength(0), -1.0f);
    Audio_SetTrackPos(1, 0.25f);
    EXPECT_EQ(Audio_GetTrackPos(1), 0.0f);
    EXPECT_EQ(Audio_GetSound(1)->path, nullptr);
  }
  TickUntilLoaded(1);
  ASSERT_TRUE(AudioGroup_IsLoaded(1));
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(0), 1.0f);
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(1), 0.5f);
  Audio_SetTrackPos(1, 0.25f);
  EXPECT_FLOAT_EQ(Audio_GetTrackPos(1), 0.25f);
}

TEST_F(AudioGroupsTest, TheLoadEventMap) {
  const int32_t map = AudioGroup_MakeLoadedMap(4);
  CDS_Map* m = DsMap_Get(map);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Size(), 2);
  RValue key{};
  RValue_SetString(&key, "group_id");
  EXPECT_EQ(m->Find(&key)->value.val, 4.0);
  RValue_Free(&key);
  DsMap_DestroyIndex(map);
}

TEST_F(AudioGroupsTest, UnloadingWhilePlayingWaitsForSilenceAndCanLoadAgain) {
  WriteGroupFile(1, datafile::AudioGroupFile({Tone(), Tone(4000)}));
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  TickUntilLoaded(1);
  const int32_t id = Audio_PlaySimpleSound(0, 1, 1);
  AudioVoice* voice = Audio_FindVoiceById(id);
  ASSERT_NE(voice, nullptr);
  console_.Clear();
  EXPECT_TRUE(AudioGroup_Unload(1));
  EXPECT_FALSE(AudioGroup_Unload(1));
  EXPECT_EQ(SourceGain(voice), 0.0f);  // soft stop: muted at once
  EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
  EXPECT_FALSE(AudioGroup_StartLoad(1));  // still unloading
  EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
  TickAt(5000000);  // the voice is still stopping: the data stays
  EXPECT_EQ(AudioGroup_State(1), 3);
  EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
  TickAt(5001000);  // the voice stops at this tick; the group is freed at the next
  TickAt(5002000);
  EXPECT_EQ(AudioGroup_State(1), 0);
  EXPECT_EQ(Audio_GetSound(0)->alBuffer, -1);
  EXPECT_EQ(console_.Debug(), "Audio group 1 -> Unloading...\n"
                              "snd_music: Audio Group 1 is not loaded\n"
                              "Audio group 1 -> Unloaded\n");
  const int32_t events = AudioGroup_LoadEventsPosted();
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  TickUntilLoaded(1);
  EXPECT_EQ(AudioGroup_LoadEventsPosted(), events + 1);
  EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
}

TEST_F(AudioGroupsTest, ShutDownJoinsALoadStillRunning) {
  WriteGroupFile(1, datafile::AudioGroupFile({Tone(80000), Tone(80000)}));
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  Audio_Shutdown();  // returns only after the load thread has ended
  EXPECT_EQ(AudioGroup_Count(), 0);
  EXPECT_EQ(Audio_SoundCount(), 0);
}

// A sync group decodes its sounds from the group's file image on its own thread, not through a
// voice: the group waits to free that image until no sync group holds one of its sounds.
TEST_F(AudioGroupsTest, UnloadingWaitsForTheSyncGroupsThatHoldAGroupSound) {
  const OggFixture& tone = OggFixture_Tone(48000, 2, 6.0);
  ASSERT_FALSE(tone.ogg.empty());
  datafile::SoundDef ogg = Sound("snd_sync", 0, 1.0f, 1);
  ogg.kind = 102;
  LoadSounds({ogg}, {Tone()}, {"audiogroup_default", "audiogroup_music"});
  WriteGroupFile(1, datafile::AudioGroupFile({tone.ogg}));
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  TickUntilLoaded(1);
  ASSERT_TRUE(AudioGroup_IsLoaded(1));
  const int32_t sync = Audio_CreateSyncGroup(1);
  ASSERT_EQ(Audio_PlayInSyncGroup(sync, 0), 0);
  Audio_StartSyncGroup(sync);
  OggSyncGroup* group = Audio_State().ogg.SyncGroup(sync);
  ASSERT_NE(group, nullptr);
  const auto queuedAtLeast = [&](int64_t frames) {
    for (int i = 0; i < 3000 && group->framesQueued < frames; ++i) {
      Render16(1024);
      Thread_SleepMilliseconds(1);
    }
    return group->framesQueued >= frames;
  };
  ASSERT_TRUE(queuedAtLeast(2 * 4096));
  console_.Clear();
  EXPECT_TRUE(AudioGroup_Unload(1));
  uint64_t now = 1000;
  for (int i = 0; i < 4; ++i) TickAt(now += 1000);
  EXPECT_EQ(AudioGroup_State(1), 3);
  // The group thread goes on decoding from the image, well past what it had read of it.
  EXPECT_TRUE(queuedAtLeast(4 * 48000));
  Audio_DestroySyncGroup(sync);
  TickAt(now += 1000);
  EXPECT_EQ(AudioGroup_State(1), 0);
  EXPECT_EQ(console_.Debug(), "Audio group 1 -> Unloading...\nAudio group 1 -> Unloaded\n");
}

// A hard-stopped Ogg voice is taken for the next Ogg play before its stream thread has closed the
// stream it was reading from the group's data: the group waits for that thread as well.
TEST_F(AudioGroupsTest, UnloadingWaitsForAStreamChannelWhoseVoicePlaysAnotherSound) {
  const OggFixture& tone = OggFixture_Tone(48000, 2, 6.0);
  ASSERT_FALSE(tone.ogg.empty());
  datafile::SoundDef music = Sound("snd_loop", 0, 1.0f, 1);
  music.kind = 102;
  datafile::SoundDef other = Sound("snd_other", 0);
  other.kind = 102;
  LoadSounds({music, other}, {tone.ogg}, {"audiogroup_default", "audiogroup_music"});
  WriteGroupFile(1, datafile::AudioGroupFile({tone.ogg}));
  ASSERT_TRUE(AudioGroup_StartLoad(1));
  TickUntilLoaded(1);
  ASSERT_TRUE(AudioGroup_IsLoaded(1));
  COggAudio& ogg = Audio_State().ogg;
  const SoundAsset* grouped = Audio_GetSound(0);
  const AudioVoice* voice = Audio_FindVoiceById(Audio_PlaySimpleSound(0, 1, 1));
  ASSERT_NE(voice, nullptr);
  const SOggChannel* channel = ogg.FindChannel(voice->sourceIndex, -1);
  OggStreamGroup* streams = ogg.StreamGroup(voice->sourceIndex % ogg.GroupCount());
  ASSERT_NE(channel, nullptr);
  const auto streaming = [&] {
    Mutex_Lock(streams->mutex);
    const bool taken = channel->sound == grouped;
    Mutex_Unlock(streams->mutex);
    return taken;
  };
  // The stream thread has taken the play and decodes from the group's data.
  for (int i = 0; i < 2000 && !streaming(); ++i) Thread_SleepMilliseconds(1);
  ASSERT_TRUE(streaming());
  console_.Clear();
  ASSERT_TRUE(AudioGroup_Unload(1));
  uint64_t now = 2000000;
  for (int i = 0; i < 3; ++i) TickAt(now += 1000);  // soft stop, hard stop, countdown cleared
  ASSERT_GT(Audio_PlaySimpleSound(1, 1, 1), 400000);
  ASSERT_EQ(Audio_VoiceCount(), 1);  // the stopped voice was taken again
  TickAt(now += 1000);
  // Read after the tick: a channel that holds the sound now held it then, so the data stays.
  if (ogg.StreamsHold(grouped)) {
    EXPECT_EQ(AudioGroup_State(1), 3);
  }
  for (int i = 0; i < 2000 && ogg.StreamsHold(grouped); ++i) Thread_SleepMilliseconds(1);
  TickAt(now += 1000);
  EXPECT_EQ(AudioGroup_State(1), 0);
  EXPECT_EQ(console_.Debug(), "Audio group 1 -> Unloading...\nAudio group 1 -> Unloaded\n");
}

}  // namespace audio_groups_test

