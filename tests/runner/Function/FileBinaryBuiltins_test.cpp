// Binary files and the legacy single file through the registry: modes, sizes and positions,
// the exact error texts, rewrite, the files saved at the game's end, and the legacy file's line
// rules, all through the sandbox.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FileBuiltinFixture.h"
#include "runner/Platform/AsyncRequests.h"

namespace file_binary_builtins_test {

using BinaryFiles = FileBuiltinTest;
using LegacyFile = FileBuiltinTest;

// A failed open comes back as -1 and stays -1 after the cast from the registry's double to int, so
// tests can compare the result with plain handle numbers.
int Open(const char* name, int mode) { return static_cast<int>(Call("file_bin_open", {name, mode}).num()); }

TEST_F(BinaryFiles, WriteThenReadBack) {
  const int w = Open("data/b.bin", 1);
  ASSERT_EQ(w, 1);
  // Only the low byte of a value is stored: 256 + 7 = 263 becomes 7 and -1 becomes 255, so the
  // four calls add exactly four bytes.
  for (int v : {1, 255, 256 + 7, -1}) Call("file_bin_write_byte", {w, v});
  EXPECT_EQ(Call("file_bin_position", {w}).num(), 4);
  EXPECT_EQ(Call("file_bin_size", {w}).num(), 4);
  Call("file_bin_close", {w});
  EXPECT_EQ(Slurp(Save("data/b.bin")), std::string("\x01\xFF\x07\xFF", 4));

  // The write handle was closed first, so its number 1 is free and this open gets it again.
  const int r = Open("data/b.bin", 0);
  ASSERT_EQ(r, 1);
  Call("file_bin_seek", {r, 2});
  // The seek to 2 skips the bytes 1 and 255. The two reads return 7 and 255 and leave the position
  // at 4, the end of the file, which is why the next read must fail. The stored -1 reads back as
  // 255: bytes are unsigned.
  EXPECT_EQ(Call("file_bin_read_byte", {r}).num(), 7);
  EXPECT_EQ(Call("file_bin_read_byte", {r}).num(), 255);
  EXPECT_EQ(console.Main(), "");
  // Past the end: the error and 0.
  EXPECT_EQ(Call("file_bin_read_byte", {r}).num(), 0);
  // Counting instead of just searching also proves that the four steps before it added no report
  // of their own.
  EXPECT_EQ(Reports("Error reading byte."), 1);
  // The size query leaves the position where it was.
  Call("file_bin_seek", {r, 1});
  EXPECT_EQ(Call("file_bin_size", {r}).num(), 4);
  EXPECT_EQ(Call("file_bin_position", {r}).num(), 1);
}

TEST_F(BinaryFiles, ModesDecideWhatReadsAndWritesDo) {
  Put(Game("rom.bin"), "AB");
  const int r = Open("rom.bin", 0);
  Call("file_bin_write_byte", {r, 'Z'});  // read-only: nothing, and nothing said
  EXPECT_EQ(console.Main(), "");
  Call("file_bin_close", {r});
  EXPECT_EQ(Slurp(Game("rom.bin")), "AB");
  // Closing a file opened in mode 0 must not leave a copy in the save area either. Such a copy
  // would from then on be read in place of the shipped file.
  EXPECT_FALSE(Exists(Save("rom.bin")));

  const int w = Open("w.bin", 1);
  // A file opened in mode 1 cannot be read: the call gives 0 with the same text as a read past the
  // end.
  EXPECT_EQ(Call("file_bin_read_byte", {w}).num(), 0);
  EXPECT_EQ(Reports("Error reading byte."), 1);
  Call("file_bin_close", {w});

  // Read-write of a shipped file: read from the bundle, written into the save area.
  const int rw = Open("rom.bin", 2);
  // This read moves the position to 1, so the write below replaces 'B' and not 'A'. The saved copy
  // is therefore "Ab": its first byte was never written here but carried over from the bundle.
  EXPECT_EQ(Call("file_bin_read_byte", {rw}).num(), 'A');
  Call("file_bin_write_byte", {rw, 'b'});
  Call("file_bin_close", {rw});
  EXPECT_EQ(Slurp(Save("rom.bin")), "Ab");
  EXPECT_EQ(Slurp(Game("rom.bin")), "AB");
}

// Started from a folder above the game's (the home folder, say): the changed copy of a shipped
// file lands where the same name is read back, not in a copy of the folder names on the way.
TEST_F(BinaryFiles, AShippedFileChangedFromAFolderAboveTheGameReadsBack) {
  Put(Game("sub/rom.bin"), "AB");
  // SetUp made root/game the current directory; now it is root, while the data file path still
  // points into root/game. The bundle must be found through the data file path and not through the
  // current directory.
  std::filesystem::current_path(root);
  const int rw = Open("sub/rom.bin", 2);
  ASSERT_EQ(rw, 1);
  Call("file_bin_seek", {rw, 1});
  Call("file_bin_write_byte", {rw, 'b'});
  Call("file_bin_close", {rw});
  EXPECT_EQ(Slurp(Save("sub/rom.bin")), "Ab");
  // Seen from root, the shipped file is game/sub/rom.bin. If the save name were built from that
  // relative path, the copy would land in save/game/sub and the open below would not find it.
  EXPECT_FALSE(Exists(Save("game")));
  const int r = Open("sub/rom.bin", 0);
  ASSERT_EQ(r, 1);
  Call("file_bin_seek", {r, 1});
  // The shipped 'B' still exists under the same name, so getting 'b' proves that the save area is
  // looked at before the bundle.
  EXPECT_EQ(Call("file_bin_read_byte", {r}).num(), 'b');
  Call("file_bin_close", {r});
  EXPECT_EQ(Slurp(Game("sub/rom.bin")), "AB");
}

TEST_F(BinaryFiles, RewriteEmptiesTheFileForWriting) {
  Put(Save("r.bin"), "long old contents");
  // Mode 0 ignores writes, as the mode test shows. The rewrite both drops the 17 old bytes and
  // makes the handle writable, so the single 'x' is all that the close saves.
  const int h = Open("r.bin", 0);
  Call("file_bin_rewrite", {h});
  EXPECT_EQ(Call("file_bin_size", {h}).num(), 0);
  Call("file_bin_write_byte", {h, 'x'});
  Call("file_bin_close", {h});
  EXPECT_EQ(Slurp(Save("r.bin")), "x");
}

TEST_F(BinaryFiles, MisuseReportsTheExactTexts) {
  EXPECT_EQ(Open("missing.bin", 0), -1);
  // A file that is not there is reported on the debug console, with the name as the script gave
  // it, unlike the misuse texts below, which go to the main console.
  EXPECT_EQ(console.Debug(), "Error opening binary file missing.bin\n");
  struct Case {
    const char* name;
    std::vector<Val> args;
    const char* error;
  };
  // Nothing is open at this point. The handles 0, 32 and -4 lie outside the range 1 to 31 that
  // opens give out, while 1, 3 and 31 lie inside it but are unused. Both kinds have to end in the
  // same report and must not reach a file slot.
  const std::vector<Case> cases = {
      {"file_bin_close", {1}, "Trying to close unopened file."},
      {"file_bin_rewrite", {0}, "Trying to rewrite unopened file."},
      {"file_bin_position", {32}, "File is not opened."},
      {"file_bin_size", {3}, "File is not opened."},
      {"file_bin_seek", {3, 0}, "File is not opened."},
      {"file_bin_read_byte", {-4}, "File is not opened."},
      {"file_bin_write_byte", {31, 1}, "File is not opened."},
  };
  for (const Case& c : cases) {
    console.Clear();
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &index));
    // The number of arguments differs from row to row, so the call is put together by hand. The
    // row is const and the built-in takes pointers it may write through, hence the copy. The
    // pointers stay valid because args does not grow after they are collected.
    std::vector<Val> args = c.args;
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    EXPECT_EQ(Reports(c.error), 1) << c.name << "\n" << console.Main();
  }
  // Misuse of a handle is an error that the game survives: none of the seven calls may have
  // produced an exit code.
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST_F(BinaryFiles, ThirtyOneHandlesThenTheThirtySecondOpenFails) {
  // Each file stays open, so the handle numbers have to climb from 1 to 31 with no gap. The name
  // is a temporary string whose pointer is good until the end of the whole statement, which is
  // long enough for the call.
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(Open(("b" + std::to_string(i)).c_str(), 1), i);
  EXPECT_EQ(Open("b32", 1), -1);
  // The refused open returns -1, just as a missing file does; only this text tells the two apart.
  EXPECT_EQ(Reports("Cannot open another file (maximum exceeded)."), 1);
  // Text handles are counted apart.
  EXPECT_EQ(Call("file_text_open_write", {"t.txt"}).num(), 1);
}

