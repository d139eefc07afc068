// The steam_* built-in functions: each tests the store first and answers its not-initialised
// value without reading its arguments when the store is not up.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Steam/Steam.h"
#include "runner/Steam/SteamOps.h"

namespace {

// Bridges script calls to the Steam_* and Ugc_* operations: a built-in converts its script
// arguments to C++ values, calls one operation and stores the answer in result as a real, an int64
// or a string. The guard macros return from the function they are expanded in, so they must stand
// before the work they protect. Arguments are read one by one ahead of the call, because C++
// leaves the order of evaluating call arguments open. Groups of built-ins with the same shape are
// stamped out by macros. The table at the end ties script names to functions, and registration
// starts the store before handing that table over.
void SetText(RValue* result, const std::string& text) { RValue_SetString(result, text.c_str()); }

// Expands to a plain if whose return leaves the enclosing built-in, so it has to be a statement of
// its own in a function returning void. The parameter is a whole statement, run just before that
// return; the wrappers below supply it.
#define STEAM_REQUIRE(notInitialised) \
  if (!Steam_IsInitialised()) {       \
    notInitialised;                   \
    return;                           \
  }
// Needs a variable called result in scope. The value is chosen per built-in: user persona name and
// the browser, user and store overlay calls pass 0, which is also what their operations answer
// without the friends interface.
#define NUMBER_OR(value) STEAM_REQUIRE(RValue_SetReal(result, (value)))
// Keeps the answer an int64 in both outcomes, so a script sees the same kind of number whether or
// not the store is up.
#define INT64_OR_MINUS_ONE STEAM_REQUIRE(RValue_SetInt64(result, -1))
// Keeps the answer a string when the store is down, so script code that joins or measures text
// still gets text.
#define TEXT_OR_EMPTY STEAM_REQUIRE(RValue_SetString(result, ""))
// The statement does nothing, so the early return leaves result exactly as the caller prepared it.
#define UNDEFINED_OR STEAM_REQUIRE((void)0)

// Turns a null text into an empty one, because callers hand the pointer straight on, and in the
// file write also to strlen, which must not get null. The pointer is borrowed: nothing here frees
// it.
const char* S(RValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return text != nullptr ? text : "";
}
// Both shorthands name args directly, so they work only where a parameter of that name is in
// scope. That is why the helper Upload calls its parameter args too.
#define I32(i) Arg_GetInt32(args, i)
#define I64(i) Arg_GetInt64(args, i)

// The first n arguments as int32, converted in argument order: of several arguments that cannot
// convert, the first is the one reported.
template <size_t N>
std::array<int32_t, N> Int32Args(RValue* args) {
  // N comes from the call site and has to equal the count given to KW_NEED_ARGS there; a larger N
  // would read arguments that were not asked for.
  std::array<int32_t, N> values{};
  for (size_t i = 0; i < N; ++i) values[i] = Arg_GetInt32(args, static_cast<int>(i));
  return values;
}

// Has no guard, since the state of the store is itself the answer: 1 or 0, not -1.
KW_BUILTIN(F_steam_initialised) { RValue_SetReal(result, Steam_IsInitialised() ? 1 : 0); }
// With the guard in front, a store that is down gives -1, whatever values Steam_StatsReady uses
// for its own answer.
KW_BUILTIN(F_steam_stats_ready) { NUMBER_OR(-1); RValue_SetReal(result, Steam_StatsReady()); }
KW_BUILTIN(F_steam_is_user_logged_on) { NUMBER_OR(-1); RValue_SetReal(result, Steam_IsUserLoggedOn()); }
// The id goes out as int64 because a real holds whole numbers exactly only up to 2^53, about
// 9.0e15, while individual user ids lie around 7.6e16 and would be rounded.
KW_BUILTIN(F_steam_get_user_steam_id) { INT64_OR_MINUS_ONE; RValue_SetInt64(result, Steam_GetUserSteamId()); }
// The account id is only the low 32 bits of the user id, so a real holds it exactly.
KW_BUILTIN(F_steam_get_user_account_id) { NUMBER_OR(-1); RValue_SetReal(result, Steam_GetUserAccountId()); }
KW_BUILTIN(F_steam_get_persona_name) { TEXT_OR_EMPTY; SetText(result, Steam_GetPersonaName()); }
KW_BUILTIN(F_steam_get_user_persona_name) {
  // Uses 0 rather than -1, matching the operation, which answers 0 when no request id was taken.
  NUMBER_OR(0);
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Steam_GetUserPersonaName(I64(0)));
}
KW_BUILTIN(F_steam_get_app_id) { NUMBER_OR(-1); RValue_SetReal(result, Steam_GetAppId()); }
KW_BUILTIN(F_steam_current_game_language) { TEXT_OR_EMPTY; SetText(result, Steam_CurrentGameLanguage()); }
KW_BUILTIN(F_steam_available_languages) { TEXT_OR_EMPTY; SetText(result, Steam_AvailableLanguages()); }

