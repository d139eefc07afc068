// The Ogg manager with its threads: stream groups serving voices, sync groups, the tick that
// hands ended voices back and prints the threads' reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "OggFixtures.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/OggAudio.h"
#include "runner/Sound/SoundAsset.h"
#include "runner/Support/Timing.h"
#include "testkit/ConsoleCapture.h"

namespace ogg_streaming_test {

constexpr int32_t kVoices = 8;

// A manual device on the real clock; the test renders while the threads decode.
class OggManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Timing_Init();
    device_ = std::make_unique<ALCdevice_manual>(AL_FORMAT_STEREO16, 44100);
    context_ = alcCreateContext(device_.get(), nullptr);
    alcMakeContextCurrent(context_);
    alGenSources(kVoices, sources_);
    alGetError();
  }
  void TearDown() override {
    ogg_.Shutdown();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    device_.reset();
    alGetError();
  }
  std::vector<int16_t> Render(int32_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    device_->Render(out.data(), frames);
    return out;
  }
  // Renders in small steps, as a device thread would, until done() holds; false on time-out.
  template <typename Pred>
  bool RenderUntil(Pred done, int milliseconds, std::vector<int16_t>* played = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      const std::vector<int16_t> out = Render(512);
      if (played != nullptr) played->insert(played->end(), out.begin(), out.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return done();
  }
  ALint State(ALint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
  }
  // Waits without rendering, so what the threads queue stays unplayed.
  template <typename Pred>
  static bool WaitFor(Pred done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  }
  // True once a sync group's thread has just started its source: two blocks queued, full gain.
  bool SyncJustStarted(const OggSyncGroup* sync) {
    if (sync->framesQueued != 2 * (kOggBlockBytes / 4) || State(sync->source) != AL_PLAYING) return false;
    MixerLock lock;
    return Mixer_FindSource(context_, sync->source)->gain == 1.0f;
  }
  // Renders a stereo sync group only once its thread has refilled what was played, so it never
  // runs dry however late the thread wakes.
  std::vector<int16_t> RenderRefilled(const OggSyncGroup* sync, size_t frames) {
    std::vector<int16_t> played;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (played.size() / 2 < frames && std::chrono::steady_clock::now() < end) {
      ALint processed = 0;
      ALint queued = 0;
      alGetSourcei(sync->source, AL_BUFFERS_PROCESSED, &processed);
      alGetSourcei(sync->source, AL_BUFFERS_QUEUED, &queued);
      if (processed != 0 || queued != 2 || State(sync->source) != AL_PLAYING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const std::vector<int16_t> out = Render(512);
      played.insert(played.end(), out.begin(), out.end());
    }
    return played;
  }
  // The frame of played at which a sound starting with a zero sample begins (the mixer may
  // start a source part-way into a block).
  static size_t FirstFrame(const std::vector<int16_t>& played) {
    size_t sounding = 0;
    while (sounding < played.size() && played[sounding] == 0) ++sounding;
    return sounding / 2 > 0 ? sounding / 2 - 1 : 0;
  }
  // The tone as the one sound (voice 6) of a new sync group of a four-group manager; the group, or
  // -1 when the tone could not be made or played.
  int32_t ToneInSyncGroup(const OggFixture& tone, SoundAsset* sound, bool looping) {
    if (tone.ogg.empty()) return -1;
    *sound = OggFixture_Sound(tone, "tone");
    ogg_.Init(4, kVoices, sources_);
    const int32_t group = ogg_.CreateSyncGroup(looping);
    return ogg_.PlaySound(6, sound, looping, 0.0f, 1, group) == 0 ? group : -1;
  }
  // Checks that played holds `frames` stereo frames of the reference from its first sounding frame
  // on, silence after the reference's end.
  static void ExpectReferenceFromFirstFrame(const std::vector<int16_t>& played, const std::vector<int16_t>& reference,
                                            size_t frames) {
    const size_t start = FirstFrame(played);
    ASSERT_GE(played.size() / 2, start + frames);
    for (size_t f = 0; f < frames; ++f) {
      for (size_t c = 0; c < 2; ++c) {
        const int want = f * 2 < reference.size() ? reference[f * 2 + c] : 0;
        ASSERT_NEAR(played[(start + f) * 2 + c], want, 6) << "frame " << f << ", channel " << c;
      }
    }
  }
  // A three-second stereo tone playing on voice 0 of a one-group manager: its channel, or null
  // when the tone could not be made or did not start.
  SOggChannel* PlayTone() {
    const OggFixture& tone = OggFixture_Tone(44100, 2, 3.0);
    if (tone.ogg.empty()) return nullptr;
    tone_ = OggFixture_Sound(tone, "music");
    ogg_.Init(1, 2, sources_);
    ogg_.PlaySound(0, &tone_, false, 0.0f, 1, -1);
    if (!RenderUntil([&] { return State(sources_[0]) == AL_PLAYING; }, 3000)) return nullptr;
    return ogg_.FindChannel(0, -1);
  }

  std::unique_ptr<ALCdevice_manual> device_;
  ALCcontext* context_ = nullptr;
  ALint sources_[kVoices] = {};
  SoundAsset tone_{};
  COggAudio ogg_;
};

TEST_F(OggManagerTest, InitCutsTheChannelsToAMultipleOfTheGroups) {
  ogg_.Init(4, 7, sources_);
  EXPECT_EQ(ogg_.GroupCount(), 4);
  EXPECT_EQ(ogg_.ChannelCount(), 4);
  EXPECT_EQ(ogg_.FindChannel(1, -1), nullptr);  // its group has not started yet
}

TEST_F(OggManagerTest, AStreamPlaysOnItsVoiceAndTheTickAfterItsEndReleasesTheVoice) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 0.3);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone, "music");
  ogg_.Init(2, kVoices, sources_);
  // Voice 5: group 1, channel 2.
  EXPECT_EQ(ogg_.PlaySound(5, &sound, false, 0.0f, 1, -1), 2);
  SOggChannel* channel = ogg_.FindChannel(5, -1);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->voice, 5);
  EXPECT_EQ(channel->source, sources_[5]);
  ASSERT_TRUE(RenderUntil([&] { return State(sources_[5]) == AL_PLAYING; }, 3000));
  uint8_t oggVoices[kVoices] = {};
  oggVoices[5] = 1;
  EXPECT_EQ(ogg_.Tick(oggVoices, kVoices), 0);
  std::vector<int16_t> played;
  ASSERT_TRUE(RenderUntil([&] { return ogg_.Tick(oggVoices, kVoices) == 1; }, 5000, &played));
  EXPECT_EQ(State(sources_[5]), AL_STOPPED);
  size_t sounding = 0;
  for (int16_t s : played) sounding += s != 0 ? 1 : 0;
  EXPECT_GT(sounding, tone.reference.size() * 9 / 10);
  EXPECT_LE(sounding, tone.reference.size());
}

