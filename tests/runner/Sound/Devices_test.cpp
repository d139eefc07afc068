// Output and capture devices: the fallback to silent output, the silent device's pacing, the
// real SDL path on its disk driver (output written to a file, capture read from one), the
// capture conversion and ring, and the device queries.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/Audio.h"
#include "runner/Sound/Devices.h"
#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/MixerRecords.h"
#include "runner/Sound/RingBuffer.h"
#include "runner/Support/Timing.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"

namespace devices_test {

constexpr const char* kFallback = "Could not initialize audio output device.  Falling back to use dummy output.\n";

// Waits until done() holds or the time runs out; true when it held.
template <typename Pred>
bool WaitFor(Pred done, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// A capture query earlier in the process (any script asking for recorders) keeps SDL's audio
// open on the driver it started with: a test that picks its own driver starts it afresh.
void StopSdlAudio() {
  while (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ALint SourceState(ALint source) {
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

std::vector<int16_t> Sine16(int32_t rate, double hz, int32_t frames, double amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    samples[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
  }
  return samples;
}

// SDL's disk driver for the scope, its capture device reading these 32-bit float samples.
struct DiskCapture {
  explicit DiskCapture(const std::vector<float>& signal) {
    std::ofstream file(input, std::ios::binary);
    file.write(reinterpret_cast<const char*>(signal.data()), static_cast<std::streamsize>(signal.size() * 4));
  }
  testkit::ScratchDir dir{"audio_in"};
  const std::string input = dir.File("in.raw");
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv in{"SDL_DISKAUDIOFILEIN", input.c_str()};
  ScopedEnv out{"SDL_DISKAUDIOFILE", dir.File("out.raw").c_str()};
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StopSdlAudio();
    Timing_Init();
    alGetError();
  }
  void TearDown() override {
    alutExit();
    alGetError();
    StopSdlAudio();
  }
};

TEST_F(DeviceTest, WithoutAnEndpointAlutInitFallsBackToTheSilentDeviceWhoseSourcesStillEndInRealTime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  ConsoleCapture console;
  ASSERT_TRUE(alutInit(nullptr, nullptr));
  EXPECT_EQ(console.Main(), kFallback);
  // The failed set-up was read and handled: it leaves no error for the next caller to report.
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
  ASSERT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
  EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "VARadoDI Device");
  EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
  EXPECT_EQ(device->updateSize, 1600);
  EXPECT_EQ(device->rate, 48000);

  // A fifth of a second of sound: stopped after about that long, not at once and not never.
  const std::vector<int16_t> tone = Sine16(48000, 440.0, 9600, 0.5);
  ALint buffer = 0;
  ALint source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALint>(tone.size() * 2), 48000);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, buffer);
  const auto started = std::chrono::steady_clock::now();
  alSourcePlay(source);
  EXPECT_EQ(SourceState(source), AL_PLAYING);
  ASSERT_TRUE(WaitFor([&] { return SourceState(source) == AL_STOPPED; }, 5000));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_GE(took.count(), 150);
  EXPECT_GT(dynamic_cast<ALCdevice_null*>(device)->blocksMixed.load(), 0);
  EXPECT_TRUE(alutExit());
}

TEST_F(DeviceTest, AlutInitAndExitRefuseWhatTheyCannotDo) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  ConsoleCapture console;
  EXPECT_FALSE(alutExit());
  int argc = 0;
  EXPECT_FALSE(alutInit(&argc, nullptr));
  char* argv[] = {nullptr};
  EXPECT_FALSE(alutInit(nullptr, argv));
  EXPECT_FALSE(alut_IsOpen());
  EXPECT_TRUE(alutInit(&argc, argv));
  EXPECT_FALSE(alutInit(nullptr, nullptr));
  EXPECT_TRUE(alutExit());
  EXPECT_FALSE(alutExit());
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST_F(DeviceTest, AStaleMixerErrorDoesNotSendTheOutputToTheSilentDevice) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ConsoleCapture console;
  Mixer_SetError(AL_INVALID_NAME);
  ALCdevice_struct* device = alcOpenDevice(nullptr);
  ASSERT_NE(device, nullptr);
  EXPECT_NE(dynamic_cast<ALCdevice_wasapi*>(device), nullptr);
  EXPECT_EQ(console.Main(), "");
  EXPECT_TRUE(alcCloseDevice(device));
}

