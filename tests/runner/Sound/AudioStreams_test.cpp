// Stream sounds and the front end of sync groups: files found in the save area or the bundle,
// ids and slots, destroying (only stream ids), a streamed voice's track position, the refusals
// of playing in a sync group, and a destroyed stream a sync group still holds.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixture.h"
#include "OggFixtures.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Platform/Thread.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/Mutex.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace audio_streams_test {

class AudioStreamsTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    Paths_SetDataFilePath((bundle_.path().string() + "/data.win").c_str());
    Paths_SetSavePrePend((save_.path().string() + "/").c_str());
    std::ofstream(bundle_.File("music.ogg")) << "OggS";
    std::ofstream(save_.File("saved.ogg")) << "OggS";
    console_.Clear();
  }
  void TearDown() override {
    Audio_ResetForTests();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    Buffer_FreeAll();
    AudioFixture::TearDown();
  }

  // Polls without rendering until done() holds; false on time-out.
  template <typename Pred>
  static bool WaitFor(Pred done, int milliseconds = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Renders `frames` output frames in steps far shorter than a buffer, waiting after each until
  // the stream thread has refilled and queued again every played buffer, so the source never runs
  // dry (a played buffer leaves the queue while it is decoded into).
  bool PlayFor(ALint source, int32_t frames) {
    for (int32_t done = 0; done < frames; done += 480) {
      Render16(480);
      const bool refilled = WaitFor([&] {
        return GetI(source, AL_BUFFERS_PROCESSED) == 0 && GetI(source, AL_BUFFERS_QUEUED) == 2;
      });
      if (!refilled) return false;
    }
    return true;
  }

  // Plays a stereo 48 kHz tone of `seconds` from a stream file in the bundle; the voice id, its
  // source in *source, once the stream thread has started it (0 when it did not).
  int32_t PlayStreamedTone(const char* name, double seconds, int32_t loop, ALint* source) {
    const OggFixture& tone = OggFixture_Tone(48000, 2, seconds);
    std::ofstream(bundle_.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.ogg.data()), static_cast<std::streamsize>(tone.ogg.size()));
    const int32_t stream = Audio_CreateStream(name);
    if (tone.ogg.empty() || stream < 300000) return 0;
    const int32_t id = Audio_PlaySimpleSound(stream, 1, loop);
    *source = Audio_SourceOf(Audio_FindVoiceById(id));
    return WaitFor([&] { return GetI(*source, AL_SOURCE_STATE) == AL_PLAYING; }) ? id : 0;
  }

  // Writes a stereo 48 kHz tone of `seconds` to the bundle and makes a stream of it; its id.
  int32_t CreateToneStream(const char* name, double seconds) {
    const OggFixture& tone = OggFixture_Tone(48000, 2, seconds);
    std::ofstream(bundle_.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.ogg.data()), static_cast<std::streamsize>(tone.ogg.size()));
    return tone.ogg.empty() ? -1 : Audio_CreateStream(name);
  }

  testkit::ScratchDir bundle_{"audio_streams_bundle"};
  testkit::ScratchDir save_{"audio_streams_save"};
};

TEST_F(AudioStreamsTest, StreamsAreFoundInTheSaveAreaOrTheBundleAndGetStreamIds) {
  EXPECT_EQ(Audio_CreateStream("music.ogg"), 300000);
  EXPECT_EQ(Audio_CreateStream("saved.ogg"), 300001);
  EXPECT_EQ(Audio_CreateStream("missing.ogg"), -1);
  EXPECT_EQ(console_.Debug(), "create stream 300000\ncreate stream 300001\n"
                              "audio_create_stream : could not file file 'missing.ogg'\n");
  const SoundAsset* stream = Audio_GetSound(300000);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->streamed);
  EXPECT_TRUE(stream->compressed);
  EXPECT_EQ(stream->lengthSeconds, 0.0f);
  EXPECT_EQ(stream->channels, 1);
  EXPECT_STREQ(stream->path, stream->fileName);
  EXPECT_EQ(std::string(stream->path), bundle_.File("music.ogg"));
  EXPECT_EQ(std::string(Audio_GetSound(300001)->path), save_.File("saved.ogg"));
  EXPECT_EQ(Audio_GetType(300000), 1);
}

