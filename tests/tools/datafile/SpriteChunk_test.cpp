#include "tools/datafile/SpriteChunk.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"
#include "tools/datafile/TextureChunks.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;

TEST(SpriteChunkTest, WritesTheEntryLayouts) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    SpriteDef plain;
    plain.name = "spr_plain";
    plain.width = 7;
    plain.height = 3;
    plain.bboxLeft = 1, plain.bboxRight = 5, plain.bboxBottom = 2, plain.bboxTop = 0;
    plain.collisionKind = 1;
    plain.xOrigin = -2;
    plain.yOrigin = 4;
    plain.frames = {1, -1};
    plain.masks = PackSpriteMask(7, 3, std::vector<uint8_t>(21, 1));
    plain.maskCount = 1;
    SpriteDef extended = plain;
    extended.name = "spr_ext";
    extended.extendedHeader = true;
    extended.playbackSpeed = 12.5f;
    extended.playbackSpeedType = 1;
    DataFileWriter w;
    w.AddStringChunk();
    AddSpriteChunk(w, {plain, std::nullopt, extended}, second);
    AddTexturePageItemChunk(w, {TexturePageItemDef{}, TexturePageItemDef{}});
    DataFile file = w.Finish();
    ASSERT_TRUE(file.ok()) << file.error;
    TestFileReader r(file.bytes);
    const uint32_t p = file.layout.Find("SPRT")->payloadOffset;
    ASSERT_EQ(r.U32(p), 3u);
    EXPECT_EQ(r.U32(p + 8), 0u) << "an empty slot";
    const uint32_t e = r.U32(p + 4);
    EXPECT_EQ(e, *file.layout.Name("SPRT/0"));
    EXPECT_EQ(r.String(r.U32(e)), "spr_plain");
    const int32_t head[13] = {7, 3, 1, 5, 2, 0, 1, 0, 1, 0, 1, -2, 4};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(r.I32(e + 4 + 4 * i), head[i]) << i;
    EXPECT_EQ(r.I32(e + 56), 2);
    EXPECT_EQ(r.U32(e + 60), *file.layout.Name("TPAG/1"));
    EXPECT_EQ(r.U32(e + 64), 0u);
    EXPECT_EQ(r.U32(e + 68), 1u) << "mask count";
    EXPECT_EQ(r.U32(e + 72) & 0xFFu, 0xFEu) << "seven solid pixels, bit 7 first";

    const uint32_t x = r.U32(p + 12);
    EXPECT_EQ(r.I32(x + 56), -1);
    EXPECT_EQ(r.I32(x + 64), 0) << "bitmap kind";
    uint32_t body = x + 68;
    if (second) {
      EXPECT_EQ(r.F32(x + 68), 12.5f);
      EXPECT_EQ(r.I32(x + 72), 1);
      EXPECT_EQ(r.U32(x + 76), 2u) << "the frame count in the body";
      body = x + 80;
    }
    EXPECT_EQ(r.U32(body), *file.layout.Name("TPAG/1"));
  }
}

}  // namespace
}  // namespace datafile
