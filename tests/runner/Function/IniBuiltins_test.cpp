// The INI built-ins through the registry: one document at a time, read from the save area or
// the bundle, written back whole on close when changed, the texts of misuse, and documents from
// strings that never write.
#include <filesystem>
#include <string>
#include <vector>

#include "FileBuiltinFixture.h"

namespace ini_builtins_test {

using IniBuiltins = FileBuiltinTest;

TEST_F(IniBuiltins, WritingAThirdKeyKeepsTheOtherTwo) {
  Put(Game("settings.ini"), "[video]\nwidth=1280\nheight = 720 ; px\n");
  Call("ini_open", {"settings.ini"});
  EXPECT_EQ(Call("ini_read_real", {"video", "width", 0}).num(), 1280);
  EXPECT_EQ(Call("ini_read_string", {"video", "height", ""}).str(), "720");
  Call("ini_write_real", {"video", "scale", 1.5});
  EXPECT_EQ(Call("ini_close", {}).str(),
            "[video]\r\nscale=\"1.500000\"\r\nheight=\"720\"\r\nwidth=\"1280\"\r\n");
  // Written into the save area; the shipped file is untouched.
  EXPECT_EQ(Slurp(Save("settings.ini")), "[video]\r\nscale=\"1.500000\"\r\nheight=\"720\"\r\nwidth=\"1280\"\r\n");
  EXPECT_EQ(Slurp(Game("settings.ini")), "[video]\nwidth=1280\nheight = 720 ; px\n");
  // The next open reads the save area's copy.
  Call("ini_open", {"settings.ini"});
  EXPECT_EQ(Call("ini_read_real", {"video", "scale", 0}).num(), 1.5);
  Call("ini_close", {});
}

TEST_F(IniBuiltins, ReadsAndDefaults) {
  Call("ini_open_from_string", {"[a]\nk=v\nn=2.5\nbad=x1\n[b]\n"});
  struct Case {
    const char* function;
    const char* section;
    const char* key;
    Val fallback;
    Val expect;
  };
  const std::vector<Case> cases = {
      {"ini_read_string", "a", "k", "d", "v"},
      {"ini_read_string", "a", "missing", 5, "5"},
      {"ini_read_string", "a", "missing", 2.5, "2.50"},
      {"ini_read_string", "A", "k", "d", "d"},  // names compare with case
      {"ini_read_real", "a", "n", 0, 2.5},
      {"ini_read_real", "a", "bad", 7, 0},  // not a number: 0
      {"ini_read_real", "a", "missing", 7, 7},
      {"ini_read_real", "nope", "n", -1, -1},
  };
  for (const Case& c : cases) {
    const Val got = Call(c.function, {c.section, c.key, c.fallback});
    if (c.expect.kind() == VALUE_STRING) {
      EXPECT_EQ(got.str(), c.expect.str()) << c.function << " " << c.key;
    } else {
      EXPECT_EQ(got.num(), c.expect.num()) << c.function << " " << c.key;
    }
  }
  EXPECT_EQ(Call("ini_key_exists", {"a", "k"}).num(), 1);
  EXPECT_EQ(Call("ini_key_exists", {"a", "K"}).num(), 0);
  EXPECT_EQ(Call("ini_section_exists", {"b"}).num(), 1);
  EXPECT_EQ(Call("ini_section_exists", {"c"}).num(), 0);
  Call("ini_key_delete", {"a", "k"});
  EXPECT_EQ(Call("ini_key_exists", {"a", "k"}).num(), 0);
  Call("ini_section_delete", {"b"});
  EXPECT_EQ(Call("ini_section_exists", {"b"}).num(), 0);
  Call("ini_write_string", {"c", "x", "y"});
  EXPECT_EQ(Call("ini_close", {}).str(), "[c]\r\nx=\"y\"\r\n[a]\r\nbad=\"x1\"\r\nn=\"2.5\"\r\n");
  // A document from a string never writes a file.
  EXPECT_TRUE(std::filesystem::is_empty(root + "/save"));
  EXPECT_EQ(console.Main(), "");
}

TEST_F(IniBuiltins, NothingOpen) {
  EXPECT_EQ(Call("ini_close", {}).str(), "");
  EXPECT_EQ(Call("ini_close", {}).kind(), VALUE_STRING);
  struct Case {
    const char* function;
    std::vector<Val> args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"ini_read_string", {"a", "b", "c"}, "Trying to read from undefined INI file"},
      {"ini_read_real", {"a", "b", 3}, "Trying to read from undefined INI file"},
      {"ini_key_exists", {"a", "b"}, "Trying to read from undefined INI file"},
      {"ini_section_exists", {"a"}, "Trying to read from undefined INI file"},
      {"ini_write_string", {"a", "b", "c"}, "Trying to write to undefined INI file"},
      {"ini_write_real", {"a", "b", 1}, "Trying to write to undefined INI file"},
      {"ini_key_delete", {"a", "b"}, "Trying to change undefined INI file"},
      {"ini_section_delete", {"a"}, "Trying to change undefined INI file"},
  };
  for (const Case& c : cases) {
    console.Clear();
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(c.function, &index));
    std::vector<Val> args = c.args;
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    EXPECT_EQ(Reports(c.error), 1) << c.function;
    if (std::string(c.function) == "ini_read_real") {
      EXPECT_EQ(result.num(), 3);
    } else {
      EXPECT_TRUE(result.undefined()) << c.function;
    }
  }
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST_F(IniBuiltins, OpeningAnotherClosesTheCurrentOneWritingIt) {
  Call("ini_open", {"first.ini"});
  Call("ini_write_string", {"s", "k", "1"});
  Call("ini_open", {""});  // an empty name does nothing
  EXPECT_FALSE(Exists(Save("first.ini")));
  Call("ini_open", {"sub/second.ini"});
  EXPECT_EQ(Slurp(Save("first.ini")), "[s]\r\nk=\"1\"\r\n");
  // Unchanged documents are not written.
  Call("ini_close", {});
  EXPECT_FALSE(Exists(Save("sub/second.ini")));
  Call("ini_open", {"first.ini"});
  Call("ini_open_from_string", {});
  EXPECT_EQ(Call("ini_section_exists", {"s"}).num(), 0);
  EXPECT_EQ(Call("ini_close", {}).str(), "");
}

