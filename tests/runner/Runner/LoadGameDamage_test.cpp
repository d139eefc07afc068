// Random damage to the words of small games' chunks, in every header format the loader reads (old
// and new code chunks, first- and second-generation headers, both options layouts): each load
// either reads the game or fails, and a failure says what it met. Under the sanitizers no load
// reads or writes outside its image, whatever the counts, offsets and sizes say.
#include <gmock/gmock.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runner/Runner/LoadGameFixture.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/SampleGame.h"

namespace load_game_damage_test {

using ::testing::HasSubstr;

struct Seed {
  std::string name;
  std::vector<uint8_t> bytes;
};

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void WriteU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

struct Span {
  size_t header;  // file offset of the chunk's tag
  uint32_t size;
};

std::vector<Span> Chunks(const std::vector<uint8_t>& b) {
  std::vector<Span> out;
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint32_t size = ReadU32(b, at + 4);
    if (at + 8 + uint64_t{size} > b.size()) break;
    out.push_back({at, size});
    at += 8 + size;
  }
  return out;
}

// Words of the payloads set to what damage and hostile tools write: the ends of the ranges,
// offsets into the file and into the chunk, near misses of the old value. Now and then one chunk
// loses the end of its payload, its size following. The container's size always matches, so the
// chunks themselves are read.
std::vector<uint8_t> Damage(const std::vector<uint8_t>& seed, std::mt19937& rng) {
  std::vector<uint8_t> b = seed;
  const std::vector<Span> chunks = Chunks(b);
  const auto length = static_cast<uint32_t>(b.size());
  const int words = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < words; ++k) {
    const Span& c = chunks[rng() % chunks.size()];
    if (c.size < 4) continue;
    const size_t payload = c.header + 8;
    const size_t at = payload + (rng() % (c.size / 4)) * 4;
    const uint32_t old = ReadU32(b, at);
    switch (rng() % 10) {
      case 0: WriteU32(b, at, 0); break;
      case 1: WriteU32(b, at, 0xFFFFFFFFu); break;
      case 2: WriteU32(b, at, 0x7FFFFFFFu + static_cast<uint32_t>(rng() % 3)); break;
      case 3: WriteU32(b, at, length - static_cast<uint32_t>(rng() % 16)); break;
      case 4: WriteU32(b, at, static_cast<uint32_t>(rng() % length)); break;
      case 5: WriteU32(b, at, static_cast<uint32_t>(payload + rng() % c.size)); break;
      case 6: WriteU32(b, at, old + static_cast<uint32_t>(static_cast<int>(rng() % 17) - 8)); break;
      case 7: WriteU32(b, at, old * 2 + 1); break;
      case 8: WriteU32(b, at, old ^ (1u << (rng() % 32))); break;
      default: b[payload + rng() % c.size] = static_cast<uint8_t>(rng()); break;
    }
  }
  if (rng() % 6 == 0) {
    const Span c = chunks[rng() % chunks.size()];
    if (c.size > 0) {
      const uint32_t cut = 1 + static_cast<uint32_t>(rng() % c.size);
      const auto end = b.begin() + static_cast<std::ptrdiff_t>(c.header + 8 + c.size);
      b.erase(end - cut, end);
      WriteU32(b, c.header + 4, c.size - cut);
    }
  }
  WriteU32(b, 4, static_cast<uint32_t>(b.size() - 8));
  return b;
}

class LoadGameDamageTest : public LoadGameFixture {
 protected:
  std::vector<Seed> Seeds() {
    std::vector<Seed> seeds;
    using Layout = datafile::OptionsDef::Layout;
    for (const uint8_t version : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}) {
      for (const uint32_t major : {1u, 2u}) {
        const Layout layout = major == 1 ? Layout::Old : Layout::New;
        const datafile::DataFile game = datafile::SampleGame(0, version, major, layout);
        EXPECT_TRUE(game.ok()) << game.error;
        seeds.push_back({"version " + std::to_string(version) + " major " + std::to_string(major), game.bytes});
      }
    }
    // The options constants name their texts through the string table.
    for (const Layout layout : {Layout::New, Layout::Old}) {
      auto w = MinimalWriter();
      datafile::OptionsDef options;
      options.layout = layout;
      options.constants = {{"@@SleepMargin", "3"}, {"VersionMajor", "2"}, {"@@DrawColour", "0x123"}, {"k", "v"}};
      datafile::AddOptionsChunk(w, options);
      seeds.push_back({layout == Layout::New ? "options constants" : "old options constants", Finish(w).bytes});
    }
    // The object model registers and binds names of its own.
    seeds.push_back({"object model", datafile::SampleGame(0x8000).bytes});
    return seeds;
  }
};

TEST_F(LoadGameDamageTest, EveryDamagedLoadReadsTheGameOrSaysWhatItMet) {
  for (const Seed& seed : Seeds()) {
    ASSERT_TRUE(Load(seed.bytes)) << seed.name << "\n" << console_.Main();
    Reset();
    console_.Clear();
    std::mt19937 rng(static_cast<uint32_t>(seed.bytes.size()));
    for (int i = 0; i < 120; ++i) {
      const std::vector<uint8_t> damaged = Damage(seed.bytes, rng);
      const bool loaded = Load(damaged);
      const std::string where = seed.name + ", case " + std::to_string(i);
      if (loaded) {
        EXPECT_THAT(console_.Main(), ::testing::Not(HasSubstr("damaged"))) << where;
      } else {
        // A chain bound over a chunk header the walk has not reached yet can leave an unknown tag.
        const bool told = console_.Main().find("Game data file is damaged: ") != std::string::npos ||
                          console_.Debug().find("unknown Chunk ") != std::string::npos;
        EXPECT_TRUE(told) << where << "\n" << console_.Main();
      }
      Reset();
      console_.Clear();
    }
  }
}

}  // namespace load_game_damage_test
