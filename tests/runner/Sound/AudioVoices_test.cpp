// Voices: ids, the choice of a voice by priority, the three plays, stops, pauses and queries.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "AudioFixture.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/Sound.h"

namespace audio_voices_test {

// Exercises the voice layer through its public calls and checks the result on two sides: the
// AudioVoice record and the mixer source behind it. A play returns a voice id, and the same calls
// accept either that id or a small sound index. Voices sit in a table of 128 whose slots are
// reused, so several tests compare Audio_FindVoiceById with Audio_VoiceAt to see which slot a play
// took. Soft stops finish over two ticks, so those tests move the fake clock with TickAt.
class AudioVoicesTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    // The two sounds differ in gain so that tests can tell them apart: index 0 plays at 0.5, index
    // 1 at 1.0.
    LoadSounds({Sound("snd_step", 0, 0.5f), Sound("snd_alarm", 0)}, {Tone()});
    // Dropping what loading printed lets tests compare the whole console text exactly.
    console_.Clear();
  }
};

TEST_F(AudioVoicesTest, EveryPlayHandsOutTheNextVoiceId) {
  const int32_t a = Audio_PlaySimpleSound(0, 1, 0);
  const int32_t b = Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_EQ(a, 400001);
  EXPECT_EQ(b, 400002);
  EXPECT_TRUE(Audio_IsPlaying(a));
  EXPECT_TRUE(Audio_IsPlaying(0));
  EXPECT_TRUE(Audio_Exists(a));
  EXPECT_STREQ(Audio_GetSoundName(b), "snd_step");
  const AudioVoice* voice = Audio_FindVoiceById(a);
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceGain(voice), 0.5f);
  // A simple play has no place in the world: its source is relative to the listener.
  EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_SOURCE_RELATIVE), 1);
  EXPECT_EQ(GetF(Audio_SourceOf(voice), AL_MAX_DISTANCE), 100000.0f);
  // A sound id stops every voice of the sound softly.
  Audio_Stop(0);
  EXPECT_FALSE(Audio_IsPlaying(a));
  EXPECT_FALSE(Audio_IsPlaying(b));
  EXPECT_EQ(console_.Debug(), "");
}

TEST_F(AudioVoicesTest, UnknownSoundsAndUnloadedGroupsAreRefusedWithTheirTexts) {
  // The refusal value tells the reason: 0 for a sound that does not exist, -1 for an unusable
  // emitter or for no voice to take.
  EXPECT_EQ(Audio_PlaySimpleSound(7, 1, 0), 0);
  EXPECT_EQ(Audio_PlaySoundAt(100003, 0, 0, 0, 1, 2, 1, 0, 1), 0);
  EXPECT_EQ(console_.Debug(), "Error: no sound exists for soundid 7\nError: no sound exists for soundid 100003\n");
  const int32_t emitter = AudioEmitter_Create();
  console_.Clear();
  EXPECT_EQ(Audio_PlaySound(8, 0, 0, 1), -1);  // outside the table of eight slots: silent
  EXPECT_EQ(console_.Debug(), "");
  AudioEmitter_Create();
  // The first emitter got slot 0, so this frees slot 1. That slot is still inside the table, which
  // is why the play below prints a message where slot 8 stayed silent.
  AudioEmitter_Free(emitter + 1);
  EXPECT_EQ(Audio_PlaySound(emitter + 1, 0, 0, 1), -1);
  EXPECT_EQ(console_.Debug(), "Audio_PlaySound Attempting to play sound on inactive emitter 1\n");
}

TEST_F(AudioVoicesTest, AFullTableGivesWayOnlyToAHigherPriority) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 128; ++i) ids.push_back(Audio_PlaySimpleSound(0, 5, 1));
  EXPECT_EQ(Audio_VoiceCount(), 128);
  EXPECT_EQ(Audio_PlaySimpleSound(0, 5, 1), -1);
  EXPECT_EQ(console_.Debug(), "");
  const int32_t high = Audio_PlaySimpleSound(0, 6, 1);
  // The refused play used up no id: if the last held voice is N, this one is N + 1, not N + 2.
  EXPECT_EQ(high, ids.back() + 1);
  // The first voice of priority 5 was stopped at once and carries the new play.
  EXPECT_FALSE(Audio_IsPlaying(ids[0]));
  EXPECT_EQ(Audio_FindVoiceById(high), Audio_VoiceAt(0));
  EXPECT_TRUE(Audio_IsPlaying(ids[1]));
}

