// Mixing: hand-computed values of the panning table and source gains, the edge cases of
// starting, ending, looping and queueing, and safety against bad positions, pitches and data.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "MixerFixture.h"
#include "host/os/CriticalSection.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sound/MixerRecords.h"
#include "runner/Sound/Mixing.h"
#include "runner/Support/Mutex.h"
#include "testkit/ConsoleCapture.h"

namespace mixing_test {


const ALsource* Record(const ALCcontext* context, ALint id) {
  for (const ALsource* s = context->sourceFirst; s != nullptr; s = s->next) {
    if (s->id == id) return s;
  }
  return nullptr;
}

using MixingTest = MixerFixture;

TEST(PanningTest, RowAnglesByQuadrant) {
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(0), 0.0);
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(64), std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(128), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(192), std::numbers::pi / 2 + std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(256), -std::numbers::pi);
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(384), -std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(aluLUTpos2Angle(448), -std::numbers::pi / 4);
}

TEST(PanningTest, StereoTableAheadRightBehindLeft) {
  ALCdevice_manual device(AL_FORMAT_STEREO16, 48000);
  EXPECT_EQ(device.outputChannels, 2);
  EXPECT_EQ(device.speakerOrder[0], 0);
  EXPECT_EQ(device.speakerOrder[1], 1);
  const float c45 = static_cast<float>(std::cos(std::numbers::pi / 4));
  EXPECT_FLOAT_EQ(device.panning[0][0], c45);  // ahead: both at cos 45
  EXPECT_FLOAT_EQ(device.panning[0][1], c45);
  EXPECT_NEAR(device.panning[128][0], 0.0f, 1e-7);  // right
  EXPECT_FLOAT_EQ(device.panning[128][1], 1.0f);
  EXPECT_FLOAT_EQ(device.panning[384][0], 1.0f);  // left
  EXPECT_NEAR(device.panning[384][1], 0.0f, 1e-7);
  EXPECT_FLOAT_EQ(device.panning[256][0], c45);  // behind: between the two again
  for (int row = 0; row < kPanningRows; ++row) {
    for (int s = 2; s < kSpeakers; ++s) EXPECT_EQ(device.panning[row][s], 0.0f);
  }
}

TEST(PanningTest, SpeakerOrdersByFormatFamily) {
  struct Row {
    ALenum format;
    int channels;
    std::vector<int> order;
  };
  const Row rows[] = {
      {AL_FORMAT_MONO16, 1, {2}},
      {AL_FORMAT_MONO_FLOAT32, 1, {2}},
      {AL_FORMAT_STEREO8, 2, {0, 1}},
      {AL_FORMAT_QUAD16, 4, {4, 0, 1, 5}},
      {AL_FORMAT_51CHN32, 6, {0, 1, 2, 3, 4, 5}},
      {AL_FORMAT_61CHN16, 7, {0, 1, 2, 3, 7, 8, 6}},
      {AL_FORMAT_71CHN8, 8, {0, 1, 2, 3, 7, 8, 4, 5}},
  };
  for (const Row& row : rows) {
    ALCdevice_manual device(row.format, 48000);
    EXPECT_EQ(device.outputChannels, row.channels) << std::hex << row.format;
    for (int i = 0; i < row.channels; ++i) EXPECT_EQ(device.speakerOrder[i], row.order[i]) << std::hex << row.format;
    for (int r = 0; r < kPanningRows; ++r) EXPECT_EQ(device.panning[r][3], 0.0f);  // low-frequency never panned
  }
  ALCdevice_manual mono(AL_FORMAT_MONO8, 48000);
  for (int r = 0; r < kPanningRows; ++r) EXPECT_EQ(mono.panning[r][2], 1.0f);
  // Another format keeps what the device set and gets an all-zero table.
  ALCdevice_manual other(AL_FORMAT_MONO_DOUBLE, 48000);
  EXPECT_EQ(other.outputChannels, 2);
  EXPECT_EQ(other.panning[0][0], 0.0f);
}

