// The audio tick: fades of sounds and voices on the fake clock, the gain model, emitters, the
// listener and the falloff models against attenuations worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "AudioFixture.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/Mixing.h"
#include "runner/Support/CDS_Map.h"

namespace audio_tick_test {

class AudioTickTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    LoadSounds({Sound("snd_music", 0), Sound("snd_step", 0, 0.5f)}, {Tone()});
    console_.Clear();
  }
  // The gain of output slot 0 the mixer gives the voice's source (at source gain 1).
  float SlotGain(const AudioVoice* voice) {
    float gains[10];
    CalcSourceParams(Mixer_FindSource(context_, Audio_SourceOf(voice)), context_, device_.get(), 1.0f, gains);
    return gains[0];
  }
};

TEST_F(AudioTickTest, SoundFadeIsHalfWayAfterHalfTheTime) {
  const int32_t id = Audio_PlaySimpleSound(0, 1, 1);
  TickAt(1000000);
  Audio_SetGain(0, 0.0f, 1000);
  EXPECT_EQ(Audio_GetGain(0), 1.0f);  // the gain moves in the ticks that follow
  TickAt(1500000);
  EXPECT_NEAR(Audio_GetGain(0), 0.5f, 1e-6);
  EXPECT_NEAR(SourceGain(Audio_FindVoiceById(id)), 0.5f, 1e-6);
  TickAt(2000000);  // at the end time, not past it: still the formula
  EXPECT_NEAR(Audio_GetGain(0), 0.0f, 1e-6);
  TickAt(2000001);
  EXPECT_EQ(Audio_GetGain(0), 0.0f);
  EXPECT_EQ(Audio_GetSound(0)->fadeEndTime, 0u);
}

TEST_F(AudioTickTest, VoiceFadesAndTheGainModel) {
  const int32_t emitter = AudioEmitter_Create();
  AudioEmitter_SetGain(emitter, 0.5f);
  const int32_t id = Audio_PlaySound(emitter, 1, 1, 1);
  AudioVoice* voice = Audio_FindVoiceById(id);
  EXPECT_FLOAT_EQ(SourceGain(voice), 0.25f);  // sound 0.5 x emitter 0.5
  TickAt(1000000);
  Audio_SetGain(id, 0.5f, 1000);
  TickAt(1250000);
  EXPECT_NEAR(Audio_GetGain(id), 0.875f, 1e-6);
  EXPECT_NEAR(SourceGain(voice), 0.875f * 0.25f, 1e-6);
  // Duration 0 cancels the fade and applies at once.
  Audio_SetGain(id, 0.2f, 0);
  EXPECT_EQ(voice->fadeEndTime, 0u);
  EXPECT_NEAR(SourceGain(voice), 0.05f, 1e-6);
  // The same gain with no fade running does nothing.
  alSourcef(Audio_SourceOf(voice), AL_GAIN, 0.9f);
  Audio_SetGain(id, 0.2f, 0);
  EXPECT_EQ(SourceGain(voice), 0.9f);
  // A negative duration ends in the past: the next tick sets the target.
  Audio_SetGain(id, 1.0f, -5);
  TickAt(1300000);
  EXPECT_EQ(Audio_GetGain(id), 1.0f);
  // Negative gains become 0.
  Audio_SetGain(1, -3.0f, 0);
  EXPECT_EQ(Audio_GetGain(1), 0.0f);
}

