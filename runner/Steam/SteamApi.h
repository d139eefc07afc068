/*
 * Describes the binary boundary to the store library as abstract classes, plain records and
 * function pointer types. The runner gets a client from a flat entry point and asks it for the
 * interfaces by slot and version name. Quick questions are answered by return value, while slow
 * ones return a SteamAPICall_t whose result arrives later, during SteamAPI_RunCallbacks, in an
 * object derived from CCallbackBase. That object's callback id says which of the records the
 * untyped result pointer refers to. Virtual calls go by position and fields by offset, so
 * reordering, inserting or resizing a declaration changes what is called or read.
 */
#pragma once
// Declarations of the store library's flat entry points, the interfaces the runner uses and the
// result records it reads. The library is loaded at run time (Steam.cpp); nothing is linked.
// Only the members the runner calls are declared, in the order the library's objects hold them.
#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using SteamAPICall_t = uint64_t;
using SteamLeaderboard_t = uint64_t;
using PublishedFileId_t = uint64_t;
using UGCHandle_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using ScreenshotHandle = uint32_t;

// The callback-object convention: the library calls these three slots in this order.
class CCallbackBase {
 public:
  CCallbackBase() = default;
  // Not copyable, because the library keeps the address of the registered object and a copy would
  // be unknown to it.
  CCallbackBase(const CCallbackBase&) = delete;
  CCallbackBase& operator=(const CCallbackBase&) = delete;
  // Receives broadcast callbacks, which belong to no particular call.
  virtual void Run(void* result) = 0;
  // Receives the answer to one call. With ioFailure set, the record behind result holds no valid
  // answer.
  virtual void RunWithResult(void* result, bool ioFailure, SteamAPICall_t call) = 0;
  // The size of the record that belongs to m_iCallback; the two must agree.
  virtual int GetCallbackSizeBytes() = 0;

  // The two fields follow the virtual table pointer directly, at offsets 8 and 12 in a 64-bit
  // build, and the library uses them there.
  uint8_t m_nCallbackFlags = 0;  // bit 0: registered (set by the library)
  int m_iCallback = 0;

 protected:
  // Protected and not virtual: nobody can delete through this base, and no destructor slot is
  // added to the table the library calls through.
  ~CCallbackBase() = default;
};

using SteamWarningHook = void (*)(int severity, const char* text);

class ISteamUser {
 public:
  virtual bool BLoggedOn() = 0;
  virtual uint64_t GetSteamID() = 0;
};

class ISteamFriends {
 public:
  virtual const char* GetPersonaName() = 0;
  // The name of a user the library does not know yet is not available at once;
  // RequestUserInformation fetches it.
  virtual const char* GetFriendPersonaName(uint64_t steamId) = 0;
  virtual void ActivateGameOverlay(const char* dialog) = 0;
  virtual void ActivateGameOverlayToUser(const char* dialog, uint64_t steamId) = 0;
  virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
  virtual void ActivateGameOverlayToStore(uint32_t appId, int flag) = 0;
  // True means the data is still being fetched and will arrive later; false means it is already
  // there and can be read now.
  virtual bool RequestUserInformation(uint64_t steamId, bool namesOnly) = 0;
};

class ISteamUtils {
 public:
  virtual uint32_t GetAppID() = 0;
  // Can be false for a short while after start-up, until the overlay has attached itself to the
  // game's rendering.
  virtual bool IsOverlayEnabled() = 0;
};

