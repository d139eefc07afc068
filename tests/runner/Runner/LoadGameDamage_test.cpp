// Random damage to the words of small games' chunks, in every header format the loader reads (old
// and new code chunks, first- and second-generation headers, both options layouts): each load
// either reads the game or fails, and a failure says what it met. Under the sanitizers no load
// reads or writes outside its image, whatever the counts, offsets and sizes say.
#include <gmock/gmock.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runner/Font/Font.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Language/Language_Manager.h"
#include "runner/Object/Object.h"
#include "runner/Runner/LoadGameFixture.h"
#include "runner/Sound/Audio.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Timeline/Timeline.h"
#include "tools/datafile/BackgroundChunk.h"
#include "tools/datafile/FontChunk.h"
#include "tools/datafile/LanguageChunk.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/SampleGame.h"
#include "tools/datafile/SoundChunks.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TextureChunks.h"
#include "tools/datafile/TimelineChunk.h"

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
  // One of each asset chunk: pages, items, sprites, backgrounds, fonts, languages, time lines and
  // sounds, each naming the others and the strings by offset.
  static std::vector<uint8_t> AssetGame() {
    auto w = MinimalWriter();
    datafile::OptionsDef options;
    options.bits |= 1u << 2;  // the audio system reads the sounds
    datafile::AddOptionsChunk(w, options);
    datafile::TexturePageItemDef item;
    item.sourceWidth = item.sourceHeight = item.targetWidth = item.targetHeight = 4;
    item.boundingWidth = item.boundingHeight = 4;
    datafile::AddTexturePageItemChunk(w, {item, item});
    datafile::AddTexturePageChunk(w, {{0, 0, datafile::RawImage(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u))}}, true);
    datafile::SpriteDef sprite;
    sprite.name = "spr_box";
    sprite.width = sprite.height = 4;
    sprite.bboxRight = sprite.bboxBottom = 3;
    sprite.collisionKind = 1;
    sprite.frames = {0, 1};
    sprite.masks = datafile::PackSpriteMask(4, 4, std::vector<uint8_t>(16, 1));
    sprite.maskCount = 1;
    datafile::SpriteDef extended = sprite;
    extended.name = "spr_extended";
    extended.extendedHeader = true;
    datafile::AddSpriteChunk(w, {sprite, std::nullopt, extended}, true);
    datafile::BackgroundDef background;
    background.name = "bg_tiles";
    background.item = 1;
    background.version = 2;
    background.tileWidth = background.tileHeight = 2;
    background.tileColumns = 2;
    background.framesPerTile = 1;
    background.tileCount = 4;
    background.tiles = {0, 1, 2, 3};
    datafile::AddBackgroundChunk(w, {background});
    datafile::FontDef font;
    font.name = "fnt_main";
    font.typeface = "Sans";
    font.item = 0;
    font.glyphs = {{32, 0, 0, 1, 2, 2, 0, {}}, {65, 1, 0, 2, 2, 3, 0, {{66, -1}}}, {66, 2, 1, 1, 1, 2, 0, {}}};
    datafile::AddFontChunk(w, {font, std::nullopt});
    datafile::AddLanguageChunk(w, {{"hello", std::nullopt}, {{"English", "en", {"Hello", "World"}}, {"Deutsch", "de", {"Hallo", std::nullopt}}}});
    datafile::AddTimelineChunk(w, {datafile::TimelineDef{"tl_main", {{0, {0}}, {30, {0, 0}}}}, std::nullopt});
    datafile::SoundDef sound;
    sound.name = "snd_tone";
    datafile::AddSoundChunk(w, {sound, std::nullopt});
    datafile::AddAudioChunk(w, {datafile::PcmWav(1, 8000, datafile::ToneSamples(8000, 440, 8000, 64))});
    return Finish(w).bytes;
  }
  // What a load leaves that the fixture's own reset does not free.
  void Unload() {
    Object_FreeAll();
    Reset();
    console_.Clear();
  }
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
    seeds.push_back({"assets", AssetGame()});
    // The object model registers and binds names of its own.
    seeds.push_back({"object model", datafile::SampleGame(0x8000).bytes});
    return seeds;
  }
};

TEST_F(LoadGameDamageTest, EveryDamagedLoadReadsTheGameOrSaysWhatItMet) {
  for (const Seed& seed : Seeds()) {
    ASSERT_TRUE(Load(seed.bytes)) << seed.name << "\n" << console_.Main();
    if (seed.name == "assets") {
      // Every reader took its chunk: what the damage reaches is read, not passed over.
      EXPECT_EQ(TexturePageItem_Count(), 2);
      EXPECT_EQ(TexturePage_Count(), 1);
      EXPECT_EQ(Sprite_CountLoaded(), 2);
      EXPECT_EQ(Font_CountLoaded(), 1);
      EXPECT_EQ(Language_Count(), 2);
      EXPECT_EQ(TimeLine_CountDefined(), 1);
      EXPECT_EQ(Audio_SoundCount(), 2);
    }
    Unload();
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
      Unload();
    }
  }
}

}  // namespace load_game_damage_test
