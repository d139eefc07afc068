#include "runner/Runner/Programs.h"

#include "host/os/WaitableTimer.h"
#include "host/os/Process.h"
#include "runner/Graphics/MessagePump.h"

std::vector<std::string> Program_SplitArguments(const char* arguments) {
  std::vector<std::string> out;
  if (arguments == nullptr) return out;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (const char* p = arguments; *p != '\0'; ++p) {
    const char c = *p;
    if (quoted) {
      if (c == '\\' && p[1] == '"') {
        current += '"';
        ++p;
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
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

bool Win32_ShellOpen(const char* file, const char* parameters, const char* directory) {
  if (file == nullptr) return false;
  std::vector<std::string> arguments{file};
  for (std::string& p : Program_SplitArguments(parameters)) arguments.push_back(std::move(p));
  host::os::ProcessHandle process;
  if (!host::os::SpawnProgram("xdg-open", arguments, directory, &process)) return false;
  host::os::DetachProcess(&process);
  return true;
}
