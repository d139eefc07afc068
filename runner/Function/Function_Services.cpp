// Achievements and leaderboards (with the on-disk queue of achievement posts), cloud saves,
// advertising and analytics. Their platform back-ends are empty here: achievements report
// themselves unavailable and no cloud, advertising or analytics call has an effect, but the
// argument checks, results, the achievement cache and the cloud result map are the runner's.
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_PlatformStubs.h"
#include "runner/Function/Function_Services.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Map.h"

namespace {

constexpr int32_t kMaxCacheEntries = 2048;
// Counted in calls of Achievements_CacheStep, not in a unit of time. Calls that return early,
// because the service is unavailable or the queue is empty, do not shorten the wait.
constexpr int32_t kRetryWait = 600;

// One queued post. For kind 1 the value is a plain integer; for kinds 2 and 3 it holds the bit
// pattern of a float, so a score of 1.0 is stored as 0x3F800000.
struct AchievementCacheEntry {
  uint32_t kind;
  std::string name;
  uint32_t value;
};

// The queue and the state of its sender. Entries leave from the front and new ones join at the
// back, so the front entry is the one in progress while sending is true.
struct AchievementCache {
  std::list<AchievementCacheEntry> entries;
  bool dirty = false;
  // 0 is ready to send, 1 waits for the back-end's report, 2 means the post succeeded, 3 that it
  // failed, and 4 is the pause before the next attempt. Achievements_ReportPostResult makes the
  // step from 1 to 2 or 3; Achievements_CacheStep makes the others.
  int32_t state = 0;
  bool sending = false;  // the head entry is the one being sent
  // Steps left in state 4; it has no bearing on the other states.
  int32_t wait = 0;
};

// While this is false the posting built-ins stop after their argument checks and the queue is not
// worked, though entries can still be added to it.
bool g_available = false;
// Guarded by CacheMutex. SaveCache, AddEntry, RemoveHead and LoadCache expect the caller to hold
// the lock and must not take it themselves, since std::mutex cannot be locked twice by one thread.
AchievementCache g_cache;
// A local static is constructed on first use, so the mutex is ready even for a call made during
// static initialisation.
std::mutex& CacheMutex() {
  static std::mutex mutex;  // "comsachievementcache"
  return mutex;
}

// The platform's player name: this platform has no signed-in player service.
const char* PlayerName() { return "player"; }
// The player name is a plain prefix with no separator, which here gives
// "playerachievementcache.dat".
std::string CacheFileName() { return std::string(PlayerName()) + "achievementcache.dat"; }

// Writes the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// GetU32 must mirror this or existing cache files become unreadable.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Each byte is widened to unsigned before its shift; as a signed int, a top byte of 0x80 or more
// would not fit after the shift by 24.
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Writes the queue from front to back as records of kind, name, a zero byte and value. A record
// takes the name's length plus 9 bytes, so kind 1 with the name "win" takes 4 + 3 + 1 + 4 = 12.
// LoadCache depends on this exact layout.
void SaveCache() {
  if (!g_cache.entries.empty()) {
    std::vector<uint8_t> bytes;
    for (const auto& e : g_cache.entries) {
      PutU32(bytes, e.kind);
      bytes.insert(bytes.end(), e.name.begin(), e.name.end());
      bytes.push_back(0);
      PutU32(bytes, e.value);
    }
    File_WriteSaveFile(CacheFileName().c_str(), bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  g_cache.dirty = false;
}

// Joins the entry at the back and rewrites the whole file, so the cost of one post grows with the
// queue. Once the list has grown past kMaxCacheEntries the post is dropped without a report to the
// caller.
void AddEntry(uint32_t kind, const std::string& name, uint32_t value) {
  if (static_cast<int32_t>(g_cache.entries.size()) > kMaxCacheEntries) return;
  g_cache.entries.push_back({kind, name, value});
  g_cache.dirty = true;
  SaveCache();
}

// Popping destroys the front entry, so a reference to it that a caller still holds must not be
// used afterwards.
void RemoveHead() {
  if (g_cache.entries.empty()) return;
  g_cache.entries.pop_front();
  g_cache.dirty = true;
  SaveCache();
}

void LoadCache() {
  // Entries already in memory win over the file; loading on top of them would queue the same posts
  // twice.
  if (!g_cache.entries.empty()) return;
  int64_t size = 0;
  // The buffer belongs to this function from here on. The parse therefore leaves its loop with
  // break, never with return, so that the release at the end is reached.
  uint8_t* bytes = File_ReadSaveFile(CacheFileName().c_str(), &size);
  if (bytes == nullptr) return;
  int64_t offset = 0;
  // Each completed round moves the offset on by at least 9 bytes, so the loop ends for any file
  // content.
  while (offset < size) {
    // kind, the name up to its zero, then the value: a record cut short ends the parse.
    if (size - offset < 4) break;
    const uint8_t* nameStart = bytes + offset + 4;
    // The search covers only the bytes left after the kind, so a name without its zero cannot lead
    // it past the buffer. If nothing follows the kind, the length is 0 and the result is null.
    const auto* zero = static_cast<const uint8_t*>(std::memchr(nameStart, 0, static_cast<size_t>(size - offset - 4)));
    if (zero == nullptr) break;
    const int64_t nameLength = zero - nameStart;
    // The 9 is the kind, the zero and the value. For the 12-byte "win" record in an 11-byte file,
    // 0 + 3 + 9 exceeds 11 and the parse stops before it reads a value that is not all there.
    if (offset + nameLength + 9 > size) break;
    // AddEntry writes the file again on each pass. That does not disturb the parse, which works
    // from the bytes already in memory.
    AddEntry(GetU32(bytes + offset), std::string(reinterpret_cast<const char*>(nameStart), static_cast<size_t>(nameLength)),
             GetU32(zero + 1));
    offset += nameLength + 9;
  }
  MemoryManager_Free(bytes);
}

// The platform back-end: none here.
void Platform_PostAchievement(uint32_t, const char*, uint32_t) {}
void Platform_PostScore(uint32_t, const char*, float) {}

// ---- built-ins that test their arguments -----------------------------------------------------

bool NameAndNumber(int argc, RValue* args) {
  // The count must be exactly 2, so a surplus argument is refused as well. The count is tested
  // before the kinds because args[1] may be read only when it exists.
  if (argc != 2) {
    Error_ReportRuntime("Illegal argument count", false);
    return false;
  }
  if (RValue_Kind(&args[0]) != VALUE_STRING || RValue_Kind(&args[1]) != VALUE_REAL) {
    Error_ReportRuntime("Illegal argument type", false);
    return false;
  }
  return true;
}
// The 0 is stored before anything is checked, so a refused call, an unavailable service and an
// accepted post all return it. Nothing is put in the cache from here; that goes through
// Achievements_AddToCache.
KW_BUILTIN(F_achievement_post) {
  RValue_SetReal(result, 0);
  if (!NameAndNumber(argc, args) || !g_available) return;
  (void)static_cast<float>(args[1].val);  // handed to the platform, which has nothing to do
}
KW_BUILTIN(F_achievement_post_score) {
  RValue_SetReal(result, 0);
  if (!NameAndNumber(argc, args) || !g_available) return;
}
KW_BUILTIN(F_achievement_increment) {
  RValue_SetReal(result, 0);
  if (!NameAndNumber(argc, args) || !g_available) return;
}

// Reads the two cloud arguments; false after reporting a fault.
bool CloudArgs(int argc, RValue* args, const char** first, const char** description) {
  if (argc != 2) {
    Error_ReportRuntime("Illegal argument count", false);
    return false;
  }
  if (RValue_Kind(&args[0]) != VALUE_STRING && RValue_Kind(&args[1]) != VALUE_STRING) {
    Error_ReportRuntime("Illegal argument type", false);
    return false;
  }
  *first = Arg_GetString(args, 0);
  *description = Arg_GetString(args, 1);
  // An argument without text makes the call fail here without an error message, unlike the two
  // tests above.
  return *first != nullptr && *description != nullptr;
}
KW_BUILTIN(F_cloud_string_save) {
  RValue_SetReal(result, 0);
  const char* text = nullptr;
  const char* description = nullptr;
  if (!CloudArgs(argc, args, &text, &description)) return;
  // The platform's cloud save would take this id; there is none, so the counter does not move.
  RValue_SetReal(result, Http_NextRequestId());
}
KW_BUILTIN(F_cloud_file_save) {
  RValue_SetReal(result, 0);
  const char* name = nullptr;
  const char* description = nullptr;
  if (!CloudArgs(argc, args, &name, &description)) return;
  int64_t size = 0;
  // The file is read whole only to establish that it can be opened, and its bytes are released
  // straight away. A failure is written to the debug console and leaves the result at 0.
  uint8_t* bytes = File_ReadExistingFile(name, &size);
  if (bytes == nullptr) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
    return;
  }
  MemoryManager_Free(bytes);
  RValue_SetReal(result, Http_NextRequestId());
}
KW_BUILTIN(F_cloud_synchronise) {
  RValue_SetReal(result, 0);
  RValue_SetReal(result, Http_NextRequestId());
}

bool SlotOk(RValue* args, int index) {
  // The unsigned comparison checks both ends at once: slots 0 to 4 pass, and -1 becomes 4294967295
  // and is refused.
  if (static_cast<uint32_t>(Arg_GetInt32(args, index)) > 4u) {
    Error_ReportRuntime("Illegal advertising slot number", false);
    return false;
  }
  return true;
}
// Without an argument this does nothing. With one, the slot check can report an error, which is
// the call's only effect.
KW_BUILTIN(F_ads_disable) {
  if (argc < 1) return;
  SlotOk(args, 0);
}
// The answer is 0 for a valid slot as for an invalid one; the slot check matters only for its
// error. The height built-in is registered to this same handler.
KW_BUILTIN(F_ads_get_display_width) {
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(1);
  if (SlotOk(args, 0)) RValue_SetReal(result, 0);
}
KW_BUILTIN(F_ads_move) {
  KW_NEED_ARGS(3);
  SlotOk(args, 2);
}

KW_BUILTIN(F_analytics_event_ext) {
  if (argc < 1) return;
  const char* name = Arg_GetString(args, 0);
  // The event name comes first and the rest is taken in twos; a key left without a value is
  // ignored. With argc 6, (6 - 1) / 2 gives 2 pairs from args[1] to args[4], and args[5] is not
  // looked at.
  const int pairs = (argc - 1) / 2;
  std::vector<std::pair<std::string, double>> values;
  for (int i = 0; i < pairs; ++i) {
    const RValue& key = args[1 + 2 * i];
    const RValue& value = args[2 + 2 * i];
    // One malformed pair ends the whole call, including the pairs already gathered. The value has
    // to be of kind VALUE_REAL; other kinds are not converted.
    if (RValue_Kind(&key) != VALUE_STRING || RValue_Kind(&value) != VALUE_REAL) {
      Error_ReportRuntime("malformed analytics parameter must be string, number pair", false);
      return;
    }
    values.emplace_back(Arg_GetString(args, 1 + 2 * i), value.val);  // a string without text reads as ""
  }
  (void)name;  // the platform's analytics event (with or without the pairs): none here
}

// ---- built-ins that only read their arguments --------------------------------------------------

KW_BUILTIN(F_achievement_available) { RValue_SetReal(result, g_available ? 1 : 0); }
KW_BUILTIN(F_ReturnZero) { RValue_SetReal(result, 0); }
// Leaves the result as the caller passed it, whereas F_ReturnZero writes a 0; the choice between
// them in the table decides what a script sees.
KW_BUILTIN(F_Nothing) {}
// The console line and the 0 come before the argument check, so both happen even for a call
// without arguments.
KW_BUILTIN(F_achievement_event) {
  MainConsole->Output("Calling F_Tamble_AchievementEvent\n");
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(1);
  (void)Arg_GetString(args, 0);
}
// Differs from F_OneString only in the 0, which is stored ahead of the argument check.
KW_BUILTIN(F_OneStringZero) {
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(1);
  (void)Arg_GetString(args, 0);
}
KW_BUILTIN(F_OneString) {
  KW_NEED_ARGS(1);
  (void)Arg_GetString(args, 0);
}
// The values are dropped, but the reads still run the conversion of each argument, so removing
// them could change what a call does.
KW_BUILTIN(F_ThreeStrings) {
  KW_NEED_ARGS(3);
  for (int i = 0; i < 3; ++i) (void)Arg_GetString(args, i);
}
KW_BUILTIN(F_TwoStrings) {
  KW_NEED_ARGS(2);
  for (int i = 0; i < 2; ++i) (void)Arg_GetString(args, i);
}
KW_BUILTIN(F_achievement_show) {
  KW_NEED_ARGS(2);
  (void)Arg_GetInt32(args, 0);
  (void)Arg_GetString(args, 1);
  // The third argument is optional and is read only when present; reading it unchecked would go
  // past the end of args.
  if (argc > 2) (void)Arg_GetInt32(args, 2);
}
KW_BUILTIN(F_achievement_load_leaderboard) {
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(4);
  (void)Arg_GetString(args, 0);
  for (int i = 1; i < 4; ++i) (void)Arg_GetInt32(args, i);
}
KW_BUILTIN(F_achievement_send_challenge) {
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(5);
  (void)Arg_GetString(args, 0);
  (void)Arg_GetString(args, 1);
  (void)Arg_GetInt32(args, 2);
  (void)Arg_GetInt32(args, 3);
  (void)Arg_GetString(args, 4);
}
KW_BUILTIN(F_ThreeInts) {
  KW_NEED_ARGS(3);
  for (int i = 0; i < 3; ++i) (void)Arg_GetInt32(args, i);
}
KW_BUILTIN(F_achievement_map_leaderboard) {
  KW_NEED_ARGS(2);
  (void)Arg_GetString(args, 0);
  (void)Arg_GetString(args, 1);
  // The optional number is read only for exactly three arguments, while F_achievement_show accepts
  // three or more.
  if (argc == 3) (void)Arg_GetInt32(args, 2);
}
KW_BUILTIN(F_openfeint_send_result) {
  KW_NEED_ARGS(2);
  (void)Arg_GetInt32(args, 0);
  (void)Arg_GetString(args, 1);
}
KW_BUILTIN(F_openfeint_accept_challenge) { RValue_SetString(result, ""); }
KW_BUILTIN(F_ads_enable) {
  KW_NEED_ARGS(3);
  for (int i = 0; i < 3; ++i) (void)Arg_GetInt32(args, i);
}
KW_BUILTIN(F_Tamble_EnableAds) {
  KW_NEED_ARGS(2);
  (void)Arg_GetInt32(args, 0);
  (void)Arg_GetInt32(args, 1);
}

// Many names share a handler, so changing one handler changes every name that points to it. The
// registered count and the handler's own check are separate: ads_setup is registered with 2, while
// F_OneString asks for 1 and reads only the first.
const BuiltinRow kRows[] = {
    {"achievement_post", F_achievement_post, 2},
    {"Tamble_PostAchievement", F_achievement_post, 2},
    {"achievement_post_score", F_achievement_post_score, 2},
    {"Tamble_PostScore", F_achievement_post_score, 2},
    {"achievement_increment", F_achievement_increment, 2},
    {"cloud_file_save", F_cloud_file_save, 2},
    {"cloud_string_save", F_cloud_string_save, 2},
    {"cloud_synchronise", F_cloud_synchronise, 0},
    {"ads_disable", F_ads_disable, 0},
    {"Tamble_DisableAds", F_ads_disable, 0},
    {"ads_get_display_width", F_ads_get_display_width, 1},
    {"ads_get_display_height", F_ads_get_display_width, 1},
    {"ads_move", F_ads_move, 3},
    {"analytics_event_ext", F_analytics_event_ext, -1},
    {"achievement_available", F_achievement_available, 0},
    {"Tamble_AchievementsAvailable", F_achievement_available, 0},
    {"achievement_login_status", F_ReturnZero, 0},
    {"Tamble_OF_IsOnline", F_ReturnZero, 0},
    {"achievement_login", F_Nothing, 0},
    {"Tamble_LoginAchievements", F_Nothing, 0},
    {"achievement_logout", F_Nothing, 0},
    {"Tamble_LogoutAchievements", F_Nothing, 0},
    {"achievement_reset", F_Nothing, 0},
    {"achievement_show_achievements", F_Nothing, 0},
    {"achievement_show_leaderboards", F_Nothing, 0},
    {"achievement_load_friends", F_Nothing, 0},
    {"achievement_get_challenges", F_Nothing, 0},
    {"achievement_load_progress", F_ReturnZero, 0},
    {"achievement_event", F_achievement_event, 1},
    {"achievement_get_info", F_OneStringZero, 1},
    {"achievement_get_pic", F_OneString, 1},
    {"achievement_show", F_achievement_show, 2},
    {"achievement_load_leaderboard", F_achievement_load_leaderboard, 4},
    {"achievement_send_challenge", F_achievement_send_challenge, 5},
    {"achievement_show_challenge_notifications", F_ThreeInts, 3},
    {"achievement_map_achievement", F_TwoStrings, 2},
    {"Tamble_OF_AddAchievement", F_TwoStrings, 2},
    {"achievement_map_leaderboard", F_achievement_map_leaderboard, 3},
    {"Tamble_OF_AddLeaderboard", F_achievement_map_leaderboard, 3},
    {"openfeint_start", F_Nothing, 0},
    {"Tamble_OF_StartDashboard", F_Nothing, 0},
    {"openfeint_send_challenge", F_ThreeStrings, 3},
    {"Tamble_OF_SendChallenge", F_ThreeStrings, 3},
    {"openfeint_send_social", F_ThreeStrings, 3},
    {"Tamble_OF_SendSocial", F_ThreeStrings, 3},
    {"openfeint_send_invite", F_OneString, 1},
    {"Tamble_OF_SendInvite", F_OneString, 1},
    {"openfeint_set_url", F_OneString, 1},
    {"Tamble_OF_SetURL", F_OneString, 1},
    {"openfeint_send_result", F_openfeint_send_result, 2},
    {"Tamble_OF_SendChallengeResult", F_openfeint_send_result, 2},
    {"openfeint_accept_challenge", F_openfeint_accept_challenge, 0},
    {"Tamble_OF_AcceptChallenge", F_openfeint_accept_challenge, 0},
    {"ads_enable", F_ads_enable, 3},
    {"Tamble_EnableAds", F_Tamble_EnableAds, 5},
    {"ads_setup", F_OneString, 2},
    {"ads_event", F_OneString, 1},
    {"ads_event_preload", F_OneString, 1},
    {"ads_interstitial_available", F_ReturnZero, 0},
    {"ads_interstitial_display", F_ReturnZero, 0},
    {"ads_engagement_available", F_ReturnZero, 1},
    {"ads_engagement_active", F_ReturnZero, 1},
    {"ads_engagement_launch", F_Nothing, 1},
    {"ads_set_reward_callback", F_Nothing, 1},
    {"analytics_event", F_OneString, 1},
};

}  // namespace

void Services_RegisterBuiltins() {
  {
    // The lock covers only the cache, and its block ends before the other registrations run.
    // Replacing the cache first gives LoadCache the empty list it requires, so a second
    // registration does not double the entries and the sender starts again from state 0.
    std::lock_guard lock(CacheMutex());
    g_cache = AchievementCache{};
    LoadCache();
  }
  // This call resets the flag, so Achievements_SetAvailable(true) has to come after it to have an
  // effect.
  g_available = false;  // the platform's start-up hook: no achievement service here
  ConsoleStubs_RegisterBuiltins();
  WinPhone_RegisterBuiltins();
  RegisterBuiltinRows(kRows);
}

// Works the queue by one state per call, so it has to be called repeatedly. A successful post
// takes three parts: a step that sends it, the back-end's report, and a step that removes it and
// makes the next one ready.
void Achievements_CacheStep() {
  if (!g_available) return;
  std::lock_guard lock(CacheMutex());
  // With nothing queued the state stands still as well, so a pause in state 4 continues only once
  // there is an entry again.
  if (g_cache.entries.empty()) return;
  switch (g_cache.state) {
    case 0: {
      const AchievementCacheEntry& head = g_cache.entries.front();
      g_cache.sending = true;
      // The state is set before the post goes out, because a report counts only in state 1. The
      // lock is held during the post, so a back-end must not call Achievements_ReportPostResult
      // from inside it on the same thread; it would wait for a lock that its own caller holds.
      g_cache.state = 1;
      if (head.kind == 1) {
        Platform_PostAchievement(head.kind, head.name.c_str(), head.value);
      } else if (head.kind == 2 || head.kind == 3) {
        float value = 0;
        // The bits are copied, not converted: 0x3F800000 becomes 1.0, where a cast would give
        // 1065353216.
        std::memcpy(&value, &head.value, sizeof(value));
        Platform_PostScore(head.kind, head.name.c_str(), value);
      } else {
        // A kind nobody can send would block the queue for good, so it is discarded. The reference
        // head is dead after this line. The next entry waits through the full pause as after a
        // failure.
        RemoveHead();
        g_cache.sending = false;
        g_cache.wait = kRetryWait;
        g_cache.state = 4;
      }
      break;
    }
    // Only a reported success removes the entry, from the list as well as from the queue to be
    // sent; until then a post stays at the front.
    case 2:
      if (g_cache.sending) RemoveHead();
      g_cache.sending = false;
      g_cache.state = 0;
      break;
    case 3:
      g_cache.wait = kRetryWait;
      g_cache.state = 4;
      if (g_cache.sending) {
        // The failed entry moves to the back so that it does not hold up the others: A, B, C
        // becomes B, C, A. splice relinks the node without copying it, and with a single entry it
        // changes nothing.
        g_cache.entries.splice(g_cache.entries.end(), g_cache.entries, g_cache.entries.begin());
        SaveCache();
      }
      g_cache.sending = false;
      break;
    case 4:
      // From 600, the 600th step brings the count to 0 and the state back to 0; the post itself
      // goes out on the step after that.
      if (g_cache.wait > 0) --g_cache.wait;
      if (g_cache.wait == 0) g_cache.state = 0;
      break;
    // State 1 ends up here: nothing is resent or timed out while the back-end's report is awaited.
    default:
      break;
  }
}

void Services_Shutdown() {
  std::lock_guard lock(CacheMutex());
  if (!g_cache.entries.empty()) SaveCache();
}

// A null name is stored as an empty one, since a std::string must not be built from a null
// pointer. The entry is queued even while the service is unavailable.
void Achievements_AddToCache(uint32_t kind, const char* name, uint32_t value) {
  std::lock_guard lock(CacheMutex());
  AddEntry(kind, name != nullptr ? name : "", value);
}

void Achievements_ReportPostResult(bool success) {
  std::lock_guard lock(CacheMutex());
  // A report counts only while one is awaited. A second report for the same post finds state 2 or
  // 3 and is ignored, so it cannot turn a success into a failure.
  if (g_cache.state == 1) g_cache.state = success ? 2 : 3;
}

int32_t Achievements_CacheCount() {
  std::lock_guard lock(CacheMutex());
  return static_cast<int32_t>(g_cache.entries.size());
}

// Returns a copy, which stays valid after the lock is released and the entry is gone; an empty
// queue gives an empty string.
std::string Achievements_CacheHeadName() {
  std::lock_guard lock(CacheMutex());
  return g_cache.entries.empty() ? std::string() : g_cache.entries.front().name;
}

void Achievements_SetAvailable(bool available) { g_available = available; }

// Splits the buffer at the description's length and puts the parts into a new map. With the bytes
// "saveOK" and a length of 4, the description is "save" and the text "OK". A null userData counts
// as length 0, which makes the whole buffer text.
int32_t Cloud_BuildResult(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  const auto* request = static_cast<const CloudRequest*>(userData);
  const char* buffer = reinterpret_cast<const char*>(record->data);
  // Without data the size is taken as 0 whatever bufferSize says, so the offset becomes 0 and no
  // pointer arithmetic is done on the null buffer.
  const int32_t size = record->data != nullptr ? record->bufferSize : 0;
  // The description is the first `offset` bytes; the rest is the result text. Both stay inside
  // the buffer whatever the offset says.
  int32_t offset = request != nullptr ? request->descriptionLength : 0;
  if (offset < 0) offset = 0;
  // A length of 10 for 6 bytes is cut to 6: the description takes everything and the text stays
  // empty.
  if (offset > size) offset = size;
  const std::string description(buffer != nullptr ? buffer : "", static_cast<size_t>(offset));
  std::string text;
  // The text ends at its first zero or at the end of the buffer, whichever comes first, so the
  // data needs no terminator.
  if (size - offset > 0) text.assign(buffer + offset, strnlen(buffer + offset, static_cast<size_t>(size - offset)));
  MainConsole->Output("CloudFuncAsync. nDownloadBufferSize: %d. nDownloadOffset: %d. Buffer: %s.\n", size, offset,
                      text.c_str());
  const int32_t status = record->httpStatus;
  // The sign of the status selects the texts: below 0 the text is the error and no description is
  // given, 0 makes it the result, and above 0 only the description is passed. The entries point
  // into text and description, which must live until the map is built, and the 5 given to
  // DsMap_CreateFromPairs must match their number.
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(record->id), nullptr},
      {"errorString", 0, status < 0 ? text.c_str() : nullptr},
      {"resultString", 0, status == 0 ? text.c_str() : nullptr},
      {"status", static_cast<double>(status), nullptr},
      {"description", 0, status >= 0 ? description.c_str() : nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(5, pairs);
  return 67;
}

void Services_DrainScriptCallbacks() {
  // Platform code queues script calls here; nothing on this platform creates the queue.
}
