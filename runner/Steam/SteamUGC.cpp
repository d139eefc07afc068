// Workshop items through the store library's UGC interface.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Steam/SteamInternal.h"
#include "runner/Steam/SteamMaps.h"
#include "runner/Steam/SteamOps.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/FileHelpers.h"

namespace {

// Each null before start-up or when the library did not hand it out; every operation without its
// interface answers as when the store is not running (the result handlers run only behind one
// that found it).
ISteamUGC* Ugc() { return Steam_Interface<&SteamInterfaces::ugc>(); }
ISteamUser* User() { return Steam_Interface<&SteamInterfaces::user>(); }
ISteamRemoteStorage* Storage() { return Steam_Interface<&SteamInterfaces::remoteStorage>(); }
// Scripts hold ids and handles as signed 64-bit numbers, the library as unsigned ones. U and S
// convert without changing a bit: 0xFFFFFFFFFFFFFFFF reaches a script as -1, and -1 turns back
// into the same handle.
uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }
int64_t S(uint64_t v) { return static_cast<int64_t>(v); }

// `text` is a path the library copied into `room` bytes. One that fills them may have been cut
// short, and a cut path names a parent of the item's folder (or of a legacy item's file): it
// opens nothing.
void AllowFolder(const char* text, size_t room, uint32_t state) {
  // For a room of 512, a text of 510 characters passes (511 < 512) and one of 511 is refused. With
  // no terminator at all strnlen answers 512, which is refused as well, so the std::string below
  // is built from terminated text.
  if (strnlen(text, room) + 1 >= room) return;
  std::string folder(text);
  // A legacy item's path names its file.
  if ((state & 2u) != 0) {
    // "/a/b/item.bin" becomes "/a/b". A name without a slash, or with its one slash in front,
    // leaves an empty folder, which is turned away below.
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  }
  // A folder already covered is not added again, so repeated calls for one item do not make the
  // whitelist grow.
  if (folder.empty() || Whitelist_MatchesPrefix(&FileWriteWhitelist, folder.c_str())) return;
  DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", folder.c_str());
  Whitelist_Add(&FileWriteWhitelist, folder.c_str(), true);
}

// The ids of the subscribed items, `reported` being the count the library gives. The room grows
// with what it hands over rather than with that count: a count far above the items it holds (up
// to four billion) must not take memory for every one of them.
std::vector<PublishedFileId_t> SubscribedItems(uint32_t reported) {
  constexpr uint32_t kFirstRoom = 4096;
  // A count of 0 gives an empty vector, and the loop ends on its first pass.
  std::vector<PublishedFileId_t> ids(std::min(reported, kFirstRoom));
  for (;;) {
    const auto room = static_cast<uint32_t>(ids.size());
    // Held to the room that was offered, so a larger answer cannot make the resize below invent
    // ids.
    const uint32_t got = std::min(Ugc()->GetSubscribedItems(ids.data(), room), room);
    // Fewer ids than room means the library has no more; a room equal to the count means nothing
    // further was announced. A count of 10000 is tried with rooms of 4096, 8192 and 10000.
    if (got < room || room == reported) {
      ids.resize(got);
      return ids;
    }
    // Doubled in 64 bits, because a room of 2147483648 or more would wrap in 32. The next pass
    // asks for the whole list again and overwrites the ids it already had.
    ids.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{room} * 2, reported)));
  }
}

// Opens the folder of one installed item to the file functions. An item without install data is
// passed over silently. The callers have made sure that Ugc() is not null.
void AllowInstallFolder(PublishedFileId_t id) {
  const uint32_t state = Ugc()->GetItemState(id);
  uint64_t size = 0;
  uint32_t stamp = 0;
  char folder[1024] = {};
  if (!Ugc()->GetItemInstallInfo(id, &size, folder, sizeof(folder), &stamp)) return;
  // A text that filled the buffer now measures 1023 characters, and AllowFolder refuses it as
  // possibly cut.
  folder[sizeof(folder) - 1] = '\0';
  AllowFolder(folder, sizeof(folder), state);
}

// The two keys that every request's event starts with. The `id` matches the number the built-in
// returned, which is how a script pairs event and request.
int32_t EventMap(int32_t id, const char* type) {
  const DsMapPair pairs[] = {{"id", static_cast<double>(id), nullptr}, {"event_type", 0, type}};
  return DsMap_CreateFromPairs(2, pairs);
}

