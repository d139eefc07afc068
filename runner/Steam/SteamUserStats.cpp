// User stats, achievements and leaderboards of the store library.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base64.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Steam/SteamInternal.h"
#include "runner/Steam/SteamOps.h"
#include "runner/Support/CDS_Map.h"

// Turned on by OnReceived after a successful stats result for this game. Until then Usable() makes
// the stat and achievement operations answer 0. Steam_UserStats_Init turns it off again.
bool g_SteamStatsReady = false;
// Raised by Change() once the library accepts a stat or achievement change, and by
// Steam_ResetAllStats. A refused change leaves it as it was.
bool g_SteamStorePending = false;

namespace {

constexpr int kNameSize = 128;
constexpr int kMaxEntries = 100;
// Integers per entry, not bytes: 64 of them are 256 bytes, the limit Steam_UploadScore puts on its
// buffer.
constexpr int kMaxDetails = 64;

// Null before start-up or when the library did not hand it out: the leaderboard operations then
// answer as when the store is not running; the stat operations as before the stats arrive. The
// searches and result handlers run only behind an operation that found it.
ISteamUserStats* Stats() { return Steam_Interface<&SteamInterfaces::userStats>(); }

// The entry points cut names here before they look up a board, so a name of 200 bytes and its
// first 128 share one record. A null name becomes the empty string.
std::string CutName(const char* name) { return std::string(name != nullptr ? name : "").substr(0, kNameSize); }

// Listens for the library's stats messages while the object lives. Its members are bound to the
// object's own address, so it must not be moved or copied; Steam_UserStats_Init makes it on the
// heap and Steam_UserStats_Shutdown deletes it.
class UserStatCallbacks {
 public:
  UserStatCallbacks()
      : stored_(this, &UserStatCallbacks::OnStored),
        achievementStored_(this, &UserStatCallbacks::OnAchievementStored),
        received_(this, &UserStatCallbacks::OnReceived) {}

 private:
  // Without this test a result for another game id could open the stat operations before this
  // game's own values have arrived.
  static bool ForThisGame(uint64_t gameId) { return gameId == static_cast<uint64_t>(Steam_UtilsAppId()); }
  void OnReceived(UserStatsReceived_t* r) {
    if (!ForThisGame(r->gameId)) return;
    if (r->result == 1) {
      DebugConsole->Output("Received stats and achievements from Steam\n");
      g_SteamStatsReady = true;
    } else {
      DebugConsole->Output("RequestStats - failed: %d\n", r->result);
    }
  }
  void OnStored(UserStatsStored_t* r) {
    if (!ForThisGame(r->gameId)) return;
    if (r->result == 1) {
      DebugConsole->Output("StoreStats - success\n");
    } else if (r->result == 8) {
      DebugConsole->Output("StoreStats - some failed to validate\n");
    } else {
      DebugConsole->Output("Error storing stats\n");
    }
  }
  void OnAchievementStored(UserAchievementStored_t* r) {
    if (!ForThisGame(r->gameId)) return;
    DebugConsole->Output("achievement store SUCCESS\n");
  }

