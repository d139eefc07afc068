// Extension packages read from "EXTN" chunks written by the datafile writer: the records, the
// dropped entries, name look-up, the prepare step against the test library, calls by id, the
// init and final functions, and damaged chunks that must not be read through.
#include "runner/Extension/Extension.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/Code/RValue.h"
#include "runner/Extension/ExtensionRecords.h"
#include "runner/Extension/ExternalCall.h"
#include "runner/Support/Paths.h"
#include "runner/Support/RunState.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ExtensionChunk.h"

namespace extension_test {

using datafile::ExtensionFileDef;
using datafile::ExtensionFunctionDef;
using datafile::ExtensionPackageDef;

// Builds data files in memory, loads their "EXTN" chunk and checks what the extension code makes
// of it, calling into a real test library whose path the build supplies through a macro. The
// fixture's helpers all end in one load step that keeps the finished file for later inspection.
// Working packages follow a fixed order: load, prepare, then call by id or run the init and final
// functions. The parameterised suites at the end feed in broken counts, offsets and layouts, and
// expect a refused load to leave no packages behind.
constexpr const char* kLibrary = KW_TEST_EXTENSION;

// Type 2 is a number and 1 a text, for arguments and results alike. The convention and return type
// come last here so they can default, but go before the external name in the record.
ExtensionFunctionDef Fn(const char* name, int32_t id, const char* external, std::vector<int32_t> args,
                        int32_t convention = 12, int32_t returnType = 2) {
  return ExtensionFunctionDef{name, id, convention, returnType, external, std::move(args)};
}

class ExtensionTest : public ::testing::Test {
 protected:
  // Packages and library definitions are both global. The packages go first because their
  // functions hold definition numbers that refer to the library side.
  void TearDown() override {
    Extension_Free();
    DLL_Reset();
  }

  // A nullopt entry keeps its place in the list and is read back as a null package, so later
  // packages keep their index.
  bool ReadBack(std::vector<std::optional<ExtensionPackageDef>> packages) {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddExtensionChunk(w, std::move(packages));
    return Load(w);
  }
  bool ReadRaw(std::vector<uint32_t> words) {
    datafile::DataFileWriter w;
    std::vector<uint8_t> bytes(words.size() * 4);
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
    w.AddRawChunk("EXTN", bytes);
    return Load(w);
  }
  bool Load(datafile::DataFileWriter& w) {
    // Kept in the fixture because later tests copy these bytes and look up where the chunk landed.
    file_ = w.Finish();
    // ASSERT cannot be used in a function that returns a value, so a failed write is only recorded
    // here.
    EXPECT_TRUE(file_.ok()) << file_.error;
    const datafile::ChunkInfo* chunk = file_.layout.Find("EXTN");
    // A file without the chunk gives the same false as a refused chunk.
    if (chunk == nullptr) return false;
    const uint8_t* image = file_.bytes.data();
    // Offsets inside the chunk count from the start of the whole image, so the loader needs the
    // image bounds as well as the payload.
    return Extension_LoadChunk(image + chunk->payloadOffset, chunk->size, image, image + file_.bytes.size());
  }

  // Returns -99 when the id is not known. A known function whose library entry could not be
  // defined gives 0 instead, so the tests can tell the two apart.
  double CallById(int id, std::vector<double> numbers) {
    std::vector<RValue> args(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) RValue_SetReal(&args[i], numbers[i]);
    RValue result{};
    RValue_SetReal(&result, -99);
    if (!Extension_CallFunction(id, static_cast<int>(args.size()), args.data(), &result)) return -99;
    return result.val;
  }

