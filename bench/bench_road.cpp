// Step time over the game's first road: the release `kestrune -headless` on the generated data
// file, fed one playback record at a time through a pipe. A step is timed from the moment its
// record is written until the game waits on the pipe again, so each figure holds the whole step
// and draw of that frame (and the read of the record), without the frame pacing's sleep.
// The road is cut where the console shows where the game is: the start-up, first and logo rooms
// until the title menu's first line, then the title menu with New Game until the road ends or the
// steps run out. Counters: mean and worst step time per part in milliseconds, and the worst as a
// share of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_Record.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEnter = 13;
constexpr int kNewGame = 920;
constexpr int kSteps = 1400;
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Part {
  const char* name;
  double totalMs = 0, worstMs = 0;
  int steps = 0;
};

class RoadGame {
 public:
  explicit RoadGame(const fs::path& dir) : dir_(dir), fifo_(dir / "steps.rec"), log_(dir / "output.txt") {
    fs::remove(fifo_);
    if (mkfifo(fifo_.c_str(), 0600) != 0) return;
    writer_ = open(fifo_.c_str(), O_RDWR | O_CLOEXEC);
    fcntl(writer_, F_SETPIPE_SZ, 1 << 20);
    const std::string data = (fs::path(KW_EXECUTABLE).parent_path() / "data.win").string();
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
      if (chdir(dir_.c_str()) != 0) _exit(127);
      execl(KW_EXECUTABLE, KW_EXECUTABLE, "-game", data.c_str(), "-headless", "-playback", fifo_.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~RoadGame() {
    if (writer_ >= 0) close(writer_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove(fifo_);
  }

  // Gives one step's record and waits until the game reads the pipe again; the time taken in
  // milliseconds, or a negative value when the game ended.
  double Step(int step) {
    auto tables = std::make_unique<InputTables>();
    if (step >= kNewGame && step <= kNewGame + 1) {
      tables->keyDown[kEnter] = step == kNewGame;
      tables->keyPressed[kEnter] = step == kNewGame;
      tables->keyReleased[kEnter] = step == kNewGame + 1;
      tables->currentKey = tables->lastKey = kEnter;
    }
    std::vector<uint8_t> record(kIO_RecordSize);
    IO_EncodeRecord(*tables, record.data());
    const auto start = std::chrono::steady_clock::now();
    if (write(writer_, record.data(), record.size()) != static_cast<ssize_t>(record.size())) return -1;
    for (;;) {
      int left = 0;
      if (ioctl(writer_, FIONREAD, &left) == 0 && left == 0 && WaitsOnPipe()) break;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return -1;
      }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  bool Shows(const char* text) const {
    std::ifstream in(log_);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    return all.find(text) != std::string::npos;
  }

 private:
  bool WaitsOnPipe() {
    const std::string proc = "/proc/" + std::to_string(pid_);
    if (fd_ < 0) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(proc + "/fd", error)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == fifo_) fd_ = std::stoi(entry.path().filename().string());
      }
      if (fd_ < 0) return false;
    }
    char text[64] = {};
    const int f = open((proc + "/syscall").c_str(), O_RDONLY);
    if (f < 0) return false;
    const ssize_t n = read(f, text, sizeof text - 1);
    close(f);
    if (n <= 0) return false;
    char want[32];
    std::snprintf(want, sizeof want, "%d 0x%x ", static_cast<int>(SYS_read), fd_);
    return std::strncmp(text, want, std::strlen(want)) == 0;
  }

  fs::path dir_, fifo_, log_;
  int writer_ = -1;
  pid_t pid_ = -1;
  int fd_ = -1;
};

void BM_RoadStepTime(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "kw_bench_road";
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Part parts[2] = {{"logos"}, {"title"}};
    int part = 0, steps = 0;
    {
      RoadGame game(dir);
      for (int step = 0; step < kSteps; ++step) {
        if (part == 0 && game.Shows("Language Index: ")) part = 1;
        const double ms = game.Step(step);
        if (ms < 0) break;
        // The first steps load the game's assets; the logo room's figures start after them.
        if (step >= 5) {
          parts[part].totalMs += ms;
          parts[part].worstMs = std::max(parts[part].worstMs, ms);
          ++parts[part].steps;
        }
        ++steps;
      }
    }
    for (const Part& p : parts) {
      if (p.steps == 0) continue;
      const std::string name = p.name;
      state.counters[name + "_mean_ms"] = p.totalMs / p.steps;
      state.counters[name + "_worst_ms"] = p.worstMs;
      state.counters[name + "_worst_per_budget"] = p.worstMs / kBudgetMs;
      state.counters[name + "_steps"] = p.steps;
    }
    state.counters["road_steps"] = steps;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_RoadStepTime)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