TEST_F(OggManagerTest, ALoopingStreamKeepsPlayingAndAStopEndsIt) {
  const OggFixture& tone = OggFixture_Tone(44100, 1, 0.1);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone, "loop");
  ogg_.Init(1, 2, sources_);
  ogg_.PlaySound(0, &sound, true, 0.0f, 1, -1);
  SOggChannel* channel = ogg_.FindChannel(0, -1);
  ASSERT_TRUE(RenderUntil([&] { return channel->refills >= 4; }, 5000));  // well past its 0.1 s
  uint8_t oggVoices[2] = {1, 0};
  EXPECT_EQ(ogg_.Tick(oggVoices, 2), 0);
  ogg_.Stop(0);
  ASSERT_TRUE(RenderUntil([&] { return ogg_.Tick(oggVoices, 2) == 1; }, 3000));
  EXPECT_EQ(State(sources_[0]), AL_STOPPED);
}

TEST_F(OggManagerTest, ADeletedSoundIsReleasedOnlyOnceNoChannelStreamsIt) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  auto* sound = new SoundAsset(OggFixture_Sound(tone, "doomed"));
  sound->path = static_cast<char*>(MemoryManager_Alloc(8, __FILE__, __LINE__, true));  // freed by the release
  sound->streamed = false;
  ogg_.Init(1, 2, sources_);
  ogg_.PlaySound(0, sound, true, 0.0f, 1, -1);
  ogg_.QueueDeletion(sound);
  ASSERT_TRUE(RenderUntil([&] { return State(sources_[0]) == AL_PLAYING; }, 3000));
  ogg_.Tick(nullptr, 0);
  EXPECT_EQ(ogg_.PendingDeletions(), 1);
  ogg_.Stop(0);
  ASSERT_TRUE(RenderUntil([&] {
    ogg_.Tick(nullptr, 0);
    return ogg_.PendingDeletions() == 0;
  }, 3000));
  // A sound nobody streams goes at the next tick; one left at shut-down goes with it.
  ogg_.QueueDeletion(new SoundAsset);
  ogg_.Tick(nullptr, 0);
  EXPECT_EQ(ogg_.PendingDeletions(), 0);
  ogg_.QueueDeletion(new SoundAsset);
  ogg_.Shutdown();
  EXPECT_EQ(ogg_.PendingDeletions(), 0);
}