TEST_F(BinaryFiles, TheGameEndSavesOpenBinaryFilesOnly) {
  const int b = Open("kept.bin", 1);
  Call("file_bin_write_byte", {b, 'k'});
  const int t = static_cast<int>(Call("file_text_open_write", {"text.txt"}).num());
  Call("file_text_write_string", {t, "x"});
  // Neither file was closed by the script. Written bytes reach the disk when a file is closed, so
  // what exists after this call shows which kind of handle it closes properly: the binary byte is
  // saved, the text is dropped.
  File_CloseAllHandles();
  EXPECT_EQ(Slurp(Save("kept.bin")), "k");
  EXPECT_FALSE(Exists(Save("text.txt")));
  // The slots are free again.
  EXPECT_EQ(Open("next.bin", 1), 1);
}

TEST_F(BinaryFiles, TheGameEndForgetsThePendingRequests) {
  Async_PostEvent(-1, 62);
  Async_PostEvent(-1, 63);
  // Two requests are queued so that the list is longer than its head. Forgetting the head alone
  // would leave the second one behind and fail the check after the call.
  ASSERT_NE(g_pHttpHead, nullptr);
  File_CloseAllHandles();
  EXPECT_EQ(g_pHttpHead, nullptr);
  // A request made afterwards starts a list of its own.
  Async_PostEvent(-1, 64);
  ASSERT_NE(g_pHttpHead, nullptr);
  // A null next shows that the new request is alone, with no link to the two that were dropped.
  EXPECT_EQ(g_pHttpHead->next, nullptr);
  File_CloseAllHandles();
  EXPECT_EQ(g_pHttpHead, nullptr);
  // Nothing pending: nothing to forget.
  File_CloseAllHandles();
  EXPECT_EQ(g_pHttpHead, nullptr);
  Async_ResetForTests();
}

