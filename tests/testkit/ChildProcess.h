#pragma once
// A forked child running one routine, ended at any moment with SIGKILL: for tests of what a crash
// part-way through an operation leaves behind. Header-only for use by every test area.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testkit {

class ChildProcess {
 public:
  // The child runs body and leaves with _exit, skipping the parent's exit handlers.
  explicit ChildProcess(const std::function<void()>& body) : pid_(fork()) {
    if (pid_ == 0) {
      body();
      _exit(0);
    }
  }
  ~ChildProcess() { Kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Ends the child at once and waits for it.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

}  // namespace testkit