// -headless: the platform's silent driver plays the real output path when nothing else was chosen.
TEST_F(DeviceTest, HeadlessOutputUsesTheSilentPlatformDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", nullptr);
  ConsoleCapture console;
  ALC_UseHeadlessOutput();
  ASSERT_TRUE(alutInit(nullptr, nullptr));
  EXPECT_EQ(console.Main(), "");
  EXPECT_NE(dynamic_cast<ALCdevice_wasapi*>(alcGetContextsDevice(alcGetCurrentContext())), nullptr);
  EXPECT_STREQ(host::audio::CurrentDriver(), "dummy");
  EXPECT_TRUE(alutExit());
}

// The output's period: short on the silent driver, whose thread sleeps a whole period between
// calls and must wake before the device can close; the usual 1,024 frames on a driver that plays.
TEST(SdlOutputPeriod, TheSilentDriverCallsBackInShortPeriods) {
  struct Case {
    const char* driver;
    int32_t frames;
  };
  testkit::ScratchDir dir("audio_period");
  ScopedEnv file("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str());
  for (const Case& c : {Case{"dummy", 256}, Case{"disk", 1024}}) {
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    StopSdlAudio();
    struct Seen {
      std::atomic<int32_t> calls{0};
      std::atomic<int32_t> frames{0};
    } seen;
    host::audio::OutputBackend backend;
    host::audio::MixFormat mix{};
    std::string error;
    // SDL hands the callback a buffer of silence, left as it is.
    const auto fill = [](void* user, void*, int32_t frames) {
      auto* s = static_cast<Seen*>(user);
      s->frames = frames;
      ++s->calls;
    };
    ASSERT_TRUE(host::audio::OpenOutput(&backend, &mix, fill, &seen, &error)) << c.driver << ": " << error;
    EXPECT_STREQ(host::audio::CurrentDriver(), c.driver);
    backend.start(&backend);
    EXPECT_TRUE(WaitFor([&] { return seen.calls.load() >= 2; }, 5000)) << c.driver;
    backend.stop(&backend);
    backend.close(&backend);
    EXPECT_EQ(seen.frames.load(), c.frames) << c.driver;
  }
}

// The silent device mixes whole 1,600-frame blocks as they fall due: 30 a second at 48 kHz,
// several in a row when it is late, never one it does not owe yet.
TEST(NullDevicePacing, MixesOnlyTheBlocksThatTimeHasMadeDue) {
  ALCdevice_null device;
  ALCcontext* context = alcCreateContext(&device, nullptr);
  alcMakeContextCurrent(context);
  device.ResetClock(0);
  EXPECT_EQ(device.MixDue(33332), 0);
  EXPECT_EQ(device.MixDue(33334), 1);
  EXPECT_EQ(device.MixDue(33334), 0);
  EXPECT_EQ(device.MixDue(1000000), 29);  // a late look catches up in one go
  EXPECT_EQ(device.blocksMixed.load(), 30);
  EXPECT_EQ(device.MixDue(1000000), 0);
  EXPECT_EQ(device.MixDue(2000000), 30);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}

// 16 frames at 48 kHz last 333.33 us, a time no whole number of microseconds gives: a second owes
// exactly 3,000 blocks, and the rounding must never add up to one more.
TEST(NullDevicePacing, OwesNoExtraBlockWhenABlockLastsAFractionOfAMicrosecond) {
  ALCdevice_null device;
  device.updateSize = 16;
  ALCcontext* context = alcCreateContext(&device, nullptr);
  alcMakeContextCurrent(context);
  device.ResetClock(0);
  EXPECT_EQ(device.MixDue(1000000), 3000);
  EXPECT_EQ(device.MixDue(1000000), 0);
  EXPECT_EQ(device.MixDue(1000333), 0);
  EXPECT_EQ(device.MixDue(1000334), 1);
  device.ResetClock(5000000);  // a new start counts afresh
  EXPECT_EQ(device.MixDue(5000333), 0);
  EXPECT_EQ(device.MixDue(5000334), 1);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}

TEST(NullDevicePacing, ItsThreadKeepsPaceWithTheClock) {
  Timing_Init();
  auto* device = new ALCdevice_null;
  ALCcontext* context = alcCreateContext(device, nullptr);
  alcMakeContextCurrent(context);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(device->StartPlayback());
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  device->StopPlayback();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const int64_t mixed = device->blocksMixed.load();
  alcMakeContextCurrent(nullptr);
  delete device;  // joins the thread
  alcDestroyContext(context);
  EXPECT_LE(mixed, static_cast<int64_t>(seconds * 30.0) + 1);
  EXPECT_GE(mixed, 8);  // 0.4 s owes 12; a loaded machine may run late
}

TEST(OutputFormat, TheEndpointMixFormatMapsToTheMixerFormat) {
  struct Case {
    int32_t channels, bits;
    bool isFloat;
    ALenum format;
  };
  const Case cases[] = {
      {2, 32, true, AL_FORMAT_STEREO_FLOAT32}, {4, 32, true, AL_FORMAT_QUAD32}, {6, 32, true, AL_FORMAT_51CHN32},
      {7, 32, true, AL_FORMAT_61CHN32},        {8, 32, true, AL_FORMAT_71CHN32}, {1, 32, true, AL_FORMAT_MONO_FLOAT32},
      {3, 32, true, AL_FORMAT_MONO_FLOAT32},   {2, 16, false, AL_FORMAT_STEREO16}, {6, 16, false, AL_FORMAT_51CHN16},
      {5, 16, false, AL_FORMAT_MONO16},        {2, 8, false, AL_FORMAT_STEREO8},  {8, 8, false, AL_FORMAT_71CHN8},
      {3, 8, false, AL_FORMAT_MONO8},          {2, 24, false, AL_FORMAT_STEREO_FLOAT32},
  };
  for (const Case& c : cases) {
    host::audio::MixFormat mix;
    mix.rate = 48000;
    mix.channels = c.channels;
    mix.bitsPerSample = c.bits;
    mix.isFloat = c.isFloat;
    EXPECT_EQ(ALC_FormatOfMix(mix), c.format) << c.channels << " channels, " << c.bits << " bits";
  }
}

// Plays 16-bit mono samples on the direct path of the current context; returns the source.
ALint PlayDirect(const std::vector<int16_t>& samples, int32_t rate) {
  ALint buffer = 0;
  ALint source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALint>(samples.size() * 2), rate);
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, buffer);
  alSourcei(source, AL_DIRECT_CHANNELS, 1);
  alSourcePlay(source);
  return source;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real SDL output path on its disk driver: a played tone reaches the file the driver writes.
