// The generated sprites read back through the runner's own sprite and texture-page readers: every
// registry number is a sprite with the size, frames and origin the manifest gives, its frames lie
// on texture pages the scripts can ask about, and the placeholder pixels are where they should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "gamedata/generator/SpriteAssets.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "testkit/GameHarness.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace sprites_test {

using xyl::test::GameManifest;

struct SpriteExpect {
  const char* name;
  int32_t index, width, height, frames, xOrigin, yOrigin;
};
// Fixed sprites of the manifest, a new one above the fixed range, and fillers.
const SpriteExpect kSpriteCases[] = {
    {"spr_71", 71, 48, 64, 4, 24, 60},          {"spr_960", 960, 512, 256, 1, 256, 128},
    {"spr_1063", 1063, 1920, 1080, 1, 0, 0},    {"spr_controller_24", 1020, 24, 24, 16, 12, 12},
    {"spr_1004", 1004, 48, 48, 10, 24, 24},     {"spr_dodor_getup", 1064, 64, 64, 28, 32, 60},
    {"spr_tablet_green", 740, 16, 16, 1, 0, 0}, {"spr_999", 999, 1, 1, 1, 0, 0},
    {"spr_843", 843, 96, 32, 1, 95, 31},        {"spr_805", 805, 64, 64, 1, 32, 32},
    {"spr_90", 90, 16, 16, 1, 0, 0},
    // The glowing tablets are datapad sprites the rooms set; the numbers above them are fillers.
    {"spr_tablet_yellow", 742, 16, 16, 1, 0, 0}, {"spr_tablet_blue", 743, 16, 16, 1, 0, 0},
    {"spr_1070", 1070, 16, 16, 1, 0, 0},
    // Dodor's death plays 17 frames standing on his feet.
    {"spr_0", 0, 64, 64, 17, 32, 60},
    {"spr_door_half", 1074, 32, 96, 1, 0, 0},   {"spr_key_card", 1079, 16, 16, 1, 0, 0},
    {"spr_bed", 1080, 48, 32, 1, 24, 16},       {"spr_bedtime", 1081, 48, 32, 4, 24, 16},
    {"spr_figure", 1082, 24, 48, 1, 12, 44},    {"spr_lore_page", 1083, 16, 16, 1, 8, 8},
    {"spr_stairs", 1084, 64, 32, 1, 0, 0},       {"spr_light_pool", 1085, 128, 128, 1, 64, 64},
    // Dodor's run and sneaking idle have his size and feet origin, like his walk and idle.
    {"spr_dodor_run_right", 1086, 48, 64, 8, 24, 60},        {"spr_dodor_run_down", 1089, 48, 64, 8, 24, 60},
    {"spr_dodor_sneak_idle_right", 1090, 48, 64, 4, 24, 60}, {"spr_dodor_sneak_idle_down", 1093, 48, 64, 4, 24, 60},
    // Every sprite a character's body shows, its melee legs too, has the body's size and feet origin.
    {"spr_ziv_walk_melee_right", 1094, 48, 64, 8, 24, 60},   {"spr_ziv_run_melee_down", 1101, 48, 64, 8, 24, 60},
    {"spr_spider_run_melee_right", 1102, 48, 64, 8, 24, 60}, {"spr_217", 217, 48, 64, 4, 24, 60},
    {"spr_184", 184, 48, 64, 8, 24, 60},        {"spr_95", 95, 48, 64, 8, 24, 60},
    // The bystanders' standing and walking sprites have the same body.
    {"spr_779", 779, 48, 64, 8, 24, 60},        {"spr_786", 786, 48, 64, 4, 24, 60},
    // The swing's strike area reaches out from its origin towards angle 0; the armour burst plays.
    {"spr_67", 67, 48, 48, 4, 0, 24},           {"spr_717", 717, 64, 64, 16, 32, 32},
    // The light shapes the code gives its lights are centred like the lights' own pool.
    {"spr_881", 881, 128, 128, 1, 64, 64},      {"spr_930", 930, 128, 128, 1, 64, 64},
    // The enemy hitbox and the melee guard's reach are centred on the body.
    {"spr_enemy_hitbox", 1110, 24, 44, 1, 12, 22}, {"spr_guard_reach", 1111, 72, 72, 1, 36, 36},
    // The combat masks and particles turn and scale about their centre; the charge dust sits on its feet.
    {"spr_704", 704, 8, 8, 1, 4, 4},            {"spr_989", 989, 8, 8, 1, 4, 4},
    {"spr_damage_area", 1200, 32, 32, 1, 16, 16}, {"spr_charge_dust", 1203, 32, 16, 6, 16, 16},
    // The masks of the vision cones (their eye point) and of the sound source (centred on the noise).
    {"spr_vision_point", 1230, 2, 2, 1, 1, 1},  {"spr_noise_area", 1231, 100, 100, 1, 50, 50},
    // Shooting legs (standing, walking, running) take the characters' size and feet origin; the arms
    // turn about their centre and hold the resting frame and three recoil frames; Ziv's overlays.
    {"spr_42", 42, 48, 64, 4, 24, 60},          {"spr_58", 58, 48, 64, 8, 24, 60},
    {"spr_61", 61, 48, 64, 8, 24, 60},          {"spr_65", 65, 48, 64, 8, 24, 60},
    {"spr_50", 50, 32, 32, 4, 16, 16},          {"spr_139", 139, 48, 64, 8, 24, 60},
    // The one pixel that the ambient fill of the lighting and the rectangle scripts stretch from its corner.
    {"spr_957", 957, 1, 1, 1, 0, 0},
    {"spr_154", 154, 48, 64, 8, 24, 60},        {"spr_150", 150, 32, 32, 4, 16, 16},
    {"spr_244", 244, 48, 64, 4, 24, 60},        {"spr_246", 246, 48, 64, 1, 24, 60},
    {"spr_253", 253, 32, 32, 4, 16, 16},        {"spr_261", 261, 48, 64, 8, 24, 60},
    // Vudodu's idle figures (her object's default is the one facing down).
    {"spr_155", 155, 48, 64, 4, 24, 60},        {"spr_158", 158, 48, 64, 4, 24, 60},
    // Vaz as his workshop rooms show him stands as the figures do.
    {"spr_761", 761, 24, 48, 1, 12, 44},
    // The smoke puffs play through their frames and shrink and drift about their middle.
    {"spr_711", 711, 32, 32, 8, 16, 16},        {"spr_712", 712, 32, 32, 8, 16, 16},
    {"spr_714", 714, 32, 32, 8, 16, 16},        {"spr_716", 716, 32, 32, 8, 16, 16},
    // The smoke clouds (their mask is the cloud's own sprite), the stun pulse and the uplink overlays.
    {"spr_smoke_cloud", 1219, 160, 160, 4, 80, 80}, {"spr_696", 696, 160, 160, 4, 80, 80},
    {"spr_stun_pulse", 1222, 128, 128, 4, 64, 64},  {"spr_750", 750, 32, 32, 5, 16, 16},
    {"spr_753", 753, 32, 32, 5, 16, 16},
};

