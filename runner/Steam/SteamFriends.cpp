// Overlay, screenshots, persona names and the user, utils and apps queries of the store library.
#include <string>

#include "runner/Code/Console.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Steam/SteamInternal.h"
#include "runner/Steam/SteamOps.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Steam/SteamMaps.h"

namespace {

// Wraps the user-facing store interfaces and keeps the little state that arrives by callback. Two
// heap objects, made by the Init functions and freed by the Shutdown functions, register for store
// callbacks and record a screenshot request and the overlay state, which the query functions read
// later. The other functions look up their interface on each call and fall back to a fixed answer
// when it is null. A persona name already known is delivered as an async event carrying the
// request id.
class ScreenshotCallbacks {
 public:
  ScreenshotCallbacks() : callback_(this, &ScreenshotCallbacks::OnRequested) {}
  bool requested = false;

 private:
  void OnRequested(ScreenshotRequested_t*) { requested = true; }
  // Declared after requested, so the flag is set up before registration. Its destructor
  // unregisters, so deleting the owner ends the callbacks.
  SteamCallback<ScreenshotCallbacks, ScreenshotRequested_t, kCb_ScreenshotRequested> callback_;
};

// Tracks whether the overlay is open. Unlike the screenshot flag, this one follows the latest
// callback and is not cleared by reading.
class CSteamFriendsCallbacks {
 public:
  CSteamFriendsCallbacks() : callback_(this, &CSteamFriendsCallbacks::OnOverlay) {}
  bool overlayActive = false;

 private:
  void OnOverlay(GameOverlayActivated_t* r) {
    overlayActive = r->active != 0;
    DebugConsole->Output(overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
  }
  SteamCallback<CSteamFriendsCallbacks, GameOverlayActivated_t, kCb_GameOverlayActivated> callback_;
};

ScreenshotCallbacks* g_screenshots = nullptr;
CSteamFriendsCallbacks* g_friends = nullptr;

// Indexed by the type a script passes: 0 opens "Friends" and 5 "Achievements". Changing the order
// changes what existing scripts open.
constexpr const char* kOverlayDialogs[6] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                            "Achievements"};

// Each null before start-up or when the library did not hand that interface out; an operation
// without its interface answers as when the store is not running, unless it has its own answer
// for that (overlay enabled, overlay dialogs, persona name).
ISteamUser* User() { return Steam_Interface<&SteamInterfaces::user>(); }
ISteamFriends* Friends() { return Steam_Interface<&SteamInterfaces::friends>(); }
ISteamUtils* Utils() { return Steam_Interface<&SteamInterfaces::utils>(); }
ISteamApps* Apps() { return Steam_Interface<&SteamInterfaces::apps>(); }
ISteamScreenshots* Screenshots() { return Steam_Interface<&SteamInterfaces::screenshots>(); }
// Building a std::string from null is undefined, so null becomes empty text.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void Steam_Screenshots_Init() {
  // Created before hooking, so a receiver is registered by the time requests are turned over to
  // the game.
  g_screenshots = new ScreenshotCallbacks();
  if (Screenshots() != nullptr) Screenshots()->HookScreenshots(true);
}
void Steam_Screenshots_Shutdown() {
  delete g_screenshots;
  g_screenshots = nullptr;
}
void Steam_Friends_Init() { g_friends = new CSteamFriendsCallbacks(); }
void Steam_Friends_Shutdown() {
  delete g_friends;
  g_friends = nullptr;
}

// Reads and clears the flag. Several requests between two calls are reported as a single 1.
double Steam_IsScreenshotRequested() {
  if (g_screenshots == nullptr || !g_screenshots->requested) return 0;
  g_screenshots->requested = false;
  return 1;
}

double Steam_SendScreenshot(const char* name, int32_t width, int32_t height) {
  if (Screenshots() == nullptr) return -1;
  const std::string path = File_ExistingPath(name);
  // An empty path means the file was not found; it is logged and answered with -1 before the
  // library is involved.
  if (path.empty()) {
    DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
    return -1;
  }
  return Screenshots()->AddScreenshotToLibrary(path.c_str(), nullptr, width, height);
}

double Steam_IsOverlayActivated() { return g_friends != nullptr && g_friends->overlayActive ? 1 : 0; }
double Steam_IsOverlayEnabled() { return Utils() != nullptr && Utils()->IsOverlayEnabled() ? 1 : 0; }

double Steam_ActivateOverlay(int32_t type) {
  // The bounds match the six dialogs: 5 is the last valid index, while 6 or -1 gives 0.
  if (Friends() == nullptr || type < 0 || type > 5) return 0;
  Friends()->ActivateGameOverlay(kOverlayDialogs[type]);
  return 1;
}
double Steam_ActivateOverlayBrowser(const char* url) {
  if (Friends() == nullptr) return 0;
  Friends()->ActivateGameOverlayToWebPage(url);
  return 1;
}
double Steam_ActivateOverlayStore(int32_t appId) {
  if (Friends() == nullptr) return 0;
  Friends()->ActivateGameOverlayToStore(static_cast<uint32_t>(appId), 0);
  return 1;
}
double Steam_ActivateOverlayUser(const char* dialog, int64_t steamId) {
  if (Friends() == nullptr) return 0;
  Friends()->ActivateGameOverlayToUser(dialog, static_cast<uint64_t>(steamId));
  return 1;
}

std::string Steam_GetPersonaName() {
  // Differs from the empty text used elsewhere: a missing interface yields a visible placeholder.
  if (Friends() == nullptr) return "Unknown";
  return Text(Friends()->GetPersonaName());
}

double Steam_GetUserPersonaName(int64_t steamId) {
  // No request id is taken: none will be answered.
  if (Friends() == nullptr) return 0;
  // The true asks for the name only, without the avatar. The call returns false when the name is
  // already at hand.
  const bool mustFetch = Friends()->RequestUserInformation(static_cast<uint64_t>(steamId), true);
  const int32_t id = Http_TakeRequestId();
  if (mustFetch) return id;
  const std::string name = Text(Friends()->GetFriendPersonaName(static_cast<uint64_t>(steamId)));
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(id), nullptr},
      {"event_type", 0, "user_persona_name"},
      {"persona_name", 0, name.c_str()},
  };
  // The 3 must match the number of pairs above.
  const int32_t map = DsMap_CreateFromPairs(3, pairs);
  // Added separately as int64, since the pairs carry numbers as doubles and would round the id.
  SteamMap_AddInt64(map, "steamid", steamId);
  Async_PostEvent(map, kSteamAsyncEvent);
  return id;
}

int64_t Steam_GetUserSteamId() {
  if (User() == nullptr) return -1;
  return static_cast<int64_t>(User()->GetSteamID());
}
double Steam_GetUserAccountId() {
  if (User() == nullptr) return -1;
  // Keeps the low 32 bits: 76561197960265729 gives 1.
  return static_cast<uint32_t>(User()->GetSteamID() & 0xFFFFFFFFu);
}
double Steam_IsUserLoggedOn() {
  if (User() == nullptr) return -1;
  return User()->BLoggedOn() ? 1 : 0;
}
double Steam_GetAppId() {
  if (Utils() == nullptr) return -1;
  return Utils()->GetAppID();
}
std::string Steam_CurrentGameLanguage() { return Apps() != nullptr ? Text(Apps()->GetCurrentGameLanguage()) : ""; }
std::string Steam_AvailableLanguages() { return Apps() != nullptr ? Text(Apps()->GetAvailableGameLanguages()) : ""; }
