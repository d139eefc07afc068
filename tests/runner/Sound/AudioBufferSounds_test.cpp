// Buffer sounds and play queues: the refusals with their texts, rates and lengths, the buffer
// that a sound plays in place (neither deleted nor moved while the sound exists), queued chunks
// played one after another and reported as they end, and a queue freed with chunks left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AudioEvents.h"
#include "AudioFixture.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Mixer.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/ErrorCapture.h"

namespace audio_buffer_sounds_test {

class AudioBufferSoundsTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    Buffer_FreeAll();
    Async_ResetForTests();
    console_.Clear();
  }
  void TearDown() override {
    Audio_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    AudioFixture::TearDown();
  }

  // A fresh audio engine and event list, for each case of a table.
  static void StartAudioAgain() {
    Audio_ResetForTests();
    Async_ResetForTests();
    g_AudioEngine = true;
    Audio_Init();
  }

  // A fixed buffer of size bytes, the first used of them filled with a ramp.
  static int32_t FilledBuffer(int32_t size, int32_t used, int32_t type = eBuffer_Fixed) {
    const int32_t index = Buffer_Create(size, type, 1);
    IBuffer* b = Buffer_Get(index);
    for (int32_t i = 0; i < used; ++i) b->m_pData[i] = static_cast<uint8_t>(100 + i % 50);
    b->m_UsedSize = used;
    return index;
  }

  static ALint FrequencyOf(int32_t soundId) {
    ALint rate = 0;
    alGetBufferi(Audio_GetSound(soundId)->alBuffer, AL_FREQUENCY, &rate);
    return rate;
  }

  // Renders enough output for every queued chunk to be played.
  void RenderFrames(int32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    device_->Render(out.data(), frames);
  }

  // Plays a buffer sound on a new emitter to its end: the tick frees voice 0 with the sound's
  // buffer still on its source.
  void EndASoundOnAnEmitter(int32_t* ended = nullptr) {
    const int32_t emitter = AudioEmitter_Create();
    const int32_t sound = Audio_CreateBufferSound(FilledBuffer(80, 80), kAudioBufferU8, 8000, 0, 0, 0);
    if (ended != nullptr) *ended = sound;
    ASSERT_GT(Audio_PlaySound(emitter, sound, 0, 1), 0);
    RenderFrames(1000);
    TickAt(20000);
    ASSERT_EQ(Audio_VoiceAt(0)->active, 0);
  }

  // One queue event, for `chunk` played to its end with the queue still running, and the chunk's
  // buffer no longer locked.
  void ExpectOnlyTheChunkReportedAndReleased(int32_t chunk) {
    const std::vector<PostedAudioEvent> events = PostedAudioEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(MapNumber(events[0].map, "buffer_id"), chunk);
    EXPECT_EQ(MapNumber(events[0].map, "queue_shutdown"), 0);
    EXPECT_EQ(Buffer_Get(chunk)->m_UseCount, 0);
  }

  ErrorCapture errors_;
};

TEST_F(AudioBufferSoundsTest, RefusalsGiveMinusOneWithTheirTexts) {
  const int32_t full = FilledBuffer(100, 100);
  const int32_t empty = FilledBuffer(100, 0);
  struct Case {
    int32_t buffer, type, rate, offset, length, channels;
    const char* debug;  // on the debug console
    const char* shown;  // through the error report (main console)
  };
  const Case cases[] = {
      {full, 2, 8000, 0, 0, 0, "", "ERROR!!! :: audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)\n"},
      {57, 1, 8000, 0, 0, 0, "audio_create_buffer_sound: Invalid buffer id: 57\n", ""},
      {empty, 1, 8000, 0, 0, 0, "audio_create_buffer_sound: not queueing data, buffer 1 is empty\n", ""},
      {full, 1, 8000, 0, 0, 3, "",
       "ERROR!!! :: audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d\n"},
      {full, 1, 8000, 60, 41, 0,
       "audio_create_buffer_sound: not enough data in buffer to create sound with offset 60 length 41", ""},
      {full, 1, 8000, 101, 0, 0,
       "audio_create_buffer_sound: not enough data in buffer to create sound with offset 101 length 0", ""},
      // A frame cut in two: the mixer refuses the data.
      {full, 4, 8000, 0, 3, 0,
       "OpenAL error: 40963 (Audio_CreateBufferSound(2))\n"
       "audio_create_buffer_sound: can't create buffer from this data - please check the parameters\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    console_.Clear();
    EXPECT_EQ(Audio_CreateBufferSound(c.buffer, c.type, c.rate, c.offset, c.length, c.channels), -1);
    EXPECT_EQ(console_.Debug(), c.debug);
    EXPECT_EQ(console_.Main(), c.shown);
  }
  // Nothing was left behind: the first sound made takes slot 0 and the buffer is free again.
  EXPECT_EQ(Buffer_Get(full)->m_UseCount, 0);
  EXPECT_EQ(Audio_CreateBufferSound(full, 1, 8000, 0, 0, 0), 100000);
  EXPECT_TRUE(errors_.ExitCodes().empty());
}

TEST_F(AudioBufferSoundsTest, RatesAreClampedAndTheLengthCountsTheWholeUsedSize) {
  const int32_t b = FilledBuffer(100, 100);
  const int32_t slow = Audio_CreateBufferSound(b, kAudioBufferU8, 500, 0, 0, 0);
  const int32_t fast = Audio_CreateBufferSound(b, kAudioBufferU8, 96000, 0, 0, 0);
  EXPECT_EQ(FrequencyOf(slow), 1000);
  EXPECT_EQ(FrequencyOf(fast), 48000);
  // 4 bytes of a 100-byte buffer of 16-bit samples at 1000 Hz: 100 / 1000 / 2 seconds.
  const int32_t part = Audio_CreateBufferSound(b, kAudioBufferS16, 1000, 10, 4, 0);
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(part), 0.05f);
  ALint size = 0;
  alGetBufferi(Audio_GetSound(part)->alBuffer, AL_SIZE, &size);
  EXPECT_EQ(size, 4);
  // Stereo is not halved again; its mixer buffer has two channels.
  const int32_t stereo = Audio_CreateBufferSound(b, kAudioBufferS16, 1000, 0, 0, 1);
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(stereo), 0.05f);
  EXPECT_EQ(Audio_GetSound(stereo)->channels, 2);
  // A negative offset reads from 0; length 0 takes the rest.
  const int32_t rest = Audio_CreateBufferSound(b, kAudioBufferU8, 8000, -5, 0, 2);
  alGetBufferi(Audio_GetSound(rest)->alBuffer, AL_SIZE, &size);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(Buffer_Get(b)->m_UseCount, 5);
  // The mixer plays the buffer's own bytes.
  EXPECT_EQ(Mixer_FindBuffer(context_, Audio_GetSound(part)->alBuffer)->data, Buffer_Get(b)->m_pData + 10);
}