  ConsoleCapture console_;
  datafile::DataFile file_;
};

ExtensionPackageDef TestPackage(const char* name, std::vector<ExtensionFunctionDef> functions,
                                std::string init = "", std::string final = "") {
  ExtensionPackageDef p;
  p.name = name;
  p.second = "second";
  p.third = "third";
  // The record takes the final function before the init function, the reverse of this helper's
  // parameters.
  p.files.push_back(ExtensionFileDef{kLibrary, final, init, 1, std::move(functions)});
  return p;
}

TEST_F(ExtensionTest, RecordsHoldTheChunksFields) {
  ExtensionPackageDef p = TestPackage("Tools", {Fn("tool_add", 3, "ext_add", {2, 2}, 11, 2),
                                                 Fn("tool_text", 4, "ext_concat", {1, 1}, 12, 1)},
                                       "", "");
  p.files.push_back(std::nullopt);
  ASSERT_TRUE(ReadBack({std::nullopt, p}));
  ASSERT_EQ(Extension_PackageCount(), 2);
  EXPECT_EQ(Extension_Package(0), nullptr);
  const CExtensionPackage* package = Extension_Package(1);
  ASSERT_NE(package, nullptr);
  EXPECT_STREQ(package->GetName(), "Tools");
  EXPECT_STREQ(package->GetSecondText(), "second");
  EXPECT_STREQ(package->GetThirdText(), "third");
  ASSERT_EQ(package->GetFileCount(), 2);
  const CExtensionFile* empty = package->GetFile(1);
  // An absent file still yields a record, with a null name and no functions, whereas an absent
  // package yields a null pointer.
  EXPECT_EQ(empty->GetFileName(), nullptr);
  EXPECT_EQ(empty->GetFunctionCount(), 0);
  const CExtensionFile* file = package->GetFile(0);
  EXPECT_STREQ(file->GetFileName(), kLibrary);
  EXPECT_EQ(file->GetKind(), 1);
  ASSERT_EQ(file->GetFunctionCount(), 2);
  const CExtensionFunction* text = file->GetFunction(1);
  EXPECT_STREQ(text->GetName(), "tool_text");
  EXPECT_STREQ(text->GetExternalName(), "ext_concat");
  EXPECT_EQ(text->GetId(), 4);
  EXPECT_EQ(text->GetKind(), 12);
  EXPECT_EQ(text->GetReturnType(), 1);
  EXPECT_EQ(text->GetArgCount(), 2);
  EXPECT_EQ(text->GetArgType(0), 1);
  // An index beyond the argument slots reads as type 2, although both declared arguments are type
  // 1.
  EXPECT_EQ(text->GetArgType(16), 2);
  EXPECT_EQ(file->GetFunction(2), nullptr);
}

TEST_F(ExtensionTest, ANewPackageHasATemporaryNameAndFunctionsDefaultToVariable) {
  CExtensionPackage package;
  const std::string name = package.GetName();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The digits after "temp" must give 0 to 998.
  ASSERT_EQ(name.rfind("temp", 0), 0u);
  const int n = std::stoi(name.substr(4));
  EXPECT_TRUE(n >= 0 && n < 999);
  CExtensionFunction function;
  EXPECT_EQ(function.GetArgCount(), -1);
  EXPECT_EQ(function.GetArgType(0), 2);
  EXPECT_EQ(function.GetReturnType(), 2);
  function.SetArgType(16, 1);  // ignored
  EXPECT_EQ(function.GetArgType(16), 2);
}

// Shrinking deletes the records past the new count; growing makes fresh default ones.
TEST_F(ExtensionTest, ResizedListsKeepTheirFirstRecordsAndLookUpIsCaseSensitive) {
  CExtensionPackage package;
  package.SetFileCount(1);
  CExtensionFile* file = package.GetFile(0);
  file->SetFunctionCount(3);
  for (int32_t i = 0; i < 3; ++i) {
    CExtensionFunction* f = file->GetFunction(i);
    f->SetName(i == 0 ? "Tool_Add" : "tool_other");
    f->SetArgCount(2);
    f->SetArgType(0, 1);
    f->SetReturnType(1);
  }
  // The pointer is kept across both resizes to show that the surviving record is neither moved nor
  // rebuilt.
  CExtensionFunction* first = file->GetFunction(0);
  file->SetFunctionCount(1);
  EXPECT_EQ(file->GetFunction(0), first);
  EXPECT_EQ(file->GetFunction(1), nullptr);
  // Slot 1 held a named record with two arguments before the shrink; none of that may reappear
  // when the list grows again.
  file->SetFunctionCount(2);
  EXPECT_EQ(file->GetFunction(0), first);
  const CExtensionFunction* fresh = file->GetFunction(1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetName(), nullptr);
  EXPECT_EQ(fresh->GetArgCount(), -1);
  EXPECT_EQ(fresh->GetArgType(0), 2);
  EXPECT_EQ(fresh->GetReturnType(), 2);
  EXPECT_EQ(first->GetArgType(20), 2);
  // A negative count is taken as zero.
  file->SetConstantCount(-4);
  EXPECT_EQ(file->GetConstantCount(), 0);
  EXPECT_EQ(package.FindFunction("Tool_Add"), first);
  EXPECT_EQ(package.FindFunction("tool_add"), nullptr);
}

TEST_F(ExtensionTest, NoPackagesFindNothing) {
  // A chunk holding a count of zero loads, unlike the chunk of no bytes at all in the damaged
  // cases.
  ASSERT_TRUE(ReadBack({}));
  EXPECT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_FindFunction("anything"), -1);
  EXPECT_EQ(Extension_FunctionKind(0), -1);
  EXPECT_EQ(CallById(0, {}), -99);
}

