// The store layer through its real loading path: absent, and present as the tests' double.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "doubles/steam_api/SteamApiDouble.h"
#include "host/os/SharedLibrary.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Steam/Steam.h"
#include "runner/Steam/SteamApi.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

namespace steam_test {

// Looks a built-in up by its script name and runs it as the script engine would, without self or
// other instances. Nothing is freed here: the strings and arrays in args stay with the caller, who
// also frees a string result. The count passed to the routine is the size of args, so a test
// decides how many arguments the built-in sees.
RValue Call(const char* name, std::vector<RValue> args = {}) {
  int index = -1;
  // A failed lookup means the table has no store built-ins yet, so they are registered and the
  // lookup is repeated on the next line. Without that second lookup index would stay -1.
  if (!Code_Function_Find(name, &index)) Steam_RegisterBuiltins();
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  BuiltinRoutine fn = nullptr;
  Code_Function_GetEntry(index, nullptr, &fn, nullptr);
  RValue result{};
  // The result starts as undefined, so a routine that writes no answer reads as VALUE_UNDEFINED
  // instead of as the number 0 that a zeroed value could be taken for.
  result.kind = VALUE_UNDEFINED;
  fn(&result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  return result;
}
RValue Num(double d) {
  RValue v{};
  RValue_SetReal(&v, d);
  return v;
}
// Makes a string value that the test has to give back with RValue_Free. The tests reuse one such
// value over several calls and free it at their end.
RValue Str(const char* s) {
  RValue v{};
  RValue_CreateString(&v, s);
  return v;
}

// The maps of the events waiting for the next dispatch, oldest first.
std::vector<int32_t> PostedMaps() {
  // Walks the global request list and lets each completed request build its event, as the dispatch
  // would. The map index comes back through the out parameter and counts when process answers 69.
  // The next pointer is read after process has run, so process must leave its request in the list.
  std::vector<int32_t> maps;
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
    // Requests still under way have no event to build yet, and those without a process function
    // can build none. Both are passed over, so an empty result means that no event is ready.
    if (r->status != kRequest_Complete || r->process == nullptr) continue;
    int32_t map = -1;
    if (r->process(r, r->userData, &map) == 69) maps.push_back(map);
  }
  return maps;
}
std::string MapText(int32_t map, const char* key) {
  RValue k{};
  RValue_CreateString(&k, key);
  const DsMapEntry* e = DsMap_Get(map)->Find(&k);
  RValue_Free(&k);
  if (e == nullptr) return "<none>";
  if (RValue_Kind(&e->value) == VALUE_STRING) return RValue_GetText(&e->value);
  // 64-bit integers are printed from their own field. Going through a double would round ids above
  // 2^53, such as the published file ids used further down.
  if (RValue_Kind(&e->value) == VALUE_INT64) return std::to_string(e->value.v64);
  // Other kinds are read as a double and lose their fraction: a status of -1.0 gives "-1" and a
  // score of 900.0 gives "900".
  return std::to_string(static_cast<long long>(e->value.val));
}

// The event map of download request `id` once the request is complete, else -1.
int32_t DownloadMap(int32_t id) {
  // A download keeps one request from the call of the built-in to its event, so it can be found by
  // the id the built-in returned. An id that is unknown and one that is still pending both give
  // -1.
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
    if (r->id != id || r->status != kRequest_Complete) continue;
    int32_t map = -1;
    // Completing is not enough: the request must also produce its event. This check fails the
    // calling test if process answers anything but 69.
    EXPECT_EQ(r->process(r, r->userData, &map), 69);
    return map;
  }
  return -1;
}

// The "status" of download request `id`'s event once the request is complete, else "<pending>".
std::string DownloadStatus(int32_t id) {
  const int32_t map = DownloadMap(id);
  return map >= 0 ? MapText(map, "status") : "<pending>";
}

// Shared setting for the store tests. The store layer, the request list and the write whitelist
// belong to the process, so they are reset around each test. The usual order is StartWithDouble,
// then changes to the returned state, then Start, because start-up already asks the double for
// interfaces, stats and subscribed items.
class SteamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registering the built-ins starts the store layer: done before the reset, not in a test's first call.
    int index = -1;
    if (!Code_Function_Find("steam_initialised", &index)) Steam_RegisterBuiltins();
    Steam_ResetForTests();
    Async_ResetForTests();
  }
  // Runs before the destructor, so library_ is still open while the store layer is reset and
  // whatever that reset asks of the double finds it loaded.
  void TearDown() override {
    Steam_ResetForTests();
    Async_ResetForTests();
    Whitelist_Clear(&FileWriteWhitelist);  // workshop items allow their folders for the process's life
  }
  // Loads the double and returns its state for the test to fill in; the store itself does not run
  // until Start. The pointer refers to memory inside the library and is good as long as library_
  // stays open. Start opens the same path, and the loader gives both the same copy, so changes
  // made here are seen by the store layer.
  SteamDoubleState* StartWithDouble() {
    void* lib = host::SharedLibrary_Open(KW_STEAM_DOUBLE, nullptr);
    EXPECT_NE(lib, nullptr);
    // Symbols are found by their plain names, so the double has to export both functions without
    // C++ name mangling.
    auto reset = reinterpret_cast<void (*)()>(host::SharedLibrary_Symbol(lib, "SteamDouble_Reset", nullptr));
    auto state = reinterpret_cast<SteamDoubleState* (*)()>(host::SharedLibrary_Symbol(lib, "SteamDouble_State", nullptr));
    // The library can still be in memory from earlier use, with its statics as they were left.
    // Resetting it before the state is handed out gives each test the same beginning.
    reset();
    // The fixture owns this handle from here on. The assignment overwrites an older one, so a test
    // that calls StartWithDouble in a loop closes library_ before the next round.
    library_ = lib;
    return state();
  }
  // The path and app id go in before Steam_Init, as start-up reads both: with an app id of zero it
  // loads nothing at all. The 480 is also the game id that later events must carry to be taken as
  // this game's.
  void Start() {
    Steam_SetLibraryPath(KW_STEAM_DOUBLE);
    Steam_SetAppId(480);
    Steam_Init();
  }
  // Closes the double after TearDown has finished with it. Tests that close it themselves set
  // library_ to nullptr, so the handle is not closed twice.
  ~SteamTest() override {
    if (library_ != nullptr) host::SharedLibrary_Close(library_);
  }
  // Handle from StartWithDouble, or nullptr when no double was opened or the test has already
  // closed it.
  void* library_ = nullptr;
  // Collects the debug and main console text of the whole test. Text adds up until Clear, so a
  // test clears it before comparing an exact output.
  ConsoleCapture console_;
};

// Steam_Init is called directly instead of through Start, so no app id is set. Start-up with an id
// prints a "steamfile:" line for the id file it writes; its absence shows that this step was not
// reached.
TEST_F(SteamTest, AppIdZeroLoadsNothingAndAnswersNotInitialised) {
  Steam_Init();
  EXPECT_EQ(console_.Debug().find("steamfile:"), std::string::npos);
  EXPECT_EQ(Call("steam_initialised").val, 0);
}

// A failed start counts as an attempt: the second Steam_Init says "already initialised" and does
// not try the library again, while Steam_IsInitialised stays false. Callers therefore have to ask
// that function and not infer success from the message.
TEST_F(SteamTest, AbsentLibraryFailsOnceAndStaysFailed) {
  Steam_SetLibraryPath("/nonexistent/libsteam_api.so");
  Steam_SetAppId(480);
  Steam_Init();
  const std::string& text = console_.Debug();
  EXPECT_NE(text.find("Steam_Init\nERROR: Failed to load libsteam_api.so error "), std::string::npos) << text;
  EXPECT_NE(text.find("Failed LoadSteamLib() call: Error loading libsteam_api.so\n"), std::string::npos);
  EXPECT_NE(text.find("SteamInit failed: Error loading libsteam_api.so\n"), std::string::npos);
  console_.Clear();
  Steam_Init();
  EXPECT_EQ(console_.Debug(), "Steam already initialised\n");
  EXPECT_FALSE(Steam_IsInitialised());
}

TEST_F(SteamTest, EveryBuiltinAnswersItsNotInitialisedValue) {
  // One row for each built-in. The argc is both the number of arguments passed and the count the
  // function table must hold. The value is compared for VALUE_REAL rows alone: a VALUE_INT64 row
  // must give -1, a VALUE_STRING row an empty text, and a VALUE_UNDEFINED row has its kind checked
  // and nothing more.
  struct Case {
    const char* name;
    int argc;
    int kind;  // VALUE_REAL, VALUE_INT64, VALUE_STRING or VALUE_UNDEFINED
    double value;
  };
  const Case cases[] = {
      {"steam_initialised", 0, VALUE_REAL, 0},
      {"steam_stats_ready", 0, VALUE_REAL, -1},
      {"steam_is_user_logged_on", 0, VALUE_REAL, -1},
      {"steam_get_user_steam_id", 0, VALUE_INT64, -1},
      {"steam_get_user_account_id", 0, VALUE_REAL, -1},
      {"steam_get_persona_name", 0, VALUE_STRING, 0},
      {"steam_get_user_persona_name", 1, VALUE_REAL, 0},
      {"steam_get_app_id", 0, VALUE_REAL, -1},
      {"steam_current_game_language", 1, VALUE_STRING, 0},
      {"steam_available_languages", 1, VALUE_STRING, 0},
      {"steam_is_overlay_enabled", 0, VALUE_REAL, -1},
      {"steam_is_overlay_activated", 0, VALUE_REAL, -1},
      {"steam_activate_overlay", 1, VALUE_REAL, -1},
      {"steam_activate_overlay_browser", 1, VALUE_REAL, 0},
      {"steam_activate_overlay_user", 2, VALUE_REAL, 0},
      {"steam_activate_overlay_store", 1, VALUE_REAL, 0},
      {"steam_is_screenshot_requested", 0, VALUE_REAL, -1},
      {"steam_send_screenshot", 3, VALUE_REAL, -1},
      {"steam_set_achievement", 1, VALUE_REAL, -1},
      {"steam_get_achievement", 1, VALUE_REAL, -1},
      {"steam_clear_achievement", 1, VALUE_REAL, -1},
      {"steam_set_stat_int", 2, VALUE_REAL, -1},
      {"steam_set_stat_float", 2, VALUE_REAL, -1},
      {"steam_set_stat_avg_rate", 3, VALUE_REAL, -1},
      {"steam_get_stat_int", 1, VALUE_REAL, -1},
      {"steam_get_stat_float", 1, VALUE_REAL, -1},
      {"steam_get_stat_avg_rate", 1, VALUE_REAL, -1},
      {"steam_reset_all_stats", 0, VALUE_UNDEFINED, 0},
      {"steam_reset_all_stats_achievements", 0, VALUE_UNDEFINED, 0},
      {"steam_create_leaderboard", 3, VALUE_REAL, -1},
      {"steam_upload_score", 2, VALUE_REAL, -1},
      {"steam_upload_score_ext", 3, VALUE_REAL, -1},
      {"steam_upload_score_buffer", 3, VALUE_REAL, -1},
      {"steam_upload_score_buffer_ext", 4, VALUE_REAL, -1},
      {"steam_download_scores", 3, VALUE_REAL, -1},
      {"steam_download_scores_around_user", 3, VALUE_REAL, -1},
      {"steam_download_friends_scores", 1, VALUE_REAL, -1},
      {"steam_is_cloud_enabled_for_app", 0, VALUE_REAL, -1},
      {"steam_is_cloud_enabled_for_account", 0, VALUE_REAL, -1},
      {"steam_get_quota_total", 0, VALUE_REAL, -1},
      {"steam_get_quota_free", 0, VALUE_REAL, -1},
      {"steam_file_write", 3, VALUE_REAL, -1},
      {"steam_file_write_file", 2, VALUE_REAL, -1},
      {"steam_file_read", 1, VALUE_STRING, 0},
      {"steam_file_exists", 1, VALUE_REAL, -1},
      {"steam_file_persisted", 1, VALUE_REAL, -1},
      {"steam_file_size", 1, VALUE_REAL, -1},
      {"steam_file_delete", 1, VALUE_REAL, -1},
      {"steam_file_share", 1, VALUE_REAL, -1},
      {"steam_publish_workshop_file", 4, VALUE_REAL, -1},
      {"steam_ugc_create_query_user", 4, VALUE_INT64, -1},
      {"steam_ugc_create_query_user_ex", 7, VALUE_INT64, -1},
      {"steam_ugc_create_query_all", 3, VALUE_INT64, -1},
      {"steam_ugc_create_query_all_ex", 5, VALUE_INT64, -1},
      {"steam_ugc_query_add_required_tag", 2, VALUE_REAL, -1},
      {"steam_ugc_query_add_excluded_tag", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_return_long_description", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_return_total_only", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_allow_cached_response", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_cloud_filename_filter", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_match_any_tag", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_search_text", 2, VALUE_REAL, -1},
      {"steam_ugc_query_set_ranked_by_trend_days", 2, VALUE_REAL, -1},
      {"steam_ugc_send_query", 1, VALUE_REAL, -1},
      {"steam_ugc_request_item_details", 2, VALUE_REAL, -1},
      {"steam_ugc_create_item", 2, VALUE_REAL, -1},
      {"steam_ugc_start_item_update", 2, VALUE_UNDEFINED, 0},
      {"steam_ugc_set_item_title", 2, VALUE_REAL, -1},
      {"steam_ugc_set_item_description", 2, VALUE_REAL, -1},
      {"steam_ugc_set_item_visibility", 2, VALUE_REAL, -1},
      {"steam_ugc_set_item_tags", 2, VALUE_REAL, -1},
      {"steam_ugc_set_item_content", 2, VALUE_REAL, -1},
      {"steam_ugc_set_item_preview", 2, VALUE_REAL, -1},
      {"steam_ugc_submit_item_update", 2, VALUE_REAL, -1},
      {"steam_ugc_get_item_update_progress", 2, VALUE_REAL, -1},
      {"steam_ugc_subscribe_item", 1, VALUE_REAL, -1},
      {"steam_ugc_unsubscribe_item", 1, VALUE_REAL, -1},
      {"steam_ugc_num_subscribed_items", 0, VALUE_REAL, -1},
      {"steam_ugc_get_subscribed_items", 1, VALUE_REAL, -1},
      {"steam_ugc_get_item_install_info", 2, VALUE_REAL, -1},
      {"steam_ugc_get_item_update_info", 2, VALUE_REAL, -1},
      {"steam_ugc_download", 2, VALUE_REAL, -1},
  };
  for (const Case& c : cases) {
    // Number 1 stands in every position, even where a built-in expects a text. That works because
    // without the store the answer comes before any conversion; a conversion would leave a message
    // for the last check to find.
    std::vector<RValue> args(static_cast<size_t>(c.argc), Num(1));
    RValue r = Call(c.name, args);
    int index = -1;
    // No row has an argc of -2, so an entry that leaves this output untouched fails the
    // comparison.
    int registered = -2;
    ASSERT_TRUE(Code_Function_Find(c.name, &index));
    Code_Function_GetEntry(index, nullptr, nullptr, &registered);
    EXPECT_EQ(registered, c.argc) << c.name;
    ASSERT_EQ(RValue_Kind(&r), static_cast<uint32_t>(c.kind)) << c.name;
    if (c.kind == VALUE_REAL) {
      EXPECT_EQ(r.val, c.value) << c.name;
    } else if (c.kind == VALUE_INT64) {
      EXPECT_EQ(r.v64, -1) << c.name;
    } else if (c.kind == VALUE_STRING) {
      EXPECT_STREQ(RValue_GetText(&r), "") << c.name;
    }
    RValue_Free(&r);
  }
  // Nothing is converted or called: no message, no error.
  EXPECT_EQ(console_.Debug(), "");
}

