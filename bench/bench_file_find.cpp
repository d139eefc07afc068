// The wildcard search of file_find_first over a save area and a bundle of 20,000 files each, half
// of the bundle's names also in the save area, so every name is checked against those listed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runner/Platform/FileSearch.h"

namespace {

constexpr int kFiles = 20000;

const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kw_bench_file_find";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "save");
    std::filesystem::create_directories(dir / "bundle");
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(dir / "save" / ("file_" + std::to_string(i) + ".dat"));
      std::ofstream(dir / "bundle" / ("file_" + std::to_string(i + kFiles / 2) + ".dat"));
    }
    return dir;
  }();
  return root;
}

void BM_FileFindAll(benchmark::State& state) {
  const std::string save = (Root() / "save" / "*.dat").string();
  const std::string bundle = (Root() / "bundle" / "*.dat").string();
  for (auto _ : state) {
    FileFindList list;
    File_FindAll(&list, save.c_str(), bundle.c_str(), 0);
    benchmark::DoNotOptimize(list.count);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kFiles);
}
BENCHMARK(BM_FileFindAll)->Unit(benchmark::kMillisecond);

}  // namespace
