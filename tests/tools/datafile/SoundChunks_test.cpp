#include "tools/datafile/SoundChunks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;

TEST(SoundChunksTest, SoundRecordsAudioEntriesAndGroupNames) {
  DataFileWriter w;
  SoundDef s;
  s.name = "snd_door";
  s.kind = 102;
  s.file = "door.ogg";
  s.effects = 3;
  s.volume = 0.25f;
  s.pan = -1.0f;
  s.group = 2;
  s.audioIndex = 1;
  AddSoundChunk(w, {std::nullopt, s});
  AddAudioChunk(w, {std::nullopt, std::vector<uint8_t>{1, 2, 3, 4, 5}});
  AddAudioGroupChunk(w, {"audiogroup_default", std::nullopt});
  w.AddStringChunk();
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  TestFileReader r(f.bytes);
  const uint32_t sond = f.layout.Find("SOND")->payloadOffset;
  EXPECT_EQ(r.U32(sond), 2u);
  EXPECT_EQ(r.U32(sond + 4), 0u);
  const uint32_t record = r.U32(sond + 8);
  EXPECT_EQ(record, *f.layout.Name("SOND/1"));
  EXPECT_EQ(r.String(r.U32(record)), "snd_door");
  EXPECT_EQ(r.I32(record + 4), 102);
  EXPECT_EQ(r.String(r.U32(record + 8)), ".wav");
  EXPECT_EQ(r.String(r.U32(record + 12)), "door.ogg");
  EXPECT_EQ(r.I32(record + 16), 3);
  EXPECT_EQ(r.F32(record + 20), 0.25f);
  EXPECT_EQ(r.F32(record + 24), -1.0f);
  EXPECT_EQ(r.I32(record + 28), 2);
  EXPECT_EQ(r.I32(record + 32), 1);
  const uint32_t audo = f.layout.Find("AUDO")->payloadOffset;
  EXPECT_EQ(r.U32(audo), 2u);
  EXPECT_EQ(r.U32(audo + 4), 0u);
  const uint32_t entry = r.U32(audo + 8);
  EXPECT_EQ(r.U32(entry), 5u);
  EXPECT_EQ(f.bytes[entry + 4], 1);
  EXPECT_EQ(f.bytes[entry + 8], 5);
  const uint32_t agrp = f.layout.Find("AGRP")->payloadOffset;
  EXPECT_EQ(r.U32(agrp), 2u);
  EXPECT_EQ(r.String(r.U32(r.U32(agrp + 4))), "audiogroup_default");
  EXPECT_EQ(r.U32(r.U32(agrp + 8)), 0u);
}

TEST(SoundChunksTest, GroupFileOffsetsCountFromItsStart) {
  const std::vector<uint8_t> file = AudioGroupFile({std::vector<uint8_t>{9, 9, 9}, std::nullopt});
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "AUDO");
  EXPECT_EQ(u32(4), file.size() - 8);
  EXPECT_EQ(u32(12), file.size() - 16);
  EXPECT_EQ(u32(16), 2u);
  const uint32_t entry = u32(20);
  EXPECT_EQ(u32(24), 0u);
  EXPECT_EQ(u32(entry), 3u);
  EXPECT_EQ(file[entry + 4], 9);
}

TEST(SoundChunksTest, PcmWavHeader) {
  const std::vector<uint8_t> wav = PcmWav(2, 22050, {1, -1, 2, -2});
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, wav.data() + at, 4);
    return v;
  };
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 36u + 8u);
  EXPECT_EQ(u32(20), 1u | (2u << 16));   // PCM, two channels
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(28), 22050u * 4u);       // bytes a second
  EXPECT_EQ(u32(32), 4u | (16u << 16));  // block align, bits
  EXPECT_EQ(u32(40), 8u);
  const std::vector<int16_t> tone = ToneSamples(8000, 2000.0, 1000, 4);  // a quarter period a sample
  EXPECT_EQ(tone, (std::vector<int16_t>{0, 1000, 0, -1000}));
}

}  // namespace
}  // namespace datafile