TEST_F(AudioBufferSoundsTest, TheTableGrowsBySixteenAndFreedSlotsAreReused) {
  const int32_t b = FilledBuffer(16, 16);
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(Audio_CreateBufferSound(b, 1, 8000, 0, 0, 0), 100000 + i);
  EXPECT_EQ(Audio_State().bufferSounds.size(), 32u);
  EXPECT_EQ(Audio_FreeBufferSound(100003), 1);
  EXPECT_EQ(Audio_FreeBufferSound(100003), 0);
  EXPECT_EQ(Audio_FreeBufferSound(100999), 0);
  EXPECT_EQ(Audio_FreeBufferSound(99999), 0);
  EXPECT_EQ(Audio_CreateBufferSound(b, 1, 8000, 0, 0, 0), 100003);
}

TEST_F(AudioBufferSoundsTest, ABufferThatASoundPlaysCanNeitherBeDeletedNorMoved) {
  const int32_t b = FilledBuffer(64, 64, eBuffer_Grow);
  const int32_t sound = Audio_CreateBufferSound(b, kAudioBufferU8, 8000, 0, 0, 0);
  const int32_t voice = Audio_PlaySimpleSound(sound, 1, 1);
  ASSERT_GT(voice, 0);
  IBuffer* buffer = Buffer_Get(b);
  const uint8_t* block = buffer->m_pData;

  Call("buffer_delete", {b});
  EXPECT_NE(console_.Main().find("Cannot delete buffer, it's in use by 1 others"), std::string::npos) << console_.Main();
  ASSERT_EQ(Buffer_Get(b), buffer);
  g_ErrorState.endingByError = false;
  console_.Clear();
  Call("buffer_resize", {b, 4096});
  EXPECT_NE(console_.Main().find("Cannot resize buffer, it's in use by 1 sounds"), std::string::npos) << console_.Main();
  g_ErrorState.endingByError = false;
  // Growing writes would move the block too: they find no room instead.
  buffer->m_Position = 64;
  EXPECT_EQ(Call("buffer_write", {b, 1, 7}).num(), -2);
  EXPECT_EQ(buffer->m_pData, block);
  EXPECT_EQ(buffer->m_Size, 64);
  // The mixer still reads the same bytes: the voice plays them.
  RenderFrames(256);
  EXPECT_TRUE(Audio_IsPlaying(voice));
  EXPECT_EQ(Mixer_FindBuffer(context_, Audio_GetSound(sound)->alBuffer)->data, block);

  // Once the sound is freed the buffer changes and goes as any other.
  EXPECT_EQ(Audio_FreeBufferSound(sound), 1);
  EXPECT_EQ(buffer->m_UseCount, 0);
  EXPECT_EQ(buffer->m_SoundUseCount, 0);
  EXPECT_EQ(Call("buffer_write", {b, 1, 7}).num(), 0);
  EXPECT_EQ(buffer->m_Size, 128);
  console_.Clear();
  Call("buffer_delete", {b});
  EXPECT_EQ(Buffer_Get(b), nullptr);
  EXPECT_EQ(console_.Main(), "");
}

