// Long random runs of plays, stops, pauses, fades, emitters, buffer sounds, play queues and channel
// count changes, interleaved with ticks and mixing passes: every queued chunk is reported exactly
// once, every buffer a sound played is free again once the sounds are gone, a sound just played
// plays, a stopped voice does not, and a playing voice on an emitter stays in that emitter's list.
// Runs of plays, fades, emitter and mask settings check every playing source against its voice
// after each tick.
// Runs with Ogg sounds of every kind, streams, sync groups and an audio group loaded and unloaded
// on their threads end with every voice free and the group settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AudioEvents.h"
#include "AudioFixture.h"
#include "OggFixtures.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace audio_random_sequences_test {

class AudioRandomSequencesTest : public AudioFixture {
 protected:
  void TearDown() override {
    Audio_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    AudioFixture::TearDown();
  }

  // Every voice playing on an emitter is in that emitter's list, and the emitter is one of the table's.
  static bool EmitterListsHoldTheirVoices() {
    const AudioState& s = Audio_State();
    for (const AudioVoice* v : s.voices) {
      if (v->emitter == nullptr || v->active == 0 || v->stopCountdown != 0 || v->hardStopped != 0) continue;
      bool known = false;
      for (const AudioEmitter* e : s.emitters) known = known || e == v->emitter;
      if (!known) return false;
      bool listed = false;
      for (int32_t i = 0; i < v->emitter->voiceCount; ++i) listed = listed || v->emitter->voices[i] == v;
      if (!listed) return false;
    }
    return true;
  }

  // Counts the chunk reports posted since the last call, each naming one of the buffers, and
  // clears the event list with its maps so that none pile up.
  static int32_t TakeChunkReports(const std::vector<int32_t>& buffers) {
    int32_t reported = 0;
    for (const PostedAudioEvent& e : PostedAudioEvents()) {
      if (e.subType != kAudioQueueEvent) continue;
      ++reported;
      const double buffer = MapNumber(e.map, "buffer_id");
      EXPECT_NE(std::find(buffers.begin(), buffers.end(), static_cast<int32_t>(buffer)), buffers.end()) << buffer;
    }
    Async_ResetForTests();
    DS_DestroyAll();
    return reported;
  }
};

