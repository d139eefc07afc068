// Asynchronous buffer saves and loads: groups, the folder "default", event 72 with its map, the
// use count that holds a loading buffer, the bundle/save-area rule of group loads, and the
// fatal texts of misuse. The game saves its settings and games this way as JSON text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace buffer_async_test {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// What the script would have read from the event's map, copied out while the event ran. The tests
// compare a list of these, which checks the number and order of the events as well as their
// values.
struct Delivered {
  int id;
  int status;
  int error;
  bool operator==(const Delivered&) const = default;
};
// Lets a failed list comparison print the three numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Delivered& d) {
  return os << "{" << d.id << "," << d.status << "," << d.error << "}";
}

// Builds a scratch save area and game folder, and a world with one instance that listens for the
// async event. A test queues requests, calls AsyncEvent_Dispatch, and then looks at the files, the
// buffers and the recorded events.
class BufferAsyncTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    Buffer_FreeAll();
    Buffer_AsyncReset();
    Async_ResetForTests();
    // The working folder belongs to the whole process, so the old one is remembered before it is
    // changed below.
    oldCwd = fs::current_path();
    fs::create_directories(dir.path() / "save");
    fs::create_directories(dir.path() / "game");
    // Resolved, because the tests compare paths as text, and a temporary folder reached through a
    // link would otherwise have two spellings.
    root = fs::weakly_canonical(dir.path()).string();
    Paths_SetSavePrePend((root + "/save/").c_str());
    Paths_SetDataFilePath((root + "/game/data.win").c_str());
    fs::current_path(root + "/game");
    LoadAndBuild({Obj("obj_buffer_async", -1, {Ev(7, 72, 0)})});
    // An event needs an instance to run on, so one is made of the object just built.
    Make(0);
    // The values are copied during the event because the map exists only then. After the dispatch
    // its id is back at -1.
    actions[0] = [this](CInstance*, CInstance*) {
      delivered.push_back({static_cast<int>(Value("id")), static_cast<int>(Value("status")), static_cast<int>(Value("error"))});
    };
    consoles.Clear();
  }
  void TearDown() override {
    // Leaves the scratch folder first, because some systems refuse to delete a folder that is a
    // process's working folder.
    fs::current_path(oldCwd);
    Async_ResetForTests();
    Buffer_AsyncReset();
    Buffer_FreeAll();
    // The temprloc test adds a folder to this global list, and without the clearing it would stay
    // writable for later tests.
    Whitelist_Clear(&FileWriteWhitelist);
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
    RoomWorldTest::TearDown();
  }
  // Reads one number from the current event's map. Both a missing map and a missing key give
  // -1000, which no test expects as an id, status or error, so either shows up as a failed
  // comparison.
  static double Value(const char* key) {
    CDS_Map* map = DsMap_Get(Async_GetLoadMap());
    if (map == nullptr) return -1000;
    RValue k{};
    RValue_SetString(&k, key);
    DsMapEntry* entry = map->Find(&k);
    // The key was needed only for the lookup and is freed on the way to both results. The entry
    // belongs to the map, so it can still be read afterwards.
    RValue_Free(&k);
    return entry != nullptr ? entry->value.val : -1000;
  }
  // The buffer is created at exactly the length of the text, and writing as text adds no ending
  // zero, so size and contents match the string byte for byte.
  int32_t TextBuffer(const std::string& text) {
    const auto b = static_cast<int32_t>(Call("buffer_create", {static_cast<int>(text.size()), eBuffer_Grow, 1}).num());
    Call("buffer_write", {b, eBuffer_Text, text.c_str()});
    return b;
  }
  // Shows the whole allocated size and not the used part, so a comparison also checks how far a
  // load has grown the buffer. A missing buffer gives a marker text, to tell it from an empty one.
  std::string Contents(int32_t buffer) {
    IBuffer* b = Buffer_Get(buffer);
    return b == nullptr ? "<none>" : std::string(reinterpret_cast<char*>(b->m_pData), static_cast<size_t>(b->m_Size));
  }
  // A file that cannot be opened reads as no bytes, so a match with a non-empty text also proves
  // that the file is there.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Answers whether the expected text was printed, then takes back the request to end the game and
  // empties the consoles. Each call thus vouches only for what happened since the last one, and a
  // test can go on to the next misuse.
  bool Fatal(const std::string& text) {
    const bool found = consoles.Main().find(text) != std::string::npos;
    // Let the game go on: the error asked to end it.
    g_ErrorState.endingByError = false;
    RunRequests_Reset();
    consoles.Clear();
    return found;
  }

  testkit::ScratchDir dir{"buffer_async"};
  fs::path oldCwd;
  std::string root;
  std::vector<Delivered> delivered;
};