// A busy voice gives way only to a play of strictly higher priority; NaN on either side is not
// higher, so it never takes a voice and is never taken.
TEST_F(AudioVoicesTest, ANaNPriorityNeitherTakesNorGivesUpABusyVoice) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    // A row describes the full table by voice 0 alone, since the others are the same throughout.
    double first;  // priority of voice 0; the other 127 play at 5
    double asked;
    int32_t taken;  // index of the voice the play takes, -1 when refused
  };
  const Case cases[] = {
      {"NaN asks, all busy at 5", 5, nan, -1},
      {"a NaN voice, asked -1e30", nan, -1e30, -1},
      {"a NaN voice, asked 6: the next lowest goes", nan, 6, 1},
      {"a NaN voice, asked infinity", nan, inf, 1},
      {"equal priorities", 5, 5, -1},
      {"a higher priority", 5, 6, 0},
      {"minus infinity gives way to -1e30", -inf, -1e30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stopping at once, without a tick, frees the whole table. The plays then fill it from slot 0
    // upwards, so ids[i] is the voice in slot i and c.taken can index both.
    Audio_StopAll(true);
    std::vector<int32_t> ids;
    ids.push_back(Audio_PlaySimpleSound(0, c.first, 1));
    for (int i = 1; i < 128; ++i) ids.push_back(Audio_PlaySimpleSound(0, 5, 1));
    ASSERT_EQ(Audio_VoiceCount(), 128);
    const int32_t id = Audio_PlaySimpleSound(0, c.asked, 1);
    if (c.taken < 0) {
      EXPECT_EQ(id, -1);
      for (int32_t held : ids) EXPECT_TRUE(Audio_IsPlaying(held));
    } else {
      // Voice ids start above 400000, so this rules out both refusal values, 0 and -1.
      ASSERT_GT(id, 400000);
      EXPECT_EQ(Audio_FindVoiceById(id), Audio_VoiceAt(c.taken));
      EXPECT_FALSE(Audio_IsPlaying(ids[static_cast<size_t>(c.taken)]));
      // A neighbour must survive, which shows that one voice was taken and not several. When slot
      // 1 is taken, the one checked is the NaN voice in slot 0.
      EXPECT_TRUE(Audio_IsPlaying(ids[c.taken == 0 ? 1 : 0]));
    }
  }
  EXPECT_EQ(console_.Debug(), "");
}

TEST_F(AudioVoicesTest, ASoftStoppedVoiceIsTakenFirst) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 128; ++i) ids.push_back(Audio_PlaySimpleSound(0, 5, 1));
  Audio_Stop(ids[40]);
  // The soft stop drops the priority far below the others, so a play at 0 can take slot 40
  // although it could not displace a voice at 5.
  EXPECT_EQ(Audio_VoiceAt(40)->priority, -1000000000.0f);
  const int32_t next = Audio_PlaySimpleSound(0, 0, 1);
  EXPECT_EQ(Audio_FindVoiceById(next), Audio_VoiceAt(40));
}

TEST_F(AudioVoicesTest, AFinishedVoiceIsReusedBeforeANewOne) {
  const int32_t a = Audio_PlaySimpleSound(0, 1, 0);
  // The source is stopped in the mixer directly and no tick follows, so the play itself has to
  // notice that the voice has finished.
  alSourceStop(Audio_SourceOf(Audio_FindVoiceById(a)));
  const int32_t b = Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_EQ(Audio_VoiceCount(), 1);
  EXPECT_EQ(Audio_FindVoiceById(b), Audio_VoiceAt(0));
}

TEST_F(AudioVoicesTest, SoftStopMutesAtOnceAndStopsAtTheSecondTick) {
  const int32_t id = Audio_PlaySimpleSound(0, 1, 1);
  // Keep the pointer from before the stop: afterwards the id no longer finds the voice, though its
  // slot is still winding down.
  AudioVoice* voice = Audio_FindVoiceById(id);
  Audio_Stop(id);
  EXPECT_EQ(SourceGain(voice), 0.0f);
  EXPECT_FALSE(Audio_IsPlaying(id));
  EXPECT_EQ(Audio_FindVoiceById(id), nullptr);
  TickAt(1000);
  // The countdown is 2 after the first tick while the muted source still runs. The second tick
  // stops the source, detaches its buffer and clears active.
  EXPECT_EQ(voice->stopCountdown, 2);
  EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_SOURCE_STATE), AL_PLAYING);
  TickAt(2000);
  EXPECT_EQ(voice->active, 0);
  EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_BUFFER), 0);
}

TEST_F(AudioVoicesTest, PauseAndResumeByVoiceAndBySound) {
  const int32_t a = Audio_PlaySimpleSound(0, 1, 1);
  const int32_t b = Audio_PlaySimpleSound(1, 1, 1);
  // Pausing by sound index reaches the voices of that sound, so a is paused and b, a voice of
  // sound 1, is not.
  Audio_Pause(0);
  EXPECT_TRUE(Audio_IsPaused(a));
  EXPECT_TRUE(Audio_IsPaused(0));
  EXPECT_FALSE(Audio_IsPaused(b));
  EXPECT_TRUE(Audio_IsPlaying(a));  // a paused voice still counts as playing
  Audio_Resume(a);
  EXPECT_FALSE(Audio_IsPaused(a));
  Audio_PauseAll();
  EXPECT_TRUE(Audio_IsPaused(b));
  Audio_ResumeAll();
  EXPECT_FALSE(Audio_IsPaused(1));
}