TEST(PanningTest, FiveOneFrontRightSitsBetweenCentreAndRight) {
  ALCdevice_manual device(AL_FORMAT_51CHN16, 48000);
  // Row 32: atan(32/96) rad, between front centre (0) and front right (30 degrees).
  const double theta = std::atan(32.0 / 96.0);
  const double alpha = (std::numbers::pi / 2) * theta / (30 * std::numbers::pi / 180);
  EXPECT_FLOAT_EQ(device.panning[32][2], static_cast<float>(std::cos(alpha)));
  EXPECT_FLOAT_EQ(device.panning[32][1], static_cast<float>(std::sin(alpha)));
  EXPECT_EQ(device.panning[32][0], 0.0f);
}

TEST(StereoChannelGainTest, ShareByDeviceChannels) {
  struct Row {
    int device;
    float left[8];
    float right[8];
  };
  const Row rows[] = {
      {1, {0.5f}, {0.5f}},
      {2, {1, 0}, {0, 1}},
      {4, {1, 0, 1, 0}, {0, 1, 0, 1}},
      {6, {1, 0, 0.5f, 0.5f, 1, 0}, {0, 1, 0.5f, 0.5f, 0, 1}},
      {8, {1, 0, 0.5f, 0.5f, 1, 0, 1, 0}, {0, 1, 0.5f, 0.5f, 0, 1, 0, 1}},
      {7, {}, {}},
      {3, {}, {}},
  };
  for (const Row& row : rows) {
    for (int j = 0; j < 8; ++j) {
      EXPECT_EQ(aluStereoChannelGain(row.device, 0, j), j < row.device ? row.left[j] : 0.0f) << row.device << " " << j;
      EXPECT_EQ(aluStereoChannelGain(row.device, 1, j), j < row.device ? row.right[j] : 0.0f) << row.device << " " << j;
    }
  }
}

TEST_F(MixingTest, SourceGainsByPositionAndModel) {
  const ALint id = NewSource();
  const ALsource* s = Record(context_, id);
  const float c45 = static_cast<float>(std::cos(std::numbers::pi / 4));
  struct Row {
    const char* what;
    float x, y, z;
    ALenum model;
    float reference, maximum;
    float left, right;
  };
  const Row rows[] = {
      {"at the listener: ambient only", 0, 0, 0, AL_INVERSE_DISTANCE_CLAMPED, 1, 1e30f, 1 / std::sqrt(2.0f),
       1 / std::sqrt(2.0f)},
      {"ahead at 1", 0, 0, -1, AL_INVERSE_DISTANCE_CLAMPED, 1, 1e30f, c45, c45},
      {"right at 1", 1, 0, 0, AL_INVERSE_DISTANCE_CLAMPED, 1, 1e30f, 0, 1},
      {"ahead at 2: half", 0, 0, -2, AL_INVERSE_DISTANCE_CLAMPED, 1, 1e30f, 0.5f * c45, 0.5f * c45},
      {"ahead at 0.5: clamped to full", 0, 0, -0.5f, AL_INVERSE_DISTANCE_CLAMPED, 1, 1e30f, -1, -1},
      {"linear, reference = maximum: 1 everywhere", 0, 0, -7, AL_LINEAR_DISTANCE, 1, 1, c45, c45},
      {"no model: 1", 0, 0, -9, AL_NONE, 1, 1e30f, c45, c45},
      {"exponent at 4 with rolloff 1: a quarter", 0, 0, -4, AL_EXPONENT_DISTANCE, 1, 1e30f, 0.25f * c45, 0.25f * c45},
      // Far places whose squares pass the float range.
      {"no model, far right", 3e19f, 0, 0, AL_NONE, 1, 1e30f, 0, 1},
      {"no model, far ahead", 0, 0, -3e19f, AL_NONE, 1, 1e30f, c45, c45},
      {"far right, inverse clamped: silent", 3e19f, 0, 0, AL_INVERSE_DISTANCE_CLAMPED, 1, 1e30f, 0, 0},
      {"no model, a distance past the float range: ahead", 3e38f, 3e38f, 0, AL_NONE, 1, 1e30f, c45, c45},
      // A reference distance far beyond the place leaves it at the centre, endless ones too.
      {"right at 100, reference 1e30: ambient only", 100, 0, 0, AL_INVERSE_DISTANCE_CLAMPED, 1e30f, 1e30f,
       1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)},
      {"right at 100, endless reference: ambient only", 100, 0, 0, AL_INVERSE_DISTANCE_CLAMPED,
       std::numeric_limits<float>::infinity(), 1e30f, 1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)},
      {"left at 3, endless reference, no model: ambient only", -3, 0, 0, AL_NONE,
       std::numeric_limits<float>::infinity(), 1e30f, 1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)},
  };
  for (const Row& row : rows) {
    alSource3f(id, AL_POSITION, row.x, row.y, row.z);
    alSourcei(id, AL_DISTANCE_MODEL, row.model);
    alSourcef(id, AL_REFERENCE_DISTANCE, row.reference);
    alSourcef(id, AL_MAX_DISTANCE, row.maximum);
    float gains[10];
    CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
    if (row.left < 0) {
      // Inside the reference distance the gain is 1 and the position is divided by the reference.
      const float w = 0.5f;
      EXPECT_FLOAT_EQ(gains[0], c45 * w + (1 - w) / std::sqrt(2.0f)) << row.what;
    } else {
      EXPECT_NEAR(gains[0], row.left, 1e-6) << row.what;
      EXPECT_NEAR(gains[1], row.right, 1e-6) << row.what;
    }
    EXPECT_EQ(gains[9], 1.0f) << row.what;
    for (int i = 2; i < 9; ++i) EXPECT_EQ(gains[i], 0.0f) << row.what;
  }
}