// Undefined values cannot be converted, so passing them shows whether a built-in looks at its
// arguments before it finds the store absent. The overlay built-in does convert first: it answers
// -1 like the rest but also raises one error dialog.
TEST_F(SteamTest, WithoutTheStoreOnlyTheOverlayBuiltinConvertsItsArgument) {
  ErrorCapture errors;
  RValue text = Str("x");
  RValue none{};
  none.kind = VALUE_UNDEFINED;
  // Arguments no conversion takes: the others must not look at them.
  EXPECT_EQ(Call("steam_set_achievement", {none}).val, -1);
  EXPECT_EQ(Call("steam_file_write", {none, none, text}).val, -1);
  EXPECT_EQ(Call("steam_activate_overlay_store", {text}).val, 0);
  EXPECT_TRUE(errors.Dialogs().empty());
  EXPECT_EQ(Call("steam_activate_overlay", {text}).val, -1);
  ASSERT_EQ(errors.Dialogs().size(), 1u);
  // Argument positions in the message count from 1, so the first argument is reported as "argument
  // 1".
  EXPECT_NE(errors.Dialogs()[0].text.find("argument 1 incorrect type (string) expecting a Number"), std::string::npos)
      << errors.Dialogs()[0].text;
  RValue_Free(&text);
}

TEST_F(SteamTest, MissingEntryPointsAreEachReported) {
  // The test executable itself is a library without the store's entry points.
  Steam_SetLibraryPath(nullptr);
  void* self = host::SharedLibrary_Open(KW_STEAM_DOUBLE, nullptr);
  ASSERT_NE(self, nullptr);
  host::SharedLibrary_Close(self);
  // The C library opens without trouble but exports none of the store's functions, so loading
  // succeeds and each lookup then fails. Two names are checked to show that the search goes on
  // after a miss, and one summary message ends the start-up.
  Steam_SetLibraryPath("libc.so.6");
  Steam_SetAppId(480);
  Steam_Init();
  const std::string& text = console_.Debug();
  EXPECT_NE(text.find("ERROR: Failed to find function SteamAPI_InitSafe error "), std::string::npos);
  EXPECT_NE(text.find("ERROR: Failed to find function SteamAPI_UnregisterCallResult error "), std::string::npos);
  EXPECT_NE(text.find("SteamInit failed: Failed to find steam api functions\n"), std::string::npos);
}

// The library loads and has its entry points, but its init call fails. This has to be set before
// Start, since Steam_Init asks once and a second start would be turned away.
TEST_F(SteamTest, ClientNotRunningFailsAndUnloads) {
  SteamDoubleState* st = StartWithDouble();
  st->initSafe = false;
  Start();
  EXPECT_NE(console_.Debug().find("SteamAPI_InitSafe() failed\n"), std::string::npos);
  EXPECT_NE(console_.Debug().find(
                "SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)\n"),
            std::string::npos);
  EXPECT_FALSE(Steam_IsInitialised());
}

// Follows a successful start from the interfaces it asks for to the modules it wakes: the stats
// are requested, screenshots are hooked and a warning hook is installed. The expected file path is
// built from the executable's own folder.
TEST_F(SteamTest, StartUpFetchesInterfacesAndStartsModules) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  EXPECT_TRUE(st->Called("GetInterface SteamUser018"));
  EXPECT_TRUE(st->Called("GetInterface STEAMVIDEO_INTERFACE_V001"));
  EXPECT_TRUE(st->Called("RequestCurrentStats"));
  EXPECT_TRUE(st->Called("HookScreenshots 1"));
  EXPECT_NE(st->warningHook, nullptr);
  EXPECT_NE(console_.Debug().find("LoadSteamLib and _steamInit both ok\n"), std::string::npos);
  // The app id file beside the executable holds the id, no line end.
  std::string dir = GetExecutablePath();
  // Cuts the executable's path at its last slash, which leaves the folder without a trailing
  // slash; the expected text adds one.
  dir = dir.substr(0, dir.rfind('/'));
  EXPECT_NE(console_.Debug().find("steamfile:" + dir + "/steam_appid.txt\n"), std::string::npos);
  std::ifstream file(dir + "/steam_appid.txt");
  // Stream buffer iterators copy every byte, including white space, so a line end after the id
  // would show up in content and fail the comparison.
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "480");
  EXPECT_EQ(Call("steam_initialised").val, 1);
  console_.Clear();
  Steam_Init();
  EXPECT_EQ(console_.Debug(), "Steam already initialised\n");
}

// Two gates are tested. Setting an achievement answers 0 until the stats have arrived at the first
// pump. After that a change is marked for storing at the next pump, and the mark stays until the
// library accepts. With the answers false and true, three pumps make two StoreStats calls.
TEST_F(SteamTest, AchievementWaitsForStatsThenStoresNextStep) {
  SteamDoubleState* st = StartWithDouble();
  st->achievements["ESCAPE"] = false;
  st->storeAnswers = {false, true};
  Start();
  RValue name = Str("ESCAPE");
  EXPECT_EQ(Call("steam_set_achievement", {name}).val, 0);  // stats not yet received
  Steam_RunCallbacks();
  EXPECT_NE(console_.Debug().find("Received stats and achievements from Steam\n"), std::string::npos);
  EXPECT_FALSE(st->Called("StoreStats"));
  EXPECT_EQ(Call("steam_set_achievement", {name}).val, 1);
  EXPECT_EQ(Call("steam_get_achievement", {name}).val, 1);
  console_.Clear();
  Steam_RunCallbacks();  // refused: tried again next step
  Steam_RunCallbacks();
  Steam_RunCallbacks();  // accepted: nothing more to store
  EXPECT_EQ(console_.Debug(), "StoreStats called\nStoreStats called\n");
  RValue_Free(&name);
}

TEST_F(SteamTest, StatsRoundTrip) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  // The pump delivers the stats that start-up requested. Before it, setting a stat would be turned
  // down, as the achievement test shows.
  Steam_RunCallbacks();
  RValue name = Str("kills");
  EXPECT_EQ(Call("steam_set_stat_int", {name, Num(12)}).val, 1);
  EXPECT_EQ(Call("steam_get_stat_int", {name}).val, 12);
  EXPECT_EQ(st->intStats["kills"], 12);
  RValue missing = Str("nothing");
  // A name the store does not know reads as 0, just as a stat that was never raised would.
  EXPECT_EQ(Call("steam_get_stat_float", {missing}).val, 0);
  RValue_Free(&name);
  RValue_Free(&missing);
}

// The first upload starts the search for the board and waits; the second finds the search under
// way and joins the queue, so one FindLeaderboard call is made. The found board then empties the
// queue from its newest entry: score 20 is sent before score 10, and the events follow in that
// sending order.
TEST_F(SteamTest, QueuedUploadsWaitForTheBoardAndAreSentNewestFirst) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["Best"] = 77;
  Start();
  RValue board = Str("Best");
  RValue yes{};
  RValue_SetBool(&yes, true);
  // Post ids count on for the life of the process: the second upload's is the next one.
  const double first = Call("steam_upload_score", {board, Num(10)}).val;
  EXPECT_GE(first, 1);
  EXPECT_EQ(Call("steam_upload_score_ext", {board, Num(20), yes}).val, first + 1);
  const std::string second = std::to_string(static_cast<int>(first) + 1);
  int finds = 0;
  for (const auto& c : st->calls) finds += c == "FindLeaderboard Best";
  EXPECT_EQ(finds, 1);
  Steam_RunCallbacks();  // find result: the queue is flushed
  EXPECT_NE(console_.Debug().find("found leaderboard: Best\n"), std::string::npos);
  std::vector<std::string> uploads;
  for (const auto& c : st->calls) {
    if (c.rfind("UploadLeaderboardScore", 0) == 0) uploads.push_back(c);
  }
  ASSERT_EQ(uploads.size(), 2u);
  // The recorded text holds the board's handle 77, the upload method, the score and the details.
  // The method is 2 for the call that passed true and 1 for the plain upload; the empty brackets
  // mean that no details were sent.
  EXPECT_EQ(uploads[0], "UploadLeaderboardScore 77 2 20 []");
  EXPECT_EQ(uploads[1], "UploadLeaderboardScore 77 1 10 []");
  Steam_RunCallbacks();  // upload results
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(MapText(maps[0], "event_type"), "leaderboard_upload");
  EXPECT_EQ(MapText(maps[0], "lb_name"), "Best");
  // The first event belongs to the second upload, because the queue was sent newest first.
  EXPECT_EQ(MapText(maps[0], "post_id"), second);
  RValue_Free(&board);
}

