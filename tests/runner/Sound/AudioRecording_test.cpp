// Recorders on SDL's disk capture driver: the device list and its map, the refusals with their
// texts, event 73 only once more than a tenth of a second waits (then with every waiting sample
// in a new buffer that the request list deletes after the event), and stopping.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AudioEvents.h"
#include "AudioFixture.h"
#include "host/audio/Audio.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Devices.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"

namespace audio_recording_test {

class AudioRecordingTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    // The capture list keeps the platform's audio running with the driver it started with.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0 && std::string(host::audio::CurrentDriver()) != "disk") {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Buffer_FreeAll();
    Async_ResetForTests();
    // A second of a constant signal for the disk driver's capture device to read.
    std::vector<float> signal(16000, 0.5f);
    std::ofstream out(input_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(signal.data()), static_cast<std::streamsize>(signal.size() * 4));
  }
  void TearDown() override {
    Audio_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    // Later tests expect the driver of their own environment, not this one's files.
    if (std::string(host::audio::CurrentDriver()) == "disk") SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioFixture::TearDown();
  }

  // The capture device behind a recorder.
  static ALCdevice_capture_wasapi* CaptureOf(int32_t recorder) {
    return dynamic_cast<ALCdevice_capture_wasapi*>(Audio_State().recorders[static_cast<size_t>(recorder)]->device);
  }

  testkit::ScratchDir dir_{"audio_record"};
  std::string input_ = dir_.File("in.raw");
  ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv in_{"SDL_DISKAUDIOFILEIN", input_.c_str()};
  ScopedEnv out_{"SDL_DISKAUDIOFILE", dir_.File("out.raw").c_str()};
};

TEST_F(AudioRecordingTest, TheDeviceListAndItsMap) {
  const int32_t count = Audio_GetRecorderCount();
  ASSERT_GE(count, 1);
  const int32_t map = Audio_GetRecorderInfo(0);
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapText(map, "name"), Audio_State().captureNames[0]);
  EXPECT_EQ(MapNumber(map, "index"), 0);
  EXPECT_EQ(MapNumber(map, "data_format"), 4);
  EXPECT_EQ(MapNumber(map, "sample_rate"), 16000);
  EXPECT_EQ(MapNumber(map, "channels"), 0);
  console_.Clear();
  EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
  EXPECT_EQ(Audio_GetRecorderInfo(count), -1);
  EXPECT_EQ(Audio_GetRecorderInfo(count + 1), -1);
  EXPECT_EQ(Audio_StartRecording(-2), -1);
  EXPECT_EQ(Audio_StartRecording(count), -1);
  EXPECT_EQ(Audio_StopRecording(0), -1);
  const std::string n = std::to_string(count);
  EXPECT_EQ(console_.Debug(), "audio_get_recorder_info: device -1 not available\n"
                              "audio_get_recorder_info: device " + n + " no longer attached\n"
                              "audio_get_recorder_info: device " + std::to_string(count + 1) + " not available\n"
                              "audio_start_recording: device -2 out of range\n"
                              "audio_start_recording: device " + n + " not available\n"
                              "audio_stop_recording : recorder 0 is not currently recording\n");
}

TEST_F(AudioRecordingTest, SamplesArriveInANewBufferOnceMoreThanATenthOfASecondWaits) {
  ASSERT_GE(Audio_GetRecorderCount(), 1);
  ASSERT_EQ(Audio_StartRecording(0), 0) << console_.Debug();
  console_.Clear();
  EXPECT_EQ(Audio_StartRecording(0), -1);
  EXPECT_EQ(console_.Debug(), "audio_start_recording: device 0 already recording\n");

  // Take the device off the platform's thread so the test decides what waits in the ring.
  ALCdevice_capture_wasapi* capture = CaptureOf(0);
  ASSERT_NE(capture, nullptr);
  capture->CloseCapture();
  std::vector<int16_t> drain(static_cast<size_t>(capture->AvailableSamples()) + 1);
  capture->CaptureSamples(drain.data(), capture->AvailableSamples());
  capture->channels = 1;
  capture->bitsPerSample = 16;
  std::vector<int16_t> packet(1601);
  for (size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<int16_t>(i * 3 - 2000);

  capture->OnPacket(packet.data(), 1600, false);
  Audio_TickRecorders();
  EXPECT_TRUE(PostedAudioEvents().empty());  // exactly 0.1 s is not more than 0.1 s
  capture->OnPacket(packet.data() + 1600, 1, false);
  Audio_TickRecorders();
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].subType, 73);
  EXPECT_EQ(MapNumber(events[0].map, "channel_index"), 0);
  EXPECT_EQ(MapNumber(events[0].map, "data_len"), 3202);
  EXPECT_EQ(MapNumber(events[0].map, "buffer_id"), events[0].buffer);
  const IBuffer* buffer = Buffer_Get(events[0].buffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->m_Type, eBuffer_Fast);
  EXPECT_EQ(buffer->m_UsedSize, 3202);
  const auto* samples = reinterpret_cast<const int16_t*>(buffer->m_pData);
  for (size_t i = 0; i < packet.size(); ++i) ASSERT_EQ(samples[i], packet[i]) << i;
  EXPECT_EQ(capture->AvailableSamples(), 0);
  Audio_TickRecorders();
  EXPECT_EQ(PostedAudioEvents().size(), 1u);

  EXPECT_EQ(Audio_StopRecording(0), 0);
  EXPECT_EQ(Audio_State().recorders[0], nullptr);
  console_.Clear();
  EXPECT_EQ(Audio_StopRecording(0), -1);
  EXPECT_EQ(console_.Debug(), "audio_stop_recording : recorder 0 is not currently recording\n");
}

TEST_F(AudioRecordingTest, ARecordingFromTheDiskDriverReachesTheGameThroughTheTick) {
  ASSERT_GE(Audio_GetRecorderCount(), 1);
  ASSERT_EQ(Audio_StartRecording(0), 0) << console_.Debug();
  // The driver's thread fills the ring in real time; ticks collect it.
  size_t recorded = 0;
  for (int i = 0; i < 400 && PostedAudioEvents().empty(); ++i) {
    TickAt(static_cast<uint64_t>(i) * 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::vector<PostedAudioEvent> events = PostedAudioEvents();
  ASSERT_FALSE(events.empty());
  const IBuffer* buffer = Buffer_Get(events[0].buffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GT(buffer->m_UsedSize, 3200);
  const auto* samples = reinterpret_cast<const int16_t*>(buffer->m_pData);
  for (int32_t i = 0; i < buffer->m_UsedSize / 2; ++i) recorded += samples[i] == static_cast<int16_t>(0.5f * 32767.0f);
  EXPECT_GT(recorded, 0u);
  // Shut-down stops the recorder.
  Audio_Shutdown();
  EXPECT_EQ(Audio_State().recorders[0], nullptr);
}

}  // namespace audio_recording_test
