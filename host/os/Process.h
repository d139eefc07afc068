#pragma once
// Starting other programs. A program is started directly from its path and an argument vector:
// no shell ever reads the name or the arguments, whatever characters they hold.
#include <string>
#include <vector>

namespace host::os {

struct ProcessHandle {
  int pid = -1;
  int exitCode = -1;  // set once the child has been reaped
};

// Starts `program` (looked up on PATH when it holds no '/') with `arguments` as argv[1...], in
// `directory` when that is neither null nor empty, with the current environment. False when it
// cannot be started (no such program, directory or permission).
bool SpawnProgram(const char* program, const std::vector<std::string>& arguments, const char* directory,
                  ProcessHandle* process);
// Whether the child is still running; reaps it once it has ended.
bool ProcessRunning(ProcessHandle* process);
// Exit status of a reaped child (the code, or 128 + signal); -1 while unknown.
int ProcessExitCode(const ProcessHandle& process);
// Gives up waiting on a child: it is reaped once it ends (checked at every later start), so no
// finished child is left behind as a zombie.
void DetachProcess(ProcessHandle* process);
// Waits for the child without pumping anything.
void WaitProcess(ProcessHandle* process);

// Runs a program to its end with its standard output captured (at most maxOutput bytes kept).
// False when it cannot be started; *exitCode is its exit status. While it runs, `whileWaiting`
// (when given) is called every 50 ms or so.
bool RunCaptured(const char* program, const std::vector<std::string>& arguments, std::string* output,
                 int* exitCode, void (*whileWaiting)() = nullptr, size_t maxOutput = 1u << 20);
// Whether `program` is an executable found on PATH.
bool ProgramOnPath(const char* program);
// Whether `path` names a regular file that may be executed.
bool ExecutableFile(const char* path);

// The scheduling niceness for a program priority level: -3 idle (19), -2 lowest (10), -1 below
// normal (5), 1 above normal (-5), 2 high (-10), 3 real-time (-20), anything else normal (0).
int PriorityNiceness(int level);
// Applies the level to the process; false when the system refuses (raising the priority above
// normal needs privileges).
bool SetProgramPriority(int level);

}  // namespace host::os