TEST_F(OggManagerTest, PausingAStreamWhoseStartIsStillPendingHasNoEffect) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 1.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone, "music");
  ogg_.Init(1, 2, sources_);
  ogg_.PlaySound(1, &sound, false, 0.0f, 1, -1);
  ogg_.Pause(1);  // the thread has not taken the request up yet
  ASSERT_TRUE(RenderUntil([&] { return State(sources_[1]) == AL_PLAYING; }, 3000));
  ogg_.Pause(1);
  EXPECT_EQ(State(sources_[1]), AL_PAUSED);
  ogg_.Resume(1);
  EXPECT_EQ(State(sources_[1]), AL_PLAYING);
}

TEST_F(OggManagerTest, SetPositionSeeksAPlayingStream) {
  SOggChannel* channel = PlayTone();
  ASSERT_NE(channel, nullptr);
  ogg_.SetPosition(0, 2.5f);
  // After the seek the decoder sits two blocks past 2.5 s (both buffers filled from there).
  ASSERT_TRUE(RenderUntil([&] { return channel->seekMs == 2500; }, 3000));
  ASSERT_TRUE(RenderUntil([&] { return OggStream_PcmTell(&channel->stream) >= 110250 + 8192; }, 3000));
}

// A script's position is a float: 0.7 is a shade under 0.7, yet it names 700 ms, not 699.
TEST_F(OggManagerTest, SetPositionSeeksToTheMillisecondTheScriptGave) {
  SOggChannel* channel = PlayTone();
  ASSERT_NE(channel, nullptr);
  for (const auto& [seconds, ms] : {std::pair{0.7f, 700}, std::pair{2.3f, 2300}, std::pair{0.9f, 900}}) {
    ogg_.SetPosition(0, seconds);
    // Refills read whole blocks of 4,096 frames from the frame sought.
    const int64_t frame = int64_t{ms} * 44100 / 1000;
    ASSERT_TRUE(RenderUntil(
        [&] {
          const int64_t past = OggStream_PcmTell(&channel->stream) - frame;
          return channel->seekMs == ms && past >= 8192 && past % 4096 == 0;
        },
        3000))
        << seconds << " s sought " << channel->seekMs << " ms";
  }
}

TEST_F(OggManagerTest, PlayRequestsTheManagerRefuses) {
  ConsoleCapture console;
  ogg_.Init(1, 2, sources_);
  SoundAsset streamed;
  streamed.name = "far";
  streamed.streamed = true;
  EXPECT_EQ(ogg_.PlaySound(0, &streamed, false, 0.0f, 1, -1), -1);
  EXPECT_EQ(console.Debug(), "COggAudio::PlaySound- could not find audio file for sound far\n");
  SoundAsset sound;
  EXPECT_EQ(ogg_.PlaySound(2, &sound, false, 0.0f, 1, -1), -1);   // beyond the channels
  EXPECT_EQ(ogg_.PlaySound(-1, &sound, false, 0.0f, 1, -1), -1);
  EXPECT_EQ(ogg_.PlaySound(0, &sound, false, 0.0f, 1, 3), -1);    // no such sync group
}

