// Whole-process start-up: `kestrune -headless` on an empty game (one room, no instances) against
// LÖVE starting and drawing one frame, run alternately in the same iterations so both see the
// same machine load. Counters give each mean and their ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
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

// Runs argv to its end with its output thrown away; the wall time in milliseconds, -1 on failure.
double TimedRun(std::vector<std::string> args) {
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
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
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
  double ours = 0, love = 0;
  int runs = 0;
  bool haveLove = true;
  for (auto _ : state) {
    const double a = TimedRun({KW_EXECUTABLE, "-game", game, "-headless"});
    const double b = haveLove ? TimedRun({"love", KW_LOVE_PROGRAM}) : -1;
    if (a < 0) {
      state.SkipWithError("kestrune did not run");
      return;
    }
    if (b < 0) haveLove = false;
    ours += a;
    love += b;
    ++runs;
  }
  state.counters["kestrune_ms"] = ours / runs;
  if (haveLove) {
    state.counters["love_ms"] = love / runs;
    state.counters["ratio"] = ours / love;
  }
}
BENCHMARK(BM_StartupPairedWithLove)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