TEST_F(AudioBufferSoundsTest, QueueCreationChecksItsArguments) {
  struct Case {
    int32_t type, rate, channels, result;
    const char* debug;
    const char* shown;
  };
  const Case cases[] = {
      {1, 8000, 3, -1, "", "ERROR!!! :: audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d\n"},
      {2, 8000, 0, -1, "", "ERROR!!! :: audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)\n"},
      {1, 500, 0, 200000, "create queue 200000\n", ""},
      {4, 96000, 2, 200001, "create queue 200001\n", ""},
  };
  for (const Case& c : cases) {
    console_.Clear();
    EXPECT_EQ(Audio_CreatePlayQueue(c.type, c.rate, c.channels), c.result);
    EXPECT_EQ(console_.Debug(), c.debug);
    EXPECT_EQ(console_.Main(), c.shown);
  }
  EXPECT_EQ(Audio_GetSound(200000)->rate, 1000);
  EXPECT_EQ(Audio_GetSound(200001)->rate, 48000);
  EXPECT_TRUE(Audio_GetSound(200001)->isQueue);
  console_.Clear();
  EXPECT_EQ(Audio_QueueSound(200007, 0, 0, 0), -1);
  EXPECT_EQ(Audio_QueueSound(123, 0, 0, 0), -1);
  EXPECT_EQ(Audio_QueueSound(200000, 77, 0, 0), -1);
  EXPECT_EQ(console_.Debug(),
            "audio_queue_buffer_sound : Invalid queue id: 200007\n"
            "audio_queue_buffer_sound : Invalid queue id: 123\n"
            "audio_create_buffer_sound: Invalid buffer id: 77\n"
            "audio_queue_buffer_sound : Invalid buffer sound id: -1\n");
}

TEST_F(AudioBufferSoundsTest, QueuedChunksPlayInTurnAndEachIsReportedAsItEnds) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t chunks[3] = {FilledBuffer(80, 80), FilledBuffer(80, 80), FilledBuffer(80, 80)};
  int32_t voice = -1;
  for (int32_t c : chunks) {
    const int32_t v = Audio_QueueSound(queue, c, 0, 0);
    if (voice == -1) voice = v;
    EXPECT_EQ(v, voice);  // one voice plays the whole queue
  }
  const AudioVoice* queueVoice = Audio_FindVoiceBySound(queue);
  ASSERT_NE(queueVoice, nullptr);
  EXPECT_EQ(GetI(Audio_SourceOf(queueVoice), AL_BUFFERS_QUEUED), 3);
  // Queuing does not play.
  EXPECT_NE(GetI(Audio_SourceOf(queueVoice), AL_SOURCE_STATE), AL_PLAYING);
  const int32_t playing = Audio_PlaySimpleSound(queue, 1, 0);
  ASSERT_GT(playing, 0);
  EXPECT_EQ(Audio_PlaySimpleSound(queue, 1, 0), -1);  // already playing

  // 80 samples at 8 kHz are 480 frames of the 48 kHz device: one chunk ends per pass of 500.
  for (int32_t ended = 1; ended <= 3; ++ended) {
    RenderFrames(500);
    TickAt(static_cast<uint64_t>(ended) * 20000);
    const std::vector<PostedAudioEvent> events = PostedAudioEvents();
    ASSERT_EQ(events.size(), static_cast<size_t>(ended));
    const PostedAudioEvent& e = events.back();
    EXPECT_EQ(e.subType, 74);
    EXPECT_EQ(MapNumber(e.map, "queue_id"), queue);
    EXPECT_EQ(MapNumber(e.map, "buffer_id"), chunks[ended - 1]);
    EXPECT_EQ(MapNumber(e.map, "queue_shutdown"), 0);
    // The chunk's buffer sound is freed with it, so its buffer is free again.
    EXPECT_EQ(Buffer_Get(chunks[ended - 1])->m_UseCount, 0);
  }
  EXPECT_EQ(Audio_State().bufferSounds[0], nullptr);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  EXPECT_EQ(PostedAudioEvents().size(), 3u);
}

// A queue plays to the default listener mask its voice carries, whatever mask the play before it
// started its own source with: on a mask the device does not listen to, it would be mixed silent.
TEST_F(AudioBufferSoundsTest, AQueuePlaysToItsOwnListenerMask) {
  const int32_t emitter = AudioEmitter_Create();
  AudioEmitter_SetListenerMask(emitter, 2);
  const int32_t sound = Audio_CreateBufferSound(FilledBuffer(80, 80), kAudioBufferU8, 8000, 0, 0, 0);
  ASSERT_GT(Audio_PlaySound(emitter, sound, 1, 1), 0);
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  ASSERT_GT(Audio_QueueSound(queue, FilledBuffer(80, 80, eBuffer_Fixed), 0, 0), 0);
  const int32_t id = Audio_PlaySimpleSound(queue, 1, 0);
  ASSERT_GT(id, 0);
  const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(Audio_FindVoiceById(id)));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Audio_GetVoiceListenerMask(id), 1u);
  EXPECT_EQ(source->listenerMask, 1u);
  std::vector<int16_t> out(800);
  device_->Render(out.data(), 400);
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; }));
}

// A voice whose sound ended on an emitter is freed by the tick with that sound's buffer still on
// its source. A queue that takes the voice plays its own chunks, and reports them, not that sound.
TEST_F(AudioBufferSoundsTest, AQueueOnAVoiceThatEndedOnAnEmitterPlaysItsChunks) {
  int32_t sound = -1;
  EndASoundOnAnEmitter(&sound);
  ASSERT_FALSE(HasFatalFailure());
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t chunk = FilledBuffer(80, 80);
  ASSERT_GT(Audio_QueueSound(queue, chunk, 0, 0), 0);
  ASSERT_EQ(Audio_FindVoiceBySound(queue), Audio_VoiceAt(0));
  const int32_t id = Audio_PlaySimpleSound(queue, 1, 0);
  ASSERT_GT(id, 0);
  const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(Audio_FindVoiceById(id)));
  ASSERT_NE(source->buffer, nullptr);
  EXPECT_NE(source->buffer->id, Audio_GetSound(sound)->alBuffer);
  RenderFrames(1000);
  TickAt(40000);
  ExpectOnlyTheChunkReportedAndReleased(chunk);
  EXPECT_EQ(console_.Debug(), "create queue 200000\n");
}