TEST_F(ExtensionTest, PrepareDefinesEachFunctionAndCallsReachTheLibrary) {
  // The ids 2, 0 and 1 differ from the list order, so a look-up that returned positions would fail
  // below.
  ASSERT_TRUE(ReadBack({TestPackage("Tools", {Fn("tool_add", 2, "ext_add", {2, 2}, 12),
                                              Fn("tool_sum5", 0, "ext_sum5", {2, 2, 2, 2, 2}, 11),
                                              Fn("tool_bad5", 1, "ext_sum5", {2, 1, 2, 2, 2})})}));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_FindFunction("tool_add"), 2);
  EXPECT_EQ(Extension_FunctionKind(2), 0);
  EXPECT_EQ(CallById(2, {2, 3}), 5.0);
  EXPECT_EQ(CallById(0, {1, 1, 1, 1, 1}), 15.0);
  // Convention 12 is cdecl (0), any other value stdcall (1).
  EXPECT_EQ(DLL_CallType(Extension_FunctionDefinition(2)), 0);
  EXPECT_EQ(DLL_CallType(Extension_FunctionDefinition(0)), 1);
  // Five arguments with a text are refused; the call then does nothing.
  EXPECT_EQ(Extension_FunctionDefinition(1), -1);
  // The id exists, so the call is accepted and yields 0; the ids 3 and -1 below are refused
  // outright and yield -99.
  EXPECT_EQ(CallById(1, {1, 1, 1, 1, 1}), 0.0);
  EXPECT_NE(console_.Debug().find("function ext_sum5 has more than 4 parameters"), std::string::npos);
  EXPECT_EQ(CallById(3, {}), -99);
  EXPECT_EQ(CallById(-1, {}), -99);
}

TEST_F(ExtensionTest, TheFirstPackageWinsAndTambleGamesIsDropped) {
  ASSERT_TRUE(ReadBack({TestPackage("TambleGames", {Fn("shared", 0, "ext_zero", {})}, "tamble_init"),
                        TestPackage("First", {Fn("shared", 1, "ext_zero", {})}),
                        TestPackage("Second", {Fn("shared", 2, "ext_zero", {})})}));
  // Loading alone keeps all three packages, so the first one answers. Preparing then empties its
  // slot, and the look-up moves on to id 1 in "First", ahead of "Second".
  EXPECT_EQ(Extension_FindFunction("shared"), 0);
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_Package(0), nullptr);
  EXPECT_EQ(Extension_FindFunction("shared"), 1);
  EXPECT_EQ(Extension_FunctionKind(0), -1);
  // The dropped package's init function is never looked for.
  ErrorCapture errors;
  EXPECT_TRUE(Extension_Initialise(nullptr));
  EXPECT_TRUE(errors.Dialogs().empty());
}

// A package names its library relative to the game's folder. The save area is written by scripts
// and downloads, so a library of the same name there must not be the one loaded.
class ExtensionLibraryPlaceTest : public ExtensionTest {
 protected:
  void SetUp() override {
    for (const char* folder : {"game", "save"}) std::filesystem::create_directories(dir_.path() / folder);
    // Resolves links in the scratch path once, so the game and save paths are built from the same
    // root.
    root_ = std::filesystem::weakly_canonical(dir_.path()).string();
    Runner_SetText(&g_RunnerState.dataFilePath, (root_ + "/game/data.win").c_str());
    Paths_SetDataFilePath((root_ + "/game/data.win").c_str());
    Paths_SetSavePrePend((root_ + "/save/").c_str());
  }
  void TearDown() override {
    // This override hides the fixture's own clean-up, so it is called by name, and before the
    // paths are cleared.
    ExtensionTest::TearDown();
    Runner_SetText(&g_RunnerState.dataFilePath, nullptr);
    Paths_SetDataFilePath("");
    Paths_SetSavePrePend("");
  }
  ExtensionPackageDef Shipped() const {
    ExtensionPackageDef p;
    p.name = "Shipped";
    // A bare file name, unlike the full path in TestPackage, so where it is found depends on the
    // folders set up above.
    p.files.push_back(ExtensionFileDef{"ext.so", "", "", 1, {Fn("shipped_add", 0, "ext_add", {2, 2})}});
    return p;
  }
  void Place(const char* folder) const {
    std::filesystem::copy_file(kLibrary, root_ + "/" + folder + "/ext.so",
                               std::filesystem::copy_options::overwrite_existing);
  }