TEST_F(MixingTest, GainLimitsConeAndListenerGain) {
  const ALint id = NewSource();
  const ALsource* s = Record(context_, id);
  float gains[10];
  alSource3f(id, AL_POSITION, 0, 0, -10);  // inverse clamped: 0.1
  alSourcef(id, AL_MIN_GAIN, 0.3f);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 0.3f * std::cos(std::numbers::pi / 4), 1e-6);
  alSourcef(id, AL_MIN_GAIN, 0.0f);
  alSourcef(id, AL_MAX_GAIN, 0.05f);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 0.05f * std::cos(std::numbers::pi / 4), 1e-6);
  alSourcef(id, AL_MAX_GAIN, 1.0f);
  alListenerf(AL_GAIN, 0.5f);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 0.05f * std::cos(std::numbers::pi / 4), 1e-6);
  alListenerf(AL_GAIN, 1.0f);
  // Facing away (180 degrees) with the outer cone at 90: the cone outer gain.
  alSource3f(id, AL_DIRECTION, 0, 0, -1);
  alSourcef(id, AL_CONE_INNER_ANGLE, 30);
  alSourcef(id, AL_CONE_OUTER_ANGLE, 90);
  alSourcef(id, AL_CONE_OUTER_GAIN, 0.5f);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 0.1f * 0.5f * std::cos(std::numbers::pi / 4), 1e-6);
  // Equal inner and outer angles at the source's angle: full gain, not a division by zero.
  alSource3f(id, AL_DIRECTION, 1, 0, 0);  // 90 degrees off the listener
  alSourcef(id, AL_CONE_INNER_ANGLE, 90);
  alSourcef(id, AL_CONE_OUTER_ANGLE, 90);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[0], 0.1f * std::cos(std::numbers::pi / 4), 1e-6);
}

TEST_F(MixingTest, DopplerPitchFactor) {
  const ALint id = NewSource();
  const ALsource* s = Record(context_, id);
  float gains[10];
  alSource3f(id, AL_POSITION, 0, 0, -10);
  alSource3f(id, AL_VELOCITY, 0, 0, 34.33f);  // towards the listener at a tenth of the speed of sound
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[9], 343.3 / (343.3 - 34.33), 1e-5);
  alSourcef(id, AL_DOPPLER_FACTOR, 0.0f);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_EQ(gains[9], 1.0f);
  // Faster than sound: clamped to limit - 1, a finite factor.
  alSourcef(id, AL_DOPPLER_FACTOR, 1.0f);
  alSource3f(id, AL_VELOCITY, 0, 0, 1e6f);
  CalcSourceParams(s, context_, device_.get(), 1.0f, gains);
  EXPECT_NEAR(gains[9], 343.3f / 1.0f, 1e-2);
}