TEST_F(LegacyFile, WritesThenReadsLines) {
  Call("file_open_write", {"legacy.txt"});
  Call("file_write_string", {"alpha"});
  Call("file_writeln", {});
  Call("file_write_real", {2.5});
  Call("file_close", {});
  // A real is written ten characters wide with four decimals: 2.5 gives four spaces and "2.5000".
  // No line feed follows it, as only file_writeln adds one.
  EXPECT_EQ(Slurp(Save("legacy.txt")), "alpha\n    2.5000");
  // Appending goes on right behind "2.5000", so the line feed has to be written first; without it
  // the last line would read "2.5000omega".
  Call("file_open_append", {"legacy.txt"});
  Call("file_writeln", {});
  Call("file_write_string", {"omega"});
  Call("file_close", {});

  Call("file_open_read", {"legacy.txt"});
  // In the legacy file, reading a string also takes the line feed behind it, so the number is
  // looked for on the second line. Reading the real stops right after "2.5000", which leaves the
  // "\n" that the next file_readln returns.
  EXPECT_EQ(Call("file_read_string", {}).str(), "alpha");
  EXPECT_EQ(Call("file_read_real", {}).num(), 2.5);
  EXPECT_EQ(Call("file_readln", {}).str(), "\n");
  EXPECT_EQ(Call("file_eof", {}).num(), 0);
  EXPECT_EQ(Call("file_readln", {}).str(), "omega");
  EXPECT_EQ(Call("file_eof", {}).num(), 1);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(LegacyFile, EndOfFileIsSetOnlyByAReadThatMeetsTheEnd) {
  struct Step {
    const char* builtin;
    const char* text;  // null: the result is the number below
    double number;
    int eofAfter;
  };
  struct Case {
    const char* what;
    const char* content;
    std::vector<Step> steps;
  };
  // Taking a final line feed does not count as meeting the end: "ab\n" gives "ab" with 0 left in
  // file_eof, and only the next, empty read sets it to 1. A number has to look one character
  // further, so "7" alone sets it while "7\n" stops at the line feed. In "7 \n " the second read
  // skips space, line feed and space, finds no digit and gives 0 with the indicator set.
  const std::vector<Case> cases = {
      {"nothing read yet", "ab\n", {}},
      {"an empty file before any read", "", {{"file_readln", "", 0, 1}}},
      {"a string ended by its line feed", "ab\n",
       {{"file_read_string", "ab", 0, 0}, {"file_read_string", "", 0, 1}}},
      {"a string that runs to the end", "ab", {{"file_read_string", "ab", 0, 1}}},
      {"a line ended by its line feed", "one\n",
       {{"file_readln", "one\n", 0, 0}, {"file_readln", "", 0, 1}}},
      {"a CR LF line", "one\r\n", {{"file_readln", "one\n", 0, 0}, {"file_readln", "", 0, 1}}},
      {"a number followed by a line feed", "7\n", {{"file_read_real", nullptr, 7, 0}}},
      {"a number that runs to the end", "7", {{"file_read_real", nullptr, 7, 1}}},
      {"white space that runs to the end", "7 \n ",
       {{"file_read_real", nullptr, 7, 0}, {"file_read_real", nullptr, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(Game("eof.txt"), c.content);
    Call("file_open_read", {"eof.txt"});
    // This holds for the empty file too: the indicator records what a read has met, not where the
    // position is.
    EXPECT_EQ(Call("file_eof", {}).num(), 0);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.builtin);
      const Val got = Call(step.builtin, {});
      if (step.text != nullptr) {
        EXPECT_EQ(got.str(), step.text);
      } else {
        EXPECT_EQ(got.num(), step.number);
      }
      EXPECT_EQ(Call("file_eof", {}).num(), step.eofAfter);
    }
    Call("file_close", {});
  }
  // Opening again starts without the indicator.
  Call("file_open_read", {"eof.txt"});
  // The file still holds "7 \n " from the last case, whose final read had set the indicator to 1,
  // so a value carried over from the previous open would show here.
  EXPECT_EQ(Call("file_eof", {}).num(), 0);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(LegacyFile, CrLfReadsAsOneLineEnd) {
  Put(Game("dos.txt"), "a\r\nb\r\n");
  Call("file_open_read", {"dos.txt"});
  EXPECT_EQ(Call("file_read_string", {}).str(), "a");
  EXPECT_EQ(Call("file_read_string", {}).str(), "b");
  // Both string reads took the CR together with the LF, so nothing is left. A reader that dropped
  // only one of the two characters would return a stray line end here.
  EXPECT_EQ(Call("file_readln", {}).str(), "");
}

TEST_F(LegacyFile, MisuseReportsTheExactTexts) {
  Call("file_read_string", {});
  EXPECT_EQ(Reports("File not opened for reading."), 1);
  console.Clear();
  Call("file_eof", {});
  // This text has an "is" that the one for file_read_string lacks. Neither contains the other, so
  // the search in Reports would notice if the two were swapped.
  EXPECT_EQ(Reports("File is not opened for reading."), 1);
  console.Clear();
  Call("file_write_string", {"x"});
  EXPECT_EQ(Reports("File not opened for writing."), 1);
  console.Clear();
  // A default Val carries no name to open, so the open itself reports the failure, with its own
  // text for writing and for appending.
  Call("file_open_write", {Val()});
  EXPECT_EQ(Reports("Error opening file for writing."), 1);
  console.Clear();
  Call("file_open_append", {Val()});
  EXPECT_EQ(Reports("Error opening file for appending."), 1);
  // A missing file opens nothing: reads then say so.
  console.Clear();
  Call("file_open_read", {"none.txt"});
  Call("file_readln", {});
  EXPECT_EQ(Reports("File not opened for reading."), 1);
}

TEST_F(LegacyFile, GoesThroughTheSandbox) {
  const std::string outside = root + "/elsewhere/l.txt";
  Put(outside, "kept");
  Call("file_open_write", {outside.c_str()});
  Call("file_write_string", {"lost"});
  Call("file_close", {});
  EXPECT_EQ(Slurp(outside), "kept");
  // Drops whatever the refused open and the write reported, so that the count below belongs to the
  // read alone.
  console.Clear();
  Call("file_open_read", {outside.c_str()});
  Call("file_read_string", {});
  EXPECT_EQ(Reports("File not opened for reading."), 1);
}

// A read-write open of a file that cannot be read whole fails like an open that cannot be done:
// its close would have replaced the file with the new bytes only.
TEST_F(BinaryFiles, ReadWriteOfAFileTooLargeToReadFailsAndLeavesIt) {
  // 2,147,483,648 bytes is one more than a signed 32-bit size can hold. The shift is done in
  // uintmax_t because the same shift on an int would not fit.
  constexpr uintmax_t kLarge = uintmax_t{1} << 31;
  Put(Save("big.bin"), "");
  std::filesystem::resize_file(Save("big.bin"), kLarge);  // sparse
  // Plain reading must fail in the same way. The size check after each attempt shows that the
  // failed open neither emptied nor shortened the file.
  for (int mode : {2, 0}) {
    SCOPED_TRACE(mode);
    console.Clear();
    EXPECT_EQ(Open("big.bin", mode), -1);
    EXPECT_EQ(console.Debug(), "Error opening binary file big.bin\n");
    EXPECT_EQ(std::filesystem::file_size(Save("big.bin")), kLarge);
  }
  // A missing file still opens for reading and writing, empty.
  const int h = Open("fresh.bin", 2);
  // Mode 2 has to tell a name without a file from a file it cannot read: the first starts empty,
  // the second is refused.
  ASSERT_GE(h, 1);
  EXPECT_EQ(Call("file_bin_size", {h}).num(), 0);
  Call("file_bin_write_byte", {h, 'x'});
  Call("file_bin_close", {h});
  EXPECT_EQ(Slurp(Save("fresh.bin")), "x");
}

}  // namespace file_binary_builtins_test