// The stream threads start the source of each play they take, and the source takes its start
// time from the clock reading that the game thread's tick stamps meanwhile.
TEST_F(AudioStreamsTest, StreamThreadsStartSourcesWhileTheTickStampsItsClock) {
  const OggFixture& tone = OggFixture_Tone(8000, 1, 0.5);
  ASSERT_FALSE(tone.ogg.empty());
  datafile::SoundDef ogg = Sound("snd_ogg", 0);
  ogg.kind = 102;
  LoadSounds({ogg}, {tone.ogg});
  std::vector<ALint> sources;
  for (int i = 0; i < 100; ++i) {
    sources.push_back(Audio_SourceOf(Audio_FindVoiceById(Audio_PlaySimpleSound(0, 1, 0))));
    ASSERT_NE(sources.back(), 0);
    for (int k = 0; k < 5; ++k) {
      Thread_SleepMilliseconds(1);
      Audio_Tick();
    }
  }
  for (const ALint source : sources) {
    EXPECT_TRUE(WaitFor([&] { return GetI(source, AL_SOURCE_STATE) == AL_PLAYING; })) << source;
  }
}

// A stream's own gain fades like any other sound's, and reaches the voices that play it.
TEST_F(AudioStreamsTest, AStreamsGainFadesOverTime) {
  ALint source = 0;
  const int32_t id = PlayStreamedTone("fade.ogg", 2.0, 1, &source);
  ASSERT_NE(id, 0);
  const int32_t stream = Audio_FindVoiceById(id)->soundId;
  TickAt(1000000);
  Audio_SetGain(stream, 0.0f, 1000);
  TickAt(1500000);
  EXPECT_NEAR(Audio_GetGain(stream), 0.5f, 1e-6);
  EXPECT_NEAR(SourceGain(Audio_FindVoiceById(id)), 0.5f, 1e-6);
  TickAt(2000001);
  EXPECT_EQ(Audio_GetGain(stream), 0.0f);
  EXPECT_EQ(Audio_GetSound(stream)->fadeEndTime, 0u);
  EXPECT_EQ(SourceGain(Audio_FindVoiceById(id)), 0.0f);
  Audio_StopAll(true);
}

TEST_F(AudioStreamsTest, OnlyStreamIdsAreDestroyedAndTheirSlotsAreReused) {
  ASSERT_EQ(Audio_CreateStream("music.ogg"), 300000);
  const int32_t b = Buffer_Create(8, 0, 1);
  Buffer_Get(b)->m_UsedSize = 8;
  const int32_t bufferSound = Audio_CreateBufferSound(b, 1, 8000, 0, 0, 0);
  console_.Clear();
  EXPECT_EQ(Audio_DestroyStream(bufferSound), -1);
  EXPECT_EQ(Audio_DestroyStream(400001), -1);
  EXPECT_EQ(Audio_DestroyStream(300005), -1);
  EXPECT_EQ(console_.Debug(), "audio_destroy_stream : Invalid stream id: 100000\n"
                              "audio_destroy_stream : Invalid stream id: 400001\n");
  EXPECT_EQ(Audio_DestroyStream(300000), 1);
  EXPECT_EQ(Audio_GetSound(300000), nullptr);
  EXPECT_EQ(Audio_DestroyStream(300000), -1);
  // Nothing streams it: the next tick frees the record.
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
  TickAt(1000);
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 0);
  EXPECT_EQ(Audio_CreateStream("music.ogg"), 300000);
}

// A destroyed stream keeps its slot until the Ogg tick frees its record: its voice is released only
// by that tick, so a stream made before it must not take over the id the voice still carries.
TEST_F(AudioStreamsTest, ADestroyedStreamKeepsItsSlotUntilTheTickThatFreesIt) {
  ALint source = 0;
  ASSERT_NE(PlayStreamedTone("a.ogg", 2.0, 1, &source), 0);
  const int32_t a = 300000;
  ASSERT_TRUE(Audio_IsPlaying(a));
  ASSERT_EQ(Audio_DestroyStream(a), 1);
  EXPECT_EQ(Audio_GetSound(a), nullptr);
  EXPECT_EQ(Audio_DestroyStream(a), -1);
  const int32_t b = Audio_CreateStream("a.ogg");
  EXPECT_EQ(b, a + 1);
  EXPECT_FALSE(Audio_IsPlaying(b));
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
  // Once the stream thread has let the channel go, a tick releases the voice and frees the record.
  uint64_t now = 0;
  ASSERT_TRUE(WaitFor([&] {
    TickAt(now += 1000);
    return Audio_State().ogg.PendingDeletions() == 0;
  }));
  EXPECT_FALSE(Audio_IsPlaying(a));
  EXPECT_EQ(Audio_CreateStream("a.ogg"), a);
  EXPECT_FALSE(Audio_IsPlaying(a));
  EXPECT_FALSE(Audio_IsPlaying(b));
}

