// The inert families of other platforms and the online-service built-ins of this one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_PlatformStubs.h"
#include "runner/Function/Function_Services.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

namespace fs = std::filesystem;

namespace platform_stubs_test {

// Calls a built-in by name through the registry and returns what it wrote. A name that is not
// found registers the three families, and the lookup is then repeated. The arguments are passed as
// they are and not freed here, so the test that made a text value frees it.
RValue StubCall(const char* name, std::vector<RValue> args = {}) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) {
    Services_RegisterBuiltins();
    Win8_RegisterBuiltins();
    Push_RegisterBuiltins();
  }
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  BuiltinRoutine fn = nullptr;
  Code_Function_GetEntry(index, nullptr, &fn, nullptr);
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  fn(&result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  return result;
}
RValue Num(double d) {
  RValue v{};
  RValue_SetReal(&v, d);
  return v;
}
// The caller releases the value with RValue_Free. Copies of it put into argument lists are not
// freed, so this is done once, through the original.
RValue Str(const char* s) {
  RValue v{};
  RValue_CreateString(&v, s);
  return v;
}

// Everything the error path showed, joined.
std::string Shown(const ErrorCapture& errors, const ConsoleCapture& console) {
  // An error may show on either console stream or in a dialog, so the tests search all of them at
  // once.
  std::string text = console.Main() + console.Debug();
  for (const auto& d : errors.Dialogs()) text += d.text;
  return text;
}

TEST(ConsoleStubs, EveryNameAnswersMinusOneWhateverItsArguments) {
  ConsoleCapture console;
  StubCall("psn_tick");
  // A loop over an empty table would pass without checking anything, so a plausible size is
  // required first.
  ASSERT_GT(ConsoleStubs_Count(), 300);
  RValue text = Str("x");
  for (int i = 0; i < ConsoleStubs_Count(); ++i) {
    // The registry keeps 63 bytes of a name; one switch_ name is longer and is found by them.
    const std::string name = std::string(ConsoleStubs_Name(i)).substr(0, kBuiltinNameSize - 1);
    for (const std::vector<RValue>& args : {std::vector<RValue>{}, std::vector<RValue>{Num(3), text, Num(-1)}}) {
      RValue r = StubCall(name.c_str(), args);
      ASSERT_EQ(RValue_Kind(&r), VALUE_REAL) << ConsoleStubs_Name(i);
      EXPECT_EQ(r.val, -1) << ConsoleStubs_Name(i);
    }
  }
  EXPECT_EQ(console.Debug(), "");
  RValue_Free(&text);
}

// Each call is given two numbers whatever the built-in is for, and the debug text is cleared
// before it, so the notice must come exactly once per call. The last two rows are the exceptions
// that print nothing and answer -1.
TEST(WindowsStoreStubs, NoticeAndZeroPerCall) {
  ConsoleCapture console;
  struct Case {
    const char* name;
    const char* notice;
    double value;
  };
  const Case cases[] = {
      {"win8_share_url", "Windows8 functionality not supported\n", 0},
      {"win8_livetile_notification_end", "Windows8 functionality not supported\n", 0},
      {"uwp_appbar_add_element", "Windows UWP functionality not supported\n", 0},
      {"uwp_device_touchscreen_available", "Windows UWP functionality not supported\n", 0},
      {"push_local_notification", "Push notification functionality not supported on this platform\n", 0},
      {"push_get_application_badge_number", "", -1},
      {"push_cancel_local_notification", "", -1},
  };
  for (const Case& c : cases) {
    console.Clear();
    RValue r = StubCall(c.name, {Num(1), Num(2)});
    EXPECT_EQ(r.val, c.value) << c.name;
    EXPECT_EQ(console.Debug(), c.notice) << c.name;
  }
}

