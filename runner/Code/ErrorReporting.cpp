#include "runner/Code/ErrorReporting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/dialogs/MessageBox.h"
#include "host/os/Debugger.h"
#include "host/os/WaitableTimer.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Utf16.h"

bool g_Error_BreakOnError = false;

namespace {

int ShowDialogBox(const char* text, bool canIgnore) {
  host::MessageBoxButton buttons[4];
  int count = 0;
  buttons[count++] = {kErrorButtonAbort, "Abort", !canIgnore, !canIgnore};
  if (canIgnore) buttons[count++] = {kErrorButtonIgnore, "Ignore", true, true};
  buttons[count++] = {kErrorButtonCopy, "Copy", false, false};
  buttons[count++] = {kErrorButtonClear, "Clear", false, false};
  return host::ShowMessageBox("Code Error", text, host::MessageBoxIcon::kError, buttons, count);
}

void SleepMilliseconds(int ms) { host::Sleep(ms > 0 ? static_cast<uint32_t>(ms) : 0); }

void ShowOkBox(const char* caption, const char* text) {
  const host::MessageBoxButton ok{1, "OK", true, true};
  host::ShowMessageBox(caption, text, host::MessageBoxIcon::kError, &ok, 1);
}

void NoPump() {}
const char* NoCaption() { return ""; }
void NothingBeforeDialog() {}

ErrorDialogSeams Defaults() {
  return {&ShowDialogBox, &host::SetClipboardText, &SleepMilliseconds, &ShowOkBox,
          &NoPump,        &NoCaption,              &NothingBeforeDialog};
}

ErrorDialogSeams g_Seams = Defaults();

char g_EventName[512];
char g_KeyName[64];
char g_MouseName[64];
char g_OtherName[64];

}  // namespace

ErrorDialogSeams& ErrorDialog_Seams() { return g_Seams; }
void ErrorDialog_ResetSeams() { g_Seams = Defaults(); }

int Error_RunDialog(ErrorDialogRecord* record) {
  if (record == nullptr || g_ErrorState.headless || !g_ErrorState.dialogsEnabled) return -1;
  // Without a debugger the trap would end the process instead of stopping in it.
  if (g_Error_BreakOnError && host::DebuggerAttached()) host::BreakIntoDebugger();
  g_Seams.sleepMilliseconds(100);
  g_Seams.pumpMessages();
  g_Seams.sleepMilliseconds(100);
  g_Seams.pumpMessages();

  // The box and the clipboard take the report's well-formed form: a malformed byte (from a script's
  // string) shows as U+FFFD.
  std::string shown = Utf8ThroughUtf16(record->text != nullptr ? record->text : " ");
  for (;;) {
    const int pressed = g_Seams.showBox(shown.c_str(), record->canIgnore);
    switch (pressed) {
      case kErrorButtonAbort:
        return 1;
      case kErrorButtonIgnore:
        return 0;
      case kErrorButtonCopy:
        if (record->text != nullptr) g_Seams.setClipboard(shown.c_str());
        break;
      case kErrorButtonClear:
        // The text block belongs to the error module's allocator; free it rather than lose it.
        MemFree(record->text);
        record->text = nullptr;
        shown.assign(1, ' ');
        break;
      default:
        return -1;
    }
  }
}

int ShowErrorMessageBox(const char* text) {
  if (text == nullptr) text = "";
  g_Seams.beforeModalDialog();
  MainConsole->Output("%s\n", text);
  if (g_ErrorState.headless) return 1;
  g_Seams.showMessageBox(Utf8ThroughUtf16(g_Seams.windowCaption()).c_str(), Utf8ThroughUtf16(text).c_str());
  return 1;
}

void Error_CreateForm() {}
void Error_DestroyForm() {}

const char* Error_KeyName(int key) {
  switch (key) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    std::snprintf(g_KeyName, sizeof g_KeyName, "%c-key", key);
  } else if (key >= 96 && key <= 105) {
    std::snprintf(g_KeyName, sizeof g_KeyName, "Keypad-%d", key - 96);
  } else if (key >= 112 && key <= 123) {
    std::snprintf(g_KeyName, sizeof g_KeyName, "F%d", key - 111);
  } else {
    return "<unknown>";
  }
  return g_KeyName;
}