// For events that the store sends unasked: they answer no request, so the map has no `id` key.
void PostItemEvent(const char* type, PublishedFileId_t item) {
  const DsMapPair pairs[] = {{"event_type", 0, type}};
  const int32_t map = DsMap_CreateFromPairs(1, pairs);
  // Stored as an int64 because a double holds whole numbers exactly only up to 2^53, and a 64-bit
  // id may lie above that.
  SteamMap_AddInt64(map, "published_file_id", S(item));
  Async_PostEvent(map, kSteamAsyncEvent);
}

// Listens for subscriptions, removals and installs, also those made outside the game, and turns
// them into script events. The callbacks are bound to this object, so it has to live as long as
// they may fire.
class CUGCCallbacks {
 public:
  CUGCCallbacks()
      : subscribed_(this, &CUGCCallbacks::OnSubscribed),
        unsubscribed_(this, &CUGCCallbacks::OnUnsubscribed),
        installed_(this, &CUGCCallbacks::OnInstalled) {}

 private:
  void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* r) {
    // Events about items of another app are dropped; the two handlers below do the same.
    if (r->appId != Steam_UtilsAppId()) return;
    // The log shows the low 32 bits only: id 4294967301 prints as 5. The event carries the full
    // id.
    DebugConsole->Output("Steam UGC - an item was subscribed (%ld)\n", static_cast<long>(r->id & 0xFFFFFFFFu));
    PostItemEvent("ugc_item_subscribed", r->id);
  }
  void OnUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* r) {
    if (r->appId != Steam_UtilsAppId()) return;
    DebugConsole->Output("Steam UGC - an item was unsubscribed (%ld)\n", static_cast<long>(r->id & 0xFFFFFFFFu));
    PostItemEvent("ugc_item_unsubscribed", r->id);
  }
  void OnInstalled(ItemInstalled_t* r) {
    if (r->appId != Steam_UtilsAppId()) return;
    DebugConsole->Output("SteamUGC - an item was installed (%x)\n", static_cast<unsigned>(r->id & 0xFFFFFFFFu));
    // Done before the event is posted, so that the folder is already open when the script reacts
    // to it. Without the interface the event is still sent.
    if (Ugc() != nullptr) AllowInstallFolder(r->id);
    PostItemEvent("ugc_item_installed", r->id);
  }
  SteamCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t, kCb_RemoteStoragePublishedFileSubscribed>
      subscribed_;
  SteamCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t, kCb_RemoteStoragePublishedFileUnsubscribed>
      unsubscribed_;
  SteamCallback<CUGCCallbacks, ItemInstalled_t, kCb_ItemInstalled> installed_;
};

// Owned here, from Steam_UGC_Init to Steam_UGC_Shutdown.
CUGCCallbacks* g_ugcCallbacks = nullptr;

