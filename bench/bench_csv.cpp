// load_csv's reader on a 5 MB localisation-style table (a key column and six language columns,
// quoted fields with commas and doubled quotes, UTF-8 text), read from a file into a ds_grid.
// The reference splits the same bytes into std::string cells with no grid and no quotes handling
// beyond commas: the cost of touching every byte once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Support/CDS_Grid.h"
#include "runner/Support/Csv.h"

namespace {

constexpr size_t kTargetBytes = 5u << 20;

const std::string& Path() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "kw_bench_csv.csv").string();
    std::string text = "key,en,fr,de,ja,es,it\r\n";
    for (int row = 0; text.size() < kTargetBytes; ++row) {
      text += "line_" + std::to_string(row);
      text += ",\"Hello, traveller \"\"" + std::to_string(row) + "\"\"\"";
      text += ",Bonjour voyageur";
      text += ",\"Hallo, Reisender\"";
      text += ",\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\xe6\x97\x85\xe4\xba\xba";
      text += ",Hola viajero";
      text += ",Ciao viaggiatore\r\n";
    }
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }();
  return path;
}

bool Resolve(const char* name, std::string* path) {
  *path = name;
  return true;
}

void BM_LoadCsv5MB(benchmark::State& state) {
  const std::string& path = Path();
  Csv_SetResolver(Resolve);
  for (auto _ : state) {
    const int32_t grid = Csv_Load(path.c_str());
    if (grid < 0) state.SkipWithError("the table did not load");
    state.PauseTiming();
    DsGrid_DestroyIndex(grid);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadCsv5MB)->Unit(benchmark::kMillisecond);

void BM_SplitCellsReference(benchmark::State& state) {
  const std::string& path = Path();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    for (char c : text) {
      if (c == ',') {
        rows.back().push_back(cell);
        cell.clear();
      } else if (c == '\n') {
        rows.back().push_back(cell);
        cell.clear();
        rows.emplace_back();
      } else if (c != '\r') {
        cell.push_back(c);
      }
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_SplitCellsReference)->Unit(benchmark::kMillisecond);

}  // namespace