TEST_F(OggManagerTest, StreamInfoIsReadFromTheStream) {
  const OggFixture& tone = OggFixture_Tone(22050, 1, 0.5, 1000.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone, "info");
  ogg_.ReadStreamInfo(&sound);
  EXPECT_EQ(sound.rate, 22050);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.samples, 11025);
  EXPECT_FLOAT_EQ(sound.lengthSeconds, 0.5f);
  // A streamed sound whose file is not in the bundle keeps its values.
  ConsoleCapture console;
  SoundAsset missing;
  missing.name = "gone";
  missing.streamed = true;
  missing.fileName = "no_such_file.ogg";
  ogg_.ReadStreamInfo(&missing);
  EXPECT_EQ(missing.path, nullptr);
  EXPECT_EQ(missing.rate, 0);
  EXPECT_THAT(console.Debug(), ::testing::StartsWith("can't find file for gone at "));
  EXPECT_THAT(console.Debug(), ::testing::EndsWith("no_such_file.ogg\n"));
}

TEST_F(OggManagerTest, ASyncGroupPlaysItsSoundsTogetherAndIgnoresAPlayRequestWhilePlaying) {
  const OggFixture& a = OggFixture_Tone(44100, 2, 2.0, 300.0);
  const OggFixture& b = OggFixture_Tone(44100, 2, 1.0, 500.0);
  ASSERT_FALSE(a.ogg.empty());
  SoundAsset first = OggFixture_Sound(a, "a");
  SoundAsset second = OggFixture_Sound(b, "b");
  SoundAsset third = OggFixture_Sound(b, "c");
  ogg_.Init(4, kVoices, sources_);  // two channels per group
  ConsoleCapture console;
  const int32_t group = ogg_.CreateSyncGroup(true);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(ogg_.SyncCount(), 1);
  EXPECT_FALSE(ogg_.SyncGroupIsPlaying(group));
  EXPECT_EQ(ogg_.PlaySound(6, &first, true, 0.0f, 1, group), 0);
  EXPECT_EQ(ogg_.PlaySound(7, &second, true, 0.0f, 1, group), 1);
  EXPECT_EQ(ogg_.PlaySound(2, &third, true, 0.0f, 1, group), -1);
  EXPECT_EQ(console.Debug(), "Too many sounds added to sync group, not adding this one.\n");
  EXPECT_EQ(ogg_.FindChannel(7, group), ogg_.SyncGroup(group)->channels[1]);
  console.Clear();

  ogg_.SyncGroupPlay(group);
  EXPECT_TRUE(ogg_.SyncGroupIsPlaying(group));
  OggSyncGroup* sync = ogg_.SyncGroup(group);
  ASSERT_TRUE(RenderUntil([&] { return State(sync->source) == AL_PLAYING; }, 3000));
  std::vector<int16_t> played;
  ASSERT_TRUE(RenderUntil([&] { return sync->framesQueued >= 4 * 4096; }, 5000, &played));
  EXPECT_GT(ogg_.SyncGroupGetPosition(group), 0.0);
  EXPECT_EQ(ogg_.SyncGroupGetPosition(5), -1.0);
  size_t sounding = 0;
  for (int16_t s : played) sounding += s != 0 ? 1 : 0;
  EXPECT_GT(sounding, played.size() / 2);

  ogg_.SyncGroupPlay(group);
  ASSERT_TRUE(RenderUntil([&] {
    ogg_.Tick(nullptr, 0);
    return !console.Debug().empty();
  }, 3000));
  EXPECT_EQ(console.Debug(), "(0): OggSyncThread already playing, ignoring new play request\n");
  EXPECT_EQ(State(sync->source), AL_PLAYING);

  ogg_.SyncGroupPause(group);
  ASSERT_TRUE(RenderUntil([&] { return State(sync->source) == AL_PAUSED; }, 3000));
  ogg_.SyncGroupResume(group);
  ASSERT_TRUE(RenderUntil([&] { return State(sync->source) == AL_PLAYING; }, 3000));
  ogg_.SyncGroupStop(group);
  EXPECT_FALSE(ogg_.SyncGroupIsPlaying(group));
  ASSERT_TRUE(RenderUntil([&] { return State(sync->source) == AL_STOPPED; }, 3000));
  ogg_.DestroySyncGroup(group);
  EXPECT_EQ(ogg_.SyncGroup(group), nullptr);
  EXPECT_EQ(ogg_.CreateSyncGroup(false), 0);  // the freed slot is used again
}