// The board is made known by a first upload, so those that follow are sent inside the built-in
// call and can be read from the end of the call list without another pump.
TEST_F(SteamTest, UploadDetailsComeFromTheBufferUpToItsPosition) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 5;
  Start();
  RValue board = Str("B");
  Call("steam_upload_score", {board, Num(1)});
  Steam_RunCallbacks();
  const int32_t small = Buffer_Create(16, 1, 1);
  IBuffer* b = Buffer_Get(small);
  // Bytes 1 to 5 are packed into 32-bit values with the lowest byte first: 1, 2, 3, 4 give
  // 0x04030201 = 67305985, and the fifth byte alone gives 5 with its upper bytes zero.
  for (int i = 0; i < 5; ++i) b->m_pData[i] = static_cast<uint8_t>(i + 1);
  // The position, not the buffer's size of 16, sets how much is sent. Five bytes need two values,
  // the second one filled up with zeros.
  b->m_Position = 5;
  Call("steam_upload_score_buffer", {board, Num(3), Num(small)});
  EXPECT_EQ(st->calls.back(), "UploadLeaderboardScore 5 1 3 [67305985,5]");
  const int32_t big = Buffer_Create(400, 1, 1);
  // The position of 300 is above the 256 bytes that an upload can carry, so the rest is dropped
  // with a message.
  Buffer_Get(big)->m_Position = 300;
  Call("steam_upload_score_buffer", {board, Num(4), Num(big)});
  EXPECT_NE(console_.Debug().find(
                "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"),
            std::string::npos);
  int commas = 0;
  for (char c : st->calls.back()) commas += c == ',';
  // 256 bytes make 64 values of 4 bytes, and 64 values in a list have 63 commas between them.
  EXPECT_EQ(commas, 63);
  Call("steam_upload_score_buffer", {board, Num(4), Num(99)});
  EXPECT_NE(console_.Debug().find("buffer index 99 does not exist - no data will be uploaded\n"), std::string::npos);
  Buffer_DeleteByIndex(small);
  Buffer_DeleteByIndex(big);
  RValue_Free(&board);
}

// The built-in hands out an id before anyone knows whether the board exists. The failed search
// must therefore still complete the request, with a status of -1, or the script would wait for its
// event for ever.
TEST_F(SteamTest, DownloadOfAMissingBoardCompletesWithFailure) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  (void)st;
  RValue board = Str("Nope");
  const double id = Call("steam_download_scores", {board, Num(1), Num(10)}).val;
  Steam_RunCallbacks();
  EXPECT_NE(console_.Debug().find("Failed to find leaderboard \"Nope\"\n"), std::string::npos);
  const int32_t map = DownloadMap(static_cast<int32_t>(id));
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapText(map, "status"), "-1");
  EXPECT_EQ(MapText(map, "event_type"), "leaderboard_download");
  RValue_Free(&board);
}

// Needs two pumps: one for the board search, after which the queued download is sent, and one for
// the scores. The expected text shows the three ways an entry can differ: quotes in a name are
// escaped, an unknown player has an empty name, and details are added as base64.
TEST_F(SteamTest, DownloadBuildsTheEntriesText) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 5;
  st->personaNames[11] = "Al \"the\" Best";
  // Each entry is player, rank, score and details. The single detail value 1 is four bytes, 01 00
  // 00 00, which is "AQAAAA==" in base64; an entry without details has no "data" part.
  st->entries = {{11, 1, 900, {}}, {12, 2, 800, {1}}};
  Start();
  RValue board = Str("B");
  const auto id = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(10)}).val);
  Steam_RunCallbacks();
  Steam_RunCallbacks();
  const int32_t map = DownloadMap(id);
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapText(map, "num_entries"), "2");
  EXPECT_EQ(MapText(map, "entries"),
            "{\n\"entries\": [\n{ \"name\":\"Al \\\"the\\\" Best\" , \"score\":900 , \"rank\":1 },\n"
            "{ \"name\":\"\" , \"score\":800 , \"rank\":2, \"data\":\"AQAAAA==\" }\n]}");
  RValue_Free(&board);
}

// The reported count of 50 is only a claim. The text is built from the two entries that the store
// really hands over, and num_entries has to agree with that text.
TEST_F(SteamTest, ADownloadReportingMoreEntriesThanTheStoreHandsOverListsThoseHandedOver) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 5;
  st->entries = {{11, 1, 900, {}}, {12, 2, 800, {}}};
  st->reportedEntries = 50;
  Start();
  RValue board = Str("B");
  const auto id = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(10)}).val);
  Steam_RunCallbacks();
  Steam_RunCallbacks();
  EXPECT_EQ(DownloadStatus(id), "0");
  const int32_t map = DownloadMap(id);
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapText(map, "num_entries"), "2");
  EXPECT_EQ(MapText(map, "entries"),
            "{\n\"entries\": [\n{ \"name\":\"\" , \"score\":900 , \"rank\":1 },\n"
            "{ \"name\":\"\" , \"score\":800 , \"rank\":2 }\n]}");
  RValue_Free(&board);
}

// Three pumps are needed here: the failed search, the repeated search and the scores. The entries
// go past two limits on purpose: 120 are held and ranks 1 to 200 asked for, but 100 are listed,
// and the first entry's 70 detail values are cut to 64.
TEST_F(SteamTest, SearchRetriesAfterAnIoFailureAndDownloadsAreCapped) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 5;
  st->findIoFailures = 1;
  for (int i = 0; i < 120; ++i) st->entries.push_back({static_cast<uint64_t>(i), i + 1, 1000 - i, {}});
  st->entries[0].details.assign(70, 9);
  Start();
  RValue board = Str("B");
  const auto id = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(200)}).val);
  Steam_RunCallbacks();  // the search fails with an I/O error and is issued again
  EXPECT_NE(console_.Debug().find("IO Error finding leaderboard \"B\" - retrying\n"), std::string::npos);
  Steam_RunCallbacks();  // found: the queued download is sent
  EXPECT_NE(console_.Debug().find("Sending queued LB get: B, " + std::to_string(id) + ", 0, 1, 200 \n"),
            std::string::npos);
  Steam_RunCallbacks();  // the scores
  EXPECT_NE(console_.Debug().find("got scores for lb:B 100 entries\n"), std::string::npos);
  const int32_t map = DownloadMap(id);
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapText(map, "num_entries"), "100");
  // 64 values of 4 bytes: 256 bytes, 344 characters of base64.
  const std::string entries = MapText(map, "entries");
  const size_t data = entries.find("\"data\":\"");
  ASSERT_NE(data, std::string::npos);
  // The marker before the base64 text is 8 characters long, so data + 8 is where the text begins.
  // Base64 has no quote in its alphabet, so the next quote is the closing one and the difference
  // is the length.
  EXPECT_EQ(entries.find('"', data + 8) - (data + 8), 344u);
  RValue_Free(&board);
}

TEST_F(SteamTest, ARefusedBoardSearchFailsItsDownloadAndALaterLookupSearchesAgain) {
  // A search the library refuses (no call handle) never answers: first search, or its retry.
  const struct {
    const char* what;
    int ioFailuresFirst;
  } cases[] = {{"refused at once", 0}, {"retry refused", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each round of the loop does its own reset before it
    // loads the double again.
    Steam_ResetForTests();
    Async_ResetForTests();
    SteamDoubleState* st = StartWithDouble();
    st->boards["B"] = 5;
    st->entries = {{11, 1, 900, {}}};
    st->findIoFailures = c.ioFailuresFirst;
    // The two rounds fail at different points. In the first, the search made by the built-in is
    // refused at once. In the second, that search is accepted and answered with an I/O failure,
    // and the refusal set after the built-in call meets the retry made inside the pump.
    st->refuseFinds = c.ioFailuresFirst == 0 ? 1 : 0;
    Start();
    RValue board = Str("B");
    const auto id = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(10)}).val);
    st->refuseFinds = 1;  // the retry, when there is one
    Steam_RunCallbacks();
    st->refuseFinds = 0;
    EXPECT_EQ(DownloadStatus(id), "-1");
    // Forgets the earlier searches, so the check that follows can be met only by a search made for
    // the second download. It fails if the board were still marked as being searched for.
    st->calls.clear();
    const auto again = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(10)}).val);
    EXPECT_TRUE(st->Called("FindLeaderboard B"));
    Steam_RunCallbacks();  // found: the download is sent
    Steam_RunCallbacks();  // the scores
    bool answered = false;
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
      if (r->id == again) answered = r->status == kRequest_Complete;
    }
    EXPECT_TRUE(answered);
    RValue_Free(&board);
    host::SharedLibrary_Close(library_);
    // The handle is cleared once it is closed, because the next round puts a new one in its place
    // and the destructor closes whatever is left.
    library_ = nullptr;
  }
}

// A refused download gets no call handle, so no answer will arrive for it and the request has to
// be completed on the spot. In the known-board round a first download has the board found, and the
// second is refused inside the built-in; in the other round the refusal comes when the queue is
// sent.
TEST_F(SteamTest, ARefusedScoreDownloadCompletesWithFailure) {
  // Sent at once to a known board, or from the queue once the board is found.
  for (const bool known : {true, false}) {
    SCOPED_TRACE(known ? "known board" : "queued");
    Steam_ResetForTests();
    Async_ResetForTests();
    SteamDoubleState* st = StartWithDouble();
    st->boards["B"] = 5;
    st->refuseDownloads = true;
    Start();
    RValue board = Str("B");
    if (known) {
      Call("steam_download_scores", {board, Num(1), Num(10)});
      Steam_RunCallbacks();  // found
    }
    const auto id = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(10)}).val);
    Steam_RunCallbacks();
    EXPECT_EQ(DownloadStatus(id), "-1");
    RValue_Free(&board);
    host::SharedLibrary_Close(library_);
    library_ = nullptr;
  }
}

// The create answers 1 even though its search was refused, so the script cannot see the refusal.
// What counts is that the board is not left as if a search were under way: the next create must
// issue a new one.
TEST_F(SteamTest, ARefusedCreateSearchIsIssuedAgainByTheNextCreate) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  st->refuseFinds = 1;
  RValue board = Str("New");
  EXPECT_EQ(Call("steam_create_leaderboard", {board, Num(1), Num(1)}).val, 1);
  st->calls.clear();
  EXPECT_EQ(Call("steam_create_leaderboard", {board, Num(1), Num(1)}).val, 1);
  EXPECT_TRUE(st->Called("FindOrCreateLeaderboard New 1 1"));
  Steam_RunCallbacks();
  EXPECT_NE(console_.Debug().find("found leaderboard: New\n"), std::string::npos);
  RValue_Free(&board);
}

TEST_F(SteamTest, CloudFilesWriteReadAndSyncEverywhere) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  RValue name = Str("save.txt");
  RValue data = Str("abcdef");
  // The third argument limits the write: 3 of the 6 characters go to the cloud, and reading the
  // file back gives "abc".
  EXPECT_EQ(Call("steam_file_write", {name, data, Num(3)}).val, 1);
  // A written file is marked for all platforms by the write itself; the script made no further
  // call for it.
  EXPECT_EQ(st->syncPlatforms["save.txt"], -1);
  RValue read = Call("steam_file_read", {name});
  EXPECT_STREQ(RValue_GetText(&read), "abc");
  RValue_Free(&read);
  RValue missing = Str("none");
  RValue empty = Call("steam_file_read", {missing});
  EXPECT_STREQ(RValue_GetText(&empty), "");
  EXPECT_NE(console_.Debug().find("File read failed: file does not exist\n"), std::string::npos);
  // A size past the text is cut to the text.
  EXPECT_EQ(Call("steam_file_write", {name, data, Num(1000)}).val, 1);
  EXPECT_EQ(st->cloud["save.txt"], "abcdef");
  RValue_Free(&empty);
  RValue_Free(&missing);
  RValue_Free(&name);
  RValue_Free(&data);
}

// Publishing has two steps: the files are shared first, and the publish is sent when their answers
// are good. The second call is refused because the first is still under way. The failed share of
// the preview ends that publish, so the third call is accepted; it needs one pump for its share
// and one for the publish.
TEST_F(SteamTest, PublishSharesThenPublishesAndRefusesASecond) {
  SteamDoubleState* st = StartWithDouble();
  st->cloud["level"] = "x";
  st->cloud["shot"] = "y";
  st->shareResults["shot"] = 2;
  Start();
  RValue file = Str("level"), preview = Str("shot"), title = Str("T"), none = Str("");
  EXPECT_EQ(Call("steam_publish_workshop_file", {file, preview, title, title}).val, 1);
  EXPECT_EQ(Call("steam_publish_workshop_file", {file, none, title, title}).val, 0);
  EXPECT_NE(console_.Debug().find("Workshop publish already in progress...\n"), std::string::npos);
  Steam_RunCallbacks();  // the preview's share fails: nothing published
  EXPECT_FALSE(st->Called("PublishWorkshopFile level 'shot' 480 T"));
  EXPECT_EQ(Call("steam_publish_workshop_file", {file, none, title, title}).val, 1);
  Steam_RunCallbacks();
  EXPECT_TRUE(st->Called("PublishWorkshopFile level '' 480 T"));
  Steam_RunCallbacks();
  EXPECT_NE(console_.Debug().find("workshop publish success\n"), std::string::npos);
  for (RValue* v : {&file, &preview, &title, &none}) RValue_Free(v);
}