  testkit::ScratchDir dir_{"extension_place"};
  std::string root_;
};

TEST_F(ExtensionLibraryPlaceTest, LibrariesLoadFromTheGamesFolderNeverTheSaveArea) {
  Place("save");
  ASSERT_TRUE(ReadBack({Shipped()}));
  // Preparing succeeds even when a library cannot be loaded. The failure shows in the definition
  // of -1, the call result of 0 and the console text.
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_FunctionDefinition(0), -1);
  EXPECT_EQ(CallById(0, {2, 3}), 0.0);
  EXPECT_NE(console_.Main().find("LoadLibraryA failed with error code"), std::string::npos);

  // Both halves are cleared so that the second round starts without the definitions of the failed
  // one.
  Extension_Free();
  DLL_Reset();
  Place("game");
  ASSERT_TRUE(ReadBack({Shipped()}));
  ASSERT_TRUE(Extension_Prepare());
  ASSERT_GE(Extension_FunctionDefinition(0), 0);
  EXPECT_EQ(CallById(0, {2, 3}), 5.0);
}

TEST_F(ExtensionTest, InitAndFinalFunctionsRunAndAMissingOneStopsTheStart) {
  // One function serves as both init and final, and "tool_calls" reports how often it has run.
  // Reading that number does not change it.
  ASSERT_TRUE(ReadBack({TestPackage("Tools", {Fn("tool_init", 0, "ext_zero", {}), Fn("tool_calls", 1, "ext_calls", {})},
                                    "tool_init", "tool_init"),
                        TestPackage("Broken", {}, "no_such_init", "no_such_final")}));
  ASSERT_TRUE(Extension_Prepare());
  // Later counts are compared with this reading rather than with fixed numbers, as the library's
  // counter need not start at zero.
  const double before = CallById(1, {});
  {
    ErrorCapture errors;
    EXPECT_FALSE(Extension_Initialise(nullptr));
    // The first package's init has run although the second's could not be found: the failure does
    // not undo earlier work.
    EXPECT_EQ(CallById(1, {}), before + 1);
    // Calling back() on an empty list is undefined, so the test has to stop here if no dialog was
    // raised.
    ASSERT_FALSE(errors.Dialogs().empty());
    EXPECT_NE(errors.Dialogs().back().text.find("Could not locate initialization function no_such_init"),
              std::string::npos);
  }
  ErrorCapture errors;
  EXPECT_FALSE(Extension_Finalise(nullptr));
  // The final function adds one more call, so a failed start does not prevent it from running.
  EXPECT_EQ(CallById(1, {}), before + 2);
  ASSERT_FALSE(errors.Dialogs().empty());
  EXPECT_NE(errors.Dialogs().back().text.find("Could not locate finalization function no_such_final"),
            std::string::npos);
}

// The words are the whole chunk payload, and the name becomes the test's suffix, so it must be
// unique and free of spaces.
struct DamagedCase {
  const char* name;
  std::vector<uint32_t> words;
};

class ExtensionDamagedTest : public ExtensionTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ExtensionDamagedTest, FailsAndLeavesNoPackages) {
  EXPECT_FALSE(ReadRaw(GetParam().words));
  EXPECT_EQ(Extension_PackageCount(), 0);
  EXPECT_EQ(Extension_FindFunction("f"), -1);
}

// The cases in order: no room for the count itself; three packages announced with one offset
// present; a count whose size in bytes, times 4, does not fit in 32 bits; and a count that fits
// but points far past the image.
INSTANTIATE_TEST_SUITE_P(
    Damaged, ExtensionDamagedTest,
    ::testing::Values(DamagedCase{"Empty", {}},
                      DamagedCase{"PackageCountPastTheChunk", {3, 0}},
                      DamagedCase{"HugePackageCount", {0xFFFFFFFFu}},
                      DamagedCase{"PackageOutsideTheImage", {1, 0x7FFFFFF0u}}),
    [](const auto& info) { return std::string(info.param.name); });

// Words of a well-formed chunk changed in place: offsets inside the file are those the writer chose.
struct PatchCase {
  const char* name;
  // Patches the loaded image given the chunk's payload offset.
  void (*patch)(std::vector<uint8_t>& bytes, uint32_t payload);
};