TEST_F(BufferAsyncTest, ASaveOutsideAGroupGoesToTheFolderDefault) {
  const int32_t b = TextBuffer("{\"volume\":0.5}");
  const int id = static_cast<int>(Call("buffer_save_async", {b, "settings.json", 0, 14}).num());
  EXPECT_GE(id, 0);
  // The bytes were taken at the call: a later change does not reach the file.
  Call("buffer_poke", {b, 0, eBuffer_U8, 'X'});
  // The call only queues the request. Neither the file nor the event appears before the dispatch.
  EXPECT_FALSE(fs::exists(root + "/save/default/settings.json"));
  EXPECT_TRUE(delivered.empty());
  AsyncEvent_Dispatch();
  EXPECT_EQ(Slurp(root + "/save/default/settings.json"), "{\"volume\":0.5}");
  EXPECT_THAT(delivered, ElementsAre(Delivered{id, 1, 0}));
  EXPECT_EQ(Async_GetLoadMap(), -1);
  // A range past the buffer's end is cut at its data.
  Call("buffer_save_async", {b, "cut.json", 10, 1000});
  // The text is 14 bytes long, so of the range that starts at 10 only bytes 10 to 13 remain: 0.5}.
  // The X poked in at byte 0 lies outside it.
  AsyncEvent_Dispatch();
  EXPECT_EQ(Slurp(root + "/save/default/cut.json"), "0.5}");
  EXPECT_EQ(consoles.Main(), "");
}

// A game that ends with a group open (a game change starts the next one in the same process)
// leaves nothing behind: the next game's saves start at once and its groups open.
TEST_F(BufferAsyncTest, TheGameEndClosesAnOpenGroup) {
  // Run once with a save and once with a load waiting in the open group, since a waiting load also
  // holds its buffer.
  for (const char* queued : {"buffer_save_async", "buffer_load_async"}) {
    SCOPED_TRACE(queued);
    Call("buffer_async_group_begin", {"old"});
    Call(queued, {TextBuffer("old"), "old.json", 0, -1});
    bool freed = false;
    // Runs the runner's own clean-up step, found by name, instead of the reset function the
    // fixture uses. This way the real end of a game is tested.
    for (const RunnerStep& step : Runner_Phase(RunnerPhase::kFreeAll)) {
      if (std::string_view(step.name) == "Buffers") step.run(), freed = true;
    }
    // If the step were renamed, the loop would run nothing, so the test stops here with a clear
    // reason.
    ASSERT_TRUE(freed);
    const int32_t b = TextBuffer("new");
    const int id = static_cast<int>(Call("buffer_save_async", {b, "new.json", 0, -1}).num());
    // Inside a group a save answers -1. An id of 0 or more therefore shows that the old group is
    // closed.
    EXPECT_GE(id, 0);
    AsyncEvent_Dispatch();
    EXPECT_EQ(Slurp(root + "/save/default/new.json"), "new");
    Call("buffer_async_group_begin", {"next"});
    Call("buffer_save_async", {b, "next.json", 0, -1});
    EXPECT_GE(Call("buffer_async_group_end", {}).num(), 0);
    AsyncEvent_Dispatch();
    EXPECT_EQ(Slurp(root + "/save/next/next.json"), "new");
    EXPECT_EQ(consoles.Main(), "");
    Buffer_FreeAll();
    // Removes the files so that the second round cannot pass on those the first one wrote.
    fs::remove_all(root + "/save/default");
    fs::remove_all(root + "/save/next");
  }
}

