#pragma once
// The game's start-up options: the options chunk (OPTN) of the data file and "options.ini".
// Order of precedence: command line, then "options.ini", then the chunk (read last).
#include <cstddef>
#include <cstdint>

#include "runner/Support/OptionsRecord.h"

class IniFile;
class DataView;


// The option constants that the chunk keeps (defined as constants by the constant prepare step).
size_t Options_ConstantCount();
// Null outside 0..count-1.
const char* Options_ConstantName(size_t index);
const char* Options_ConstantValue(size_t index);

// What "options.ini" read (stored; no effect on this platform).
struct OptionsIniValues {
  int32_t vertexBufferMethod = 0;
  bool alternateSyncMethod = false;
  int32_t orientation[4] = {0, 0, 0, 0};  // landscape, landscape flipped, portrait, portrait flipped
};
extern OptionsIniValues g_OptionsIni;

// secondGeneration turns the collision tree and the collision option on.
void Options_SetDefaults(bool secondGeneration);
// Reads the chunk's payload; false (the defaults kept) when the new layout's version is not 2.
// A payload too short for its layout or constants outside it also give false, and fail the view
// so that the loader reports the damage. formatVersion gates bit 23; secondGeneration forces
// bits 26, 27.
bool Options_LoadChunk(DataView& image, size_t payload, size_t size, uint32_t formatVersion,
                       bool secondGeneration);
// The "options.ini" keys; null does nothing.
void Options_ReadIni(const IniFile* file);
void Options_ReadWindowsSection(const IniFile* file);
// The options chunk's full-screen display mode codes (the start-up sets that display mode).
bool Options_FullScreenModeCodes(int* size, int* refresh, int* depth);
// Frees the constants and puts the record back to its start-up state.
void Options_Free();
