#include "runner/Option/Options.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runner/Base/IniFile.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics/Draw.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/GameStrings.h"
#include "runner/Support/RunState.h"
#include "runner/Support/DataView.h"
#include "runner/Support/Timing.h"

OptionsIniValues g_OptionsIni;

namespace {

std::vector<std::pair<std::string, std::string>> g_Constants;

// The constants' texts read in all, as a multiple of the file's size.
constexpr uint32_t kConstantTextsPerFileByte = 4;

constexpr uint32_t kDefaultBits = kOption_ShowCursor | kOption_FullScreenKey | (1u << 10) | (1u << 11) |
                                  (1u << 12) | (1u << 13) | (1u << 14) | (1u << 16) | (1u << 18);

// Start-up state: what the defaults do not touch starts clear.
OptionsRecord StartState() {
  OptionsRecord r;
  r.bits = kDefaultBits;
  return r;
}

// "0x" hexadecimal, a leading 0 octal, else decimal, read as a 32-bit unsigned number: a value
// past 32 bits stops at the top instead of wrapping round to an unrelated colour; a minus sign
// negates within 32 bits.
uint32_t UnsignedOf(const char* text) {
  if (text == nullptr) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return 0;
  const unsigned long long magnitude = std::strtoull(text, nullptr, 0);
  if (magnitude > UINT32_MAX) return UINT32_MAX;
  const auto value = static_cast<uint32_t>(magnitude);
  return negative ? 0u - value : value;
}

void ApplyWindowColour() { Window_SetColour(static_cast<int32_t>(g_Options.windowColour)); }

// The options the window procedure reads: the cursor over the client area and Alt+Enter.
void PublishWindowOptions() {
  g_WindowGameConfig.optionShowCursor = Options_Has(kOption_ShowCursor);
  g_WindowGameConfig.optionAltEnterFullscreen = Options_Has(kOption_FullScreenKey);
}

// "True" 1, "False" 0 (exact case), else the number.
int32_t OrientationValue(const char* text) {
  if (std::strcmp(text, "True") == 0) return 1;
  if (std::strcmp(text, "False") == 0) return 0;
  return CommandLine_ToInt(text);
}

}  // namespace

size_t Options_ConstantCount() { return g_Constants.size(); }
const char* Options_ConstantName(size_t index) {
  return index < g_Constants.size() ? g_Constants[index].first.c_str() : nullptr;
}
const char* Options_ConstantValue(size_t index) {
  return index < g_Constants.size() ? g_Constants[index].second.c_str() : nullptr;
}

void Options_SetDefaults(bool secondGeneration) {
  OptionsRecord& o = g_Options;
  const uint32_t kept = o.bits & kOptionBitsKeptByDefaults;
  const int32_t major = o.versionMajor;
  const int32_t minor = o.versionMinor;
  o = OptionsRecord{};
  o.bits = kDefaultBits | kept;
  // Second-generation games always collide through the tree, with or without an options chunk.
  if (secondGeneration) o.bits |= kOption_CollisionTree | kOption_CollisionOption;
  o.versionMajor = major;
  o.versionMinor = minor;
  // "-noerrors" only lasts until here.
  o.showErrorDialogs = true;
  g_ErrorState.dialogsEnabled = true;
  g_ErrorState.abortOnEveryError = false;
  g_Constants.clear();
  PublishWindowOptions();
}