class GeneratedSprites : public xyl::test::GameTest {
 protected:
  void LoadGenerated() { xyl::test::LoadGeneratedGame(game, scratch_.File("data.win")); }
  testkit::ScratchDir scratch_{"sprites"};
};

TEST_F(GeneratedSprites, EveryRegistryNumberLoadsWithItsGeometry) {
  LoadGenerated();
  const std::vector<SpriteEntry> table = SpriteTable(GameManifest());
  // Every number up to the manifest's highest is there (the gaps as fillers).
  int32_t highest = 0;
  for (const auto& sprite : GameManifest().sprites) highest = std::max(highest, sprite.index);
  ASSERT_GT(highest, 1100);
  ASSERT_EQ(table.size(), static_cast<size_t>(highest) + 1);
  EXPECT_EQ(Sprite_Number(), highest + 1);
  EXPECT_EQ(Sprite_CountLoaded(), highest + 1);
  for (const SpriteExpect& e : kSpriteCases) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Sprite_Find(e.name), e.index);
    EXPECT_STREQ(Sprite_Name(e.index), e.name);
    int32_t w = 0, h = 0, ox = -1, oy = -1;
    ASSERT_TRUE(Sprite_GetGeometry(e.index, &w, &h, &ox, &oy));
    EXPECT_EQ(std::vector<int32_t>({w, h, ox, oy}), std::vector<int32_t>({e.width, e.height, e.xOrigin, e.yOrigin}));
    EXPECT_EQ(Sprite_GetFrameCount(e.index), e.frames);
    const CSprite* s = Sprite_Data(e.index);
    ASSERT_NE(s, nullptr);
    // Rectangle collision over the whole frame.
    EXPECT_EQ(std::vector<int32_t>({s->bbox.left, s->bbox.top, s->bbox.right, s->bbox.bottom}),
              std::vector<int32_t>({0, 0, e.width - 1, e.height - 1}));
    for (int32_t f = 0; f < e.frames; ++f) {
      const TexturePageItem* item = s->FrameItem(f);
      ASSERT_NE(item, nullptr) << "frame " << f;
      EXPECT_EQ(item->sourceWidth, e.width);
      EXPECT_EQ(item->sourceHeight, e.height);
    }
  }
  // The three tablet names the code compares, byte for byte.
  for (const char* name : {"spr_tablet_green", "spr_tablet_blue", "spr_tablet_yellow"}) EXPECT_GE(Sprite_Find(name), 0) << name;
}

