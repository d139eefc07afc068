#pragma once
// Loading the game data file: the image, "options.ini" and the debug-data file beside it, and the
// two passes over the chunks (the header pass at start-up and the second pass of LoadGameData).
#include <cstddef>
#include <cstdint>

class IniFile;
struct CompiledCodeLink;
struct TBObjectBase;

// A subsystem's chunk reader: the payload, its size, and the image [image, imageEnd) that file
// offsets count from. False when the payload is damaged: the load then fails.
using ChunkReader = bool (*)(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);

// Readers of the subsystems that own a tag (SPRT, ROOM, OBJT, ...). A known tag without a reader
// is passed over. Tags are four characters.
void LoadGame_SetChunkReader(const char* tag, ChunkReader reader);
ChunkReader LoadGame_GetChunkReader(const char* tag);
// The legacy sound layer's readers of SOND and AUDO, used while the audio system option is off.
void LoadGame_SetLegacySoundReaders(ChunkReader sounds, ChunkReader audio);
void LoadGame_ClearChunkReaders();

// Neighbours of the loader; null members do nothing.
struct LoadGameSeams {
  // The compiled game's link record (null: the source the game code registered, if any).
  const CompiledCodeLink* (*createLink)() = nullptr;
  // Reads the virtual buttons from "options.ini".
  void (*loadVirtualButtons)(const IniFile* file) = nullptr;
  // Resets the asset tables at the start of the second pass; cameras and room drawing too for
  // second-generation data.
  void (*resetTables)(bool secondGeneration) = nullptr;
  // Creates the global object with that many slots and makes it the global instance. Null: the
  // loader allocates it itself.
  TBObjectBase* (*createGlobalObject)(int32_t slots) = nullptr;
  // Called with the new global object.
  void (*globalObjectCreated)(TBObjectBase* global) = nullptr;
  // With the object-model flag: registers the global object with the collector and starts it;
  // the collector's post-load step.
  void (*startCollector)(TBObjectBase* global) = nullptr;
  void (*collectorAfterLoad)() = nullptr;
  // GMEN: the game-end scripts.
  void (*setGameEndScripts)(const int32_t* codes, size_t count) = nullptr;
  // Paths and time lines at GameData_Free.
  void (*freeAssetData)() = nullptr;
};
LoadGameSeams& LoadGame_Seams();

// RunnerLoadGame on a file that exists: options.ini, the debug-data file and the image. False
// when the file cannot be read.
bool RunnerLoadGame(const char* path);
// The header pass (start-up step "Get Resolution").
void ScanGameHeaderChunks();
// Prints "LoadGameData()\n" and runs ProcessGameChunks.
bool LoadGameData();
// The second pass over the loaded image. False for an unknown tag or damaged data.
bool ProcessGameChunks();
// Reads a debug-data image ("DBGI", "SCPT", "INST" kept). True.
bool DebugData_Scan(const uint8_t* image, size_t length);
// Frees the image and everything read from it.
void GameData_Free();

// Takes a copy of bytes as the loaded image (tests, embedded data). The "FORM" size rule is checked.
void LoadGame_SetImage(const uint8_t* bytes, size_t length);
// The parsed "options.ini", null when there was none.
const IniFile* LoadGame_OptionsIni();
// The data file path kept for later game changes.
const char* LoadGame_GameFile();
// Frees the options file and the kept game file (process end, tests).
void LoadGame_FreeAll();
