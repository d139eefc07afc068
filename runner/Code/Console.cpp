/*
 * Formats console text and hands it to standard output, the debugger link, the system debug output
 * and a log file. The consoles share one writer, ConsoleWrite, and one routing record that the
 * Console_Set functions change. A console's debug flag picks which of the two files gets the text.
 * The silent console drops its text until a debug output file is set.
 */
#include "runner/Code/Console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "runner/Code/CodeSeams.h"

namespace {

constexpr size_t kConsoleBufferSize = 4096;

struct ConsoleRouting {
  std::string outputFile;
  std::string debugOutputFile;
  int headerMajorVersion = 0;
  bool outputDebugOn = false;
};

// Function-local so that a console used from a static initialiser finds the strings built.
ConsoleRouting& Routing() {
  static ConsoleRouting routing;
  return routing;
}

constinit TConsole g_DebugConsole(true);
constinit TConsole g_MainConsole(false);
constinit DummyConsole g_SilentConsole(true);

void AppendToFile(const std::string& path, const char* text, size_t length) {
  if (path.empty()) return;
  FILE* file = std::fopen(path.c_str(), "a+");
  if (file == nullptr) return;
  std::fwrite(text, 1, length, file);
  std::fclose(file);
}

// Writes with every CR LF and LF CR pair turned into a single line feed.
void PrintCollapsed(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    // Both characters of a pair are consumed together, so CR LF CR prints one line feed and then a
    // lone CR.
    if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r')) {
      std::fputc('\n', stdout);
      ++p;
    } else {
      std::fputc(*p, stdout);
    }
  }
}

void ConsoleWrite(bool debug, const char* format, va_list args) {
  if (format == nullptr) return;
  ConsoleRouting& routing = Routing();
  // Below version 2, the initial 0 included, the text goes out uncut with its line ends untouched.
  // The copy is needed because vfprintf uses up its list and vsnprintf still needs args.
  if (routing.headerMajorVersion < 2) {
    va_list raw;
    va_copy(raw, args);
    std::vfprintf(stdout, format, raw);
    va_end(raw);
  }
  char buffer[kConsoleBufferSize];
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (written < 0) buffer[0] = '\0';
  // vsnprintf returns the length of the full text: a result of 5000 is cut to 4095, the characters
  // the buffer really holds.
  size_t length = written < 0 ? 0 : (static_cast<size_t>(written) < sizeof buffer ? static_cast<size_t>(written) : sizeof buffer - 1);
  const CodeSeams& seams = Code_Seams();
  seams.debuggerText(buffer);
  if (routing.outputDebugOn) seams.systemDebugText(buffer);
  AppendToFile(debug ? routing.debugOutputFile : routing.outputFile, buffer, length);
  if (routing.headerMajorVersion >= 2) PrintCollapsed(buffer);
  std::fflush(stdout);
}

}  // namespace

tagIConsole* DebugConsole = &g_DebugConsole;
tagIConsole* MainConsole = &g_MainConsole;
tagIConsole* SilentConsole = &g_SilentConsole;

void TConsole::Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ConsoleWrite(debugFlag, format, args);
  va_end(args);
}

void DummyConsole::Output(const char* format, ...) {
  if (!promoted) return;
  va_list args;
  va_start(args, format);
  ConsoleWrite(debugFlag, format, args);
  va_end(args);
}

void Console_SetOutputFile(const char* path) { Routing().outputFile = path != nullptr ? path : ""; }

void Console_SetDebugOutputFile(const char* path) {
  Routing().debugOutputFile = path != nullptr ? path : "";
  // An empty path still promotes the console: no file is written, but the other outputs get the
  // text.
  g_SilentConsole.promoted = path != nullptr;
}

void Console_SetHeaderMajorVersion(int major) { Routing().headerMajorVersion = major; }
void Console_SetOutputDebugOn(bool on) { Routing().outputDebugOn = on; }

void Console_ResetRouting() {
  Routing() = ConsoleRouting{};
  g_SilentConsole.promoted = false;
}