TEST_F(MixingTest, ClampTableByHand) {
  const float samples[] = {1.5f, -1.5f, 0.99999f, -0.00002f};
  const ALint buffer = NewBuffer(AL_FORMAT_MONO_FLOAT32, samples, sizeof samples, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  alSourcei(id, AL_BUFFER, buffer);
  alSourcePlay(id);
  const std::vector<int16_t> out = Render16(3);  // the last frame is never counted
  const std::vector<int16_t> want = {32767, 32767, -32768, -32768, 32767, 32767};
  EXPECT_EQ(out, want);
  alSourceStop(id);
  alSourcef(id, AL_SAMPLE_OFFSET, 0);
  alSourcePlay(id);
  alSourcef(id, AL_SAMPLE_OFFSET, 3);  // -0.00002 * 32768 = -0.65: truncated toward zero
  const float quiet[] = {-0.00002f, -0.00002f};
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, quiet, sizeof quiet, 48000);
  alSourcei(id, AL_BUFFER, buffer);
  alSourcePlay(id);
  EXPECT_EQ(Render16(1), (std::vector<int16_t>{0, 0}));
}

TEST_F(MixingTest, SourcePlayedTenMillisecondsAfterThePassStarts480FramesIn) {
  std::vector<int16_t> samples(4000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(100 + i);
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples.data(), 8000, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  alSourcei(id, AL_BUFFER, buffer);
  clock_.counter = 2000000;
  Render16(1600);  // the pass that sets the time of the last pass
  Audio_CurrentTime = 2010000;
  alSourcePlay(id);
  clock_.counter = 2033333;
  const std::vector<int16_t> block = Render16(1600);
  for (int f = 0; f < 480; ++f) ASSERT_EQ(block[2 * f], 0) << f;
  for (int f = 480; f < 1600; ++f) ASSERT_EQ(block[2 * f], 100 + (f - 480)) << f;
  EXPECT_EQ(Record(context_, id)->frameIndex, 1120u);
  EXPECT_EQ(Record(context_, id)->mixOffset, 1120);
  // The next block continues where the source is.
  const std::vector<int16_t> next = Render16(1600);
  EXPECT_EQ(next[0], 100 + 1120);
  EXPECT_EQ(Record(context_, id)->frameIndex, 2720u);
}

TEST_F(MixingTest, AppliedGainReadsTheLastPass) {
  const int16_t samples[] = {1000, 1000, 1000, 1000};
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_BUFFER, buffer);
  alSourcei(id, AL_LOOPING, 1);
  alSourcePlay(id);
  Render16(8);
  alSourcef(id, AL_GAIN, 0.5f);
  EXPECT_EQ(GetF(id, AL_GAIN), 1.0f);
  Render16(8);
  EXPECT_EQ(GetF(id, AL_GAIN), 0.5f);
}

TEST_F(MixingTest, PitchTwoOn24kBufferStepsOneFramePerOutputFrame) {
  std::vector<int16_t> samples(100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 10);
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples.data(), 200, 24000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  alSourcei(id, AL_BUFFER, buffer);
  alSourcef(id, AL_PITCH, 2.0f);
  alSourcePlay(id);
  const std::vector<int16_t> out = Render16(10);
  for (int f = 0; f < 10; ++f) EXPECT_EQ(out[2 * f], f * 10);
  EXPECT_EQ(Record(context_, id)->frameIndex, 10u);
  EXPECT_EQ(Record(context_, id)->fraction, 0u);
}

TEST_F(MixingTest, NoMixingFunctionForDoubleSamplesOthersStillMix) {
  ConsoleCapture console;
  const double doubles[] = {0.5, 0.5, 0.5, 0.5};
  const int16_t shorts[] = {1000, 1000, 1000, 1000};
  const ALint doubleBuffer = NewBuffer(AL_FORMAT_STEREO_DOUBLE, doubles, sizeof doubles, 48000);
  const ALint shortBuffer = NewBuffer(AL_FORMAT_MONO16, shorts, sizeof shorts, 48000);
  ASSERT_EQ(alGetError(), AL_NO_ERROR);
  const ALint a = NewSource();
  const ALint b = NewSource();
  alSourcei(a, AL_BUFFER, doubleBuffer);
  alSourcei(b, AL_BUFFER, shortBuffer);
  alSourcei(b, AL_DIRECT_CHANNELS, 1);
  alSourcePlay(a);
  alSourcePlay(b);
  const std::vector<int16_t> out = Render16(2);
  EXPECT_EQ(console.Debug(), "no mixing function for 2 source channels 8 source bytes\n");
  EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, 1000, 1000}));
}