// Writes one item's details into `map`, for both query results and single item requests. Ids and
// file handles go in as int64, while counts, times and sizes go in as reals.
void AddDetails(int32_t map, const SteamUGCDetails_t& d) {
  // The fields are fixed arrays that may be full to the last byte, so the length is bounded by the
  // array and not left to a terminator.
  auto text = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
  SteamMap_AddInt64(map, "published_file_id", S(d.id));
  SteamMap_AddReal(map, "result", d.result);
  SteamMap_AddReal(map, "file_type", d.fileType);
  SteamMap_AddReal(map, "creator_app_id", d.creatorApp);
  SteamMap_AddReal(map, "consumer_app_id", d.consumerApp);
  SteamMap_AddText(map, "title", text(d.title, sizeof(d.title)).c_str());
  SteamMap_AddText(map, "description", text(d.description, sizeof(d.description)).c_str());
  SteamMap_AddInt64(map, "steam_id_owner", S(d.owner));
  SteamMap_AddReal(map, "time_created", d.timeCreated);
  SteamMap_AddReal(map, "time_updated", d.timeUpdated);
  SteamMap_AddReal(map, "time_added_to_user_list", d.timeAddedToUserList);
  SteamMap_AddReal(map, "visibility", d.visibility);
  SteamMap_AddReal(map, "banned", d.banned != 0 ? 1 : 0);
  SteamMap_AddReal(map, "accepted_for_use", d.acceptedForUse != 0 ? 1 : 0);
  SteamMap_AddReal(map, "tags_truncated", d.tagsTruncated != 0 ? 1 : 0);
  SteamMap_AddText(map, "tags", text(d.tags, sizeof(d.tags)).c_str());
  SteamMap_AddInt64(map, "handle_file", S(d.file));
  SteamMap_AddInt64(map, "handle_preview_file", S(d.previewFile));
  SteamMap_AddText(map, "filename", text(d.fileName, sizeof(d.fileName)).c_str());
  SteamMap_AddReal(map, "file_size", d.fileSize);
  SteamMap_AddReal(map, "preview_file_size", d.previewFileSize);
  SteamMap_AddText(map, "url", text(d.url, sizeof(d.url)).c_str());
  SteamMap_AddReal(map, "votes_up", d.votesUp);
  SteamMap_AddReal(map, "votes_down", d.votesDown);
  SteamMap_AddReal(map, "score", static_cast<double>(d.score));
  SteamMap_AddReal(map, "num_children", d.numChildren);
  // The low 32 bits of the owner's steam id are the account number. It is read as signed, so
  // 0xFFFFFFFF would appear as -1.
  SteamMap_AddReal(map, "account_id_owner", static_cast<int32_t>(static_cast<uint32_t>(d.owner & 0xFFFFFFFFu)));
}

// What a request's result handler keeps besides its request id: the destination name the script
// gave (downloads) and the query handle it sent (queries). A result that reports an I/O failure
// carries no valid fields, so the handle released and reported is the one sent.
struct UgcRequestExtra {
  std::string text;
  // Stays 0 for requests other than queries.
  UGCQueryHandle_t query = 0;
};

// One class per request; each reports its request id in its event map.
template <class Result, int Id>
class UgcRequest final : public SteamCallResult {
 public:
  using Fill = void (*)(int32_t map, const Result& result, bool ioFailure, const UgcRequestExtra& extra);
  // `fill` writes the fields that belong to one kind of request; creating and posting the map is
  // the same for all of them and sits in OnResult.
  UgcRequest(int32_t requestId, const char* type, Fill fill, UgcRequestExtra extra)
      : SteamCallResult(Id, true), requestId_(requestId), type_(type), fill_(fill), extra_(std::move(extra)) {}
  int GetCallbackSizeBytes() override { return sizeof(Result); }

 protected:
  // `fill` also runs after an I/O failure, so that the script gets an event for its request in
  // that case too. Each fill function therefore has to check the flag before it trusts a field.
  bool OnResult(void* result, bool ioFailure) override {
    const int32_t map = EventMap(requestId_, type_);
    fill_(map, *static_cast<const Result*>(result), ioFailure, extra_);
    Async_PostEvent(map, kSteamAsyncEvent);
    return false;
  }

 private:
  int32_t requestId_;
  // Kept as a bare pointer: the callers pass string literals, which outlive the request.
  const char* type_;
  Fill fill_;
  UgcRequestExtra extra_;
};

// The common path of the asynchronous workshop calls: take an id, build the handler, issue the
// library call, attach the handler to it and return the id. `fill` and `issue` are plain function
// pointers, so the lambdas passed in cannot capture; what they need travels through `context` or
// `extra`.
template <class Result, int Id>
double Request(const char* type, typename UgcRequest<Result, Id>::Fill fill, SteamAPICall_t (*issue)(void*),
               void* context, UgcRequestExtra extra = {}) {
  const int32_t id = Http_TakeRequestId();
  auto* handler = new UgcRequest<Result, Id>(id, type, fill, std::move(extra));
  // `issue` runs here, before Request returns, so `context` may point at the caller's locals. What
  // is needed when the result arrives must go into `extra` instead.
  Steam_AttachOneShot(handler, issue(context));
  return id;
}

// After an I/O failure the library's code is not valid, so 0 is reported; success is 1, so a
// script testing for 1 sees the failure.
double Code(bool ioFailure, int32_t result) { return ioFailure ? 0 : result; }

}  // namespace