KW_BUILTIN(F_steam_is_overlay_enabled) { NUMBER_OR(-1); RValue_SetReal(result, Steam_IsOverlayEnabled()); }
KW_BUILTIN(F_steam_is_overlay_activated) { NUMBER_OR(-1); RValue_SetReal(result, Steam_IsOverlayActivated()); }
KW_BUILTIN(F_steam_activate_overlay) {
  KW_NEED_ARGS(1);
  // Converted before the test, so a bad argument is reported even without the store.
  const int32_t type = I32(0);
  NUMBER_OR(-1);
  RValue_SetReal(result, Steam_ActivateOverlay(type));
}
KW_BUILTIN(F_steam_activate_overlay_browser) {
  NUMBER_OR(0);
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Steam_ActivateOverlayBrowser(S(args, 0)));
}
KW_BUILTIN(F_steam_activate_overlay_user) {
  NUMBER_OR(0);
  KW_NEED_ARGS(2);
  // Read into a local first so the dialog text is converted before the user id; written inline,
  // the two conversions could run in either order.
  const char* dialog = S(args, 0);
  // The id is read as int64, since a 32-bit read could not carry a whole user id.
  RValue_SetReal(result, Steam_ActivateOverlayUser(dialog, I64(1)));
}
KW_BUILTIN(F_steam_activate_overlay_store) {
  NUMBER_OR(0);
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Steam_ActivateOverlayStore(I32(0)));
}
// Asking clears the request, so a second call straight after a 1 gives 0 unless a new request has
// arrived in between. Scripts should ask once and keep the answer.
KW_BUILTIN(F_steam_is_screenshot_requested) { NUMBER_OR(-1); RValue_SetReal(result, Steam_IsScreenshotRequested()); }
KW_BUILTIN(F_steam_send_screenshot) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  const char* name = S(args, 0);
  // Width is converted on its own line so that it comes before height; the last argument can stay
  // inline because the others are already done.
  const int32_t width = I32(1);
  RValue_SetReal(result, Steam_SendScreenshot(name, width, I32(2)));
}

// Stats and achievements.
#define NAME_OP(fn, op)                             \
  KW_BUILTIN(fn) {                                  \
    NUMBER_OR(-1);                                  \
    KW_NEED_ARGS(1);                                \
    RValue_SetReal(result, op(S(args, 0)));         \
  }
// Each line defines one built-in that passes a single text and stores the operation's number as a
// real. The operation must therefore accept a const char* and return something that converts to a
// real; one with another signature needs its own function.
NAME_OP(F_steam_set_achievement, Steam_SetAchievement)
NAME_OP(F_steam_get_achievement, Steam_GetAchievement)
NAME_OP(F_steam_clear_achievement, Steam_ClearAchievement)
NAME_OP(F_steam_get_stat_int, Steam_GetStatInt)
NAME_OP(F_steam_get_stat_float, Steam_GetStatFloat)
NAME_OP(F_steam_get_stat_avg_rate, Steam_GetStatAvgRate)
NAME_OP(F_steam_download_friends_scores, Steam_DownloadFriendsScores)
NAME_OP(F_steam_file_exists, Steam_FileExists)
NAME_OP(F_steam_file_persisted, Steam_FilePersisted)
NAME_OP(F_steam_file_size, Steam_FileSize)
NAME_OP(F_steam_file_delete, Steam_FileDelete)
NAME_OP(F_steam_file_share, Steam_FileShare)