TEST_F(AudioVoicesTest, PlayAtSetsUpAPositionalSource) {
  // Set the model before the play, because a voice takes its falloff model when it starts. Model 3
  // becomes the linear one.
  Audio_SetFalloffModel(3);
  const int32_t id = Audio_PlaySoundAt(1, 10, 20, 30, 50, 500, 2, 0, 1);
  const ALint source = Audio_SourceOf(Audio_FindVoiceById(id));
  EXPECT_EQ(GetI(source, AL_SOURCE_RELATIVE), 0);
  EXPECT_EQ(GetI(source, AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
  EXPECT_EQ(GetF(source, AL_REFERENCE_DISTANCE), 50.0f);
  EXPECT_EQ(GetF(source, AL_MAX_DISTANCE), 500.0f);
  EXPECT_EQ(GetF(source, AL_ROLLOFF_FACTOR), 2.0f);
  EXPECT_EQ(GetF(source, AL_GAIN), 1.0f);
}

TEST_F(AudioVoicesTest, TrackPositionsOfSoundsAndVoices) {
  EXPECT_FLOAT_EQ(Audio_GetSoundLength(0), 1.0f);
  Audio_SetTrackPos(0, 1.0f);  // at the length: nothing changes
  EXPECT_EQ(Audio_GetTrackPos(0), 0.0f);
  // A position set on a sound is where its next play starts, as the new voice shows below.
  Audio_SetTrackPos(0, 0.25f);
  EXPECT_EQ(Audio_GetTrackPos(0), 0.25f);
  const int32_t id = Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), 0.25f);
  Audio_SetTrackPos(id, 0.5f);
  EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), 0.5f);
  // This id is in the range of sound queues, which refuse the call with a message.
  Audio_SetTrackPos(200001, 1.0f);
  EXPECT_EQ(console_.Debug(), "Error: audio_sound_set_track_position not supported on sound queues.\n");
}

// A new play on a taken voice answers the pitch it plays at, not one set on the voice's last play.
TEST_F(AudioVoicesTest, APlayOnATakenVoiceDoesNotKeepTheLastPlaysPitch) {
  const int32_t emitter = AudioEmitter_Create();
  struct Case {
    const char* name;
    // The emitter comes in as an argument so that the lambdas capture nothing and convert to plain
    // function pointers.
    int32_t (*play)(int32_t emitter);
  };
  const Case cases[] = {
      {"play", [](int32_t) { return Audio_PlaySimpleSound(1, 1, 0); }},
      {"play at", [](int32_t) { return Audio_PlaySoundAt(1, 5, 0, 0, 1, 100, 1, 0, 1); }},
      {"play on an emitter", [](int32_t e) { return Audio_PlaySound(e, 1, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t old = Audio_PlaySimpleSound(0, 1, 0);
    // The 2.0 belongs to this voice alone. Stopping at once then frees slot 0, and the ASSERT
    // below makes sure the next play really reuses it, as otherwise the pitch checks would prove
    // nothing.
    Audio_SetPitch(old, 2.0f);
    Audio_StopAll(true);
    const int32_t id = c.play(emitter);
    ASSERT_EQ(Audio_FindVoiceById(id), Audio_VoiceAt(0));
    EXPECT_EQ(Audio_GetPitch(id), 1.0f);
    EXPECT_EQ(GetF(Audio_SourceOf(Audio_FindVoiceById(id)), AL_PITCH), 1.0f);
    Audio_StopAll(true);
  }
}

TEST_F(AudioVoicesTest, ListenerMasksOfVoices) {
  // A new voice starts with the mask in force when it is played, here 6.
  Audio_SetListenerMask(6);
  const int32_t id = Audio_PlaySimpleSound(0, 1, 0);
  EXPECT_EQ(Audio_GetVoiceListenerMask(id), 6u);
  Audio_SetVoiceListenerMask(id, 2);
  EXPECT_EQ(Audio_GetVoiceListenerMask(id), 2u);
  Audio_SetVoiceListenerMask(0, 9);  // sound ids do nothing
  // A sound id has no mask of its own and answers the default 1, not the 9 just passed.
  EXPECT_EQ(Audio_GetVoiceListenerMask(0), 1u);
}

TEST_F(AudioVoicesTest, GameEndAndRestartStopEveryVoiceAtOnce) {
  const int32_t a = Audio_PlaySimpleSound(0, 1, 1);
  const int32_t b = Audio_PlaySimpleSound(1, 1, 1);
  const AudioVoice* voice = Audio_FindVoiceById(a);
  Sound_StopAllVoices();
  EXPECT_EQ(voice->active, 0);
  EXPECT_FALSE(Audio_IsPlaying(a));
  EXPECT_FALSE(Audio_IsPlaying(b));
  // No tick has run, so unlike a soft stop, which leaves the source playing until the second tick,
  // this stop reaches the mixer immediately.
  EXPECT_EQ(GetI(Audio_SourceOf(voice), AL_SOURCE_STATE), AL_STOPPED);
}

}  // namespace audio_voices_test
