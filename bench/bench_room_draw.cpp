// Room drawing against LÖVE's bunnymark: the fixture runner (-headless, SDL's offscreen driver)
// draws a 1280 x 720 room of N moving instances of the 26 x 37 bunny sprite, each drawn as an
// instance is, in a 1280 x 720 window as LÖVE's (the game asks for that size: on the offscreen
// display of 1024 x 768 the runner would fit its window to 1024 x 720, unlike a desktop run), and
// LÖVE draws N bunnies with one call each (MODE=draw), in the same iteration.
// Both print their mean ms per frame over the same frames after a 30-frame warm-up; the counters
// give both and LÖVE's time over ours (above 1: we are faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFile.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 200;

std::string GameFile() {
  const fs::path path = fs::temp_directory_path() / "kw_bench_room_draw.win";
  std::ifstream png(KW_BUNNY_PNG, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(png)), {});
  DecodedImage bunny;
  if (!ImageDecode_PNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &bunny, nullptr)) return {};
  datafile::DataFileWriter w;
  datafile::HeaderDef h;
  h.gameName = "bunnymark";
  h.majorVersion = 1;
  h.windowWidth = 1280;
  h.windowHeight = 720;
  h.lastInstanceId = 100010;
  h.roomOrder = {0};
  datafile::AddHeaderChunk(w, h);
  const std::vector<std::string> code = {"xyl_Object_obj_bunnymark_Create_0", "xyl_Object_obj_bunnymark_Step_0"};
  datafile::AddCodeChunk(w, datafile::CompiledCodeUnits(code));
  datafile::TexturePageDef page;
  page.data = datafile::RawImage(bunny.width, bunny.height, bunny.pixels);
  datafile::AddTexturePageChunk(w, {page}, false);
  datafile::TexturePageItemDef item;
  item.sourceWidth = item.targetWidth = item.boundingWidth = static_cast<int16_t>(bunny.width);
  item.sourceHeight = item.targetHeight = item.boundingHeight = static_cast<int16_t>(bunny.height);
  datafile::AddTexturePageItemChunk(w, {item});
  datafile::SpriteDef s;
  s.name = "spr_bunny";
  s.width = bunny.width;
  s.height = bunny.height;
  s.bboxRight = bunny.width - 1;
  s.bboxBottom = bunny.height - 1;
  s.frames = {0};
  datafile::AddSpriteChunk(w, {s}, false);
  datafile::ObjectDef mark;
  mark.name = "obj_bunnymark";
  mark.events = {{0, 0, {0}}, {3, 0, {1}}};
  datafile::ObjectDef b;
  b.name = "obj_bunny";
  b.sprite = 0;
  datafile::AddObjectChunk(w, {mark, b});
  datafile::RoomDef r;
  r.name = "rm_bunnies";
  r.width = 1280;
  r.height = 720;
  r.speed = 1000000;  // no pacing: frames run as fast as they are drawn
  datafile::InstanceDef i;
  i.object = 0;
  i.id = 100001;
  r.instances = {i};
  datafile::AddRoomChunk(w, {r});
  w.AddStringChunk();
  const datafile::DataFile file = w.Finish();
  std::string error;
  if (!file.ok() || !datafile::WriteFile(path.string(), file.bytes, &error)) return {};
  return path.string();
}

// Runs the command and reads "ms/frame=<x>" from its output; -1 when missing.
double MsPerFrame(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  const size_t at = out.find("ms/frame=");
  return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 9);
}

void BM_RoomDrawVsLove(benchmark::State& state) {
  const std::string game = GameFile();
  if (game.empty()) {
    state.SkipWithError("could not write the game");
    return;
  }
  const std::string n = std::to_string(state.range(0));
  const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
  const std::string dir = fs::path(game).parent_path().string();
  double ours = 0, love = 0;
  int runs = 0;
  for (auto _ : state) {
    const double r = MsPerFrame("cd '" + dir + "' && " + env + "KW_BUNNIES=" + n + " KW_FRAMES=" +
                                std::to_string(kFrames) + " '" KW_FIXTURE_EXECUTABLE "' -game '" + game + "' -headless");
    const double l = MsPerFrame("cd '" KW_LOVE_BUNNYMARK "' && " + env + "BUNNIES=" + n +
                                " MODE=draw FRAMES=" + std::to_string(kFrames) + " love .");
    if (r <= 0 || l <= 0) {
      state.SkipWithError("a program gave no figure");
      return;
    }
    ours += r;
    love += l;
    ++runs;
  }
  state.counters["runner_ms_per_frame"] = ours / runs;
  state.counters["love_ms_per_frame"] = love / runs;
  state.counters["love_over_runner"] = love / ours;
}
BENCHMARK(BM_RoomDrawVsLove)->Arg(2000)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
