// Text files through the registry: the 31 handles and the 32nd open, the exact error texts, the
// line rules of read_string and readln, CR LF on writing, byte order marks, append from the
// bundle, files opened from strings, and every name resolved through the sandbox.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileBuiltinFixture.h"

namespace file_text_builtins_test {

using TextFiles = FileBuiltinTest;

// Handles come out lowest free number first, so with nothing closed in the loop the n-th open
// returns n, and the table is full after 31.
TEST_F(TextFiles, ThirtyOneHandlesThenTheThirtySecondOpenFails) {
  for (int i = 1; i <= 31; ++i) {
    EXPECT_EQ(Call("file_text_open_write", {("f" + std::to_string(i) + ".txt").c_str()}).num(), i);
  }
  EXPECT_FALSE(Reported("Cannot open another file"));
  EXPECT_EQ(Call("file_text_open_write", {"one_more.txt"}).num(), -1);
  EXPECT_EQ(Reports("Cannot open another file (maximum exceeded)."), 1);
  console.Clear();
  // Opening from a string takes a handle from the same table as files on disk, so it is refused
  // with the same text. The console was cleared just before, so the message can only come from
  // this call.
  EXPECT_EQ(Call("file_text_open_from_string", {"x"}).num(), -1);
  EXPECT_TRUE(Reported("Cannot open another file (maximum exceeded)."));
  // Binary handles are counted apart.
  EXPECT_EQ(Call("file_bin_open", {"b.bin", 1}).num(), 1);
  // A closed handle is the next one given out.
  Call("file_text_close", {7});
  EXPECT_EQ(Call("file_text_open_write", {"again.txt"}).num(), 7);
}

TEST_F(TextFiles, MisuseReportsTheExactTexts) {
  Put(Game("in.txt"), "abc\n");
  const int reading = static_cast<int>(Call("file_text_open_read", {"in.txt"}).num());
  const int writing = static_cast<int>(Call("file_text_open_write", {"out.txt"}).num());
  ASSERT_EQ(reading, 1);
  ASSERT_EQ(writing, 2);
  struct Case {
    const char* name;
    std::vector<Val> args;
    const char* error;
  };
  // The arguments cover three ways to miss: 0, 32 and -1 lie outside the range 1 to 31, 9 lies
  // inside it but was never opened, and `reading` and `writing` are open in the wrong direction.
  // The read functions share one text for all three ways, and the write functions share another.
  const std::vector<Case> cases = {
      {"file_text_read_string", {writing}, "File is not opened for reading."},
      {"file_text_readln", {0}, "File is not opened for reading."},
      {"file_text_read_real", {32}, "File is not opened for reading."},
      {"file_text_eof", {9}, "File is not opened for reading."},
      {"file_text_eoln", {-1}, "File is not opened for reading."},
      {"file_text_write_string", {reading, "x"}, "File not opened for writing."},
      {"file_text_write_real", {9, 1}, "File not opened for writing."},
      {"file_text_writeln", {reading}, "File not opened for writing."},
      {"file_text_close", {0}, "Trying to close text file that has not been opened."},
      {"file_text_close", {32}, "Trying to close text file that has not been opened."},
  };
  for (const Case& c : cases) {
    console.Clear();
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &index));
    std::vector<Val> args = c.args;
    // The builtin takes an array of pointers to its arguments, so `args` owns the values and must
    // stay unchanged until the call returns.
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    EXPECT_EQ(Reports(c.error), 1) << c.name << "\n" << console.Main();
    EXPECT_TRUE(errors.ExitCodes().empty()) << c.name;  // not fatal
  }
  // Closing a handle in range that is not open says nothing.
  console.Clear();
  Call("file_text_close", {20});
  EXPECT_EQ(console.Main(), "");
}