// A negative duration ends the fade in the past, however far back: the next tick sets the target,
// for a voice and for a sound alike, even when it would end before the clock started.
TEST_F(AudioTickTest, ANegativeFadeEndsAtTheNextTickHoweverFarBack) {
  struct Case {
    const char* name;
    uint64_t at;  // clock of the setting; 0: before the first tick
    int32_t milliseconds;
  };
  const Case cases[] = {
      {"before the first tick, 1 ms back", 0, -1},
      {"back past the clock's start", 1000000, -2000},
      {"back to the clock's start exactly", 3000000, -3000},
      {"the most negative duration", 4000000, std::numeric_limits<int32_t>::min()},
      {"back within the run", 5000000, -5},
  };
  const int32_t id = Audio_PlaySimpleSound(0, 1, 1);
  AudioVoice* voice = Audio_FindVoiceById(id);
  const SoundAsset* sound = Audio_GetSound(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.at > 0) TickAt(c.at);
    Audio_SetGain(id, 0.25f, c.milliseconds);
    Audio_SetGain(1, 0.125f, c.milliseconds);
    EXPECT_GT(voice->fadeEndTime, 0u);
    EXPECT_LE(voice->fadeEndTime, c.at > 0 ? c.at : 1u);  // 0 would mean no fade
    EXPECT_GT(sound->fadeEndTime, 0u);
    TickAt(c.at + 16000);
    EXPECT_EQ(Audio_GetGain(id), 0.25f);
    EXPECT_EQ(voice->fadeEndTime, 0u);
    EXPECT_EQ(Audio_GetGain(1), 0.125f);
    EXPECT_EQ(sound->fadeEndTime, 0u);
    Audio_SetGain(id, 1.0f, 0);
    Audio_SetGain(1, 0.5f, 0);
  }
  // The longest duration ends that far ahead and has hardly begun a tick later.
  TickAt(6000000);
  Audio_SetGain(id, 0.0f, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(voice->fadeEndTime, 6000000u + 2147483647000u);
  TickAt(6016000);
  EXPECT_GT(Audio_GetGain(id), 0.99999f);
  EXPECT_GT(voice->fadeEndTime, 0u);
}

// NaN is below every range: a NaN pitch is the lowest pitch and a NaN gain counts as below 0, so
// the mixer never receives one and later plays of the sound start cleanly.
TEST_F(AudioTickTest, ANaNPitchOrGainIsTheLowestTheRangeAllows) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  enum class What { kPitch, kGain, kGainFade };
  struct Case {
    const char* name;
    bool onVoice;
    What what;
    float value;
    float expected;
  };
  const Case cases[] = {
      {"sound pitch NaN", false, What::kPitch, nan, 0.0039f},
      {"voice pitch NaN", true, What::kPitch, nan, 0.0039f},
      {"sound pitch -NaN", false, What::kPitch, -nan, 0.0039f},
      {"sound pitch infinity", false, What::kPitch, inf, 256.0f},
      {"sound pitch minus infinity", false, What::kPitch, -inf, 0.0039f},
      {"sound gain NaN", false, What::kGain, nan, 0.0f},
      {"voice gain NaN", true, What::kGain, nan, 0.0f},
      {"sound gain minus infinity", false, What::kGain, -inf, 0.0f},
      {"sound gain NaN over a fade", false, What::kGainFade, nan, 0.0f},
      {"voice gain NaN over a fade", true, What::kGainFade, nan, 0.0f},
  };
  uint64_t now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t voiceId = Audio_PlaySimpleSound(1, 1, 1);
    const int32_t id = c.onVoice ? voiceId : 1;
    const AudioVoice* voice = Audio_FindVoiceById(voiceId);
    TickAt(now += 1000);
    console_.Clear();
    alGetError();
    if (c.what == What::kPitch) {
      Audio_SetPitch(id, c.value);
    } else {
      Audio_SetGain(id, c.value, c.what == What::kGainFade ? 1 : 0);
      TickAt(now += 16000);
    }
    if (c.what == What::kPitch) {
      EXPECT_EQ(Audio_GetPitch(id), c.expected);
      EXPECT_EQ(GetF(Audio_SourceOf(voice), AL_PITCH), c.expected);
    } else {
      EXPECT_EQ(Audio_GetGain(id), c.expected);
      EXPECT_EQ(SourceGain(voice), c.expected);
    }
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_GT(Audio_PlaySimpleSound(1, 1, 0), 400000);
    EXPECT_EQ(console_.Debug(), "");
    Audio_SetPitch(1, 1.0f);
    Audio_SetGain(1, 0.5f, 0);
    Audio_StopAll(true);
  }
}

