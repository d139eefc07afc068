#pragma once
// State and the injectable sink of the runtime error path.

struct ErrorState {
  bool suppressed = false;          // is_nan/is_infinity conversions, debugger evaluations
  bool pending = false;             // an error happened while suppressed (or in an interpreter frame)
  bool reported = false;            // set by every Error_ReportRuntime
  bool shown = false;               // set by every Error_Show
  bool endingByError = false;       // a shown error aborted: later reports and shows do nothing
  bool dialogsEnabled = true;       // false with "-noerrors"
  bool headless = false;            // "-headless": no dialog at all
  bool abortOnEveryError = false;   // the options chunk's flag
};
extern ErrorState g_ErrorState;

// Where the report was raised; event dispatch fills it (Code_Seams().getContext).
struct ErrorReportContext {
  int eventType = 0;
  int eventNumber = 0;
  int eventObject = 0;
  int eventAction = 0;
  int room = 0;
  bool fragmentShader = false;
  const char* shaderName = nullptr;
};

// The running interpreter frame, when bytecode is running.
struct ErrorFrameInfo {
  const char* codeName = nullptr;
  bool hasLineTable = false;
  const char* scriptName = nullptr;  // the script holding the line, may be null
  int line = 0;
  const char* lineText = nullptr;
};

// The record the error dialog shows: the text is owned by the error module.
struct ErrorDialogRecord {
  char* text = nullptr;
  bool canIgnore = false;
};
extern ErrorDialogRecord g_ErrorDialogRecord;

// The one place where the error path leaves the runtime: ending the process and running the
// dialog. Tests replace it to keep the process alive and to answer the dialogs.
struct ErrorSink {
  void (*exitProcess)(int code);
  int (*runDialog)(ErrorDialogRecord* record);  // 1 = abort, anything else = go on
};
// Default: exit the process; without a dialog layer no dialog is shown and the answer is abort.
ErrorSink& ErrorSink_Seams();
void ErrorSink_ResetSeams();

struct CountedString;
// The last shown error as held for error_last (null before any); the record stays owned here.
CountedString* Error_GetLastString();
// Its text; the empty text before any.
const char* Error_GetLast();
// Replaces it (error_last): the record (may be null) gains a reference, the old one loses its own.
void Error_SetLastString(CountedString* record);
// Builds the dialog text into g_ErrorDialogRecord and shows it; true when abort was chosen.
bool Error_ShowDialog(const char* text, bool allowChoice);

// Start-up state of flags, last error, dialog record, the sink and the Code module's seams (tests).
void Error_ResetAll();