// A queue that has run dry may be fed and played again before the tick has collected the chunks
// it played: the new chunk is what plays next, and every chunk is reported once.
TEST_F(AudioBufferSoundsTest, AQueueFedAgainAfterItRanDryPlaysTheNewChunk) {
  struct Case {
    const char* name;
    bool playFirst;  // audio_play_sound on the silent queue before the new chunk is queued
  };
  const Case cases[] = {{"fed, then played", false}, {"played, then fed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAudioAgain();
    const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    // Two silent chunks (128 is the zero of unsigned 8-bit), then a loud one.
    const int32_t chunks[3] = {FilledBuffer(80, 80), FilledBuffer(80, 80), FilledBuffer(80, 80)};
    for (int i = 0; i < 3; ++i) std::memset(Buffer_Get(chunks[i])->m_pData, i < 2 ? 128 : 228, 80);
    ASSERT_GT(Audio_QueueSound(queue, chunks[0], 0, 0), 0);
    ASSERT_GT(Audio_QueueSound(queue, chunks[1], 0, 0), 0);
    ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
    RenderFrames(1200);  // 960 frames of the 48 kHz device: both chunks end
    ASSERT_FALSE(Audio_IsPlaying(queue));
    if (c.playFirst) {
      ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
    }
    ASSERT_GT(Audio_QueueSound(queue, chunks[2], 0, 0), 0);
    if (!c.playFirst) {
      ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
    }
    const std::vector<int16_t> heard = Render16(240);
    EXPECT_NE(heard[0], 0) << "the new chunk plays, not a played one again";
    EXPECT_EQ(heard[0], heard[478]);
    TickAt(20000);
    RenderFrames(500);
    TickAt(40000);
    const std::vector<PostedAudioEvent> events = PostedAudioEvents();
    ASSERT_EQ(events.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(MapNumber(events[i].map, "buffer_id"), chunks[i]) << i;
      EXPECT_EQ(MapNumber(events[i].map, "queue_shutdown"), 0) << i;
    }
    EXPECT_FALSE(Audio_IsPlaying(queue));
    EXPECT_EQ(Buffer_Get(chunks[2])->m_UseCount, 0);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  }
}

TEST_F(AudioBufferSoundsTest, FreeingAQueueFlushesItsChunksBeforeItReturns) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferS16, 8000, 1);
  const int32_t a = FilledBuffer(40, 40);
  const int32_t b = FilledBuffer(40, 40);
  Audio_QueueSound(queue, a, 0, 0);
  Audio_QueueSound(queue, b, 0, 0);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 2u);
  const int32_t buffers[2] = {a, b};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].subType, 74);
    EXPECT_EQ(MapNumber(events[i].map, "queue_id"), queue);
    EXPECT_EQ(MapNumber(events[i].map, "buffer_id"), buffers[i]);
    EXPECT_EQ(MapNumber(events[i].map, "queue_shutdown"), 1);
  }
  EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
  EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
  EXPECT_EQ(Audio_GetSound(queue), nullptr);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
  // A fresh queue takes the slot again.
  EXPECT_EQ(Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0), queue);
}

// A queue freed while its stop runs flushes its chunks before it returns, as any other: a queue
// made in its slot next gets none of them reported under its id.
TEST_F(AudioBufferSoundsTest, FreeingAQueueWhoseStopRunsFlushesItsChunksAtOnce) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t a = FilledBuffer(80, 80);
  const int32_t b = FilledBuffer(80, 80);
  ASSERT_GT(Audio_QueueSound(queue, a, 0, 0), 0);
  ASSERT_GT(Audio_QueueSound(queue, b, 0, 0), 0);
  ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
  Audio_Stop(queue);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 2u);
  for (const PostedAudioEvent& e : events) EXPECT_EQ(MapNumber(e.map, "queue_shutdown"), 1);
  EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
  EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
  ASSERT_EQ(Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0), queue);
  for (uint64_t t = 1; t <= 3; ++t) TickAt(t * 20000);
  EXPECT_EQ(PostedAudioEvents().size(), 2u);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
}