// An endless emitter gain meeting a gain of 0 (the voice's or the sound's) is silence: the
// product is no number, which the mixer would refuse, leaving the voice at its old gain.
TEST_F(AudioTickTest, AnEndlessEmitterGainTimesAZeroGainIsSilent) {
  enum class Zero { kVoice, kSound, kSoundBeforeThePlay };
  struct Case {
    const char* name;
    Zero zero;
  };
  const Case cases[] = {
      {"the voice's gain set to 0", Zero::kVoice},
      {"the sound's gain set to 0", Zero::kSound},
      {"a play of a sound whose gain is 0", Zero::kSoundBeforeThePlay},
  };
  uint64_t now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t emitter = AudioEmitter_Create();
    AudioEmitter_SetGain(emitter, std::numeric_limits<float>::infinity());
    if (c.zero == Zero::kSoundBeforeThePlay) Audio_SetGain(1, 0.0f, 0);
    const int32_t id = Audio_PlaySound(emitter, 1, 1, 1);
    const AudioVoice* voice = Audio_FindVoiceById(id);
    ASSERT_NE(voice, nullptr);
    console_.Clear();
    alGetError();
    if (c.zero == Zero::kVoice) Audio_SetGain(id, 0.0f, 0);
    if (c.zero == Zero::kSound) Audio_SetGain(1, 0.0f, 0);
    EXPECT_EQ(SourceGain(voice), 0.0f);
    TickAt(now += 16000);
    EXPECT_EQ(SourceGain(voice), 0.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(console_.Debug(), "");
    Audio_SetGain(1, 0.5f, 0);
    AudioEmitter_Free(emitter);
    Audio_StopAll(true);
  }
}

TEST_F(AudioTickTest, GroupGainAndPitch) {
  const int32_t id = Audio_PlaySimpleSound(1, 1, 1);
  Audio_GroupSetGain(0, 0.25f, 0);
  EXPECT_EQ(Audio_GetGain(0), 0.25f);
  EXPECT_EQ(SourceGain(Audio_FindVoiceById(id)), 0.25f);
  Audio_SetPitch(1, 1000.0f);
  EXPECT_EQ(Audio_GetPitch(1), 256.0f);
  EXPECT_EQ(GetF(Audio_SourceOf(Audio_FindVoiceById(id)), AL_PITCH), 256.0f);
  Audio_SetPitch(id, 0.0f);
  EXPECT_EQ(Audio_GetPitch(id), 0.0039f);
  EXPECT_EQ(Audio_GetPitch(99), 1.0f);
}

TEST_F(AudioTickTest, EmitterSlotsAreReusedAndGrowByEight) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AudioEmitter_Create(), i);
  EXPECT_EQ(AudioEmitter_Create(), 8);
  EXPECT_EQ(Audio_CountEmitters(), 9);
  AudioEmitter_Free(3);
  EXPECT_FALSE(AudioEmitter_Exists(3));
  EXPECT_EQ(Audio_CountEmitters(), 9);
  EXPECT_EQ(AudioEmitter_Create(), 3);
  EXPECT_EQ(AudioEmitter_GetPitch(40), 1.0f);
  EXPECT_EQ(AudioEmitter_GetGain(40), 0.0f);
  EXPECT_EQ(AudioEmitter_GetListenerMask(40), 1u);
  AudioEmitter_SetGain(3, -1.0f);
  EXPECT_EQ(AudioEmitter_GetGain(3), 1.0f);
}

TEST_F(AudioTickTest, FreeingAnEmitterSoftStopsItsVoices) {
  const int32_t emitter = AudioEmitter_Create();
  const int32_t id = Audio_PlaySound(emitter, 0, 1, 1);
  AudioVoice* voice = Audio_FindVoiceById(id);
  AudioEmitter_Free(emitter);
  EXPECT_EQ(voice->stopCountdown, 1);
  TickAt(1000);
  TickAt(2000);
  EXPECT_EQ(voice->active, 0);
  EXPECT_EQ(voice->emitter, nullptr);
}