TEST_F(AudioRandomSequencesTest, QueuesBuffersVoicesAndEmittersStayConsistent) {
  g_ErrorState.headless = true;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Audio_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    g_AudioEngine = true;
    Audio_Init();
    LoadSounds({Sound("a", 0), Sound("b", 1)}, {Tone(800), Tone(3000)});
    std::mt19937 rng(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    std::vector<int32_t> buffers;
    for (int32_t i = 0; i < 6; ++i) {
      const int32_t size = 40 + pick(400);
      const int32_t b = Buffer_Create(size, eBuffer_Fixed, 1);
      IBuffer* buffer = Buffer_Get(b);
      for (int32_t k = 0; k < size; ++k) buffer->m_pData[k] = static_cast<uint8_t>(k * 7);
      buffer->m_UsedSize = size - pick(10);
      buffers.push_back(b);
    }
    auto anyBuffer = [&] { return buffers[static_cast<size_t>(pick(6))]; };
    // Sound ids of every kind, then the voice ids the plays give (the oldest dropped).
    constexpr size_t kFixedIds = 7;
    std::vector<int32_t> ids = {0, 1, 100000, 100001, 200000, 200001, 400001};
    int32_t queued = 0, reported = 0;
    uint64_t now = 0;
    for (int32_t step = 0; step < 400; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const int32_t id = ids[static_cast<size_t>(pick(static_cast<int32_t>(ids.size())))];
      switch (pick(18)) {
        case 0: {
          const int32_t type = pick(2) != 0 ? kAudioBufferU8 : kAudioBufferS16;
          const int32_t length = pick(3) != 0 ? 0 : 2 * pick(20);
          const int32_t sound = Audio_CreateBufferSound(anyBuffer(), type, 8000, pick(8), length, pick(3));
          if (sound >= 0) ids.push_back(sound);
          break;
        }
        case 1: {
          const int32_t queue = Audio_CreatePlayQueue(pick(2) != 0 ? kAudioBufferU8 : kAudioBufferS16, 8000, pick(3));
          if (queue >= 0) ids.push_back(queue);
          break;
        }
        case 2:
        case 3: queued += Audio_QueueSound(200000 + pick(4), anyBuffer(), 0, 0) > 0 ? 1 : 0; break;
        case 4: Audio_FreePlayQueue(200000 + pick(4)); break;
        case 5:
        case 6: {
          const int32_t voice = Audio_PlaySimpleSound(id, pick(5), pick(2));
          if (voice <= 0) break;
          ids.push_back(voice);
          if (id != 0 && id != 1) break;
          EXPECT_TRUE(Audio_IsPlaying(voice));
          Audio_Pause(voice);
          EXPECT_TRUE(Audio_IsPaused(voice));
          Audio_Resume(voice);
          EXPECT_FALSE(Audio_IsPaused(voice));
          break;
        }
        case 7: {
          const int32_t voice = Audio_PlaySound(pick(4), id, pick(2), pick(5));
          if (voice > 0) ids.push_back(voice);
          break;
        }
        case 8:
          Audio_Stop(id);
          if (Audio_IsVoiceId(id)) {
            EXPECT_FALSE(Audio_IsPlaying(id));
          }
          break;
        case 9: Audio_StopAll(pick(2) != 0); break;
        case 10:
          if (pick(2) != 0) {
            AudioEmitter_Create();
          } else {
            AudioEmitter_Free(pick(4));
          }
          break;
        case 11:
          if (pick(6) == 0) Audio_SetChannelCount(1 + pick(10));
          break;
        case 12:
        case 13: Render16(1 + pick(3000)); break;
        case 14:
        case 15: TickAt(now += 20000); break;
        case 16:
          if (pick(2) != 0) {
            Audio_Pause(id);
          } else {
            Audio_Resume(id);
          }
          break;
        default:
          Audio_SetGain(id, 0.5f, pick(3) * 100);
          Audio_SetPitch(id, 1.5f);
          break;
      }
      if (ids.size() > 40) ids.erase(ids.begin() + kFixedIds);
      ASSERT_TRUE(EmitterListsHoldTheirVoices());
      reported += TakeChunkReports(buffers);
    }
    Audio_StopAll(true);
    for (int32_t queue = 200000; queue < 200010; ++queue) Audio_FreePlayQueue(queue);
    for (int32_t sound = 100000; sound < 100064; ++sound) Audio_FreeBufferSound(sound);
    for (int32_t t = 0; t < 4; ++t) TickAt(now += 20000);
    for (int32_t b : buffers) {
      EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
      EXPECT_EQ(Buffer_Get(b)->m_SoundUseCount, 0);
    }
    reported += TakeChunkReports(buffers);
    EXPECT_EQ(reported, queued);
    if (HasFailure()) return;
  }
}