// A queue made in the slot of a freed one has no voice yet: its first chunk sets a voice up for it
// with a new id and the new queue's settings, though the freed queue's voice carries the same
// queue id.
TEST_F(AudioBufferSoundsTest, AQueueInAFreedQueuesSlotSetsUpAVoiceOfItsOwn) {
  struct Case {
    const char* name;
    bool played;  // the freed queue was playing when it was freed
  };
  const Case cases[] = {{"freed before it played", false}, {"freed while it played", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t old = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    Audio_SetPitch(old, 2.0f);
    int32_t oldVoice = Audio_QueueSound(old, FilledBuffer(80, 80), 0, 0);
    ASSERT_GT(oldVoice, 400000);
    if (c.played) {
      oldVoice = Audio_PlaySimpleSound(old, 1, 0);
      ASSERT_GT(oldVoice, 400000);
      Audio_SetGain(oldVoice, 0.0f, 0);
    }
    ASSERT_EQ(Audio_FreePlayQueue(old), 1);
    const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    ASSERT_EQ(queue, old);
    const int32_t next = Audio_NextVoiceId();
    const int32_t voiceId = Audio_QueueSound(queue, FilledBuffer(80, 80), 0, 0);
    EXPECT_EQ(voiceId, next);
    EXPECT_NE(voiceId, oldVoice);
    const AudioVoice* voice = Audio_FindVoiceBySound(queue);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->voiceId, voiceId);
    EXPECT_EQ(voice->gain, 1.0f);
    EXPECT_EQ(GetF(Audio_SourceOf(voice), AL_PITCH), 1.0f);
    EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_BUFFERS_QUEUED), 1);
    // Its next chunk joins the same voice.
    EXPECT_EQ(Audio_QueueSound(queue, FilledBuffer(80, 80), 0, 0), voiceId);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  }
}

// A queue stopped before it was ever played still ends: two ticks later its chunks are flushed and
// reported, and their buffers are free, whether the queue is then freed or queued again.
TEST_F(AudioBufferSoundsTest, AQueueStoppedBeforeItPlayedFlushesItsChunks) {
  struct Case {
    const char* name;
    bool all;  // stopped by stopping every voice rather than by the queue's id
  };
  const Case cases[] = {{"stopped by its id", false}, {"every voice stopped", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Async_ResetForTests();
    const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    const int32_t a = FilledBuffer(80, 80);
    const int32_t b = FilledBuffer(80, 80);
    ASSERT_GT(Audio_QueueSound(queue, a, 0, 0), 0);
    ASSERT_GT(Audio_QueueSound(queue, b, 0, 0), 0);
    if (c.all) Audio_StopAll(false);
    else Audio_Stop(queue);
    for (uint64_t t = 1; t <= 3; ++t) TickAt(t * 20000);
    const std::vector<PostedAudioEvent> events = PostedAudioEvents();
    ASSERT_EQ(events.size(), 2u);
    const int32_t buffers[2] = {a, b};
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(MapNumber(events[i].map, "queue_id"), queue);
      EXPECT_EQ(MapNumber(events[i].map, "buffer_id"), buffers[i]);
      EXPECT_EQ(MapNumber(events[i].map, "queue_shutdown"), 1);
    }
    EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
    EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
    // The queue plays again on a voice of its own.
    const int32_t voice = Audio_QueueSound(queue, a, 0, 0);
    ASSERT_GT(voice, 0);
    const AudioVoice* queueVoice = Audio_FindVoiceBySound(queue);
    ASSERT_NE(queueVoice, nullptr);
    EXPECT_EQ(queueVoice->voiceId, voice);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
    EXPECT_TRUE(std::all_of(Audio_State().bufferSounds.begin(), Audio_State().bufferSounds.end(),
                            [](const SoundAsset* sound) { return sound == nullptr; }));
  }
}

// A queue fed again while the stop of its voice still counts down plays its new chunks on a voice
// of its own. Once the stopped voice is released it still carries the queue's id and lies first in
// the table; the queue goes on with the voice it took: its chunks are reported as they end, their
// buffers freed, and chunks queued while it plays follow on the same voice.
TEST_F(AudioBufferSoundsTest, AQueueFedAgainWhileItsStopCountsDownGoesOnWithItsNewVoice) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t old = FilledBuffer(80, 80);
  const int32_t chunks[2] = {FilledBuffer(800, 800), FilledBuffer(80, 80)};
  ASSERT_GT(Audio_QueueSound(queue, old, 0, 0), 0);
  ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
  TickAt(20000);
  Audio_Stop(queue);
  const int32_t voice = Audio_QueueSound(queue, chunks[0], 0, 0);
  ASSERT_GT(voice, 0);
  const int32_t playing = Audio_PlaySimpleSound(queue, 1, 0);
  ASSERT_GT(playing, 0);
  const AudioVoice* queueVoice = Audio_FindVoiceById(playing);
  ASSERT_EQ(queueVoice, Audio_VoiceAt(1));
  // The old voice's stop ends at the second tick: its chunk is flushed.
  for (uint64_t t = 2; t <= 3; ++t) {
    RenderFrames(480);
    TickAt(t * 20000);
  }
  ASSERT_EQ(Audio_VoiceAt(0)->active, 0);
  ASSERT_EQ(Audio_VoiceAt(0)->soundId, queue);
  ASSERT_TRUE(Audio_IsPlaying(playing));
  EXPECT_EQ(Audio_PlaySimpleSound(queue, 1, 0), -1) << "the queue plays";
  EXPECT_EQ(Audio_QueueSound(queue, chunks[1], 0, 0), playing);
  EXPECT_EQ(GetI(Audio_SourceOf(queueVoice), AL_BUFFERS_QUEUED), 2);
  // 800 samples at 8 kHz are 4800 frames of the device, then 480 more.
  for (uint64_t t = 4; t <= 20; ++t) {
    RenderFrames(480);
    TickAt(t * 20000);
  }
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(MapNumber(events[0].map, "buffer_id"), old);
  EXPECT_EQ(MapNumber(events[0].map, "queue_shutdown"), 1);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(MapNumber(events[i + 1].map, "queue_id"), queue);
    EXPECT_EQ(MapNumber(events[i + 1].map, "buffer_id"), chunks[i]);
    EXPECT_EQ(MapNumber(events[i + 1].map, "queue_shutdown"), 0);
    EXPECT_EQ(Buffer_Get(chunks[i])->m_UseCount, 0);
  }
  EXPECT_EQ(GetI(Audio_SourceOf(queueVoice), AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  EXPECT_EQ(PostedAudioEvents().size(), 3u);
}

// The same on an emitter whose chunk ends before the stop does: the tick's emitter step frees the
// stopped voice, which cuts its stop short, and the chunk it played is still reported and freed.
TEST_F(AudioBufferSoundsTest, AQueueStoppedOnAnEmitterAsItsChunkEndsReportsThatChunk) {
  const int32_t emitter = AudioEmitter_Create();
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t chunks[2] = {FilledBuffer(80, 80), FilledBuffer(80, 80)};
  ASSERT_GT(Audio_QueueSound(queue, chunks[0], 0, 0), 0);
  ASSERT_GT(Audio_PlaySound(emitter, queue, 0, 1), 0);
  TickAt(20000);
  Audio_Stop(queue);
  ASSERT_GT(Audio_QueueSound(queue, chunks[1], 0, 0), 0);
  RenderFrames(500);
  TickAt(40000);
  ASSERT_EQ(Audio_VoiceAt(0)->stopCountdown, 0);
  const int32_t playing = Audio_PlaySimpleSound(queue, 1, 0);
  ASSERT_GT(playing, 0);
  EXPECT_EQ(Audio_FindVoiceById(playing), Audio_VoiceAt(1));
  for (uint64_t t = 3; t <= 5; ++t) {
    RenderFrames(500);
    TickAt(t * 20000);
  }
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(MapNumber(events[i].map, "buffer_id"), chunks[i]);
    EXPECT_EQ(MapNumber(events[i].map, "queue_shutdown"), 0);
    EXPECT_EQ(Buffer_Get(chunks[i])->m_UseCount, 0);
  }
}