// The group's output, sample for sample, is its sounds summed with their gains, from the same
// first frame: a looping group wraps each at its own length, one that does not loop falls silent
// after each sound's end (Tremor and the reference decoder differ by a few steps per sound).
TEST_F(OggManagerTest, ASyncGroupSumsItsSoundsFromTheirFirstFrameLoopingOrOnce) {
  const OggFixture& a = OggFixture_Tone(44100, 2, 2.0, 300.0);
  const OggFixture& b = OggFixture_Tone(44100, 2, 1.0, 500.0);
  ASSERT_FALSE(a.ogg.empty());
  ogg_.Init(4, kVoices, sources_);
  for (const bool looping : {true, false}) {
    SoundAsset first = OggFixture_Sound(a, "a");
    SoundAsset second = OggFixture_Sound(b, "b");
    first.gain = 0.5f;
    const int32_t group = ogg_.CreateSyncGroup(looping);
    ogg_.PlaySound(6, &first, true, 0.0f, 1, group);
    ogg_.PlaySound(7, &second, true, 0.0f, 1, group);
    ogg_.SyncGroupPlay(group);
    OggSyncGroup* sync = ogg_.SyncGroup(group);
    // Nothing is rendered until the thread has started the source at its full gain: a block
    // mixed before then would be lost or glide up from the gain of 0 the source was made with.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      ASSERT_LT(std::chrono::steady_clock::now(), end);
      MixerLock lock;
      const ALsource* source = Mixer_FindSource(context_, sync->source);
      if (source->state == AL_PLAYING && source->gain == 1.0f) break;
    }
    // Each block is rendered only once the thread has refilled what was played, so the group
    // never runs dry however late the thread wakes.
    std::vector<int16_t> played;
    while (played.size() / 2 < 96000 && std::chrono::steady_clock::now() < end) {
      ALint processed = 0;
      ALint queued = 0;
      alGetSourcei(sync->source, AL_BUFFERS_PROCESSED, &processed);
      alGetSourcei(sync->source, AL_BUFFERS_QUEUED, &queued);
      if (processed != 0 || queued != 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const std::vector<int16_t> out = Render(512);
      played.insert(played.end(), out.begin(), out.end());
    }
    EXPECT_EQ(sync->underruns.load(), 0);
    // Both tones start at 0: the group's frame 0 is the one before the first sounding frame (the
    // mixer may start a source part-way into a block).
    size_t sounding = 0;
    while (sounding < played.size() && played[sounding] == 0) ++sounding;
    const size_t start = sounding / 2 > 0 ? sounding / 2 - 1 : 0;
    ASSERT_GE(played.size() / 2, start + 95000);
    const size_t la = a.reference.size() / 2;
    const size_t lb = b.reference.size() / 2;
    ASSERT_EQ(lb, 44100u);
    for (size_t f = 0; f < 95000; ++f) {
      for (size_t c = 0; c < 2; ++c) {
        int want = 0;
        if (looping || f < la) want += static_cast<int>(0.5f * a.reference[(f % la) * 2 + c]);
        if (looping || f < lb) want += b.reference[(f % lb) * 2 + c];
        ASSERT_NEAR(played[(start + f) * 2 + c], std::clamp(want, -32767, 32767), 6)
            << (looping ? "looping" : "once") << ", frame " << f << ", channel " << c;
      }
    }
    ogg_.DestroySyncGroup(group);
  }
}

