#pragma once
// Forked children for tests. RunInChild runs a piece of the program under limits: a wall-clock
// time-out, an address space limit for large mappings, and a watchdog on the resident memory, so
// a test of bad input can show that the input is refused quickly and cheaply instead of hanging
// or eating memory on a shared machine; the child's standard output and error are captured.
// ChildProcess runs a function that the parent kills at an arbitrary moment, for tests of what a
// crash leaves behind; the child never returns into the test runner.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace testkit {

struct ChildLimits {
  std::chrono::milliseconds wall{20000};
  uint64_t memoryBytes = uint64_t{512} << 20;  // growth over the process as it was at the fork
};

struct ChildResult {
  int exitCode = -1;         // -1 when the child did not exit by itself
  int signal = 0;            // the signal that ended it, if any
  bool timedOut = false;     // killed at the wall-clock limit
  bool overMemory = false;   // killed by the resident-memory watchdog
  double cpuSeconds = 0;     // user and system time of the child
  uint64_t peakGrowth = 0;   // the child's peak resident memory over its start (reported at exit)
  std::string output;        // standard output and error together
};

namespace child_detail {

// A field of /proc/<pid>/status in bytes ("VmRSS", "VmHWM", "VmSize"); 0 when unreadable.
inline uint64_t StatusBytes(const std::string& pid, const char* field) {
  std::ifstream in("/proc/" + pid + "/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
  }
  return 0;
}

inline int& ReportFd() {
  static int fd = -1;
  return fd;
}
inline uint64_t& BaseRss() {
  static uint64_t rss = 0;
  return rss;
}

// Runs at exit() in the child (the runner may end the process itself): reports the peak growth.
inline void ReportPeak() {
  const uint64_t peak = StatusBytes("self", "VmHWM");
  const uint64_t growth = peak > BaseRss() ? peak - BaseRss() : 0;
  if (ReportFd() >= 0 && write(ReportFd(), &growth, sizeof growth) < 0) {
  }
}

}  // namespace child_detail

// Runs body in a forked child and returns what happened. body's result is the exit code.
inline ChildResult RunInChild(const std::function<int()>& body, const ChildLimits& limits = {}) {
  ChildResult result;
  int out[2], report[2];
  if (pipe(out) != 0) return result;
  if (pipe(report) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  const uint64_t parentRss = child_detail::StatusBytes("self", "VmRSS");
  const uint64_t parentSize = child_detail::StatusBytes("self", "VmSize");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    close(report[0]);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[1]);
    // The peak counts from here: "5" resets the kernel's high-water mark to the current size.
    std::ofstream("/proc/self/clear_refs") << "5";
    child_detail::BaseRss() = child_detail::StatusBytes("self", "VmRSS");
    child_detail::ReportFd() = report[1];
    std::atexit(child_detail::ReportPeak);
    rlimit address{};
    address.rlim_cur = address.rlim_max = parentSize + limits.memoryBytes;
    setrlimit(RLIMIT_AS, &address);
    const int code = body();
    // Not exit(): the leak checker's scan at exit would cost more than most bodies. A body
    // that calls exit() itself is still reported through the handler registered above.
    std::fflush(nullptr);
    child_detail::ReportPeak();
    _exit(code);
  }
  close(out[1]);
  close(report[1]);
  if (pid < 0) {
    close(out[0]);
    close(report[0]);
    return result;
  }
  const std::string pidText = std::to_string(pid);
  const auto start = std::chrono::steady_clock::now();
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  rusage usage{};
  bool ended = false;
  bool outputOpen = true;
  while (!ended || outputOpen) {
    if (outputOpen) {
      pollfd p{out[0], POLLIN, 0};
      poll(&p, 1, 10);
      char buffer[4096];
      for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
      }
      pollfd q{out[0], POLLIN, 0};
      if (poll(&q, 1, 0) > 0 && (q.revents & POLLHUP) != 0 && (q.revents & POLLIN) == 0) outputOpen = false;
    }
    if (!ended) {
      const pid_t done = wait4(pid, &status, WNOHANG, &usage);
      if (done == pid) {
        ended = true;
        continue;
      }
      if (child_detail::StatusBytes(pidText, "VmRSS") > parentRss + limits.memoryBytes) {
        result.overMemory = true;
        kill(pid, SIGKILL);
      } else if (std::chrono::steady_clock::now() - start > limits.wall) {
        result.timedOut = true;
        kill(pid, SIGKILL);
      }
    } else if (std::chrono::steady_clock::now() - start > limits.wall + std::chrono::seconds(5)) {
      break;  // a grandchild keeps the output open
    }
  }
  close(out[0]);
  uint64_t growth = 0;
  fcntl(report[0], F_SETFL, O_NONBLOCK);
  if (read(report[0], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth)) result.peakGrowth = growth;
  close(report[0]);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

class ChildProcess {
 public:
  // Starts body in a child; the child ends with _exit(0) when body returns.
  template <typename Body>
  explicit ChildProcess(Body body) {
    pid_ = fork();
    if (pid_ == 0) {
      body();
      _exit(0);
    }
  }
  ~ChildProcess() { KillAndWait(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // SIGKILL (no clean-up of any kind in the child), then reaps it.
  void KillAndWait() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  static void Sleep(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

 private:
  pid_t pid_ = -1;
};

}  // namespace testkit