TEST_F(GeneratedSprites, ScriptsGetTheTextureAndUvsOfEachFrame) {
  LoadGenerated();
  game.Start();
  const CSprite* idle = Sprite_Data(71);
  ASSERT_NE(idle, nullptr);
  std::vector<std::pair<int16_t, int16_t>> places;
  for (int32_t f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    const xyl::Value texture = game.Call("sprite_get_texture", {71, f});
    const TexturePageItem* item = idle->FrameItem(f);
    EXPECT_EQ(TexturePageItem_FromHandle(texture.int64()), item);
    const TexturePageEntry* page = Texture_GetPage(item->texturePage);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->texelWidth, 0.0f);
    const xyl::Value uvs = game.Call("sprite_get_uvs", {71, f});
    ASSERT_EQ(game.Call("array_length_1d", {uvs}).int32(), 8);
    double v[8];
    for (int i = 0; i < 8; ++i) v[i] = game.Call("array_get", {uvs, i}).real();
    EXPECT_NEAR((v[2] - v[0]) / page->texelWidth, 48.0, 1e-3);
    EXPECT_NEAR((v[3] - v[1]) / page->texelHeight, 64.0, 1e-3);
    EXPECT_GE(v[0], 0.0);
    EXPECT_LE(v[2], 1.0);
    EXPECT_LE(v[3], 1.0);
    EXPECT_EQ(std::vector<double>(v + 4, v + 8), std::vector<double>({0, 0, 1, 1}));  // untrimmed frames
    places.emplace_back(item->sourceX, item->sourceY);
  }
  std::sort(places.begin(), places.end());
  EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << "two frames share a place";
  EXPECT_TRUE(game.errors().Dialogs().empty());
}

// The pages decoded with the runner's own PNG reader.
class SpritePages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(BuildSpriteAssets(GameManifest(), &assets_, &error)) << error;
    for (const datafile::TexturePageDef& p : assets_.pages) {
      DecodedImage image;
      ASSERT_TRUE(ImageDecode_PNG(p.data.data(), p.data.size(), &image, &error)) << error;
      pages_.push_back(std::move(image));
    }
  }
  static uint32_t Pixel(int32_t sprite, int32_t frame, int32_t x, int32_t y) {
    const datafile::TexturePageItemDef& item = assets_.items.at(static_cast<size_t>(assets_.sprites.at(static_cast<size_t>(sprite))->frames.at(static_cast<size_t>(frame))));
    const DecodedImage& page = pages_.at(static_cast<size_t>(item.texturePage));
    return page.pixels.at(static_cast<size_t>(item.sourceY + y) * static_cast<size_t>(page.width) + static_cast<size_t>(item.sourceX + x));
  }
  static uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

  static SpriteAssets assets_;
  static std::vector<DecodedImage> pages_;
};
SpriteAssets SpritePages::assets_;
std::vector<DecodedImage> SpritePages::pages_;