TEST_F(DeviceTest, ATonePlayedThroughTheSdlDiskDriverIsWrittenToItsFile) {
  testkit::ScratchDir dir("audio_out");
  const std::string file = dir.File("out.raw");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
  ConsoleCapture console;
  ASSERT_TRUE(alutInit(nullptr, nullptr));
  EXPECT_EQ(console.Main(), "");
  ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
  ASSERT_NE(dynamic_cast<ALCdevice_wasapi*>(device), nullptr);
  EXPECT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
  const int32_t rate = device->rate;

  // A quarter second of 1 kHz at half scale, centred on the direct path.
  const std::vector<int16_t> tone = Sine16(rate, 1000.0, rate / 4, 0.5);
  const ALint source = PlayDirect(tone, rate);
  ASSERT_TRUE(WaitFor([&] { return SourceState(source) == AL_STOPPED; }, 5000));
  ASSERT_TRUE(alutExit());

  const std::vector<uint8_t> bytes = ReadFile(file);
  const size_t frames = bytes.size() / 8;
  ASSERT_GT(frames, tone.size());
  std::vector<float> left(frames);
  std::vector<float> right(frames);
  for (size_t i = 0; i < frames; ++i) {
    std::memcpy(&left[i], bytes.data() + 8 * i, 4);
    std::memcpy(&right[i], bytes.data() + 8 * i + 4, 4);
  }
  size_t first = 0;
  while (first < frames && left[first] == 0.0f) ++first;
  ASSERT_GT(first, 0u);
  --first;  // the tone starts at a zero crossing
  ASSERT_LT(first + tone.size(), frames);
  // The tone's own samples, scaled alike on both sides, with nothing but silence after it.
  size_t loud = 0;
  size_t crossings = 0;
  float peak = 0.0f;
  for (size_t i = first; i < first + tone.size() - 1; ++i) {
    EXPECT_FLOAT_EQ(left[i], right[i]) << i;
    peak = std::max(peak, std::fabs(left[i]));
    if (std::fabs(left[i]) > 0.05f) ++loud;
    if ((left[i] < 0.0f) != (left[i + 1] < 0.0f)) ++crossings;
  }
  EXPECT_GT(peak, 0.2f);
  EXPECT_LE(peak, 0.51f);
  EXPECT_GT(loud, tone.size() * 8 / 10);
  EXPECT_NEAR(static_cast<double>(crossings), 500.0, 3.0);  // 250 periods of 1 kHz
  // Sample by sample the output follows the tone with one fixed gain.
  const float gain = left[first + 12] / (tone[12] / 32768.0f);
  for (size_t i = 0; i < tone.size(); i += 97) {
    EXPECT_NEAR(left[first + i], gain * tone[i] / 32768.0f, 2e-3f) << i;
  }
  for (size_t i = first + tone.size() + 2; i < frames; ++i) ASSERT_EQ(left[i], 0.0f) << i;
}