KW_BUILTIN(F_steam_set_stat_int) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(2);
  const char* name = S(args, 0);
  // The value is converted to int32 here, so this path carries whole numbers only; the float
  // version below passes the real through.
  RValue_SetReal(result, Steam_SetStatInt(name, I32(1)));
}
KW_BUILTIN(F_steam_set_stat_float) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(2);
  const char* name = S(args, 0);
  // The value stays a real up to the operation, so 2.5 arrives as 2.5.
  RValue_SetReal(result, Steam_SetStatFloat(name, Arg_GetReal(args, 1)));
}
KW_BUILTIN(F_steam_set_stat_avg_rate) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  const char* name = S(args, 0);
  // Both reals are taken in order, count first, so a bad count is reported ahead of a bad third
  // argument.
  const double count = Arg_GetReal(args, 1);
  RValue_SetReal(result, Steam_SetStatAvgRate(name, count, Arg_GetReal(args, 2)));
}
KW_BUILTIN(F_steam_reset_all_stats) {
  // Nothing is stored in result on either path, so a script cannot tell from the answer whether
  // the reset was carried out.
  UNDEFINED_OR;
  Steam_ResetAllStats(false);
}
KW_BUILTIN(F_steam_reset_all_stats_achievements) {
  UNDEFINED_OR;
  // Differs from the built-in above only in this flag: true here, false there.
  Steam_ResetAllStats(true);
}

// Leaderboards.
KW_BUILTIN(F_steam_create_leaderboard) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  const char* name = S(args, 0);
  const int32_t sort = I32(1);
  RValue_SetReal(result, Steam_CreateLeaderboard(name, sort, I32(2)));
}
// Shared body of the four upload built-ins. Name and score are at 0 and 1; the last two parameters
// give the positions of the optional arguments, and a negative position means the script form does
// not have that argument. It has no guard or count test of its own, so callers must do both first.
void Upload(RValue* result, RValue* args, int bufferArg, int forceArg) {
  const char* name = S(args, 0);
  const int32_t score = I32(1);
  // The position is tested before use, since reading argument -1 would go in front of the array.
  // Without a buffer argument the operation gets buffer -1.
  const int32_t buffer = bufferArg >= 0 ? I32(bufferArg) : -1;
  const bool force = forceArg >= 0 ? Arg_GetBool(args, forceArg) : false;
  RValue_SetReal(result, Steam_UploadScore(name, score, buffer, force));
}
KW_BUILTIN(F_steam_upload_score) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(2);
  // Name and score only, so the operation receives buffer -1 and force false.
  Upload(result, args, -1, -1);
}
KW_BUILTIN(F_steam_upload_score_ext) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  // Here argument 2 is the force flag: a call with ("Best", 500, true) uploads score 500 with
  // buffer -1 and force true.
  Upload(result, args, -1, 2);
}
KW_BUILTIN(F_steam_upload_score_buffer) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  // Here argument 2 is the buffer, not the force flag, although the count is the same as in the
  // form above. Swapping the two positions would still compile and run.
  Upload(result, args, 2, -1);
}
KW_BUILTIN(F_steam_upload_score_buffer_ext) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(4);
  // The full form: buffer at 2 and force at 3, converted in that order.
  Upload(result, args, 2, 3);
}
KW_BUILTIN(F_steam_download_scores) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  const char* name = S(args, 0);
  // The start of the range is converted before its end or count, so the first bad argument is the
  // one reported.
  const int32_t start = I32(1);
  RValue_SetReal(result, Steam_DownloadScores(name, start, I32(2)));
}
KW_BUILTIN(F_steam_download_scores_around_user) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  const char* name = S(args, 0);
  const int32_t start = I32(1);
  RValue_SetReal(result, Steam_DownloadScoresAroundUser(name, start, I32(2)));
}

