// The three characters' sprite lists in the generated game: no two lists of one character share a
// sprite (the movement engine tells a facing by finding the sprite in its lists, so a shared one
// can turn a character that stops), and the standing sprite after any list keeps its facing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GeneratedFlat.h"
#include "runner/Object/CInstance.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

const char* const kLists[] = {
    "sprite_list_pickup_idle",      "sprite_list_pickup_move",     "sprite_list_idle",
    "sprite_list_idle_sneak",       "sprite_list_stim",            "sprite_list_walk",
    "sprite_list_run",              "sprite_list_cinema_walk",     "sprite_list_base_melee",
    "sprite_list_base_sneak_melee", "sprite_list_walk_melee",      "sprite_list_run_melee",
    "sprite_list_melee_body",       "sprite_list_melee_sneak_body", "sprite_list_base_shoot",
    "sprite_list_base_sneak_shoot", "sprite_list_walk_shoot",      "sprite_list_run_shoot",
    "sprite_list_arm_shoot",        "sprite_list_arm_sneak_shoot", "sprite_list_grenade"};

// The lists the movement engine reads a facing from.
const char* const kFacingLists[] = {
    "sprite_list_walk",           "sprite_list_run",         "sprite_list_base_shoot",
    "sprite_list_base_sneak_shoot", "sprite_list_run_shoot", "sprite_list_base_melee",
    "sprite_list_base_sneak_melee", "sprite_list_run_melee", "sprite_list_walk_melee",
    "sprite_list_stim",           "sprite_list_idle",        "sprite_list_idle_sneak",
    "sprite_list_pickup_idle",    "sprite_list_pickup_move"};

struct Character {
  const char* object;
  std::vector<std::pair<std::string, std::string>> shared;  // pairs of lists meant to share sprites
};
const Character kCharacters[] = {
    {"obj_dodor", {{"sprite_list_idle", "sprite_list_stim"}}},
    {"obj_ziv", {{"sprite_list_arm_shoot", "sprite_list_arm_sneak_shoot"}}},
    {"obj_spider", {}},
};

class CharacterSpriteLists : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        StartInDodorsFlat(game, scratch.File("data.win"), {"audio_play_sound_on", "audio_stop_sound"}));
    ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
    game.Create("obj_ziv", 200, 300);
    game.Create("obj_spider", 700, 300);
    ASSERT_EQ(game.LastError(), "");
  }
  CInstance* Of(const char* object) {
    const std::vector<CInstance*> found = game.Instances(object);
    return found.size() == 1 ? found[0] : nullptr;
  }
  std::vector<double> List(CInstance* c, const std::string& name) {
    std::vector<double> sprites;
    for (const Value& v : game.ListItems(game.Get(c, name))) sprites.push_back(v.real());
    return sprites;
  }
  testkit::ScratchDir scratch{"character_sprite_lists"};
};

TEST_F(CharacterSpriteLists, NoTwoListsOfOneCharacterShareASpriteUnlessMeantTo) {
  for (const Character& character : kCharacters) {
    SCOPED_TRACE(character.object);
    CInstance* c = Of(character.object);
    ASSERT_NE(c, nullptr);
    for (const char* list : kLists) {
      for (double sprite : List(c, list)) {
        EXPECT_EQ(game.Call("sprite_exists", {sprite}).real(), 1) << list << " " << sprite;
      }
    }
    for (size_t a = 0; a < std::size(kLists); ++a) {
      const std::vector<double> first = List(c, kLists[a]);
      const std::set<double> inFirst(first.begin(), first.end());
      for (size_t b = a + 1; b < std::size(kLists); ++b) {
        bool meant = false;
        for (const auto& [one, other] : character.shared) {
          meant = meant || (one == kLists[a] && other == kLists[b]) || (one == kLists[b] && other == kLists[a]);
        }
        if (meant) continue;
        for (double sprite : List(c, kLists[b])) {
          EXPECT_EQ(inFirst.count(sprite), 0u) << kLists[a] << " and " << kLists[b] << " share " << sprite;
        }
      }
    }
  }
}