// SDL hands the callback a block it has not cleared: a block the mixer leaves unwritten (no
// context is current) must still reach the driver as silence, not as the block mixed before it.
TEST_F(DeviceTest, ABlockTheMixerLeavesUnwrittenReachesTheSdlDiskDriverAsSilence) {
  testkit::ScratchDir dir("audio_gap");
  const std::string file = dir.File("out.raw");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
  ASSERT_TRUE(alutInit(nullptr, nullptr));
  ALCcontext* context = alcGetCurrentContext();
  const int32_t rate = alcGetContextsDevice(context)->rate;
  // A steady level, so any block mixed from it is loud throughout.
  const std::vector<int16_t> level(static_cast<size_t>(rate) * 4, 16384);
  PlayDirect(level, rate);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_TRUE(alcMakeContextCurrent(nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(alcMakeContextCurrent(context));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(alutExit());

  const std::vector<uint8_t> bytes = ReadFile(file);
  const size_t frames = bytes.size() / 8;
  // The longest run of silent frames after the level began.
  size_t first = 0;
  float sample = 0.0f;
  while (first < frames && (std::memcpy(&sample, bytes.data() + 8 * first, 4), sample == 0.0f)) ++first;
  ASSERT_LT(first, frames);
  size_t run = 0;
  size_t longest = 0;
  for (size_t i = first; i < frames; ++i) {
    std::memcpy(&sample, bytes.data() + 8 * i, 4);
    run = sample == 0.0f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // The 300 ms without a context hold at least a tenth of a second of silence.
  EXPECT_GT(longest, static_cast<size_t>(rate) / 10);
}

// Capture through the SDL disk driver: its capture device reads 32-bit float mono at 16 kHz from
// a file, and the device turns it into 16-bit samples in its ring.
TEST_F(DeviceTest, CaptureFromTheSdlDiskDriverFillsTheRingWithSilenceThenWithTheRecordedSamples) {
  std::vector<float> signal(16000 * 4);
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = 0.25f + 0.5f * static_cast<float>(i % 100) / 100.0f;
  DiskCapture disk(signal);
  ConsoleCapture console;
  const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list[0], '\0');
  const std::string name = list;

  ALCdevice_struct* device = alcCaptureOpenDevice(name.c_str());
  ASSERT_NE(device, nullptr) << console.Debug();
  auto* capture = dynamic_cast<ALCdevice_capture_wasapi*>(device);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->captureRate, 16000);
  EXPECT_EQ(capture->ring.capacity, 64000);

  // Before the start the ring fills with zeros.
  ALint available = 0;
  ASSERT_TRUE(WaitFor([&] { alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &available); return available >= 300; }, 3000));
  std::vector<int16_t> silence(static_cast<size_t>(available), 7);
  alcCaptureSamples(device, silence.data(), available);
  for (int16_t s : silence) ASSERT_EQ(s, 0);

  alcCaptureStart(device);
  std::vector<int16_t> got;
  ASSERT_TRUE(WaitFor([&] {
    ALint n = 0;
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &n);
    std::vector<int16_t> piece(static_cast<size_t>(n));
    alcCaptureSamples(device, piece.data(), n);
    got.insert(got.end(), piece.begin(), piece.end());
    return got.size() > 2000 && got.back() != 0;
  }, 5000));
  alcCaptureStop(device);
  EXPECT_TRUE(alcCaptureCloseDevice(device));
  delete device;
  // Every recorded sample is one of the signal's values, converted by truncation.
  size_t recorded = 0;
  for (int16_t s : got) {
    if (s == 0) continue;
    ++recorded;
    bool known = false;
    for (int k = 0; k < 100 && !known; ++k) {
      known = s == static_cast<int16_t>((0.25f + 0.5f * static_cast<float>(k) / 100.0f) * 32767.0f);
    }
    ASSERT_TRUE(known) << s;
  }
  EXPECT_GT(recorded, 1000u);
}