TEST_F(MixingTest, NothingWrittenWithoutACurrentContext) {
  alcMakeContextCurrent(nullptr);
  std::vector<int16_t> out(8, 77);
  device_->Render(out.data(), 4);
  EXPECT_EQ(out, std::vector<int16_t>(8, 77));
  alcMakeContextCurrent(context_);
}

TEST_F(MixingTest, ListenerMaskSilencesButTheSourceStillAdvances) {
  const int16_t samples[] = {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000};
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_BUFFER, buffer);
  alcSetPlayListenerMask(2);
  alSourcePlay(id);
  EXPECT_EQ(Render16(4), std::vector<int16_t>(8, 0));
  EXPECT_EQ(Record(context_, id)->frameIndex, 4u);
  alcSetPlayListenerMask(3);
  alSourcePlay(id);
  EXPECT_NE(Render16(2)[0], 0);
  alSourceSetListenerMask(id, 4);
  EXPECT_EQ(Render16(2), std::vector<int16_t>(4, 0));
}

TEST_F(MixingTest, ASourceSilencedByItsMaskAfterAPartBlockStartMovesOnByWholeBlocks) {
  std::vector<int16_t> samples(8000, 1000);
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples.data(), 16000, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_BUFFER, buffer);
  clock_.counter = 2000000;
  Render16(1600);
  Audio_CurrentTime = 2010000;
  alSourcePlay(id);
  clock_.counter = 2033333;
  Render16(1600);
  ASSERT_EQ(GetI(id, AL_SAMPLE_OFFSET), 1120);
  alSourceSetListenerMask(id, 2);
  EXPECT_EQ(Render16(1600), std::vector<int16_t>(3200, 0));
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 2720);
  Render16(1600);
  EXPECT_EQ(GetI(id, AL_SAMPLE_OFFSET), 4320);
}

TEST_F(MixingTest, LoopingBufferShorterThanABlockWrapsManyTimesInOneAdvance) {
  const int16_t samples[] = {1, 2, 3};
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  alSourcei(id, AL_BUFFER, buffer);
  alSourcei(id, AL_LOOPING, 1);
  alSourcePlay(id);
  const std::vector<int16_t> out = Render16(1600);
  EXPECT_EQ(Record(context_, id)->frameIndex, 1600u % 3u);
  EXPECT_EQ(Record(context_, id)->state, AL_PLAYING);
  for (int f = 0; f < 1600; ++f) ASSERT_EQ(out[2 * f], samples[f % 3]) << f;
}

TEST_F(MixingTest, TwoBuffersRefilledAsTheyPlayGiveEveryChunkOnceAndInOrder) {
  // Fed as the stream threads feed a voice: each played buffer is unqueued, refilled with the next
  // chunk and queued again between blocks; a source that ran dry is played again. Blocks do not
  // line up with the chunks, and the feeder misses two blocks once.
  constexpr int kChunk = 100;
  constexpr int kChunks = 12;
  auto value = [](int chunk, int i) { return static_cast<int16_t>(1 + chunk * kChunk + i); };  // never 0
  int16_t halves[2][kChunk] = {};
  ALint buffers[2] = {};
  alGenBuffers(2, buffers);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  int next = 0;
  auto fill = [&](ALint buffer) {
    int16_t* half = halves[buffer == buffers[0] ? 0 : 1];
    for (int i = 0; i < kChunk; ++i) half[i] = value(next, i);
    ++next;
    alBufferData(buffer, AL_FORMAT_MONO16, half, sizeof halves[0], 48000);
    alSourceQueueBuffers(id, 1, &buffer);
  };
  fill(buffers[0]);
  fill(buffers[1]);
  alSourcePlay(id);
  std::vector<int16_t> played;
  int silent = 0;
  for (int block = 0; block < 40; ++block) {
    const std::vector<int16_t> out = Render16(70);
    for (int f = 0; f < 70; ++f) {
      ASSERT_EQ(out[2 * f], out[2 * f + 1]) << block;
      if (out[2 * f] == 0) ++silent;
      else played.push_back(out[2 * f]);
    }
    if (block == 6 || block == 7) continue;  // the feeder is late
    for (ALint processed = GetI(id, AL_BUFFERS_PROCESSED); processed > 0 && next < kChunks; --processed) {
      ALint done = 0;
      alSourceUnqueueBuffers(id, 1, &done);
      fill(done);
    }
    if (GetI(id, AL_SOURCE_STATE) == AL_STOPPED && GetI(id, AL_BUFFERS_QUEUED) > GetI(id, AL_BUFFERS_PROCESSED)) {
      alSourcePlay(id);
    }
  }
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_STOPPED);
  // What ran dry lost only its very last frame, as every sound's end does; the rest came once, in order.
  std::vector<int16_t> want;
  for (int c = 0; c < kChunks; ++c) {
    for (int i = 0; i < kChunk; ++i) want.push_back(value(c, i));
  }
  const int16_t lostAtTheUnderrun = value(5, kChunk - 1);
  want.erase(std::find(want.begin(), want.end(), lostAtTheUnderrun));
  want.pop_back();  // the end of the stream
  EXPECT_EQ(played, want);
  EXPECT_EQ(silent, 40 * 70 - static_cast<int>(want.size()));
}