TEST_F(AudioTickTest, EmitterVoicesFollowTheEmitter) {
  const int32_t emitter = AudioEmitter_Create();
  const int32_t id = Audio_PlaySound(emitter, 0, 1, 1);
  AudioEmitter_SetPosition(emitter, 5, 6, 7);
  AudioEmitter_SetVelocity(emitter, 1, 2, 3);
  AudioEmitter_SetFalloff(emitter, 10, 20, 3);
  AudioEmitter_SetPitch(emitter, 2);
  TickAt(1000);
  const ALint source = Audio_SourceOf(Audio_FindVoiceById(id));
  ALsource* s = Mixer_FindSource(context_, source);
  EXPECT_EQ(s->position[0], 5.0f);
  EXPECT_EQ(s->position[2], 7.0f);
  EXPECT_EQ(s->velocity[1], 2.0f);
  EXPECT_EQ(GetF(source, AL_REFERENCE_DISTANCE), 10.0f);
  EXPECT_EQ(GetF(source, AL_MAX_DISTANCE), 20.0f);
  EXPECT_EQ(GetF(source, AL_ROLLOFF_FACTOR), 3.0f);
  EXPECT_EQ(GetF(source, AL_PITCH), 2.0f);
  EXPECT_EQ(AudioEmitter_GetCoordinate(emitter, 4), 2.0f);
}

TEST_F(AudioTickTest, FalloffModelsAgainstHandWorkedAttenuation) {
  // Reference 100, maximum 1000, factor 1; the source straight ahead of the listener.
  struct Row {
    int32_t model;
    float distance;
    float expected;
  };
  const Row rows[] = {
      {0, 300, 1.0f},        {1, 300, 1.0f / 3},    {2, 300, 1.0f / 3},     {3, 300, 7.0f / 9},
      {4, 300, 7.0f / 9},    {5, 300, 1.0f / 3},    {6, 300, 1.0f / 3},     {0, 2000, 1.0f},
      {1, 2000, 0.05f},      {2, 2000, 0.1f},       {3, 2000, 0.0f},        {4, 2000, 0.0f},
      {5, 2000, 0.05f},      {6, 2000, 0.1f},
  };
  for (const Row& r : rows) {
    for (const bool moveListener : {false, true}) {
      Audio_SetFalloffModel(0);
      const int32_t emitter = AudioEmitter_Create();
      AudioEmitter_SetFalloff(emitter, 100, 1000, 1);
      AudioEmitter_SetPosition(emitter, 0, 0, moveListener ? 0.0f : r.distance);
      AudioListener_SetPosition(0, 0, 0, moveListener ? -r.distance : 0.0f);
      const AudioVoice* flat = Audio_FindVoiceById(Audio_PlaySound(emitter, 0, 1, 1));
      Audio_SetFalloffModel(r.model);
      const AudioVoice* voice = Audio_FindVoiceById(Audio_PlaySound(emitter, 0, 1, 1));
      TickAt(1000);
      const float reference = SlotGain(flat);
      ASSERT_GT(reference, 0.0f);
      EXPECT_NEAR(SlotGain(voice) / reference, r.expected, 1e-5)
          << "model " << r.model << " at " << r.distance << (moveListener ? " (listener moved)" : "");
      AudioEmitter_Free(emitter);
      TickAt(2000);
      TickAt(3000);
    }
  }
}

// An emitter at an endless or NaN place, or with a NaN velocity, gives its voice gains and a
// Doppler factor that are numbers under every falloff model: the voice is mixed and moves on in
// time (it froze, so that a sound played once never ended), and the mix keeps sounding.
TEST_F(AudioTickTest, AnEmitterAtAnEndlessOrNaNPlaceStillPlaysOnInTime) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float place[3];
    float velocity;
  };
  const Row rows[] = {{{inf, 0, 0}, 0}, {{0, -inf, 0}, 0}, {{0, 0, nan}, 0}, {{nan, nan, nan}, 0}, {{0, 0, 50}, nan}};
  ASSERT_GT(Audio_PlaySimpleSound(0, 1, 1), 0);
  for (int32_t model = 0; model <= 6; ++model) {
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message() << "model " << model << " at " << r.place[0] << ", " << r.place[1] << ", "
                                        << r.place[2] << " moving " << r.velocity);
      Audio_SetFalloffModel(model);
      const int32_t emitter = AudioEmitter_Create();
      AudioEmitter_SetPosition(emitter, r.place[0], r.place[1], r.place[2]);
      AudioEmitter_SetVelocity(emitter, r.velocity, 0, 0);
      const AudioVoice* voice = Audio_FindVoiceById(Audio_PlaySound(emitter, 0, 0, 1));
      ASSERT_NE(voice, nullptr);
      TickAt(1000);
      const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(voice));
      float gains[10];
      CalcSourceParams(source, context_, device_.get(), 1.0f, gains);
      for (const float g : gains) EXPECT_TRUE(std::isfinite(g));
      const std::vector<int16_t> out = Render16(480);
      EXPECT_GT(std::count_if(out.begin(), out.end(), [](int16_t v) { return v != 0; }), 400);
      EXPECT_GT(source->frameIndex, 0u);
      AudioEmitter_Free(emitter);
      TickAt(2000);
      TickAt(3000);
    }
  }
}

