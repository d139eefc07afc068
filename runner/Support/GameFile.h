#pragma once
// The loaded game data file: its image, the header record and what the chunk passes found.
// The loader (runner/Runner) fills it; every module may read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DataView;

struct GameHeader {
  uint8_t debuggerDisabled = 1;
  uint8_t formatVersion = 0;
  std::string fileName;
  std::string configName;
  int32_t lastInstanceId = 0;
  int32_t lastTileId = 0;
  int32_t gameId = 0;
  uint8_t guid[16] = {};
  std::string gameName;
  int32_t majorVersion = 1;
  int32_t windowWidth = 800;
  int32_t windowHeight = 480;
  uint32_t optionFlags = 0;
  std::string displayName = "Made with Loamwright: Studio";
  uint64_t value64 = 0;
  uint64_t optionMask = ~uint64_t{0};
  uint32_t steamAppId = 0;
  int32_t debuggerPort = 6502;
  std::vector<int32_t> roomOrder;
  bool hasGameSpeed = false;
  float gameSpeed = 0.0f;
};

enum HeaderOptionFlag : uint32_t {
  kHeader_FullScreen = 0x1,
  kHeader_Steam = 0x1000,
  kHeader_RoamingSaveArea = 0x2000,
  kHeader_ObjectModel = 0x8000,
  kHeader_Splash = 0x10000,
};

struct GameFileState {
  uint8_t* image = nullptr;  // owned; every file offset counts from here
  size_t length = 0;
  bool formOk = false;       // "FORM" and its size match the length
  uint32_t headerPayload = 0;  // file offset of the header payload, 0 before the header pass
  uint32_t headerSize = 0;
  GameHeader header;
  uint32_t formatVersion = 0;
  int32_t formatGeneration = 0;  // 700 or 800 once a header was read
  bool secondGeneration = false;
  bool newCodeFormat = false;
  bool objectModel = false;
  bool hasCode = false;
  std::vector<uint32_t> codeOffsets;    // CODE entries
  std::vector<const char*> codeNames;   // names of the CODE entries (into the image)
  std::vector<uint32_t> stringOffsets;  // STRG records' text offsets
  uint32_t variablesStart = 0;          // VARI payload
  uint32_t variablesWords = 0;
  std::vector<int32_t> globalInitScripts;  // GLOB
  std::vector<int32_t> gameEndScripts;     // GMEN
  uint32_t tpagPayload = 0;
  uint32_t tpagSize = 0;
  // Debug-data file (".tbdebug"), owned, and its kept parts.
  std::vector<uint8_t> debugImage;
  uint32_t debugDbgi = 0, debugDbgiSize = 0;
  uint32_t debugScpt = 0, debugScptSize = 0;
  uint32_t debugInst = 0, debugInstSize = 0;
  uint32_t debugInstCount = 0;
  // Set when a pass met damaged data; the load then fails with this text.
  std::string corruption;
};
extern GameFileState g_GameFile;

// The view over the loaded image.
DataView GameFile_View();
// True when the pointer lies inside the loaded image.
bool GameData_Contains(const void* pointer);
// Records the first damage found (later ones keep the first text).
void GameFile_MarkCorrupt(const std::string& what);
// Entries of a chunk may share a text, but all the names a chunk reads whole (and copies) add up
// to at most this many bytes for an image of `imageBytes`: a chunk that names one long text over
// and over would otherwise read and copy it without end.
uint64_t GameFile_NameBudget(size_t imageBytes);
// Takes the name's length from the budget; false, with the damage marked, when it is spent.
bool GameFile_SpendOnName(const char* tag, const char* name, uint64_t* budget);
// Second-generation games whose header leaves the debugger on send it the messages of the run:
// room switches, saves and loads, restarts, surfaces, texture flushes, script texts.
bool GameFile_TellsDebugger();