// Stats are read and set in the library's local copy after RequestCurrentStats has been answered.
// Setters change that copy, and StoreStats sends it to the server, so several changes can share
// one store.
class ISteamUserStats {
 public:
  virtual bool RequestCurrentStats() = 0;
  virtual bool GetStatInt(const char* name, int32_t* value) = 0;
  virtual bool GetStatFloat(const char* name, float* value) = 0;
  virtual bool SetStatInt(const char* name, int32_t value) = 0;
  virtual bool SetStatFloat(const char* name, float value) = 0;
  // Takes what was counted in this session and the session's length, and the library works out the
  // average: 30 over 60.0 adds a rate of 0.5 per unit of time.
  virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  virtual bool StoreStats() = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;
  // The leaderboard handle comes with LeaderboardFindResult_t; downloads and uploads need it, so
  // they have to wait for that answer.
  virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) = 0;
  virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
  virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
  // For a global range, start and end are ranks counted from 1 and both included: 1 to 10 asks for
  // ten entries. For a range around the user they are offsets, so -4 to 5 also asks for ten.
  virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int kind, int start, int end) = 0;
  virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score,
                                                const int32_t* details, int detailCount) = 0;
  // The index runs from 0 to count - 1 of the LeaderboardScoresDownloaded_t that supplied the
  // entries handle. At most maxDetails values are written to details. Naming the struct here
  // declares the global type that is defined further down.
  virtual bool GetDownloadedLeaderboardEntry(uint64_t entries, int index, struct LeaderboardEntry_t* entry,
                                             int32_t* details, int maxDetails) = 0;
};

class ISteamApps {
 public:
  virtual const char* GetCurrentGameLanguage() = 0;
  // One string with the languages separated by commas.
  virtual const char* GetAvailableGameLanguages() = 0;
};

class ISteamRemoteStorage {
 public:
  virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
  // Returns the number of bytes read. GetFileSize gives the size to allocate beforehand.
  virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
  // Stops keeping the file in the cloud but leaves the local copy, whereas FileDelete removes
  // both.
  virtual bool FileForget(const char* name) = 0;
  virtual bool FileDelete(const char* name) = 0;
  virtual SteamAPICall_t FileShare(const char* name) = 0;
  virtual bool SetSyncPlatforms(const char* name, int32_t platforms) = 0;
  virtual bool FileExists(const char* name) = 0;
  virtual bool FilePersisted(const char* name) = 0;
  virtual int32_t GetFileSize(const char* name) = 0;
  virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
  // Synchronising needs both this setting of the user and IsCloudEnabledForApp.
  virtual bool IsCloudEnabledForAccount() = 0;
  virtual bool IsCloudEnabledForApp() = 0;
  virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, uint32_t appId, const char* title,
                                             const char* description, int visibility, const void* tags,
                                             int fileType) = 0;
  virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t handle, const char* path, uint32_t priority) = 0;
};

class ISteamScreenshots {
 public:
  virtual ScreenshotHandle AddScreenshotToLibrary(const char* path, const char* thumbnail, int width, int height) = 0;
  // With the hook on, the library does not take the picture itself but sends
  // ScreenshotRequested_t, and the game has to supply the screenshot.
  virtual void HookScreenshots(bool hook) = 0;
};

struct SteamUGCDetails_t;
// A query is created, given its options, sent, read by index once its result has arrived, and then
// released. An item update is started, given its changes and submitted. Options and changes have
// to be set before the send or the submit.
class ISteamUGC {
 public:
  // Pages count from 1 and hold up to 50 items, so 120 matches take pages 1 to 3.
  virtual UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int list, int matching, int sort,
                                                     uint32_t creatorApp, uint32_t consumerApp, uint32_t page) = 0;
  virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int type, int matching, uint32_t creatorApp,
                                                    uint32_t consumerApp, uint32_t page) = 0;
  virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
  virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
  // Every created query needs this call, even one that was never sent, or its memory stays held by
  // the library.
  virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
  virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool flag) = 0;
  virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool flag) = 0;
  // Permits an answer from the local cache if it is no older than the given seconds; cachedData in
  // the result tells whether that happened.
  virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
  virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* name) = 0;
  virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool flag) = 0;
  virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
  virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
  virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t id, uint32_t maxAgeSeconds) = 0;
  virtual SteamAPICall_t CreateItem(uint32_t consumerApp, int fileType) = 0;
  // Needs the id of an existing item, for a new one the id from CreateItemResult_t.
  virtual UGCUpdateHandle_t StartItemUpdate(uint32_t consumerApp, PublishedFileId_t id) = 0;
  virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
  virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
  virtual bool SetItemVisibility(UGCUpdateHandle_t update, int visibility) = 0;
  virtual bool SetItemTags(UGCUpdateHandle_t update, const char* const* tags, int count) = 0;
  virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
  virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
  virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) = 0;
  // Returns a status code; the two pointers receive the byte counts of the current stage, so the
  // total can change between stages.
  virtual int GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
  virtual SteamAPICall_t SubscribeItem(PublishedFileId_t id) = 0;
  virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t id) = 0;
  virtual uint32_t GetNumSubscribedItems() = 0;
  // Writes at most max ids and returns how many were written; GetNumSubscribedItems gives the room
  // needed.
  virtual uint32_t GetSubscribedItems(PublishedFileId_t* ids, uint32_t max) = 0;
  // A set of bit flags, so test single bits and do not compare the whole value.
  virtual uint32_t GetItemState(PublishedFileId_t id) = 0;
  virtual bool GetItemInstallInfo(PublishedFileId_t id, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                  uint32_t* timeStamp) = 0;
  virtual bool GetItemDownloadInfo(PublishedFileId_t id, uint64_t* downloaded, uint64_t* total) = 0;
};