  SteamCallback<UserStatCallbacks, UserStatsStored_t, kCb_UserStatsStored> stored_;
  SteamCallback<UserStatCallbacks, UserAchievementStored_t, kCb_UserAchievementStored> achievementStored_;
  SteamCallback<UserStatCallbacks, UserStatsReceived_t, kCb_UserStatsReceived> received_;
};

// One leaderboard name known in this run. The handle counts once found is true; before that a
// search is under way. A failed search removes the record, so a later request for the name starts
// afresh.
struct LeaderboardRecord {
  SteamLeaderboard_t handle = 0;
  std::string name;
  bool found = false;
  // Covers the creating search of Steam_CreateLeaderboard alone. A search begun by Lookup leaves
  // it false, so a create call can still send its own search, which may make the board where a
  // plain one would fail.
  bool searchRequested = false;
};

// An upload or download that waits for its board's search to end. Downloads use kind, start, end
// and requestId; uploads use score, postId, details and method.
struct QueuedLeaderboardRequest {
  std::string name;
  bool isUpload = false;
  int32_t kind = 0;
  int32_t score = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t requestId = -1;
  int32_t postId = 0;
  std::vector<int32_t> details;
  int32_t method = 1;
};

// The data block of a download request; the request list fills it with 0xFF at creation.
struct LeaderboardDownloadData {
  SteamLeaderboard_t handle;
  char name[kNameSize + 1];
  // Reads as -1 from the 0xFF fill, so a request that ends before a result is written counts as
  // failed in BuildDownloadEvent. The result handler writes 1 on success.
  int32_t result;
  int32_t count;
  LeaderboardEntry_t entries[kMaxEntries];
  struct {
    int32_t count;
    int32_t values[kMaxDetails];
  } details[kMaxEntries];
};

UserStatCallbacks* g_callbacks = nullptr;
// A pointer from FindRecord into this vector holds only until the next push_back or RemoveRecord.
std::vector<LeaderboardRecord> g_boards;
std::vector<QueuedLeaderboardRequest> g_queue;  // the head is the back: newest first
// Id for the next upload. Neither start-up nor shutdown resets it, so ids from before a restart
// are not handed out again.
int32_t g_postId = 1;

LeaderboardRecord* FindRecord(const std::string& name) {
  for (auto& record : g_boards) {
    if (record.name == name) return &record;
  }
  return nullptr;
}

// The last record fills the gap, so the order of g_boards is not kept, and a pointer held from
// before may now show a different board.
void RemoveRecord(const std::string& name) {
  for (size_t i = 0; i < g_boards.size(); ++i) {
    if (g_boards[i].name == name) {
      g_boards[i] = g_boards.back();
      g_boards.pop_back();
      return;
    }
  }
}

const char* BoardName(SteamLeaderboard_t board) {
  const char* name = Stats()->GetLeaderboardName(board);
  return name != nullptr ? name : "";
}

// Turns the result of one upload into a "leaderboard_upload" event. The post id given at
// construction is the number Steam_UploadScore returned, which lets a script match the event to
// its call.
class CLeaderboardUploadHandler final : public SteamCallResult {
 public:
  explicit CLeaderboardUploadHandler(int32_t postId)
      : SteamCallResult(kCb_LeaderboardScoreUploaded, true), postId_(postId) {}
  int GetCallbackSizeBytes() override { return sizeof(LeaderboardScoreUploaded_t); }

 protected:
  bool OnResult(void* result, bool ioFailure) override {
    const auto* r = static_cast<const LeaderboardScoreUploaded_t*>(result);
    const std::string name = CutName(BoardName(r->board));
    if (ioFailure) {
      DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", r->score, name.c_str());
    } else if (r->success == 0) {
      DebugConsole->Output("Failed to upload score %d to \"%s\"\n", r->score, name.c_str());
    } else if (r->scoreChanged != 0) {
      DebugConsole->Output("uploaded score %d to lb %s - score was updated\n", r->score, name.c_str());
    } else {
      DebugConsole->Output("uploaded score %d to lb %s - score was not updated\n", r->score, name.c_str());
    }
    const bool success = !ioFailure && r->success != 0;
    const DsMapPair pairs[] = {
        {"event_type", 0, "leaderboard_upload"},
        {"lb_name", 0, name.c_str()},
        {"success", success ? 1.0 : 0.0, nullptr},
        {"updated", success && r->scoreChanged != 0 ? 1.0 : 0.0, nullptr},
        {"post_id", static_cast<double>(postId_), nullptr},
        {"score", static_cast<double>(r->score), nullptr},
    };
    Async_PostEvent(DsMap_CreateFromPairs(6, pairs), kSteamAsyncEvent);
    return false;
  }

 private:
  int32_t postId_;
};

// Walks the shared request list, so the caller must hold Http_Lock, and the pointer is good only
// while the lock is held.
HTTP_REQ_CONTEXT* FindRequest(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
    if (r->id == id) return r;
  }
  return nullptr;
}

