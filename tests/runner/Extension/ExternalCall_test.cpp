// Native library functions defined and called through the external call layer, against a real
// shared library the test build makes (tests/extlib): each argument pattern, the limits and their
// messages, shared and freed modules, over-long paths, the callbacks, and the "-ext" switch.
#include "runner/Extension/ExternalCall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/Code/RValue.h"
#include "runner/Extension/Extension.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/RunState.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

namespace external_call_test {

constexpr const char* kLibrary = KW_TEST_EXTENSION;

class ExternalCallTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (RValue& v : owned_) RValue_Free(&v);
    DLL_Reset();
    g_CommandLine.extensionCallsOff = false;
  }

  int32_t Define(const char* name, std::vector<bool> types, bool resultIsText = false) {
    bool flags[17] = {};
    for (size_t i = 0; i < types.size() && i < 17; ++i) flags[i] = types[i];
    return DLL_Define(kLibrary, name, 0, static_cast<int32_t>(types.size()), flags, resultIsText);
  }
  RValue Num(double d) {
    RValue v{};
    RValue_SetReal(&v, d);
    return v;
  }
  RValue Str(const char* text) {
    RValue v{};
    RValue_SetString(&v, text);
    owned_.push_back(v);
    return v;
  }
  RValue Call(int32_t id, std::vector<RValue> args) {
    RValue result{};
    RValue_SetUndefined(&result);
    DLL_Call(id, static_cast<int>(args.size()), args.data(), &result);
    owned_.push_back(result);
    return result;
  }
  double Calls() { return Call(Define("ext_calls", {}), {}).val; }

  ConsoleCapture console_;
  std::vector<RValue> owned_;
};

TEST_F(ExternalCallTest, EachArgumentPatternReachesTheLibrary) {
  const int32_t zero = Define("ext_zero", {});
  const int32_t add = Define("ext_add", {false, false});
  const int32_t len = Define("ext_len", {true});
  const int32_t mix = Define("ext_mix4", {false, true, false, true});
  const int32_t concat = Define("ext_concat", {true, true}, true);
  const int32_t format = Define("ext_format", {false}, true);
  const int32_t sum5 = Define("ext_sum5", {false, false, false, false, false});
  for (int32_t id : {zero, add, len, mix, concat, format, sum5}) ASSERT_GE(id, 0);
  EXPECT_EQ(Call(zero, {}).val, 42.0);
  EXPECT_EQ(Call(add, {Num(1.5), Num(2.25)}).val, 3.75);
  EXPECT_EQ(Call(len, {Str("hello")}).val, 5.0);
  EXPECT_EQ(Call(mix, {Num(7), Str("ab"), Num(3), Str("wxyz")}).val, 7000 + 200 + 30 + 4);
  RValue text = Call(concat, {Str("left"), Str("right")});
  ASSERT_EQ(RValue_Kind(&text), VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(&text), "left+right");
  RValue formatted = Call(format, {Num(2.5)});
  EXPECT_STREQ(RValue_GetText(&formatted), "n=2.5");
  EXPECT_EQ(Call(sum5, {Num(1), Num(1), Num(1), Num(1), Num(1)}).val, 15.0);
}

TEST_F(ExternalCallTest, SixteenNumbersArriveInOrder) {
  const int32_t id = Define("ext_sum16", std::vector<bool>(16, false));
  ASSERT_GE(id, 0);
  std::vector<RValue> args;
  double expected = 0;
  for (int i = 0; i < 16; ++i) {
    args.push_back(Num(i + 0.5));
    expected += (i + 0.5) * (i + 1);
  }
  EXPECT_EQ(Call(id, args).val, expected);
}

TEST_F(ExternalCallTest, NumberKindsConvertAndOtherKindsPassNothing) {
  const int32_t add = Define("ext_add", {false, false});
  const int32_t len = Define("ext_len", {true});
  RValue i32{};
  RValue_SetInt32(&i32, 4);
  RValue b{};
  RValue_SetBool(&b, true);
  EXPECT_EQ(Call(add, {i32, b}).val, 5.0);
  // A number argument given a string passes 0.0; a text argument given a number passes null.
  EXPECT_EQ(Call(add, {Str("12"), Num(1)}).val, 1.0);
  EXPECT_EQ(Call(len, {Num(99)}).val, -1.0);
  RValue undefined{};
  RValue_SetUndefined(&undefined);
  EXPECT_EQ(Call(len, {undefined}).val, -1.0);
  // A ptr value is not a text: the library never reads through it.
  static const char kNotText[] = "abc";
  RValue pointer{};
  RValue_SetPtr(&pointer, const_cast<char*>(kNotText));
  EXPECT_EQ(Call(len, {pointer}).val, -1.0);
}