// The endpoint's format is only known once it is open, and packets are read in that format: none
// may arrive before the opener has taken it on and starts the stream.
TEST_F(DeviceTest, ACaptureStreamDeliversNoPacketBeforeItIsStarted) {
  DiskCapture disk(std::vector<float>(16000 * 4, 0.5f));
  ASSERT_NE(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
  std::atomic<int> packets{0};
  const host::audio::PacketFn count = [](void* user, const void*, int32_t, bool) {
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
  };
  host::audio::MixFormat want;
  want.rate = 16000;
  want.channels = 1;
  want.bitsPerSample = 32;
  want.isFloat = true;
  host::audio::MixFormat got;
  std::string error;
  host::audio::CaptureStream* stream = host::audio::OpenCapture(0, want, 160, &got, count, &packets, &error);
  ASSERT_NE(stream, nullptr) << error;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // ten packets' time
  EXPECT_EQ(packets.load(), 0);
  host::audio::StartCapture(stream);
  EXPECT_TRUE(WaitFor([&] { return packets.load() > 0; }, 3000));
  host::audio::CloseCapture(stream);
}

TEST(CaptureDevices, ANameTheLastListDidNotHoldIsNotFound) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  ConsoleCapture console;
  alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  EXPECT_EQ(alcCaptureOpenDevice("No Such Microphone"), nullptr);
  EXPECT_EQ(console.Debug(), "could not find device No Such Microphone\n");
}