// The slot of a destroyed stream goes with its record in every way the record goes: held by a sync
// group until the group is destroyed, or freed at once when the channel count starts the Ogg layer
// again or the engine shuts down.
TEST_F(AudioStreamsTest, ADestroyedStreamsSlotGoesWithItsRecord) {
  enum class Then { kSyncGroupDestroyed, kChannelCount, kShutDown };
  struct Case {
    const char* name;
    Then then;
  };
  const Case cases[] = {
      {"held by a sync group until it is destroyed", Then::kSyncGroupDestroyed},
      {"a new channel count", Then::kChannelCount},
      {"shut-down", Then::kShutDown},
  };
  uint64_t now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t held = CreateToneStream("held.ogg", 2.0);
    ASSERT_GE(held, 300000);
    const int32_t group = Audio_CreateSyncGroup(1);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, held), 0);
    Audio_StartSyncGroup(group);
    ASSERT_EQ(Audio_DestroyStream(held), 1);
    TickAt(now += 1000);
    TickAt(now += 1000);
    ASSERT_EQ(Audio_State().ogg.PendingDeletions(), 1);
    EXPECT_EQ(Audio_CreateStream("music.ogg"), held + 1);
    if (c.then == Then::kSyncGroupDestroyed) {
      Audio_DestroySyncGroup(group);
      TickAt(now += 1000);
    } else if (c.then == Then::kChannelCount) {
      Audio_SetChannelCount(8);
    } else {
      Audio_Shutdown();
    }
    EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 0);
    EXPECT_EQ(Audio_GetSound(held), nullptr);
    if (c.then == Then::kShutDown) {
      EXPECT_TRUE(Audio_State().streams.empty());
      EXPECT_EQ(Audio_CreateStream("music.ogg"), 300000);
    } else {
      EXPECT_EQ(Audio_CreateStream("music.ogg"), held);
    }
    Audio_ResetForTests();
    g_AudioEngine = true;
    Audio_Init();
  }
}

// The position of a streamed voice counts the buffers its channel has played and refilled, the
// offset into the current one and the start of the last seek; a miscounted buffer is ~0.09 s off.
TEST_F(AudioStreamsTest, AStreamedVoiceTracksItsPositionAcrossRefillsAndASeek) {
  ALint source = 0;
  const int32_t id = PlayStreamedTone("tone.ogg", 3.0, 0, &source);
  ASSERT_NE(id, 0);
  EXPECT_EQ(Audio_GetTrackPos(id), 0.0f);
  // 4,096 stereo frames a buffer: a second of play is several refills.
  ASSERT_TRUE(PlayFor(source, 48000));
  EXPECT_NEAR(Audio_GetTrackPos(id), 1.0f, 0.001f);
  ASSERT_TRUE(PlayFor(source, 24000));
  EXPECT_NEAR(Audio_GetTrackPos(id), 1.5f, 0.001f);
  Audio_SetTrackPos(id, 2.0f);
  ASSERT_TRUE(WaitFor([&] {
    return GetI(source, AL_SOURCE_STATE) == AL_PLAYING && GetI(source, AL_SAMPLE_OFFSET) == 0 &&
           Audio_GetTrackPos(id) == 2.0f;
  }));
  ASSERT_TRUE(PlayFor(source, 12000));
  EXPECT_NEAR(Audio_GetTrackPos(id), 2.25f, 0.001f);
}

// A script may ask for any offset: one beyond what milliseconds hold is a seek past the end like
// any other.
TEST_F(AudioStreamsTest, ASeekFarPastTheEndIsOneLikeAnyOther) {
  ALint source = 0;
  const int32_t id = PlayStreamedTone("far.ogg", 3.0, 0, &source);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(PlayFor(source, 24000));
  float pastTheEnd = -1;
  for (const float seconds : {10.0f, 1e10f, 3.0e38f}) {
    Audio_SetTrackPos(id, seconds);
    ASSERT_TRUE(WaitFor([&] { return GetI(source, AL_SOURCE_STATE) == AL_PLAYING; })) << seconds;
    if (pastTheEnd < 0) pastTheEnd = Audio_GetTrackPos(id);
    EXPECT_EQ(Audio_GetTrackPos(id), pastTheEnd) << seconds;
  }
  EXPECT_NEAR(pastTheEnd, 3.0f, 0.001f);
}

