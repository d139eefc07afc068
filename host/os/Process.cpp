#include "host/os/Process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace host::os {

namespace {

std::vector<int>& Detached() {
  static std::vector<int> pids;
  return pids;
}

void ReapDetached() {
  std::erase_if(Detached(), [](int pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

int CodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool SpawnProgram(const char* program, const std::vector<std::string>& arguments, const char* directory,
                  ProcessHandle* process) {
  if (program == nullptr || program[0] == '\0' || process == nullptr) return false;
  ReapDetached();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The child gets the standard streams only, not the runner's files and sockets.
  if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  if (directory != nullptr && directory[0] != '\0') {
    // A missing directory makes the spawn fail rather than start the child somewhere else.
    if (posix_spawn_file_actions_addchdir_np(&actions, directory) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return false;
    }
  }
  pid_t pid = -1;
  const bool searchPath = std::strchr(program, '/') == nullptr;
  const int rc = searchPath ? posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ)
                            : posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  process->pid = pid;
  process->exitCode = -1;
  return true;
}

bool ProcessRunning(ProcessHandle* process) {
  if (process == nullptr || process->pid <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(process->pid, &status, WNOHANG);
  if (r == 0) return true;
  if (r == process->pid) process->exitCode = CodeOf(status);
  return false;
}

int ProcessExitCode(const ProcessHandle& process) { return process.exitCode; }

void DetachProcess(ProcessHandle* process) {
  if (process == nullptr || process->pid <= 0) return;
  Detached().push_back(process->pid);
  process->pid = -1;
}

void WaitProcess(ProcessHandle* process) {
  if (process == nullptr || process->pid <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(process->pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r == process->pid) process->exitCode = CodeOf(status);
}

bool RunCaptured(const char* program, const std::vector<std::string>& arguments, std::string* output,
                 int* exitCode, void (*whileWaiting)(), size_t maxOutput) {
  if (program == nullptr || output == nullptr || exitCode == nullptr) return false;
  output->clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc == 0) {
    // The program gets the standard streams only, as SpawnProgram's children do: a dialog may stay
    // up for minutes and must not hold the runner's files and sockets open meanwhile.
    rc = posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (rc == 0) {
      rc = std::strchr(program, '/') == nullptr ? posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ)
                                                : posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return false;
  }
  char buffer[4096];
  for (;;) {
    if (whileWaiting != nullptr) {
      pollfd ready{fds[0], POLLIN, 0};
      const int r = ::poll(&ready, 1, 50);
      if (r == 0 || (r < 0 && errno == EINTR)) {
        whileWaiting();
        continue;
      }
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const size_t room = maxOutput > output->size() ? maxOutput - output->size() : 0;
    output->append(buffer, std::min(room, static_cast<size_t>(n)));
  }
  ::close(fds[0]);
  ProcessHandle process{pid};
  WaitProcess(&process);
  *exitCode = ProcessExitCode(process);
  return true;
}

bool ProgramOnPath(const char* program) {
  if (program == nullptr || program[0] == '\0' || std::strchr(program, '/') != nullptr) return false;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool ExecutableFile(const char* path) {
  struct stat st {};
  return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && ::access(path, X_OK) == 0;
}

int PriorityNiceness(int level) {
  switch (level) {
    case -3: return 19;
    case -2: return 10;
    case -1: return 5;
    case 1: return -5;
    case 2: return -10;
    case 3: return -20;
    default: return 0;
  }
}

bool SetProgramPriority(int level) { return ::setpriority(PRIO_PROCESS, 0, PriorityNiceness(level)) == 0; }

}  // namespace host::os