// A change of the channel count deletes every voice: a queue that had one flushes its chunks and
// takes a new voice for the next.
TEST_F(AudioBufferSoundsTest, AQueuePlaysOnAfterTheChannelCountChanged) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t chunks[2] = {FilledBuffer(80, 80), FilledBuffer(80, 80)};
  ASSERT_GT(Audio_QueueSound(queue, chunks[0], 0, 0), 0);
  Audio_SetChannelCount(8);
  TickAt(20000);
  ASSERT_EQ(PostedAudioEvents().size(), 1u);
  EXPECT_EQ(MapNumber(PostedAudioEvents()[0].map, "queue_shutdown"), 1);
  const int32_t voice = Audio_QueueSound(queue, chunks[1], 0, 0);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(Audio_PlaySimpleSound(queue, 1, 0), voice + 1);
  RenderFrames(500);
  TickAt(40000);
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(MapNumber(events[1].map, "buffer_id"), chunks[1]);
  EXPECT_EQ(MapNumber(events[1].map, "queue_shutdown"), 0);
  EXPECT_EQ(Buffer_Get(chunks[1])->m_UseCount, 0);
}

// A freed queue's voice, stopped by a stop of every voice, is idle: the next play or queue that
// takes it is not cut short by that stop, and its voice id is found.
TEST_F(AudioBufferSoundsTest, ANewPlayOnAStoppedIdleQueueVoiceKeepsPlaying) {
  struct Case {
    const char* name;
    bool queued;  // the new use is a queue's first chunk rather than a play of a sound
  };
  const Case cases[] = {{"a play", false}, {"a queued chunk", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAudioAgain();
    const int32_t old = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    ASSERT_GT(Audio_QueueSound(old, FilledBuffer(80, 80), 0, 0), 0);
    const int32_t queue = c.queued ? Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0) : -1;
    ASSERT_EQ(Audio_FreePlayQueue(old), 1);
    Audio_StopAll(false);
    int32_t voice = -1;
    if (c.queued) {
      ASSERT_GT(Audio_QueueSound(queue, FilledBuffer(8000, 8000), 0, 0), 0);
      voice = Audio_PlaySimpleSound(queue, 1, 0);
    } else {
      const int32_t sound = Audio_CreateBufferSound(FilledBuffer(800, 800), kAudioBufferU8, 8000, 0, 0, 0);
      voice = Audio_PlaySimpleSound(sound, 1, 1);
    }
    ASSERT_GT(voice, 400000);
    EXPECT_EQ(Audio_VoiceCount(), 1) << "the idle voice is taken";
    for (uint64_t t = 1; t <= 3; ++t) {
      RenderFrames(480);
      TickAt(t * 20000);
    }
    EXPECT_TRUE(Audio_IsPlaying(voice));
    const std::vector<PostedAudioEvent> events = PostedAudioEvents();
    ASSERT_EQ(events.size(), 1u) << "only the freed queue's chunk is reported";
    EXPECT_EQ(MapNumber(events[0].map, "queue_id"), old);
    if (queue >= 0) {
      EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    }
  }
}