TEST_F(IniBuiltins, TheFlushCommandWritesAtOnce) {
  Put(Save("f.ini"), "[a]\nk=1\n");
  Call("ini_open", {"f.ini"});
  Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  EXPECT_EQ(Slurp(Save("f.ini")), "[a]\r\nk=\"1\"\r\n");
  Call("ini_close", {});
  // A document from a string has no file to write.
  Call("ini_open_from_string", {"[b]\nk=2\n"});
  Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  Call("ini_close", {});
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(root + "/save")) ++entries;
  EXPECT_EQ(entries, 1);
}

// A flush whose write fails leaves the document changed: the next flush, or the close, writes it.
TEST_F(IniBuiltins, AFailedWriteIsTriedAgainAtTheNextFlush) {
  // A folder where the file would go makes the write fail.
  std::filesystem::create_directories(Save("busy.ini"));
  Call("ini_open", {"busy.ini"});
  Call("ini_write_string", {"s", "k", "1"});
  Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  EXPECT_TRUE(std::filesystem::is_directory(Save("busy.ini")));
  std::filesystem::remove(Save("busy.ini"));
  Call("ini_close", {});
  EXPECT_EQ(Slurp(Save("busy.ini")), "[s]\r\nk=\"1\"\r\n");
}

// A file that is there but cannot be read whole opens as an empty document, which would replace
// the file with the new keys only: it is never written.
TEST_F(IniBuiltins, AFileTooLargeToReadIsNeverReplaced) {
  constexpr uintmax_t kLarge = uintmax_t{1} << 31;
  Put(Save("big.ini"), "");
  std::filesystem::resize_file(Save("big.ini"), kLarge);  // sparse
  Call("ini_open", {"big.ini"});
  EXPECT_EQ(Call("ini_section_exists", {"s"}).num(), 0);
  Call("ini_write_string", {"s", "k", "1"});
  Call("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  EXPECT_EQ(Call("ini_close", {}).str(), "[s]\r\nk=\"1\"\r\n");
  EXPECT_EQ(std::filesystem::file_size(Save("big.ini")), kLarge);
}

TEST_F(IniBuiltins, OutsideTheSandboxNothingIsReadOrWritten) {
  const std::string outside = root + "/elsewhere/x.ini";
  Put(outside, "[a]\nk=secret\n");
  Call("ini_open", {outside.c_str()});
  EXPECT_EQ(Call("ini_read_string", {"a", "k", "none"}).str(), "none");
  Call("ini_write_string", {"a", "k", "changed"});
  Call("ini_close", {});
  EXPECT_EQ(Slurp(outside), "[a]\nk=secret\n");
}

}  // namespace ini_builtins_test