TEST_F(AudioStreamsTest, ALoopingStreamedVoiceGivesItsPositionWithinTheSound) {
  ALint source = 0;
  const int32_t id = PlayStreamedTone("loop.ogg", 0.5, 1, &source);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(PlayFor(source, 36000));
  EXPECT_NEAR(Audio_GetTrackPos(id), 0.25f, 0.001f);
  ASSERT_TRUE(PlayFor(source, 24000));
  EXPECT_NEAR(Audio_GetTrackPos(id), 0.25f, 0.001f);
}

// A streamed sound of the data file names its file in the bundle; its first play finds it there.
TEST_F(AudioStreamsTest, AStreamedDataFileSoundFindsItsBundleFileOnItsFirstPlay) {
  const OggFixture& tone = OggFixture_Tone(48000, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  std::ofstream(bundle_.File("snd_theme.ogg"), std::ios::binary)
      .write(reinterpret_cast<const char*>(tone.ogg.data()), static_cast<std::streamsize>(tone.ogg.size()));
  datafile::SoundDef theme = Sound("snd_theme", -1);
  theme.kind = 100;
  theme.extension = ".ogg";
  theme.file = "snd_theme.ogg";
  LoadSounds({theme}, {Tone()});
  ASSERT_TRUE(Audio_GetSound(0)->streamed);
  console_.Clear();
  const int32_t id = Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_EQ(console_.Debug(), "");
  const AudioVoice* voice = Audio_FindVoiceById(id);
  ASSERT_NE(voice, nullptr) << id;
  const ALint source = Audio_SourceOf(voice);
  EXPECT_TRUE(WaitFor([&] { return GetI(source, AL_SOURCE_STATE) == AL_PLAYING; }));
}

TEST_F(AudioStreamsTest, PlayingInASyncGroupTakesOnlyOggSoundsThatAreLoaded) {
  LoadSounds({Sound("snd_wave", 0)}, {Tone()});
  const int32_t group = Audio_CreateSyncGroup(1);
  EXPECT_GE(group, 0);
  console_.Clear();
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 55), -1);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_EQ(console_.Debug(), "Error: no sound exists for soundid 55\n"
                              "Error: cannot play uncompressed sounds in a sync group\n");
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  EXPECT_EQ(Audio_GetSyncGroupTrackPos(group + 100), -1.0);
  g_AudioEngine = false;
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  g_AudioEngine = true;
  Audio_DestroySyncGroup(group);
  Audio_DestroySyncGroup(group);  // a freed index is ignored
}

// A streamed sound of the data file finds its bundle file for a sync group as for any play: one
// whose file is missing is refused with the Ogg layer's one line, the same as a plain play gives.
TEST_F(AudioStreamsTest, ASyncGroupFindsAStreamedSoundsFileAsAPlayDoes) {
  datafile::SoundDef gone = Sound("snd_gone", -1);
  gone.kind = 100;
  gone.extension = ".ogg";
  gone.file = "snd_gone.ogg";
  LoadSounds({gone}, {Tone()});
  const int32_t group = Audio_CreateSyncGroup(0);
  ASSERT_GE(group, 0);
  const std::string refused = "COggAudio::PlaySound- could not find audio file for sound snd_gone\n";
  console_.Clear();
  Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_EQ(console_.Debug(), refused);
  console_.Clear();
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_EQ(console_.Debug(), refused);
  EXPECT_EQ(Audio_GetSound(0)->path, nullptr);
  // Once the file is there the next play finds it, without a word.
  std::ofstream(bundle_.File("snd_gone.ogg")) << "OggS";
  console_.Clear();
  EXPECT_GE(Audio_PlayInSyncGroup(group, 0), 0);
  EXPECT_EQ(console_.Debug(), "");
  EXPECT_NE(Audio_GetSound(0)->path, nullptr);
  Audio_DestroySyncGroup(group);
}