TEST_F(BufferAsyncTest, AGroupOfSavesIsOneRequestAndOneEvent) {
  const int32_t b = TextBuffer("{\"room\":\"rm_lab\"}");
  Call("buffer_async_group_begin", {"SaveData"});
  // The answers differ by option: 1 for the two titles and for showdialog, 0 for savepadindex.
  // None of the four prints anything, while an unknown name prints a debug line.
  EXPECT_EQ(Call("buffer_async_group_option", {"slottitle", "Kestrune"}).num(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"subtitle", "Kestrune"}).num(), 1);
  EXPECT_EQ(Call("buffer_async_group_option", {"savepadindex", 0}).num(), 0);
  EXPECT_EQ(Call("buffer_async_group_option", {"showdialog", 0}).num(), 1);
  // Inside a group the single calls have no id of their own and answer -1. The one id for the
  // script to wait on comes from the end of the group.
  EXPECT_EQ(Call("buffer_save_async", {b, "save.json_temp", 0, 17}).num(), -1);
  EXPECT_EQ(Call("buffer_save_async", {b, "a.json", 0, 3}).num(), -1);
  EXPECT_EQ(Call("buffer_save_async", {b, "b.json", 3, 4}).num(), -1);
  const int id = static_cast<int>(Call("buffer_async_group_end", {}).num());
  EXPECT_GE(id, 0);
  AsyncEvent_Dispatch();
  EXPECT_EQ(Slurp(root + "/save/SaveData/save.json_temp"), "{\"room\":\"rm_lab\"}");
  EXPECT_EQ(Slurp(root + "/save/SaveData/a.json"), "{\"r");
  // Offset 3 and size 4 take bytes 3 to 6 of the text, just after the three bytes that went to
  // a.json.
  EXPECT_EQ(Slurp(root + "/save/SaveData/b.json"), "oom\"");
  EXPECT_THAT(delivered, ElementsAre(Delivered{id, 1, 0}));
  EXPECT_EQ(consoles.Debug(), "");
}

TEST_F(BufferAsyncTest, LoadsLookInTheGroupFolderThenTheBareName) {
  // Each name exists in just one place, so the text loaded tells which folder was used: the
  // group's folder, the save area itself or the game's own folder.
  Put(root + "/save/default/settings.json", "{\"from\":\"default\"}");
  Put(root + "/save/slot.json", "{\"from\":\"save\"}");
  Put(root + "/game/levels.json", "{\"from\":\"bundle\"}");
  // These start at one byte, so the exact contents checked below also show that a growing buffer
  // takes the file's full length.
  const int32_t a = static_cast<int32_t>(Call("buffer_create", {1, eBuffer_Grow, 1}).num());
  const int32_t b = static_cast<int32_t>(Call("buffer_create", {1, eBuffer_Grow, 1}).num());
  const int32_t c = static_cast<int32_t>(Call("buffer_create", {1, eBuffer_Grow, 1}).num());
  // Holds a text from the start, to show that a load that finds no file leaves the buffer as it
  // was.
  const int32_t d = TextBuffer("untouched");
  const int ida = static_cast<int>(Call("buffer_load_async", {a, "settings.json", 0, -1}).num());
  const int idb = static_cast<int>(Call("buffer_load_async", {b, "slot.json", 0, -1}).num());
  const int idc = static_cast<int>(Call("buffer_load_async", {c, "levels.json", 0, -1}).num());
  const int idd = static_cast<int>(Call("buffer_load_async", {d, "missing.json", 0, -1}).num());
  // A loading buffer cannot be deleted until its event has run.
  Call("buffer_delete", {a});
  EXPECT_TRUE(Fatal("Cannot delete buffer, it's in use by 1 others"));
  AsyncEvent_Dispatch();
  EXPECT_EQ(Contents(a), "{\"from\":\"default\"}");
  EXPECT_EQ(Contents(b), "{\"from\":\"save\"}");
  EXPECT_EQ(Contents(c), "{\"from\":\"bundle\"}");
  EXPECT_EQ(Contents(d), "untouched");
  // Delivered head first: the newest request is nearest the head.
  EXPECT_THAT(delivered, ElementsAre(Delivered{idd, 0, 0}, Delivered{idc, 1, 0}, Delivered{idb, 1, 0}, Delivered{ida, 1, 0}));
  // The same call that was refused above now works, because the use count dropped when the event
  // had run.
  Call("buffer_delete", {a});
  EXPECT_EQ(Buffer_Get(a), nullptr);
  EXPECT_EQ(consoles.Main(), "");
}

