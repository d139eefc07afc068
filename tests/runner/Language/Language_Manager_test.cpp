// The language table read from "LANG" chunks written by the datafile writer, directly and through
// the loader; damaged chunks fail without reading outside the file.
#include "runner/Language/Language_Manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Runner/LoadGameFixture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/LanguageChunk.h"

namespace language_manager_test {

// Two languages over three entries, with a gap of each kind: entry 1 has no key yet has the text
// "Hidden" in the first language, and it has no text in the second. The tests expect these gaps
// back as null pointers.
datafile::LanguageTableDef TwoLanguages() {
  datafile::LanguageTableDef t;
  t.keys = {"menu_start", std::nullopt, "menu_quit"};
  t.languages = {{"English", "GB", {"Start", "Hidden", "Quit"}}, {"Deutsch", "DE", {"Los", std::nullopt, "Ende"}}};
  return t;
}

class LanguageTableTest : public ::testing::Test {
 protected:
  // The table outlives a test and its strings point into file_, so it is emptied here, before the
  // members are destroyed.
  void TearDown() override { Language_Free(); }

  // Writes the chunk into a file of its own and reads it back.
  bool ReadBack(datafile::DataFileWriter& w) {
    // Kept in a member because the loaded table goes on pointing into these bytes after this
    // method returns.
    file_ = w.Finish();
    EXPECT_TRUE(file_.ok()) << file_.error;
    const datafile::ChunkInfo* chunk = file_.layout.Find("LANG");
    if (chunk == nullptr) return false;
    const uint8_t* image = file_.bytes.data();
    // The payload and its size bound the records; the whole image bounds the strings that the
    // records refer to.
    return Language_LoadChunk(image + chunk->payloadOffset, chunk->size, image, image + file_.bytes.size());
  }
  // Words are copied in host byte order. In the cases below word 1 is the language count and word
  // 2 the entry count; then come the keys, and for each language its name, region and texts.
  bool ReadRaw(std::vector<uint32_t> words) {
    datafile::DataFileWriter w;
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    w.AddRawChunk("LANG", bytes);
    return ReadBack(w);
  }
  const datafile::DataFile& File() const { return file_; }

 private:
  datafile::DataFile file_;
};

TEST_F(LanguageTableTest, KeysLanguagesAndTextsPointIntoTheImage) {
  datafile::DataFileWriter w;
  w.AddStringChunk();
  datafile::AddLanguageChunk(w, TwoLanguages());
  ASSERT_TRUE(ReadBack(w));
  EXPECT_EQ(Language_Count(), 2);
  EXPECT_EQ(Language_EntryCount(), 3);
  EXPECT_EQ(Language_Current(), 0);
  EXPECT_STREQ(Language_Key(0), "menu_start");
  EXPECT_EQ(Language_Key(1), nullptr);
  EXPECT_STREQ(Language_Key(2), "menu_quit");
  EXPECT_STREQ(Language_Name(1), "Deutsch");
  EXPECT_STREQ(Language_Region(0), "GB");
  EXPECT_STREQ(Language_Text(0, 1), "Hidden");
  EXPECT_STREQ(Language_Text(1, 2), "Ende");
  EXPECT_EQ(Language_Text(1, 1), nullptr);
  const uint8_t* begin = File().bytes.data();
  const uint8_t* text = reinterpret_cast<const uint8_t*>(Language_Text(1, 0));
  EXPECT_TRUE(text >= begin && text < begin + File().bytes.size());
  // One below and one past the range on each axis: languages run 0..1, entries 0..2.
  for (auto [l, e] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}}) EXPECT_EQ(Language_Text(l, e), nullptr);
  EXPECT_EQ(Language_Key(3), nullptr);
  EXPECT_EQ(Language_Name(2), nullptr);
}

struct EmptyCase {
  const char* name;
  std::vector<uint32_t> words;
};

class LanguageEmptyTest : public LanguageTableTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(LanguageEmptyTest, CountsBelowOneLeaveTheTableEmpty) {
  ASSERT_TRUE(ReadRaw(GetParam().words));
  EXPECT_EQ(Language_Count(), 0);
  EXPECT_EQ(Language_EntryCount(), 0);
  EXPECT_EQ(Language_Current(), -1);
}

