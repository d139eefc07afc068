#pragma once
// Runs a function in a forked child process and kills it from the parent, for tests of what a
// crash at an arbitrary moment leaves behind. The child never returns into the test runner.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testkit {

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
