// The audio view of the debug overlay on the recording device: the headings, one row per playing,
// paused or stopped source with its columns in the row's colour, and one bar per queued buffer
// with the play position marked on the current one; the end of frame draws it for bit 4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace audio_debug_overlay_test {

uint8_t g_glyphs[256][4];

// Text drawn by the overlay, read back from its glyph quads: runs of one colour on one line,
// with a blank for every skipped glyph width.
struct TextRun {
  float x, y;
  uint32_t colour;
  std::string text;
};
struct Rect {
  float x, y, w, h;
  uint32_t colour;
};

class AudioDebugOverlayTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    display_.Start();
    ASSERT_TRUE(display_.Init(0, 640, 480));
    for (int c = 0; c < 256; ++c) {
      g_glyphs[c][0] = static_cast<uint8_t>(c % 32 * 8);
      g_glyphs[c][1] = static_cast<uint8_t>(c / 32 * 12);
      g_glyphs[c][2] = 8;
      g_glyphs[c][3] = 12;
    }
    DebugOverlay_ResetState();
    DebugOverlay_SetFont(nullptr, g_glyphs);
    DebugOverlay_SetSize(640, 480);
    savedFlags_ = g_CommandLine.debugFlags;
    Buffer_FreeAll();
  }
  void TearDown() override {
    Audio_ResetForTests();
    Buffer_FreeAll();
    g_CommandLine.debugFlags = savedFlags_;
    DebugOverlay_ResetState();
    DebugOverlay_SetAudioViews(nullptr, nullptr);
    display_.Stop();
    AudioFixture::TearDown();
  }

  // Draws the view and reads back what it drew.
  void Draw(void (*view)()) {
    FlushVertexBatch();
    const size_t before = display_.Rec().draws.size();
    view();
    FlushVertexBatch();
    Collect(before);
  }

  void Collect(size_t from) {
    runs_.clear();
    rects_.clear();
    const auto& draws = display_.Rec().draws;
    for (size_t d = from; d < draws.size(); ++d) {
      std::vector<VertexTexColourPos> v(draws[d].vertices.size() / sizeof(VertexTexColourPos));
      if (!v.empty()) std::memcpy(v.data(), draws[d].vertices.data(), v.size() * sizeof(VertexTexColourPos));
      if (draws[d].topology == host::gpu::PrimitiveTopology::kTriangleStrip) {
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
          rects_.push_back({v[i + 1].x, v[i + 1].y, v[i + 2].x - v[i].x, v[i].y - v[i + 1].y, v[i].colour});
        }
        continue;
      }
      for (size_t i = 0; i + 5 < v.size(); i += 6) {
        const int column = static_cast<int>(std::lround(v[i].u * 256.0f / 8.0f));
        const int row = static_cast<int>(std::lround(v[i].v * 128.0f / 12.0f));
        const char c = static_cast<char>(row * 32 + column);
        TextRun* last = runs_.empty() ? nullptr : &runs_.back();
        const float end = last != nullptr ? last->x + 8.0f * static_cast<float>(last->text.size()) : 0.0f;
        if (last != nullptr && last->y == v[i].y && last->colour == v[i].colour && v[i].x >= end &&
            std::fmod(v[i].x - end, 8.0f) == 0.0f && v[i].x - end <= 64.0f) {
          last->text.append(static_cast<size_t>((v[i].x - end) / 8.0f), ' ');
          last->text.push_back(c);
        } else {
          runs_.push_back({v[i].x, v[i].y, v[i].colour, std::string(1, c)});
        }
      }
    }
  }

  // The run that starts at (x, y) in the colour, or "<none>".
  std::string TextAt(float x, float y, uint32_t colour) const {
    for (const TextRun& r : runs_) {
      if (r.x == x && r.y == y && r.colour == colour) return r.text;
    }
    return "<none>";
  }

  static int32_t Chunk(int32_t bytes) {
    const int32_t index = Buffer_Create(bytes, eBuffer_Fixed, 1);
    IBuffer* b = Buffer_Get(index);
    std::memset(b->m_pData, 200, static_cast<size_t>(bytes));
    b->m_UsedSize = bytes;
    return index;
  }

  disptest::RecordingDisplay display_;
  std::vector<TextRun> runs_;
  std::vector<Rect> rects_;
  int32_t savedFlags_ = 0;
};

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kOutline = 0x0ff00000u;