// Registers the callbacks, then opens the folders of items that are already installed. Items that
// arrive later are handled by OnInstalled.
void Steam_UGC_Init() {
  g_ugcCallbacks = new CUGCCallbacks();
  if (Steam_LoggedOn()) {
    DebugConsole->Output("Logged in steam user id %ld\n",
                         static_cast<long>(User()->GetSteamID() & 0xFFFFFFFFu));
  }
  if (Ugc() == nullptr) {
    DebugConsole->Output("SteamUGC is NULL, stopping init\n");
    return;
  }
  const uint32_t n = Ugc()->GetNumSubscribedItems();
  DebugConsole->Output("Found %d subscribed items\n", static_cast<int>(n));
  // Without subscriptions there is no folder to open.
  if (n == 0) return;
  for (const PublishedFileId_t id : SubscribedItems(n)) AllowInstallFolder(id);
}

void Steam_UGC_Shutdown() {
  delete g_ugcCallbacks;
  g_ugcCallbacks = nullptr;
}

// Queries the lists of the user who is logged in, for items used by this app. It needs the user
// interface as well, to learn the account.
int64_t Ugc_CreateQueryUser(int list, int matching, int sort, int page) {
  if (Ugc() == nullptr || User() == nullptr) return -1;
  // The account number is the low half of the steam id: 0x0110000100000005 gives 5.
  const auto account = static_cast<uint32_t>(User()->GetSteamID() & 0xFFFFFFFFu);
  return S(Ugc()->CreateQueryUserUGCRequest(account, list, matching, sort, 0, Steam_UtilsAppId(),
                                            static_cast<uint32_t>(page)));
}
// As above, but with the account and both app ids chosen by the caller, so the user interface is
// not needed. A -1 can also come from the library, whose invalid query handle has all bits set.
int64_t Ugc_CreateQueryUserEx(int list, int matching, int sort, int page, uint32_t account, uint32_t creator,
                              uint32_t consumer) {
  if (Ugc() == nullptr) return -1;
  return S(Ugc()->CreateQueryUserUGCRequest(account, list, matching, sort, creator, consumer,
                                            static_cast<uint32_t>(page)));
}
int64_t Ugc_CreateQueryAll(int type, int matching, int page) {
  if (Ugc() == nullptr) return -1;
  return S(Ugc()->CreateQueryAllUGCRequest(type, matching, 0, Steam_UtilsAppId(), static_cast<uint32_t>(page)));
}
int64_t Ugc_CreateQueryAllEx(int type, int matching, int page, uint32_t creator, uint32_t consumer) {
  if (Ugc() == nullptr) return -1;
  return S(Ugc()->CreateQueryAllUGCRequest(type, matching, creator, consumer, static_cast<uint32_t>(page)));
}
// This and the option calls below act on a query that has been created but not yet sent. They
// answer 1 when the library accepts the setting, 0 when it refuses and -1 without the interface.
double Ugc_QueryAddRequiredTag(int64_t q, const char* tag) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->AddRequiredTag(U(q), tag) ? 1 : 0;
}
double Ugc_QueryAddExcludedTag(int64_t q, const char* tag) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->AddExcludedTag(U(q), tag) ? 1 : 0;
}
double Ugc_QuerySetReturnLongDescription(int64_t q, int flag) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetReturnLongDescription(U(q), flag != 0) ? 1 : 0;
}
double Ugc_QuerySetReturnTotalOnly(int64_t q, int flag) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetReturnTotalOnly(U(q), flag != 0) ? 1 : 0;
}
double Ugc_QuerySetAllowCachedResponse(int64_t q, int age) {
  if (Ugc() == nullptr) return -1;
  // A negative age wraps to a large one: -1 becomes 4294967295, which lets very old cached data
  // through.
  return Ugc()->SetAllowCachedResponse(U(q), static_cast<uint32_t>(age)) ? 1 : 0;
}
double Ugc_QuerySetCloudFileNameFilter(int64_t q, const char* name) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetCloudFileNameFilter(U(q), name) ? 1 : 0;
}
double Ugc_QuerySetMatchAnyTag(int64_t q, int flag) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetMatchAnyTag(U(q), flag != 0) ? 1 : 0;
}
double Ugc_QuerySetSearchText(int64_t q, const char* text) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetSearchText(U(q), text) ? 1 : 0;
}
double Ugc_QuerySetRankedByTrendDays(int64_t q, int days) {
  if (Ugc() == nullptr) return -1;
  // The cast is for the library's unsigned parameter; a negative number of days would arrive as a
  // huge one.
  return Ugc()->SetRankedByTrendDays(U(q), static_cast<uint32_t>(days)) ? 1 : 0;
}

