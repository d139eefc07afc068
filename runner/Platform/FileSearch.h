#pragma once
// The wildcard search of the file built-ins and the attribute bits of files. Patterns are
// resolved paths whose last level may hold '*' and '?' ("*.*" matches every name); letters match
// without regard to case, as the file systems the games were written for do.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The attribute bits scripts see; searches and queries keep only those of 0x37.
enum : int32_t {
  kFileAttr_ReadOnly = 1,
  kFileAttr_Hidden = 2,  // a name beginning with '.'
  kFileAttr_System = 4,
  kFileAttr_VolumeId = 8,
  kFileAttr_Directory = 16,
  kFileAttr_Archive = 32,  // every file that is not a folder
  kFileAttr_Reported = 0x37,
};

struct FileFindList {
  int32_t cursor = 0;
  int32_t count = 0;
  std::vector<std::string> names;
  // The names already listed, so that adding one does not compare it with every earlier name.
  std::unordered_set<std::string> listed;
};

// Appends a copy of the name unless it is "." or ".." or already listed (bytes compared).
void NameList_AddUnique(FileFindList* list, const char* name);
void FileFindList_Clear(FileFindList* list);
// Adds the matches of the save-area pattern, then those of the bundle pattern not yet listed,
// each in name order. A folder is taken when the mask holds 16; another entry when the mask holds
// a bit besides 16 and shares one with the entry's bits, or when it holds none besides 16.
void File_FindAll(FileFindList* list, const char* savePattern, const char* bundlePattern, double mask);
// The attribute bits of the first match of the path; 0 when nothing matches.
int32_t File_GetAttributes(const char* path);
// Whether the name matches the wildcard pattern.
bool File_WildcardMatch(const char* pattern, const char* name);