TEST_F(AudioDebugOverlayTest, HeadingsAndOneRowPerSourceWithItsQueue) {
  LoadSounds({Sound("snd_a", 0)}, {Tone()});
  // Voice 0 (source 1) plays a queue of two 80-sample chunks; voice 1 (source 2) is paused.
  const int32_t queue = Audio_CreatePlayQueue(kAudioBufferU8, 8000, 0);
  Audio_QueueSound(queue, Chunk(80), 0, 0);
  Audio_QueueSound(queue, Chunk(80), 0, 0);
  ASSERT_GT(Audio_PlaySimpleSound(queue, 1, 0), 0);
  const int32_t paused = Audio_PlaySimpleSound(0, 1, 1);
  // 240 frames of the 48 kHz device are 40 samples of the first chunk.
  std::vector<int16_t> out(240 * 2);
  device_->Render(out.data(), 240);
  Audio_Pause(paused);

  Draw(Audio_DrawDebugOverlay);
  EXPECT_EQ(TextAt(10, 100, kWhite), "Audio Debug!");
  EXPECT_EQ(TextAt(10, 114, kWhite), "Active Sources");
  EXPECT_EQ(TextAt(9, 99, kOutline), "Audio Debug!");  // the outline, one pixel up and left
  // Columns at 10 + k x 24 ("MMM" is 24 wide), the name at 146, the frame at 274.
  EXPECT_EQ(TextAt(10, 128, kWhite), "1");
  EXPECT_EQ(TextAt(34, 128, kWhite), "2");   // the first chunk's mixer buffer (the WAV's is 1)
  EXPECT_EQ(TextAt(58, 128, kWhite), "0");   // processed
  EXPECT_EQ(TextAt(82, 128, kWhite), "2");   // queued
  EXPECT_EQ(TextAt(106, 128, kWhite), "65536");
  EXPECT_EQ(TextAt(146, 128, kWhite), "test");
  // The frame the first chunk has reached, in hexadecimal.
  const ALsource* source = Mixer_FindSource(context_, Audio_SourceOf(Audio_VoiceAt(0)));
  ASSERT_NE(source, nullptr);
  ASSERT_GT(source->frameIndex, 30u);
  char frame[16];
  std::snprintf(frame, sizeof frame, "%08x", source->frameIndex);
  EXPECT_EQ(TextAt(274, 128, kWhite), frame);
  const uint32_t pausedColour = 0xff00ffffu;
  EXPECT_EQ(TextAt(10, 142, pausedColour), "2");
  EXPECT_EQ(TextAt(34, 142, pausedColour), "1");
  EXPECT_EQ(TextAt(82, 142, pausedColour), "0");
  EXPECT_EQ(TextAt(146, 142, pausedColour), "snd_a.wav");
  // Two bars from x 338, 105 apart, with the buffer ids at 40 into them and the play mark at
  // the frame reached of 80.
  std::vector<Rect> bars, marks;
  for (const Rect& r : rects_) (r.w == 100 ? bars : marks).push_back(r);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].x, 338);
  EXPECT_EQ(bars[1].x, 443);
  EXPECT_EQ(bars[0].y, 128);
  EXPECT_EQ(bars[0].h, 14);
  EXPECT_EQ(bars[0].colour, kWhite);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_FLOAT_EQ(marks[0].x, 338.0f + static_cast<float>(source->frameIndex * 100.0 / 80));
  EXPECT_EQ(marks[0].w, 1);
  EXPECT_EQ(marks[0].colour, 0xffff0000u);
  EXPECT_EQ(TextAt(378, 128, 0xffff0000u), "2");
  EXPECT_EQ(TextAt(483, 128, 0xffff0000u), "3");
  // Sources that never played (the other 126) have no row.
  for (const TextRun& r : runs_) EXPECT_LE(r.y, 143) << r.text;  // 143: the outline below row 142
}

TEST_F(AudioDebugOverlayTest, AStoppedSourceWithoutItsVoiceShowsNoBuffer) {
  LoadSounds({Sound("snd_a", 0)}, {Tone(80)});
  const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
  ASSERT_GT(voice, 0);
  std::vector<int16_t> out(48000 / 100 * 2 * 10);
  device_->Render(out.data(), 4800);  // the tone's 80 samples end
  Audio_VoiceAt(0)->active = 0;
  Draw(Audio_DrawDebugOverlay);
  const uint32_t stopped = 0xff0000ffu;
  EXPECT_EQ(TextAt(10, 128, stopped), "1");
  EXPECT_EQ(TextAt(34, 128, stopped), "-1");
  EXPECT_EQ(TextAt(146, 128, stopped), "none");
  EXPECT_TRUE(rects_.empty());
}