// Cloud.
KW_BUILTIN(F_steam_is_cloud_enabled_for_app) { NUMBER_OR(-1); RValue_SetReal(result, Steam_IsCloudEnabledForApp()); }
KW_BUILTIN(F_steam_is_cloud_enabled_for_account) {
  NUMBER_OR(-1);
  RValue_SetReal(result, Steam_IsCloudEnabledForAccount());
}
KW_BUILTIN(F_steam_get_quota_total) { NUMBER_OR(-1); RValue_SetReal(result, Steam_GetQuotaTotal()); }
KW_BUILTIN(F_steam_get_quota_free) { NUMBER_OR(-1); RValue_SetReal(result, Steam_GetQuotaFree()); }
KW_BUILTIN(F_steam_file_write) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(3);
  const char* name = S(args, 0);
  const char* data = S(args, 1);
  // May lie outside the text on either side. For the data "abc", 10 becomes 3, -5 becomes 0 and 2
  // stays 2. The comparison is done in int64 so a long text's length is not narrowed first, and
  // the outcome fits int32 because it is 0 or at most the size asked for.
  const int32_t asked = I32(2);
  // The size counts bytes of the text: never past its end, never below 0.
  const auto size = static_cast<int32_t>(std::clamp<int64_t>(asked, 0, static_cast<int64_t>(std::strlen(data))));
  // The size travels separately from the text, so a size below the length writes just the leading
  // bytes; a character that takes several bytes counts as several.
  RValue_SetReal(result, Steam_FileWrite(name, data, size));
}
KW_BUILTIN(F_steam_file_write_file) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(2);
  const char* name = S(args, 0);
  RValue_SetReal(result, Steam_FileWriteFile(name, S(args, 1)));
}
KW_BUILTIN(F_steam_file_read) {
  TEXT_OR_EMPTY;
  KW_NEED_ARGS(1);
  // The text reaches SetText as a C string, so the script receives the file only up to its first
  // zero byte.
  SetText(result, Steam_FileRead(S(args, 0)));
}
KW_BUILTIN(F_steam_publish_workshop_file) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(4);
  const char* file = S(args, 0);
  const char* preview = S(args, 1);
  const char* title = S(args, 2);
  // Four texts in a row have the same type, so the compiler would not notice a swap; the order is
  // file, preview, title and then argument 3.
  RValue_SetReal(result, Steam_PublishWorkshopFile(file, preview, title, S(args, 3)));
}

// Workshop items.
KW_BUILTIN(F_steam_ugc_create_query_user) {
  INT64_OR_MINUS_ONE;
  KW_NEED_ARGS(4);
  // All four values are converted before the query is created, so a bad argument is reported
  // without a query having been made. The handle is returned as int64 to keep its bits intact.
  const auto a = Int32Args<4>(args);
  RValue_SetInt64(result, Ugc_CreateQueryUser(a[0], a[1], a[2], a[3]));
}
KW_BUILTIN(F_steam_ugc_create_query_user_ex) {
  INT64_OR_MINUS_ONE;
  KW_NEED_ARGS(7);
  const auto a = Int32Args<7>(args);
  // The casts keep the 32 bits as they are: an argument of -1 reaches the operation as 4294967295.
  RValue_SetInt64(result, Ugc_CreateQueryUserEx(a[0], a[1], a[2], a[3], static_cast<uint32_t>(a[4]),
                                                static_cast<uint32_t>(a[5]), static_cast<uint32_t>(a[6])));
}
KW_BUILTIN(F_steam_ugc_create_query_all) {
  INT64_OR_MINUS_ONE;
  KW_NEED_ARGS(3);
  const auto a = Int32Args<3>(args);
  RValue_SetInt64(result, Ugc_CreateQueryAll(a[0], a[1], a[2]));
}
KW_BUILTIN(F_steam_ugc_create_query_all_ex) {
  INT64_OR_MINUS_ONE;
  KW_NEED_ARGS(5);
  const auto a = Int32Args<5>(args);
  // Only the last two values are cast to unsigned; the first three go through signed, as in the
  // shorter form above.
  RValue_SetInt64(result,
                  Ugc_CreateQueryAllEx(a[0], a[1], a[2], static_cast<uint32_t>(a[3]), static_cast<uint32_t>(a[4])));
}
// The handle is read as int64 and before the text. A handle squeezed through int32 or a real could
// lose bits and then name a different query or update.
#define HANDLE_TEXT(fn, op)                          \
  KW_BUILTIN(fn) {                                   \
    NUMBER_OR(-1);                                   \
    KW_NEED_ARGS(2);                                 \
    const int64_t handle = I64(0);                   \
    RValue_SetReal(result, op(handle, S(args, 1)));  \
  }
// Same shape as the text version, with an int32 as the second value. Switches also come this way
// as numbers, so the operation itself decides what counts as on.
#define HANDLE_INT(fn, op)                           \
  KW_BUILTIN(fn) {                                   \
    NUMBER_OR(-1);                                   \
    KW_NEED_ARGS(2);                                 \
    const int64_t handle = I64(0);                   \
    RValue_SetReal(result, op(handle, I32(1)));      \
  }