TEST_F(TextFiles, WritingPutsCrLfAndRealsWithATrailingSpaceIntoTheSaveArea) {
  const int h = static_cast<int>(Call("file_text_open_write", {"notes/out.txt"}).num());
  ASSERT_EQ(h, 1);
  // A lone line feed becomes CR LF while a pair already in the text is kept and not doubled, so
  // "a\nb\r\nc" ends up as "a\r\nb\r\nc".
  Call("file_text_write_string", {h, "a\nb\r\nc"});
  Call("file_text_writeln", {h});
  // Each real is written with a space after it, which keeps consecutive numbers apart: 0.5 and
  // 1e20 give "0.5 1e+20 ", with the last space kept as well.
  Call("file_text_write_real", {h, 0.5});
  Call("file_text_write_real", {h, 1e20});
  // Nothing is written before the close.
  EXPECT_FALSE(Exists(Save("notes/out.txt")));
  Call("file_text_close", {h});
  EXPECT_EQ(Slurp(Save("notes/out.txt")), "a\r\nb\r\nc\r\n0.5 1e+20 ");
  EXPECT_FALSE(Exists(Game("notes/out.txt")));
  // The write replaced the file in one step: nothing else is left in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Save("notes"))) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(TextFiles, ReadStringLeavesTheLineEndForReadln) {
  // The three lines end in CR LF, in a lone line feed and in nothing, so each case of the line
  // rules is met once.
  Put(Game("lines.txt"), "first line\r\nsecond\nlast");
  const int h = static_cast<int>(Call("file_text_open_read", {"lines.txt"}).num());
  ASSERT_EQ(h, 1);
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "first line");
  EXPECT_EQ(Call("file_text_eoln", {h}).num(), 1);
  // readln returns what is left of the line together with its line end. The text was already taken
  // by read_string, so only the two end bytes remain; on the next line, still unread, the whole
  // "second\n" comes back.
  EXPECT_EQ(Call("file_text_readln", {h}).str(), "\r\n");
  EXPECT_EQ(Call("file_text_readln", {h}).str(), "second\n");
  EXPECT_EQ(Call("file_text_eof", {h}).num(), 0);
  // The last line without a line feed comes back without one; then the empty string.
  EXPECT_EQ(Call("file_text_readln", {h}).str(), "last");
  EXPECT_EQ(Call("file_text_eof", {h}).num(), 1);
  EXPECT_EQ(Call("file_text_readln", {h}).str(), "");
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "");
  Call("file_text_close", {h});
  EXPECT_EQ(console.Main(), "");
}

TEST_F(TextFiles, ReadRealSkipsBlanksAndTakesTheLongestNumber) {
  Put(Game("n.txt"), "  12.5abc\n-3e2 x");
  const int h = static_cast<int>(Call("file_text_open_read", {"n.txt"}).num());
  // The two blanks are skipped and the number stops at the first character that cannot extend it,
  // so "abc" stays in the file for the next read.
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), 12.5);
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "abc");
  Call("file_text_readln", {h});
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), -300);
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), 0);  // "x" is no number
  // The failed read returned 0 after skipping the blank but did not consume "x", so the string
  // read starts exactly there.
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "x");
}

TEST_F(TextFiles, ReadRealReadsANumberLongerThanAThousandCharactersAsOne) {
  // The first number, about 1.1e1099, is beyond the range of a double and reads as infinity; the
  // second, 1e-1101, is too small and reads as 0. If either were read in pieces, the following
  // call would return the rest of its digits instead of 7 or 8.
  Put(Save("long.txt"), std::string(1100, '1') + " 7\n0." + std::string(1100, '0') + "1 8");
  const int h = static_cast<int>(Call("file_text_open_read", {"long.txt"}).num());
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), HUGE_VAL);
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), 7);
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), 0);
  EXPECT_EQ(Call("file_text_read_real", {h}).num(), 8);
  Call("file_text_close", {h});
}

