#pragma once
// The error dialog, the message box for failed starts, and the names that error reports give
// to events, keys and mouse events.

struct ErrorDialogRecord;

// Button ids of the error dialog.
constexpr int kErrorButtonAbort = 3;
constexpr int kErrorButtonIgnore = 4;
constexpr int kErrorButtonCopy = 1063;
constexpr int kErrorButtonClear = 1064;

// Set by debug_event "BreakOnError": the dialog first traps into an attached debugger.
extern bool g_Error_BreakOnError;

// What the error dialog and the message box need from the platform and from the modules above
// the code (the window, the display, the object table). Every entry starts with a working
// default; tests replace the platform ones, runner/Runner/Subsystems.cpp points the others at
// their modules.
struct ErrorDialogSeams {
  // Shows the box with the record's text; Ignore only when canIgnore. Returns a button id, or
  // -1 when no box could be shown.
  int (*showBox)(const char* text, bool canIgnore);
  bool (*setClipboard)(const char* text);
  void (*sleepMilliseconds)(int ms);
  // The plain box of ShowErrorMessageBox: caption, text, one OK button.
  void (*showMessageBox)(const char* caption, const char* text);
  // The window's message pump. Default: nothing.
  void (*pumpMessages)();
  // The caption of the message box: the game window's caption. Default: "".
  const char* (*windowCaption)();
  // Called before any modal box is shown. Default: nothing.
  void (*beforeModalDialog)();
};
ErrorDialogSeams& ErrorDialog_Seams();
void ErrorDialog_ResetSeams();

// Error_RunDialog: 1 for Abort, 0 for Ignore, -1 when no dialog could be shown (counts as go on).
// Never shows anything under "-headless" or "-noerrors".
int Error_RunDialog(ErrorDialogRecord* record);

// A plain box with an OK button for failed starts and fatal messages; the text is also printed
// on the main console. Under "-headless" only the console line is written. Returns 1 (OK).
int ShowErrorMessageBox(const char* text);

void Error_CreateForm();
void Error_DestroyForm();

// Names for error reports; formatted names live in static buffers until the next call.
const char* Error_EventName(int type, int subType);
const char* Error_KeyName(int key);
const char* Error_MouseEventName(int subType);
const char* Error_OtherEventName(int subType);
const char* Error_AsyncEventName(int subType);