TEST(CaptureDevices, QueriesTheDeviceLayerDoesNotAnswer) {
  ConsoleCapture console;
  ALCdevice_null device;
  ALint value = 99;
  alcGetIntegerv(&device, 0x1234, 1, &value);
  EXPECT_EQ(value, 99);
  EXPECT_EQ(alcGetString(&device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
  EXPECT_EQ(alcGetString(&device, 0x777), nullptr);
  EXPECT_EQ(console.Debug(),
            "VARadoDi alcGetIntegerv currently does not support parameter 4660\n"
            "VARadoDi alcGetString currently does not support getting the name of a device\n"
            "VARadoDi alcGetString currently does not support parameter 1911\n");
  // The silent device has no samples; a size of 0 leaves the answer alone.
  alcGetIntegerv(&device, ALC_CAPTURE_SAMPLES, 1, &value);
  EXPECT_EQ(value, 0);
  value = 5;
  alcGetIntegerv(&device, ALC_CAPTURE_SAMPLES, 0, &value);
  EXPECT_EQ(value, 5);
}

// 48 kHz stereo float in 480-frame packets: 160 steps, the last one dropped.
TEST(CaptureConversion, StereoFloatAt48kHzGives159SamplesPer480FramePacket) {
  std::vector<float> packet(960);
  for (size_t i = 0; i < 480; ++i) {
    packet[2 * i] = 0.5f;
    packet[2 * i + 1] = static_cast<float>(i) / 1000.0f;
  }
  int16_t out[kCaptureOutSamples];
  int32_t consumed = 0;
  const int32_t n = Capture_Convert(packet.data(), 480, 2, 32, 48000, out, kCaptureOutSamples, &consumed);
  EXPECT_EQ(n, 159);
  EXPECT_EQ(consumed, 480);
  for (int32_t k = 0; k < n; ++k) {
    const float l = 0.5f;
    const float r = static_cast<float>(3 * k) / 1000.0f;
    ASSERT_EQ(out[k], static_cast<int16_t>((l * 32767.0f + r * 32767.0f) * 0.5f)) << k;
  }
}

TEST(CaptureConversion, FormatsTheConversionTakesAndTheOnesItRefuses) {
  const std::vector<int16_t> mono16 = {1, -2, 3, 32767, -32768};
  int16_t out[kCaptureOutSamples] = {};
  int32_t consumed = 0;
  // 16-bit mono passes through unchanged, whatever its rate.
  EXPECT_EQ(Capture_Convert(mono16.data(), 5, 1, 16, 44100, out, kCaptureOutSamples, &consumed), 5);
  EXPECT_EQ(std::vector<int16_t>(out, out + 5), mono16);
  EXPECT_EQ(Capture_Convert(mono16.data(), 2, 2, 16, 16000, out, kCaptureOutSamples, &consumed), -1);
  EXPECT_EQ(Capture_Convert(mono16.data(), 2, 1, 8, 16000, out, kCaptureOutSamples, &consumed), -1);
  // Mono float at 16 kHz: one output per input frame but the last.
  const float mono[4] = {0.0f, 0.5f, -0.5f, 1.0f};
  EXPECT_EQ(Capture_Convert(mono, 4, 1, 32, 16000, out, kCaptureOutSamples, &consumed), 3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 16383);
  EXPECT_EQ(out[2], -16383);
}

// Float capture may go past full scale (or be NaN): the 16-bit sample is clamped, not undefined.
TEST(CaptureConversion, FloatSamplesBeyondFullScaleAreClampedToTheSixteenBitRange) {
  struct Case {
    int32_t channels;
    float left, right;  // right is unused for mono
    int16_t expected;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {1, 1.5f, 0.0f, 32767},
      {1, -3.0f, 0.0f, -32768},
      {1, 1e30f, 0.0f, 32767},
      {1, nan, 0.0f, 0},
      {1, 1.0f, 0.0f, 32767},
      {1, -1.0f, 0.0f, -32767},
      {2, 1.5f, 1.5f, 32767},
      {2, -3.0f, -2.0f, -32768},
      {2, 1.5f, -1.5f, 0},
      {2, 1.0f, 1.0f, 32767},
  };
  for (const Case& c : cases) {
    // The last frame of a packet is not converted: a silent one follows.
    const float packet[4] = {c.left, c.right, 0.0f, 0.0f};
    const float mono[2] = {c.left, 0.0f};
    int16_t out[4] = {};
    int32_t consumed = 0;
    const int32_t n = Capture_Convert(c.channels == 1 ? mono : packet, 2, c.channels, 32, 16000, out, 4, &consumed);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0], c.expected) << c.channels << " channel(s) of " << c.left << ", " << c.right;
  }
}