TEST_F(SteamTest, OverlayScreenshotsAndQueries) {
  SteamDoubleState* st = StartWithDouble();
  st->personaNames[5] = "Bea";
  Start();
  // The overlay pages are picked by number: 5 is accepted as "Achievements", while 6 lies past the
  // end and -1 before the start. Both of those answer 0.
  EXPECT_EQ(Call("steam_activate_overlay", {Num(6)}).val, 0);
  EXPECT_EQ(Call("steam_activate_overlay", {Num(-1)}).val, 0);
  EXPECT_EQ(Call("steam_activate_overlay", {Num(5)}).val, 1);
  EXPECT_TRUE(st->Called("ActivateGameOverlay Achievements"));
  EXPECT_EQ(Call("steam_get_user_account_id").val, 7);
  EXPECT_EQ(Call("steam_get_app_id").val, 480);
  RValue persona = Call("steam_get_persona_name");
  EXPECT_STREQ(RValue_GetText(&persona), "Player One");
  RValue_Free(&persona);
  // Two requests arrive in one pump but are kept as a flag, not counted. Reading the flag clears
  // it, so the built-in answers 1 once and then 0.
  st->Queue(2302, 0, ScreenshotRequested_t{0});
  st->Queue(2302, 0, ScreenshotRequested_t{0});
  Steam_RunCallbacks();
  EXPECT_EQ(Call("steam_is_screenshot_requested").val, 1);
  EXPECT_EQ(Call("steam_is_screenshot_requested").val, 0);
  RValue id{};
  RValue_SetInt64(&id, 5);
  // The library already knows this name, so the event is ready as soon as the built-in returns,
  // without a pump in between.
  const double request = Call("steam_get_user_persona_name", {id}).val;
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(MapText(maps[0], "persona_name"), "Bea");
  EXPECT_EQ(MapText(maps[0], "steamid"), "5");
  EXPECT_EQ(MapText(maps[0], "id"), std::to_string(static_cast<int>(request)));
  EXPECT_GT(Http_NextRequestId(), static_cast<int32_t>(request));
}

// Save-area paths can run well past a thousand bytes; a file there is as present as any other.
TEST_F(SteamTest, LocalFilesAreFoundWhateverTheLengthOfTheirPath) {
  SteamDoubleState* st = StartWithDouble();
  testkit::ScratchDir dir("steamdeep");
  // The expected messages are compared as text, so links in the scratch path are resolved
  // beforehand. The slash at the end matters, as file names are added to this prefix directly.
  const std::string save = std::filesystem::weakly_canonical(dir.path()).string() + "/";
  Paths_SetSavePrePend(save.c_str());
  std::string folder;
  // Six folders of 200 letters and a slash add 1,206 characters to the path. The length is spread
  // over several folders because common file systems limit a single name to 255 bytes.
  for (char c = 'a'; c < 'g'; ++c) folder += std::string(200, c) + "/";
  std::filesystem::create_directories(save + folder);
  const std::string file = folder + "shot.png";
  std::ofstream(save + file) << "PNG";
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  RValue name = Str(file.c_str()), cloud = Str("cloud"), handle{};
  RValue_SetInt64(&handle, 9);
  EXPECT_EQ(Call("steam_send_screenshot", {name, Num(2), Num(3)}).val, 42);
  EXPECT_TRUE(st->Called("AddScreenshotToLibrary " + save + file + " 2 3"));
  EXPECT_EQ(Call("steam_file_write_file", {cloud, name}).val, 1);
  EXPECT_EQ(st->cloud["cloud"], "PNG");
  EXPECT_EQ(Call("steam_ugc_set_item_preview", {handle, name}).val, 1);
  EXPECT_NE(console_.Debug().find("found preview file: " + save + file + "\n"), std::string::npos);
  // The save path belongs to the process and TearDown does not touch it, so the test sets it back
  // itself before the scratch folder goes away.
  Paths_SetSavePrePend("");
  for (RValue* v : {&name, &cloud}) RValue_Free(v);
}

// Start-up goes through the subscribed items in order. Item 31 names a file, so its folder
// /ws/legacy is opened for writing. Item 32 lies below that folder and needs no entry of its own,
// which is why its path must not appear in the console text.
TEST_F(SteamTest, WorkshopItemsAllowTheirFoldersAndReportRequests) {
  SteamDoubleState* st = StartWithDouble();
  st->subscribed = {31, 32};
  st->installs[31] = {2, "/ws/legacy/item.bin"};  // a legacy item names its file
  st->installs[32] = {4, "/ws/legacy/inner"};     // already under an allowed folder
  st->queryResults = 0;
  Start();
  EXPECT_NE(console_.Debug().find("Found 2 subscribed items\n"), std::string::npos);
  EXPECT_NE(console_.Debug().find("Adding Workshop Item to whitelist: /ws/legacy\n"), std::string::npos);
  EXPECT_EQ(console_.Debug().find("whitelist: /ws/legacy/inner"), std::string::npos);
  EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {Num(555), Num(-1)}).val, 1);
  RValue numbers{};
  RValue_SetNewArray(&numbers);
  RValue one = Num(1);
  RValue_ArraySetElement(&numbers, &one, 0);
  // Tags must be an array of texts. An array holding a number is refused as a whole, so the store
  // receives no tags, and a plain number in place of the array is refused as well.
  EXPECT_EQ(Call("steam_ugc_set_item_tags", {Num(555), numbers}).val, 0);
  EXPECT_TRUE(st->tagsSet.empty());
  EXPECT_EQ(Call("steam_ugc_set_item_tags", {Num(555), Num(3)}).val, 0);
  RValue_Free(&numbers);
  const double create = Call("steam_ugc_create_item", {Num(480), Num(0)}).val;
  RValue q{};
  RValue_SetInt64(&q, 900);
  Call("steam_ugc_send_query", {q});
  Steam_RunCallbacks();
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(MapText(maps[0], "event_type"), "ugc_create_item");
  EXPECT_EQ(MapText(maps[0], "id"), std::to_string(static_cast<int>(create)));
  EXPECT_EQ(MapText(maps[0], "published_file_id"), "77");
  EXPECT_EQ(MapText(maps[1], "event_type"), "ugc_query");
  // A query without results is still answered with an event, but no list is made for it, so the
  // script has none to destroy.
  EXPECT_EQ(MapText(maps[1], "results_list"), "<none>");
  EXPECT_TRUE(st->Called("ReleaseQueryUGCRequest 900"));
}

// An item's folder is opened for writing, so a shortened path could open a folder shared with
// other items. The first path is cut among its 1,100 letters, and the parent of that cut is
// /ws/deep. In the second, 9 + 501 + 1 = 511 characters fill the 512 bytes beside the terminator,
// so the cut falls right after the slash.
TEST_F(SteamTest, AnInstallPathCutShortByItsRoomOpensNoParentFolder) {
  // The library cuts a path to the room it is given: start-up asks with 1,024 bytes, the built-in
  // with 512. Each path here is cut inside its own item, leaving a parent folder of the item.
  const std::string deep = "/ws/deep/";
  const struct {
    const char* what;
    bool atStartUp;
    uint32_t state;
    std::string path;
    std::string outside;  // a file in the parent the cut path would name
  } cases[] = {
      {"a legacy file cut in its folder's name at start-up", true, 2,
       deep + std::string(1100, 'd') + "/item.bin", deep + "other.sav"},
      {"a folder cut just after a slash by the built-in", false, 4,
       deep + std::string(501, 'x') + "/inner/more", deep + std::string(501, 'x') + "/other.sav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Steam_ResetForTests();
    Async_ResetForTests();
    SteamDoubleState* st = StartWithDouble();
    st->installs[41] = {c.state, c.path};
    // Start-up looks at subscribed items alone. The other case leaves item 41 unsubscribed, so
    // that its path is first asked for by the built-in with its smaller room.
    if (c.atStartUp) st->subscribed = {41};
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    if (!c.atStartUp) {
      RValue id{};
      RValue_SetInt64(&id, 41);
      // The built-in still answers 1 for an installed item whose path is cut; what must not happen
      // is that the whitelist grows.
      EXPECT_EQ(Call("steam_ugc_get_item_install_info", {id, Num(-1)}).val, 1);
    }
    EXPECT_FALSE(Whitelist_Matches(&FileWriteWhitelist, c.outside.c_str()));
    EXPECT_EQ(console_.Debug().find("Adding Workshop Item to whitelist"), std::string::npos);
    console_.Clear();
    Whitelist_Clear(&FileWriteWhitelist);
    host::SharedLibrary_Close(library_);
    library_ = nullptr;
  }
}

// The store's count is used as a hint and not as the length of the list. A count far above the
// items held must not size or fill anything, and 5,000 items must all arrive even though a first
// ask takes fewer.
TEST_F(SteamTest, SubscribedItemsAreThoseTheStoreHandsOverWhateverCountItReports) {
  const struct {
    const char* what;
    uint32_t held;
    // Wider than the store's 32-bit count, so that the field can hold UINT32_MAX as a real count
    // and still tell it from -1.
    int64_t reported;
  } cases[] = {
      {"a count far above the items held", 2, UINT32_MAX},
      {"more items than a first ask takes", 5000, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Steam_ResetForTests();
    Async_ResetForTests();
    SteamDoubleState* st = StartWithDouble();
    for (uint32_t i = 0; i < c.held; ++i) st->subscribed.push_back(100 + i);
    st->installs[100] = {4, "/ws/first"};
    // Install paths are given to the first and last item alone. For 5,000 items these are ids 100
    // and 5099, so both messages together show that the list was followed to its end.
    st->installs[100 + c.held - 1] = {4, "/ws/last"};
    st->reportedSubscribed = c.reported;
    Start();
    ASSERT_TRUE(Steam_IsInitialised());
    EXPECT_NE(console_.Debug().find("Adding Workshop Item to whitelist: /ws/first\n"), std::string::npos);
    EXPECT_NE(console_.Debug().find("Adding Workshop Item to whitelist: /ws/last\n"), std::string::npos);
    int32_t list;
    {
      // The lock is held while the list is created and released at the end of the block, before
      // the built-in is called.
      DsLockGuard lock;
      list = DsList_Create();
    }
    EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {Num(list)}).val, c.held);
    ASSERT_EQ(DsList_Get(list)->Size(), static_cast<int32_t>(c.held));
    console_.Clear();
    Whitelist_Clear(&FileWriteWhitelist);
    host::SharedLibrary_Close(library_);
    library_ = nullptr;
  }
}

// With an I/O failure the answer's record means nothing, so the handle to release must be the one
// remembered from the send. The faked record names 12345 and a good-looking result to show whether
// any of it is used: the event must carry handle 900, result 0 and no list.
TEST_F(SteamTest, AQueryAnsweredWithAnIoFailureReleasesTheHandleItSent) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  Steam_RunCallbacks();
  RValue q{};
  RValue_SetInt64(&q, 900);
  const double id = Call("steam_ugc_send_query", {q}).val;
  // The answer fails; its record holds no valid query handle.
  ASSERT_EQ(st->pending.size(), 1u);
  // The answer is found by its call handle. It is saved before the double's own answer is thrown
  // away, so the failing one reaches the same waiting request.
  const uint64_t call = st->pending[0].call;
  st->pending.clear();
  st->Queue(kCb_SteamUGCQueryCompleted, call, SteamUGCQueryCompleted_t{12345, 2, 3, 12, 0}, true);
  Steam_RunCallbacks();
  EXPECT_TRUE(st->Called("ReleaseQueryUGCRequest 900"));
  EXPECT_FALSE(st->Called("ReleaseQueryUGCRequest 12345"));
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(MapText(maps[0], "id"), std::to_string(static_cast<int>(id)));
  EXPECT_EQ(MapText(maps[0], "result"), "0");
  EXPECT_EQ(MapText(maps[0], "ugc_query_handle"), "900");
  EXPECT_EQ(MapText(maps[0], "results_list"), "<none>");
}

// The store claims 100,000 results but holds 2. Reading stops at the first result it cannot give,
// so there are three reads: two good and one failed. The event still passes on the claimed number,
// while the list has the two results that exist.
TEST_F(SteamTest, AQueryReportingMoreResultsThanTheStoreHoldsListsThoseHeld) {
  SteamDoubleState* st = StartWithDouble();
  st->queryResults = 100000;
  st->queryResultsHeld = 2;
  Start();
  Steam_RunCallbacks();
  RValue q{};
  RValue_SetInt64(&q, 900);
  Call("steam_ugc_send_query", {q});
  Steam_RunCallbacks();
  EXPECT_EQ(st->queryResultReads, 3);
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(MapText(maps[0], "num_results"), "100000");
  const std::string list = MapText(maps[0], "results_list");
  ASSERT_NE(list, "<none>");
  ASSERT_NE(DsList_Get(std::stoi(list)), nullptr);
  EXPECT_EQ(DsList_Get(std::stoi(list))->Size(), 2);
  EXPECT_TRUE(st->Called("ReleaseQueryUGCRequest 900"));
}