TEST_F(SpritePages, FramesLieApartInsideBoundedPages) {
  ASSERT_FALSE(pages_.empty());
  for (const DecodedImage& p : pages_) {
    EXPECT_LE(p.width, kTexturePageSize);
    EXPECT_LE(p.height, kTexturePageSize);
  }
  std::vector<std::vector<uint8_t>> used(pages_.size());
  for (size_t p = 0; p < pages_.size(); ++p) used[p].assign(static_cast<size_t>(pages_[p].width) * static_cast<size_t>(pages_[p].height), 0);
  for (size_t i = 0; i < assets_.items.size(); ++i) {
    const datafile::TexturePageItemDef& item = assets_.items[i];
    ASSERT_GE(item.texturePage, 0);
    ASSERT_LT(static_cast<size_t>(item.texturePage), pages_.size());
    const DecodedImage& page = pages_[static_cast<size_t>(item.texturePage)];
    ASSERT_LE(item.sourceX + item.sourceWidth, page.width) << "item " << i;
    ASSERT_LE(item.sourceY + item.sourceHeight, page.height) << "item " << i;
    for (int32_t y = item.sourceY; y < item.sourceY + item.sourceHeight; ++y)
      for (int32_t x = item.sourceX; x < item.sourceX + item.sourceWidth; ++x) {
        uint8_t& cell = used[static_cast<size_t>(item.texturePage)][static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)];
        ASSERT_EQ(cell, 0) << "item " << i << " overlaps another at " << x << ", " << y;
        cell = 1;
      }
  }
}

