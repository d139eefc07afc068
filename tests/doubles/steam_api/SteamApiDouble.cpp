// A stand-in store library for the tests: the flat entry points and interfaces the runner
// loads, answering from SteamDoubleState and delivering results from SteamAPI_RunCallbacks.
#include "doubles/steam_api/SteamApiDouble.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/Steam/SteamApi.h"

namespace {

// The interface objects below have no fields of their own; what tests set and what calls record is
// kept here.
SteamDoubleState g_stateStorage;
SteamDoubleState* g_state = &g_stateStorage;
SteamDoubleState& St() { return *g_state; }
// Entries are appended in call order, so a test can check both the text and the sequence. The
// formats below are therefore part of what tests compare.
void Log(const std::string& text) { St().calls.push_back(text); }
// Hands out the current number and then advances it. Zero must not be given out: refused requests
// return 0, and SteamAPI_RunCallbacks takes a pending entry with call 0 for a broadcast.
uint64_t NewCall() { return St().nextCall++; }
// Cuts the text to fit and ends it with a null: "level.dat" into 6 bytes gives "level". Going
// through "%s" keeps percent signs in the text from being read as formats.
void CopyText(char* dest, size_t size, const std::string& text) {
  std::snprintf(dest, size, "%s", text.c_str());
}

struct User final : ISteamUser {
  bool BLoggedOn() override { return St().loggedOn; }
  uint64_t GetSteamID() override { return St().steamId; }
};

struct Friends final : ISteamFriends {
  const char* GetPersonaName() override { return "Player One"; }
  const char* GetFriendPersonaName(uint64_t id) override {
    auto it = St().personaNames.find(id);
    // An unknown id gives an empty string, not null. For a known id the pointer leads into the
    // stored name and is good until that entry changes.
    return it != St().personaNames.end() ? it->second.c_str() : "";
  }
  void ActivateGameOverlay(const char* dialog) override { Log(std::string("ActivateGameOverlay ") + dialog); }
  void ActivateGameOverlayToUser(const char* dialog, uint64_t id) override {
    Log(std::string("ActivateGameOverlayToUser ") + dialog + " " + std::to_string(id));
  }
  void ActivateGameOverlayToWebPage(const char* url) override { Log(std::string("ActivateGameOverlayToWebPage ") + url); }
  void ActivateGameOverlayToStore(uint32_t app, int flag) override {
    Log("ActivateGameOverlayToStore " + std::to_string(app) + " " + std::to_string(flag));
  }
  // The answer comes from the test's setting, and no callback is queued with it.
  bool RequestUserInformation(uint64_t, bool) override { return St().personaMustFetch; }
};

struct Utils final : ISteamUtils {
  uint32_t GetAppID() override { return St().appId; }
  bool IsOverlayEnabled() override { return true; }
};

struct Stats final : ISteamUserStats {
  bool RequestCurrentStats() override {
    Log("RequestCurrentStats");
    // Call 0 makes this a broadcast to the objects registered for the id, not the answer to one
    // call. The result code is read now, so changing statsResult after the request does not alter
    // what is delivered.
    St().Queue(kCb_UserStatsReceived, 0, UserStatsReceived_t{St().appId, St().statsResult});
    return true;
  }
  // An unknown name returns false and leaves *value untouched, so the caller's own default
  // survives.
  bool GetStatInt(const char* name, int32_t* value) override {
    auto it = St().intStats.find(name);
    if (it == St().intStats.end()) return false;
    *value = it->second;
    return true;
  }
  bool GetStatFloat(const char* name, float* value) override {
    auto it = St().floatStats.find(name);
    if (it == St().floatStats.end()) return false;
    *value = it->second;
    return true;
  }
  // Setting creates a stat that was not there, whereas achievements must exist before they can be
  // set or cleared.
  bool SetStatInt(const char* name, int32_t value) override {
    St().intStats[name] = value;
    return true;
  }
  bool SetStatFloat(const char* name, float value) override {
    St().floatStats[name] = value;
    return true;
  }
  // Overwrites the stat with this session's rate and keeps no running average: a count of 10 over
  // a length of 4 stores 2.5, whatever was there before.
  bool UpdateAvgRateStat(const char* name, float count, double length) override {
    St().floatStats[name] = static_cast<float>(count / length);
    return true;
  }
  bool GetAchievement(const char* name, bool* achieved) override {
    auto it = St().achievements.find(name);
    if (it == St().achievements.end()) return false;
    *achieved = it->second;
    return true;
  }
  bool SetAchievement(const char* name) override {
    auto it = St().achievements.find(name);
    // Names the test has not listed are refused, and the refusal leaves no log entry. The log thus
    // holds successful unlocks.
    if (it == St().achievements.end()) return false;
    it->second = true;
    Log(std::string("SetAchievement ") + name);
    return true;
  }
  bool ClearAchievement(const char* name) override {
    auto it = St().achievements.find(name);
    if (it == St().achievements.end()) return false;
    it->second = false;
    return true;
  }
  bool StoreStats() override {
    Log("StoreStats");
    // Answers are used up from the front. With {false, true} the first store fails and the second
    // succeeds; once the list is empty, stores succeed.
    if (St().storeAnswers.empty()) return true;
    const bool answer = St().storeAnswers.front();
    St().storeAnswers.erase(St().storeAnswers.begin());
    return answer;
  }
  // Records the request and its flag but leaves the stats and achievements in place.
  bool ResetAllStats(bool too) override {
    Log(std::string("ResetAllStats ") + (too ? "1" : "0"));
    return true;
  }
  // Shared by both leaderboard lookups. A refused find returns 0 before a call number is taken, so
  // nothing is queued for it, and the refusal count drops by one.
  SteamAPICall_t Find(const std::string& name) {
    if (St().refuseFinds > 0) {
      --St().refuseFinds;
      return 0;
    }
    const uint64_t call = NewCall();
    auto it = St().boards.find(name);
    // A missing board is still a completed call: the result carries handle 0 and a found flag of
    // 0.
    LeaderboardFindResult_t r{it != St().boards.end() ? it->second : 0, static_cast<uint8_t>(it != St().boards.end())};
    // A simulated I/O failure still takes a call number and is delivered, but marked as failed.
    // With findIoFailures at 1, the first find fails this way and the next one does not.
    const bool io = St().findIoFailures > 0;
    if (io) --St().findIoFailures;
    St().Queue(kCb_LeaderboardFindResult, call, r, io);
    return call;
  }
  SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sort, int display) override {
    Log("FindOrCreateLeaderboard " + std::string(name) + " " + std::to_string(sort) + " " + std::to_string(display));
    // The right side is evaluated before the map entry is inserted, so the first board gets 5000
    // and the second 5001. The board is created even when the find that follows is refused. Sort
    // and display are logged but not kept.
    if (St().boards.count(name) == 0) St().boards[name] = 5000 + St().boards.size();
    return Find(name);
  }
  SteamAPICall_t FindLeaderboard(const char* name) override {
    Log(std::string("FindLeaderboard ") + name);
    return Find(name);
  }
  const char* GetLeaderboardName(SteamLeaderboard_t board) override {
    // Boards are keyed by name, so finding a name by handle means a search. An unknown handle
    // gives an empty string.
    for (const auto& [name, handle] : St().boards) {
      if (handle == board) return name.c_str();
    }
    return "";
  }
  SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int kind, int start, int end) override {
    Log("DownloadLeaderboardEntries " + std::to_string(board) + " " + std::to_string(kind) + " " +
        std::to_string(start) + " " + std::to_string(end));
    // The request is logged before it is refused, so a test still sees the attempt.
    if (St().refuseDownloads) return 0;
    const uint64_t call = NewCall();
    // The announced count is the real number of entries unless reportedEntries is zero or more. A
    // test can thus announce 5 entries while holding 2, and the reads of indexes 2 to 4 then fail.
    // The range asked for does not filter the entries.
    St().Queue(kCb_LeaderboardScoresDownloaded, call,
               LeaderboardScoresDownloaded_t{board, 9, St().reportedEntries >= 0
                                                             ? St().reportedEntries
                                                             : static_cast<int32_t>(St().entries.size())});
    return call;
  }
  SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score, const int32_t* details,
                                        int count) override {
    // Details are joined with commas inside brackets: 3 and 4 end the line with " [3,4]", and no
    // details with " []".
    std::string text = "UploadLeaderboardScore " + std::to_string(board) + " " + std::to_string(method) + " " +
                       std::to_string(score) + " [";
    for (int i = 0; i < count; ++i) text += (i > 0 ? "," : "") + std::to_string(details[i]);
    Log(text + "]");
    const uint64_t call = NewCall();
    // The upload is reported as accepted with the score that was sent. It is not added to the
    // entries, so a later download does not show it.
    St().Queue(kCb_LeaderboardScoreUploaded, call, LeaderboardScoreUploaded_t{1, board, score, 1, 1, 2});
    return call;
  }
  bool GetDownloadedLeaderboardEntry(uint64_t, int index, LeaderboardEntry_t* entry, int32_t* details,
                                     int max) override {
    // Both ends are checked before the index is cast to an unsigned type, where a negative one
    // would become huge.
    if (index < 0 || index >= static_cast<int>(St().entries.size())) return false;
    const auto& e = St().entries[static_cast<size_t>(index)];
    *entry = LeaderboardEntry_t{e.steamId, e.rank, e.score, static_cast<int32_t>(e.details.size()), 0};
    // Copies no more than the caller has room for, though the entry still states the full count.
    // With 5 details and a max of 3, three are written and the entry says 5, so callers must bound
    // their own loop by max.
    for (int i = 0; i < max && i < static_cast<int>(e.details.size()); ++i) details[i] = e.details[static_cast<size_t>(i)];
    return true;
  }
};