TEST_F(MixingTest, ZeroLengthBuffersNeverSpin) {
  // A generated buffer without data has length 0: looping it would wrap forever.
  ConsoleCapture console;
  ALint empty = 0;
  alGenBuffers(1, &empty);
  const ALint looped = NewSource();
  alSourcei(looped, AL_BUFFER, empty);
  alSourcei(looped, AL_LOOPING, 1);
  alSourcePlay(looped);
  EXPECT_EQ(Render16(16), std::vector<int16_t>(32, 0));
  EXPECT_EQ(GetI(looped, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(console.Debug(), "no mixing function for 0 source channels 0 source bytes\n");
  console.Clear();
  // In a queue it is passed over.
  const int16_t samples[] = {300, 400};
  const ALint full = NewBuffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000);
  ALint empty2 = 0;
  alGenBuffers(1, &empty2);
  const ALint queued = NewSource();
  alSourcei(queued, AL_DIRECT_CHANNELS, 1);
  alSourcei(queued, AL_LOOPING, 1);
  const ALint ids[] = {empty2, full};
  alSourceQueueBuffers(queued, 2, ids);
  alSourcePlay(queued);
  // The empty buffer has no layout to mix: one silent pass moves the source past it.
  EXPECT_EQ(Render16(4), std::vector<int16_t>(8, 0));
  EXPECT_EQ(console.Debug(), "no mixing function for 0 source channels 0 source bytes\n");
  const std::vector<int16_t> out = Render16(4);
  EXPECT_EQ(out[0], 300);
  EXPECT_EQ(out[2], 400);
  EXPECT_EQ(out[4], 300);  // looping the buffer it reached
  EXPECT_EQ(GetI(queued, AL_BUFFERS_PROCESSED), 1);
}

TEST_F(MixingTest, DeletingABufferThatIsPlayingDetachesItFirst) {
  auto* owned = static_cast<int16_t*>(MemAllocClear(64 * sizeof(int16_t)));
  for (int i = 0; i < 64; ++i) owned[i] = 2000;
  std::vector<int16_t> caller(64, 3000);
  ALint buffers[2] = {};
  alGenBuffers(2, buffers);
  alBufferData(buffers[0], AL_FORMAT_MONO16, owned, 128, 48000);
  alBufferMarkOwned(buffers[0]);
  alBufferData(buffers[1], AL_FORMAT_MONO16, caller.data(), 128, 48000);
  const ALint attached = NewSource();
  alSourcei(attached, AL_BUFFER, buffers[0]);
  const ALint queued = NewSource();
  alSourceQueueBuffers(queued, 2, buffers);  // the first one is already attached elsewhere: not a queue link
  alSourcePlay(attached);
  alSourcePlay(queued);
  Render16(8);
  alDeleteBuffers(2, buffers);  // frees the owned samples
  caller.clear();
  caller.shrink_to_fit();  // the caller may free its samples once the delete returns
  EXPECT_EQ(Render16(8), std::vector<int16_t>(16, 0));
  EXPECT_EQ(GetI(attached, AL_BUFFER), 0);
  EXPECT_EQ(GetI(queued, AL_BUFFER), 0);
  EXPECT_EQ(GetI(queued, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(GetI(queued, AL_BUFFERS_PROCESSED), 0);
  EXPECT_FALSE(alIsBuffer(buffers[0]));
}

TEST_F(MixingTest, BuffersDeletedAndRefilledWhileAThreadMixes) {
  // The mixing thread pulls blocks without pause while this thread plays, refills, deletes and
  // frees samples: the context mutex keeps every pass away from freed data (the sanitizer build
  // would report a read of it).
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    std::vector<int16_t> out(2 * 256);
    while (!stop.load()) device_->Render(out.data(), 256);
  });
  const ALint source = NewSource();
  const ALint other = NewSource();
  for (int round = 0; round < 300; ++round) {
    auto samples = std::make_unique<int16_t[]>(512);
    for (int i = 0; i < 512; ++i) samples[i] = static_cast<int16_t>(i * round);
    auto shorter = std::make_unique<int16_t[]>(8);
    for (int i = 0; i < 8; ++i) shorter[i] = static_cast<int16_t>(-i);
    ALint buffers[2] = {};
    alGenBuffers(2, buffers);
    alBufferData(buffers[0], AL_FORMAT_STEREO16, samples.get(), 1024, 44100);
    alBufferData(buffers[1], AL_FORMAT_MONO16, samples.get(), 1024, 22050);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, buffers[0]);
    alSourcei(source, AL_LOOPING, round & 1);
    alSourcePlay(source);
    alSourceStop(other);
    alSourceQueueBuffers(other, 1, &buffers[1]);
    alSourcePlay(other);
    std::this_thread::yield();
    alBufferData(buffers[1], AL_FORMAT_MONO16, shorter.get(), 16, 48000);  // shrinks under a playing source
    std::this_thread::yield();
    alDeleteBuffers(2, buffers);
    samples.reset();
    shorter.reset();
  }
  stop.store(true);
  mixer.join();
  EXPECT_EQ(GetI(source, AL_BUFFER), 0);
  EXPECT_EQ(GetI(other, AL_BUFFERS_QUEUED), 0);
}