// Copies the bytes because an offset into a byte vector need not be aligned for a 32-bit read. The
// caller must keep all four bytes inside the vector.
uint32_t Word(const std::vector<uint8_t>& b, uint32_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
void SetWord(std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

class ExtensionPatchedTest : public ExtensionTest, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(ExtensionPatchedTest, IsRefusedWithoutReadingThroughIt) {
  datafile::DataFileWriter w;
  w.AddStringChunk();
  datafile::AddExtensionChunk(w, {TestPackage("Tools", {Fn("tool_add", 0, "ext_add", {2, 2})})});
  // The unpatched chunk has to load first, so that the refusal below can only come from the
  // patched word.
  ASSERT_TRUE(Load(w));
  const datafile::ChunkInfo* chunk = file_.layout.Find("EXTN");
  std::vector<uint8_t> bytes = file_.bytes;
  GetParam().patch(bytes, static_cast<uint32_t>(chunk->payloadOffset));
  const uint8_t* image = bytes.data();
  // The package from the first load is still present at this point, so the count of 0 below shows
  // that a refused load clears it too.
  EXPECT_FALSE(Extension_LoadChunk(image + chunk->payloadOffset, chunk->size, image, image + bytes.size()));
  EXPECT_EQ(Extension_PackageCount(), 0);
}

// Package at payload+4; its file list at +16; the file's function list at +20; the function's
// argument count at +20.
uint32_t PackageAt(const std::vector<uint8_t>& b, uint32_t payload) { return Word(b, payload + 4); }
// Lists sit inline after their count, so the word at +16 is the offset of the first file, not the
// file itself.
uint32_t FileAt(const std::vector<uint8_t>& b, uint32_t payload) { return Word(b, PackageAt(b, payload) + 16); }
uint32_t FunctionAt(const std::vector<uint8_t>& b, uint32_t payload) { return Word(b, FileAt(b, payload) + 20); }

// Each case changes one word. A file count of 0x40000000 times 4 is exactly 2^32, which would wrap
// to 0 in 32-bit arithmetic. An argument count of 0xFFFFFFFF is -1 when read as signed, and an id
// of 0x7FFFFFFF has no successor in an int32.
INSTANTIATE_TEST_SUITE_P(
    Patched, ExtensionPatchedTest,
    ::testing::Values(
        PatchCase{"HugeFileCount", [](auto& b, uint32_t p) { SetWord(b, PackageAt(b, p) + 12, 0x40000000u); }},
        PatchCase{"NameOutsideTheImage", [](auto& b, uint32_t p) { SetWord(b, PackageAt(b, p), 0xFFFFFFF0u); }},
        PatchCase{"HugeFunctionCount", [](auto& b, uint32_t p) { SetWord(b, FileAt(b, p) + 16, 0x7FFFFFFFu); }},
        PatchCase{"FunctionRecordAtZero", [](auto& b, uint32_t p) { SetWord(b, FileAt(b, p) + 20, 0); }},
        PatchCase{"HugeArgumentCount", [](auto& b, uint32_t p) { SetWord(b, FunctionAt(b, p) + 20, 0xFFFFFFFFu); }},
        PatchCase{"HugeFunctionId", [](auto& b, uint32_t p) { SetWord(b, FunctionAt(b, p) + 4, 0x7FFFFFFFu); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A raw chunk of P packages with F files each with N functions each. Laid out apart, every
// record has its own bytes and the chunk is exactly their size; shared, every list names one
// record of its level and the chunk holds one record of each.
struct LayoutCase {
  const char* name;
  // Counts per parent, so they multiply: 50, 50 and 50 stand for 125,000 functions.
  uint32_t packages, files, functions;
  bool shared;
  bool loads;
};

class ExtensionLayoutTest : public ExtensionTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // The chunk's words, with record offsets relative to the payload (`base` added when placed).
  static std::vector<uint32_t> Layout(const LayoutCase& c, uint32_t base) {
    std::vector<uint32_t> w{c.packages};
    // List positions are kept as indices, since each later insert may move the vector's storage.
    const size_t packageList = w.size();
    w.resize(w.size() + c.packages);
    const uint32_t packageCopies = c.shared ? 1 : c.packages;
    const uint32_t fileCopies = c.shared ? 1 : c.files;
    const uint32_t functionCopies = c.shared ? 1 : c.functions;
    for (uint32_t p = 0; p < packageCopies; ++p) {
      // The record is about to be appended, so the current length in bytes is its offset from the
      // payload.
      const auto package = static_cast<uint32_t>(w.size() * 4);
      if (c.shared) {
        for (uint32_t i = 0; i < c.packages; ++i) w[packageList + i] = base + package;
      } else {
        w[packageList + p] = base + package;
      }
      // Three empty text offsets, then the file count at +12, where the patch cases above also
      // find it.
      w.insert(w.end(), {0, 0, 0, c.files});
      const size_t fileList = w.size();
      w.resize(w.size() + c.files);
      for (uint32_t f = 0; f < fileCopies; ++f) {
        const auto file = static_cast<uint32_t>(w.size() * 4);
        for (uint32_t i = 0; i < c.files; ++i) {
          // A shared layout points all entries at the one record; otherwise each entry gets its
          // own.
          if (c.shared || i == f) w[fileList + i] = base + file;
        }
        // Four zero words, then the function count at +16.
        w.insert(w.end(), {0, 0, 0, 0, c.functions});
        const size_t functionList = w.size();
        w.resize(w.size() + c.functions);
        for (uint32_t n = 0; n < functionCopies; ++n) {
          const auto function = static_cast<uint32_t>(w.size() * 4);
          for (uint32_t i = 0; i < c.functions; ++i) {
            if (c.shared || i == n) w[functionList + i] = base + function;
          }
          // Six words, with the id at +4 and an argument count of 0 at +20. Ids restart at 0 in
          // each file, and such repeats do not stop a load.
          w.insert(w.end(), {0, n, 12, 2, 0, 0});
        }
      }
    }
    return w;
  }
};

TEST_P(ExtensionLayoutTest, RecordsMustFitInTheChunk) {
  const LayoutCase& c = GetParam();
  // Written once to learn where the payload lands, then again with the offsets placed.
  datafile::DataFileWriter probe;
  // Record offsets are absolute, but the payload's position is known only once the file is
  // written. A zeroed payload of equal length finds it, and the check after the real load confirms
  // that it did not move.
  const std::vector<uint32_t> unplaced = Layout(c, 0);
  std::vector<uint8_t> bytes(unplaced.size() * 4);
  probe.AddRawChunk("EXTN", bytes);
  const datafile::DataFile placed = probe.Finish();
  ASSERT_TRUE(placed.ok()) << placed.error;
  const auto base = static_cast<uint32_t>(placed.layout.Find("EXTN")->payloadOffset);
  const std::vector<uint32_t> words = Layout(c, base);
  ASSERT_EQ(words.size(), unplaced.size());
  EXPECT_EQ(ReadRaw(words), c.loads);
  ASSERT_EQ(file_.layout.Find("EXTN")->payloadOffset, base);
  uint64_t functions = 0;
  for (int32_t p = 0; p < Extension_PackageCount(); ++p) {
    const CExtensionPackage* package = Extension_Package(p);
    // A package slot can be null, so it is tested before its files are counted.
    for (int32_t f = 0; package != nullptr && f < package->GetFileCount(); ++f) {
      functions += static_cast<uint64_t>(package->GetFile(f)->GetFunctionCount());
    }
  }
  // The first factor is widened so that the product is formed in 64 bits. The layout of 3, 2 and 4
  // must give 24, and a refused one 0.
  EXPECT_EQ(functions, c.loads ? uint64_t{c.packages} * c.files * c.functions : 0);
  // The message must appear exactly when the load is refused, which ties the refusal to this check
  // and not to another.
  EXPECT_EQ(console_.Debug().find("EXTN chunk names more records than its bytes can hold") != std::string::npos,
            !c.loads);
}

// With 100 entries sharing one function the chunk has 118 words, while separate records would need
// 712, so it is refused. The last case uses 4 + 18 + 54 + 144 = 220 words with none to spare and
// must load, as must a shared layout with one entry per list.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExtensionLayoutTest,
    ::testing::Values(LayoutCase{"OneFunctionNamedByEveryEntry", 1, 1, 100, true, false},
                      LayoutCase{"OneFileNamedByEveryEntry", 1, 100, 1, true, false},
                      LayoutCase{"OnePackageNamedByEveryEntry", 100, 1, 1, true, false},
                      LayoutCase{"OneRecordPerLevelNamedByEveryEntry", 50, 50, 50, true, false},
                      LayoutCase{"OneOfEachShared", 1, 1, 1, true, true},
                      LayoutCase{"RecordsApartFillTheChunkExactly", 3, 2, 4, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace extension_test
