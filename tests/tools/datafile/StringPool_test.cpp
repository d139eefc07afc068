#include "tools/datafile/StringPool.h"

#include <gtest/gtest.h>

#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/TestFileReader.h"

namespace datafile {
namespace {

using datafile_test::TestFileReader;
using datafile_test::Words;

TEST(DatafileStringPool, SameTextSameId) {
  StringPool pool;
  EXPECT_EQ(pool.Intern("alpha"), 0u);
  EXPECT_EQ(pool.Intern(""), 1u);
  EXPECT_EQ(pool.Intern("alpha"), 0u);
  EXPECT_EQ(pool.Intern("Alpha"), 2u);
  EXPECT_EQ(pool.Count(), 3u);
  StringId id = 99;
  EXPECT_TRUE(pool.Find("", &id));
  EXPECT_EQ(id, 1u);
  EXPECT_FALSE(pool.Find("beta", &id));
  EXPECT_EQ(pool.Text(2), "Alpha");
}

TEST(DatafileStringPool, StringChunkLayoutIsExact) {
  DataFileWriter w;
  w.Strings().Intern("ab");
  w.Strings().Intern("");
  w.Strings().Intern("ab");
  w.Strings().Intern("wxyz");
  w.AddStringChunk();
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok()) << f.error;
  // payload at 16: count 3, offsets 32, 40, 48; records padded to 4 bytes.
  std::vector<uint8_t> expected = {'F', 'O', 'R', 'M'};
  auto put = [&](std::vector<uint8_t> v) { expected.insert(expected.end(), v.begin(), v.end()); };
  put(Words({60 - 8}));
  put({'S', 'T', 'R', 'G'});
  put(Words({44, 3, 32, 40, 48}));
  put(Words({2}));
  put({'a', 'b', 0, 0});
  put(Words({0}));
  put({0, 0, 0, 0});
  put(Words({4}));
  put({'w', 'x', 'y', 'z', 0, 0, 0, 0});
  EXPECT_EQ(f.bytes, expected);
  EXPECT_EQ(f.layout.StringOffset("ab"), 36u);
  EXPECT_EQ(f.layout.StringOffset(""), 44u);
  EXPECT_EQ(f.layout.StringOffset("wxyz"), 52u);
  TestFileReader r(f.bytes);
  EXPECT_EQ(r.String(52), "wxyz");
}

TEST(DatafileStringPool, TextsWithEmbeddedBytesKeepTheirLength) {
  DataFileWriter w;
  std::string text("a\0b", 3);
  w.Strings().Intern(text);
  w.AddStringChunk();
  DataFile f = w.Finish();
  ASSERT_TRUE(f.ok());
  TestFileReader r(f.bytes);
  EXPECT_EQ(r.U32(24), 3u);
  EXPECT_EQ(f.layout.StringOffset(text), 28u);
}

}  // namespace
}  // namespace datafile