// {0, 0, 3} claims three entries and holds no key words, yet it loads: with a count below one no
// records are needed. Read as signed, 0xFFFFFFFF is -1 and 0x80000000 is the lowest int32_t.
INSTANTIATE_TEST_SUITE_P(Empty, LanguageEmptyTest,
                         ::testing::Values(EmptyCase{"NoLanguages", {0, 0, 3}}, EmptyCase{"NoEntries", {0, 2, 0}},
                                           EmptyCase{"Neither", {0, 0, 0}},
                                           EmptyCase{"NegativeLanguages", {0, 0xFFFFFFFFu, 1}},
                                           EmptyCase{"NegativeEntries", {0, 1, 0x80000000u}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase {
  const char* name;
  std::vector<uint32_t> words;
};

class LanguageDamagedTest : public LanguageTableTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(LanguageDamagedTest, FailsAndLeavesTheTableEmpty) {
  EXPECT_FALSE(ReadRaw(GetParam().words));
  EXPECT_EQ(Language_Count(), 0);
  EXPECT_EQ(Language_EntryCount(), 0);
  EXPECT_EQ(Language_Current(), -1);
}

// One language with two entries needs 2 keys, a name, a region and 2 texts, 6 words, but the
// second case has 4. 0x7FFFFFFF squared leaves 1 in 32 bits, so a size computed that way would
// look small. The last three cases have complete records with one bad offset each.
INSTANTIATE_TEST_SUITE_P(
    Damaged, LanguageDamagedTest,
    ::testing::Values(DamagedCase{"ShorterThanItsCounts", {0}},
                      DamagedCase{"RecordsRunPastTheChunk", {0, 1, 2, 0, 0, 0, 0}},
                      DamagedCase{"HugeCountsDoNotWrap", {0, 0x7FFFFFFFu, 0x7FFFFFFFu, 0}},
                      DamagedCase{"KeyOutsideTheImage", {0, 1, 1, 0x7FFFFFF0u, 0, 0, 0}},
                      DamagedCase{"NameOutsideTheImage", {0, 1, 1, 0, 0xFFFFFFF0u, 0, 0}},
                      DamagedCase{"TextOutsideTheImage", {0, 1, 1, 0, 0, 0, 0x10000000u}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageTableTest, ALaterChunkReplacesTheTable) {
  datafile::DataFileWriter w;
  w.AddStringChunk();
  datafile::AddLanguageChunk(w, TwoLanguages());
  ASSERT_TRUE(ReadBack(w));
  // ReadBack replaces file_ first, so the image behind the old table is gone; the null key below
  // shows that the old pointer is no longer handed out.
  ASSERT_TRUE(ReadRaw({0, 0, 0}));
  EXPECT_EQ(Language_Count(), 0);
  EXPECT_EQ(Language_Key(0), nullptr);
}

class LanguageLoadTest : public LoadGameFixture {
 protected:
  void TearDown() override {
    Language_Free();
    LoadGameFixture::TearDown();
  }
};

TEST_F(LanguageLoadTest, TheLoaderReadsTheChunk) {
  auto w = MinimalWriter();
  datafile::AddLanguageChunk(w, TwoLanguages());
  datafile::DataFile file = Finish(w);
  ASSERT_TRUE(Load(file.bytes)) << console_.Main();
  EXPECT_EQ(Language_Count(), 2);
  EXPECT_STREQ(Language_Text(0, 0), "Start");
}

TEST_F(LanguageLoadTest, ADamagedChunkFailsTheLoad) {
  auto w = MinimalWriter();
  // As little-endian words this is 0, 9, 9: nine languages and nine entries with no records behind
  // them.
  w.AddRawChunk("LANG", {0, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0});
  datafile::DataFile file = Finish(w);
  EXPECT_FALSE(Load(file.bytes));
  EXPECT_EQ(console_.Main(), "Game data file is damaged: LANG chunk is damaged\n");
  EXPECT_EQ(Language_Count(), 0);
}

}  // namespace language_manager_test