// Sends a prepared query and returns the request id. The event has a `results_list` of one map per
// item, but only when the query succeeded and found something, so a script has to check for that
// key.
double Ugc_SendQuery(int64_t query) {
  if (Ugc() == nullptr) return -1;
  return Request<SteamUGCQueryCompleted_t, kCb_SteamUGCQueryCompleted>(
      "ugc_query",
      [](int32_t map, const SteamUGCQueryCompleted_t& r, bool io, const UgcRequestExtra& extra) {
        SteamMap_AddReal(map, "result", Code(io, r.result));
        SteamMap_AddReal(map, "num_results", r.numResults);
        SteamMap_AddReal(map, "total_matching", r.totalMatching);
        SteamMap_AddInt64(map, "ugc_query_handle", S(extra.query));
        SteamMap_AddReal(map, "cached_data", r.cachedData != 0 ? 1 : 0);
        // The order matters: after an I/O failure the fields of `r` are not valid, so the flag is
        // tested first.
        if (!io && r.result == 1 && r.numResults > 0) {
          int32_t list;
          {
            // The lock covers just the creation. In this function it is taken anew for each
            // registry change, so it is not held while the library is asked for a result.
            DsLockGuard lock;
            list = DsList_Create();
          }
          // Can be added while still empty: the map refers to the list by index, so entries added
          // afterwards show up in it.
          SteamMap_AddList(map, "results_list", list);
          // The results of a page are held from index 0 on: the first index the store refuses
          // ends them, so a count larger than what it holds cannot keep the step asking.
          for (uint32_t i = 0; i < r.numResults; ++i) {
            // On the heap because the struct carries its long texts inside itself; zeroed so that
            // unfilled fields read as 0 or empty.
            auto* details = new SteamUGCDetails_t{};
            const bool held = Ugc()->GetQueryUGCResult(r.handle, i, details);
            if (held) {
              int32_t entry;
              {
                DsLockGuard lock;
                entry = DsMap_Create();
              }
              AddDetails(entry, *details);
              DsLockGuard lock;
              DsList_AddMapMarked(list, entry);
            }
            delete details;
            if (!held) break;
          }
        }
        // Has to follow the loop, which reads the results through this query. It also runs after a
        // failure, since otherwise a failed query would keep its handle for good.
        Ugc()->ReleaseQueryUGCRequest(extra.query);
      },
      [](void* c) { return Ugc()->SendQueryUGCRequest(*static_cast<uint64_t*>(c)); }, &query,
      UgcRequestExtra{{}, U(query)});
}

double Ugc_RequestItemDetails(int64_t id, int maxAge) {
  if (Ugc() == nullptr) return -1;
  // The address of this local is handed over as the context, which is fine because the lambda
  // reads it before Request returns.
  struct Args { uint64_t id; uint32_t age; } args{U(id), static_cast<uint32_t>(maxAge)};
  return Request<SteamUGCRequestUGCDetailsResult_t, kCb_SteamUGCRequestUGCDetailsResult>(
      "ugc_item_details",
      [](int32_t map, const SteamUGCRequestUGCDetailsResult_t& r, bool io, const UgcRequestExtra&) {
        SteamMap_AddReal(map, "result", Code(io, r.details.result));
        SteamMap_AddReal(map, "cached_data", r.cachedData != 0 ? 1 : 0);
        // After a failure the event has just the id, the type, `result` and `cached_data`.
        if (!io && r.details.result == 1) AddDetails(map, r.details);
      },
      [](void* c) {
        auto* a = static_cast<Args*>(c);
        return Ugc()->RequestUGCDetails(a->id, a->age);
      },
      &args);
}