TEST_F(TextFiles, AByteOrderMarkIsSkippedOnlyInTextMode) {
  // The file holds five bytes, three for the mark and two for "hi". The last escape ends before
  // "h" because that is no hexadecimal digit; a text beginning with a to f would be swallowed by
  // it.
  Put(Game("bom.txt"), "\xEF\xBB\xBFhi");
  const int h = static_cast<int>(Call("file_text_open_read", {"bom.txt"}).num());
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "hi");
  const int b = static_cast<int>(Call("file_bin_open", {"bom.txt", 0}).num());
  EXPECT_EQ(Call("file_bin_read_byte", {b}).num(), 0xEF);
  EXPECT_EQ(Call("file_bin_size", {b}).num(), 5);
}

TEST_F(TextFiles, OpeningForReadingPrefersTheSaveAreaAndReportsAMissingName) {
  Put(Game("both.txt"), "bundle");
  Put(Save("both.txt"), "save");
  const int h = static_cast<int>(Call("file_text_open_read", {"both.txt"}).num());
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "save");
  EXPECT_EQ(Call("file_text_open_read", {"nowhere.txt"}).num(), -1);
  // The whole debug output is compared, so this also shows that the successful open above wrote
  // nothing there.
  EXPECT_EQ(console.Debug(), "ERROR!!! :: Failed to open file: nowhere.txt\n");
}