// First, stats that carry another game's id must not count as this game's. Then a board that was
// found once is remembered: a second create answers 1 and the double's call list does not grow.
// Last, a player who is logged off gets 0 from a create and -1 from an upload.
TEST_F(SteamTest, ResultsForOtherGamesAreIgnoredAndAKnownBoardIssuesNothing) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 8;
  Start();
  st->pending.clear();  // drop the stats answer for this game
  st->Queue(1101, 0, UserStatsReceived_t{999, 1});
  Steam_RunCallbacks();
  EXPECT_EQ(Call("steam_stats_ready").val, 0);
  RValue board = Str("B");
  EXPECT_EQ(Call("steam_create_leaderboard", {board, Num(1), Num(1)}).val, 1);
  Steam_RunCallbacks();
  const size_t calls = st->calls.size();
  EXPECT_EQ(Call("steam_create_leaderboard", {board, Num(1), Num(1)}).val, 1);
  EXPECT_EQ(st->calls.size(), calls);
  st->loggedOn = false;
  EXPECT_EQ(Call("steam_create_leaderboard", {board, Num(1), Num(1)}).val, 0);
  EXPECT_EQ(Call("steam_upload_score", {board, Num(1)}).val, -1);
  EXPECT_NE(console_.Debug().find("Create leaderboard failed: must be logged on\n"), std::string::npos);
  EXPECT_NE(console_.Debug().find("Upload score failed: must be logged on\n"), std::string::npos);
  RValue_Free(&board);
}

TEST_F(SteamTest, MissingWorkshopInterfaceStopsOnlyItsModule) {
  SteamDoubleState* st = StartWithDouble();
  // Interfaces are handed out in a fixed order and this number says how many succeed. After 13 the
  // workshop interface is the first one missing; its module stops there, so the interface after it
  // is never asked for, while the store as a whole still counts as started.
  st->missingInterfaceFrom = 13;
  st->personaMustFetch = true;
  Start();
  EXPECT_TRUE(Steam_IsInitialised());
  EXPECT_NE(console_.Debug().find("SteamUGC is NULL, stopping init\n"), std::string::npos);
  EXPECT_FALSE(st->Called("GetInterface STEAMAPPLIST_INTERFACE_VERSION001"));
  RValue id{};
  RValue_SetInt64(&id, 5);
  const double request = Call("steam_get_user_persona_name", {id}).val;
  EXPECT_GE(request, 0);
  EXPECT_TRUE(PostedMaps().empty());  // Steam fetches the name first: no event
}

// The name given by the script is placed under the save folder. A name that climbs out of it with
// ".." is turned down with -1 before a request is made, so one event is posted for the two calls.
TEST_F(SteamTest, WorkshopDownloadsStayInTheSaveArea) {
  SteamDoubleState* st = StartWithDouble();
  testkit::ScratchDir dir("steamdl");
  const std::string save = std::filesystem::weakly_canonical(dir.path()).string() + "/";
  Paths_SetSavePrePend(save.c_str());
  Start();
  RValue handle{};
  RValue_SetInt64(&handle, 12);
  RValue good = Str("maps/level.dat");
  RValue bad = Str("../../outside.dat");
  const double id = Call("steam_ugc_download", {handle, good}).val;
  EXPECT_TRUE(st->Called("UGCDownloadToLocation 12 " + save + "maps/level.dat"));
  EXPECT_EQ(Call("steam_ugc_download", {handle, bad}).val, -1);
  Steam_RunCallbacks();
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(MapText(maps[0], "id"), std::to_string(static_cast<int>(id)));
  EXPECT_EQ(MapText(maps[0], "original_filename"), "level.dat");
  // The event gives the destination as the script wrote it, relative to the save area, and not the
  // full path that the library received.
  EXPECT_EQ(MapText(maps[0], "dest_filename"), "maps/level.dat");
  EXPECT_EQ(MapText(maps[0], "ugc_handle"), "12");
  Paths_SetSavePrePend("");
  RValue_Free(&good);
  RValue_Free(&bad);
}

TEST_F(SteamTest, ShutdownRunsOnceAndAllowsAFreshStart) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  Steam_Shutdown();
  // The double's counter can still be read after the store layer has shut down, since library_
  // holds the library open for the test.
  EXPECT_EQ(st->shutdowns, 1);
  EXPECT_NE(console_.Main().find("Steam_Shutdown1\n"), std::string::npos);
  EXPECT_NE(console_.Main().find("Steam_Shutdown9\n"), std::string::npos);
  EXPECT_FALSE(Steam_IsInitialised());
  console_.Clear();
  Steam_Shutdown();
  EXPECT_EQ(console_.Main(), "Not shutting down steam as it is not initialised\n");
}

// A waiting request is registered with the library by its handler. The shut-down has to take that
// registration back, or the answer would later be delivered to an object that no longer exists.
TEST_F(SteamTest, ShutdownUnregistersTheRequestsStillWaiting) {
  SteamDoubleState* st = StartWithDouble();
  st->findIoFailures = 1;
  Start();
  RValue board = Str("Q");
  Call("steam_download_scores", {board, Num(1), Num(3)});
  Steam_RunCallbacks();  // the search fails and is issued again: its answer is still to come
  // Makes sure that something is waiting at this point; otherwise the check after the shut-down
  // would pass without having tested anything.
  ASSERT_FALSE(st->callResults.empty());
  Steam_Shutdown();
  EXPECT_TRUE(st->callResults.empty());
  // The library kept the late answer; a fresh start must not hand it to a freed handler.
  st->boards["Q"] = 3;
  // The library path and app id set by Start survive a shut-down, so Steam_Init alone is enough
  // for the second start.
  Steam_Init();
  ASSERT_TRUE(Steam_IsInitialised());
  Steam_RunCallbacks();
  EXPECT_EQ(console_.Debug().find("found leaderboard: Q\n"), std::string::npos);
  RValue_Free(&board);
}

// The scores are kept when the answer arrives, but the text is built when the event is asked for.
// By then the library is gone, so player 11 gets an empty name in place of "Bea", while score and
// rank come from the kept answer.
TEST_F(SteamTest, AScoreDownloadAnsweredBeforeTheShutdownAsksTheUnloadedLibraryNothing) {
  // The answer came in the step's pump; the step ended (a game change) before the dispatch
  // built the event, which then runs after the shut-down.
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 5;
  st->personaNames[11] = "Bea";
  st->entries = {{11, 1, 900, {}}};
  Start();
  RValue board = Str("B");
  const auto id = static_cast<int32_t>(Call("steam_download_scores", {board, Num(1), Num(10)}).val);
  Steam_RunCallbacks();  // found: the download is sent
  Steam_RunCallbacks();  // the scores
  Steam_Shutdown();
  const int32_t map = DownloadMap(id);
  ASSERT_GE(map, 0);
  EXPECT_EQ(MapText(map, "status"), "0");
  EXPECT_EQ(MapText(map, "entries"), "{\n\"entries\": [\n{ \"name\":\"\" , \"score\":900 , \"rank\":1 }\n]}");
  RValue_Free(&board);
}

// A built-in case for a store whose library withheld some interfaces. Arguments: 's' a text, 'n'
// the number 1.
struct WithheldCase {
  const char* name;
  // One letter for each argument, so "snn" is a text and two numbers and an empty text means no
  // arguments.
  const char* args;
  int kind;  // VALUE_REAL, VALUE_INT64, VALUE_STRING or VALUE_UNDEFINED
  double value;
  // Expected text of a VALUE_STRING answer; the other kinds leave it null and are compared with
  // the value field.
  const char* text;
};

// Builds the arguments, calls the built-in and compares by kind. The arguments are freed before
// the first check because ASSERT_EQ returns from the function when it fails. For the same reason
// the function has to return void.
void ExpectAnswers(const WithheldCase& c) {
  std::vector<RValue> args;
  for (const char* a = c.args; *a != '\0'; ++a) args.push_back(*a == 's' ? Str("f") : Num(1));
  RValue r = Call(c.name, args);
  for (RValue& v : args) RValue_Free(&v);
  ASSERT_EQ(RValue_Kind(&r), static_cast<uint32_t>(c.kind)) << c.name;
  if (c.kind == VALUE_REAL) {
    EXPECT_EQ(r.val, c.value) << c.name;
  } else if (c.kind == VALUE_INT64) {
    EXPECT_EQ(r.v64, static_cast<int64_t>(c.value)) << c.name;
  } else if (c.kind == VALUE_STRING) {
    EXPECT_STREQ(RValue_GetText(&r), c.text) << c.name;
  }
  RValue_Free(&r);
}

// Every case answers as when the store is not running, and nothing reaches the library, the
// console or the request table.
template <size_t N>
void ExpectAnswersWithoutTheLibrary(const SteamDoubleState* st, ConsoleCapture& console,
                                    const WithheldCase (&cases)[N]) {
  // Start-up has already written to the console, so it is cleared to let the later comparison with
  // no text at all concern these cases alone.
  console.Clear();
  const size_t calls = st->calls.size();
  // The next id is read before and after the cases. If it has not moved, no built-in has taken an
  // id for a request, even one that was dropped again later.
  const int32_t nextRequest = Http_NextRequestId();
  for (const WithheldCase& c : cases) ExpectAnswers(c);
  EXPECT_EQ(st->calls.size(), calls);
  EXPECT_EQ(console.Debug(), "");
  EXPECT_EQ(Http_NextRequestId(), nextRequest);
  EXPECT_TRUE(PostedMaps().empty());
}

