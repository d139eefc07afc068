#pragma once
// The file sandbox: every file the runner touches for the game is named through one of two
// resolvers. The bundle resolver maps a name onto the files beside the game data file (read only);
// the save resolver maps it into the per-user save area. Anything else is reachable only through
// an allow-list entry (a file the user picked, a folder registered at run time) or when the game
// turns the sandbox off. Names are UTF-8; '\' counts as '/'. Paths are whole texts of any length.
#include <cstdint>
#include <string>

#include "host/fs/AtomicFile.h"

// 0 with the path (empty when refused); -1 with an empty path for a null name. A refusal of the
// bundle resolver is silent; the save resolver reports it on the debug console.
int File_ResolveBundlePath(std::string& out, const char* name);
int File_ResolveSavePath(std::string& out, const char* name);
// The same paths as values (empty when refused or for a null name).
std::string File_BundlePath(const char* name);
std::string File_SavePath(const char* name);

// The path of the file a name reads: its save-area path when the file is there, else its bundle
// path when it is there, else empty. Resolves each place once.
std::string File_ExistingPath(const char* name);
// The whole file at File_ExistingPath, as File_ReadWholeFile gives it; null when there is none.
uint8_t* File_ReadExistingFile(const char* name, int64_t* size);
// The same, but the save-area path (empty when refused) when the file is in neither place.
std::string File_ResolveReadChoice(const char* name);

// True when the name resolves and the file opens for binary reading.
bool File_BundleExists(const char* name);
bool File_SaveExists(const char* name);
// A new tracked block with the whole file and one terminating zero byte (not counted in size), or
// null. Files of 2 GiB or more are not read.
uint8_t* File_ReadBundleFile(const char* name, int64_t* size);
uint8_t* File_ReadSaveFile(const char* name, int64_t* size);
// Writes the bytes to the file in the save area, creating the missing folders. The bytes go to a
// temporary file beside it, flushed and renamed over it: a crash leaves the old or the new file.
bool File_WriteSaveFile(const char* name, const void* bytes, int64_t size);
// The same with the file readable by its owner only (key material, secrets).
bool File_WriteSaveFileOwnerOnly(const char* name, const void* bytes, int64_t size);
bool File_DeleteSaveFile(const char* name);
// Copies the file at a resolved path to the name in the save area as the writer writes it, piece
// by piece, so a file too large to read whole is copied too.
host::fs::CopyStatus File_CopyToSaveFile(const char* source, const char* name);

// On resolved paths, no sandbox.
bool File_CanOpenForReading(const char* path);
uint8_t* File_ReadWholeFile(const char* path, int64_t* size);
// Creates every missing folder of the path up to its last separator.
bool File_CreateParentDirectories(const char* path);

// The allow lists: FileReadWhitelist is consulted by the bundle resolver, FileWriteWhitelist by
// the save resolver. Entries are never removed while the game runs.
struct WhitelistEntry {
  WhitelistEntry* next;
  char* path;
  bool prefix;
};
struct Whitelist {
  WhitelistEntry* head = nullptr;
};
extern Whitelist FileReadWhitelist;
extern Whitelist FileWriteWhitelist;
void Whitelist_Add(Whitelist* list, const char* text, bool prefix);
// An exact entry matches the whole path ignoring letter case; a prefix entry matches the path's
// leading folders with case (ending at a folder boundary).
bool Whitelist_Matches(const Whitelist* list, const char* path);
bool Whitelist_MatchesPrefix(const Whitelist* list, const char* path);
// Tests and the game's end: every entry is freed.
void Whitelist_Clear(Whitelist* list);

// The save area of the game that launched this one; null clears it.
void File_SetParentSaveDirectory(const char* directory);