TEST_F(TextFiles, AppendingToAShippedFileCopiesItIntoTheSaveArea) {
  Put(Game("log.txt"), "one\r\n");
  const int h = static_cast<int>(Call("file_text_open_append", {"log.txt"}).num());
  // The text from the bundle is kept as it is and only the appended part gets its line feed turned
  // into CR LF. The result goes to the save area, and the shipped file stays untouched.
  Call("file_text_write_string", {h, "two\n"});
  Call("file_text_close", {h});
  EXPECT_EQ(Slurp(Save("log.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(Slurp(Game("log.txt")), "one\r\n");
  // Append without writing leaves the file as it was.
  const int again = static_cast<int>(Call("file_text_open_append", {"log.txt"}).num());
  Call("file_text_close", {again});
  EXPECT_EQ(Slurp(Save("log.txt")), "one\r\ntwo\r\n");
}

TEST_F(TextFiles, OpenForWritingEmptiesAnExistingFile) {
  Put(Save("old.txt"), "old contents");
  // The handle goes straight from open to close with no write between, so the close alone must
  // leave an empty file in place of the old one.
  Call("file_text_close", {Call("file_text_open_write", {"old.txt"}).num()});
  EXPECT_TRUE(Exists(Save("old.txt")));
  EXPECT_EQ(Slurp(Save("old.txt")), "");
}

TEST_F(TextFiles, FromStringReadsTheTextAndNeverWrites) {
  // A number is refused as the text, and the refusal uses up no handle: the next open still gets
  // 1.
  EXPECT_EQ(Call("file_text_open_from_string", {5}).num(), -1);
  EXPECT_EQ(console.Debug(), "ERROR!!! :: wrong type for filename\n");
  const int h = static_cast<int>(Call("file_text_open_from_string", {"\xEF\xBB\xBFk\nv"}).num());
  ASSERT_EQ(h, 1);
  // No byte order mark is skipped here.
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "\xEF\xBB\xBFk");
  // read_string stopped before the line feed, so readln has to consume it before "v" can be read.
  Call("file_text_readln", {h});
  EXPECT_EQ(Call("file_text_read_string", {h}).str(), "v");
  Call("file_text_close", {h});
  EXPECT_FALSE(Exists(Save("FileFromString")));
  EXPECT_FALSE(Exists(Game("FileFromString")));
}

TEST_F(TextFiles, NamesOutsideBothAreasAreRefused) {
  const std::string outside = root + "/elsewhere/secret.txt";
  Put(outside, "secret");
  EXPECT_EQ(Call("file_text_open_read", {outside.c_str()}).num(), -1);
  // The returned handle is deliberately not asserted. Whatever the open gives back, writing to it
  // and closing it must leave the file outside with its old contents.
  const int h = static_cast<int>(Call("file_text_open_write", {outside.c_str()}).num());
  Call("file_text_write_string", {h, "overwritten"});
  Call("file_text_close", {h});
  EXPECT_EQ(Slurp(outside), "secret");
  EXPECT_NE(console.Debug().find("Error! not allowing file operation with filename '" + outside + "'."), std::string::npos);
  // A name that climbs out of the game's folder is refused the same way.
  EXPECT_EQ(Call("file_text_open_read", {"../elsewhere/secret.txt"}).num(), -1);
}

// A name the file system takes is written however long, as a new file and appended to.
TEST_F(TextFiles, ANameOfTheLongestLengthIsWrittenAndAppendedTo) {
  // 255 bytes is the usual limit for one file name on Linux, so a helper file named by adding a
  // suffix to this name could not be created there.
  const std::string name(255, 'n');
  const int w = static_cast<int>(Call("file_text_open_write", {name.c_str()}).num());
  ASSERT_GE(w, 1);
  Call("file_text_write_string", {w, "one"});
  Call("file_text_close", {w});
  EXPECT_EQ(Slurp(Save(name)), "one");
  const int a = static_cast<int>(Call("file_text_open_append", {name.c_str()}).num());
  ASSERT_GE(a, 1);
  Call("file_text_write_string", {a, "two"});
  Call("file_text_close", {a});
  EXPECT_EQ(Slurp(Save(name)), "onetwo");
  EXPECT_EQ(console.Main(), "");
  EXPECT_EQ(console.Debug(), "");
}

// Appending to a file that cannot be read whole would replace it with the appended text only.
TEST_F(TextFiles, AppendingToAFileTooLargeToReadFailsAndLeavesIt) {
  // This is 2147483648 bytes, one more than a signed 32-bit integer can hold. The shift is done on
  // uintmax_t because 1 << 31 does not fit an int.
  constexpr uintmax_t kLarge = uintmax_t{1} << 31;
  Put(Save("big.txt"), "");
  std::filesystem::resize_file(Save("big.txt"), kLarge);  // sparse
  EXPECT_EQ(Call("file_text_open_append", {"big.txt"}).num(), -1);
  EXPECT_EQ(std::filesystem::file_size(Save("big.txt")), kLarge);
  // Writing replaces it as before.
  Call("file_text_close", {Call("file_text_open_write", {"big.txt"}).num()});
  EXPECT_EQ(std::filesystem::file_size(Save("big.txt")), 0u);
}

TEST_F(TextFiles, ReadRealReadsNumbersJoinedBySignsOneByOne) {
  std::string text;
  // A sign starts the next number and never ends the one before. The text "1-2+1-2+...3e1-4"
  // therefore reads as 1, -2, 1, -2 and so on, then 30 and -4, which makes 20000 + 2 values.
  for (int i = 0; i < 20000; ++i) text += i % 2 == 0 ? "1-" : "2+";
  text += "3e1-4";
  Put(Save("joined.txt"), text);
  const int h = static_cast<int>(Call("file_text_open_read", {"joined.txt"}).num());
  std::vector<double> values;
  // The cap of 30000 ends the loop if a read ever stops advancing, so the size check fails instead
  // of the test running forever.
  while (Call("file_text_eof", {h}).num() == 0 && values.size() < 30000) {
    values.push_back(Call("file_text_read_real", {h}).num());
  }
  Call("file_text_close", {h});
  ASSERT_EQ(values.size(), 20002u);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], -2);
  EXPECT_EQ(values[2], 1);
  EXPECT_EQ(values[19999], -2);
  EXPECT_EQ(values[20000], 30);
  EXPECT_EQ(values[20001], -4);
}

}  // namespace file_text_builtins_test
