#pragma once
// A virtual X screen (Xvfb) for the windowed game: its frame buffer is a memory-mapped file in
// the X window dump format, so the test reads exactly what the server shows without being an X
// client itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// Pixels as 0xRRGGBB, row by row.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const ScreenImage&) const = default;
};

class VirtualScreen {
 public:
  // The screen the game's own windowed runs get: the game sizes its window to the display, so
  // the window fills it, with the GUI at the screen's size.
  static constexpr int kGameWidth = 1280;
  static constexpr int kGameHeight = 720;

  static bool Available() { return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1") == 0; }

  VirtualScreen(const std::filesystem::path& folder, int width, int height) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    int numberPipe[2];
    if (pipe(numberPipe) != 0) return;
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
      close(numberPipe[0]);
      const std::string fd = std::to_string(numberPipe[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-fbdir", folder_.c_str(),
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(numberPipe[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    while (pid_ > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(numberPipe[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  ~VirtualScreen() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // ":<n>", or empty when the server did not start.
  const std::string& Display() const { return display_; }

  // The place of the largest window on the screen (the game's), as `xwininfo` reports it.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Rect LargestWindow() const {
    Rect best;
    FILE* pipe = popen(("xwininfo -root -children -display " + display_ + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return best;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      // "     0x200006 (has no name): ("kestrune" "kestrune")  960x540+480+270  +480+270"
      const char* geometry = std::strstr(line, ")  ");
      Rect r;
      if (geometry != nullptr && std::sscanf(geometry + 3, "%dx%d+%d+%d", &r.width, &r.height, &r.x, &r.y) == 4 &&
          r.width * r.height > best.width * best.height) {
        best = r;
      }
    }
    pclose(pipe);
    return best;
  }

  // The screen once two reads a little apart agree (the server may still be taking the last
  // frame from the game); empty on failure. The dumps are compared as bytes and only the one
  // kept is decoded: a shot reads the 3.7 MB file several times.
  ScreenImage Read() const {
    std::vector<uint8_t> last = ReadDump();
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      std::vector<uint8_t> now = ReadDump();
      if (now == last) return Decode(now);
      last = std::move(now);
    }
    return {};
  }

 private:
  std::vector<uint8_t> ReadDump() const {
    std::ifstream in(folder_ / "Xvfb_screen0", std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes;
    if (!in) return bytes;
    const std::streamoff size = in.tellg();
    if (size <= 0) return bytes;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    return bytes;
  }

  static ScreenImage Decode(const std::vector<uint8_t>& bytes) {
    ScreenImage image;
    if (bytes.size() < 100) return image;
    // The header: 25 unsigned 32-bit fields, in the writer's byte order (version 7 tells which).
    const bool big = bytes[7] == 7;
    auto field = [&](size_t i) {
      const uint8_t* p = bytes.data() + 4 * i;
      return big ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                 : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    };
    const uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), redMask = field(14), greenMask = field(15),
                   blueMask = field(16), colours = field(19);
    const size_t start = size_t{headerSize} + size_t{colours} * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || start + size_t{bytesPerLine} * height > bytes.size()) return image;
    struct Channel {
      uint32_t mask;
      int shift = 0;
      explicit Channel(uint32_t m) : mask(m) {
        while (mask != 0 && ((mask >> shift) & 1u) == 0) ++shift;
      }
      uint32_t Of(uint32_t pixel) const { return (pixel & mask) >> shift; }
    };
    const Channel red(redMask), green(greenMask), blue(blueMask);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(size_t{width} * height);
    uint32_t* out = image.pixels.data();
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* p = bytes.data() + start + size_t{y} * bytesPerLine;
      for (uint32_t x = 0; x < width; ++x, p += 4) {
        const uint32_t pixel = byteOrder == 0 ? (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                                              : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
        *out++ = red.Of(pixel) << 16 | green.Of(pixel) << 8 | blue.Of(pixel);
      }
    }
    return image;
  }

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace e2e
