// obj_gog: the GOG Galaxy store beside the desktop platform object. It starts the store client
// with the product's credentials (build settings), pumps it every step, keeps the outcome of the
// sign-in and statistics requests, downloads the user's avatar into a sprite, and runs one
// leaderboard action on "best_winners" when the board has been retrieved. On consoles it does
// nothing at all.
#include "game/framework/GameCode.h"

// The product's credentials on the store come from the build (KESTRUNE_GOG_CLIENT_ID and
// KESTRUNE_GOG_CLIENT_SECRET), never from the source.
#ifndef KW_GOG_CLIENT_ID
#define KW_GOG_CLIENT_ID ""
#endif
#ifndef KW_GOG_CLIENT_SECRET
#define KW_GOG_CLIENT_SECRET ""
#endif

namespace xyl {

KW_GLOBALS(Is_Console);
KW_INSTANCE_VARS(leaderboard_count, leaderboard_caption, leaderboard_name, leaderboard_rank, leaderboard_score,
                 leaderboard_intent, auth_state, stats_state, avatar_request, avatar_sprite);
KW_BUILTIN_VARS(async_load);
KW_FUNCTIONS(gog_init, gog_get_error_text, gog_update, gog_get_user_galaxy_id, gog_get_user_avatar_url,
             gog_upload_score, gog_download_scores, gog_download_scores_around_user, gog_download_friends_scores,
             gog_get_leaderboard_display_name, http_get_file, json_decode, sprite_add, array_create,
             show_debug_message, string, ds_map_find_value, ds_map_destroy, ds_list_find_value, ds_list_size, ds_exists);
KW_SCRIPTS(trace);
KW_CONSTANTS(ds_type_map, ds_type_list);

namespace {

constexpr const char* kBoard = "best_winners";
constexpr int kDownloading = 1;

Value Result(const char* key) { return ds_map_find_value(async_load, key); }

// Whether the value is the index of a live data structure of that kind.
bool Holds(const Value& value, const Value& type) { return value.is_number() && ds_exists(value, type); }

void Report(const Value& done, const char* line) { show_debug_message(done ? Value(line) : gog_get_error_text()); }

void RunLeaderboardIntent() {
  const Value intent = leaderboard_intent;
  if (intent == 1) {
    Report(gog_upload_score(kBoard, leaderboard_score, 1), "Score uploaded.");
  } else if (intent == 2) {
    Report(gog_download_scores(kBoard, 1, 25), "Downloading scores...");
  } else if (intent == 3) {
    Report(gog_download_scores_around_user(kBoard, -4, 4), "Downloading scores...");
  } else if (intent == 4) {
    Report(gog_download_friends_scores(kBoard), "Downloading scores...");
  }
}

// The delivered entries. The loop stops at the end of the decoded list as well as at
// "numEntries", so a short or undecodable list cannot be read past its end; the count is the
// number of entries read.
void TakeDownload() {
  const Value data = json_decode(Result("entries"));
  const bool decoded = Holds(data, ds_type_map);
  const Value list = decoded ? ds_map_find_value(data, "entries") : Value(-1);
  const Value available = Holds(list, ds_type_list) ? ds_list_size(list) : Value(0);
  leaderboard_caption = gog_get_leaderboard_display_name(Result("lb_name"));
  const Value announced = Result("numEntries");
  const Value count = available < announced ? available : announced;
  leaderboard_count = count;
  Value rank = array_create(count);
  Value score = array_create(count);
  Value name = array_create(count);
  for (int i = 0; Value(i) < count; ++i) {
    const Value entry = ds_list_find_value(list, i);
    if (!Holds(entry, ds_type_map)) continue;
    rank.set_at(i, ds_map_find_value(entry, "rank"));
    score.set_at(i, ds_map_find_value(entry, "score"));
    name.set_at(i, ds_map_find_value(entry, "name"));
  }
  leaderboard_rank = rank;
  leaderboard_score = score;
  leaderboard_name = name;
  if (decoded) ds_map_destroy(data);
}

}  // namespace

KW_EVENT(obj_gog, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_gog, Create_0) {
  if (global::Is_Console) return;
  if (!gog_init(KW_GOG_CLIENT_ID, KW_GOG_CLIENT_SECRET)) {
    // The error text is taken as text: where the store client is absent its functions answer -1.
    show_debug_message("Failed to initialize GOG: " + string(gog_get_error_text()));
  }
  leaderboard_count = 0;
  leaderboard_caption = "";
  leaderboard_name = Value();
  leaderboard_rank = Value();
  leaderboard_score = Value();
  leaderboard_intent = 0;
  auth_state = -1;
  stats_state = -1;
  avatar_request = -1;
  avatar_sprite = -1;
}

KW_EVENT(obj_gog, Step_0) {
  if (!global::Is_Console) gog_update();
}

// Store results.
KW_EVENT(obj_gog, Other_69) {
  if (global::Is_Console) return;
  const Value type = Result("event_type");
  if (type == "gog_user_auth") {
    auth_state = Result("success");
    if (Result("success")) {
      const Value user = gog_get_user_galaxy_id();
      const Value url = gog_get_user_avatar_url(user, 1);
      avatar_request = http_get_file(url, "avatar.png");
    }
  } else if (type == "gog_user_stats") {
    stats_state = Result("success");
  } else if (type == "gog_leaderboard_retrieve") {
    if (Result("success")) {
      RunLeaderboardIntent();
      leaderboard_intent = 0;
    }
  } else if (type == "gog_leaderboard_download") {
    if (Result("success")) TakeDownload();
  }
}

// HTTP results: only the avatar download's own. While the picture is still arriving the runner
// reports progress under the same id with status 1; only the final result (0 written, -1 not)
// ends the download.
KW_EVENT(obj_gog, Other_62) {
  if (global::Is_Console) return;
  if (Result("id") != avatar_request) return;
  const Value status = Result("status");
  if (status == kDownloading) return;
  trace("hello", status);
  avatar_request = -1;
  if (status == 0) avatar_sprite = sprite_add("avatar.png", 1, 0, 0, 0, 0);
}

}  // namespace xyl