struct Apps final : ISteamApps {
  const char* GetCurrentGameLanguage() override { return "english"; }
  const char* GetAvailableGameLanguages() override { return "english,german"; }
};

struct Storage final : ISteamRemoteStorage {
  bool FileWrite(const char* name, const void* data, int32_t size) override {
    // Built from pointer and size, so zero bytes in the data are kept. Writing to an existing name
    // replaces its content.
    St().cloud[name] = std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    return true;
  }
  int32_t FileRead(const char* name, void* data, int32_t size) override {
    auto it = St().cloud.find(name);
    if (it == St().cloud.end()) return 0;
    // Reads stop at the smaller of buffer and file: a 10-byte file read into 4 bytes returns 4. A
    // missing file returns 0, just as an empty one does.
    const auto n = std::min<size_t>(static_cast<size_t>(size), it->second.size());
    std::memcpy(data, it->second.data(), n);
    return static_cast<int32_t>(n);
  }
  // Only logged; the file stays in the map and can still be read, in contrast to FileDelete.
  bool FileForget(const char* name) override {
    Log(std::string("FileForget ") + name);
    return true;
  }
  // True means that something was removed, so a second delete of the same name gives false.
  bool FileDelete(const char* name) override { return St().cloud.erase(name) > 0; }
  SteamAPICall_t FileShare(const char* name) override {
    Log(std::string("FileShare ") + name);
    const uint64_t call = NewCall();
    auto it = St().shareResults.find(name);
    // The result code can be set per name and is 1 otherwise. The cloud map is not consulted, so
    // sharing a name that was never written gets the same answer.
    St().Queue(kCb_RemoteStorageFileShareResult, call,
               RemoteStorageFileShareResult_t{it != St().shareResults.end() ? it->second : 1, 3});
    return call;
  }
  bool SetSyncPlatforms(const char* name, int32_t platforms) override {
    St().syncPlatforms[name] = platforms;
    return true;
  }
  bool FileExists(const char* name) override { return St().cloud.count(name) > 0; }
  bool FilePersisted(const char* name) override { return St().cloud.count(name) > 0; }
  int32_t GetFileSize(const char* name) override {
    auto it = St().cloud.find(name);
    return it != St().cloud.end() ? static_cast<int32_t>(it->second.size()) : 0;
  }
  // Fixed, different figures, so swapping total and available shows up in a test.
  bool GetQuota(int32_t* total, int32_t* available) override {
    *total = 1000;
    *available = 400;
    return true;
  }
  // The account and app answers differ on purpose of contrast: a caller that reads the wrong one
  // gets the opposite value.
  bool IsCloudEnabledForAccount() override { return true; }
  bool IsCloudEnabledForApp() override { return false; }
  SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                     const char*, int, const void*, int) override {
    Log(std::string("PublishWorkshopFile ") + file + " '" + preview + "' " + std::to_string(app) + " " + title);
    const uint64_t call = NewCall();
    St().Queue(kCb_RemoteStoragePublishFileResult, call, RemoteStoragePublishFileResult_t{St().publishResult, 9});
    return call;
  }
  SteamAPICall_t UGCDownloadToLocation(UGCHandle_t handle, const char* path, uint32_t) override {
    Log("UGCDownloadToLocation " + std::to_string(handle) + " " + path);
    const uint64_t call = NewCall();
    // Cleared first, so fields not set below are delivered as zero. No file is written to path;
    // the download exists as this result alone.
    RemoteStorageDownloadUGCResult_t r{};
    r.result = 1;
    r.handle = handle;
    CopyText(r.fileName, sizeof(r.fileName), "level.dat");
    St().Queue(kCb_RemoteStorageDownloadUGCResult, call, r);
    return call;
  }
};