TEST_F(MixingTest, ASoundPlayedWhileAThreadMixesIsMixedBeforeItMovesOn) {
  // This thread snatches the context mutex whenever it is free and plays a sound half a block
  // long each time the last play has ended. Every play must be mixed before the block's advance
  // moves it on: one let in between the two would end unheard, still marked just started.
  const std::vector<int16_t> samples(32, 10000);
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples.data(), 64, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_BUFFER, buffer);
  const ALsource* s = Record(context_, id);
  std::atomic<int> blocks{0};
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    std::vector<int16_t> out(2 * 64);
    while (!stop.load()) {
      device_->Render(out.data(), 64);
      ++blocks;
    }
  });
  int plays = 0;
  int unheard = 0;
  // Ends on the plays, not on a count of blocks: on a busy machine this thread, taking the mutex
  // again the moment it lets go, can keep the mixer out until it is descheduled, and the mixer
  // then runs through any count of blocks with no play between them.
  while (plays < 200 && blocks.load() < 4000000) {
    if (!host::CriticalSection_TryEnter(context_->mutex->section)) continue;
    if (s->state != AL_PLAYING) {
      if (plays > 0 && s->justStarted != 0) ++unheard;
      alSourcePlay(id);
      ++plays;
    }
    host::CriticalSection_Leave(context_->mutex->section);
  }
  stop.store(true);
  mixer.join();
  EXPECT_GT(plays, 100);
  EXPECT_EQ(unheard, 0) << "of " << plays << " plays";
}

TEST_F(MixingTest, DeletedSourceLetsGoOfDeletedBuffers) {
  const int16_t samples[] = {10, 20, 30, 40};
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000);
  ALint id = NewSource();
  alSourcei(id, AL_BUFFER, buffer);
  alSourcePlay(id);
  alDeleteSources(1, &id);
  alDeleteBuffers(1, &buffer);
  id = NewSource();  // the same record, playing, keeps no pointer to the freed buffer
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(GetI(id, AL_BUFFER), 0);
  EXPECT_EQ(Render16(4), std::vector<int16_t>(8, 0));
}