// A plain play of a queue that is already playing is refused and changes nothing: the queue
// stays on the emitter it plays on, follows it and goes with it.
TEST_F(AudioBufferSoundsTest, ARefusedPlayOfAPlayingQueueLeavesItOnItsEmitter) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  ASSERT_GT(Audio_QueueSound(queue, FilledBuffer(8000, 8000), 0, 0), 0);
  const int32_t emitter = AudioEmitter_Create();
  const int32_t voice = Audio_PlaySound(emitter, queue, 0, 1);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(Audio_PlaySimpleSound(queue, 1, 0), -1);
  const AudioVoice* played = Audio_FindVoiceById(voice);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->emitter, AudioEmitter_Get(emitter));
  AudioEmitter_SetPosition(emitter, 40, 0, 0);
  TickAt(20000);
  EXPECT_EQ(Mixer_FindSource(context_, Audio_SourceOf(played))->position[0], 40.0f);
  AudioEmitter_Free(emitter);
  EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(AudioBufferSoundsTest, AQueuePlayedAgainLeavesTheEmitterItPlayedOn) {
  struct Case {
    const char* name;
    bool onEmitter;  // the second play is on another emitter rather than at a place
  };
  const Case cases[] = {{"on another emitter", true}, {"at a place", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAudioAgain();
    const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    ASSERT_GT(Audio_QueueSound(queue, FilledBuffer(8000, 8000), 0, 0), 0);
    const int32_t first = AudioEmitter_Create();
    const int32_t second = AudioEmitter_Create();
    ASSERT_GT(Audio_PlaySound(first, queue, 0, 1), 0);
    const int32_t voice = c.onEmitter ? Audio_PlaySound(second, queue, 0, 1)
                                      : Audio_PlaySoundAt(queue, 50, 0, 0, 100, 300, 1, 0, 1);
    ASSERT_GT(voice, 0);
    const AudioVoice* played = Audio_FindVoiceById(voice);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->emitter, c.onEmitter ? AudioEmitter_Get(second) : nullptr);
    // The emitter it left goes: the play it no longer carries goes on.
    AudioEmitter_Free(first);
    RenderFrames(480);
    TickAt(20000);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  }
}

// A queue played before its first chunk is queued plays that chunk on the same play: the voice id
// the play gave stays the one that stops and finds it, and the play's place and mask stay its own.
TEST_F(AudioBufferSoundsTest, AChunkQueuedOnAQueuePlayedBeforehandJoinsThatPlay) {
  struct Case {
    const char* name;
    bool onEmitter;  // played on an emitter rather than at a place
  };
  const Case cases[] = {{"on an emitter", true}, {"at a place", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAudioAgain();
    const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    const int32_t emitter = AudioEmitter_Create();
    AudioEmitter_SetListenerMask(emitter, 3);
    AudioEmitter_SetPosition(emitter, 50, 0, 0);
    Audio_SetListenerMask(3);
    const int32_t voice = c.onEmitter ? Audio_PlaySound(emitter, queue, 0, 1)
                                      : Audio_PlaySoundAt(queue, 50, 0, 0, 100, 300, 1, 0, 1);
    ASSERT_GT(voice, 0);
    Audio_SetListenerMask(1);
    const int32_t chunk = FilledBuffer(80, 80);
    EXPECT_EQ(Audio_QueueSound(queue, chunk, 0, 0), voice);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_EQ(Audio_GetVoiceListenerMask(voice), 3u);
    const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(Audio_FindVoiceById(voice)));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->headRelative, 0);
    EXPECT_EQ(source->position[0], 50.0f);
    // The chunk is heard and reported as it ends; the play's id stops the queue.
    RenderFrames(500);
    TickAt(20000);
    ASSERT_EQ(PostedAudioEvents().size(), 1u);
    EXPECT_EQ(MapNumber(PostedAudioEvents()[0].map, "buffer_id"), chunk);
    EXPECT_EQ(MapNumber(PostedAudioEvents()[0].map, "queue_shutdown"), 0);
    Audio_Stop(voice);
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_FALSE(Audio_IsPlaying(queue));
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  }
}

// A queue played before its first chunk may take a voice whose sound ended on an emitter: that
// voice's source still holds the sound's buffer, which must neither play again nor keep the
// chunks queued after it from being heard.
TEST_F(AudioBufferSoundsTest, AQueuePlayedBeforeItsFirstChunkOnAVoiceThatEndedOnAnEmitterPlaysOnlyItsChunks) {
  EndASoundOnAnEmitter();
  ASSERT_FALSE(HasFatalFailure());
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t id = Audio_PlaySimpleSound(queue, 1, 0);
  ASSERT_GT(id, 0);
  const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(Audio_VoiceAt(0)));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->buffer, nullptr);
  const int32_t chunk = FilledBuffer(80, 80);
  EXPECT_EQ(Audio_QueueSound(queue, chunk, 0, 0), id);
  RenderFrames(1000);
  TickAt(40000);
  ExpectOnlyTheChunkReportedAndReleased(chunk);
}

TEST_F(AudioBufferSoundsTest, AChunkWithoutAVoiceToPlayItDoesNotKeepItsBufferLocked) {
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  const int32_t b = FilledBuffer(40, 40);
  Audio_State().voiceLimit = 0;  // no voice can be had
  EXPECT_EQ(Audio_QueueSound(queue, b, 0, 0), -1);
  EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
  EXPECT_EQ(Buffer_Get(b)->m_SoundUseCount, 0);
  EXPECT_EQ(Audio_GetSound(100000), nullptr);
}