// Two opposite requests that the group's thread takes up in the same cycle end as the later of
// the two asks (as the group's playing flag already says): neither is lost behind the other.
TEST_F(OggManagerTest, OppositeRequestsTakenUpTogetherEndAsTheLaterOneAsks) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 2.0);
  ASSERT_FALSE(tone.ogg.empty());
  SoundAsset sound = OggFixture_Sound(tone, "tone");
  ogg_.Init(4, kVoices, sources_);
  const int32_t group = ogg_.CreateSyncGroup(true);
  ASSERT_EQ(ogg_.PlaySound(0, &sound, true, 0.0f, 1, group), 0);
  OggSyncGroup* sync = ogg_.SyncGroup(group);
  using Request = void (COggAudio::*)(int32_t);
  const Request start = &COggAudio::SyncGroupPlay, stop = &COggAudio::SyncGroupStop;
  const Request pause = &COggAudio::SyncGroupPause, resume = &COggAudio::SyncGroupResume;
  struct Case {
    const char* name;
    ALint before;
    Request first, second;
    ALint state;
  };
  const Case cases[] = {
      {"start then stop while playing", AL_PLAYING, start, stop, AL_STOPPED},
      {"stop then start while stopped", AL_STOPPED, stop, start, AL_PLAYING},
      {"stop then start while playing (the start is ignored)", AL_PLAYING, stop, start, AL_PLAYING},
      {"pause then resume while playing", AL_PLAYING, pause, resume, AL_PLAYING},
      {"resume then pause while paused", AL_PAUSED, resume, pause, AL_PAUSED},
      // The start is ignored, the pause is not.
      {"start then pause while playing", AL_PLAYING, start, pause, AL_PAUSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ALint sounding = c.before == AL_STOPPED ? AL_STOPPED : AL_PLAYING;
    if (State(sync->source) != sounding) {
      (ogg_.*(sounding == AL_STOPPED ? stop : start))(group);
      ASSERT_TRUE(RenderUntil([&] { return State(sync->source) == sounding; }, 3000));
    }
    if (c.before == AL_PAUSED) {
      ogg_.SyncGroupPause(group);
      ASSERT_TRUE(RenderUntil([&] { return State(sync->source) == AL_PAUSED; }, 3000));
    }
    // The thread has taken up every request of the set-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    (ogg_.*c.first)(group);
    (ogg_.*c.second)(group);
    // Several cycles of the thread; without rendering the source stays where they left it.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(State(sync->source), c.state);
    EXPECT_EQ(ogg_.SyncGroupIsPlaying(group), c.state != AL_STOPPED);
  }
  ogg_.DestroySyncGroup(group);
}

// A start asked for while the group is paused plays it again from its first frame: the blocks
// still queued from before are taken back, not queued a second time and played on from the
// frame the pause left them at.
TEST_F(OggManagerTest, AStartWhilePausedPlaysTheGroupAgainFromItsFirstFrame) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 2.0, 300.0);
  SoundAsset sound;
  const int32_t group = ToneInSyncGroup(tone, &sound, true);
  ASSERT_NE(group, -1);
  OggSyncGroup* sync = ogg_.SyncGroup(group);
  const int32_t block = kOggBlockBytes / 4;
  ogg_.SyncGroupPlay(group);
  ASSERT_TRUE(WaitFor([&] { return SyncJustStarted(sync); }));
  // Into the fourth block, so the queue's order and frame index differ from a fresh start.
  ASSERT_EQ(RenderRefilled(sync, 3 * block + 1024).size() / 2, 3u * block + 1024);
  ogg_.SyncGroupPause(group);
  ASSERT_TRUE(WaitFor([&] { return State(sync->source) == AL_PAUSED; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  alGetError();

  ogg_.SyncGroupPlay(group);
  ASSERT_TRUE(WaitFor([&] { return SyncJustStarted(sync); }));
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  ALint queued = 0;
  alGetSourcei(sync->source, AL_BUFFERS_QUEUED, &queued);
  EXPECT_EQ(queued, 2);
  EXPECT_DOUBLE_EQ(ogg_.SyncGroupGetPosition(group), 2.0 * block / 44100.0);

  ExpectReferenceFromFirstFrame(RenderRefilled(sync, 3 * block), tone.reference, 2u * block);
  ogg_.DestroySyncGroup(group);
}

// A group that does not loop, started again once its sounds have ended, plays them whole again.
TEST_F(OggManagerTest, AGroupThatDoesNotLoopPlaysItsEndedSoundsWholeWhenStartedAgain) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 0.5, 500.0);
  SoundAsset sound;
  const int32_t group = ToneInSyncGroup(tone, &sound, false);
  ASSERT_NE(group, -1);
  OggSyncGroup* sync = ogg_.SyncGroup(group);
  const size_t length = tone.reference.size() / 2;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ogg_.SyncGroupPlay(group);
    ASSERT_TRUE(WaitFor([&] { return SyncJustStarted(sync); }));
    // Past the sound's end: the group plays on in silence.
    ExpectReferenceFromFirstFrame(RenderRefilled(sync, length + 3 * (kOggBlockBytes / 4)), tone.reference,
                                  length + 4096);
    if (HasFatalFailure()) return;
    ogg_.SyncGroupStop(group);
    ASSERT_TRUE(WaitFor([&] { return State(sync->source) == AL_STOPPED; }));
  }
  ogg_.DestroySyncGroup(group);
}

