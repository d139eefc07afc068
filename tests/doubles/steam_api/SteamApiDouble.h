#pragma once
// The test double of the store library: its state, shared by the tests and the library (both
// reach the same object: the tests take SteamDouble_State from the loaded library).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SteamDoubleState {
  // Set by the tests.
  bool initSafe = true;
  bool loggedOn = true;
  bool nullClient = false;
  int missingInterfaceFrom = 20;  // interfaces from this slot on come back null
  uint32_t appId = 480;
  uint64_t steamId = 0x0110000100000007ull;
  int32_t statsResult = 1;
  std::vector<bool> storeAnswers;  // StoreStats answers in turn, then true
  std::map<std::string, bool> achievements;
  std::map<std::string, int32_t> intStats;
  std::map<std::string, float> floatStats;
  std::map<std::string, uint64_t> boards;  // name -> handle of the boards that exist
  int findIoFailures = 0;                  // searches answered with an I/O failure first
  int refuseFinds = 0;                     // this many next searches refused (call handle 0)
  struct Entry {
    uint64_t steamId;
    int32_t rank;
    int32_t score;
    std::vector<int32_t> details;
  };
  std::vector<Entry> entries;  // every download answers these
  int32_t reportedEntries = -1;  // the count a download reports (-1: the number of entries)
  bool refuseDownloads = false;  // downloads refused (call handle 0)
  std::map<uint64_t, std::string> personaNames;
  bool personaMustFetch = false;
  std::map<std::string, std::string> cloud;
  std::map<std::string, int32_t> shareResults;  // name -> result code (default 1)
  int32_t publishResult = 1;
  std::vector<uint64_t> subscribed;
  int64_t reportedSubscribed = -1;  // the count of subscribed items reported (-1: their number)
  struct Install {
    uint32_t state;
    std::string folder;
  };
  std::map<uint64_t, Install> installs;
  std::vector<std::string> tagsSet;
  uint32_t queryResults = 0;
  uint32_t queryResultsHeld = UINT32_MAX;  // results the store really holds: later indices are refused
  uint64_t createdItem = 77;
  // Item details and item updates are answered only when set (else refused: call handle 0), with
  // these result codes.
  bool answerDetailsAndUpdates = false;
  int32_t detailsResult = 1;
  int32_t updateResult = 1;

  // Kept by the library.
  std::vector<std::string> calls;
  std::map<std::string, int> syncPlatforms;
  uint64_t nextCall = 100;
  struct Pending {
    int callbackId;
    uint64_t call;  // 0: a callback to every object registered for the id
    std::vector<uint8_t> bytes;
    bool ioFailure;
  };
  std::vector<Pending> pending;
  std::multimap<int, void*> callbacks;
  std::map<uint64_t, void*> callResults;
  int runCallbacks = 0;
  int queryResultReads = 0;
  int shutdowns = 0;
  void* warningHook = nullptr;

  template <class T>
  void Queue(int id, uint64_t call, const T& value, bool ioFailure = false) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    pending.push_back({id, call, std::vector<uint8_t>(p, p + sizeof(T)), ioFailure});
  }
  bool Called(const std::string& text) const {
    for (const auto& c : calls) {
      if (c == text) return true;
    }
    return false;
  }
};

extern "C" SteamDoubleState* SteamDouble_State();
extern "C" void SteamDouble_Reset();