// A play on an emitter whose listener mask the device does not hear leaves that mask in the mixer
// for the next source to start. A sync group's source must play to its sounds' mask regardless.
TEST_F(AudioStreamsTest, ASyncGroupPlaysToItsSoundsListenerMask) {
  LoadSounds({Sound("snd_wave", 0)}, {Tone()});
  const int32_t stream = CreateToneStream("sync_mask.ogg", 2.0);
  ASSERT_GE(stream, 300000);
  const int32_t emitter = AudioEmitter_Create();
  AudioEmitter_SetListenerMask(emitter, 2);
  const int32_t group = Audio_CreateSyncGroup(1);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, stream), 0);
  OggSyncGroup* sync = Audio_State().ogg.SyncGroup(group);
  const auto mask = [&] { return Mixer_FindSource(context_, sync->source)->listenerMask; };
  ASSERT_GT(Audio_PlaySound(emitter, 0, 1, 1), 0);
  Audio_StartSyncGroup(group);
  ASSERT_TRUE(WaitFor([&] { return GetI(sync->source, AL_SOURCE_STATE) == AL_PLAYING; }));
  EXPECT_EQ(mask(), 1u);
  Audio_PauseSyncGroup(group);
  ASSERT_TRUE(WaitFor([&] { return GetI(sync->source, AL_SOURCE_STATE) == AL_PAUSED; }));
  ASSERT_GT(Audio_PlaySound(emitter, 0, 1, 1), 0);
  Audio_ResumeSyncGroup(group);
  ASSERT_TRUE(WaitFor([&] { return GetI(sync->source, AL_SOURCE_STATE) == AL_PLAYING; }));
  EXPECT_EQ(mask(), 1u);
  Audio_DestroySyncGroup(group);
}

// A mask set on a streamed voice straight after its play, before the stream thread has started
// its source, is the mask the source starts with: the thread's start does not undo it.
TEST_F(AudioStreamsTest, AMaskSetBeforeTheStreamStartsIsTheOneItPlaysTo) {
  const int32_t stream = CreateToneStream("early_mask.ogg", 1.0);
  ASSERT_GE(stream, 300000);
  const int32_t id = Audio_PlaySimpleSound(stream, 1, 0);
  AudioVoice* voice = Audio_FindVoiceById(id);
  ASSERT_NE(voice, nullptr);
  const ALint source = Audio_SourceOf(voice);
  Audio_SetVoiceListenerMask(id, 6);
  ASSERT_TRUE(WaitFor([&] { return GetI(source, AL_SOURCE_STATE) == AL_PLAYING; }));
  EXPECT_EQ(Mixer_FindSource(context_, source)->listenerMask, 6u);
  EXPECT_EQ(Audio_GetVoiceListenerMask(id), 6u);
  Audio_StopAll(true);
  uint64_t now = 1000;
  ASSERT_TRUE(WaitFor([&] {
    TickAt(now += 1000);
    return voice->active == 0;
  }));
}