// The mixer hands a deleted source back as it was, and a sync group's source may be one a voice
// played on (after the channel count changed). The group plays its blocks one after another at
// its own rate, whatever that voice left set; a voice given the group's source afterwards is not
// left on the group's direct channels.
TEST_F(OggManagerTest, ASyncGroupSourceIsNoLeftoverOfTheVoiceThatHadItNorLeavesOneBehind) {
  ALint leftover = 0;
  alGenSources(1, &leftover);
  alSourcei(leftover, AL_LOOPING, 1);
  alSourcef(leftover, AL_PITCH, 2.0f);
  alDeleteSources(1, &leftover);
  const OggFixture& tone = OggFixture_Tone(44100, 2, 2.0, 300.0);
  SoundAsset sound;
  const int32_t group = ToneInSyncGroup(tone, &sound, true);
  ASSERT_NE(group, -1);
  OggSyncGroup* sync = ogg_.SyncGroup(group);
  ASSERT_EQ(sync->source, leftover);
  ogg_.SyncGroupPlay(group);
  ASSERT_TRUE(WaitFor([&] { return SyncJustStarted(sync); }));
  const int32_t block = kOggBlockBytes / 4;
  ExpectReferenceFromFirstFrame(RenderRefilled(sync, 4 * block), tone.reference, 3u * block);
  ogg_.DestroySyncGroup(group);

  ALint voice = 0;
  alGenSources(1, &voice);
  ASSERT_EQ(voice, leftover);
  MixerLock lock;
  EXPECT_EQ(Mixer_FindSource(context_, voice)->directChannels, 0);
}

// The game thread sets a sound's gain while its group's thread mixes it: once the blocks mixed
// before the change have played, the group is silent.
TEST_F(OggManagerTest, ASyncGroupFollowsAGainTheGameSetsWhileItPlays) {
  const OggFixture& tone = OggFixture_Tone(44100, 2, 2.0, 300.0);
  SoundAsset sound;
  const int32_t group = ToneInSyncGroup(tone, &sound, true);
  ASSERT_NE(group, -1);
  ogg_.SyncGroupPlay(group);
  OggSyncGroup* sync = ogg_.SyncGroup(group);
  std::vector<int16_t> before;
  ASSERT_TRUE(RenderUntil([&] { return sync->framesQueued >= 3 * 4096; }, 5000, &before));
  EXPECT_NE(std::count(before.begin(), before.end(), 0), static_cast<std::ptrdiff_t>(before.size()));

  SoundAsset_SetGain(&sound, 0.0f);
  // Two blocks were queued at the old gain and one glides down to the new one.
  const int64_t changed = sync->framesQueued;
  ASSERT_TRUE(RenderUntil([&] { return sync->framesQueued >= changed + 4 * 4096; }, 5000));
  const int64_t silent = sync->framesQueued;
  std::vector<int16_t> after;
  ASSERT_TRUE(RenderUntil([&] { return sync->framesQueued >= silent + 2 * 4096; }, 5000, &after));
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(std::count(after.begin(), after.end(), 0), static_cast<std::ptrdiff_t>(after.size()));
  ogg_.SyncGroupStop(group);
}

TEST_F(OggManagerTest, ASyncGroupWhoseStreamCannotOpenFinishesAndTheTickFreesIt) {
  const std::vector<uint8_t> junk(300, 7);
  SoundAsset bad = OggFixture_Sound(junk, "bad");
  ogg_.Init(1, 2, sources_);
  ConsoleCapture console;
  const int32_t group = ogg_.CreateSyncGroup(false);
  ogg_.PlaySound(0, &bad, false, 0.0f, 1, group);
  ogg_.SyncGroupPlay(group);
  ASSERT_TRUE(RenderUntil([&] {
    ogg_.Tick(nullptr, 0);
    return ogg_.SyncGroup(group) == nullptr;
  }, 3000));
  EXPECT_THAT(console.Debug(), ::testing::MatchesRegex("\\(0\\): ov_open_callbacks error -[0-9]+\nfailed to open stream file!\n"));
}

}  // namespace ogg_streaming_test
