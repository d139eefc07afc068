// Long random runs of plays, stops, pauses, fades, emitters, buffer sounds, play queues and channel
// count changes, interleaved with ticks and mixing passes: every queued chunk is reported exactly
// once, every buffer a sound played is free again once the sounds are gone, a sound just played
// plays, a stopped voice does not, and a playing voice on an emitter stays in that emitter's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "AudioEvents.h"
#include "AudioFixture.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Support/DS_Registry.h"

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

}  // namespace audio_random_sequences_test