// The client: the interface getters in the order of the interface record, then the hook.
class ISteamClient {
 public:
  // Returns an untyped pointer, so the caller must store it as the interface type that belongs to
  // the slot. Null means the version asked for is not offered.
  virtual void* GetInterface(int slot, HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void SetWarningMessageHook(SteamWarningHook hook) = 0;
};

// ---- result records ---------------------------------------------------------------------------
struct LeaderboardEntry_t {
  uint64_t steamId;
  int32_t globalRank;
  int32_t score;
  int32_t detailCount;
  UGCHandle_t ugc;
};
struct GameOverlayActivated_t { uint8_t active; };
// Can concern another game, so gameId has to be compared before the stats are taken as ready.
struct UserStatsReceived_t { uint64_t gameId; int32_t result; };
struct UserStatsStored_t { uint64_t gameId; int32_t result; };
struct UserAchievementStored_t { uint64_t gameId; };
// A completed search may still have found nothing: board is usable only when found is not 0.
struct LeaderboardFindResult_t { SteamLeaderboard_t board; uint8_t found; };
struct LeaderboardScoresDownloaded_t { SteamLeaderboard_t board; uint64_t entries; int32_t count; };
// On a board that keeps the best score, uploading 700 over 900 succeeds with scoreChanged 0.
// globalRankPrevious is 0 when there was no earlier entry.
struct LeaderboardScoreUploaded_t {
  uint8_t success;
  SteamLeaderboard_t board;
  int32_t score;
  uint8_t scoreChanged;
  int32_t globalRankNew;
  int32_t globalRankPrevious;
};
struct RemoteStorageFileShareResult_t { int32_t result; UGCHandle_t handle; };
struct RemoteStoragePublishFileResult_t { int32_t result; PublishedFileId_t id; };
struct RemoteStorageSubscribePublishedFileResult_t { int32_t result; PublishedFileId_t id; };
struct RemoteStorageUnsubscribePublishedFileResult_t { int32_t result; PublishedFileId_t id; };
struct RemoteStorageDownloadUGCResult_t {
  int32_t result;
  UGCHandle_t handle;
  uint32_t appId;
  int32_t size;
  char fileName[260];
  uint64_t owner;
};
struct RemoteStoragePublishedFileSubscribed_t { PublishedFileId_t id; uint32_t appId; };
struct RemoteStoragePublishedFileUnsubscribed_t { PublishedFileId_t id; uint32_t appId; };
struct ScreenshotRequested_t { uint8_t unused; };
// numResults counts the items of this page and bounds the index of GetQueryUGCResult, while
// totalMatching counts all pages.
struct SteamUGCQueryCompleted_t {
  UGCQueryHandle_t handle;
  int32_t result;
  uint32_t numResults;
  uint32_t totalMatching;
  uint8_t cachedData;
};
// The text arrays alone take 9670 bytes, so copies are costly on the stack. title and tags have
// one byte more than 128 and 1024 for the terminator.
struct SteamUGCDetails_t {
  PublishedFileId_t id;
  int32_t result;
  int32_t fileType;
  uint32_t creatorApp;
  uint32_t consumerApp;
  char title[129];
  char description[8000];
  uint64_t owner;
  uint32_t timeCreated;
  uint32_t timeUpdated;
  uint32_t timeAddedToUserList;
  int32_t visibility;
  uint8_t banned;
  uint8_t acceptedForUse;
  // Not 0 when the tag list was too long for tags, which then holds only part of it.
  uint8_t tagsTruncated;
  char tags[1025];
  UGCHandle_t file;
  UGCHandle_t previewFile;
  char fileName[260];
  int32_t fileSize;
  int32_t previewFileSize;
  char url[256];
  uint32_t votesUp;
  uint32_t votesDown;
  float score;
  uint32_t numChildren;
};
struct SteamUGCRequestUGCDetailsResult_t { SteamUGCDetails_t details; uint8_t cachedData; };
// The id is meaningful only when result reports success. With legalAgreementRequired set, the item
// stays hidden from others until the user accepts the workshop agreement.
struct CreateItemResult_t { int32_t result; PublishedFileId_t id; uint8_t legalAgreementRequired; };
struct SubmitItemUpdateResult_t { int32_t result; uint8_t legalAgreementRequired; };
// Sent for items of other applications too, so appId has to be compared first.
struct ItemInstalled_t { uint32_t appId; PublishedFileId_t id; };

// Callback ids.
enum : int {
  // An id and its record type belong together: the result arrives as an untyped pointer, and a
  // wrong pairing reads the wrong fields without any error. The ids are grouped by interface, with
  // 1101 to 1106 for stats and leaderboards and 3401 to 3405 for workshop items.
  kCb_GameOverlayActivated = 331,
  kCb_UserStatsReceived = 1101,
  kCb_UserStatsStored = 1102,
  kCb_UserAchievementStored = 1103,
  kCb_LeaderboardFindResult = 1104,
  kCb_LeaderboardScoresDownloaded = 1105,
  kCb_LeaderboardScoreUploaded = 1106,
  kCb_RemoteStorageFileShareResult = 1307,
  kCb_RemoteStoragePublishFileResult = 1309,
  kCb_RemoteStorageSubscribeResult = 1313,
  kCb_RemoteStorageUnsubscribeResult = 1315,
  kCb_RemoteStorageDownloadUGCResult = 1317,
  kCb_RemoteStoragePublishedFileSubscribed = 1321,
  kCb_RemoteStoragePublishedFileUnsubscribed = 1322,
  kCb_ScreenshotRequested = 2302,
  kCb_SteamUGCQueryCompleted = 3401,
  kCb_SteamUGCRequestUGCDetailsResult = 3402,
  kCb_CreateItemResult = 3403,
  kCb_SubmitItemUpdateResult = 3404,
  kCb_ItemInstalled = 3405,
};

// The flat entry points, in the order they are taken.
extern "C" {
using SteamAPI_Init_t = bool (*)();
using SteamAPI_InitSafe_t = bool (*)();
using SteamClient_t = ISteamClient* (*)();
using SteamAPI_RunCallbacks_t = void (*)();
using SteamAPI_Shutdown_t = void (*)();
using SteamAPI_GetHSteamUser_t = HSteamUser (*)();
using SteamAPI_GetHSteamPipe_t = HSteamPipe (*)();
using SteamAPI_RegisterCallback_t = void (*)(CCallbackBase* object, int callbackId);
using SteamAPI_UnregisterCallback_t = void (*)(CCallbackBase* object);
using SteamAPI_RegisterCallResult_t = void (*)(CCallbackBase* object, SteamAPICall_t call);
using SteamAPI_UnregisterCallResult_t = void (*)(CCallbackBase* object, SteamAPICall_t call);
}
