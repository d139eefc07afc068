// Overlay, screenshots, persona names and the user, utils and apps queries of the store library.
#include <string>

#include "runner/Code/Console.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Steam/SteamInternal.h"
#include "runner/Steam/SteamOps.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Steam/SteamMaps.h"

namespace {

class ScreenshotCallbacks {
 public:
  ScreenshotCallbacks() : callback_(this, &ScreenshotCallbacks::OnRequested) {}
  bool requested = false;

 private:
  void OnRequested(ScreenshotRequested_t*) { requested = true; }
  SteamCallback<ScreenshotCallbacks, ScreenshotRequested_t, kCb_ScreenshotRequested> callback_;
};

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

constexpr const char* kOverlayDialogs[6] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                            "Achievements"};

SteamInterfaces& I() { return *g_pSteamInterfaces; }
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void Steam_Screenshots_Init() {
  g_screenshots = new ScreenshotCallbacks();
  if (I().screenshots != nullptr) I().screenshots->HookScreenshots(true);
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

double Steam_IsScreenshotRequested() {
  if (g_screenshots == nullptr || !g_screenshots->requested) return 0;
  g_screenshots->requested = false;
  return 1;
}

double Steam_SendScreenshot(const char* name, int32_t width, int32_t height) {
  char path[1024];
  if (!Steam_ResolveLocalFile(name, path, sizeof(path))) {
    DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
    return -1;
  }
  return I().screenshots->AddScreenshotToLibrary(path, nullptr, width, height);
}

double Steam_IsOverlayActivated() { return g_friends != nullptr && g_friends->overlayActive ? 1 : 0; }
double Steam_IsOverlayEnabled() { return I().utils != nullptr && I().utils->IsOverlayEnabled() ? 1 : 0; }

double Steam_ActivateOverlay(int32_t type) {
  if (I().friends == nullptr || type < 0 || type > 5) return 0;
  I().friends->ActivateGameOverlay(kOverlayDialogs[type]);
  return 1;
}
double Steam_ActivateOverlayBrowser(const char* url) {
  I().friends->ActivateGameOverlayToWebPage(url);
  return 1;
}
double Steam_ActivateOverlayStore(int32_t appId) {
  I().friends->ActivateGameOverlayToStore(static_cast<uint32_t>(appId), 0);
  return 1;
}
double Steam_ActivateOverlayUser(const char* dialog, int64_t steamId) {
  I().friends->ActivateGameOverlayToUser(dialog, static_cast<uint64_t>(steamId));
  return 1;
}

std::string Steam_GetPersonaName() {
  if (I().friends == nullptr) return "Unknown";
  return Text(I().friends->GetPersonaName());
}

double Steam_GetUserPersonaName(int64_t steamId) {
  const bool mustFetch = I().friends->RequestUserInformation(static_cast<uint64_t>(steamId), true);
  const int32_t id = Http_TakeRequestId();
  if (mustFetch) return id;
  const std::string name = Text(I().friends->GetFriendPersonaName(static_cast<uint64_t>(steamId)));
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(id), nullptr},
      {"event_type", 0, "user_persona_name"},
      {"persona_name", 0, name.c_str()},
  };
  const int32_t map = DsMap_CreateFromPairs(3, pairs);
  SteamMap_AddInt64(map, "steamid", steamId);
  Async_PostEvent(map, kSteamAsyncEvent);
  return id;
}

int64_t Steam_GetUserSteamId() { return static_cast<int64_t>(I().user->GetSteamID()); }
double Steam_GetUserAccountId() { return static_cast<uint32_t>(I().user->GetSteamID() & 0xFFFFFFFFu); }
double Steam_IsUserLoggedOn() { return I().user->BLoggedOn() ? 1 : 0; }
double Steam_GetAppId() { return I().utils->GetAppID(); }
std::string Steam_CurrentGameLanguage() { return Text(I().apps->GetCurrentGameLanguage()); }
std::string Steam_AvailableLanguages() { return Text(I().apps->GetAvailableGameLanguages()); }
