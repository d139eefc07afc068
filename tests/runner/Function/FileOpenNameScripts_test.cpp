// File built-ins whose name argument is an object: its toString is script code that may open files
// or search itself before the outer call has its name. Each open must still get a handle of its
// own, and each search lists what its own mask matches.
#include <string>

#include "FileBuiltinFixture.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/ScriptObjectTestSupport.h"

namespace {

// What the name's toString opens, and the handle it got.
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
  } else {
    g_NameScriptHandle = Call(g_NameScriptOpen, {kNameScriptInner}).num();
  }
  RValue_SetString(result, "outer.txt");
}

class FileOpenNameScripts : public FileBuiltinTest {
 protected:
  void SetUp() override {
    FileBuiltinTest::SetUp();
    ResetObjects();
    global = TBObjectBase_Alloc(16, VALUE_UNSET, true);
    Variable_Global_SetInstance(global, 16);
    JS_Init();
  }
  void TearDown() override {
    JS_Reset();
    ResetObjects();
    FileBuiltinTest::TearDown();
  }
  static void ResetObjects() {
    ScriptObjectTest_DeleteAllObjects();
    Code_ResetSeams();
    Variable_Global_SetInstance(nullptr, 0);
    Variable_Global_FreeFlags();
    Variable_BuiltIn_Free();
    Code_Variable_Init(0, 0);
  }
  // A name whose toString runs the open and gives "outer.txt".
  static Val OpeningName(const char* open) {
    g_NameScriptOpen = open;
    g_NameScriptHandle = 0;
    TBObjectBase* object = JS_AllocObject(0);
    JS_InitStandardObject(object);
    JS_DefineMethod(object, "toString", &NameScriptOpens, 0);
    Val name;
    RValue_SetObject(name.get(), object);
    return name;
  }
  TBObjectBase* global = nullptr;
};

TEST_F(FileOpenNameScripts, AnOpenInsideTheNameGetsAHandleOfItsOwn) {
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

TEST_F(FileOpenNameScripts, TheLegacyFileOpenedInsideTheNameIsClosedAndSaved) {
  Put(Game("outer.txt"), "out\n");
  Call("file_open_read", {OpeningName("file_open_write")});
  EXPECT_EQ(Slurp(Save("inner.txt")), "x");
  EXPECT_EQ(Call("file_read_string", {}).str(), "out");
  Call("file_close", {});
}

TEST_F(FileOpenNameScripts, ASearchInsideTheMaskLeavesTheOuterSearchItsOwnList) {
  Put(Game("inner.txt"), "");
  Put(Game("outer.txt"), "");
  EXPECT_EQ(Call("file_find_first", {OpeningName("file_find_first"), 0}).str(), "outer.txt");
  EXPECT_EQ(Call("file_find_next", {}).str(), "");
  Call("file_find_close", {});
}

}  // namespace