TEST_F(MixingTest, RefillingShorterAndOffsetsPastTheEndStaySafe) {
  std::vector<int16_t> longData(1000, 1000);
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, longData.data(), 2000, 48000);
  const ALint looped = NewSource();
  alSourcei(looped, AL_DIRECT_CHANNELS, 1);
  alSourcei(looped, AL_BUFFER, buffer);
  alSourcei(looped, AL_LOOPING, 1);
  const ALint once = NewSource();
  alSourcei(once, AL_BUFFER, buffer);
  alSourcePlay(looped);
  alSourcePlay(once);
  Render16(900);
  // Refilled with 4 frames while both are 900 frames in (the mixer never runs meanwhile).
  std::vector<int16_t> shortData = {-100, -200, -300, -400};
  alBufferData(buffer, AL_FORMAT_MONO16, shortData.data(), 8, 48000);
  longData.clear();
  longData.shrink_to_fit();
  const std::vector<int16_t> out = Render16(4);
  EXPECT_EQ(out[0], -100);  // 900 mod 4 = 0
  EXPECT_EQ(GetI(once, AL_SOURCE_STATE), AL_STOPPED);
  // Offsets far beyond the data: the looping source wraps, the other one ends.
  alSourcef(looped, AL_SAMPLE_OFFSET, 4.0e9f);
  alSourcePlay(once);
  alSourcef(once, AL_SAMPLE_OFFSET, 1.0e30f);
  const std::vector<int16_t> after = Render16(2);
  EXPECT_EQ(after[0], shortData[static_cast<uint32_t>(4.0e9f) % 4u]);
  EXPECT_EQ(GetI(once, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(MixingTest, QueueOfMixedLayoutsEndsThePassAtTheChange) {
  const int16_t mono[] = {1000, 2000, 3000};
  const int16_t stereo[] = {-1000, -2000, -3000, -4000, -5000, -6000};
  const ALint a = NewBuffer(AL_FORMAT_MONO16, mono, sizeof mono, 48000);
  const ALint b = NewBuffer(AL_FORMAT_STEREO16, stereo, sizeof stereo, 48000);
  const ALint id = NewSource();
  alSourcei(id, AL_DIRECT_CHANNELS, 1);
  const ALint ids[] = {a, b};
  alSourceQueueBuffers(id, 2, ids);
  alSourcePlay(id);
  // The change of layout ends the pass's data as the end of a queue would (the frame written
  // last is not counted), instead of reading stereo samples as mono ones.
  const std::vector<int16_t> out = Render16(4);
  EXPECT_EQ(out, (std::vector<int16_t>{1000, 1000, 2000, 2000, 0, 0, 0, 0}));
  EXPECT_EQ(GetI(id, AL_BUFFERS_PROCESSED), 1);
  // The stereo buffer mixes in the next pass, from where the advance put the source.
  EXPECT_EQ(Render16(1), (std::vector<int16_t>{-3000, -4000}));
  EXPECT_EQ(GetI(id, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(MixingTest, AbsurdPitchesAndPositionsStayFinite) {
  std::vector<int16_t> samples(64, 8000);
  const ALint buffer = NewBuffer(AL_FORMAT_MONO16, samples.data(), 128, 48000);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const ALint fast = NewSource();
  alSourcei(fast, AL_BUFFER, buffer);
  alSourcei(fast, AL_LOOPING, 1);
  alSourcef(fast, AL_PITCH, 1e30f);
  const ALint lost = NewSource();
  alSourcei(lost, AL_BUFFER, buffer);
  alSource3f(lost, AL_POSITION, nan, inf, -inf);
  alSource3f(lost, AL_VELOCITY, inf, nan, 1e38f);
  alSourcePlay(fast);
  alSourcePlay(lost);
  const std::vector<int16_t> out = Render16(32);
  EXPECT_EQ(out.size(), 64u);
  EXPECT_EQ(GetI(fast, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_LT(Record(context_, fast)->frameIndex, 64u);
  alSourcef(fast, AL_PITCH, nan);  // refused: the pitch must be a number at least 0
  EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
}

}  // namespace mixing_test