// A well-formed call gets the notice that the platform is not supported; a wrong type or count
// gets the usage line instead. Both title calls answer 0.
TEST(WinPhoneTiles, NoticeDependsOnTheArguments) {
  ConsoleCapture console;
  ErrorCapture errors;
  RValue title = Str("Title");
  RValue r = StubCall("winphone_tile_title", {title});
  EXPECT_EQ(r.val, 0);
  EXPECT_EQ(console.Debug(), "Windows Phone functionality not supported on this platform\n");
  console.Clear();
  r = StubCall("winphone_tile_title", {Num(4)});
  EXPECT_EQ(r.val, 0);
  EXPECT_EQ(console.Debug(), "incorrect arguments to winphone_tile_title( title )\n");
  console.Clear();
  // Ten is one more than the nine file names allowed. This gives the usage line and also an
  // illegal argument count error, whereas the wrong type above is tested for the usage line alone.
  std::vector<RValue> ten(10, title);
  StubCall("winphone_tile_cycle_images", ten);
  EXPECT_EQ(console.Debug(),
            "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  EXPECT_NE(Shown(errors, console).find("Illegal argument count"), std::string::npos);
  RValue_Free(&title);
}

TEST(Services, AchievementPostChecksItsArguments) {
  RValue name = Str("ach");
  struct Case {
    const char* builtin;
    std::vector<RValue> args;
    const char* error;  // null: none
  };
  const Case cases[] = {
      {"achievement_post", {name, Num(50)}, nullptr},
      {"achievement_post", {Num(1), Num(50)}, "Illegal argument type"},
      {"achievement_increment", {name, name}, "Illegal argument type"},
      {"achievement_post_score", {name}, "Illegal argument count"},
  };
  // New captures for each case keep the text of one failing call from satisfying the check of the
  // next.
  for (const Case& c : cases) {
    ConsoleCapture console;
    ErrorCapture errors;
    EXPECT_EQ(StubCall(c.builtin, c.args).val, 0) << c.builtin;
    if (c.error != nullptr) {
      EXPECT_NE(Shown(errors, console).find(c.error), std::string::npos) << c.builtin;
    } else {
      EXPECT_EQ(Shown(errors, console).find("Illegal"), std::string::npos) << c.builtin;
    }
  }
  RValue_Free(&name);
}

// The older names of the services built-ins run the same routines.
TEST(Services, TheTambleNamesAreTheSameBuiltins) {
  const std::pair<const char*, const char*> aliases[] = {
      {"Tamble_PostAchievement", "achievement_post"},
      {"Tamble_PostScore", "achievement_post_score"},
      {"Tamble_DisableAds", "ads_disable"},
      {"Tamble_AchievementsAvailable", "achievement_available"},
      {"Tamble_OF_IsOnline", "achievement_login_status"},
      {"Tamble_LoginAchievements", "achievement_login"},
      {"Tamble_LogoutAchievements", "achievement_logout"},
      {"Tamble_OF_AddAchievement", "achievement_map_achievement"},
      {"Tamble_OF_AddLeaderboard", "achievement_map_leaderboard"},
      {"Tamble_OF_StartDashboard", "openfeint_start"},
      {"Tamble_OF_SendChallenge", "openfeint_send_challenge"},
      {"Tamble_OF_SendSocial", "openfeint_send_social"},
      {"Tamble_OF_SendInvite", "openfeint_send_invite"},
      {"Tamble_OF_SetURL", "openfeint_set_url"},
      {"Tamble_OF_SendChallengeResult", "openfeint_send_result"},
      {"Tamble_OF_AcceptChallenge", "openfeint_accept_challenge"},
  };
  StubCall("achievement_login");  // registers the family
  auto routine = [](const char* name) {
    int index = -1;
    BuiltinRoutine fn = nullptr;
    if (Code_Function_Find(name, &index)) Code_Function_GetEntry(index, nullptr, &fn, nullptr);
    return fn;
  };
  for (const auto& [alias, name] : aliases) {
    // Must come before the comparison, since two unregistered names would both give null and
    // compare equal.
    ASSERT_NE(routine(alias), nullptr) << alias;
    EXPECT_EQ(routine(alias), routine(name)) << alias;
  }
}

TEST(Services, CloudSaveAnswersTheCounterWithoutMovingIt) {
  ConsoleCapture console;
  Async_ResetForTests();
  RValue text = Str("data"), description = Str("slot 1");
  const double first = StubCall("cloud_string_save", {text, description}).val;
  const double second = StubCall("cloud_string_save", {text, description}).val;
  // Two saves in a row answer the same id, and that id is still the next one to be given out, so a
  // save takes none.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, Http_NextRequestId());
  RValue missing = Str("no_such_file.sav");
  EXPECT_EQ(StubCall("cloud_file_save", {missing, description}).val, 0);
  EXPECT_NE(console.Debug().find("ERROR!!! :: Failed to open file: no_such_file.sav\n"), std::string::npos);
  for (RValue* v : {&text, &description, &missing}) RValue_Free(v);
}

TEST(Services, AdvertisingSlotsAreChecked) {
  ConsoleCapture console;
  ErrorCapture errors;
  // The slot is the last argument. 5 is past the end of the range and -1 below is before its
  // start, so both ends are covered.
  StubCall("ads_move", {Num(0), Num(0), Num(5)});
  EXPECT_NE(Shown(errors, console).find("Illegal advertising slot number"), std::string::npos);
  ErrorCapture again;
  ConsoleCapture console2;
  RValue r = StubCall("ads_get_display_width", {Num(-1)});
  EXPECT_EQ(r.val, 0);
  EXPECT_NE(Shown(again, console2).find("Illegal advertising slot number"), std::string::npos);
}

TEST(Services, AnalyticsPairsMustBeTextAndNumber) {
  ConsoleCapture console;
  ErrorCapture errors;
  RValue event = Str("start"), key = Str("level");
  StubCall("analytics_event_ext", {event, key, key});
  EXPECT_NE(Shown(errors, console).find("malformed analytics parameter must be string, number pair"),
            std::string::npos);
  ErrorCapture clean;
  ConsoleCapture console2;
  StubCall("analytics_event_ext", {event, key});  // a lone key: the plain event
  StubCall("analytics_event_ext", {event, key, Num(3)});
  RValue blank{};
  RValue_CreateString(&blank, nullptr);  // a string value without text is a key like ""
  StubCall("analytics_event_ext", {event, blank, Num(3)});
  EXPECT_EQ(Shown(clean, console2).find("malformed"), std::string::npos);
  RValue_Free(&blank);
  RValue_Free(&event);
  RValue_Free(&key);
}

// Points the save area at a scratch directory, so Services_RegisterBuiltins, which loads the
// achievement cache as part of registering, reads and writes a file that belongs to the test.
// Calling it again loads again, which the tests use as a reload.
class AchievementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save_ = fs::weakly_canonical(dir_.path()).string() + "/";
    Paths_SetSavePrePend(save_.c_str());
  }
  void TearDown() override {
    // Both settings are global and would reach later tests; the directory behind the prefix goes
    // away with the fixture.
    Achievements_SetAvailable(false);
    Paths_SetSavePrePend("");
  }
  std::string CacheFile() const { return save_ + "playerachievementcache.dat"; }
  testkit::ScratchDir dir_{"achcache"};
  std::string save_;
  ConsoleCapture console_;
};

