#pragma once
// The game's start-up options as the whole runner reads them; runner/Option fills the record from
// the options chunk and "options.ini".
#include <cstdint>

struct OptionsRecord {
  bool fullScreen = false;
  // Bits of the chunk's option word: 0 full screen, 2 audio system, 4 show cursor, 7 switch
  // display mode, 9 full-screen key, 15 freeze while inactive, 21 error option, 26 collision
  // tree, 27 collision option, 28 file sandbox; the others are kept as read.
  uint32_t bits = 0;
  int32_t optionNumber16 = 100;
  uint32_t windowColour = 0xffffff;
  int32_t colourDepthCode = 0;
  int32_t resolutionCode = 0;
  int32_t refreshCode = 0;
  int32_t optionNumber36 = 0;
  int32_t optionNumber40 = 0;
  uint32_t stringField = 0;  // file offset of a string reference, kept as read
  bool optionValue = true;
  bool showErrorDialogs = true;
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  // "@@DrawColour" as the chunk gave it (handed to the draw state when read).
  bool drawColourGiven = false;
  uint32_t drawColour = 0;
};
extern OptionsRecord g_Options;

enum OptionBit : uint32_t {
  kOption_FullScreen = 1u << 0,
  kOption_AudioSystem = 1u << 2,
  kOption_ShowCursor = 1u << 4,
  kOption_SwitchDisplayMode = 1u << 7,
  kOption_FullScreenKey = 1u << 9,
  kOption_FreezeWhileInactive = 1u << 15,
  kOption_ErrorOption = 1u << 21,
  kOption_Bit23 = 1u << 23,
  kOption_Bit24 = 1u << 24,
  kOption_Bit25 = 1u << 25,
  kOption_CollisionTree = 1u << 26,
  kOption_CollisionOption = 1u << 27,
  kOption_FileSandbox = 1u << 28,
};
// Bits that Options_SetDefaults leaves as they are.
constexpr uint32_t kOptionBitsKeptByDefaults =
    kOption_AudioSystem | kOption_Bit23 | kOption_Bit24 | kOption_Bit25 | kOption_CollisionTree |
    kOption_CollisionOption | kOption_FileSandbox;

inline bool Options_Has(uint32_t bit) { return (g_Options.bits & bit) != 0; }