TEST_F(BufferAsyncTest, ALoadIntoAnOffsetOfAFixedBufferKeepsWhatFits) {
  Put(root + "/save/default/n.bin", "abcdef");
  const int32_t b = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Fixed, 1}).num());
  // Filled with dots, so the bytes the load does not touch can be seen.
  Call("buffer_fill", {b, 0, eBuffer_U8, '.', 4});
  // Offset 1 is a place in the buffer, not in the file, and the size 2 limits how much of the file
  // is taken. So a and b land in bytes 1 and 2, and the dots at 0 and 3 stay.
  Call("buffer_load_async", {b, "n.bin", 1, 2});
  AsyncEvent_Dispatch();
  EXPECT_EQ(Contents(b), ".ab.");
}

TEST_F(BufferAsyncTest, GroupLoadsComeAllFromTheBundleOrAllFromTheSaveArea) {
  Put(root + "/game/one.json", "1");
  Put(root + "/game/two.json", "2");
  Put(root + "/save/three.json", "3");
  const int32_t a = static_cast<int32_t>(Call("buffer_create", {1, eBuffer_Grow, 1}).num());
  const int32_t b = static_cast<int32_t>(Call("buffer_create", {1, eBuffer_Grow, 1}).num());
  Call("buffer_async_group_begin", {"levels"});
  Call("buffer_load_async", {a, "one.json", 0, -1});
  Call("buffer_load_async", {b, "two.json", 0, -1});
  const int id = static_cast<int>(Call("buffer_async_group_end", {}).num());
  // The check is made and printed when the group ends, before any dispatch. The files are looked
  // at newest first, so two.json comes before one.json.
  EXPECT_EQ(consoles.Debug(), "LOAD: checking file two.json\nLOAD: checking file one.json\nLOAD: numFiles 2, numBundleFiles 2\n");
  AsyncEvent_Dispatch();
  EXPECT_THAT(delivered, ElementsAre(Delivered{id, 1, 0}));
  EXPECT_EQ(Contents(a), "1");
  consoles.Clear();
  Call("buffer_async_group_begin", {"mixed"});
  Call("buffer_load_async", {a, "one.json", 0, -1});
  Call("buffer_load_async", {b, "three.json", 0, -1});
  // One of the two files is in the bundle and one is not, so the whole group is refused and no id
  // is given out.
  EXPECT_EQ(Call("buffer_async_group_end", {}).num(), -1);
  EXPECT_NE(consoles.Debug().find("LOAD: numFiles 2, numBundleFiles 1\n"), std::string::npos);
  EXPECT_TRUE(Fatal("Do not mix buffer loads from bundle and savedata in one group."));
  // The refused loads do not keep their buffers in use.
  EXPECT_EQ(Buffer_Get(a)->m_UseCount, 0);
  // Nothing is left in the request list either, so a later dispatch has no half of the group to
  // deliver.
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(BufferAsyncTest, MisuseIsFatalWithTheFamilysTexts) {
  const int32_t b = TextBuffer("x");
  EXPECT_EQ(Call("buffer_async_group_end", {}).num(), -1);
  EXPECT_TRUE(Fatal("no matching buffer_group_begin"));
  // None of these names opens a group. If one did, the next round would get the text about a
  // second group instead of this one.
  for (const char* name : {"a b", "a\tb", "a\rb", "a\nb", "a\\b", "a/b"}) {
    Call("buffer_async_group_begin", {name});
    EXPECT_TRUE(Fatal("Group name should not contain whitespace or slash characters.")) << name;
  }
  Call("buffer_async_group_begin", {"g"});
  // The second begin is refused and the first group stays open. That is why the end below
  // complains of missing content and not of a missing begin.
  Call("buffer_async_group_begin", {"h"});
  EXPECT_TRUE(Fatal("only one buffer group at a time"));
  EXPECT_EQ(Call("buffer_async_group_end", {}).num(), -1);
  EXPECT_TRUE(Fatal("no content in group to save"));
  Call("buffer_async_group_begin", {"g"});
  Call("buffer_save_async", {b, "s", 0, 1});
  EXPECT_EQ(Call("buffer_load_async", {b, "l", 0, -1}).num(), -1);
  EXPECT_TRUE(Fatal("mixing async save and loads in the same group"));
  // The load was refused before it could take hold of the buffer, so the buffer can still be
  // deleted.
  EXPECT_EQ(Buffer_Get(b)->m_UseCount, 0);
  // Ends the group that holds the save, so the same mix can be tried the other way round, with the
  // load first.
  Call("buffer_async_group_end", {});
  Call("buffer_async_group_begin", {"g"});
  Call("buffer_load_async", {b, "l", 0, -1});
  EXPECT_EQ(Call("buffer_save_async", {b, "s", 0, 1}).num(), -1);
  EXPECT_TRUE(Fatal("mixing async save and loads in the same group"));
  Call("buffer_async_group_end", {});
  EXPECT_EQ(Call("buffer_save_async", {99, "s", 0, 1}).num(), -1);
  EXPECT_TRUE(Fatal("Illegal Buffer Index 99"));
  EXPECT_EQ(Call("buffer_load_async", {99, "s", 0, 1}).num(), -1);
  EXPECT_TRUE(Fatal("Illegal Buffer Index 99"));
  EXPECT_EQ(Call("buffer_async_group_option", {"colour", 1}).num(), 0);
  // An unknown option is only a debug line and the answer 0, not a fatal error. The Fatal call
  // just before emptied the consoles, so this line is the whole text.
  EXPECT_EQ(consoles.Debug(), "unknown option colour passed to F_BUFFER_Async_Group_Option\n");
}

TEST_F(BufferAsyncTest, TemprlocAddsAWritableFolder) {
  const std::string outside = root + "/tmpr";
  // The answer is 0 although the folder is accepted, so a script cannot tell success from this
  // result. The checks below look at the list itself.
  EXPECT_EQ(Call("buffer_async_group_option", {"temprloc", outside.c_str()}).num(), 0);
  EXPECT_TRUE(Whitelist_MatchesPrefix(&FileWriteWhitelist, (outside + "/x").c_str()));
  const int32_t b = TextBuffer("t");
  std::string resolved;
  File_ResolveSavePath(resolved, (outside + "/f").c_str());
  // A path under an allowed folder is kept as it is and does not get the save folder put in front.
  EXPECT_EQ(resolved, outside + "/f");
  EXPECT_TRUE(File_WriteSaveFile((outside + "/f").c_str(), "t", 1));
  EXPECT_EQ(Slurp(outside + "/f"), "t");
  (void)b;
}

}  // namespace buffer_async_test