TEST_F(SteamTest, WithheldInterfacesAnswerAsTheStoreNotRunning) {
  SteamDoubleState* st = StartWithDouble();
  // Interfaces are given out in order, so 3 lets the first three through. The store then counts as
  // started although most of its modules have nothing to work with, and each built-in has to check
  // for its own interface.
  st->missingInterfaceFrom = 3;  // user, friends and utils only
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  const WithheldCase cases[] = {
      {"steam_create_leaderboard", "snn", VALUE_REAL, -1, nullptr},
      {"steam_upload_score", "sn", VALUE_REAL, -1, nullptr},
      {"steam_upload_score_ext", "snn", VALUE_REAL, -1, nullptr},
      {"steam_upload_score_buffer", "snn", VALUE_REAL, -1, nullptr},
      {"steam_upload_score_buffer_ext", "snnn", VALUE_REAL, -1, nullptr},
      {"steam_download_scores", "snn", VALUE_REAL, -1, nullptr},
      {"steam_download_scores_around_user", "snn", VALUE_REAL, -1, nullptr},
      {"steam_download_friends_scores", "s", VALUE_REAL, -1, nullptr},
      {"steam_set_achievement", "s", VALUE_REAL, 0, nullptr},  // as before the stats arrive
      {"steam_get_stat_int", "s", VALUE_REAL, 0, nullptr},
      {"steam_current_game_language", "n", VALUE_STRING, 0, ""},
      {"steam_available_languages", "n", VALUE_STRING, 0, ""},
      {"steam_file_write", "ssn", VALUE_REAL, -1, nullptr},
      {"steam_file_write_file", "ss", VALUE_REAL, -1, nullptr},
      {"steam_file_read", "s", VALUE_STRING, 0, ""},
      {"steam_file_exists", "s", VALUE_REAL, -1, nullptr},
      {"steam_file_persisted", "s", VALUE_REAL, -1, nullptr},
      {"steam_file_size", "s", VALUE_REAL, -1, nullptr},
      {"steam_file_delete", "s", VALUE_REAL, -1, nullptr},
      {"steam_file_share", "s", VALUE_REAL, -1, nullptr},
      {"steam_get_quota_total", "", VALUE_REAL, -1, nullptr},
      {"steam_get_quota_free", "", VALUE_REAL, -1, nullptr},
      {"steam_is_cloud_enabled_for_app", "", VALUE_REAL, -1, nullptr},
      {"steam_is_cloud_enabled_for_account", "", VALUE_REAL, -1, nullptr},
      {"steam_publish_workshop_file", "ssss", VALUE_REAL, -1, nullptr},
      {"steam_send_screenshot", "snn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_create_query_user", "nnnn", VALUE_INT64, -1, nullptr},
      {"steam_ugc_create_query_user_ex", "nnnnnnn", VALUE_INT64, -1, nullptr},
      {"steam_ugc_create_query_all", "nnn", VALUE_INT64, -1, nullptr},
      {"steam_ugc_create_query_all_ex", "nnnnn", VALUE_INT64, -1, nullptr},
      {"steam_ugc_query_add_required_tag", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_add_excluded_tag", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_return_long_description", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_return_total_only", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_allow_cached_response", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_cloud_filename_filter", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_match_any_tag", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_search_text", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_query_set_ranked_by_trend_days", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_send_query", "n", VALUE_REAL, -1, nullptr},
      {"steam_ugc_request_item_details", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_create_item", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_start_item_update", "nn", VALUE_UNDEFINED, 0, nullptr},
      {"steam_ugc_set_item_title", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_set_item_description", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_set_item_visibility", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_set_item_tags", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_set_item_content", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_set_item_preview", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_submit_item_update", "ns", VALUE_REAL, -1, nullptr},
      {"steam_ugc_get_item_update_progress", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_subscribe_item", "n", VALUE_REAL, -1, nullptr},
      {"steam_ugc_unsubscribe_item", "n", VALUE_REAL, -1, nullptr},
      {"steam_ugc_num_subscribed_items", "", VALUE_REAL, -1, nullptr},
      {"steam_ugc_get_subscribed_items", "n", VALUE_REAL, -1, nullptr},
      {"steam_ugc_get_item_install_info", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_get_item_update_info", "nn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_download", "ns", VALUE_REAL, -1, nullptr},
  };
  ExpectAnswersWithoutTheLibrary(st, console_, cases);
  // A pump after the calls shows that none of them left work behind that would turn into an event
  // a step later.
  Steam_RunCallbacks();
  EXPECT_TRUE(PostedMaps().empty());
}

TEST_F(SteamTest, WithoutUserFriendsAndUtilsTheQueriesAnswerAsTheStoreNotRunning) {
  SteamDoubleState* st = StartWithDouble();
  // With 0 not even the first interface is given out. The store still reports itself as started,
  // so the answers below cannot rest on that flag and must come from the check of each interface.
  st->missingInterfaceFrom = 0;
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  const WithheldCase cases[] = {
      {"steam_is_user_logged_on", "", VALUE_REAL, -1, nullptr},
      {"steam_get_user_steam_id", "", VALUE_INT64, -1, nullptr},
      {"steam_get_user_account_id", "", VALUE_REAL, -1, nullptr},
      {"steam_get_app_id", "", VALUE_REAL, -1, nullptr},
      {"steam_get_user_persona_name", "n", VALUE_REAL, 0, nullptr},
      {"steam_activate_overlay_browser", "s", VALUE_REAL, 0, nullptr},
      {"steam_activate_overlay_store", "n", VALUE_REAL, 0, nullptr},
      {"steam_activate_overlay_user", "sn", VALUE_REAL, 0, nullptr},
      // These have their own answers without the interface.
      {"steam_get_persona_name", "", VALUE_STRING, 0, "Unknown"},
      {"steam_is_overlay_enabled", "", VALUE_REAL, 0, nullptr},
      {"steam_activate_overlay", "n", VALUE_REAL, 0, nullptr},
      // Without the user interface a leaderboard does not answer "not logged on".
      {"steam_create_leaderboard", "snn", VALUE_REAL, -1, nullptr},
      {"steam_ugc_create_query_user", "nnnn", VALUE_INT64, -1, nullptr},
  };
  ExpectAnswersWithoutTheLibrary(st, console_, cases);
}

// The cut is placed between remote storage and the modules after it. Cloud files and the workshop
// download work, while screenshots and item counts answer -1, which shows that a withheld
// interface shuts off its own operations and not its neighbours.
TEST_F(SteamTest, EachOperationNeedsOnlyItsOwnInterface) {
  SteamDoubleState* st = StartWithDouble();
  st->missingInterfaceFrom = 9;  // remote storage kept; screenshots and workshop items withheld
  testkit::ScratchDir dir("steamwithheld");
  const std::string save = std::filesystem::weakly_canonical(dir.path()).string() + "/";
  Paths_SetSavePrePend(save.c_str());
  std::ofstream(save + "shot.png") << "PNG";
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  console_.Clear();
  RValue shot = Str("shot.png"), name = Str("c"), text = Str("abc");
  EXPECT_EQ(Call("steam_send_screenshot", {shot, Num(2), Num(3)}).val, -1);
  EXPECT_FALSE(st->Called("AddScreenshotToLibrary " + save + "shot.png 2 3"));
  EXPECT_EQ(Call("steam_file_write", {name, text, Num(3)}).val, 1);
  EXPECT_EQ(st->cloud["c"], "abc");
  EXPECT_EQ(Call("steam_file_exists", {name}).val, 1);
  // The workshop download goes through remote storage alone.
  RValue handle{};
  RValue_SetInt64(&handle, 12);
  RValue dest = Str("level.dat");
  EXPECT_GE(Call("steam_ugc_download", {handle, dest}).val, 0);
  EXPECT_TRUE(st->Called("UGCDownloadToLocation 12 " + save + "level.dat"));
  EXPECT_EQ(Call("steam_ugc_num_subscribed_items").val, -1);
  EXPECT_EQ(console_.Debug(), "");
  Paths_SetSavePrePend("");
  for (RValue* v : {&shot, &name, &text, &dest}) RValue_Free(v);
}


// Random runs of uploads, downloads and board creation, with boards that exist or not, searches
// and downloads the store refuses or answers with I/O failures. Once the store has answered
// everything, every download has ended exactly once and no result handler waits for an answer.
TEST_F(SteamTest, RandomLeaderboardRunsEndEveryDownloadAndLeaveNothingWaiting) {
  const char* const names[] = {"A", "B", "C", "D"};
  // Every seed is a separate run from a clean start, and the trace names it, so a failing run can
  // be repeated from its number.
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    Steam_ResetForTests();
    Async_ResetForTests();
    // The previous round's double is closed at the start of the next one, after the resets; the
    // last round's is closed behind the loop.
    if (library_ != nullptr) host::SharedLibrary_Close(library_);
    SteamDoubleState* st = StartWithDouble();
    st->boards["A"] = 11;
    st->boards["B"] = 12;
    st->entries = {{1, 1, 100, {7}}};
    Start();
    // Multiplying by an odd number modulo 2^32 gives each seed a different starting state. The
    // arithmetic is unsigned and wraps by definition, so a seed produces the same run everywhere.
    uint32_t state = seed * 2654435761u;
    auto next = [&state](uint32_t n) {
      state = state * 1664525u + 1013904223u;
      // The low bits of such a generator repeat after a few steps, so the lowest eight are dropped
      // before the remainder is taken. The answer lies in 0 to n - 1.
      return (state >> 8) % n;
    };
    struct Download {
      int32_t id;
      std::string name;
    };
    std::vector<Download> downloads;
    std::vector<std::pair<int, std::string>> uploads;
    // Once a fault was asked for, any board may have failed, so the strict checks on A and B apply
    // to runs without one.
    bool troubled = false;  // a refusal or I/O failure was asked for in this run
    for (int op = 0; op < 60; ++op) {
      const std::string name = names[next(4)];
      RValue board = Str(name.c_str());
      // Nine equally likely values: two each for uploads, downloads and pumps, one for a create,
      // and two that make the store fail in some way. Pumps fall at random places, so requests
      // pile up in different states before they are answered.
      switch (next(9)) {
        case 0:
        case 1:
          uploads.emplace_back(static_cast<int>(Call("steam_upload_score", {board, Num(next(50))}).val), name);
          break;
        case 2:
        case 3: {
          const double id = next(2) == 0 ? Call("steam_download_scores", {board, Num(1), Num(5)}).val
                                         : Call("steam_download_friends_scores", {board}).val;
          downloads.push_back({static_cast<int32_t>(id), name});
          break;
        }
        case 4:
          EXPECT_EQ(Call("steam_create_leaderboard", {board, Num(1), Num(1)}).val, 1);
          break;
        case 5:
        case 6:
          Steam_RunCallbacks();
          break;
        case 7:
          troubled = true;
          if (next(2) == 0) {
            st->refuseFinds = 1;
          } else {
            ++st->findIoFailures;
          }
          break;
        default:
          troubled = true;
          // This fault is switched on and off, so it can last over many operations, unlike a
          // refused search, which is asked for one at a time.
          st->refuseDownloads = !st->refuseDownloads;
          break;
      }
      RValue_Free(&board);
    }
    // The faults are taken away before the last pumps, so searches that are still being retried
    // can reach an end.
    st->refuseFinds = 0;
    st->findIoFailures = 0;
    st->refuseDownloads = false;
    // Each pump can cause new calls, such as a download sent after its board is found, so several
    // may be needed. The limit of 20 turns an endless chain into a failed check instead of a test
    // that hangs.
    for (int i = 0; i < 20 && !st->pending.empty(); ++i) Steam_RunCallbacks();
    ASSERT_TRUE(st->pending.empty());
    EXPECT_TRUE(st->callResults.empty());
    for (const Download& d : downloads) {
      int complete = 0;
      for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) complete += r->id == d.id;
      ASSERT_EQ(complete, 1) << d.name;
      const int32_t map = DownloadMap(d.id);
      ASSERT_GE(map, 0) << d.name << " download " << d.id << " never ended";
      const std::string status = MapText(map, "status");
      // A name still missing from the boards at the end existed at no time in the run, so its
      // downloads must have failed. If C or D was created on the way, an earlier download may have
      // failed and a later one worked, and both answers are accepted.
      if (st->boards.count(d.name) == 0) {
        EXPECT_EQ(status, "-1") << d.name;
      }
      if (status == "0") {
        EXPECT_EQ(MapText(map, "lb_name"), d.name);
        EXPECT_EQ(MapText(map, "num_entries"), "1");
      } else {
        EXPECT_EQ(status, "-1");
      }
      if (!troubled && (d.name == "A" || d.name == "B")) {
        EXPECT_EQ(status, "0") << d.name;
      }
    }
    std::map<std::string, int> posted;
    for (const int32_t map : PostedMaps()) {
      if (MapText(map, "event_type") == "leaderboard_upload") ++posted[MapText(map, "post_id")];
    }
    for (const auto& [postId, name] : uploads) {
      // Looking up an id that was never posted adds it with a count of 0, so an upload without an
      // event reads as 0. Uploads may end without one when their board fails, but none may be
      // reported twice.
      const int events = posted[std::to_string(postId)];
      EXPECT_LE(events, 1) << name;
      if (st->boards.count(name) == 0) {
        EXPECT_EQ(events, 0) << name;
      }
      if (!troubled && (name == "A" || name == "B")) {
        EXPECT_EQ(events, 1) << name;
      }
    }
  }
  host::SharedLibrary_Close(library_);
  library_ = nullptr;
}

// Random runs of workshop publishes, with and without a preview, whose shares succeed or fail,
// between the step's pumps: a publish is refused exactly while one runs, it publishes exactly
// when all its shares succeeded, and the next one can start once it is over.
TEST_F(SteamTest, RandomPublishRunsPublishOnlyWhatWasSharedAndNeverStayInProgress) {
  const char* const files[] = {"f1", "f2", "p1", "p2"};
  // Each run keeps a small model of the publish beside the real one and compares the two after
  // every operation.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    Steam_ResetForTests();
    Async_ResetForTests();
    if (library_ != nullptr) host::SharedLibrary_Close(library_);
    SteamDoubleState* st = StartWithDouble();
    for (const char* f : files) st->cloud[f] = "x";
    Start();
    uint32_t state = seed * 2246822519u;
    auto next = [&state](uint32_t n) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % n;
    };
    // The publish under way: 0 none, 1 its shares are answered at the next pump, 2 its publish.
    int stage = 0;
    bool sharesOk = false;
    int published = 0;
    int expectedPublished = 0;
    for (int op = 0; op < 40; ++op) {
      if (next(2) == 0) {
        const std::string file = files[next(2)];
        const std::string preview = next(2) == 0 ? "" : files[2 + next(2)];
        // Result 1 is a good share; 2 and 9 are failures, one used for the file and the other for
        // the preview.
        st->shareResults[file] = next(3) == 0 ? 2 : 1;
        if (!preview.empty()) st->shareResults[preview] = next(3) == 0 ? 9 : 1;
        RValue f = Str(file.c_str()), p = Str(preview.c_str()), t = Str("T"), d = Str("D");
        const double accepted = Call("steam_publish_workshop_file", {f, p, t, d}).val;
        for (RValue* v : {&f, &p, &t, &d}) RValue_Free(v);
        // The built-in must agree with the model in both directions: accept when nothing is under
        // way and refuse when something is.
        ASSERT_EQ(accepted, stage == 0 ? 1 : 0);
        if (stage == 0) {
          stage = 1;
          // The outcome is noted when the publish is accepted. Later operations change
          // shareResults even for a publish that is then refused, so reading the table at the pump
          // could give the wrong expectation.
          sharesOk = st->shareResults[file] == 1 && (preview.empty() || st->shareResults[preview] == 1);
        }
      } else {
        st->publishResult = next(2) == 0 ? 1 : 5;
        Steam_RunCallbacks();
        // The shares' answers issue the publish in the same pump; its answer comes at the next.
        if (stage == 1 && sharesOk) ++expectedPublished;
        // One pump moves the model one step: good shares lead from 1 to 2, failed shares from 1
        // back to 0, and a publish that was answered from 2 to 0, whether its result was 1 or 5.
        stage = stage == 1 && sharesOk ? 2 : 0;
      }
      published = 0;
      // Counts over the whole call list and not since the last step, so the number is compared
      // with the running total of the model.
      for (const auto& c : st->calls) published += c.rfind("PublishWorkshopFile ", 0) == 0;
      ASSERT_EQ(published, expectedPublished) << "after operation " << op;
    }
    // A publish under way needs at most two pumps, one for its shares and one for its own answer,
    // so three are enough to finish any run.
    for (int i = 0; i < 3; ++i) Steam_RunCallbacks();
    // Nothing waits for an answer that will not come.
    EXPECT_TRUE(st->callResults.empty());
    RValue f = Str("f1"), none = Str(""), t = Str("T");
    // The final proof that nothing stays in progress: whatever the run did, a new publish is
    // accepted.
    EXPECT_EQ(Call("steam_publish_workshop_file", {f, none, t, t}).val, 1);
    for (RValue* v : {&f, &none, &t}) RValue_Free(v);
  }
  host::SharedLibrary_Close(library_);
  library_ = nullptr;
}

