#pragma once
// Shared by the store modules: the interface record, the entry points and the callback objects.
#include <cstdint>

#include "runner/Steam/SteamApi.h"

struct SteamInterfaces {
  ISteamUser* user = nullptr;
  ISteamFriends* friends = nullptr;
  ISteamUtils* utils = nullptr;
  void* matchmaking = nullptr;
  void* matchmakingServers = nullptr;
  ISteamUserStats* userStats = nullptr;
  ISteamApps* apps = nullptr;
  void* networking = nullptr;
  ISteamRemoteStorage* remoteStorage = nullptr;
  ISteamScreenshots* screenshots = nullptr;
  void* http = nullptr;
  void* unifiedMessages = nullptr;
  void* controller = nullptr;
  ISteamUGC* ugc = nullptr;
  void* appList = nullptr;
  void* music = nullptr;
  void* musicRemote = nullptr;
  void* htmlSurface = nullptr;
  void* inventory = nullptr;
  void* video = nullptr;
};
// Null before a successful start-up and once the library is unloaded.
extern SteamInterfaces* g_pSteamInterfaces;

// One interface, or null outside a start-up or when the library did not hand it out: an operation
// without its interface answers as when the store is not running. The interfaces change only at
// start-up and unload (result handlers are freed before it), so result handlers of operations
// that found theirs need not look again.
template <auto Member>
auto* Steam_Interface() {
  return g_pSteamInterfaces != nullptr ? g_pSteamInterfaces->*Member : nullptr;
}

struct SteamEntryPoints {
  SteamAPI_Init_t init;
  SteamAPI_InitSafe_t initSafe;
  SteamClient_t client;
  SteamAPI_RunCallbacks_t runCallbacks;
  SteamAPI_Shutdown_t shutdown;
  SteamAPI_GetHSteamUser_t getUser;
  SteamAPI_GetHSteamPipe_t getPipe;
  SteamAPI_RegisterCallback_t registerCallback;
  SteamAPI_UnregisterCallback_t unregisterCallback;
  SteamAPI_RegisterCallResult_t registerCallResult;
  SteamAPI_UnregisterCallResult_t unregisterCallResult;
};
extern SteamEntryPoints g_SteamApi;

// The app id the utils interface reports (0 without it).
uint32_t Steam_UtilsAppId();
bool Steam_LoggedOn();

// A callback: registered once for its id; both run slots call the member with the result.
template <class Owner, class Result, int Id>
class SteamCallback final : public CCallbackBase {
 public:
  using Member = void (Owner::*)(Result*);
  SteamCallback(Owner* owner, Member member) : owner_(owner), member_(member) {
    m_iCallback = Id;
    if (g_SteamApi.registerCallback != nullptr) g_SteamApi.registerCallback(this, Id);
  }
  ~SteamCallback() {
    if ((m_nCallbackFlags & 1) != 0 && g_SteamApi.unregisterCallback != nullptr) g_SteamApi.unregisterCallback(this);
  }
  void Run(void* result) override { (owner_->*member_)(static_cast<Result*>(result)); }
  void RunWithResult(void* result, bool, SteamAPICall_t) override { Run(result); }
  int GetCallbackSizeBytes() override { return static_cast<int>(sizeof(Result)); }

 private:
  Owner* owner_;
  Member member_;
};

// A call result waiting for one API call handle. Attach takes a new handle (releasing the one
// held); a handle of 0 attaches nothing. The handler deletes itself after OnResult unless that
// asks to be kept (a retried search) or the object is not one-shot.
class SteamCallResult : public CCallbackBase {
 public:
  SteamCallResult(int id, bool oneShot);
  virtual ~SteamCallResult();
  void Attach(SteamAPICall_t call);
  void Run(void* result) override { Deliver(result, false); }
  void RunWithResult(void* result, bool ioFailure, SteamAPICall_t call) override;
  SteamAPICall_t Held() const { return call_; }

 protected:
  // True: keep this object alive.
  virtual bool OnResult(void* result, bool ioFailure) = 0;

 private:
  void Deliver(void* result, bool ioFailure);
  SteamAPICall_t call_ = 0;
  bool oneShot_;
};

// Frees the one-shot handlers still waiting, unregistering each; run just before the library is
// shut down, while it can still take the unregistering.
void Steam_FreeWaitingHandlers();

// A one-shot handler for `call`: deleted at once when the handle is 0 (no result will come).
template <class Handler>
void Steam_AttachOneShot(Handler* handler, SteamAPICall_t call) {
  if (call == 0) {
    delete handler;
    return;
  }
  handler->Attach(call);
}

// Module entry points run by start-up and shut-down.
void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
void Steam_UGC_Init();
void Steam_UGC_Shutdown();

// The deferred store of user stats (set by every accepted change, run by the step's pump).
extern bool g_SteamStatsReady;
extern bool g_SteamStorePending;

// Event 69 for a map built by the store modules.
constexpr int32_t kSteamAsyncEvent = 69;
