// Stream sounds and the front end of sync groups: files found in the save area or the bundle,
// ids and slots, destroying (only stream ids), and the refusals of playing in a sync group.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AudioFixture.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Sound/AudioInternal.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace {

class AudioStreamsTest : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    Paths_SetDataFilePath((bundle_.path().string() + "/data.win").c_str());
    Paths_SetSavePrePend((save_.path().string() + "/").c_str());
    std::ofstream(bundle_.File("music.ogg")) << "OggS";
    std::ofstream(save_.File("saved.ogg")) << "OggS";
    console_.Clear();
  }
  void TearDown() override {
    Audio_ResetForTests();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    Buffer_FreeAll();
    AudioFixture::TearDown();
  }

  testkit::ScratchDir bundle_{"audio_streams_bundle"};
  testkit::ScratchDir save_{"audio_streams_save"};
};

TEST_F(AudioStreamsTest, StreamsAreFoundInTheSaveAreaOrTheBundleAndGetStreamIds) {
  EXPECT_EQ(Audio_CreateStream("music.ogg"), 300000);
  EXPECT_EQ(Audio_CreateStream("saved.ogg"), 300001);
  EXPECT_EQ(Audio_CreateStream("missing.ogg"), -1);
  EXPECT_EQ(console_.Debug(), "create stream 300000\ncreate stream 300001\n"
                              "audio_create_stream : could not file file 'missing.ogg'\n");
  const SoundAsset* stream = Audio_GetSound(300000);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->streamed);
  EXPECT_TRUE(stream->compressed);
  EXPECT_EQ(stream->lengthSeconds, 0.0f);
  EXPECT_EQ(stream->channels, 1);
  EXPECT_STREQ(stream->path, stream->fileName);
  EXPECT_EQ(std::string(stream->path), bundle_.File("music.ogg"));
  EXPECT_EQ(std::string(Audio_GetSound(300001)->path), save_.File("saved.ogg"));
  EXPECT_EQ(Audio_GetType(300000), 1);
}

TEST_F(AudioStreamsTest, OnlyStreamIdsAreDestroyedAndTheirSlotsAreReused) {
  ASSERT_EQ(Audio_CreateStream("music.ogg"), 300000);
  const int32_t b = Buffer_Create(8, 0, 1);
  Buffer_Get(b)->m_UsedSize = 8;
  const int32_t bufferSound = Audio_CreateBufferSound(b, 1, 8000, 0, 0, 0);
  console_.Clear();
  EXPECT_EQ(Audio_DestroyStream(bufferSound), -1);
  EXPECT_EQ(Audio_DestroyStream(400001), -1);
  EXPECT_EQ(Audio_DestroyStream(300005), -1);
  EXPECT_EQ(console_.Debug(), "audio_destroy_stream : Invalid stream id: 100000\n"
                              "audio_destroy_stream : Invalid stream id: 400001\n");
  EXPECT_EQ(Audio_DestroyStream(300000), 1);
  EXPECT_EQ(Audio_GetSound(300000), nullptr);
  EXPECT_EQ(Audio_DestroyStream(300000), -1);
  // Nothing streams it: the next tick frees the record.
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 1);
  TickAt(1000);
  EXPECT_EQ(Audio_State().ogg.PendingDeletions(), 0);
  EXPECT_EQ(Audio_CreateStream("music.ogg"), 300000);
}

TEST_F(AudioStreamsTest, PlayingInASyncGroupTakesOnlyOggSoundsThatAreLoaded) {
  LoadSounds({Sound("snd_wave", 0)}, {Tone()});
  const int32_t group = Audio_CreateSyncGroup(1);
  EXPECT_GE(group, 0);
  console_.Clear();
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 55), -1);
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_EQ(console_.Debug(), "Error: no sound exists for soundid 55\n"
                              "Error: cannot play uncompressed sounds in a sync group\n");
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  EXPECT_EQ(Audio_GetSyncGroupTrackPos(group + 100), -1.0);
  g_AudioEngine = false;
  EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), -1);
  EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
  g_AudioEngine = true;
  Audio_DestroySyncGroup(group);
  Audio_DestroySyncGroup(group);  // a freed index is ignored
}

}  // namespace