// After every tick, each voice that plays carries on its source what the engine says it plays
// with: the gain voice x sound x emitter, its own listener mask, and on an emitter that emitter's
// place, in its list; a voice stopped by its id plays on only muted. Runs of plays of every kind,
// stops, pauses, fades of voices, sounds and the group, emitters made, freed, moved, muted and
// masked, masks of voices and the default mask, and channel count changes, with mixing passes.
TEST_F(AudioRandomSequencesTest, EveryPlayingSourceCarriesItsVoicesGainMaskAndPlace) {
  const OggFixture& decoded = OggFixture_Tone(48000, 2, 0.3, 440.0);
  ASSERT_FALSE(decoded.ogg.empty()) << "oggenc/oggdec (vorbis-tools) are needed";
  datafile::SoundDef ogg = Sound("decoded", 3, 0.9f);
  ogg.kind = 103;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Audio_ResetForTests();
    g_AudioEngine = true;
    Audio_Init();
    LoadSounds({Sound("long", 0, 0.8f), Sound("short", 1, 0.5f), Sound("mid", 2), ogg},
               {Tone(8000 * 4), Tone(400), Tone(3000), decoded.ogg});
    console_.Clear();
    std::mt19937 rng(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    // The sound ids, then the voice ids the plays give (the oldest dropped).
    constexpr size_t kFixedIds = 4;
    std::vector<int32_t> ids = {0, 1, 2, 3};
    std::vector<int32_t> stopped;
    uint64_t now = 0;
    for (int32_t step = 0; step < 300; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const int32_t id = ids[static_cast<size_t>(pick(static_cast<int32_t>(ids.size())))];
      int32_t voice = 0;
      bool ticked = false;
      switch (pick(24)) {
        case 0:
        case 1: voice = Audio_PlaySimpleSound(pick(4), pick(4), pick(2)); break;
        case 2:
        case 3: voice = Audio_PlaySound(pick(4), pick(4), pick(2), pick(4)); break;
        case 4: voice = Audio_PlaySoundAt(pick(4), pick(300), pick(300), 0, 50, 400, 1, pick(2), pick(4)); break;
        case 5:
          Audio_Stop(id);
          if (Audio_IsVoiceId(id)) stopped.push_back(id);
          break;
        case 6:
          if (pick(4) == 0) Audio_StopAll(pick(2) != 0);
          break;
        case 7: Audio_Pause(id); break;
        case 8: Audio_Resume(id); break;
        case 9: Audio_SetGain(id, static_cast<float>(pick(5)) / 4.0f, pick(3) * 50 - 20); break;
        case 10: Audio_GroupSetGain(0, static_cast<float>(pick(5)) / 4.0f, pick(2) * 100); break;
        case 11:
          if (pick(2) != 0) {
            AudioEmitter_Create();
          } else {
            AudioEmitter_Free(pick(4));
          }
          break;
        case 12: AudioEmitter_SetPosition(pick(4), static_cast<float>(pick(500)), static_cast<float>(pick(500)), 0); break;
        case 13: AudioEmitter_SetGain(pick(4), static_cast<float>(pick(5)) / 4.0f); break;
        case 14: AudioEmitter_SetPitch(pick(4), 0.5f + static_cast<float>(pick(4)) / 2.0f); break;
        case 15: AudioEmitter_SetListenerMask(pick(4), 1u + static_cast<uint32_t>(pick(3))); break;
        case 16: Audio_SetVoiceListenerMask(id, 1u + static_cast<uint32_t>(pick(3))); break;
        case 17: Audio_SetListenerMask(1u + static_cast<uint32_t>(pick(3))); break;
        case 18:
          if (pick(8) == 0) Audio_SetChannelCount(1 + pick(10));
          break;
        case 19:
        case 20: Render16(1 + pick(4000)); break;
        default:
          TickAt(now += 16000);
          ticked = true;
          break;
      }
      if (voice > 0) ids.push_back(voice);
      if (ids.size() > 30) ids.erase(ids.begin() + kFixedIds);
      if (!ticked) continue;
      for (const AudioVoice* v : Audio_State().voices) {
        if (v->active == 0) continue;
        const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(v));
        ASSERT_NE(source, nullptr);
        if (source->state != AL_PLAYING && source->state != AL_PAUSED) continue;
        if (std::find(stopped.begin(), stopped.end(), v->voiceId) != stopped.end()) {
          EXPECT_EQ(source->gain, 0.0f) << "stopped voice " << v->voiceId;
          continue;
        }
        if (v->stopCountdown != 0) continue;
        const SoundAsset* sound = Audio_GetSound(v->soundId);
        const float soundGain = sound != nullptr ? sound->gain : 1.0f;
        const float emitterGain = v->emitter != nullptr ? v->emitter->gain : 1.0f;
        EXPECT_FLOAT_EQ(source->gain, v->gain * soundGain * emitterGain) << "voice " << v->voiceId;
        EXPECT_EQ(source->listenerMask, v->listenerMask) << "voice " << v->voiceId;
        EXPECT_TRUE(Audio_IsPlaying(v->voiceId)) << "voice " << v->voiceId;
        if (v->emitter == nullptr) continue;
        EXPECT_EQ(source->headRelative, 0);
        EXPECT_EQ(source->position[0], v->emitter->x) << "voice " << v->voiceId;
        EXPECT_EQ(source->position[1], v->emitter->y) << "voice " << v->voiceId;
      }
      ASSERT_TRUE(EmitterListsHoldTheirVoices());
      if (HasFailure()) return;
    }
    // No play, stop or tick of these met a mixer error.
    EXPECT_EQ(console_.Debug().find("rror"), std::string::npos) << console_.Debug();
  }
}

