// File built-ins whose arguments are objects: their toString and valueOf are script code that may
// open, close or search before the outer call has its value. Each open must still get a handle of
// its own, each search lists what its own mask matches, and a write goes only to a file that is
// open for writing once the value is known.
#include <string>

#include "FileBuiltinFixture.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "tests/runner/Function/ConversionReentrySupport.h"

namespace file_argument_scripts_test {

// The built-in the name's toString runs (then its follow-up call), and the handle an open got.
const char* g_NameScriptOpen = nullptr;
constexpr const char* kNameScriptInner = "inner.txt";
double g_NameScriptHandle = 0;

void NameScriptOpens(RValue* result, CInstance*, CInstance*, int, RValue*) {
  if (std::string(g_NameScriptOpen) == "file_bin_open") {
    g_NameScriptHandle = Call(g_NameScriptOpen, {kNameScriptInner, 1}).num();
  } else if (std::string(g_NameScriptOpen) == "file_open_write") {
    Call(g_NameScriptOpen, {kNameScriptInner});
    Call("file_write_string", {"x"});
  } else if (std::string(g_NameScriptOpen) == "file_find_first") {
    Call(g_NameScriptOpen, {"inner*", 0});
  } else if (std::string(g_NameScriptOpen) == "file_text_close") {
    Call(g_NameScriptOpen, {1});
    Call("file_text_open_read", {kNameScriptInner});
  } else if (std::string(g_NameScriptOpen) == "file_close") {
    Call(g_NameScriptOpen, {});
    Call("file_open_read", {kNameScriptInner});
  } else {
    g_NameScriptHandle = Call(g_NameScriptOpen, {kNameScriptInner}).num();
  }
  RValue_SetString(result, "outer.txt");
}

// A byte whose valueOf closes binary handle 1 and opens it again for reading only.
void ByteScriptReopens(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("file_bin_close", {1});
  Call("file_bin_open", {kNameScriptInner, 0});
  RValue_SetReal(result, 'A');
}

// A name whose toString closes the open INI document and gives "s".
void IniNameCloses(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("ini_close", {});
  RValue_SetString(result, "s");
}

// A text whose toString opens a document of its own and gives another text.
void IniTextOpensAnother(RValue* result, CInstance*, CInstance*, int, RValue*) {
  Call("ini_open_from_string", {"[inner]\nk=1\n"});
  RValue_SetString(result, "[outer]\nk=2\n");
}

class FileArgumentScripts : public FileBuiltinTest {
 protected:
  void SetUp() override {
    FileBuiltinTest::SetUp();
    ScriptObjectTest_ResetAll();
    ScriptObjectTest_StartStandardObjects();
  }
  void TearDown() override {
    JS_Reset();
    ScriptObjectTest_ResetAll();
    FileBuiltinTest::TearDown();
  }
  // A name whose toString runs that built-in and gives "outer.txt".
  static Val OpeningName(const char* open) {
    g_NameScriptOpen = open;
    g_NameScriptHandle = 0;
    return ReentryObject(nullptr, &NameScriptOpens);
  }
  static Val ReopeningByte() { return ReentryObject(&ByteScriptReopens, nullptr); }
};

TEST_F(FileArgumentScripts, AnOpenInsideTheNameGetsAHandleOfItsOwn) {
  struct Case {
    const char* open;
    bool binary;
  } cases[] = {
      {"file_text_open_write", false},
      {"file_text_open_append", false},
      {"file_text_open_read", false},
      {"file_bin_open", true},
  };
  Put(Game("inner.txt"), "in\n");
  Put(Game("outer.txt"), "out\n");
  for (const Case& c : cases) {
    const Val name = OpeningName(c.open);
    const double outer = c.binary ? Call(c.open, {name, 2}).num() : Call(c.open, {name}).num();
    EXPECT_EQ(g_NameScriptHandle, 1) << c.open;
    EXPECT_EQ(outer, 2) << c.open;
    const char* close = c.binary ? "file_bin_close" : "file_text_close";
    Call(close, {1});
    Call(close, {2});
  }
}

TEST_F(FileArgumentScripts, TheLegacyFileOpenedInsideTheNameIsClosedAndSaved) {
  Put(Game("outer.txt"), "out\n");
  Call("file_open_read", {OpeningName("file_open_write")});
  EXPECT_EQ(Slurp(Save("inner.txt")), "x");
  EXPECT_EQ(Call("file_read_string", {}).str(), "out");
  Call("file_close", {});
}

TEST_F(FileArgumentScripts, ASearchInsideTheMaskLeavesTheOuterSearchItsOwnList) {
  Put(Game("inner.txt"), "");
  Put(Game("outer.txt"), "");
  EXPECT_EQ(Call("file_find_first", {OpeningName("file_find_first"), 0}).str(), "outer.txt");
  EXPECT_EQ(Call("file_find_next", {}).str(), "");
  Call("file_find_close", {});
}

TEST_F(FileArgumentScripts, AWriteWhoseValueReopensTheHandleForReadingWritesNothing) {
  Put(Game("inner.txt"), "in\n");
  ASSERT_EQ(Call("file_text_open_write", {"out.txt"}).num(), 1);
  Call("file_text_write_string", {1, OpeningName("file_text_close")});
  EXPECT_EQ(Call("file_text_read_string", {1}).str(), "in");
  Call("file_text_close", {1});

  ASSERT_EQ(Call("file_bin_open", {"out.bin", 1}).num(), 1);
  Call("file_bin_write_byte", {1, ReopeningByte()});
  EXPECT_EQ(Call("file_bin_read_byte", {1}).num(), 'i');
  Call("file_bin_close", {1});

  Call("file_open_write", {"out.txt"});
  Call("file_write_string", {OpeningName("file_close")});
  EXPECT_EQ(Call("file_read_string", {}).str(), "in");
  Call("file_close", {});
  EXPECT_EQ(Slurp(Game("inner.txt")), "in\n");
}

TEST_F(FileArgumentScripts, AnIniCallWhoseNameClosesTheDocumentFindsNoneOpen) {
  struct Case {
    const char* function;
    int count;
    int nameAt;  // which argument carries the closing name
    const char* report;
  } cases[] = {
      {"ini_read_string", 3, 0, "Trying to read from undefined INI file"},
      {"ini_read_string", 3, 1, "Trying to read from undefined INI file"},
      {"ini_read_real", 3, 0, "Trying to read from undefined INI file"},
      {"ini_key_exists", 2, 1, "Trying to read from undefined INI file"},
      {"ini_section_exists", 1, 0, "Trying to read from undefined INI file"},
      {"ini_write_string", 3, 0, "Trying to write to undefined INI file"},
      {"ini_write_string", 3, 2, "Trying to write to undefined INI file"},
      {"ini_write_real", 3, 1, "Trying to write to undefined INI file"},
      {"ini_key_delete", 2, 0, "Trying to change undefined INI file"},
      {"ini_section_delete", 1, 0, "Trying to change undefined INI file"},
  };
  for (const Case& c : cases) {
    Call("ini_open_from_string", {"[s]\ns=1\n"});
    console.Clear();
    Val args[3] = {"s", "s", 1};
    args[c.nameAt] = ReentryObject(nullptr, &IniNameCloses);
    if (c.count == 1) Call(c.function, {args[0]});
    if (c.count == 2) Call(c.function, {args[0], args[1]});
    if (c.count == 3) Call(c.function, {args[0], args[1], args[2]});
    EXPECT_TRUE(Reported(c.report)) << c.function << " " << c.nameAt;
    EXPECT_EQ(Call("ini_close", {}).str(), "") << c.function << " " << c.nameAt;
  }
}

TEST_F(FileArgumentScripts, AnIniTextThatOpensADocumentLeavesOnlyItsOwn) {
  Call("ini_open_from_string", {ReentryObject(nullptr, &IniTextOpensAnother)});
  EXPECT_EQ(Call("ini_close", {}).str(), "[outer]\r\nk=\"2\"\r\n");
}

}  // namespace file_argument_scripts_test
