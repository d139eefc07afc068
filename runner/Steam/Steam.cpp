// Loading the store library, start-up, the per-step callback pump and shut-down.
#include "runner/Steam/Steam.h"

#include <set>
#include <string>

#include "host/fs/AtomicFile.h"
#include "host/os/SharedLibrary.h"
#include "runner/Code/Console.h"
#include "runner/Steam/SteamInternal.h"
#include "runner/Support/Paths.h"
#include "runner/Support/Timing.h"

// Points at g_interfaces from FetchInterfaces until Unload and is null otherwise, so a caller
// tests this pointer before it tests a member.
SteamInterfaces* g_pSteamInterfaces = nullptr;
SteamEntryPoints g_SteamApi = {};

namespace {

constexpr const char* kDefaultLibrary = "libsteam_api.so";

uint32_t g_appId = 0;
bool g_enabled = false;
bool g_initialised = false;
// Remembers a failed start: later Steam_Init calls return at once and do not load the library
// again.
bool g_failed = false;
// Points at string literals, so it is never freed; null means no reason was recorded.
const char* g_failureMessage = nullptr;
void* g_library = nullptr;
bool g_entryPointMissing = false;
std::string g_libraryPath;
SteamInterfaces g_interfaces;

// The index is both the slot passed to GetInterface and the pointer filled in SteamInterfaces, so
// the order here must match the member order there. Entry 5, for example, fills the sixth pointer.
constexpr const char* kVersions[20] = {
    "SteamUser018",
    "SteamFriends015",
    "SteamUtils007",
    "SteamMatchMaking009",
    "SteamMatchMakingServers002",
    "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION007",
    "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013",
    "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002",
    "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "SteamController003",
    "STEAMUGC_INTERFACE_VERSION007",
    "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001",
    "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
    "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};

// The part of the path before its last slash: "/games/demo/runner" gives "/games/demo". A path
// without a slash gives ".", so that joining "/" and a file name still makes a usable path.
std::string ExecutableDirectory() {
  const std::string executable = GetExecutablePath();
  const size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
}

const char* LibraryPath() { return g_libraryPath.empty() ? kDefaultLibrary : g_libraryPath.c_str(); }

// Resolves one entry point into its typed slot. A miss is recorded and not acted on here, so one
// failed load names every absent function on the console.
template <class Fn>
void Take(Fn* slot, const char* name) {
  int error = 0;
  void* symbol = host::SharedLibrary_Symbol(g_library, name, &error);
  if (symbol == nullptr) {
    DebugConsole->Output("ERROR: Failed to find function %s error %d\n", name, error);
    g_entryPointMissing = true;
    *slot = nullptr;
    return;
  }
  *slot = reinterpret_cast<Fn>(symbol);
}

// Clears the entry points along with the handle, because they would point into unmapped code.
// Their null value is what the guards in SteamCallResult test afterwards.
void Unload() {
  if (g_library != nullptr) host::SharedLibrary_Close(g_library);
  g_library = nullptr;
  g_SteamApi = {};
  // The interfaces die with the library: a score download answered before the shut-down builds
  // its event later, and must find no friends interface rather than one in an unloaded library.
  g_pSteamInterfaces = nullptr;
}

void WarningHook(int, const char* text) {
  // The text goes through "%s" so that percent signs in it are not taken as format directives.
  if (text != nullptr) DebugConsole->Output("%s", text);
}

// Fills the interface record from the client. The global pointer is set even when there is no
// client, so after this call the record can be reached but its members may be null.
void FetchInterfaces() {
  g_interfaces = SteamInterfaces{};
  g_pSteamInterfaces = &g_interfaces;
  ISteamClient* client = g_SteamApi.client != nullptr ? g_SteamApi.client() : nullptr;
  if (client == nullptr) return;
  const HSteamUser user = g_SteamApi.getUser != nullptr ? g_SteamApi.getUser() : 0;
  const HSteamPipe pipe = g_SteamApi.getPipe != nullptr ? g_SteamApi.getPipe() : 0;
  // Treats the record as an array of 20 pointers. The assertion catches a changed member count but
  // not a changed order.
  void** slots = reinterpret_cast<void**>(&g_interfaces);
  static_assert(sizeof(SteamInterfaces) == 20 * sizeof(void*));
  for (int i = 0; i < 20; ++i) {
    // The utils getter takes the pipe only.
    void* found = client->GetInterface(i, i == 2 ? 0 : user, pipe, kVersions[i]);
    // The first refused interface ends the loop and leaves the later slots null. If slot 12 is
    // refused, slot 13 is not asked for, while slots 0 to 11 stay usable.
    if (found == nullptr) break;
    slots[i] = found;
  }
}

}  // namespace

void Steam_SetAppId(uint32_t id) { g_appId = id; }
bool Steam_IsInitialised() { return g_initialised; }

// Takes effect at the next LoadSteamLib; a library already open is not touched.
void Steam_SetLibraryPath(const char* path) { g_libraryPath = path != nullptr ? path : ""; }

// Opens the library and takes its entry points. On a missing function it returns false with the
// library still open, and Steam_Init then closes it through Unload.
bool LoadSteamLib() {
  int error = 0;
  if (g_libraryPath.empty()) {
    // A game ships the library beside its executable; else the system's search finds it.
    const std::string beside = ExecutableDirectory() + "/" + kDefaultLibrary;
    g_library = host::SharedLibrary_Open(beside.c_str(), &error);
  }
  // Reached with a null handle either when a path was set, which skips the search beside the
  // executable, or when that search failed.
  if (g_library == nullptr) g_library = host::SharedLibrary_Open(LibraryPath(), &error);
  if (g_library == nullptr) {
    DebugConsole->Output("ERROR: Failed to load %s error %d\n", kDefaultLibrary, error);
    g_failureMessage = "Error loading libsteam_api.so";
    return false;
  }
  g_entryPointMissing = false;
  Take(&g_SteamApi.init, "SteamAPI_Init");
  Take(&g_SteamApi.initSafe, "SteamAPI_InitSafe");
  Take(&g_SteamApi.client, "SteamClient");
  Take(&g_SteamApi.runCallbacks, "SteamAPI_RunCallbacks");
  Take(&g_SteamApi.shutdown, "SteamAPI_Shutdown");
  Take(&g_SteamApi.getUser, "SteamAPI_GetHSteamUser");
  Take(&g_SteamApi.getPipe, "SteamAPI_GetHSteamPipe");
  Take(&g_SteamApi.registerCallback, "SteamAPI_RegisterCallback");
  Take(&g_SteamApi.unregisterCallback, "SteamAPI_UnregisterCallback");
  Take(&g_SteamApi.registerCallResult, "SteamAPI_RegisterCallResult");
  Take(&g_SteamApi.unregisterCallResult, "SteamAPI_UnregisterCallResult");
  // One missing name fails the whole load, which is why _steamInit can call initSafe and client
  // without null checks.
  if (g_entryPointMissing) {
    g_failureMessage = "Failed to find steam api functions";
    return false;
  }
  return true;
}

// Needs a successful LoadSteamLib. The interfaces are fetched before the feature start-ups run,
// and g_initialised is set only after all of them.
bool _steamInit() {
  DebugConsole->Output("Steam - SteamAPI_InitSafe\n");
  if (!g_SteamApi.initSafe()) {
    DebugConsole->Output("SteamAPI_InitSafe() failed\n");
    g_failureMessage = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
    return false;
  }
  FetchInterfaces();
  DebugConsole->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
  if (ISteamClient* client = g_SteamApi.client(); client != nullptr) client->SetWarningMessageHook(WarningHook);
  DebugConsole->Output("Steam - Steam_UserStats_Init()\n");
  Steam_UserStats_Init();
  DebugConsole->Output("Steam - Steam_RemoteStorage_Init()\n");
  Steam_RemoteStorage_Init();
  DebugConsole->Output("Steam - Steam_Screenshots_Init()\n");
  Steam_Screenshots_Init();
  DebugConsole->Output("Steam - Steam_Friends_Init()\n");
  Steam_Friends_Init();
  DebugConsole->Output("Steam - Steam_UGC_Init()\n");
  Steam_UGC_Init();
  g_initialised = true;
  DebugConsole->Output("g_bSteamInitialised being set to true");
  return true;
}

// Runs at most one start attempt. Without an app id it returns without marking a failure, so a
// later call with an id set can still start.
void Steam_Init() {
  if (g_initialised || g_failed) {
    DebugConsole->Output("Steam already initialised\n");
    return;
  }
  if (g_appId != 0) {
    const std::string path = ExecutableDirectory() + "/steam_appid.txt";
    DebugConsole->Output("steamfile:%s\n", path.c_str());
    g_enabled = true;
    // Replaced whole: the store library (or another run starting beside this one) reads the file
    // and must never find it emptied half-way through the write.
    const std::string id = std::to_string(static_cast<int>(g_appId));
    // A failed write is only logged and start-up goes on. The file is written before the library
    // is loaded, so it is in place when the library starts.
    if (!host::fs::WriteFileReplacing(path.c_str(), id.data(), id.size())) {
      DebugConsole->Output("Failed to open %s\n", path.c_str());
    }
  }
  if (!g_enabled) return;
  g_failureMessage = nullptr;
  DebugConsole->Output("Steam_Init\n");
  bool ok = LoadSteamLib();
  if (!ok) {
    DebugConsole->Output("Failed LoadSteamLib() call: %s\n", g_failureMessage);
  } else {
    ok = _steamInit();
    DebugConsole->Output("Steam_Init\n");
    if (ok) {
      DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
      return;
    }
  }
  g_failed = true;
  if (g_failureMessage != nullptr) {
    DebugConsole->Output("SteamInit failed: %s\n", g_failureMessage);
  } else {
    DebugConsole->Output("SteamInit failed with no msg\n");
  }
  Unload();
}

// The library delivers its callbacks first, so a flag changed by one of them already counts for
// the store below. An initialised state guarantees that g_pSteamInterfaces is not null.
void Steam_RunCallbacks() {
  if (!g_initialised) return;
  if (g_SteamApi.runCallbacks != nullptr) g_SteamApi.runCallbacks();
  if (g_SteamStatsReady && g_SteamStorePending && g_pSteamInterfaces->userStats != nullptr) {
    DebugConsole->Output("StoreStats called\n");
    // A refused store keeps the request pending, so it is tried again on the next step.
    g_SteamStorePending = !g_pSteamInterfaces->userStats->StoreStats();
  }
}

// The features stop and the waiting handlers go while the library still runs, since they may call
// into it; Unload comes last. The app id is kept, so Steam_Init can start again.
void Steam_Shutdown() {
  if (!g_initialised) {
    MainConsole->Output("Not shutting down steam as it is not initialised\n");
    return;
  }
  MainConsole->Output("Steam_Shutdown1\n");
  Steam_UserStats_Shutdown();
  MainConsole->Output("Steam_Shutdown2\n");
  Steam_RemoteStorage_Shutdown();
  MainConsole->Output("Steam_Shutdown3\n");
  Steam_Screenshots_Shutdown();
  MainConsole->Output("Steam_Shutdown4\n");
  Steam_Friends_Shutdown();
  MainConsole->Output("Steam_Shutdown5\n");
  Steam_UGC_Shutdown();
  MainConsole->Output("Steam_Shutdown6\n");
  Steam_FreeWaitingHandlers();
  g_SteamApi.shutdown();
  MainConsole->Output("Steam_Shutdown7\n");
  g_initialised = false;
  g_failed = false;
  g_enabled = false;
  MainConsole->Output("Steam_Shutdown8\n");
  Unload();
  MainConsole->Output("Steam_Shutdown9\n");
  Timing_SleepMicroseconds(1000000);
}

void Steam_ResetForTests() {
  if (g_initialised) {
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    Steam_FreeWaitingHandlers();
    g_SteamApi.shutdown();
  }
  // Also frees one-shot handlers created while the store was not initialised, which the block
  // above does not reach.
  Steam_FreeWaitingHandlers();
  Unload();
  g_appId = 0;
  g_enabled = false;
  g_initialised = false;
  g_failed = false;
  g_failureMessage = nullptr;
  g_libraryPath.clear();
}

uint32_t Steam_UtilsAppId() {
  return g_pSteamInterfaces != nullptr && g_pSteamInterfaces->utils != nullptr ? g_pSteamInterfaces->utils->GetAppID()
                                                                                : 0;
}

bool Steam_LoggedOn() {
  return g_pSteamInterfaces != nullptr && g_pSteamInterfaces->user != nullptr && g_pSteamInterfaces->user->BLoggedOn();
}

// ---- call results -------------------------------------------------------------------------
namespace {
// One-shot handlers still alive. As a local static the set is built on first use, so it is ready
// however early a handler is constructed.
std::set<SteamCallResult*>& Waiting() {
  static std::set<SteamCallResult*> waiting;
  return waiting;
}
}  // namespace

// A one-shot object deletes itself after delivery, so it must be created with new. Others are not
// in the set and stay with their owner.
SteamCallResult::SteamCallResult(int id, bool oneShot) : oneShot_(oneShot) {
  m_iCallback = id;
  if (oneShot) Waiting().insert(this);
}

// Erasing an object that was never in the set does nothing. A delivered call has call_ at 0 and
// needs no unregistering.
SteamCallResult::~SteamCallResult() {
  Waiting().erase(this);
  if (call_ != 0 && g_SteamApi.unregisterCallResult != nullptr) g_SteamApi.unregisterCallResult(this, call_);
}

// The destructor erases the object from the set, which both ends this loop and is why it takes
// begin() afresh each time.
void Steam_FreeWaitingHandlers() {
  // Each one unregisters its handle as it goes: a library that outlives the shutdown (or is
  // loaded again) must not deliver a late result to a freed object.
  while (!Waiting().empty()) delete *Waiting().begin();
}

// Waits for one call at a time: a new call replaces the earlier one, whose result is then no
// longer delivered here. Passing 0 only detaches.
void SteamCallResult::Attach(SteamAPICall_t call) {
  if (call_ != 0 && g_SteamApi.unregisterCallResult != nullptr) g_SteamApi.unregisterCallResult(this, call_);
  call_ = call;
  if (call != 0 && g_SteamApi.registerCallResult != nullptr) g_SteamApi.registerCallResult(this, call);
}

void SteamCallResult::RunWithResult(void* result, bool ioFailure, SteamAPICall_t call) {
  // Ignores the result of a call this object no longer waits for.
  if (call != call_) return;
  Deliver(result, ioFailure);
}

// The object may be gone when this returns, so a caller must not touch it afterwards.
void SteamCallResult::Deliver(void* result, bool ioFailure) {
  // Cleared before OnResult, so that OnResult can attach a follow-up call and return true to stay
  // alive for it. Clearing it afterwards would lose that new call.
  call_ = 0;
  const bool keep = OnResult(result, ioFailure);
  if (oneShot_ && !keep) delete this;
}