struct Screenshots final : ISteamScreenshots {
  ScreenshotHandle AddScreenshotToLibrary(const char* path, const char*, int w, int h) override {
    Log(std::string("AddScreenshotToLibrary ") + path + " " + std::to_string(w) + " " + std::to_string(h));
    // The same handle is returned on each call, and the path is not checked for a file.
    return 42;
  }
  void HookScreenshots(bool hook) override { Log(std::string("HookScreenshots ") + (hook ? "1" : "0")); }
};

struct Ugc final : ISteamUGC {
  UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int list, int matching, int sort, uint32_t creator,
                                             uint32_t consumer, uint32_t page) override {
    Log("CreateQueryUserUGCRequest " + std::to_string(account) + " " + std::to_string(list) + " " +
        std::to_string(matching) + " " + std::to_string(sort) + " " + std::to_string(creator) + " " +
        std::to_string(consumer) + " " + std::to_string(page));
    // Differs from the 901 of the query over all items, so the logged release shows which kind of
    // query was closed. Repeated user queries share this handle.
    return 900;
  }
  UGCQueryHandle_t CreateQueryAllUGCRequest(int, int, uint32_t, uint32_t, uint32_t) override { return 901; }
  SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override {
    const uint64_t call = NewCall();
    // Announces queryResults items, while GetQueryUGCResult serves indexes below queryResultsHeld.
    // Setting the first to 3 and the second to 2 makes the read of index 2 fail.
    St().Queue(kCb_SteamUGCQueryCompleted, call, SteamUGCQueryCompleted_t{query, 1, St().queryResults, 12, 0});
    return call;
  }
  bool GetQueryUGCResult(UGCQueryHandle_t, uint32_t index, SteamUGCDetails_t* d) override {
    // Counted before the range check, so failed reads are included and a test can see how far the
    // caller went.
    ++St().queryResultReads;
    if (index >= St().queryResultsHeld) return false;
    // Ids and titles follow from the index: index 2 gives id 1002 and "Item 2". Fields not
    // assigned here keep what the caller had in them.
    d->id = 1000 + index;
    d->result = 1;
    CopyText(d->title, sizeof(d->title), "Item " + std::to_string(index));
    d->owner = St().steamId;
    return true;
  }
  bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) override {
    Log("ReleaseQueryUGCRequest " + std::to_string(query));
    return true;
  }
  // The query options from here to SetRankedByTrendDays report success and record nothing, so they
  // do not affect the results.
  bool AddRequiredTag(UGCQueryHandle_t, const char*) override { return true; }
  bool AddExcludedTag(UGCQueryHandle_t, const char*) override { return true; }
  bool SetReturnLongDescription(UGCQueryHandle_t, bool) override { return true; }
  bool SetReturnTotalOnly(UGCQueryHandle_t, bool) override { return true; }
  bool SetAllowCachedResponse(UGCQueryHandle_t, uint32_t) override { return true; }
  bool SetCloudFileNameFilter(UGCQueryHandle_t, const char*) override { return true; }
  bool SetMatchAnyTag(UGCQueryHandle_t, bool) override { return true; }
  bool SetSearchText(UGCQueryHandle_t, const char*) override { return true; }
  bool SetRankedByTrendDays(UGCQueryHandle_t, uint32_t) override { return true; }
  SteamAPICall_t RequestUGCDetails(PublishedFileId_t id, uint32_t) override {
    // With this switch off, 0 is returned, no call number is used and no result arrives.
    if (!St().answerDetailsAndUpdates) return 0;
    const uint64_t call = NewCall();
    auto* r = new SteamUGCRequestUGCDetailsResult_t{};
    r->details.id = id;
    r->details.result = St().detailsResult;
    CopyText(r->details.title, sizeof(r->details.title), "Item " + std::to_string(id));
    r->details.owner = St().steamId;
    r->cachedData = 1;
    // Queue gets the struct by dereference, and delivery reads the bytes held by the pending
    // entry, so the heap object can be deleted at once.
    St().Queue(kCb_SteamUGCRequestUGCDetailsResult, call, *r);
    delete r;
    return call;
  }
  SteamAPICall_t CreateItem(uint32_t app, int type) override {
    Log("CreateItem " + std::to_string(app) + " " + std::to_string(type));
    const uint64_t call = NewCall();
    St().Queue(kCb_CreateItemResult, call, CreateItemResult_t{1, St().createdItem, 1});
    return call;
  }
  UGCUpdateHandle_t StartItemUpdate(uint32_t, PublishedFileId_t) override { return 555; }
  bool SetItemTitle(UGCUpdateHandle_t, const char*) override { return true; }
  bool SetItemDescription(UGCUpdateHandle_t, const char*) override { return true; }
  bool SetItemVisibility(UGCUpdateHandle_t, int) override { return true; }
  bool SetItemTags(UGCUpdateHandle_t, const char* const* tags, int count) override {
    // Tags are copied as strings, so the caller's array may go away afterwards. They add up over
    // repeated calls instead of replacing earlier ones.
    for (int i = 0; i < count; ++i) St().tagsSet.emplace_back(tags[i]);
    return true;
  }
  bool SetItemContent(UGCUpdateHandle_t, const char*) override { return true; }
  bool SetItemPreview(UGCUpdateHandle_t, const char*) override { return true; }
  SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) override {
    Log("SubmitItemUpdate " + std::to_string(update) + " " + note);
    // Comes after the log entry, so a refused submission is still visible to the test.
    if (!St().answerDetailsAndUpdates) return 0;
    const uint64_t call = NewCall();
    St().Queue(kCb_SubmitItemUpdateResult, call, SubmitItemUpdateResult_t{St().updateResult, 1});
    return call;
  }
  int GetItemUpdateProgress(UGCUpdateHandle_t, uint64_t* processed, uint64_t* total) override {
    *processed = 5;
    *total = 10;
    return 3;
  }
  SteamAPICall_t SubscribeItem(PublishedFileId_t id) override {
    const uint64_t call = NewCall();
    // The result echoes the id, but the subscribed list is not changed; a test that wants the item
    // listed must add it itself.
    St().Queue(kCb_RemoteStorageSubscribeResult, call, RemoteStorageSubscribePublishedFileResult_t{1, id});
    return call;
  }
  SteamAPICall_t UnsubscribeItem(PublishedFileId_t id) override {
    const uint64_t call = NewCall();
    St().Queue(kCb_RemoteStorageUnsubscribeResult, call, RemoteStorageUnsubscribePublishedFileResult_t{1, id});
    return call;
  }
  uint32_t GetNumSubscribedItems() override {
    // A value of zero or more overrides the real count, which lets the count disagree with what
    // GetSubscribedItems then writes.
    return static_cast<uint32_t>(St().reportedSubscribed >= 0 ? St().reportedSubscribed : St().subscribed.size());
  }
  // Returns how many ids were written, limited by both max and the real list. If 5 are reported
  // but 2 are held, the result is 2, and the rest of the caller's buffer is untouched.
  uint32_t GetSubscribedItems(PublishedFileId_t* ids, uint32_t max) override {
    uint32_t n = 0;
    for (; n < max && n < St().subscribed.size(); ++n) ids[n] = St().subscribed[n];
    return n;
  }
  uint32_t GetItemState(PublishedFileId_t id) override {
    auto it = St().installs.find(id);
    // Items without an install record have state 0.
    return it != St().installs.end() ? it->second.state : 0;
  }
  bool GetItemInstallInfo(PublishedFileId_t id, uint64_t* size, char* folder, uint32_t folderSize,
                          uint32_t* stamp) override {
    auto it = St().installs.find(id);
    // Returns before any output is written, so the caller's variables keep their values for an
    // unknown item.
    if (it == St().installs.end()) return false;
    *size = 2048;
    *stamp = 7;
    CopyText(folder, folderSize, it->second.folder);
    return true;
  }
  bool GetItemDownloadInfo(PublishedFileId_t id, uint64_t* done, uint64_t* total) override {
    // Progress is given for items with an install record, whatever their state, and the figures
    // are fixed.
    if (St().installs.count(id) == 0) return false;
    *done = 10;
    *total = 20;
    return true;
  }
};