// Packets larger than the conversion area are converted piece by piece: nothing is written past
// either area (the sanitizer build would stop it), and every piece is delivered.
TEST(CaptureConversion, PacketsOfAnySizeAreConvertedInPiecesThatFitTheAreas) {
  struct Case {
    int32_t rate, channels, frames, expected;
  };
  const Case cases[] = {
      {16000, 1, 5000, 2047 + 2047 + 903},   // pieces of 2,048 frames, each losing its last step
      {48000, 2, 3000, 341 + 341 + 317},     // 1,024-frame pieces of stereo float
      {8000, 1, 3000, 2048 + 2048 + 1903},   // upsampling: the output area fills first
  };
  for (const Case& c : cases) {
    ALCdevice_capture_wasapi device(0);
    RingBuffer_Create(&device.ring, 64000);
    device.captureRate = c.rate;
    device.channels = c.channels;
    device.bitsPerSample = 32;
    device.StartCapture();
    std::vector<float> packet(static_cast<size_t>(c.frames * c.channels), 0.25f);
    device.OnPacket(packet.data(), c.frames, false);
    EXPECT_EQ(device.AvailableSamples(), c.expected) << c.rate << " Hz, " << c.channels << " channels";
  }
}

TEST(CaptureConversion, AnUnhandledFormatIsReportedAndDeliversNothing) {
  ConsoleCapture console;
  ALCdevice_capture_wasapi device(0);
  RingBuffer_Create(&device.ring, 64000);
  device.channels = 2;
  device.bitsPerSample = 16;
  const int16_t packet[8] = {};
  device.OnPacket(packet, 4, false);
  EXPECT_EQ(device.AvailableSamples(), 0);
  EXPECT_EQ(console.Debug(), "Unhandled input format : 2 channels, 16 bits per sample\n");
}

TEST(CaptureRing, HoldsOneByteLessThanItsCapacityAndMovesWhatFits) {
  RingBuffer ring;
  RingBuffer_Create(&ring, 64000);
  std::vector<uint8_t> in(70000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(RingBuffer_Write(&ring, in.data(), 70000), 63999);
  EXPECT_EQ(RingBuffer_Available(&ring), 63999);
  EXPECT_EQ(RingBuffer_Write(&ring, in.data(), 10), 0);
  std::vector<uint8_t> out(70000);
  EXPECT_EQ(RingBuffer_Read(&ring, out.data(), 60000), 60000);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 60000, in.begin()));
  // Wrapping past the end in both directions.
  EXPECT_EQ(RingBuffer_Write(&ring, in.data() + 100, 5000), 5000);
  EXPECT_EQ(RingBuffer_Read(&ring, out.data(), 70000), 3999 + 5000);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 3999, in.begin() + 60000));
  EXPECT_TRUE(std::equal(out.begin() + 3999, out.begin() + 8999, in.begin() + 100));
  EXPECT_EQ(RingBuffer_Available(&ring), 0);
  EXPECT_EQ(RingBuffer_Read(&ring, out.data(), 10), 0);
  RingBuffer_Destroy(&ring);
}

// A full ring takes whole samples only, so later samples keep their byte pairing.
TEST(CaptureRing, ACaptureThatOverflowsTheRingKeepsWholeSamples) {
  ALCdevice_capture_wasapi device(0);
  RingBuffer_Create(&device.ring, 64000);
  device.channels = 1;
  device.bitsPerSample = 16;
  device.StartCapture();
  std::vector<int16_t> packet(2000, 0x0102);
  for (int i = 0; i < 17; ++i) device.OnPacket(packet.data(), 2000, false);
  EXPECT_EQ(RingBuffer_Available(&device.ring), 63998);
  std::vector<int16_t> out(31999);
  device.CaptureSamples(out.data(), 31999);
  for (int16_t s : out) ASSERT_EQ(s, 0x0102);
}

}  // namespace devices_test
