#include "runner/Runner/Programs.h"

#include <cctype>
#include <cstring>

#include "host/fs/Directories.h"
#include "host/os/Process.h"
#include "host/os/WaitableTimer.h"
#include "runner/Graphics/MessagePump.h"

std::vector<std::string> Program_SplitArguments(const char* arguments) {
  std::vector<std::string> out;
  if (arguments == nullptr) return out;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (const char* p = arguments; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '\\') {
      // Backslashes count only before a quote: each pair is one, an odd one makes the quote text.
      size_t run = 0;
      while (p[run] == '\\') ++run;
      inArgument = true;
      if (p[run] != '"') {
        current.append(run, '\\');
        p += run - 1;
        continue;
      }
      current.append(run / 2, '\\');
      p += run;
      if (run % 2 == 1) {
        current += '"';
        continue;
      }
      quoted = !quoted;
    } else if (quoted) {
      if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t') {
      // A line break is no separator: a name holding one stays one argument.
      if (inArgument) out.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      quoted = true;
      inArgument = true;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) out.push_back(current);
  return out;
}

bool Win32_ExecuteProgram(const char* program, const char* arguments, const char* directory, bool wait) {
  if (program == nullptr) return false;
  host::os::ProcessHandle process;
  if (!host::os::SpawnProgram(program, Program_SplitArguments(arguments), directory, &process)) return false;
  if (!wait) {
    host::os::DetachProcess(&process);
    return true;
  }
  while (host::os::ProcessRunning(&process)) {
    Win32_PumpMessages();
    host::Sleep(50);
  }
  return true;
}

namespace {

// Reads like an address for the desktop's handlers ("https:", "mailto:", "steam:"): a letter, then
// letters, digits, '+', '-' or '.', then ':'. The length of that scheme, 0 when there is none.
size_t UrlSchemeLength(const char* text) {
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  const char* p = text + 1;
  while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.') ++p;
  return *p == ':' ? static_cast<size_t>(p - text) : 0;
}

}  // namespace

bool Win32_ShellOpen(const char* file, const char* parameters, const char* directory) {
  if (file == nullptr) return false;
  const bool relative = file[0] != '/';
  const bool inDirectory = relative && directory != nullptr && directory[0] != '\0';
  const std::string where = inDirectory ? std::string(directory) + "/" + file : std::string(file);
  // A program is started with the parameters, as the shell's "open" starts one; a bare name is a
  // file of the directory when there is one there, else a program of PATH.
  std::string program;
  if (host::os::ExecutableFile(where.c_str())) {
    program = std::strchr(file, '/') != nullptr ? std::string(file) : "./" + std::string(file);
  } else if (std::strchr(file, '/') == nullptr && !host::fs::FileExists(where.c_str()) &&
             !host::fs::DirectoryExists(where.c_str()) && host::os::ProgramOnPath(file)) {
    program = file;
  }
  host::os::ProcessHandle process;
  if (!program.empty() && host::os::SpawnProgram(program.c_str(), Program_SplitArguments(parameters), directory,
                                                 &process)) {
    host::os::DetachProcess(&process);
    return true;
  }
  // The shell fails on a document that is not there; the opener, not waited for, would fail out of
  // sight and the call would count as done.
  const bool there = host::fs::FileExists(where.c_str()) || host::fs::DirectoryExists(where.c_str());
  // A one-letter scheme is a drive (C:/notes.txt), not an address: it names a document.
  if (UrlSchemeLength(file) < 2 && !there) return false;
  // The desktop's opener takes one document or address and refuses anything after it, so the
  // parameters, which documents do not take, stay behind. It reads a leading '-' as an option and
  // knows no "--", and takes "level:1.txt" for an address: a document so named goes as ./name.
  const bool asPath = file[0] == '-' || (relative && there && UrlSchemeLength(file) > 0);
  const std::string document = asPath ? "./" + std::string(file) : std::string(file);
  if (!host::os::SpawnProgram("xdg-open", {document}, directory, &process)) return false;
  host::os::DetachProcess(&process);
  return true;
}