// A script's stale buffer sound id can name a chunk a queue made in the freed slot. A play of it
// that takes the queue's voice flushes that chunk: the play finds no sound, as for any id of a
// freed sound, instead of setting up a voice from the freed record.
TEST_F(AudioBufferSoundsTest, APlayWhoseTakenVoiceFlushesTheSoundItPlaysFindsNoSound) {
  enum class Play { kSimple, kOnEmitter, kAt };
  for (const Play play : {Play::kSimple, Play::kOnEmitter, Play::kAt}) {
    SCOPED_TRACE(static_cast<int>(play));
    Audio_StopAll(true);
    Audio_State().voiceLimit = 4;
    const int32_t stale = Audio_CreateBufferSound(FilledBuffer(40, 40), kAudioBufferU8, 8000, 0, 0, 0);
    ASSERT_EQ(Audio_FreeBufferSound(stale), 1);
    const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
    ASSERT_GT(Audio_QueueSound(queue, FilledBuffer(80, 80), 0, 0), 0);  // the chunk takes the stale id
    ASSERT_NE(Audio_GetSound(stale), nullptr);
    // Every other voice plays at a priority above the queue's 10.
    const int32_t busy = Audio_CreateBufferSound(FilledBuffer(40, 40), kAudioBufferU8, 8000, 0, 0, 0);
    for (int i = 0; i < 3; ++i) ASSERT_GT(Audio_PlaySimpleSound(busy, 50, 1), 0);
    const int32_t emitter = AudioEmitter_Create();
    console_.Clear();
    int32_t result = -1;
    switch (play) {
      case Play::kSimple: result = Audio_PlaySimpleSound(stale, 100, 0); break;
      case Play::kOnEmitter: result = Audio_PlaySound(emitter, stale, 0, 100); break;
      case Play::kAt: result = Audio_PlaySoundAt(stale, 0, 0, 0, 100, 1000, 1, 0, 100); break;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Audio_GetSound(stale), nullptr);
    EXPECT_EQ(console_.Debug(), "Error: no sound exists for soundid " + std::to_string(stale) + "\n");
    AudioEmitter_Free(emitter);
    Audio_FreeBufferSound(busy);
    Audio_FreePlayQueue(queue);
  }
}

TEST_F(AudioBufferSoundsTest, ShutDownFreesTheBufferSoundsAndTheirBuffers) {
  const int32_t b = FilledBuffer(32, 32);
  Audio_CreateBufferSound(b, 1, 8000, 0, 0, 0);
  Audio_CreateBufferSound(b, 1, 8000, 0, 0, 0);
  EXPECT_EQ(Buffer_Get(b)->m_SoundUseCount, 2);
  Audio_Shutdown();
  EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
  EXPECT_EQ(Buffer_Get(b)->m_SoundUseCount, 0);
  EXPECT_TRUE(Audio_State().bufferSounds.empty());
}

// The request list deletes the buffer of a recorded-samples event once the event has run; one
// that the game's handler queued to play stays while the mixer reads it, until the game deletes it.
TEST_F(AudioBufferSoundsTest, AnEventsBufferThatASoundPlaysOutlivesTheEvent) {
  const int32_t b = FilledBuffer(3200, 3200, eBuffer_Fast);
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferS16, 16000, 0);
  const DsMapPair pairs[] = {{"buffer_id", static_cast<double>(b), nullptr}};
  Async_PostEventWithBuffer(DsMap_CreateFromPairs(1, pairs), b, kAudioRecordingEvent);
  // What the handler does, before the request list's clean-up.
  ASSERT_GT(Audio_QueueSound(queue, b, 0, 3200), 0);
  ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
  AsyncEvent_Dispatch();
  IBuffer* buffer = Buffer_Get(b);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->m_SoundUseCount, 1);
  RenderFrames(480);  // the mixer reads the chunk in place
  EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
  EXPECT_EQ(buffer->m_UseCount, 0);
  console_.Clear();
  Call("buffer_delete", {b});
  EXPECT_EQ(Buffer_Get(b), nullptr);
  EXPECT_EQ(console_.Main(), "");
}

// A handler that deletes the event's buffer and makes another, which takes the same slot, keeps
// its new buffer: the clean-up deletes only the buffer the event was posted with.
TEST_F(AudioBufferSoundsTest, TheEventsCleanUpLeavesABufferTheHandlerMadeInItsSlot) {
  const int32_t b = FilledBuffer(3200, 3200, eBuffer_Fast);
  const DsMapPair pairs[] = {{"buffer_id", static_cast<double>(b), nullptr}};
  Async_PostEventWithBuffer(DsMap_CreateFromPairs(1, pairs), b, kAudioRecordingEvent);
  Call("buffer_delete", {b});
  const int32_t mine = FilledBuffer(16, 16, eBuffer_Fast);
  ASSERT_EQ(mine, b) << "the new buffer takes the freed slot";
  AsyncEvent_Dispatch();
  EXPECT_NE(Buffer_Get(mine), nullptr);
  Buffer_DeleteByIndex(mine);
}

}  // namespace audio_buffer_sounds_test