const char* Error_MouseEventName(int subType) {
  static const char* const kFixed[] = {
      "Left Button",  "Right Button",   "Middle Button",   "No Button",      "Left Pressed", "Right Pressed",
      "Middle Pressed", "Left Released", "Right Released", "Middle Released", "Mouse Enter",  "Mouse Leave"};
  static const char* const kGlob[] = {"Glob Left Button",    "Glob Right Button",   "Glob Middle Button",
                                      "Glob Left Pressed",   "Glob Right Pressed",  "Glob Middle Pressed",
                                      "Glob Left Released",  "Glob Right Released", "Glob Middle Released"};
  static const char* const kDirections[] = {"Left", "Right", "Up", "Down"};
  if (subType >= 0 && subType <= 11) return kFixed[subType];
  if (subType >= 50 && subType <= 58) return kGlob[subType - 50];
  if (subType == 60) return "Mouse Wheel Up";
  if (subType == 61) return "Mouse Wheel Down";
  for (int pad = 0; pad < 2; ++pad) {
    const int base = 16 + pad * 15;
    if (subType >= base && subType < base + 4) {
      std::snprintf(g_MouseName, sizeof g_MouseName, "Joystick %d %s", pad + 1, kDirections[subType - base]);
      return g_MouseName;
    }
    if (subType >= base + 5 && subType < base + 13) {
      std::snprintf(g_MouseName, sizeof g_MouseName, "Joystick %d Button %d", pad + 1, subType - base - 4);
      return g_MouseName;
    }
  }
  return "<unknown>";
}

const char* Error_OtherEventName(int subType) {
  static const char* const kFixed[] = {"Outside Room", "Intersect Boundary", "Game Start",    "Game End",
                                       "Room Start",   "Room End",           "No More Lives", "Animation End",
                                       "End Of Path",  "No More Health"};
  if (subType >= 0 && subType <= 9) return kFixed[subType];
  if (subType >= 10 && subType <= 25) {
    std::snprintf(g_OtherName, sizeof g_OtherName, "User Defined %d", subType - 10);
  } else if (subType == 30) {
    return "Close Button";
  } else if (subType >= 40 && subType <= 47) {
    std::snprintf(g_OtherName, sizeof g_OtherName, "Outside View %d", subType - 40);
  } else if (subType >= 50 && subType <= 57) {
    std::snprintf(g_OtherName, sizeof g_OtherName, "Boundary View %d", subType - 50);
  } else if (subType == 58) {
    return "Animation Update";
  } else {
    return "<unknown>";
  }
  return g_OtherName;
}

const char* Error_AsyncEventName(int subType) {
  switch (subType) {
    case 60: return "Image Loaded";
    case 61: return "Sound Loaded";
    case 62: return "HTTP";
    case 63: return "Dialog";
    case 66: return "IAP";
    case 67: return "Cloud";
    case 68: return "Networking";
    case 69: return "Steam";
    case 70: return "Social";
    case 71: return "Push";
    case 72: return "Save-Load";
    case 73: return "Audio Recording";
    case 74: return "Audio Playback";
    case 75: return "System Event";
    default: return "<unknown>";
  }
}

const char* Error_EventName(int type, int subType) {
  switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2:
      std::snprintf(g_EventName, sizeof g_EventName, "Alarm Event for alarm %d", subType);
      break;
    case 3:
      std::snprintf(g_EventName, sizeof g_EventName, " Step Event%d", subType);
      break;
    case 4: {
      const char* name = Code_Seams().objectName(subType);
      std::snprintf(g_EventName, sizeof g_EventName, " Step Event%s", name != nullptr ? name : "<undefined>");
      break;
    }
    case 5:
      std::snprintf(g_EventName, sizeof g_EventName, "Keyboard Event for %s Key", Error_KeyName(subType));
      break;
    case 6:
      std::snprintf(g_EventName, sizeof g_EventName, "Mouse Event for %s", Error_MouseEventName(subType));
      break;
    case 7:
      if (subType < 60) {
        std::snprintf(g_EventName, sizeof g_EventName, "Other Event: %s", Error_OtherEventName(subType));
      } else {
        std::snprintf(g_EventName, sizeof g_EventName, "Async Event: %s", Error_AsyncEventName(subType));
      }
      break;
    case 8: return "Draw Event";
    case 9:
      std::snprintf(g_EventName, sizeof g_EventName, "Key Press Event for %s Key", Error_KeyName(subType));
      break;
    case 10:
      std::snprintf(g_EventName, sizeof g_EventName, "Key Release Event for %s Key", Error_KeyName(subType));
      break;
    case 14: return "PreCreate Event";
    default: return "<Unknown Event>";
  }
  return g_EventName;
}
