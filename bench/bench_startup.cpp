// Whole-process start-up: `kestrune -headless` on an empty game (one room, no instances) against
// LÖVE starting and drawing one frame, run alternately in the same iterations so both see the
// same machine load. Counters give each mean and their ratio, in wall time and in CPU time (user
// and system of the whole process): on a loaded machine the wall ratio also counts time spent
// waiting for a core, which the CPU ratio leaves out.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/datafile/DataFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunTime {
  double wallMs = -1;  // -1: the program could not be run or failed
  double cpuMs = 0;
};

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Runs argv to its end with its output thrown away.
RunTime TimedRun(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {std::chrono::duration<double, std::milli>(end - start).count(), Ms(usage.ru_utime) + Ms(usage.ru_stime)};
}

std::string EmptyGame() {
  const fs::path path = fs::temp_directory_path() / "kw_bench_startup.win";
  datafile::DataFileWriter w;
  datafile::HeaderDef header;
  header.gameName = "startup";
  datafile::AddHeaderChunk(w, header);
  datafile::RoomDef room;
  room.name = "room_empty";
  datafile::AddRoomChunk(w, {room});
  w.AddStringChunk();
  const datafile::DataFile file = w.Finish();
  std::string error;
  if (!file.ok() || !datafile::WriteFile(path.string(), file.bytes, &error)) return {};
  return path.string();
}

void BM_StartupPairedWithLove(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string game = EmptyGame();
  if (game.empty()) {
    state.SkipWithError("could not write the empty game");
    return;
  }
  double ours = 0, love = 0, oursCpu = 0, loveCpu = 0;
  int runs = 0;
  bool haveLove = true;
  for (auto _ : state) {
    const RunTime a = TimedRun({KW_EXECUTABLE, "-game", game, "-headless"});
    const RunTime b = haveLove ? TimedRun({"love", KW_LOVE_PROGRAM}) : RunTime{};
    if (a.wallMs < 0) {
      state.SkipWithError("kestrune did not run");
      return;
    }
    if (b.wallMs < 0) haveLove = false;
    ours += a.wallMs;
    oursCpu += a.cpuMs;
    love += b.wallMs;
    loveCpu += b.cpuMs;
    ++runs;
  }
  state.counters["kestrune_ms"] = ours / runs;
  state.counters["kestrune_cpu_ms"] = oursCpu / runs;
  if (haveLove) {
    state.counters["love_ms"] = love / runs;
    state.counters["love_cpu_ms"] = loveCpu / runs;
    state.counters["ratio"] = ours / love;
    state.counters["cpu_ratio"] = oursCpu / loveCpu;
  }
}
BENCHMARK(BM_StartupPairedWithLove)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