// The stream thread plays a streamed voice's source on after a seek and after an underrun: it is
// not a new play, and keeps the mask it had.
TEST_F(AudioStreamsTest, AStreamedVoiceSoughtOrRunDryKeepsItsListenerMask) {
  LoadSounds({Sound("snd_wave", 0)}, {Tone()});
  const int32_t emitter = AudioEmitter_Create();
  AudioEmitter_SetListenerMask(emitter, 2);
  uint64_t now = 1000;
  for (const bool seek : {true, false}) {
    SCOPED_TRACE(seek ? "seek" : "underrun");
    ALint source = 0;
    const int32_t id = PlayStreamedTone(seek ? "seek_mask.ogg" : "dry_mask.ogg", 3.0, 1, &source);
    ASSERT_NE(id, 0);
    AudioVoice* voice = Audio_FindVoiceById(id);
    const SOggChannel* channel = Audio_State().ogg.FindChannel(voice->sourceIndex, -1);
    ASSERT_TRUE(PlayFor(source, 4800));
    Audio_SetVoiceListenerMask(id, 5);
    ASSERT_GT(Audio_PlaySound(emitter, 0, 1, 1), 0);
    if (seek) {
      Audio_SetTrackPos(id, 1.0f);
      // Until the thread has sought, the position counts what played before the seek as well; while
      // it seeks, the source is stopped.
      ASSERT_TRUE(
          WaitFor([&] { return GetI(source, AL_SOURCE_STATE) == AL_PLAYING && Audio_GetTrackPos(id) == 1.0f; }));
    } else {
      const int32_t refills = channel->refills;
      Render16(48000);  // far more than the two queued buffers hold
      ASSERT_EQ(GetI(source, AL_SOURCE_STATE), AL_STOPPED);
      ASSERT_TRUE(WaitFor([&] { return channel->refills > refills && GetI(source, AL_SOURCE_STATE) == AL_PLAYING; }));
    }
    EXPECT_EQ(GetI(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(Mixer_FindSource(context_, source)->listenerMask, 5u);
    Audio_StopAll(true);
    ASSERT_TRUE(WaitFor([&] {
      TickAt(now += 1000);
      return voice->active == 0;
    }));
  }
}

// The same for a streamed voice resumed after such a play: it plays on to its own mask.
TEST_F(AudioStreamsTest, AResumedStreamedVoicePlaysToItsOwnListenerMask) {
  LoadSounds({Sound("snd_wave", 0)}, {Tone()});
  ALint source = 0;
  const int32_t id = PlayStreamedTone("resume_mask.ogg", 2.0, 1, &source);
  ASSERT_NE(id, 0);
  Audio_Pause(id);
  ASSERT_TRUE(Audio_IsPaused(id));
  const int32_t emitter = AudioEmitter_Create();
  AudioEmitter_SetListenerMask(emitter, 2);
  ASSERT_GT(Audio_PlaySound(emitter, 0, 1, 1), 0);
  Audio_Resume(id);
  EXPECT_EQ(GetI(source, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(Mixer_FindSource(context_, source)->listenerMask, 1u);
  Audio_StopAll(true);
}

// A destroyed stream that a playing sync group still mixes is kept: the group's thread reads its
// gain and the position reads its rate. Once the group is destroyed the next tick frees it.
TEST_F(AudioStreamsTest, ADestroyedStreamIsKeptWhileAPlayingSyncGroupHoldsIt) {
  const int32_t stream = CreateToneStream("sync.ogg", 2.0);
  ASSERT_GE(stream, 300000);
  const int32_t group = Audio_CreateSyncGroup(1);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, stream), 0);
  Audio_StartSyncGroup(group);
  OggSyncGroup* sync = Audio_State().ogg.SyncGroup(group);
  ASSERT_TRUE(WaitFor([&] { return sync->framesQueued >= 2 * 4096; }));
  EXPECT_EQ(Audio_DestroyStream(stream), 1);
  TickAt(1000);
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
  EXPECT_GE(Audio_GetSyncGroupTrackPos(group), 0.0);
  TickAt(2000);
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
  Audio_DestroySyncGroup(group);
  TickAt(3000);
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 0);
}

// Whatever the group did with the sound, it may still read it (a stopped group plays its sounds
// again when started, and the position reads the first sound's rate) until it is destroyed; a
// destroyed stream no group holds goes at the same tick.
TEST_F(AudioStreamsTest, ASyncGroupHoldsADestroyedStreamUntilItIsDestroyed) {
  enum class Before { kNeverStarted, kPlaying, kStopped, kStoppedAndRestarted };
  struct Case {
    const char* name;
    Before before;
  };
  const Case cases[] = {
      {"added, never started (pending only)", Before::kNeverStarted},
      {"playing", Before::kPlaying},
      {"stopped", Before::kStopped},
      {"stopped, then started again", Before::kStoppedAndRestarted},
  };
  uint64_t now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t held = CreateToneStream("held.ogg", 2.0);
    const int32_t loose = CreateToneStream("loose.ogg", 2.0);
    ASSERT_GE(held, 300000);
    ASSERT_GE(loose, 300000);
    const int32_t group = Audio_CreateSyncGroup(1);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, held), 0);
    OggSyncGroup* sync = Audio_State().ogg.SyncGroup(group);
    ASSERT_NE(sync, nullptr);
    if (c.before != Before::kNeverStarted) {
      Audio_StartSyncGroup(group);
      ASSERT_TRUE(WaitFor([&] { return sync->framesQueued >= 2 * 4096; }));
    }
    if (c.before == Before::kStopped || c.before == Before::kStoppedAndRestarted) {
      Audio_StopSyncGroup(group);
      ASSERT_TRUE(WaitFor([&] { return GetI(sync->source, AL_SOURCE_STATE) == AL_STOPPED; }));
    }
    EXPECT_EQ(Audio_DestroyStream(held), 1);
    EXPECT_EQ(Audio_DestroyStream(loose), 1);
    TickAt(now += 1000);
    EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
    if (c.before == Before::kStoppedAndRestarted) {
      Audio_StartSyncGroup(group);
      ASSERT_TRUE(WaitFor([&] { return GetI(sync->source, AL_SOURCE_STATE) == AL_PLAYING; }));
      TickAt(now += 1000);
      EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
    }
    EXPECT_GE(Audio_GetSyncGroupTrackPos(group), 0.0);
    Audio_DestroySyncGroup(group);
    TickAt(now += 1000);
    EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 0);
  }
}