TEST_F(AudioTickTest, UnknownFalloffModelIsNotAttenuated) {
  Audio_SetFalloffModel(7);
  EXPECT_EQ(console_.Debug(), "Attempting to set audio falloff to unknown model\n");
  console_.Clear();
  const int32_t id = Audio_PlaySoundAt(0, 0, 0, 5000, 100, 1000, 1, 1, 1);
  EXPECT_EQ(console_.Debug(), "Audio falloff is an unknown model\n");
  EXPECT_EQ(GetI(Audio_SourceOf(Audio_FindVoiceById(id)), AL_DISTANCE_MODEL), -1);
  EXPECT_EQ(Audio_GetFalloffModel(), 7);
}

TEST_F(AudioTickTest, ListenerQueriesAndMasterGain) {
  AudioListener_SetPosition(0, 1, 2, 3);
  AudioListener_SetOrientation(0, 0, 0, -1, 0, 1, 0);
  AudioListener_SetPosition(1, 9, 9, 9);  // only listener 0 exists
  const int32_t map = AudioListener_GetData(0);
  ASSERT_GE(map, 0);
  CDS_Map* m = DsMap_Get(map);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Size(), 12);
  DsMap_DestroyIndex(map);
  EXPECT_EQ(AudioListener_GetData(1), -1);
  EXPECT_EQ(AudioListener_GetInfo(1), -1);
  Audio_SetMasterGain(0, -2.0f);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.0f);
  Audio_SetMasterGain(0, 0.75f);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.75f);
  EXPECT_EQ(Audio_GetMasterGain(1), 0.0f);
  TickAt(1000);
  EXPECT_EQ(context_->listener.position[2], 3.0f);
  EXPECT_EQ(context_->listener.at[2], -1.0f);
  EXPECT_EQ(context_->listener.gain, 0.75f);
  // NaN is below 0 too: the gain the game reads back is the one the mixer plays, and no mixer
  // error is left for the next tick to print.
  console_.Clear();
  alGetError();
  Audio_SetMasterGain(0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Audio_GetMasterGain(0), 0.0f);
  EXPECT_EQ(context_->listener.gain, 0.0f);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  TickAt(2000);
  EXPECT_EQ(console_.Debug(), "");
}

// With the engine flag clear the legacy layer plays through the mixer: the engine's listener and
// falloff settings must leave the mixer, and the console, alone.
class AudioEngineClearTest : public MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    Audio_ResetForTests();
  }
  void TearDown() override {
    Audio_ResetForTests();
    MixerFixture::TearDown();
  }
  ConsoleCapture console_;
};

TEST_F(AudioEngineClearTest, MasterGainAndFalloffModelDoNothing) {
  ASSERT_FALSE(g_AudioEngine);
  alDistanceModel(AL_LINEAR_DISTANCE);
  Audio_SetMasterGain(0, 0.25f);
  Audio_SetFalloffModel(2);
  Audio_SetFalloffModel(7);
  EXPECT_EQ(context_->listener.gain, 1.0f);
  EXPECT_EQ(context_->distanceModel, AL_LINEAR_DISTANCE);
  EXPECT_EQ(Audio_GetFalloffModel(), 0);
  EXPECT_EQ(console_.Debug(), "");
}

}  // namespace audio_tick_test