// One static object per interface. They hold no data, so SteamDouble_Reset need not touch them and
// pointers the runner has fetched stay usable.
User g_user;
Friends g_friends;
Utils g_utils;
Stats g_stats;
Apps g_apps;
Storage g_storage;
Screenshots g_screenshots;
Ugc g_ugc;

struct Client final : ISteamClient {
  void* GetInterface(int slot, HSteamUser, HSteamPipe, const char* version) override {
    Log(std::string("GetInterface ") + version);
    // Slots from this number upwards are missing. With 9, storage in slot 8 is still found while
    // screenshots and slot 13 give null. The request is logged either way.
    if (slot >= St().missingInterfaceFrom) return nullptr;
    switch (slot) {
      case 0: return &g_user;
      case 1: return &g_friends;
      case 2: return &g_utils;
      case 5: return &g_stats;
      case 6: return &g_apps;
      case 8: return &g_storage;
      case 9: return &g_screenshots;
      case 13: return &g_ugc;
      default: return &g_user;  // unused by the runner; any non-null pointer
    }
  }
  void SetWarningMessageHook(SteamWarningHook hook) override { St().warningHook = reinterpret_cast<void*>(hook); }
};
Client g_client;

}  // namespace

extern "C" {
SteamDoubleState* SteamDouble_State() { return g_state; }
// Assigns over the storage instead of making a new object, so a pointer obtained from
// SteamDouble_State stays valid. Registrations and pending results from the previous test are
// dropped with the rest.
void SteamDouble_Reset() { g_stateStorage = SteamDoubleState(); }

bool SteamAPI_Init() { return true; }
bool SteamAPI_InitSafe() {
  Log("SteamAPI_InitSafe");
  return St().initSafe;
}
ISteamClient* SteamClient() { return St().nullClient ? nullptr : &g_client; }
void SteamAPI_RunCallbacks() {
  ++St().runCallbacks;
  std::vector<SteamDoubleState::Pending> now;
  // Takes the whole queue before delivering. A handler may start new requests, which would
  // otherwise grow the vector during the loop; their results wait for the next run.
  now.swap(St().pending);
  for (auto& p : now) {
    if (p.call == 0) {
      auto range = St().callbacks.equal_range(p.callbackId);
      // The targets are copied out first, because a handler that registers or unregisters would
      // change the container while it is being walked.
      std::vector<void*> targets;
      for (auto it = range.first; it != range.second; ++it) targets.push_back(it->second);
      for (void* t : targets) static_cast<CCallbackBase*>(t)->Run(p.bytes.data());
    } else {
      auto it = St().callResults.find(p.call);
      // A result that nobody has registered for is discarded and not kept for later.
      if (it == St().callResults.end()) continue;
      auto* target = static_cast<CCallbackBase*>(it->second);
      // A call result is delivered once. The entry and the registered flag are cleared before the
      // handler runs, so a handler can register the same object for a new call without that
      // registration being wiped afterwards.
      St().callResults.erase(it);
      target->m_nCallbackFlags &= static_cast<uint8_t>(~1u);
      target->RunWithResult(p.bytes.data(), p.ioFailure, p.call);
    }
  }
}
void SteamAPI_Shutdown() { ++St().shutdowns; }
// This and the pipe are fixed non-zero handles; GetInterface does not look at either.
HSteamUser SteamAPI_GetHSteamUser() { return 1; }
HSteamPipe SteamAPI_GetHSteamPipe() { return 2; }
void SteamAPI_RegisterCallback(CCallbackBase* object, int id) {
  // Bit 0 marks the object as registered; the unregister functions and result delivery clear it
  // and leave the other bits alone.
  object->m_nCallbackFlags |= 1;
  St().callbacks.emplace(id, object);
}
void SteamAPI_UnregisterCallback(CCallbackBase* object) {
  for (auto it = St().callbacks.begin(); it != St().callbacks.end();) {
    // Removes the object from whichever ids it is listed under. The loop continues from the
    // iterator that erase returns, since the erased one can no longer be advanced.
    it = it->second == object ? St().callbacks.erase(it) : std::next(it);
  }
  object->m_nCallbackFlags &= static_cast<uint8_t>(~1u);
}
void SteamAPI_RegisterCallResult(CCallbackBase* object, SteamAPICall_t call) {
  object->m_nCallbackFlags |= 1;
  // One object per call: registering a second object for the same call replaces the first.
  St().callResults[call] = object;
}
void SteamAPI_UnregisterCallResult(CCallbackBase* object, SteamAPICall_t call) {
  auto it = St().callResults.find(call);
  // The entry is erased only while it still belongs to this object, so a late unregister cannot
  // remove another object's registration. The flag is cleared in either case.
  if (it != St().callResults.end() && it->second == object) St().callResults.erase(it);
  object->m_nCallbackFlags &= static_cast<uint8_t>(~1u);
}
}