// Null when the record is gone, has no data or holds a block too small for the struct, so callers
// need to test just one pointer.
LeaderboardDownloadData* DownloadData(HTTP_REQ_CONTEXT* record) {
  if (record == nullptr || record->data == nullptr ||
      record->bufferSize < static_cast<int32_t>(sizeof(LeaderboardDownloadData))) {
    return nullptr;
  }
  return reinterpret_cast<LeaderboardDownloadData*>(record->data);
}

// The download ends with status -1 (no scores will come for it).
void FailDownload(int32_t requestId) {
  Http_Lock();
  if (LeaderboardDownloadData* data = DownloadData(FindRequest(requestId)); data != nullptr) {
    data->result = -1;
    // The status goes last, so a request seen as complete under the lock already carries its
    // outcome.
    FindRequest(requestId)->status = kRequest_Complete;
  }
  Http_Unlock();
}

// Fills the data block of one download request. It keeps the request id and not a pointer, since
// the record may have left the list by the time the scores arrive.
class CLeaderboardDownloadHandler final : public SteamCallResult {
 public:
  explicit CLeaderboardDownloadHandler(int32_t requestId)
      : SteamCallResult(kCb_LeaderboardScoresDownloaded, true), requestId_(requestId) {}
  int GetCallbackSizeBytes() override { return sizeof(LeaderboardScoresDownloaded_t); }

 protected:
  bool OnResult(void* result, bool ioFailure) override {
    const auto* r = static_cast<const LeaderboardScoresDownloaded_t*>(result);
    Http_Lock();
    HTTP_REQ_CONTEXT* record = FindRequest(requestId_);
    LeaderboardDownloadData* data = DownloadData(record);
    if (data == nullptr) {
      Http_Unlock();
      DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
      return false;
    }
    if (ioFailure) {
      data->result = -1;
      DebugConsole->Output("Download leaderboard scores: IO Failure\n");
    } else {
      data->result = 1;
      // The loop below must stay inside entries and details: a count of 250 becomes 100 and a
      // count of -3 becomes 0.
      data->count = std::clamp(r->count, 0, kMaxEntries);
      data->handle = r->board;
      const std::string name = CutName(BoardName(r->board));
      // Fits with its terminator: CutName leaves at most 128 bytes and the field holds 129.
      std::memcpy(data->name, name.c_str(), name.size() + 1);
      DebugConsole->Output("got scores for lb:%s %d entries\n", data->name, data->count);
      for (int i = 0; i < data->count; ++i) {
        // A count above the entries the store hands over ends at the first one refused: its slot
        // holds no score.
        if (!Stats()->GetDownloadedLeaderboardEntry(r->entries, i, &data->entries[i], data->details[i].values,
                                                    kMaxDetails)) {
          data->count = i;
          break;
        }
        data->details[i].count = std::clamp(data->entries[i].detailCount, 0, kMaxDetails);
      }
    }
    record->status = kRequest_Complete;
    Http_Unlock();
    return false;
  }

 private:
  int32_t requestId_;
};

// A download the library refused (no call handle) never answers: it ends at once instead.
void SendDownload(SteamLeaderboard_t handle, int kind, int start, int end, int32_t requestId) {
  const SteamAPICall_t call = Stats()->DownloadLeaderboardEntries(handle, kind, start, end);
  if (call == 0) {
    FailDownload(requestId);
    return;
  }
  (new CLeaderboardDownloadHandler(requestId))->Attach(call);
}

void SendQueued(const QueuedLeaderboardRequest& q, SteamLeaderboard_t handle) {
  if (q.isUpload) {
    DebugConsole->Output("Sending queued LB post: %s, %d \n", BoardName(handle), q.score);
    const SteamAPICall_t call = Stats()->UploadLeaderboardScore(handle, q.method, q.score, q.details.data(),
                                                                static_cast<int>(q.details.size()));
    Steam_AttachOneShot(new CLeaderboardUploadHandler(q.postId), call);
  } else {
    DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", BoardName(handle), q.requestId, q.kind,
                         q.start, q.end);
    SendDownload(handle, q.kind, q.start, q.end, q.requestId);
  }
}