// Stopping with any facing list's sprite of facing k shows the standing sprite of facing k:
// idle, or the sneaking idle while sneaking.
TEST_F(CharacterSpriteLists, StoppingKeepsTheFacingOfEveryListsSprite) {
  constexpr int kSneaking = 3;
  for (const Character& character : kCharacters) {
    CInstance* c = Of(character.object);
    ASSERT_NE(c, nullptr) << character.object;
    for (const int state : {0, kSneaking}) {
      const std::vector<double> standing = List(c, state == kSneaking ? "sprite_list_idle_sneak" : "sprite_list_idle");
      for (const char* list : kFacingLists) {
        const std::vector<double> sprites = List(c, list);
        for (int k = 0; k < 4; ++k) {
          SCOPED_TRACE(testing::Message() << character.object << " state " << state << " " << list << " " << k);
          game.Set(c, "state", state);
          game.Set(c, "stim", 0);
          game.Set(c, "xaxis", 0);
          game.Set(c, "yaxis", 0);
          game.Set(c, "dir", 0);
          c->hspeed = 0;
          c->vspeed = 0;
          c->SetAlarm(1, -1);  // Dodor's medkit would hold the sprite
          c->SetSpriteIndex(static_cast<int32_t>(sprites.at(k)));
          game.RunScript("scr_movement_engine", {}, c);
          EXPECT_EQ(c->sprite_index, standing.at(k));
        }
      }
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// The swing, the throw and Dodor's medkit show a body over the character's feet: each sprite of
// the two swing lists plays the swing's frames, each of the throw list the throw's, and all sit
// centred on the feet as the standing sprite does (a 16 x 16 one-frame filler with its origin at
// the top-left corner showed a small box below and right of the character).
TEST_F(CharacterSpriteLists, TheSwingThrowAndMedkitSpritesPlayTheirFramesOverTheFeet) {
  constexpr double kMedkitSprite = 80;
  for (const Character& character : kCharacters) {
    CInstance* c = Of(character.object);
    ASSERT_NE(c, nullptr) << character.object;
    const double feet = game.Call("sprite_get_yoffset", {List(c, "sprite_list_idle").at(0)}).real();
    struct Frames {
      const char* list;
      const char* frames;
    };
    std::vector<std::pair<double, double>> sprites;  // sprite, frames it needs
    for (const Frames& f : {Frames{"sprite_list_melee_body", "melee_sprite_frames"},
                            Frames{"sprite_list_melee_sneak_body", "melee_sprite_frames"},
                            Frames{"sprite_list_grenade", "grenade_sprite_frames"}}) {
      for (double sprite : List(c, f.list)) sprites.emplace_back(sprite, game.Get(c, f.frames).real());
    }
    if (std::string(character.object) == "obj_dodor") sprites.emplace_back(kMedkitSprite, 1);
    for (const auto& [sprite, frames] : sprites) {
      SCOPED_TRACE(testing::Message() << character.object << " sprite " << sprite);
      EXPECT_GE(game.Call("sprite_get_number", {sprite}).real(), frames);
      EXPECT_EQ(game.Call("sprite_get_yoffset", {sprite}).real(), feet);
      EXPECT_EQ(game.Call("sprite_get_xoffset", {sprite}).real() * 2, game.Call("sprite_get_width", {sprite}).real());
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// The death sequence plays the character's death sprite from frame 0 up to frame 16, where it holds,
// at the character's feet on screen: each character's death sprite has those frames and stands on
// the feet as the standing sprite does (a one-frame filler stood still, and its top-left origin
// hung it below and right of the character).
TEST_F(CharacterSpriteLists, TheDeathSpritePlaysItsFramesOverTheFeet) {
  constexpr double kLastDeathFrame = 16;
  std::set<double> deathSprites;
  for (const Character& character : kCharacters) {
    CInstance* c = Of(character.object);
    ASSERT_NE(c, nullptr) << character.object;
    const double sprite = game.Get(c, "death_sprite").real();
    deathSprites.insert(sprite);
    SCOPED_TRACE(testing::Message() << character.object << " death sprite " << sprite);
    const double standing = List(c, "sprite_list_idle").at(0);
    EXPECT_GT(game.Call("sprite_get_number", {sprite}).real(), kLastDeathFrame);
    EXPECT_EQ(game.Call("sprite_get_yoffset", {sprite}).real(), game.Call("sprite_get_yoffset", {standing}).real());
    EXPECT_EQ(game.Call("sprite_get_xoffset", {sprite}).real() * 2, game.Call("sprite_get_width", {sprite}).real());
  }
  EXPECT_EQ(deathSprites.size(), std::size(kCharacters)) << "each character falls its own way";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