// Every store built-in, with the store running, called with arguments of every kind (and too few
// of them): conversion errors are reported, nothing reads or writes out of bounds, and the
// answers that arrive at the next pumps are built without fault.
TEST_F(SteamTest, EveryBuiltinTakesHostileArgumentsWithTheStoreRunning) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["x"] = 5;
  st->subscribed = {31};
  st->installs[31] = {2, "/ws/item.bin"};
  st->queryResults = 2;
  st->cloud["x"] = "abc";
  Start();
  Steam_RunCallbacks();  // the stats
  ErrorCapture errors;
  const std::string longText(5000, 'x');
  // Functions that make a value, not finished values: each call gets its own strings and arrays,
  // which can be freed after it without touching the next call's.
  std::vector<std::function<RValue()>> kinds = {
      [] { return Num(-1); },
      [] { return Num(std::nan("")); },
      [] { return Num(1e300); },
      [] { return Num(-2147483649.0); },
      [] { return Str(""); },
      [] { return Str("x"); },
      [&longText] { return Str(longText.c_str()); },
      [] {
        RValue v{};
        RValue_SetInt64(&v, INT64_MIN);
        return v;
      },
      [] {
        RValue v{};
        v.kind = VALUE_UNDEFINED;
        return v;
      },
      [] {
        RValue v{};
        RValue_SetNewArray(&v);
        RValue text = Str("tag");
        // Written at index 2 of a new array, so indexes 0 and 1 were never set and a built-in that
        // walks the array meets them first.
        RValue_ArraySetElement(&v, &text, 2);
        RValue_Free(&text);
        return v;
      },
  };
  int called = 0;
  // The function table is walked instead of a list of names, so a built-in added later is covered
  // without a change here.
  for (int index = 0; index < Code_Function_Count(); ++index) {
    BuiltinFunctionEntry* row = nullptr;
    BuiltinRoutine fn = nullptr;
    int argc = 0;
    Code_Function_GetEntry(index, &row, &fn, &argc);
    // An rfind that may start only at position 0 is a test for a prefix; other entries of the
    // shared table are skipped.
    if (row == nullptr || fn == nullptr || std::string(row->name).rfind("steam_", 0) != 0) continue;
    ++called;
    SCOPED_TRACE(row->name);
    // Each kind in every position, then the kinds mixed, then one argument short.
    for (size_t k = 0; k <= kinds.size(); ++k) {
      for (int count : {argc, argc - 1}) {
        // A built-in without arguments has no call with one fewer, and a negative count would be
        // turned into a huge size.
        if (count < 0) continue;
        std::vector<RValue> args;
        // For k below the number of kinds, every position gets the same kind. The extra last round
        // mixes them: with ten kinds, positions 0, 1, 2 and 3 take kinds 1, 4, 7 and 0. As 3 and
        // 10 share no factor, no kind repeats within ten arguments.
        for (int a = 0; a < count; ++a) args.push_back(kinds[k < kinds.size() ? k : (a * 3 + 1) % kinds.size()]());
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        fn(&result, nullptr, nullptr, count, args.data());
        RValue_Free(&result);
        for (RValue& v : args) RValue_Free(&v);
      }
    }
  }
  // Guards the loop itself: if the prefix or the table changed and few entries matched, the test
  // would otherwise pass after calling almost nothing.
  EXPECT_GT(called, 80);
  for (int i = 0; i < 4; ++i) Steam_RunCallbacks();
  // A map index among the arguments (0, from a text or NaN) may have cleared an event's map; each
  // event still has its own.
  for (const int32_t map : PostedMaps()) EXPECT_NE(DsMap_Get(map), nullptr);
  EXPECT_EQ(Call("steam_initialised").val, 1);
}


// Replaces the answer the double queued for the last request with `value`.
template <class T>
void AnswerLast(SteamDoubleState* st, const T& value, bool ioFailure = false) {
  // The helper returns void so that this check can leave it early. The new answer keeps the
  // callback id and call handle of the old one, so it reaches the handler that is waiting for that
  // request.
  ASSERT_FALSE(st->pending.empty());
  const SteamDoubleState::Pending last = st->pending.back();
  st->pending.pop_back();
  st->Queue(last.callbackId, last.call, value, ioFailure);
}

// The text of each listed key that the map holds, "key=value" joined by spaces.
std::string MapKeys(int32_t map, std::initializer_list<const char*> keys) {
  // Joins the values in the order of the listed keys, not in the order of the map. A missing key
  // is left out, so one comparison checks both which keys are there and what they hold; an empty
  // map gives an empty text.
  std::string text;
  for (const char* key : keys) {
    const std::string value = MapText(map, key);
    if (value == "<none>") continue;
    text += (text.empty() ? "" : " ") + std::string(key) + "=" + value;
  }
  return text;
}

// Notices arrive without a request, and those with game id 481 must leave neither message nor
// event, so five workshop notices give three of each. The messages print the low half of the item
// id, in decimal for the subscriptions and in hexadecimal for the install, while the events carry
// the whole id.
TEST_F(SteamTest, OverlayAndWorkshopNoticesReachTheGame) {
  SteamDoubleState* st = StartWithDouble();
  const uint64_t item = 0x1234567890ull;  // its low 32 bits: 878082192, 0x34567890
  st->installs[item] = {4, "/ws/fresh"};
  Start();
  Steam_RunCallbacks();
  console_.Clear();
  st->Queue(331, 0, GameOverlayActivated_t{1});
  Steam_RunCallbacks();
  EXPECT_EQ(Call("steam_is_overlay_activated").val, 1);
  st->Queue(331, 0, GameOverlayActivated_t{0});
  Steam_RunCallbacks();
  EXPECT_EQ(Call("steam_is_overlay_activated").val, 0);
  EXPECT_EQ(console_.Debug(), "Steam overlay now active\nSteam overlay now inactive\n");
  console_.Clear();
  st->Queue(1321, 0, RemoteStoragePublishedFileSubscribed_t{item, 480});
  st->Queue(1321, 0, RemoteStoragePublishedFileSubscribed_t{item, 481});  // another game's
  st->Queue(1322, 0, RemoteStoragePublishedFileUnsubscribed_t{item, 480});
  st->Queue(3405, 0, ItemInstalled_t{481, item});
  st->Queue(3405, 0, ItemInstalled_t{480, item});
  Steam_RunCallbacks();
  EXPECT_EQ(console_.Debug(),
            "Steam UGC - an item was subscribed (878082192)\n"
            "Steam UGC - an item was unsubscribed (878082192)\n"
            "SteamUGC - an item was installed (34567890)\n"
            "Adding Workshop Item to whitelist: /ws/fresh\n");
  EXPECT_TRUE(Whitelist_Matches(&FileWriteWhitelist, "/ws/fresh/level.dat"));
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 3u);
  const char* const types[] = {"ugc_item_subscribed", "ugc_item_unsubscribed", "ugc_item_installed"};
  for (size_t i = 0; i < maps.size(); ++i) {
    // The "id" key is asked for although the expected text lacks it: a notice answers no request,
    // so its event must not carry a request id.
    EXPECT_EQ(MapKeys(maps[i], {"id", "event_type", "published_file_id"}),
              std::string("event_type=") + types[i] + " published_file_id=" + std::to_string(item));
  }
}

TEST_F(SteamTest, ItemStateBuiltinsFillTheScriptsMap) {
  SteamDoubleState* st = StartWithDouble();
  // The state is a set of bits, combined here as the remarks on the two lines say. Item 33 has no
  // entry at all and serves as the unknown item in the cases.
  st->installs[31] = {2 | 4, "/ws/a/item.bin"};  // legacy, installed
  st->installs[32] = {4 | 8 | 32, "/ws/b"};      // installed, needs an update, download pending
  Start();
  int32_t map;
  {
    DsLockGuard lock;
    map = DsMap_Create();
  }
  const std::initializer_list<const char*> keys = {
      "stale", "size_on_disk", "legacy_item", "folder", "needs_update", "is_downloading", "bytes_downloaded",
      "bytes_total", "is_legacy", "is_download_pending", "is_installed", "status_code", "status_string",
      "bytes_processed"};
  const struct {
    const char* builtin;
    int64_t id;
    double result;
    const char* map;
  } cases[] = {
      {"steam_ugc_get_item_install_info", 31, 1, "size_on_disk=2048 legacy_item=1 folder=/ws/a/item.bin"},
      {"steam_ugc_get_item_install_info", 33, 0, ""},
      {"steam_ugc_get_item_update_info", 32, 1,
       "needs_update=1 is_downloading=0 bytes_downloaded=10 bytes_total=20 is_legacy=0 is_download_pending=1 "
       "is_installed=1"},
      {"steam_ugc_get_item_update_info", 33, 0, ""},
      {"steam_ugc_get_item_update_progress", 555, 1,
       "bytes_total=10 status_code=3 status_string=UploadingContent bytes_processed=5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.builtin) + " " + std::to_string(c.id));
    // Whatever the map held before is gone.
    DsMap_AddRealByIndex(map, "stale", 1);
    // Each case passes its id as a 64-bit value and the map by its index, and the built-in writes
    // its answers into that map. For the unknown item the result is 0 and the map must be empty,
    // so the planted key has to go even when there is nothing to fill in.
    RValue id{};
    RValue_SetInt64(&id, c.id);
    EXPECT_EQ(Call(c.builtin, {id, Num(map)}).val, c.result);
    EXPECT_EQ(MapKeys(map, keys), c.map);
  }
  // The legacy item's install info opened its file's folder.
  EXPECT_TRUE(Whitelist_Matches(&FileWriteWhitelist, "/ws/a/other.sav"));
}

TEST_F(SteamTest, ScoreUploadAnswersAreReportedToTheGame) {
  SteamDoubleState* st = StartWithDouble();
  st->boards["B"] = 5;
  Start();
  RValue board = Str("B");
  Call("steam_upload_score", {board, Num(0)});
  Steam_RunCallbacks();  // the board is found
  Steam_RunCallbacks();
  console_.Clear();
  // The first upload was needed only to have the board found; its event is thrown away so that the
  // four under test are the only ones left.
  Async_ResetForTests();
  const struct {
    uint8_t success;
    uint8_t changed;
    bool ioFailure;
    const char* message;
    const char* map;
  } cases[] = {
      {1, 1, false, "uploaded score 1 to lb B - score was updated\n", "success=1 updated=1"},
      {1, 0, false, "uploaded score 2 to lb B - score was not updated\n", "success=1 updated=0"},
      {0, 1, false, "Failed to upload score 3 to \"B\"\n", "success=0 updated=0"},
      {1, 1, true, "IO Error uploading score 4 to \"B\"\n", "success=0 updated=0"},
  };
  std::string messages;
  std::vector<double> postIds;
  for (int i = 0; i < 4; ++i) {
    postIds.push_back(Call("steam_upload_score", {board, Num(i + 1)}).val);
    // Each upload's answer is replaced right after its call, while it is still the last one
    // pending. In the third case the record says failed but changed, and must be reported as not
    // updated; in the fourth an I/O failure overrules a record that claims success.
    AnswerLast(st, LeaderboardScoreUploaded_t{cases[i].success, 5, i + 1, cases[i].changed, 0, 0}, cases[i].ioFailure);
    messages += cases[i].message;
  }
  Steam_RunCallbacks();
  EXPECT_EQ(console_.Debug(), messages);
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), 4u);
  for (size_t i = 0; i < maps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MapKeys(maps[i], {"event_type", "lb_name", "success", "updated", "post_id", "score"}),
              "event_type=leaderboard_upload lb_name=B " + std::string(cases[i].map) +
                  " post_id=" + std::to_string(static_cast<int>(postIds[i])) + " score=" + std::to_string(i + 1));
  }
  RValue_Free(&board);
}