// Sends the waiting requests whose board is found and leaves the rest. Walking down by index keeps
// the erase harmless, because removing element i shifts only the ones above it, which have been
// visited. With A, B, A queued and A found, the last A goes first, then the first A, and B stays.
void FlushQueue() {
  // Newest first: walk from the head (the back).
  for (size_t i = g_queue.size(); i-- > 0;) {
    const LeaderboardRecord* record = FindRecord(g_queue[i].name);
    if (record == nullptr || !record->found) continue;
    // Taken out before the erase destroys its slot. The record pointer stays good, as it points
    // into g_boards and not into the queue.
    const QueuedLeaderboardRequest q = std::move(g_queue[i]);
    g_queue.erase(g_queue.begin() + static_cast<std::ptrdiff_t>(i));
    SendQueued(q, record->handle);
  }
}

// Ends the wait for a board that was not found. A script already holds the id of a queued
// download, so that one ends through FailDownload and still gets its event; a queued upload leaves
// without one.
void DropQueued(const std::string& name) {
  for (size_t i = g_queue.size(); i-- > 0;) {
    if (g_queue[i].name != name) continue;
    if (!g_queue[i].isUpload) FailDownload(g_queue[i].requestId);
    g_queue.erase(g_queue.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Carries the name and the search settings, so it can repeat the same search after an I/O failure.
// It looks the record up by name when the result comes, because a pointer into g_boards could be
// stale by then.
class CLeaderboardFindHandler final : public SteamCallResult {
 public:
  CLeaderboardFindHandler(const std::string& name, bool create, int sort, int display)
      : SteamCallResult(kCb_LeaderboardFindResult, true), name_(name), create_(create), sort_(sort), display_(display) {}
  int GetCallbackSizeBytes() override { return sizeof(LeaderboardFindResult_t); }
  SteamAPICall_t Issue() const {
    return create_ ? Stats()->FindOrCreateLeaderboard(name_.c_str(), sort_, display_)
                   : Stats()->FindLeaderboard(name_.c_str());
  }

 protected:
  bool OnResult(void* result, bool ioFailure) override {
    const auto* r = static_cast<const LeaderboardFindResult_t*>(result);
    LeaderboardRecord* record = FindRecord(name_);
    // The record can vanish while the search runs: a plain and a creating search for one name may
    // overlap, and the first to fail removes it.
    if (record == nullptr) {
      DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", name_.c_str());
      return false;
    }
    if (ioFailure) {
      DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", name_.c_str());
      const SteamAPICall_t call = Issue();
      if (call == 0) {
        // A refused search never answers: the board counts as not found.
        DropQueued(name_);
        RemoveRecord(name_);
        return false;
      }
      // The same handler waits for the repeated call, and this is the one path that returns true.
      Attach(call);
      return true;
    }
    if (r->found != 0) {
      DebugConsole->Output("found leaderboard: %s\n", name_.c_str());
      record->found = true;
      record->handle = r->board;
      // The record must be marked as found and hold its handle first, because FlushQueue skips
      // boards that are not found and sends with the stored handle.
      FlushQueue();
    } else {
      DebugConsole->Output("Failed to find leaderboard \"%s\"\n", name_.c_str());
      DropQueued(name_);
      // With the record gone, the next request for this name starts a new search instead of
      // queueing behind one that has ended.
      RemoveRecord(name_);
    }
    return false;
  }

 private:
  std::string name_;
  bool create_;
  int sort_;
  int display_;
};

// False when the library refused the search (no call handle): no result will come for it.
bool StartSearch(const std::string& name, bool create, int sort, int display) {
  auto* handler = new CLeaderboardFindHandler(name, create, sort, display);
  const SteamAPICall_t call = handler->Issue();
  Steam_AttachOneShot(handler, call);
  return call != 0;
}

enum class BoardLookup { kFound, kSearching, kRefused };

// The board's handle when found; a new name starts a search. A refused search leaves no record,
// so the board is not taken for one being searched for the rest of the run.
BoardLookup Lookup(const std::string& name, SteamLeaderboard_t* handle) {
  if (const LeaderboardRecord* record = FindRecord(name); record != nullptr) {
    if (!record->found) return BoardLookup::kSearching;
    *handle = record->handle;
    return BoardLookup::kFound;
  }
  // The record goes in before the search starts, so a second request for the name queues behind
  // this search instead of starting another, and the result handler can find it.
  g_boards.push_back(LeaderboardRecord{0, name, false, false});
  if (StartSearch(name, false, 0, 0)) return BoardLookup::kSearching;
  RemoveRecord(name);
  return BoardLookup::kRefused;
}

// Makes the event map of a finished download and returns the event type. Success has status 0 and
// the entries as JSON text; failure has status -1, no entries and null text for the name and the
// list.
int32_t BuildDownloadEvent(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
  const LeaderboardDownloadData* data = DownloadData(record);
  const bool failed = data == nullptr || data->result < 0;
  std::string text;
  int32_t count = 0;
  if (!failed) {
    count = std::clamp(data->count, 0, kMaxEntries);
    text = "{\n\"entries\": [\n";
    ISteamFriends* friends = Steam_Interface<&SteamInterfaces::friends>();
    for (int i = 0; i < count; ++i) {
      const LeaderboardEntry_t& e = data->entries[i];
      const char* raw = friends != nullptr ? friends->GetFriendPersonaName(e.steamId) : nullptr;
      std::string name;
      for (const char* p = raw != nullptr ? raw : ""; *p != '\0'; ++p) {
        // A quote or backslash in a player's name gets a backslash in front, since a bare quote
        // would end the JSON string early.
        if (*p == '"' || *p == '\\') name += '\\';
        name += *p;
      }
      text += "{ \"name\":\"" + name + "\" , \"score\":" + std::to_string(e.score) +
              " , \"rank\":" + std::to_string(e.globalRank);
      const int details = std::clamp(data->details[i].count, 0, kMaxDetails);
      if (details > 0) {
        uint8_t bytes[kMaxDetails * 4];
        for (int d = 0; d < details; ++d) {
          const auto v = static_cast<uint32_t>(data->details[i].values[d]);
          // Low byte first, the mirror of the packing in Steam_UploadScore: 0x04030201 gives the
          // bytes 1, 2, 3, 4 whatever the byte order of the machine.
          for (int b = 0; b < 4; ++b) bytes[d * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
        }
        // Base64 writes 4 characters for each started group of 3 bytes: 256 bytes make 86 groups,
        // so 344 characters and the terminator.
        char encoded[(kMaxDetails * 4 + 2) / 3 * 4 + 1];
        Base64_Encode(bytes, details * 4, encoded);
        text += ", \"data\":\"" + std::string(encoded) + "\"";
      }
      text += " }";
      text += i + 1 < count ? ",\n" : "\n";
    }
    text += "]}";
  }
  std::string name = failed ? std::string() : std::string(data->name, strnlen(data->name, kNameSize));
  const DsMapPair pairs[] = {
      {"event_type", 0, "leaderboard_download"},
      {"id", static_cast<double>(record->id), nullptr},
      {"status", failed ? -1.0 : 0.0, nullptr},
      {"lb_name", 0, failed ? nullptr : name.c_str()},
      {"num_entries", static_cast<double>(count), nullptr},
      {"entries", 0, failed ? nullptr : text.c_str()},
  };
  *mapIndex = DsMap_CreateFromPairs(6, pairs);
  return kSteamAsyncEvent;
}

// Shared by the three download entry points. It returns -1 when no request was made, else the
// request id. A failure after that point does not change the return value but arrives in the event
// as status -1.
int32_t Download(const char* boardName, int kind, int start, int end) {
  if (Stats() == nullptr) return -1;
  if (!Steam_LoggedOn()) {
    DebugConsole->Output("Download scores failed: must be logged on\n");
    return -1;
  }
  const std::string name = CutName(boardName);
  // Made before the lookup because each outcome needs its id: to send, to fail or to queue. Later
  // steps find the record again by that id.
  auto* record = new HTTP_REQ_CONTEXT(nullptr, static_cast<int32_t>(sizeof(LeaderboardDownloadData)),
                                      BuildDownloadEvent, nullptr, nullptr, false);
  const int32_t id = record->id;
  SteamLeaderboard_t handle = 0;
  const BoardLookup lookup = Lookup(name, &handle);
  if (lookup == BoardLookup::kFound) {
    SendDownload(handle, kind, start, end, id);
  } else if (lookup == BoardLookup::kRefused) {
    FailDownload(id);
  } else {
    QueuedLeaderboardRequest q;
    q.name = name;
    q.kind = kind;
    q.start = start;
    q.end = end;
    q.requestId = id;
    g_queue.push_back(std::move(q));
  }
  return id;
}

}  // namespace

// The callback object must exist before RequestCurrentStats so that the answer has a listener, and
// the ready flag is lowered first so that only the new answer can raise it.
void Steam_UserStats_Init() {
  g_callbacks = new UserStatCallbacks();
  g_boards.clear();
  g_boards.reserve(64);
  g_SteamStatsReady = false;
  g_SteamStorePending = false;
  if (Stats() != nullptr) Stats()->RequestCurrentStats();
}

void Steam_UserStats_Shutdown() {
  delete g_callbacks;
  g_callbacks = nullptr;
  g_boards.clear();
  g_queue.clear();
}

namespace {
double Change(bool accepted) {
  if (!accepted) return 0;
  g_SteamStorePending = true;
  return 1;
}
bool Usable() { return g_SteamStatsReady && Stats() != nullptr; }
}  // namespace

double Steam_SetAchievement(const char* name) { return Usable() ? Change(Stats()->SetAchievement(name)) : 0; }
double Steam_ClearAchievement(const char* name) { return Usable() ? Change(Stats()->ClearAchievement(name)) : 0; }
// A 0 means locked, but also stats not ready or a refused name; Steam_StatsReady tells the first
// of these cases from stats that have not arrived.
double Steam_GetAchievement(const char* name) {
  bool achieved = false;
  if (!Usable() || !Stats()->GetAchievement(name, &achieved)) return 0;
  return achieved ? 1 : 0;
}
double Steam_SetStatInt(const char* name, int32_t value) {
  return Usable() ? Change(Stats()->SetStatInt(name, value)) : 0;
}
// The value is narrowed to a float on the way in, so 0.1 reads back as about 0.100000001.
double Steam_SetStatFloat(const char* name, double value) {
  return Usable() ? Change(Stats()->SetStatFloat(name, static_cast<float>(value))) : 0;
}
double Steam_SetStatAvgRate(const char* name, double count, double length) {
  return Usable() ? Change(Stats()->UpdateAvgRateStat(name, static_cast<float>(count), length)) : 0;
}
double Steam_GetStatInt(const char* name) {
  int32_t value = 0;
  if (!Usable() || !Stats()->GetStatInt(name, &value)) return 0;
  return value;
}
double Steam_GetStatFloat(const char* name) {
  float value = 0;
  if (!Usable() || !Stats()->GetStatFloat(name, &value)) return 0;
  return static_cast<double>(value);
}
double Steam_GetStatAvgRate(const char* name) { return Steam_GetStatFloat(name); }
double Steam_ResetAllStats(bool achievementsToo) {
  if (!Usable()) return 0;
  Stats()->ResetAllStats(achievementsToo);
  g_SteamStorePending = true;
  return 1;
}
double Steam_StatsReady() { return g_SteamStatsReady ? 1 : 0; }

// Returns -1 without the library, 0 when not logged on and 1 otherwise. A 1 does not mean the
// board exists yet, as the search answers later in CLeaderboardFindHandler. A board already found,
// or with a creating search under way, is left alone.
double Steam_CreateLeaderboard(const char* boardName, int sort, int display) {
  if (Stats() == nullptr) return -1;
  if (!Steam_LoggedOn()) {
    DebugConsole->Output("Create leaderboard failed: must be logged on\n");
    return 0;
  }
  const std::string name = CutName(boardName);
  LeaderboardRecord* record = FindRecord(name);
  const bool added = record == nullptr;
  if (added) {
    g_boards.push_back(LeaderboardRecord{0, name, false, false});
    // Taken after the push_back, which may move the records to new memory.
    record = &g_boards.back();
  }
  if (!record->found && !record->searchRequested) {
    record->searchRequested = true;
    if (!StartSearch(name, true, sort, display)) {
      // Refused: a later call may ask again; a plain search already running keeps its record.
      if (added) {
        RemoveRecord(name);
      } else {
        FindRecord(name)->searchRequested = false;
      }
    }
  }
  return 1;
}

// Returns the id that comes back as post_id in the upload event, or -1 when nothing was tried. A
// negative buffer index uploads the score without details, and so does an index with no buffer
// behind it.
double Steam_UploadScore(const char* boardName, int32_t score, int32_t bufferIndex, bool force) {
  if (Stats() == nullptr) return -1;
  if (!Steam_LoggedOn()) {
    DebugConsole->Output("Upload score failed: must be logged on\n");
    return -1;
  }
  std::vector<int32_t> details;
  if (bufferIndex >= 0) {
    IBuffer* buffer = Buffer_Get(bufferIndex);
    if (buffer == nullptr) {
      DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
    } else {
      int32_t n = buffer->m_Position;
      if (n > 256) {
        DebugConsole->Output(
            "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", n);
        n = 256;
      }
      // The position of a buffer never passes its size, but the block read below is checked too.
      n = std::min(n, buffer->m_Size);
      if (n >= 1 && buffer->m_pData != nullptr) {
        // Zeroed so that the last integer is padded when n is not a multiple of 4. The bytes 1, 2,
        // 3, 4, 5 give (5 + 3) / 4 = 2 integers, 0x04030201 and 5, and a later download returns
        // them as 8 bytes, the last three zero.
        uint8_t block[256] = {};
        std::memcpy(block, buffer->m_pData, static_cast<size_t>(n));
        details.resize(static_cast<size_t>((n + 3) / 4));
        for (size_t i = 0; i < details.size(); ++i) {
          details[i] = static_cast<int32_t>(static_cast<uint32_t>(block[i * 4]) |
                                            static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
                                            static_cast<uint32_t>(block[i * 4 + 2]) << 16 |
                                            static_cast<uint32_t>(block[i * 4 + 3]) << 24);
        }
      }
    }
  }
  const std::string name = CutName(boardName);
  const int method = force ? 2 : 1;
  const int32_t postId = g_postId;
  SteamLeaderboard_t handle = 0;
  const BoardLookup lookup = Lookup(name, &handle);
  if (lookup == BoardLookup::kFound) {
    Steam_AttachOneShot(new CLeaderboardUploadHandler(postId),
                        Stats()->UploadLeaderboardScore(handle, method, score, details.data(),
                                                        static_cast<int>(details.size())));
  } else if (lookup == BoardLookup::kSearching) {
    // Waits here until the search ends: FlushQueue then sends it, or DropQueued removes it.
    QueuedLeaderboardRequest q;
    q.name = name;
    q.isUpload = true;
    q.score = score;
    q.postId = postId;
    q.details = std::move(details);
    q.method = method;
    g_queue.push_back(std::move(q));
  }
  ++g_postId;
  return postId;
}

// The number selects the kind of download: 0 here, 1 around the user and 2 for friends, which
// takes no range from the script and passes 0 and 0.
double Steam_DownloadScores(const char* name, int32_t start, int32_t end) { return Download(name, 0, start, end); }
double Steam_DownloadScoresAroundUser(const char* name, int32_t start, int32_t end) {
  return Download(name, 1, start, end);
}
double Steam_DownloadFriendsScores(const char* name) { return Download(name, 2, 0, 0); }
