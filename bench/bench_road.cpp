// Step time over the game's first road: the release `kestrune -headless` on the generated data
// file, fed one playback record at a time through a pipe. A step is timed from the moment its
// record is written until the game waits on the pipe again, so each figure holds the whole step
// and draw of that frame (and the read of the record), without the frame pacing's sleep.
// The road: New Game on the title menu, then Space once a second through the news broadcast, into
// Dodor's flat (room 8). It is cut into rooms where the console shows a room start: every playing
// room's controller makes the menus, whose start menu prints "Language Index: " as it is created.
// The rooms without that controller (start-up and logos before the title; the chapter caption
// after the new game's set-up room) count with the room before them. Counters per part: mean and
// worst step time in milliseconds, and both as a share of the 16.7 ms frame budget.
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

constexpr int kEnter = 13, kSpace = 32;
constexpr int kNewGame = 920;
// Space from 400 steps after New Game until the broadcast's last line (room 8 starts near step
// 2384), then Dodor's get-up and his first seconds standing in the flat.
constexpr int kFirstSpace = kNewGame + 400, kLastSpace = 2340;
constexpr int kSteps = 2900;
constexpr double kBudgetMs = 1000.0 / 60.0;

// The key pressed at `step`: Enter for New Game, Space every second; -1 for none.
int PressedAt(int step) {
  if (step == kNewGame) return kEnter;
  if (step >= kFirstSpace && step <= kLastSpace && (step - kFirstSpace) % 60 == 0) return kSpace;
  return -1;
}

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
    // A key goes down in the step it is pressed and is released in the next.
    if (const int key = PressedAt(step); key >= 0) {
      tables->keyDown[key] = tables->keyPressed[key] = 1;
      tables->currentKey = tables->lastKey = key;
    } else if (const int held = PressedAt(step - 1); held >= 0) {
      tables->keyReleased[held] = 1;
      tables->currentKey = tables->lastKey = held;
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

  // How many times the console has shown `text` so far.
  int Count(const std::string& text) const {
    std::ifstream in(log_);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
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
    Part parts[] = {{"logos"}, {"title"}, {"new_game_caption"}, {"broadcast"}, {"flat"}};
    constexpr int kParts = sizeof parts / sizeof parts[0];
    int steps = 0;
    {
      RoadGame game(dir);
      for (int step = 0; step < kSteps; ++step) {
        const double ms = game.Step(step);
        if (ms < 0) break;
        ++steps;
        // The first steps load the game's assets; the logo room's figures start after them.
        if (step < 5) continue;
        // A room's first step (its start, where the line is printed) counts with that room.
        Part& p = parts[std::min(game.Count("Language Index: "), kParts - 1)];
        p.totalMs += ms;
        p.worstMs = std::max(p.worstMs, ms);
        ++p.steps;
      }
    }
    for (const Part& p : parts) {
      if (p.steps == 0) continue;
      const std::string name = p.name;
      const double mean = p.totalMs / p.steps;
      state.counters[name + "_mean_ms"] = mean;
      state.counters[name + "_worst_ms"] = p.worstMs;
      state.counters[name + "_mean_per_budget"] = mean / kBudgetMs;
      state.counters[name + "_worst_per_budget"] = p.worstMs / kBudgetMs;
      state.counters[name + "_steps"] = p.steps;
    }
    state.counters["road_steps"] = steps;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_RoadStepTime)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