// A failed stats answer leaves the stats not ready. The stored notices then show three outcomes
// for this game, by results 1, 8 and 3, while the two for game 481 print nothing.
TEST_F(SteamTest, StatsNoticesForThisGameOnly) {
  SteamDoubleState* st = StartWithDouble();
  st->statsResult = 2;
  Start();
  Steam_RunCallbacks();
  EXPECT_NE(console_.Debug().find("RequestStats - failed: 2\n"), std::string::npos);
  EXPECT_EQ(Call("steam_stats_ready").val, 0);
  console_.Clear();
  st->Queue(1102, 0, UserStatsStored_t{480, 1});
  st->Queue(1102, 0, UserStatsStored_t{480, 8});
  st->Queue(1102, 0, UserStatsStored_t{480, 3});
  st->Queue(1102, 0, UserStatsStored_t{481, 1});
  st->Queue(1103, 0, UserAchievementStored_t{481});
  st->Queue(1103, 0, UserAchievementStored_t{480});
  Steam_RunCallbacks();
  EXPECT_EQ(console_.Debug(),
            "StoreStats - success\nStoreStats - some failed to validate\nError storing stats\n"
            "achievement store SUCCESS\n");
}

TEST_F(SteamTest, ShareAnswersAndAFailedPublishAreReportedAndEndThePublish) {
  SteamDoubleState* st = StartWithDouble();
  st->cloud["a"] = "x";
  st->cloud["b"] = "x";
  st->shareResults["b"] = 2;
  st->publishResult = 5;
  Start();
  Steam_RunCallbacks();
  console_.Clear();
  RValue a = Str("a"), b = Str("b"), c = Str("c"), none = Str(""), t = Str("T");
  EXPECT_EQ(Call("steam_file_share", {a}).val, 1);
  EXPECT_EQ(Call("steam_file_share", {b}).val, 1);
  EXPECT_EQ(Call("steam_file_share", {c}).val, 0);
  EXPECT_EQ(Call("steam_file_share", {a}).val, 1);
  // The last share would succeed, but its answer is marked as an I/O failure, so the result of 1
  // inside the record must be ignored.
  AnswerLast(st, RemoteStorageFileShareResult_t{1, 3}, true);
  Steam_RunCallbacks();
  // All "Uploading" lines come first since the calls start the shares; the three results follow in
  // the order of the calls once the pump delivers them. The file "c" is not in the cloud and is
  // refused without a call.
  EXPECT_EQ(console_.Debug(),
            "Uploading a to cloud...\nUploading b to cloud...\n"
            "File share failed: \"c\" does not exist, must write first\nUploading a to cloud...\n"
            "File share success\nFile share failed with error: 2\nFile share failed : IO Failure\n");
  console_.Clear();
  EXPECT_EQ(Call("steam_publish_workshop_file", {a, none, t, t}).val, 1);
  Steam_RunCallbacks();  // shared: the publish is issued
  Steam_RunCallbacks();  // refused with code 5
  EXPECT_EQ(console_.Debug(),
            "workshop publish - uploading to cloud...\nFile share success\n"
            "Error publishing to workshop - error code 5\n");
  // Accepted again after error 5, which shows that a failed publish clears the mark that one is in
  // progress.
  EXPECT_EQ(Call("steam_publish_workshop_file", {a, none, t, t}).val, 1);
  st->loggedOn = false;
  console_.Clear();
  EXPECT_EQ(Call("steam_file_share", {a}).val, 0);
  EXPECT_EQ(console_.Debug(), "File share failed: must be logged on\n");
  for (RValue* v : {&a, &b, &c, &none, &t}) RValue_Free(v);
}

// The file both.txt exists in both places with different content, so the text that reaches the
// cloud tells which one was read. A file found in the game's folder alone is still used, and one
// found in neither gives 0.
TEST_F(SteamTest, ALocalFileIsTakenFromTheSaveAreaBeforeTheBundle) {
  SteamDoubleState* st = StartWithDouble();
  testkit::ScratchDir dir("steamlocal");
  const std::string root = std::filesystem::weakly_canonical(dir.path()).string();
  std::filesystem::create_directories(root + "/save");
  std::filesystem::create_directories(root + "/game");
  Paths_SetSavePrePend((root + "/save/").c_str());
  Paths_SetDataFilePath((root + "/game/data.win").c_str());
  std::ofstream(root + "/save/both.txt") << "SAVE";
  std::ofstream(root + "/game/both.txt") << "BUNDLE";
  std::ofstream(root + "/game/only.txt") << "ONLY";
  Start();
  const struct {
    const char* local;
    double result;
    const char* cloud;
  } cases[] = {{"both.txt", 1, "SAVE"}, {"only.txt", 1, "ONLY"}, {"none.txt", 0, "<unwritten>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    // Removes what the previous case wrote; otherwise the missing file would appear to have been
    // uploaded with the earlier content.
    st->cloud.erase("c");
    RValue cloud = Str("c"), local = Str(c.local);
    EXPECT_EQ(Call("steam_file_write_file", {cloud, local}).val, c.result);
    EXPECT_EQ(st->cloud.count("c") != 0 ? st->cloud["c"] : "<unwritten>", c.cloud);
    for (RValue* v : {&cloud, &local}) RValue_Free(v);
  }
  EXPECT_NE(console_.Debug().find("Failed to find local file none.txt\n"), std::string::npos);
  Paths_SetSavePrePend("");
  Paths_SetDataFilePath("");
}

// A reset asked for before the stats arrive is dropped and not kept for later: it makes no call,
// and the pump that brings the stats stores nothing. After that the reset reaches the library at
// once, and the store follows at the next pump.
TEST_F(SteamTest, AResetWaitsForTheStatsAndIsStoredAtTheNextStep) {
  SteamDoubleState* st = StartWithDouble();
  Start();
  RValue reset = Call("steam_reset_all_stats_achievements");
  EXPECT_EQ(RValue_Kind(&reset), static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_FALSE(st->Called("ResetAllStats 1"));
  Steam_RunCallbacks();  // the stats
  EXPECT_FALSE(st->Called("StoreStats"));
  Call("steam_reset_all_stats");
  EXPECT_TRUE(st->Called("ResetAllStats 0"));
  console_.Clear();
  Steam_RunCallbacks();
  EXPECT_EQ(console_.Debug(), "StoreStats called\n");
  // The library's warnings come out on the debug console as they are.
  console_.Clear();
  ASSERT_NE(st->warningHook, nullptr);
  // Calls the installed hook as the library would. The double keeps it without its type, so it is
  // cast back to the signature it was registered with.
  reinterpret_cast<SteamWarningHook>(st->warningHook)(1, "a warning\n");
  EXPECT_EQ(console_.Debug(), "a warning\n");
}

TEST_F(SteamTest, DetailsUpdatesAndSubscriptionsAnswerWithTheirEvents) {
  SteamDoubleState* st = StartWithDouble();
  st->answerDetailsAndUpdates = true;
  Start();
  Steam_RunCallbacks();
  Async_ResetForTests();
  RValue item{}, update{}, negative{};
  // 0x7000000000000001 is 8070450532247928833, which a double cannot hold exactly. The full number
  // in the expected event shows that the id stays a 64-bit integer all the way.
  RValue_SetInt64(&item, 0x7000000000000001ll);
  RValue_SetInt64(&update, 555);
  RValue_SetInt64(&negative, -5);  // an id with the top bit set, as scripts hold it
  RValue note = Str("note");
  std::vector<double> ids;
  ids.push_back(Call("steam_ugc_request_item_details", {item, Num(60)}).val);
  // Changed after the first request, whose answer the double has already queued with the earlier
  // result; that is why the first event has result 1 and the second 9.
  st->detailsResult = 9;
  ids.push_back(Call("steam_ugc_request_item_details", {item, Num(60)}).val);
  ids.push_back(Call("steam_ugc_request_item_details", {item, Num(60)}).val);
  AnswerLast(st, SteamUGCRequestUGCDetailsResult_t{}, true);
  ids.push_back(Call("steam_ugc_submit_item_update", {update, note}).val);
  ids.push_back(Call("steam_ugc_subscribe_item", {negative}).val);
  ids.push_back(Call("steam_ugc_unsubscribe_item", {negative}).val);
  // An I/O failure again, with a record that holds result 2. The event must report 0, and its id
  // must be the one from the request, shown as -5 as the script passed it.
  AnswerLast(st, RemoteStorageUnsubscribePublishedFileResult_t{2, static_cast<uint64_t>(-5)}, true);
  EXPECT_TRUE(st->Called("SubmitItemUpdate 555 note"));
  Steam_RunCallbacks();
  // One line for each of the six calls, in call order. In the first, the owner's id is
  // 76561197960265728 + 7, and the account id is its low 32 bits, 7. A failed answer leaves out
  // the keys it has no values for, so title and owner are missing from the second and third.
  const char* const expected[] = {
      "event_type=ugc_item_details result=1 cached_data=1 published_file_id=8070450532247928833 "
      "title=Item 8070450532247928833 steam_id_owner=76561197960265735 account_id_owner=7",
      "event_type=ugc_item_details result=9 cached_data=1",
      "event_type=ugc_item_details result=0 cached_data=0",
      "event_type=ugc_update_item result=1 legal_agreement_required=1",
      "event_type=ugc_subscribe_item result=1 published_file_id=-5",
      "event_type=ugc_unsubscribe_item result=0 published_file_id=-5",
  };
  const auto maps = PostedMaps();
  ASSERT_EQ(maps.size(), std::size(expected));
  for (size_t i = 0; i < maps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MapText(maps[i], "id"), std::to_string(static_cast<int>(ids[i])));
    EXPECT_EQ(MapKeys(maps[i], {"event_type", "result", "cached_data", "legal_agreement_required",
                                "published_file_id", "title", "steam_id_owner", "account_id_owner"}),
              expected[i]);
  }
  RValue_Free(&note);
}


// A call with several arguments that cannot convert reports the first of them, as the arguments
// are converted in their order ('s' a text, 'n' a number, 'x' a text that is no number).
TEST_F(SteamTest, OfSeveralBadArgumentsTheFirstIsReported) {
  StartWithDouble();
  Start();
  ASSERT_TRUE(Steam_IsInitialised());
  const struct {
    const char* name;
    const char* args;
    // Counted from 1: in "sxx" the first bad argument is the second, in "xnnx" it is the first,
    // although the fourth is bad too.
    int reported;
  } cases[] = {
      {"steam_send_screenshot", "sxx", 2},
      {"steam_ugc_create_query_user", "xnnx", 1},
      {"steam_ugc_create_query_user_ex", "xnnnnnx", 1},
      {"steam_ugc_create_query_all", "xnx", 1},
      {"steam_ugc_create_query_all_ex", "xnnnx", 1},
      {"steam_create_leaderboard", "sxx", 2},
      {"steam_download_scores", "sxx", 2},
      {"steam_set_stat_avg_rate", "sxx", 2},
      {"steam_upload_score_buffer_ext", "sxxx", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the first dialog in it belongs to this call and not to an
    // earlier one.
    ErrorCapture errors;
    std::vector<RValue> args;
    // An 's' gives "f" where a text is wanted, and an 'x' gives a text where a number is wanted,
    // which is what makes the conversion fail.
    for (const char* a = c.args; *a != '\0'; ++a) args.push_back(*a == 'n' ? Num(1) : Str(*a == 's' ? "f" : "x"));
    RValue r = Call(c.name, args);
    RValue_Free(&r);
    for (RValue& v : args) RValue_Free(&v);
    ASSERT_FALSE(errors.Dialogs().empty());
    const std::string& text = errors.Dialogs()[0].text;
    EXPECT_NE(text.find("argument " + std::to_string(c.reported) + " incorrect type"), std::string::npos) << text;
  }
}

}  // namespace steam_test
