// SOND, AUDO and AGRP through the loader's chunk table, with and without the audio system option.
#include <cstring>

#include "runner/Runner/LoadGameFixture.h"
#include "runner/Sound/Audio.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Sound/SoundAsset.h"

namespace audio_chunk_load_test {

// Each test writes a small data file, runs it through the whole loader and checks which of two
// tables took the sounds: the one behind the Audio_ calls or the one behind the Sound_ calls. The
// option bit passed to SoundFile decides between them.
class AudioChunkLoadTest : public LoadGameFixture {
 protected:
  void SetUp() override {
    LoadGameFixture::SetUp();
    Audio_ResetForTests();
  }
  void TearDown() override {
    // Both tables outlive a test and either may have been filled, so both are emptied here;
    // otherwise the counts checked by the next test could include old sounds.
    Audio_ResetForTests();
    Sound_ClearTable();
    LoadGameFixture::TearDown();
  }
  static datafile::DataFile SoundFile(bool audioSystem) {
    auto w = MinimalWriter();
    datafile::OptionsDef options;
    if (audioSystem) options.bits |= 1u << 2;
    datafile::AddOptionsChunk(w, options);
    datafile::SoundDef sound;
    sound.name = "snd_door";
    sound.group = 1;
    // The nullopt entry takes up an index without a sound, so the tests count two sounds although
    // only index 0 exists.
    datafile::AddSoundChunk(w, {sound, std::nullopt});
    datafile::AddAudioGroupChunk(w, {"audiogroup_default", "audiogroup_sfx"});
    // 800 mono samples at 8000 Hz last 0.1 seconds.
    datafile::AddAudioChunk(w, {datafile::PcmWav(1, 8000, std::vector<int16_t>(800, 100))});
    return Finish(w);
  }
};

TEST_F(AudioChunkLoadTest, TheAudioSystemReadsTheSoundChunks) {
  datafile::DataFile file = SoundFile(true);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  EXPECT_EQ(Audio_SoundCount(), 2);
  ASSERT_NE(Audio_GetSound(0), nullptr);
  EXPECT_STREQ(Audio_GetSound(0)->name, "snd_door");
  EXPECT_EQ(AudioGroup_Count(), 2);
  EXPECT_STREQ(AudioGroup_GetName(1), "audiogroup_sfx");
  // The sound belongs to group 1, so the data file's own AUDO leaves it without data.
  EXPECT_EQ(Audio_GetSound(0)->waveData, nullptr);
}

TEST_F(AudioChunkLoadTest, WithoutTheAudioSystemTheLegacyLayerReadsTheSounds) {
  datafile::DataFile file = SoundFile(false);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  // The AGRP chunk is in this file too, yet the group count below stays 0.
  EXPECT_EQ(Audio_GetSound(0), nullptr);
  EXPECT_EQ(Audio_SoundCount(), 0);
  EXPECT_EQ(AudioGroup_Count(), 0);
  ASSERT_EQ(Sound_Count(), 2);
  EXPECT_STREQ(Sound_GetName(0), "snd_door");
  EXPECT_FALSE(Sound_Exists(1));
  // The group word reads as the preload flag; the AUDO entry is attached.
  EXPECT_EQ(Sound_Get(0)->preload, 1);
  EXPECT_NE(Sound_Get(0)->waveData, nullptr);
}

TEST_F(AudioChunkLoadTest, ADamagedSoundChunkFailsTheLegacyLoadToo) {
  datafile::DataFile file = SoundFile(false);
  const uint32_t record = *file.layout.Name("SOND/0");
  const uint32_t name = 0xFFFFFF00u;
  // Overwrites the first word of the record, its name offset, with 4294967040, far past the end of
  // this small file.
  std::memcpy(file.bytes.data() + record, &name, 4);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(), "Game data file is damaged: SOND: a text of record 0 lies outside the file\n");
}

TEST_F(AudioChunkLoadTest, ADamagedSoundChunkFailsTheLoadWithItsReason) {
  datafile::DataFile file = SoundFile(true);
  const uint32_t record = *file.layout.Name("SOND/0");
  const uint32_t name = 0xFFFFFF00u;
  std::memcpy(file.bytes.data() + record, &name, 4);
  EXPECT_FALSE(Load(file.bytes));
  // The legacy test expects this same text, so the reason must not depend on the option.
  EXPECT_EQ(console_.Main(), "Game data file is damaged: SOND: a text of record 0 lies outside the file\n");
}

}  // namespace audio_chunk_load_test