TEST_F(ExternalCallTest, ANullTextResultGivesAStringWithoutText) {
  const int32_t id = Define("ext_null_text", {}, true);
  RValue r = Call(id, {});
  EXPECT_EQ(RValue_Kind(&r), VALUE_STRING);
  EXPECT_EQ(RValue_GetText(&r), nullptr);
}

struct LimitCase {
  const char* name;
  std::vector<bool> types;
  bool defines;
  const char* message;
};

class ExternalLimitTest : public ExternalCallTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ExternalLimitTest, DefinitionLimits) {
  const LimitCase& c = GetParam();
  const int32_t id = Define("ext_sum16", c.types);
  EXPECT_EQ(id >= 0, c.defines);
  EXPECT_EQ(console_.Debug(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ExternalLimitTest,
    ::testing::Values(
        LimitCase{"SixteenNumbers", std::vector<bool>(16, false), true, ""},
        LimitCase{"Seventeen", std::vector<bool>(17, false), false,
                  "ERROR :: DLL_Define :: function ext_sum16 has too many parameters (limit 16) - has 17\n"},
        LimitCase{"FiveWithAText", {false, false, true, false, false}, false,
                  "ERROR :: DLL_Define :: function ext_sum16 has more than 4 parameters and they are not all numbers\n"},
        LimitCase{"FourMixed", {true, false, true, false}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExternalCallTest, MissingLibraryAndMissingExport) {
  bool none[1] = {};
  EXPECT_EQ(DLL_Define("/nonexistent/libnothing.so", "f", 0, 0, none, false), -1);
  // The code is the loader's errno, never 0.
  EXPECT_THAT(console_.Main(), ::testing::MatchesRegex("LoadLibraryA failed with error code [1-9][0-9]*\n"));
  console_.Clear();
  EXPECT_EQ(Define("ext_not_exported", {false, true}), -1);
  EXPECT_EQ(console_.Main(), "");
  EXPECT_EQ(DLL_DefinitionCount(), 0);
}

TEST_F(ExternalCallTest, PlainExportsAreNotDecoratedAndTheCallTypeIsOnlyRecorded) {
  bool none[1] = {};
  const int32_t id = DLL_Define(kLibrary, "ext_zero", 1, 0, none, false);
  EXPECT_EQ(DLL_Decorated(id), 0);
  EXPECT_EQ(DLL_CallType(id), 1);
  EXPECT_EQ(Call(id, {}).val, 42.0);
}

TEST_F(ExternalCallTest, WrongCountsAndUnknownIdsCallNothing) {
  const int32_t add = Define("ext_add", {false, false});
  const double before = Calls();
  RValue r = Call(add, {Num(1)});
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, 0.0);
  EXPECT_EQ(Call(-1, {}).val, 0.0);
  EXPECT_EQ(Call(1000, {}).val, 0.0);
  EXPECT_EQ(Calls(), before);
}

TEST_F(ExternalCallTest, OneModuleIsSharedAndFreedOnce) {
  const int32_t zero = Define("ext_zero", {});
  const int32_t add = Define("ext_add", {false, false});
  ASSERT_TRUE(DLL_Loaded(zero) && DLL_Loaded(add));
  DLL_Free(kLibrary);
  EXPECT_FALSE(DLL_Loaded(zero));
  EXPECT_FALSE(DLL_Loaded(add));
  EXPECT_EQ(Call(zero, {}).val, 0.0);
  EXPECT_EQ(Call(add, {Num(1), Num(2)}).val, 0.0);
  // Defining again loads the library afresh.
  EXPECT_EQ(Call(Define("ext_zero", {}), {}).val, 42.0);
}

// A library defined by a name the file layer finds (here relative to the game's folder) is
// recorded under the path it resolved to; freeing it by the name the script gave still frees it.
TEST_F(ExternalCallTest, FreeingByTheDefiningNameFreesALibraryFoundThroughTheFileLayer) {
  testkit::ScratchDir scratch("extfree");
  const std::filesystem::path root = std::filesystem::canonical(scratch.path());
  std::filesystem::create_directories(root / "lib");
  std::filesystem::copy_file(kLibrary, root / "lib" / "copy.so");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(root);
  bool none[1] = {};
  const int32_t zero = DLL_Define("lib/copy.so", "ext_zero", 0, 0, none, false);
  const int32_t calls = DLL_Define("lib/copy.so", "ext_calls", 0, 0, none, false);
  ASSERT_GE(zero, 0);
  ASSERT_GE(calls, 0);
  EXPECT_EQ(Call(zero, {}).val, 42.0);
  DLL_Free("lib/copy.so");
  std::filesystem::current_path(before);
  EXPECT_FALSE(DLL_Loaded(zero));
  EXPECT_FALSE(DLL_Loaded(calls));
  EXPECT_EQ(Call(zero, {}).val, 0.0);
}

// A path longer than the 1023 bytes kept is refused whole: cut short it could name another file,
// here a copy of the library whose path is exactly the first 1023 bytes.
TEST_F(ExternalCallTest, APathTooLongIsRefusedRatherThanCutShort) {
  testkit::ScratchDir scratch("extlong");
  std::filesystem::path folder = std::filesystem::canonical(scratch.path());
  while (folder.string().size() < 800) folder /= std::string(200, 'd');
  std::filesystem::create_directories(folder);
  const std::filesystem::path longest = folder / std::string(1023 - folder.string().size() - 1, 'l');
  ASSERT_EQ(longest.string().size(), 1023u);
  std::filesystem::copy_file(kLibrary, longest);
  const std::string beyond = longest.string() + "/other.so";
  bool none[1] = {};
  const int32_t kept = DLL_Define(longest.c_str(), "ext_zero", 0, 0, none, false);
  ASSERT_GE(kept, 0);
  EXPECT_EQ(DLL_Define(beyond.c_str(), "ext_zero", 0, 0, none, false), -1);
  EXPECT_EQ(console_.Main(), "LoadLibraryA failed with error code " + std::to_string(ENAMETOOLONG) + "\n");
  EXPECT_EQ(DLL_DefinitionCount(), 1);
  DLL_Free(beyond.c_str());
  EXPECT_TRUE(DLL_Loaded(kept));
}

// Two spellings of one library's path are two loads of it; each load goes back, so freeing or
// resetting leaves the library unloaded (checked on a copy no other test loads).
enum class GiveBack { FreeFirst, FreeBoth, Reset };

struct TwoPathCase {
  const char* name;
  const char* throughSecond;  // defined three times through the second spelling
  GiveBack giveBack;
};

class ExternalTwoPathTest : public ExternalCallTest, public ::testing::WithParamInterface<TwoPathCase> {};

TEST_P(ExternalTwoPathTest, EveryLoadIsGivenBack) {
  const TwoPathCase& c = GetParam();
  testkit::ScratchDir scratch("exttwo");
  const std::filesystem::path root = std::filesystem::canonical(scratch.path());
  std::filesystem::copy_file(kLibrary, root / "copy.so");
  const std::string first = (root / "copy.so").string();
  const std::string second = root.string() + "//copy.so";
  bool none[1] = {};
  ASSERT_GE(DLL_Define(first.c_str(), "ext_zero", 0, 0, none, false), 0);
  for (int i = 0; i < 3; ++i) DLL_Define(second.c_str(), c.throughSecond, 0, 0, none, false);
  if (c.giveBack == GiveBack::Reset) {
    DLL_Reset();
  } else {
    DLL_Free(first.c_str());
    if (c.giveBack == GiveBack::FreeBoth) DLL_Free(second.c_str());
  }
  void* stillLoaded = dlopen(first.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(stillLoaded, nullptr);
  if (stillLoaded != nullptr) dlclose(stillLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    TwoPaths, ExternalTwoPathTest,
    ::testing::Values(TwoPathCase{"FailedDefinitionsThenFree", "ext_not_exported", GiveBack::FreeFirst},
                      TwoPathCase{"FailedDefinitionsThenReset", "ext_not_exported", GiveBack::Reset},
                      TwoPathCase{"DefinitionsThroughBothThenFreeEach", "ext_calls", GiveBack::FreeBoth},
                      TwoPathCase{"DefinitionsThroughBothThenReset", "ext_calls", GiveBack::Reset}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExternalCallTest, TheExtensionsOffSwitchCallsNothing) {
  const int32_t zero = Define("ext_zero", {});
  const double before = Calls();
  g_CommandLine.extensionCallsOff = true;
  RValue r = Call(zero, {});
  EXPECT_EQ(RValue_Kind(&r), VALUE_REAL);
  EXPECT_EQ(r.val, 0.0);
  g_CommandLine.extensionCallsOff = false;
  EXPECT_EQ(Calls(), before);
}

TEST_F(ExternalCallTest, ALibraryNamingRegisterCallbacksGetsTheFourCallbacks) {
  ASSERT_GE(Define("ext_RegisterCallbacks", {false, false, false, false}), 0);
  EXPECT_EQ(Call(Define("ext_registered", {}), {}).val, 1.0);
  const auto map = static_cast<int32_t>(Call(Define("ext_make_map", {}), {}).val);
  ASSERT_GE(map, 0);
  CDS_Map* m = DsMap_Get(map);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Size(), 4);
  DsMap_DestroyIndex(map);
}

// A library may add to a map the game has destroyed since (a late answer): both adders ignore
// it, as adding a number does; neither raises an error, which would end the game from a call the
// library may make on a thread of its own.
TEST_F(ExternalCallTest, TheCallbacksAddToALiveMapAndIgnoreAMissingOne) {
  ErrorCapture errors;
  ASSERT_GE(Define("ext_RegisterCallbacks", {false, false, false, false}), 0);
  const int32_t addTo = Define("ext_add_to", {false});
  const auto map = static_cast<int32_t>(Call(Define("ext_make_map", {}), {}).val);
  ASSERT_GE(map, 0);
  Call(addTo, {Num(map)});
  ASSERT_NE(DsMap_Get(map), nullptr);
  EXPECT_EQ(DsMap_Get(map)->Size(), 6);
  DsMap_DestroyIndex(map);
  for (const int32_t missing : {map, -1, 1 << 20}) {
    Call(addTo, {Num(missing)});
    EXPECT_EQ(DsMap_Get(missing), nullptr);
  }
  EXPECT_FALSE(g_ErrorState.reported);
  EXPECT_TRUE(errors.Dialogs().empty());
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST_F(ExternalCallTest, ExtensionCodeOfKindTwoLeavesTheResult) {
  RValue r{};
  RValue_SetReal(&r, 7);
  Extension_CallFunctionByIndex(3, 0, nullptr, &r);
  EXPECT_EQ(r.val, 7.0);
}

// Copies of the test library in folders of their own: each is a new file, so each definition
// loads it afresh and its load-time code records the current directory of that load.
struct LoadDirectoryCase {
  const char* name;
  const char* path;       // the library path given, relative to the scratch folder unless absolute
  bool fromScratch;       // the current directory is the scratch folder while defining
  const char* loadedIn;   // the folder current during the load, below the scratch folder
  bool defines;
};

class ExternalLoadDirectoryTest : public ExternalCallTest,
                                  public ::testing::WithParamInterface<LoadDirectoryCase> {};

TEST_P(ExternalLoadDirectoryTest, TheLibraryLoadsInItsOwnFolder) {
  const LoadDirectoryCase& c = GetParam();
  testkit::ScratchDir scratch("extcwd");
  const std::filesystem::path root = std::filesystem::canonical(scratch.path());
  std::filesystem::create_directories(root / "lib" / "deep");
  std::filesystem::copy_file(kLibrary, root / "lib" / "copy.so");
  std::filesystem::copy_file(kLibrary, root / "lib" / "deep" / "copy.so");
  const std::filesystem::path before = std::filesystem::current_path();
  if (c.fromScratch) std::filesystem::current_path(root);
  const std::filesystem::path caller = std::filesystem::current_path();
  const std::string path = c.path[0] == '/' ? root.string() + c.path : std::string(c.path);
  bool none[1] = {};
  const int32_t id = DLL_Define(path.c_str(), "ext_load_directory", 0, 0, none, true);
  // The caller's directory is back, whether the load worked or not.
  const std::filesystem::path after = std::filesystem::current_path();
  std::filesystem::current_path(before);
  EXPECT_EQ(after, caller);
  ASSERT_EQ(id >= 0, c.defines);
  if (!c.defines) return;
  RValue loadedIn = Call(id, {});
  ASSERT_EQ(RValue_Kind(&loadedIn), VALUE_STRING);
  EXPECT_EQ(std::string(RValue_GetText(&loadedIn)), (root / c.loadedIn).string());
}

INSTANTIATE_TEST_SUITE_P(
    LoadDirectory, ExternalLoadDirectoryTest,
    ::testing::Values(LoadDirectoryCase{"AbsolutePath", "/lib/copy.so", false, "lib", true},
                      LoadDirectoryCase{"DeeperFolder", "/lib/deep/copy.so", false, "lib/deep", true},
                      LoadDirectoryCase{"RelativePath", "lib/deep/copy.so", true, "lib/deep", true},
                      LoadDirectoryCase{"DotSegments", "/lib/deep/../copy.so", false, "lib", true},
                      LoadDirectoryCase{"MissingLibraryInAFolder", "/lib/none.so", false, "", false},
                      LoadDirectoryCase{"MissingFolder", "/nowhere/copy.so", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace external_call_test
