#pragma once
// Loading the game data file: the image, "options.ini" and the debug-data file beside it, and the
// two passes over the chunks (the header pass at start-up and the second pass of LoadGameData).
#include <cstddef>
#include <cstdint>
#include <string>

class IniFile;

// A subsystem's chunk reader: the payload, its size, and the image [image, imageEnd) that file
// offsets count from. False when the payload is damaged: the load then fails.
using ChunkReader = bool (*)(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);

// The subsystems' readers, one row per tag they own (SPRT, ROOM, OBJT, ...): the one table in
// runner/Runner/Subsystems.cpp. A known tag without a row is passed over. Tags are four characters.
struct ChunkReaderRow {
  char tag[5];
  ChunkReader reader;
};
extern const ChunkReaderRow kChunkReaders[];
extern const size_t kChunkReaderCount;
// The reader of a tag; null when no built subsystem reads it.
ChunkReader LoadGame_FindChunkReader(const char* tag);

// RunnerLoadGame on a file that exists: options.ini, the debug-data file and the image. False
// when the file cannot be read.
bool RunnerLoadGame(const char* path);
// The debug-data file of a data file: its extension (from the last '.') replaced by ".tbdebug".
std::string LoadGame_DebugDataPath(const std::string& dataFile);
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
// Replaces the options document, taking ownership (null: none).
void LoadGame_ReplaceOptionsIni(IniFile* file);
// The data file path kept for later game changes.
const char* LoadGame_GameFile();
// Frees the options file and the kept game file (process end, tests).
void LoadGame_FreeAll();