// After a channel count change the mixer gives the new sources ids of the deleted ones in its own
// order: each row still shows the buffer of the voice that plays on that source.
TEST_F(AudioDebugOverlayTest, ARowFindsItsVoiceAfterTheChannelCountChanged) {
  LoadSounds({Sound("snd_a", 0)}, {Tone()});
  Audio_SetChannelCount(16);
  const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
  ASSERT_GT(voice, 0);
  const ALint source = Audio_SourceOf(Audio_FindVoiceById(voice));
  ASSERT_NE(source, 1);  // not the id the voice's slot would name
  Draw(Audio_DrawDebugOverlay);
  EXPECT_EQ(TextAt(10, 128, kWhite), std::to_string(source));
  EXPECT_EQ(TextAt(34, 128, kWhite), std::to_string(Audio_GetSound(0)->alBuffer));
  EXPECT_EQ(TextAt(146, 128, kWhite), "snd_a.wav");
}

// Scripts may set any gain: one whose fixed-point column passes the integer range shows the
// largest integer rather than converting out of range.
TEST_F(AudioDebugOverlayTest, AGainPastTheIntegerColumnShowsTheLargestInteger) {
  LoadSounds({Sound("snd_a", 0)}, {Tone()});
  const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
  ASSERT_GT(voice, 0);
  for (const float gain : {40000.0f, 3.0e38f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(gain);
    Audio_SetGain(voice, gain, 0);
    Render16(240);  // the applied gain is the one of the last pass
    Draw(Audio_DrawDebugOverlay);
    EXPECT_EQ(TextAt(106, 128, kWhite), "2147483647");
  }
}

TEST_F(AudioDebugOverlayTest, WithoutAMixerNothingIsDrawn) {
  Close();
  Draw(Audio_DrawDebugOverlay);
  EXPECT_TRUE(runs_.empty());
  Open(AL_FORMAT_STEREO16, 48000);
}

TEST_F(AudioDebugOverlayTest, TheEndOfFrameDrawsTheAudioViewForBitFourAndTheSyncViewForBitFive) {
  DebugOverlay_SetAudioViews(Audio_DrawDebugOverlay, Audio_DrawSyncGroupDebug);
  g_CommandLine.debugFlags = 16;
  DebugOverlay_BeginFrame();
  FlushVertexBatch();
  size_t before = display_.Rec().draws.size();
  DebugOverlay_EndFrame();
  Collect(before);
  EXPECT_EQ(TextAt(10, 100, kWhite), "Audio Debug!");

  g_CommandLine.debugFlags = 32;
  DebugOverlay_BeginFrame();
  FlushVertexBatch();
  before = display_.Rec().draws.size();
  DebugOverlay_EndFrame();
  Collect(before);
  EXPECT_EQ(TextAt(10, 100, kWhite), "Audio Sync Count 0");
  EXPECT_EQ(TextAt(10, 114, kWhite), "<none>");
}

TEST_F(AudioDebugOverlayTest, TheSyncGroupViewShowsTheSelectedGroup) {
  const int32_t group = Audio_CreateSyncGroup(0);
  ASSERT_GE(group, 0);
  Audio_SetSyncGroupDebug(group);
  EXPECT_EQ(g_CommandLine.debugFlags, 32);
  Draw(Audio_DrawSyncGroupDebug);
  const std::string count = std::to_string(Audio_State().ogg.SyncCount());
  EXPECT_EQ(TextAt(10, 100, kWhite), "Audio Sync Count " + count + " Debug " + std::to_string(group) +
                                         ", 0 channels, 0 fails");
  EXPECT_EQ(TextAt(10, 128, kWhite), "0 buffers queued");
  Audio_SetSyncGroupDebug(-1);
  EXPECT_EQ(g_CommandLine.debugFlags, 0);
  Draw(Audio_DrawSyncGroupDebug);
  EXPECT_EQ(TextAt(10, 100, kWhite), "Audio Sync Count " + count);
}

}  // namespace audio_debug_overlay_test