// Asks for a new, empty workshop item. Its id comes with the event and is what Ugc_StartItemUpdate
// needs to give the item content.
double Ugc_CreateItem(uint32_t consumer, int fileType) {
  if (Ugc() == nullptr) return -1;
  struct Args { uint32_t app; int type; } args{consumer, fileType};
  return Request<CreateItemResult_t, kCb_CreateItemResult>(
      "ugc_create_item",
      [](int32_t map, const CreateItemResult_t& r, bool io, const UgcRequestExtra&) {
        SteamMap_AddReal(map, "result", Code(io, r.result));
        SteamMap_AddReal(map, "legal_agreement_required", r.legalAgreementRequired != 0 ? 1 : 0);
        // Put in whatever the outcome; the id has a meaning only when `result` is 1.
        SteamMap_AddInt64(map, "published_file_id", S(r.id));
      },
      [](void* c) {
        auto* a = static_cast<Args*>(c);
        return Ugc()->CreateItem(a->app, a->type);
      },
      &args);
}

// Opens an update and returns its handle. The Ugc_SetItem calls below collect changes on that
// handle, and nothing is sent until Ugc_SubmitItemUpdate.
std::optional<int64_t> Ugc_StartItemUpdate(uint32_t consumer, int64_t id) {
  if (Ugc() == nullptr) return std::nullopt;
  return S(Ugc()->StartItemUpdate(consumer, U(id)));
}
double Ugc_SetItemTitle(int64_t u, const char* title) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetItemTitle(U(u), title) ? 1 : 0;
}
double Ugc_SetItemDescription(int64_t u, const char* text) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetItemDescription(U(u), text) ? 1 : 0;
}
double Ugc_SetItemVisibility(int64_t u, int visibility) {
  if (Ugc() == nullptr) return -1;
  return Ugc()->SetItemVisibility(U(u), visibility) ? 1 : 0;
}

double Ugc_SetItemTags(int64_t u, const std::vector<std::string>& tags) {
  if (Ugc() == nullptr) return -1;
  // An empty list is refused here, so this call cannot be used to remove an item's tags.
  if (tags.empty()) return 0;
  std::vector<const char*> texts;
  // The pointers borrow from `tags`. The loop variable must stay a reference: with a copy they
  // would point at strings destroyed at the end of each turn.
  for (const auto& tag : tags) texts.push_back(tag.c_str());
  return Ugc()->SetItemTags(U(u), texts.data(), static_cast<int>(texts.size())) ? 1 : 0;
}

namespace {
bool FolderExists(const std::string& path) {
  // A folder opens as a directory listing; the file layer reports it through its reader.
  return !path.empty() && File_DirectoryExists(path.c_str());
}
}  // namespace

// Looks for the folder in the save area first and in the game's bundle second, so a folder in the
// save area wins over one of the same name that came with the game.
double Ugc_SetItemContent(int64_t u, const char* folder) {
  if (Ugc() == nullptr) return -1;
  std::string path;
  File_ResolveSavePath(path, folder);
  if (!FolderExists(path)) {
    // Overwrites the save path that was just tried; from here on `path` is the bundle's.
    File_ResolveBundlePath(path, folder);
    if (!FolderExists(path)) {
      DebugConsole->Output("ERROR:failed to find content directory %s\n", folder);
      return 0;
    }
  }
  DebugConsole->Output("Found content directory: %s\n", path.c_str());
  const bool ok = Ugc()->SetItemContent(U(u), path.c_str());
  DebugConsole->Output("SetItemContent result=%d\n", ok ? 1 : 0);
  return ok ? 1 : 0;
}

// The library gets the full path that was found, not the name from the script. A missing file
// answers 0 without reaching the library.
double Ugc_SetItemPreview(int64_t u, const char* file) {
  if (Ugc() == nullptr) return -1;
  const std::string path = File_ExistingPath(file);
  if (path.empty()) {
    DebugConsole->Output("ERROR:failed to find preview file %s\n", file);
    return 0;
  }
  DebugConsole->Output("found preview file: %s\n", path.c_str());
  const bool ok = Ugc()->SetItemPreview(U(u), path.c_str());
  DebugConsole->Output("SetItemPreview result=%d\n", ok ? 1 : 0);
  return ok ? 1 : 0;
}