// A group whose stream cannot be opened finishes and a tick frees it; the tick after frees the
// destroyed stream it held.
TEST_F(AudioStreamsTest, ADestroyedStreamHeldByASyncGroupThatFinishesGoesAtTheTickAfter) {
  const int32_t stream = Audio_CreateStream("music.ogg");  // not a whole Ogg file
  ASSERT_GE(stream, 300000);
  const int32_t group = Audio_CreateSyncGroup(0);
  ASSERT_EQ(Audio_PlayInSyncGroup(group, stream), 0);
  EXPECT_EQ(Audio_DestroyStream(stream), 1);
  Audio_StartSyncGroup(group);
  uint64_t now = 1000;
  ASSERT_TRUE(WaitFor([&] {
    TickAt(now += 1000);
    return Audio_State().ogg.SyncGroup(group) == nullptr;
  }));
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
  TickAt(now + 1000);
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 0);
}

// A busy streamed voice that a higher-priority Ogg play takes is stopped hard, which leaves it
// active until the Ogg tick: it must still leave the emitter it played on, or that emitter goes
// on moving, muting and stopping the new play.
TEST_F(AudioStreamsTest, AStreamedVoiceTakenByAHigherPriorityLeavesItsEmitter) {
  const int32_t stream = CreateToneStream("taken.ogg", 2.0);
  ASSERT_GE(stream, 300000);
  enum class Then { kPlain, kOnEmitter };
  for (const Then then : {Then::kPlain, Then::kOnEmitter}) {
    SCOPED_TRACE(static_cast<int>(then));
    // The Ogg tick releases hard-stopped streamed voices once their channels have ended.
    Audio_StopAll(true);
    uint64_t now = 1000;
    ASSERT_TRUE(WaitFor([&] {
      TickAt(now += 1000);
      for (int32_t i = 0; i < Audio_VoiceCount(); ++i) {
        if (Audio_VoiceAt(i)->active != 0) return false;
      }
      return true;
    }));
    const int32_t old = AudioEmitter_Create();
    AudioEmitter_SetPosition(old, 500.0f, 0.0f, 0.0f);
    AudioEmitter_SetGain(old, 0.0f);
    const int32_t first = Audio_PlaySound(old, stream, 1, 1);
    ASSERT_GT(first, 400000);
    ASSERT_EQ(Audio_FindVoiceById(first), Audio_VoiceAt(0));
    for (int i = 1; i < 128; ++i) ASSERT_GT(Audio_PlaySimpleSound(stream, 5, 1), 400000);
    const int32_t other = then == Then::kOnEmitter ? AudioEmitter_Create() : -1;
    const int32_t taken = then == Then::kOnEmitter ? Audio_PlaySound(other, stream, 1, 6)
                                                   : Audio_PlaySimpleSound(stream, 6, 1);
    AudioVoice* voice = Audio_FindVoiceById(taken);
    ASSERT_EQ(voice, Audio_VoiceAt(0));
    EXPECT_EQ(voice->emitter, then == Then::kOnEmitter ? AudioEmitter_Get(other) : nullptr);
    TickAt(now += 1000);
    const ALint source = Audio_SourceOf(voice);
    EXPECT_EQ(SourceGain(voice), 1.0f);
    if (then == Then::kPlain) {
      EXPECT_EQ(Mixer_FindSource(context_, source)->position[0], 0.0f);
    }
    // Freeing the emitter of the earlier play leaves the new one playing.
    AudioEmitter_Free(old);
    EXPECT_TRUE(Audio_IsPlaying(taken));
  }
}