bool Options_LoadChunk(DataView& view, size_t payload, size_t size, uint32_t formatVersion, bool secondGeneration) {
  // A chunk too short for its layout, or constants past its end, is damage the loader reports
  // (through the view), not a chunk to pass over with the defaults.
  auto damaged = [&view] {
    view.Fail();
    return false;
  };
  if (!view.Contains(payload, size) || size < 4) return damaged();
  const int32_t first = view.I32(payload);
  OptionsRecord o = g_Options;
  uint64_t constantsAt;
  auto word = [&](uint64_t at) { return view.U32(payload + at); };
  auto need = [&](uint64_t bytes) { return size >= bytes; };
  if (first < 0) {
    if (!need(8)) return damaged();
    // Another version of the layout is passed over, whatever its length.
    if (view.I32(payload + 4) != 2) return false;
    if (!need(64)) return damaged();
    uint32_t bits = word(8);
    if (formatVersion <= 4) bits = (bits & ~uint32_t{kOption_Bit23}) | (o.bits & kOption_Bit23);
    o.bits = bits;
    o.optionNumber16 = static_cast<int32_t>(word(16));
    o.windowColour = word(20);
    o.colourDepthCode = static_cast<int32_t>(word(24));
    o.resolutionCode = static_cast<int32_t>(word(28));
    o.refreshCode = static_cast<int32_t>(word(32));
    o.optionNumber36 = static_cast<int32_t>(word(36));
    o.optionNumber40 = static_cast<int32_t>(word(40));
    o.stringField = word(52);
    o.optionValue = word(56) != 0;
    constantsAt = 60;
  } else {
    if (!need(144)) return damaged();
    // Bit number of each word, in file order; -1 for a number or a word not read.
    static constexpr int kOldBits[] = {0,  1,  2,  3,  4,  -1, 5,  6,  -1, 7,  -1, -1, -1, 8,  -1, 9,  10, 11,
                                       12, 13, 14, -1, 15, 16, -1, -1, -1, 17, -1, 18, -1, 20, 21, 22, 23};
    uint32_t bits = o.bits & (kOption_CollisionTree | kOption_CollisionOption | kOption_FileSandbox);
    for (size_t i = 0; i < sizeof kOldBits / sizeof kOldBits[0]; ++i) {
      const int bit = kOldBits[i];
      if (bit < 0) continue;
      if (bit == 23 && formatVersion <= 4) {
        bits |= o.bits & kOption_Bit23;
        continue;
      }
      if (word(i * 4) != 0) bits |= 1u << bit;
    }
    bits &= ~uint32_t{kOption_Bit24 | kOption_Bit25 | kOption_CollisionTree | kOption_CollisionOption};
    o.bits = bits;
    o.optionNumber16 = static_cast<int32_t>(word(20));
    o.windowColour = word(32);
    o.colourDepthCode = static_cast<int32_t>(word(40));
    o.resolutionCode = static_cast<int32_t>(word(44));
    o.refreshCode = static_cast<int32_t>(word(48));
    o.optionNumber36 = static_cast<int32_t>(word(56));
    o.optionNumber40 = static_cast<int32_t>(word(84));
    o.stringField = word(104);
    o.optionValue = word(112) != 0;
    constantsAt = 140;
  }
  if (secondGeneration) o.bits |= kOption_CollisionTree | kOption_CollisionOption;
  o.fullScreen = (o.bits & kOption_FullScreen) != 0 && !g_CommandLine.inAWindow;

  // The constants: every name and value must be a string inside the file.
  const uint32_t count = word(constantsAt);
  if (count > (size - constantsAt - 4) / 8) return damaged();
  std::vector<std::pair<std::string, std::string>> kept;
  // Every pair is read whole and most are copied: a list that names the same long text again and
  // again would cost memory and time far beyond the file's own size.
  uint64_t textBudget = uint64_t{kConstantTextsPerFileByte} * view.Size();
  int32_t sleepMargin = Timing_SleepMargin;
  bool drawColourGiven = false;
  uint32_t drawColour = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = constantsAt + 4 + uint64_t{i} * 8;
    const char* name = GameStrings_Ref(view, word(at));
    const char* value = GameStrings_Ref(view, word(at + 4));
    if (name == nullptr || value == nullptr || view.Failed()) return damaged();
    const uint64_t textBytes = uint64_t{std::strlen(name)} + std::strlen(value);
    if (textBytes > textBudget) return damaged();
    textBudget -= textBytes;
    if (std::strcmp(name, "@@SleepMargin") == 0) {
      sleepMargin = CommandLine_ToInt(value);
    } else if (std::strcmp(name, "@@DrawColour") == 0) {
      drawColourGiven = true;
      drawColour = UnsignedOf(value);
    } else {
      kept.emplace_back(name, value);
      if (std::strcmp(name, "VersionMajor") == 0) o.versionMajor = CommandLine_ToInt(value);
      if (std::strcmp(name, "VersionMinor") == 0) o.versionMinor = CommandLine_ToInt(value);
    }
  }
  if (view.Failed()) return false;

  g_Options = o;
  g_ErrorState.abortOnEveryError = Options_Has(kOption_ErrorOption);
  ApplyWindowColour();
  PublishWindowOptions();
  Timing_SleepMargin = sleepMargin;
  if (drawColourGiven) {
    g_Options.drawColourGiven = true;
    g_Options.drawColour = drawColour;
    Draw_SetColour(drawColour);
  }
  g_Constants = std::move(kept);
  return true;
}

void Options_ReadWindowsSection(const IniFile* file) {
  if (file == nullptr) return;
  CommandLineOptions& c = g_CommandLine;
  if (!c.multiVB && !c.noVB) {
    const int32_t method = IniFile_ReadNumber(file, "Windows", "VertexBufferMethod", g_OptionsIni.vertexBufferMethod);
    if (method >= 0 && method <= 2) g_OptionsIni.vertexBufferMethod = method;
  }
  if (!c.manualVSync) {
    g_OptionsIni.alternateSyncMethod =
        IniFile_ReadNumber(file, "Windows", "AlternateSyncMethod", g_OptionsIni.alternateSyncMethod ? 1 : 0) != 0;
  }
  if (!c.sleepMarginGiven && IniFile_FindKey(file, "Windows", "SleepMargin") != nullptr) {
    const int32_t margin = IniFile_ReadNumber(file, "Windows", "SleepMargin", 0);
    Timing_SleepMargin = margin < 0 ? 0 : margin;
  }
}

void Options_ReadIni(const IniFile* file) {
  if (file == nullptr) return;
  Options_ReadWindowsSection(file);
  static constexpr const char* kOrientations[] = {"OrientLandscape", "OrientLandscapeFlipped", "OrientPortrait",
                                                  "OrientPortraitFlipped"};
  for (int i = 0; i < 4; ++i) {
    const IniKey* key = IniFile_FindKey(file, "DEFAULT", kOrientations[i]);
    if (key == nullptr) continue;
    // Kept only: windows on this platform do not turn.
    g_OptionsIni.orientation[i] = OrientationValue(key->value.c_str());
  }
  if (IniFile_ReadNumber(file, "DEFAULT", "Debug", 0) != 0) {
    g_CommandLine.debug = true;
    g_CommandLine.debugFlags = 2;
    Physics_InstallAssertHandler();
  }
  if (IniFile_ReadNumber(file, "DEFAULT", "Trace", 0) != 0) g_CommandLine.traceExecution = true;
}

bool Options_FullScreenModeCodes(int* size, int* refresh, int* depth) {
  if (!Options_Has(kOption_SwitchDisplayMode)) return false;
  if (size != nullptr) *size = g_Options.resolutionCode;
  if (refresh != nullptr) *refresh = g_Options.refreshCode;
  if (depth != nullptr) *depth = g_Options.colourDepthCode;
  return true;
}

void Options_Free() {
  g_Constants.clear();
  g_Constants.shrink_to_fit();
  g_Options = StartState();
  g_OptionsIni = OptionsIniValues{};
  PublishWindowOptions();
}
