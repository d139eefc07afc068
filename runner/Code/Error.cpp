#include "runner/Code/Error.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/TErrStreamConsole.h"
#include "runner/Code/VM.h"
#include "runner/Platform/MemoryManager.h"

ErrorState g_ErrorState;
ErrorDialogRecord g_ErrorDialogRecord;

namespace {

constexpr size_t kMessageSize = 1024;
constexpr size_t kHeaderSize = 32768;
constexpr const char* kHashLine =
    "############################################################################################";
constexpr const char* kHyphenLine =
    "--------------------------------------------------------------------------------------------";
constexpr const char* kUnderscoreLine = "___________________________________________";

// Ends at once: the error comes in the middle of a frame, with the world live and other threads
// running, so no static destructor may run under them.
[[noreturn]] void DefaultExit(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

int DefaultRunDialog(ErrorDialogRecord*) { return 1; }

constexpr ErrorSink kDefaultSink{&DefaultExit, &DefaultRunDialog};
ErrorSink g_Sink = kDefaultSink;
CountedString* g_LastError = nullptr;

char g_Header[kHeaderSize];
char g_HeaderScratch[kHeaderSize];

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

const char* NameOr(const char* name) { return name != nullptr ? name : "<undefined>"; }

// Formats into the header with the header so far available as the first argument.
void HeaderFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void HeaderFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_HeaderScratch, kHeaderSize, format, args);
  va_end(args);
  std::memcpy(g_Header, g_HeaderScratch, kHeaderSize);
}

// The action number written at the end of a compiled object event's name ("..._Step_2").
bool TrailingNumber(const char* name, int* out) {
  size_t length = std::strlen(name);
  size_t start = length;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  if (start == length) return false;
  long value = std::strtol(name + start, nullptr, 10);
  *out = value > 2147483647L ? 2147483647 : static_cast<int>(value);
  return true;
}

void FreeText(char*& text) {
  if (text != nullptr) MemFree(text);
  text = nullptr;
}

// Appends within a fixed block; the tail that does not fit is dropped.
struct BoundedText {
  char* data;
  size_t capacity;
  size_t length = 0;
  void Append(const char* text, size_t count) {
    if (length + 1 >= capacity) return;
    size_t room = capacity - 1 - length;
    if (count > room) count = room;
    std::memcpy(data + length, text, count);
    length += count;
    data[length] = '\0';
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
};

void RaiseFatal(int exitCode, bool frameError, const char* format, va_list args) {
  if (frameError) g_ErrorState.pending = true;
  if (g_ErrorState.suppressed) {
    g_ErrorState.pending = true;
    return;
  }
  char message[kMessageSize];
  std::vsnprintf(message, sizeof message, OrEmpty(format), args);
  if (g_ErrorState.suppressed) return;
  Error_ReportRuntime(message, true);
  const CodeSeams& seams = Code_Seams();
  if (seams.gameChangePending()) {
    seams.gameEnd();
    return;
  }
  g_Sink.exitProcess(exitCode);
}

}  // namespace

void VM_Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  RaiseFatal(1, false, format, args);
  va_end(args);
}

void VM_FrameError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  RaiseFatal(-1, true, format, args);
  va_end(args);
}

void Error_ReportRuntime(const char* text, bool fatal) {
  ErrorFrameInfo frame;
  const bool hasFrame = VM_GetRunningFrame(&frame);
  Error_ReportRuntimeInFrame(text, fatal, hasFrame ? &frame : nullptr);
}