TEST_F(SpritePages, PlaceholdersShowTheirShape) {
  EXPECT_EQ(Pixel(999, 0, 0, 0), 0u);                     // the blank cursor: fully transparent
  EXPECT_EQ(Alpha(Pixel(960, 0, 256, 128)), 255u);        // the logo: a filled box
  EXPECT_EQ(Alpha(Pixel(1063, 0, 960, 540)), 0u);         // the overlay: a transparent centre ...
  EXPECT_EQ(Alpha(Pixel(1063, 0, 0, 0)), 255u);           // ... in an opaque frame
  EXPECT_EQ(Alpha(Pixel(1068, 0, 32, 20)), 0u);           // the message box: an outline
  EXPECT_EQ(Alpha(Pixel(1068, 0, 0, 32)), 255u);
  EXPECT_GT(Alpha(Pixel(1066, 0, 64, 64)), Alpha(Pixel(1066, 0, 100, 64)));  // the glow fades outwards
  // The stretched pixel and the laser beams are opaque white, so the colour they are tinted with
  // shows as it is.
  EXPECT_EQ(Pixel(957, 0, 0, 0), 0xFFFFFFFFu);
  for (const auto& [sprite, x, y] : {std::tuple{947, 0, 0}, std::tuple{947, 15, 3}, std::tuple{948, 3, 15}}) {
    EXPECT_EQ(Pixel(sprite, 0, x, y), 0xFFFFFFFFu) << sprite;
  }
  // The key card: a card inside a transparent margin of 2 pixels, where an outline has room.
  const std::pair<int32_t, int32_t> margin[] = {{0, 0}, {1, 8}, {8, 1}, {14, 8}, {8, 15}, {15, 15}};
  for (const auto& [x, y] : margin) EXPECT_EQ(Alpha(Pixel(1079, 0, x, y)), 0u) << x << ", " << y;
  const std::pair<int32_t, int32_t> card[] = {{2, 2}, {2, 8}, {13, 13}, {8, 13}};
  for (const auto& [x, y] : card) EXPECT_EQ(Alpha(Pixel(1079, 0, x, y)), 255u) << x << ", " << y;
  // The tablets the rooms give their datapads and the alarm panels leave the same margin, for the
  // outline that marks the nearest item or a device the player can switch off.
  for (int32_t tablet : {739, 740, 741, 742, 743, 744, 745, 848, 849, 850}) {
    for (const auto& [x, y] : margin) EXPECT_EQ(Alpha(Pixel(tablet, 0, x, y)), 0u) << tablet << ": " << x << ", " << y;
    for (const auto& [x, y] : card) EXPECT_EQ(Alpha(Pixel(tablet, 0, x, y)), 255u) << tablet << ": " << x << ", " << y;
  }
  // The security camera's heads, 24 x 12, likewise.
  const std::pair<int32_t, int32_t> headMargin[] = {{0, 0}, {1, 6}, {12, 1}, {22, 6}, {23, 11}};
  for (int32_t head = 852; head <= 854; ++head) {
    for (const auto& [x, y] : headMargin) {
      EXPECT_EQ(Alpha(Pixel(head, 0, x, y)), 0u) << head << ": " << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{21, 9}, std::pair{12, 6}}) {
      EXPECT_EQ(Alpha(Pixel(head, 0, x, y)), 255u) << head << ": " << x << ", " << y;
    }
  }
  // Vudodu's idle card: a filled box inside a transparent margin of 3 pixels (an outline drawn
  // around her has room there), the margin all round.
  for (const auto& [x, y] : {std::pair{2, 32}, std::pair{45, 32}, std::pair{24, 2}, std::pair{24, 61}}) {
    EXPECT_EQ(Alpha(Pixel(158, 0, x, y)), 0u) << x << ", " << y;
  }
  for (const auto& [x, y] : {std::pair{3, 32}, std::pair{44, 32}, std::pair{24, 3}, std::pair{24, 60}, std::pair{10, 20}}) {
    EXPECT_EQ(Alpha(Pixel(158, 0, x, y)), 255u) << x << ", " << y;
  }
  // Frames of one animation differ; the number printed on them tells sprites of one role apart.
  bool framesDiffer = false, spritesDiffer = false;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      framesDiffer = framesDiffer || Pixel(71, 0, x, y) != Pixel(71, 1, x, y);
      spritesDiffer = spritesDiffer || Pixel(71, 0, x, y) != Pixel(70, 0, x, y);
    }
  EXPECT_TRUE(framesDiffer);
  EXPECT_TRUE(spritesDiffer);
}

// What plays once and goes (a smoke puff, a blast, the force field, the stun pulse) swells and thins out
// through its frames: each frame covers more of the sprite than the one before and is fainter at its middle.
TEST_F(SpritePages, PuffsGrowAndFadeFrameByFrame) {
  for (const int32_t puff : {711, 712, 714, 716, 528, 529, 1057, 1060, 1222}) {
    const auto& sprite = *assets_.sprites.at(static_cast<size_t>(puff));
    const auto frames = static_cast<int32_t>(sprite.frames.size());
    ASSERT_GT(frames, 1) << puff;
    int covered = -1;
    uint32_t middle = 256;
    for (int32_t f = 0; f < frames; ++f) {
      int now = 0;
      for (int32_t y = 0; y < sprite.height; ++y)
        for (int32_t x = 0; x < sprite.width; ++x) now += Alpha(Pixel(puff, f, x, y)) > 0 ? 1 : 0;
      const uint32_t centre = Alpha(Pixel(puff, f, sprite.width / 2, sprite.height / 2));
      EXPECT_GT(now, covered) << puff << " frame " << f << " covers no more than the frame before";
      EXPECT_LT(centre, middle) << puff << " frame " << f << " is no fainter than the frame before";
      EXPECT_GT(centre, 0u) << puff << " frame " << f;
      covered = now;
      middle = centre;
    }
  }
}

