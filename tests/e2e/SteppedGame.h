#pragma once
// The real executable played a step at a time. Its "-playback" file is a pipe that the test
// writes: the game reads one record at the start of each step and blocks on an empty pipe, so
// once its main thread waits in read() on that pipe with nothing left in it, every step given so
// far has run and been drawn. Screens and output can then be checked at an exact step: the game's
// output is read on the test's side while it waits, so everything a step printed is in Output()
// when Run returns.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/E2ESupport.h"

namespace e2e {

class SteppedGame {
 public:
  // Starts `commandLine` (a shell command line; " -playback <pipe>" is added) inside `dir`.
  SteppedGame(const std::filesystem::path& dir, const std::string& commandLine) : fifo_(dir / "steps.rec") {
    std::filesystem::remove(fifo_);
    if (mkfifo(fifo_.c_str(), 0600) != 0) return;
    // Read and write: opening never waits for the game, and closing it is the game's end of file.
    writer_ = open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
    if (writer_ < 0) return;
    fcntl(writer_, F_SETPIPE_SZ, 1 << 20);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const std::string command = "cd '" + dir.string() + "' && exec " + commandLine + " -playback '" + fifo_.string() + "'";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    if (pid_ < 0) {
      close(out[0]);
      return;
    }
    setpgid(pid_, pid_);
    output_fd_ = out[0];
    fcntl(output_fd_, F_SETFL, O_NONBLOCK);
    fcntl(writer_, F_SETFL, O_NONBLOCK);
  }

  ~SteppedGame() { End(); }
  SteppedGame(const SteppedGame&) = delete;
  SteppedGame& operator=(const SteppedGame&) = delete;

  // Gives the game `count` more steps of the presses (their steps counted from the first step of
  // the game) and waits until it has run them all; false when the game ended or did not get
  // there within `limitSeconds`.
  bool Run(int count, const std::vector<KeyPress>& presses = {}, int limitSeconds = 120) {
    return Run(count, Recording{presses, {}, {}}, limitSeconds);
  }
  bool Run(int count, const Recording& input, int limitSeconds = 120) {
    if (pid_ <= 0 || writer_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    std::vector<uint8_t> record(kIO_RecordSize);
    for (int i = 0; i < count; ++i, ++given_) {
      PlaybackRecord(given_, input, record.data());
      for (size_t done = 0; done < record.size();) {
        const ssize_t n = write(writer_, record.data() + done, record.size() - done);
        if (n > 0) {
          done += static_cast<size_t>(n);
          continue;
        }
        if (n < 0 && errno != EAGAIN) return false;
        // The pipe is full: the game may itself be waiting for its output to be read.
        Drain();
        if (Ended() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return WaitForNextStep(deadline);
  }

  // Runs steps without input until `ready` answers true for the output (asked after each step) or
  // `limit` steps have run; the steps run, or -1.
  int RunUntil(const std::function<bool(const std::string&)>& ready, int limit) {
    for (int n = 0; n < limit; ++n) {
      if (ready(Output())) return n;
      if (!Run(1)) return -1;
    }
    return ready(Output()) ? limit : -1;
  }

  int Steps() const { return given_; }

  // Kills the game at once, as a crash or a power cut would: nothing of its shut-down runs.
  void Kill() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    End();
  }

  const std::string& Output() {
    Drain();
    return output_;
  }

  // Ends the input (the game then runs on without any), asks the game to close as its window
  // would, and waits; the exit code, or -1 when it had to be killed.
  int End(int limitSeconds = 60) {
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
      while (!Ended() && std::chrono::steady_clock::now() < deadline) {
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        exitCode_ = -1;
      }
    }
    if (output_fd_ >= 0) {
      // What is left in the pipe, up to its end now that the game is gone.
      fcntl(output_fd_, F_SETFL, 0);
      Drain();
      close(output_fd_);
      output_fd_ = -1;
    }
    std::filesystem::remove(fifo_);
    return exitCode_;
  }

 private:
  // The game has taken every record and its main thread waits in read() on the pipe; its output
  // so far is read.
  bool WaitForNextStep(std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
      Drain();
      int left = 0;
      if (ioctl(writer_, FIONREAD, &left) == 0 && left == 0 && WaitsOnPipe()) {
        Drain();
        return true;
      }
      if (Ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Appends whatever the game has written (all of it, to the end, when the pipe blocks).
  void Drain() {
    if (output_fd_ < 0) return;
    char buffer[4096];
    for (ssize_t n; (n = read(output_fd_, buffer, sizeof buffer)) > 0;) output_.append(buffer, static_cast<size_t>(n));
  }

  // True once the game has ended (its exit code kept).
  bool Ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = 0;
    return true;
  }

  bool WaitsOnPipe() {
    const std::string proc = "/proc/" + std::to_string(pid_);
    if (gameFd_ < 0) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == fifo_) {
          gameFd_ = std::stoi(entry.path().filename().string());
          break;
        }
      }
      if (gameFd_ < 0) return false;
    }
    // "<number> <first argument> ...": the system call read on the pipe's descriptor.
    std::ifstream syscall(proc + "/syscall");
    long number = -1;
    std::string fd;
    syscall >> number >> fd;
    return number == SYS_read && fd == "0x" + ToHex(gameFd_);
  }

  static std::string ToHex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
  }

  std::filesystem::path fifo_;
  int writer_ = -1;
  pid_t pid_ = -1;
  int gameFd_ = -1;
  int given_ = 0;
  int exitCode_ = -1;
  int output_fd_ = -1;
  std::string output_;
};

}  // namespace e2e