double Ugc_SubmitItemUpdate(int64_t update, const char* note) {
  if (Ugc() == nullptr) return -1;
  // `note` is passed on as a bare pointer: the library call is issued before this function
  // returns, while the caller's text still exists.
  struct Args { uint64_t u; const char* note; } args{U(update), note};
  return Request<SubmitItemUpdateResult_t, kCb_SubmitItemUpdateResult>(
      "ugc_update_item",
      [](int32_t map, const SubmitItemUpdateResult_t& r, bool io, const UgcRequestExtra&) {
        SteamMap_AddReal(map, "result", Code(io, r.result));
        SteamMap_AddReal(map, "legal_agreement_required", r.legalAgreementRequired != 0 ? 1 : 0);
      },
      [](void* c) {
        auto* a = static_cast<Args*>(c);
        return Ugc()->SubmitItemUpdate(a->u, a->note);
      },
      &args);
}

// Reports how far a submitted update has come. The answer is 1 whatever the status is; an update
// the library does not know shows in the map as status 0, "Invalid".
double Ugc_GetItemUpdateProgress(int64_t update, int32_t map) {
  if (Ugc() == nullptr) return -1;
  uint64_t processed = 0, total = 0;
  const int status = Ugc()->GetItemUpdateProgress(U(update), &processed, &total);
  // The library has been asked by now, but there is no map to fill.
  if (map < 0) return 1;
  static constexpr const char* kStatus[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                            "UploadingPreviewFile", "CommittingChanges"};
  SteamMap_Clear(map);
  SteamMap_AddReal(map, "status_code", status);
  // The range test guards the table, which has entries 0 to 5: 3 gives "UploadingContent", while 6
  // or -1 gives "unknown".
  SteamMap_AddText(map, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
  SteamMap_AddReal(map, "bytes_processed", static_cast<double>(processed));
  SteamMap_AddReal(map, "bytes_total", static_cast<double>(total));
  return 1;
}

namespace {
// Shared by subscribing and unsubscribing, whose result structs both have `result` and `id`; the
// event type and the library call are what differ.
template <class Result, int Id>
double SubscribeRequest(const char* type, int64_t item, SteamAPICall_t (*issue)(void*)) {
  // A local copy whose address becomes the context; `issue` reads it before this function returns.
  uint64_t id = U(item);
  return Request<Result, Id>(
      type,
      [](int32_t map, const Result& r, bool io, const UgcRequestExtra&) {
        SteamMap_AddReal(map, "result", Code(io, r.result));
        SteamMap_AddInt64(map, "published_file_id", S(r.id));
      },
      issue, &id);
}
}  // namespace

double Ugc_SubscribeItem(int64_t id) {
  if (Ugc() == nullptr) return -1;
  return SubscribeRequest<RemoteStorageSubscribePublishedFileResult_t, kCb_RemoteStorageSubscribeResult>(
      "ugc_subscribe_item", id, [](void* c) { return Ugc()->SubscribeItem(*static_cast<uint64_t*>(c)); });
}
double Ugc_UnsubscribeItem(int64_t id) {
  if (Ugc() == nullptr) return -1;
  return SubscribeRequest<RemoteStorageUnsubscribePublishedFileResult_t, kCb_RemoteStorageUnsubscribeResult>(
      "ugc_unsubscribe_item", id, [](void* c) { return Ugc()->UnsubscribeItem(*static_cast<uint64_t*>(c)); });
}

double Ugc_NumSubscribedItems() {
  if (Ugc() == nullptr) return -1;
  return Ugc()->GetNumSubscribedItems();
}

double Ugc_GetSubscribedItems(int32_t list) {
  if (Ugc() == nullptr) return -1;
  const uint32_t n = Ugc()->GetNumSubscribedItems();
  // A negative index cannot name a list, so nothing is looked up.
  if (list < 0) return 0;
  // Held from the lookup to the last insertion, so the list cannot be destroyed by another thread
  // in between.
  DsLockGuard lock;
  if (DsList_Get(list) == nullptr) return 0;
  // Cleared before the count is tested, so that a user without subscriptions gets an empty list
  // and not the old content.
  DsList_ClearByIndex(list);
  if (n == 0) return 0;
  const std::vector<PublishedFileId_t> ids = SubscribedItems(n);
  for (const PublishedFileId_t id : ids) DsList_AddInt64(list, S(id));
  // The number of ids delivered, which may be lower than the count the library reported.
  return static_cast<double>(ids.size());
}

// Tells where an installed item lies and how large it is. The folder is also opened to the file
// functions, even when `map` is negative and nothing is stored.
double Ugc_GetItemInstallInfo(int64_t id, int32_t map) {
  if (Ugc() == nullptr) return -1;
  const uint32_t state = Ugc()->GetItemState(U(id));
  uint64_t size = 0;
  uint32_t stamp = 0;
  char folder[512] = {};
  const bool ok = Ugc()->GetItemInstallInfo(U(id), &size, folder, sizeof(folder), &stamp);
  folder[sizeof(folder) - 1] = '\0';
  if (map >= 0) {
    // Cleared also when the item is not installed, so the map cannot show the data of an earlier
    // item.
    SteamMap_Clear(map);
    if (ok) {
      SteamMap_AddReal(map, "size_on_disk", static_cast<double>(size));
      // Bit 1 of the state marks a legacy item; `folder` then names its file, and AllowFolder
      // opens the folder around it.
      SteamMap_AddReal(map, "legacy_item", (state & 2u) != 0 ? 1 : 0);
      SteamMap_AddText(map, "folder", folder);
    }
  }
  if (!ok) return 0;
  AllowFolder(folder, sizeof(folder), state);
  return 1;
}

// Reports the state and download progress of an item. If the library has no download data, the map
// is left empty and the answer is 0.
double Ugc_GetItemUpdateInfo(int64_t id, int32_t map) {
  if (Ugc() == nullptr) return -1;
  uint64_t downloaded = 0, total = 0;
  const bool ok = Ugc()->GetItemDownloadInfo(U(id), &downloaded, &total);
  const uint32_t state = Ugc()->GetItemState(U(id));
  if (map >= 0) {
    SteamMap_Clear(map);
    if (ok) {
      // Picks one bit of the state as 1 or 0; the shift binds tighter than the `&`. A state of 12
      // is 8 + 4, so bits 3 and 2 are set: installed, but in need of an update.
      auto bit = [state](int b) { return (state >> b & 1u) != 0 ? 1.0 : 0.0; };
      SteamMap_AddReal(map, "needs_update", bit(3));
      SteamMap_AddReal(map, "is_downloading", bit(4));
      SteamMap_AddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
      SteamMap_AddReal(map, "bytes_total", static_cast<double>(total));
      SteamMap_AddReal(map, "is_legacy", bit(1));
      SteamMap_AddReal(map, "is_download_pending", bit(5));
      SteamMap_AddReal(map, "is_installed", bit(2));
    }
  }
  return ok ? 1 : 0;
}

double Ugc_Download(int64_t handle, const char* destination) {
  // The destination goes through the save-area resolver, so a name cannot lead the library to
  // write outside the save area.
  if (Storage() == nullptr) return -1;
  std::string path;
  // Turns the script's name into the full path that the library will write to.
  File_ResolveSavePath(path, destination);
  if (path.empty()) return -1;  // the resolver has reported the refusal
  // Holds its own copy of the path, which lives until Request has issued the call.
  struct Args { uint64_t handle; std::string path; } args{U(handle), path};
  // The event gives back the name as the script wrote it, cut to 1023 characters, and not the
  // resolved path.
  std::string dest = std::string(destination).substr(0, 1023);
  return Request<RemoteStorageDownloadUGCResult_t, kCb_RemoteStorageDownloadUGCResult>(
      "ugc_download",
      [](int32_t map, const RemoteStorageDownloadUGCResult_t& r, bool io, const UgcRequestExtra& extra) {
        SteamMap_AddReal(map, "result", Code(io, r.result));
        // The name is a fixed array and may lack a terminator, so its length is bounded by the
        // array size.
        SteamMap_AddText(map, "original_filename", std::string(r.fileName, strnlen(r.fileName, sizeof(r.fileName))).c_str());
        SteamMap_AddText(map, "dest_filename", extra.text.c_str());
        SteamMap_AddInt64(map, "ugc_handle", S(r.handle));
      },
      [](void* c) {
        auto* a = static_cast<Args*>(c);
        return Storage()->UGCDownloadToLocation(a->handle, a->path.c_str(), 0);
      },
      &args, UgcRequestExtra{std::move(dest), 0});
}