// A voice of a destroyed stream is freed by the Ogg tick once its channel has ended, also when its
// own soft stop comes to its hard stop after the stream went, or when it plays on an emitter. A
// voice freed at once went to the next play while the stream thread had yet to close the channel,
// and that close stopped the new play on their shared source.
TEST_F(AudioStreamsTest, AVoiceOfADestroyedStreamIsFreedOnlyOnceItsChannelEnds) {
  LoadSounds({Sound("snd_tone", 0)}, {Tone()});
  enum class Then { kOwnStopRunning, kOnEmitter };
  uint64_t now = 0;
  for (const Then then : {Then::kOwnStopRunning, Then::kOnEmitter}) {
    SCOPED_TRACE(static_cast<int>(then));
    const int32_t stream = CreateToneStream(then == Then::kOnEmitter ? "on_emitter.ogg" : "stopping.ogg", 2.0);
    ASSERT_GE(stream, 300000);
    const int32_t streamed = then == Then::kOnEmitter ? Audio_PlaySound(AudioEmitter_Create(), stream, 1, 1)
                                                     : Audio_PlaySimpleSound(stream, 1, 1);
    ASSERT_GT(streamed, 400000);
    const ALint source = Audio_SourceOf(Audio_FindVoiceById(streamed));
    ASSERT_TRUE(WaitFor([&] { return GetI(source, AL_SOURCE_STATE) == AL_PLAYING; }));
    if (then == Then::kOwnStopRunning) Audio_Stop(streamed);
    ASSERT_EQ(Audio_DestroyStream(stream), 1);
    TickAt(now += 1000);
    TickAt(now += 1000);
    const int32_t next = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(next, 400000);
    // Several cycles of the stream thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TickAt(now += 1000);
    EXPECT_TRUE(Audio_IsPlaying(next));
    EXPECT_EQ(GetI(Audio_SourceOf(Audio_FindVoiceById(next)), AL_SOURCE_STATE), AL_PLAYING);
    Audio_StopAll(true);
    ASSERT_TRUE(WaitFor([&] {
      TickAt(now += 1000);
      return !Audio_IsPlaying(next) && Audio_State().ogg.PendingDeletions() == 0;
    }));
  }
}

// A stopped streamed voice waits, active, for the stream thread to end its channel; until the Ogg
// tick frees it, its soft stop's countdown is over and its id finds it again. It must read as
// neither playing nor paused then, by its voice id or by its sound, whether it played or was paused.
TEST_F(AudioStreamsTest, AStoppedStreamedVoiceIsNeitherPlayingNorPausedWhileItsChannelEnds) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    ALint source = 0;
    const int32_t id = PlayStreamedTone(paused ? "stopped_paused.ogg" : "stopped.ogg", 3.0, 0, &source);
    ASSERT_NE(id, 0);
    AudioVoice* voice = Audio_FindVoiceById(id);
    const int32_t stream = voice->soundId;
    if (paused) {
      Audio_Pause(id);
      ASSERT_TRUE(Audio_IsPaused(id));
    }
    COggAudio& ogg = Audio_State().ogg;
    OggStreamGroup* streams = ogg.StreamGroup(voice->sourceIndex % ogg.GroupCount());
    ASSERT_NE(streams, nullptr);
    // While the group's lock is held here, the stream thread takes no request: the channel goes on.
    Mutex_Lock(streams->mutex);
    Audio_Stop(id);
    uint64_t now = 1000;
    TickAt(now += 16000);
    TickAt(now += 16000);  // the hard stop that ends the soft one
    for (int tick = 3; tick <= 4; ++tick) {
      TickAt(now += 16000);
      EXPECT_FALSE(Audio_IsPlaying(id)) << tick;
      EXPECT_FALSE(Audio_IsPlaying(stream)) << tick;
      EXPECT_FALSE(Audio_Exists(id)) << tick;
      EXPECT_FALSE(Audio_IsPaused(id)) << tick;
      EXPECT_FALSE(Audio_IsPaused(stream)) << tick;
    }
    EXPECT_EQ(voice->active, 1);
    EXPECT_EQ(voice->hardStopped, 1);
    Mutex_Unlock(streams->mutex);
    ASSERT_TRUE(WaitFor([&] {
      TickAt(now += 16000);
      return voice->active == 0;
    }));
    EXPECT_FALSE(Audio_IsPlaying(id));
  }
}

}  // namespace audio_streams_test