// The load thread of an audio group prints while the game thread does: the console it writes
// to takes one line at a time and keeps only the count.
class CountingConsole : public tagIConsole {
 public:
  void Output(const char*, ...) override {
    std::lock_guard<std::mutex> hold(lock_);
    ++lines_;
  }

 private:
  std::mutex lock_;
  int64_t lines_ = 0;
};

class AudioRandomOggSequencesTest : public AudioRandomSequencesTest {
 protected:
  void SetUp() override {
    AudioRandomSequencesTest::SetUp();
    saved_[0] = DebugConsole;
    saved_[1] = MainConsole;
    saved_[2] = SilentConsole;
    DebugConsole = MainConsole = SilentConsole = &lockedConsole_;
    Paths_SetDataFilePath((bundle_.path() / "data.win").string().c_str());
    Paths_SetSavePrePend((bundle_.path() / "save/").string().c_str());
  }
  void TearDown() override {
    Audio_ResetForTests();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    DebugConsole = saved_[0];
    MainConsole = saved_[1];
    SilentConsole = saved_[2];
    AudioRandomSequencesTest::TearDown();
  }
  void WriteBundleFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(bundle_.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // No voice in use, and the group neither loading nor unloading.
  static bool Settled() {
    for (const AudioVoice* v : Audio_State().voices) {
      if (v->active != 0) return false;
    }
    return AudioGroup_State(1) != 1 && AudioGroup_State(1) != 3;
  }

  CountingConsole lockedConsole_;
  tagIConsole* saved_[3] = {};
  testkit::ScratchDir bundle_{"audio_random_ogg"};
};

TEST_F(AudioRandomOggSequencesTest, OggVoicesStreamsSyncGroupsAndAGroupAllEndFree) {
  const OggFixture& stereo = OggFixture_Tone(48000, 2, 0.4, 440.0);
  const OggFixture& mono = OggFixture_Tone(22050, 1, 0.7, 300.0);
  ASSERT_FALSE(stereo.ogg.empty()) << "oggenc/oggdec (vorbis-tools) are needed";
  ASSERT_FALSE(mono.ogg.empty());
  WriteBundleFile("stereo.ogg", stereo.ogg);
  WriteBundleFile("mono.ogg", mono.ogg);
  WriteBundleFile("audiogroup1.dat", datafile::AudioGroupFile({Tone(2000), mono.ogg, stereo.ogg}));
  // Group 0: a WAV, Ogg in memory, Ogg decoded at load, a streamed file; group 1 the first three again.
  auto kind = [](datafile::SoundDef d, int32_t k, const char* file = nullptr) {
    d.kind = k;
    if (file != nullptr) d.file = file;
    return d;
  };
  const std::vector<std::optional<datafile::SoundDef>> sounds = {
      Sound("wav", 0),          kind(Sound("ogg", 1), 102),         kind(Sound("decoded", 2), 103),
      kind(Sound("streamed", 3), 100, "stereo.ogg"), Sound("group_wav", 0, 1.0f, 1),
      kind(Sound("group_ogg", 1, 1.0f, 1), 102),     kind(Sound("group_decoded", 2, 1.0f, 1), 103),
  };
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Audio_ResetForTests();
    Async_ResetForTests();
    DS_DestroyAll();
    g_AudioEngine = true;
    Audio_Init();
    LoadSounds(sounds, {Tone(3000), mono.ogg, stereo.ogg, stereo.ogg}, {"audiogroup_default", "music"});
    std::mt19937 rng(seed);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    // Sound ids of every kind, then the voice ids the plays give (the oldest dropped).
    constexpr size_t kFixedIds = 10;
    std::vector<int32_t> ids = {0, 1, 2, 3, 4, 5, 6, 300000, 300001, 400001};
    std::vector<int32_t> syncGroups;
    auto anySyncGroup = [&] { return syncGroups[static_cast<size_t>(pick(static_cast<int32_t>(syncGroups.size())))]; };
    uint64_t now = 0;
    for (int32_t step = 0; step < 300; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const int32_t id = ids[static_cast<size_t>(pick(static_cast<int32_t>(ids.size())))];
      int32_t voice = 0;
      switch (pick(24)) {
        case 0:
        case 1: voice = Audio_PlaySimpleSound(id, pick(5), pick(2)); break;
        case 2: voice = Audio_PlaySound(pick(4), id, pick(2), pick(5)); break;
        case 3: voice = Audio_PlaySoundAt(id, pick(100), 0, 0, 10, 300, 1, pick(2), pick(5)); break;
        case 4: Audio_Stop(id); break;
        case 5:
          if (pick(4) == 0) Audio_StopAll(pick(2) != 0);
          break;
        case 6: Audio_Pause(id); break;
        case 7: Audio_Resume(id); break;
        case 8: Audio_SetTrackPos(id, static_cast<float>(pick(10)) / 10.0f); break;
        case 9:
          Audio_GetTrackPos(id);
          Audio_GetSoundLength(id);
          break;
        case 10: Audio_SetGain(id, static_cast<float>(pick(3)) / 2.0f, pick(3) * 50); break;
        case 11:
          if (pick(2) != 0) {
            AudioEmitter_Create();
          } else {
            AudioEmitter_Free(pick(4));
          }
          break;
        case 12:
          if (pick(8) == 0) Audio_SetChannelCount(1 + pick(12));
          break;
        case 13:
          if (const int32_t stream = Audio_CreateStream(pick(2) != 0 ? "stereo.ogg" : "mono.ogg"); stream > 0) {
            ids.push_back(stream);
          }
          break;
        case 14: Audio_DestroyStream(300000 + pick(4)); break;
        case 15:
          if (const int32_t group = Audio_CreateSyncGroup(pick(2)); group >= 0) syncGroups.push_back(group);
          break;
        case 16:
          if (!syncGroups.empty()) Audio_PlayInSyncGroup(anySyncGroup(), id);
          break;
        case 17:
          if (!syncGroups.empty()) {
            const int32_t group = anySyncGroup();
            switch (pick(5)) {
              case 0: Audio_StartSyncGroup(group); break;
              case 1: Audio_StopSyncGroup(group); break;
              case 2: Audio_PauseSyncGroup(group); break;
              case 3: Audio_ResumeSyncGroup(group); break;
              default: Audio_DestroySyncGroup(group); break;
            }
          }
          break;
        case 18: AudioGroup_StartLoad(1); break;
        case 19: AudioGroup_Unload(1); break;
        case 20: Render16(1 + pick(4000)); break;
        case 21:
        case 22: TickAt(now += 16000); break;
        default: std::this_thread::sleep_for(std::chrono::milliseconds(pick(20))); break;
      }
      if (voice > 0) ids.push_back(voice);
      if (ids.size() > 40) ids.erase(ids.begin() + kFixedIds);
      ASSERT_TRUE(EmitterListsHoldTheirVoices());
    }
    // A sync group holds its sounds until it goes; then everything ends within a few cycles of
    // the threads.
    Audio_StopAll(true);
    for (const int32_t group : syncGroups) Audio_DestroySyncGroup(group);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Settled() && std::chrono::steady_clock::now() < end) {
      Render16(2000);
      TickAt(now += 16000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const AudioVoice* v : Audio_State().voices) {
      EXPECT_EQ(v->active, 0) << "voice " << v->sourceIndex << " of sound " << v->soundId;
    }
    EXPECT_NE(AudioGroup_State(1), 1);
    EXPECT_NE(AudioGroup_State(1), 3);
    if (HasFailure()) return;
  }
}

}  // namespace audio_random_sequences_test