void Error_ReportRuntimeInFrame(const char* text, bool fatal, const ErrorFrameInfo* runningFrame) {
  text = OrEmpty(text);
  const CodeSeams& seams = Code_Seams();
  g_ErrorState.reported = true;
  std::memset(g_Header, 0, kHeaderSize);
  if (fatal) std::strcpy(g_Header, "FATAL ");

  ErrorReportContext context;
  seams.getContext(&context);
  const bool hasFrame = runningFrame != nullptr;
  const ErrorFrameInfo frame = hasFrame ? *runningFrame : ErrorFrameInfo{};

  int action = context.eventAction + 1;
  if (hasFrame && frame.hasLineTable && frame.scriptName != nullptr &&
      std::strncmp(frame.scriptName, "xyl_Object", 10) == 0) {
    TrailingNumber(frame.scriptName, &action);
  }

  TErrStreamConsole stack;
  stack.Output("%s\n", kHyphenLine);
  for (CompiledStackFrame* record = StackTrace_Head(); record != nullptr; record = record->previous) {
    if (record->line < 0) {
      stack.Output("called from - %s\n", OrEmpty(record->name));
    } else {
      stack.Output("called from - %s (line %d)\n", OrEmpty(record->name), record->line);
    }
  }

  switch (context.eventType) {
    case -2:
      HeaderFormat("%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", g_Header,
                   NameOr(seams.roomName(context.room)), text);
      break;
    case -1:
      std::strcpy(g_Header, context.fragmentShader
                                ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ");
      HeaderFormat("%s%s\n\n\n%s\n", g_Header, OrEmpty(context.shaderName), text);
      break;
    case 100000:
      HeaderFormat("%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", g_Header, action,
                   context.eventNumber, NameOr(seams.timelineName(context.eventObject)), text);
      break;
    default: {
      const char* eventName = seams.eventName(context.eventType, context.eventNumber);
      HeaderFormat("%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", g_Header, action,
                   eventName != nullptr ? eventName : "<Unknown Event>",
                   NameOr(seams.objectName(context.eventObject)), text);
      break;
    }
  }

  TErrStreamConsole report;
  report.Output("%s\n", kHashLine);
  report.Output("%s\n", g_Header);
  if (hasFrame) {
    if (frame.hasLineTable) {
      report.Output(" at %s (line %d) - %s\n", frame.scriptName != nullptr ? frame.scriptName : OrEmpty(frame.codeName),
                    frame.line, OrEmpty(frame.lineText));
    } else {
      report.Output("at %s\n", OrEmpty(frame.codeName));
    }
  }
  report.Output("%s\n", kHashLine);
  report.Output("%s", stack.Text());

  if (!g_ErrorState.endingByError) Error_Show(report.Text(), fatal);
}

void Error_Show(const char* text, bool abort) {
  if (g_ErrorState.endingByError) return;
  text = OrEmpty(text);
  if (g_ErrorState.abortOnEveryError) abort = true;
  const CodeSeams& seams = Code_Seams();
  if (!g_ErrorState.headless) {
    seams.beforeModalDialog();
    if (g_ErrorState.dialogsEnabled) {
      if (abort) {
        Error_ShowDialog(text, false);
      } else {
        abort = Error_ShowDialog(text, true);
      }
    }
  }
  seams.ioClear();
  // The text may be the last error's own (shown again): copy it before that record goes.
  int32_t length = 0;
  char* copy = String_DuplicateWithLength(text, &length);
  CountedString_Release(g_LastError);
  g_LastError = CountedString_Create(copy, length);
  text = g_LastError->text != nullptr ? g_LastError->text : "";
  if (!g_ErrorState.suppressed) MainConsole->Output("ERROR!!! :: %s\n", text);
  g_ErrorState.shown = true;
  if (abort) {
    g_ErrorState.endingByError = true;
    seams.setRoomRequest(-400);
    seams.postQuit();
  }
}

bool Error_ShowDialog(const char* text, bool allowChoice) {
  text = OrEmpty(text);
  size_t blockSize = 2 * std::strlen(text) + 256;
  char* dialog = static_cast<char*>(MemAllocClear(blockSize));
  char* line = static_cast<char*>(MemAllocClear(blockSize));
  if (dialog != nullptr && line != nullptr) {
    BoundedText out{dialog, blockSize};
    BoundedText current{line, blockSize};
    out.Append("\r\n");
    out.Append(kUnderscoreLine);
    out.Append("\r\n");
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '\r' || *p == '\n') {
        if ((p[1] == '\r' || p[1] == '\n') && p[1] != p[0]) ++p;
        out.Append(line, current.length);
        out.Append("\r\n");
        current.length = 0;
        line[0] = '\0';
      } else if (*p == '\t') {
        current.Append("       ");
      } else {
        current.Append(p, 1);
      }
    }
    out.Append(line, current.length);
  }
  if (line != nullptr) MemFree(line);

  FreeText(g_ErrorDialogRecord.text);
  g_ErrorDialogRecord.text = dialog;
  g_ErrorDialogRecord.canIgnore = allowChoice;

  const CodeSeams& seams = Code_Seams();
  if (seams.debuggerConnected()) {
    seams.debuggerShowError(OrEmpty(g_ErrorDialogRecord.text));
    return false;
  }
  return g_Sink.runDialog(&g_ErrorDialogRecord) == 1;
}

ErrorSink& ErrorSink_Seams() { return g_Sink; }

void ErrorSink_ResetSeams() { g_Sink = kDefaultSink; }

void Error_ExitProcess(int code) { g_Sink.exitProcess(code); }

void Error_EndGame() { Code_Seams().gameEnd(); }

// A game that ended by an error would otherwise leave the next one dropping every report it makes,
// fatal ones included, and reading the old game's error as its own.
void Error_ResetForNextGame() {
  g_ErrorState.endingByError = false;
  g_ErrorState.pending = false;
  g_ErrorState.reported = false;
  g_ErrorState.shown = false;
  CountedString_Release(g_LastError);
  g_LastError = nullptr;
}

const char* Error_GetLast() { return g_LastError != nullptr ? OrEmpty(g_LastError->text) : ""; }

CountedString* Error_GetLastString() { return g_LastError; }

void Error_SetLastString(CountedString* record) {
  if (record != nullptr) CountedString_AddRef(record);
  CountedString_Release(g_LastError);
  g_LastError = record;
}

void Error_ResetAll() {
  g_ErrorState = ErrorState{};
  CountedString_Release(g_LastError);
  g_LastError = nullptr;
  FreeText(g_ErrorDialogRecord.text);
  g_ErrorDialogRecord.canIgnore = false;
  ErrorSink_ResetSeams();
  Code_ResetSeams();
}