// Choose the macro by the type of the operation's second parameter. Query and item update
// operations share these two shapes, and what the handle refers to depends on the operation: a
// query, an item or an update.
HANDLE_TEXT(F_steam_ugc_query_add_required_tag, Ugc_QueryAddRequiredTag)
HANDLE_TEXT(F_steam_ugc_query_add_excluded_tag, Ugc_QueryAddExcludedTag)
HANDLE_INT(F_steam_ugc_query_set_return_long_description, Ugc_QuerySetReturnLongDescription)
HANDLE_INT(F_steam_ugc_query_set_return_total_only, Ugc_QuerySetReturnTotalOnly)
HANDLE_INT(F_steam_ugc_query_set_allow_cached_response, Ugc_QuerySetAllowCachedResponse)
HANDLE_TEXT(F_steam_ugc_query_set_cloud_filename_filter, Ugc_QuerySetCloudFileNameFilter)
HANDLE_INT(F_steam_ugc_query_set_match_any_tag, Ugc_QuerySetMatchAnyTag)
HANDLE_TEXT(F_steam_ugc_query_set_search_text, Ugc_QuerySetSearchText)
HANDLE_INT(F_steam_ugc_query_set_ranked_by_trend_days, Ugc_QuerySetRankedByTrendDays)
HANDLE_INT(F_steam_ugc_request_item_details, Ugc_RequestItemDetails)
HANDLE_TEXT(F_steam_ugc_set_item_title, Ugc_SetItemTitle)
HANDLE_TEXT(F_steam_ugc_set_item_description, Ugc_SetItemDescription)
HANDLE_INT(F_steam_ugc_set_item_visibility, Ugc_SetItemVisibility)
HANDLE_TEXT(F_steam_ugc_set_item_content, Ugc_SetItemContent)
HANDLE_TEXT(F_steam_ugc_set_item_preview, Ugc_SetItemPreview)
HANDLE_TEXT(F_steam_ugc_submit_item_update, Ugc_SubmitItemUpdate)
HANDLE_INT(F_steam_ugc_get_item_update_progress, Ugc_GetItemUpdateProgress)
HANDLE_INT(F_steam_ugc_get_item_install_info, Ugc_GetItemInstallInfo)
HANDLE_INT(F_steam_ugc_get_item_update_info, Ugc_GetItemUpdateInfo)
HANDLE_TEXT(F_steam_ugc_download, Ugc_Download)

#define HANDLE_ONLY(fn, op)                  \
  KW_BUILTIN(fn) {                           \
    NUMBER_OR(-1);                           \
    KW_NEED_ARGS(1);                         \
    RValue_SetReal(result, op(I64(0)));      \
  }
HANDLE_ONLY(F_steam_ugc_send_query, Ugc_SendQuery)
HANDLE_ONLY(F_steam_ugc_subscribe_item, Ugc_SubscribeItem)
HANDLE_ONLY(F_steam_ugc_unsubscribe_item, Ugc_UnsubscribeItem)

KW_BUILTIN(F_steam_ugc_create_item) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(2);
  // Converted before argument 1, keeping reports in argument order; the cast to unsigned preserves
  // the bits.
  const auto app = static_cast<uint32_t>(I32(0));
  RValue_SetReal(result, Ugc_CreateItem(app, I32(1)));
}
KW_BUILTIN(F_steam_ugc_start_item_update) {
  // With the store down result stays untouched, so a script gets no number it could mistake for an
  // update handle.
  UNDEFINED_OR;
  KW_NEED_ARGS(2);
  const auto app = static_cast<uint32_t>(I32(0));
  // The operation may yield no value. Then result is left alone, the same as when the store is
  // down, and only a real update handle is stored, as int64.
  if (const auto update = Ugc_StartItemUpdate(app, I64(1))) RValue_SetInt64(result, *update);
}
KW_BUILTIN(F_steam_ugc_set_item_tags) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(2);
  // Taken before the array is looked at, so a handle that cannot convert is reported first.
  const int64_t handle = I64(0);
  std::vector<std::string> tags;
  // Anything but an array holds no texts.
  const RValue& array = args[1];
  // The tests rely on short-circuit order: the kind must be known before pArray is read, and the
  // pointer before its fields. If one fails, the tag list simply stays empty.
  if (RValue_Kind(&array) == VALUE_ARRAY && array.pArray != nullptr && array.pArray->rowCount > 0 &&
      array.pArray->rows != nullptr) {
    // Only the first row is used, so for an array with several rows the tags in later rows are not
    // sent.
    const ArrayRow& row = array.pArray->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
      // Entries that are not strings are skipped rather than converted: ["maps", 5, "coop"] gives
      // the two tags "maps" and "coop".
      if (RValue_Kind(&row.items[i]) != VALUE_STRING) continue;
      const char* text = RValue_GetText(&row.items[i]);
      // A string without text still counts as an entry and becomes an empty tag. The vector holds
      // its own copies, so it does not depend on the script array afterwards.
      tags.emplace_back(text != nullptr ? text : "");
    }
  }
  // Called even when no tags were collected; the operation then receives an empty list and decides
  // the answer.
  RValue_SetReal(result, Ugc_SetItemTags(handle, tags));
}
KW_BUILTIN(F_steam_ugc_num_subscribed_items) { NUMBER_OR(-1); RValue_SetReal(result, Ugc_NumSubscribedItems()); }
KW_BUILTIN(F_steam_ugc_get_subscribed_items) {
  NUMBER_OR(-1);
  KW_NEED_ARGS(1);
  // The argument is a plain int32, passed on unchecked by this function; the operation supplies
  // the number that is returned.
  RValue_SetReal(result, Ugc_GetSubscribedItems(I32(0)));
}