// Whatever plays its frames shows them changing: no sprite of several frames has a frame painted
// like the one before it.
TEST_F(SpritePages, NoFrameIsPaintedLikeTheOneBefore) {
  std::vector<int32_t> alike;
  for (size_t i = 0; i < assets_.sprites.size(); ++i) {
    const auto sprite = static_cast<int32_t>(i);
    const auto& def = *assets_.sprites[i];
    for (int32_t f = 1; f < static_cast<int32_t>(def.frames.size()); ++f) {
      bool differs = false;
      for (int32_t y = 0; y < def.height && !differs; ++y)
        for (int32_t x = 0; x < def.width && !differs; ++x)
          differs = Pixel(sprite, f, x, y) != Pixel(sprite, f - 1, x, y);
      if (!differs) {
        alike.push_back(sprite);
        break;
      }
    }
  }
  EXPECT_EQ(alike, std::vector<int32_t>{});
}

// A smoke cloud holds while it loops through its frames: every frame reaches as far and is as
// dense at its middle as the first, only its rim turns.
TEST_F(SpritePages, SmokeCloudsChurnAtOneSize) {
  for (const int32_t cloud : {1219, 696}) {
    const auto& sprite = *assets_.sprites.at(static_cast<size_t>(cloud));
    ASSERT_EQ(sprite.frames.size(), 4u) << cloud;
    int first = 0;
    const uint32_t middle = Alpha(Pixel(cloud, 0, sprite.width / 2, sprite.height / 2));
    EXPECT_GT(middle, 240u) << cloud;
    for (int32_t f = 0; f < 4; ++f) {
      int covered = 0;
      for (int32_t y = 0; y < sprite.height; ++y)
        for (int32_t x = 0; x < sprite.width; ++x) covered += Alpha(Pixel(cloud, f, x, y)) > 0 ? 1 : 0;
      if (f == 0) first = covered;
      EXPECT_NEAR(covered, first, first / 50) << cloud << " frame " << f;
      EXPECT_EQ(Alpha(Pixel(cloud, f, sprite.width / 2, sprite.height / 2)), middle) << cloud << " frame " << f;
      // Nothing reaches the frame's edge, so the scaled cloud shows no square corners.
      for (int32_t x = 0; x < sprite.width; ++x) {
        EXPECT_EQ(Alpha(Pixel(cloud, f, x, 0)), 0u) << cloud << " frame " << f << " x " << x;
        EXPECT_EQ(Alpha(Pixel(cloud, f, 0, x)), 0u) << cloud << " frame " << f << " y " << x;
      }
    }
  }
}

// The uplink nodes' overlays blink as the node loops through them: the first frame is lit in full,
// each after it dimmer.
TEST_F(SpritePages, UplinkOverlaysBlinkFrameByFrame) {
  for (const int32_t overlay : {750, 753}) {
    uint32_t before = 256;
    for (int32_t f = 0; f < 5; ++f) {
      const uint32_t rim = Alpha(Pixel(overlay, f, 0, 0));
      if (f == 0) {
        EXPECT_EQ(rim, 255u) << overlay;
      }
      EXPECT_LT(rim, before) << overlay << " frame " << f;
      EXPECT_GT(rim, 0u) << overlay << " frame " << f;
      EXPECT_EQ(Alpha(Pixel(overlay, f, 8, 8)), 0u) << overlay << " frame " << f;  // still an outline
      before = rim;
    }
  }
}

TEST(GeneratedData, RefusesASpriteLargerThanAPage) {
  Manifest m = GameManifest();
  SpriteEntry huge;
  huge.index = 1080;
  huge.name = "spr_huge";
  huge.width = 4096;
  m.sprites.push_back(huge);
  BuildReport report;
  const datafile::DataFile file = BuildGameData(m, {}, &report);
  EXPECT_EQ(file.error, "sprites: a frame of 4096 x 16 does not fit on a texture page of 2048 x 2048");
}

}  // namespace sprites_test
}  // namespace gamedata