TEST_F(AchievementCacheTest, ACutRecordEndsTheLoadAndTheFileIsRewritten) {
  // A record is a 4-byte kind, a name ended by a zero byte and a 4-byte value. The lengths are
  // given to std::string because the literals hold zero bytes, at which it would stop otherwise.
  std::string bytes;
  bytes += std::string("\x01\x00\x00\x00", 4) + "first" + std::string("\0\x2a\x00\x00\x00", 5);
  bytes += std::string("\x01\x00\x00\x00", 4) + "second" + std::string("\0\x07", 2);  // value cut short
  std::ofstream(CacheFile(), std::ios::binary) << bytes;
  Services_RegisterBuiltins();
  EXPECT_EQ(Achievements_CacheCount(), 1);
  EXPECT_EQ(Achievements_CacheHeadName(), "first");
  std::ifstream in(CacheFile(), std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Loading writes back what it kept: 4 + 5 + 1 + 4 = 14 bytes, with the cut record gone.
  EXPECT_EQ(written, std::string("\x01\x00\x00\x00", 4) + "first" + std::string("\0\x2a\x00\x00\x00", 5));
}

TEST_F(AchievementCacheTest, UnknownKindIsDroppedAndTheNextTriedAfterTheWait) {
  Services_RegisterBuiltins();
  Achievements_AddToCache(7, "odd", 0);
  Achievements_AddToCache(1, "real", 1);
  Achievements_SetAvailable(true);
  // The step takes the head, finds kind 7 unknown and drops it at once. That leaves the entry
  // named real, which has to wait out 600 steps.
  Achievements_CacheStep();
  EXPECT_EQ(Achievements_CacheCount(), 1);
  for (int i = 0; i < 600; ++i) Achievements_CacheStep();
  // The wait is over: the next step sends "real" and a success removes it.
  Achievements_CacheStep();
  // The report does not remove the entry by itself. It stays counted until the next step acts on
  // the outcome, hence 1 here and 0 after.
  Achievements_ReportPostResult(true);
  EXPECT_EQ(Achievements_CacheCount(), 1);
  Achievements_CacheStep();
  EXPECT_EQ(Achievements_CacheCount(), 0);
}

// The first step posts a. After the failure is reported, the second step has a behind b, so the
// order a, b becomes b, a and nothing is lost.
TEST_F(AchievementCacheTest, AFailedPostMovesToTheTail) {
  Services_RegisterBuiltins();
  Achievements_AddToCache(1, "a", 1);
  Achievements_AddToCache(1, "b", 1);
  Achievements_SetAvailable(true);
  Achievements_CacheStep();
  Achievements_ReportPostResult(false);
  Achievements_CacheStep();
  EXPECT_EQ(Achievements_CacheHeadName(), "b");
  EXPECT_EQ(Achievements_CacheCount(), 2);
}

// The cache file comes from the save area: whatever its bytes, only whole records load, and a
// file that yields none is left as it was.
TEST_F(AchievementCacheTest, OnlyWholeRecordsLoadFromAHostileFile) {
  const std::string kind(std::string("\x01\x00\x00\x00", 4));
  const std::string value(std::string("\x2a\x00\x00\x00", 4));
  const std::string whole = kind + "ok" + std::string(1, '\0') + value;
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    // Empty both when nothing loaded and when the loaded name is empty; the count tells the two
    // apart.
    const char* head;
  };
  const Case cases[] = {
      {"empty file", "", 0, ""},
      {"kind cut short", kind.substr(0, 3), 0, ""},
      {"kind only", kind, 0, ""},
      {"name without its zero", kind + "abcdef", 0, ""},
      {"value cut short", kind + "abc" + std::string(1, '\0') + value.substr(0, 3), 0, ""},
      {"empty name", kind + std::string(1, '\0') + value, 1, ""},
      {"whole record then a kind", whole + kind, 1, "ok"},
      {"whole record then a zero", whole + std::string(1, '\0'), 1, "ok"},
      {"two whole records", whole + kind + "b" + std::string(1, '\0') + value, 2, "ok"},
  };
  for (const Case& c : cases) {
    std::ofstream(CacheFile(), std::ios::binary | std::ios::trunc) << c.bytes;
    Services_RegisterBuiltins();
    EXPECT_EQ(Achievements_CacheCount(), c.count) << c.what;
    EXPECT_EQ(Achievements_CacheHeadName(), c.head) << c.what;
    std::ifstream in(CacheFile(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.count == 0) {
      EXPECT_EQ(written, c.bytes) << c.what;
    }
  }
  // A file of more records than the cache holds loads up to the cap and drops the rest.
  std::string many;
  // A whole record is 4 + 2 + 1 + 4 = 11 bytes. 2100 of them are 51 more than the 2049 that load.
  for (int i = 0; i < 2100; ++i) many += whole;
  std::ofstream(CacheFile(), std::ios::binary | std::ios::trunc) << many;
  Services_RegisterBuiltins();
  EXPECT_EQ(Achievements_CacheCount(), 2049);
  // Loading an empty file empties the cache, so the 2049 entries do not stay for later tests.
  std::ofstream(CacheFile(), std::ios::binary | std::ios::trunc);
  Services_RegisterBuiltins();
}

TEST(CloudResult, MapSplitsDescriptionAndResult) {
  ConsoleCapture console;
  Async_ResetForTests();
  // The number is the length of the description at the front of the data: the first 4 bytes of
  // descbody are the description and the rest is the result.
  CloudRequest request{4};
  auto* record = new HTTP_REQ_CONTEXT(nullptr, 10, Cloud_BuildResult, nullptr, &request, false);
  // Copies the eight letters and the two zeros after them, the 10 bytes the record was made for;
  // the zeros end the result text.
  std::memcpy(record->data, "descbody\0\0", 10);
  record->httpStatus = 0;
  int32_t map = -1;
  EXPECT_EQ(record->process(record, record->userData, &map), 67);
  // Looks an entry up in whichever map id the last run stored, and gives numbers as text too, so
  // one comparison serves both kinds.
  auto text = [&map](const char* key) {
    RValue k{};
    RValue_CreateString(&k, key);
    const DsMapEntry* e = DsMap_Get(map)->Find(&k);
    RValue_Free(&k);
    return RValue_Kind(&e->value) == VALUE_STRING ? std::string(RValue_GetText(&e->value))
                                                   : std::to_string(static_cast<int>(e->value.val));
  };
  EXPECT_EQ(text("resultString"), "body");
  EXPECT_EQ(text("description"), "desc");
  EXPECT_EQ(text("errorString"), "0");
  request.descriptionLength = 500;  // past the buffer: clamped
  record->httpStatus = -1;
  EXPECT_EQ(record->process(record, record->userData, &map), 67);
  // With a status of -1 and the length past the 10 bytes, the description reads 0 and no longer
  // desc.
  EXPECT_EQ(text("description"), "0");
  // This line comes from the first run, where the buffer is 10 bytes and the result starts at 4.
  EXPECT_NE(console.Main().find("CloudFuncAsync. nDownloadBufferSize: 10. nDownloadOffset: 4. Buffer: body.\n"),
            std::string::npos);
  Async_ResetForTests();
}

}  // namespace platform_stubs_test