// Script name, function and argument count. Where a function has a KW_NEED_ARGS test, the count
// here equals it, so change both together. A new built-in also needs a row, as defining the
// function does not make its name known to scripts.
const BuiltinRow kRows[] = {
    {"steam_activate_overlay", F_steam_activate_overlay, 1},
    {"steam_is_overlay_enabled", F_steam_is_overlay_enabled, 0},
    {"steam_is_overlay_activated", F_steam_is_overlay_activated, 0},
    {"steam_get_persona_name", F_steam_get_persona_name, 0},
    {"steam_initialised", F_steam_initialised, 0},
    {"steam_is_cloud_enabled_for_app", F_steam_is_cloud_enabled_for_app, 0},
    {"steam_is_cloud_enabled_for_account", F_steam_is_cloud_enabled_for_account, 0},
    {"steam_file_persisted", F_steam_file_persisted, 1},
    {"steam_get_quota_total", F_steam_get_quota_total, 0},
    {"steam_get_quota_free", F_steam_get_quota_free, 0},
    {"steam_file_write", F_steam_file_write, 3},
    {"steam_file_write_file", F_steam_file_write_file, 2},
    {"steam_file_read", F_steam_file_read, 1},
    {"steam_file_delete", F_steam_file_delete, 1},
    {"steam_file_exists", F_steam_file_exists, 1},
    {"steam_file_size", F_steam_file_size, 1},
    {"steam_file_share", F_steam_file_share, 1},
    {"steam_publish_workshop_file", F_steam_publish_workshop_file, 4},
    {"steam_is_screenshot_requested", F_steam_is_screenshot_requested, 0},
    {"steam_send_screenshot", F_steam_send_screenshot, 3},
    {"steam_is_user_logged_on", F_steam_is_user_logged_on, 0},
    {"steam_get_user_steam_id", F_steam_get_user_steam_id, 0},
    {"steam_current_game_language", F_steam_current_game_language, 1},
    {"steam_available_languages", F_steam_available_languages, 1},
    {"steam_activate_overlay_browser", F_steam_activate_overlay_browser, 1},
    {"steam_activate_overlay_user", F_steam_activate_overlay_user, 2},
    {"steam_activate_overlay_store", F_steam_activate_overlay_store, 1},
    {"steam_get_user_persona_name", F_steam_get_user_persona_name, 1},
    {"steam_set_achievement", F_steam_set_achievement, 1},
    {"steam_get_achievement", F_steam_get_achievement, 1},
    {"steam_clear_achievement", F_steam_clear_achievement, 1},
    {"steam_set_stat_int", F_steam_set_stat_int, 2},
    {"steam_set_stat_float", F_steam_set_stat_float, 2},
    {"steam_set_stat_avg_rate", F_steam_set_stat_avg_rate, 3},
    {"steam_get_stat_int", F_steam_get_stat_int, 1},
    {"steam_get_stat_float", F_steam_get_stat_float, 1},
    {"steam_get_stat_avg_rate", F_steam_get_stat_avg_rate, 1},
    {"steam_reset_all_stats", F_steam_reset_all_stats, 0},
    {"steam_reset_all_stats_achievements", F_steam_reset_all_stats_achievements, 0},
    {"steam_stats_ready", F_steam_stats_ready, 0},
    {"steam_create_leaderboard", F_steam_create_leaderboard, 3},
    {"steam_upload_score", F_steam_upload_score, 2},
    {"steam_download_scores_around_user", F_steam_download_scores_around_user, 3},
    {"steam_download_scores", F_steam_download_scores, 3},
    {"steam_download_friends_scores", F_steam_download_friends_scores, 1},
    {"steam_upload_score_buffer", F_steam_upload_score_buffer, 3},
    {"steam_upload_score_ext", F_steam_upload_score_ext, 3},
    {"steam_upload_score_buffer_ext", F_steam_upload_score_buffer_ext, 4},
    {"steam_get_app_id", F_steam_get_app_id, 0},
    {"steam_get_user_account_id", F_steam_get_user_account_id, 0},
    {"steam_ugc_download", F_steam_ugc_download, 2},
    {"steam_ugc_create_item", F_steam_ugc_create_item, 2},
    {"steam_ugc_start_item_update", F_steam_ugc_start_item_update, 2},
    {"steam_ugc_set_item_title", F_steam_ugc_set_item_title, 2},
    {"steam_ugc_set_item_description", F_steam_ugc_set_item_description, 2},
    {"steam_ugc_set_item_visibility", F_steam_ugc_set_item_visibility, 2},
    {"steam_ugc_set_item_tags", F_steam_ugc_set_item_tags, 2},
    {"steam_ugc_set_item_content", F_steam_ugc_set_item_content, 2},
    {"steam_ugc_set_item_preview", F_steam_ugc_set_item_preview, 2},
    {"steam_ugc_submit_item_update", F_steam_ugc_submit_item_update, 2},
    {"steam_ugc_get_item_update_progress", F_steam_ugc_get_item_update_progress, 2},
    {"steam_ugc_subscribe_item", F_steam_ugc_subscribe_item, 1},
    {"steam_ugc_unsubscribe_item", F_steam_ugc_unsubscribe_item, 1},
    {"steam_ugc_num_subscribed_items", F_steam_ugc_num_subscribed_items, 0},
    {"steam_ugc_get_subscribed_items", F_steam_ugc_get_subscribed_items, 1},
    {"steam_ugc_get_item_install_info", F_steam_ugc_get_item_install_info, 2},
    {"steam_ugc_get_item_update_info", F_steam_ugc_get_item_update_info, 2},
    {"steam_ugc_request_item_details", F_steam_ugc_request_item_details, 2},
    {"steam_ugc_create_query_user", F_steam_ugc_create_query_user, 4},
    {"steam_ugc_create_query_user_ex", F_steam_ugc_create_query_user_ex, 7},
    {"steam_ugc_create_query_all", F_steam_ugc_create_query_all, 3},
    {"steam_ugc_create_query_all_ex", F_steam_ugc_create_query_all_ex, 5},
    {"steam_ugc_query_set_cloud_filename_filter", F_steam_ugc_query_set_cloud_filename_filter, 2},
    {"steam_ugc_query_set_match_any_tag", F_steam_ugc_query_set_match_any_tag, 2},
    {"steam_ugc_query_set_search_text", F_steam_ugc_query_set_search_text, 2},
    {"steam_ugc_query_set_ranked_by_trend_days", F_steam_ugc_query_set_ranked_by_trend_days, 2},
    {"steam_ugc_query_add_required_tag", F_steam_ugc_query_add_required_tag, 2},
    {"steam_ugc_query_add_excluded_tag", F_steam_ugc_query_add_excluded_tag, 2},
    {"steam_ugc_query_set_return_long_description", F_steam_ugc_query_set_return_long_description, 2},
    {"steam_ugc_query_set_return_total_only", F_steam_ugc_query_set_return_total_only, 2},
    {"steam_ugc_query_set_allow_cached_response", F_steam_ugc_query_set_allow_cached_response, 2},
    {"steam_ugc_send_query", F_steam_ugc_send_query, 1},
};

}  // namespace

// Run once while the runner sets up its built-ins: it also starts the store, so calling it again
// would repeat that start-up.
void Steam_RegisterBuiltins() {
  Steam_Init();
  // Runs whatever came of the start-up, so the names exist even without the store and the guards
  // give the answers.
  RegisterBuiltinRows(kRows);
}
