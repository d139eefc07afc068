// The persistent controller's own globals: input and platform globals by platform, debug switches,
// achievements, enemy totals, the run record with cursor, defaults and texts, the level-state
// handles and the closing steps for open menus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Runner/Runner_Main.h"
#include "game/state/PersistGame.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// These 21 keys are distinct, so finding each of them in a map of size 21 proves that the map
// holds no other key. An achievement added to the game needs its key here and a new size in the
// test.
const char* const kAchievements[] = {
    "merciful",        "ruthless",        "ghost",          "invincible",         "expert",
    "triple_crown",    "double_kill",     "caught_unawares", "future_tech",       "did_the_reading",
    "humanity_today",  "no_good_to_me_dead", "better_off_dead", "undeniable_logic", "amusing_convictions",
    "saintly",         "no_witnesses",    "case_closed",    "closure",            "untangle_the_web",
    "last_stop"};

class RunRecordTest : public PersistGameTest {
 protected:
  // The check is EXPECT, since a googletest ASSERT can't stand in a function that returns a value.
  // A failed creation is therefore reported, but the null pointer still reaches the caller.
  CInstance* CreatePersist() {
    CInstance* persist = game.Create("obj_persist");
    EXPECT_NE(persist, nullptr);
    return persist;
  }
};

TEST_F(RunRecordTest, AFreshStartHasTheTwentyOneAchievementsLockedAndSeventeenEnemyTotals) {
  LoadGame();
  CreatePersist();
  const Value achievements = game.Global("achievements");
  EXPECT_EQ(game.MapSize(achievements), 21);
  for (const char* key : kAchievements) {
    const Value v = game.MapGet(achievements, key);
    // The type is checked as well as the value, so a value of another type that happens to compare
    // equal to 0 does not pass as locked.
    EXPECT_TRUE(v.is_number() && v == 0) << key;
  }
  std::vector<double> totals;
  for (const Value& v : game.ListItems(game.Global("total_enemies"))) totals.push_back(v.real());
  // ElementsAre compares order and length too: seventeen totals, with 123 last at index 16.
  EXPECT_THAT(totals, ElementsAre(100, 19, 28, 30, 30, 15, 37, 32, 23, 48, 45, 42, 46, 64, 78, 78, 123));
  EXPECT_EQ(totals.at(16), 123);
}

TEST_F(RunRecordTest, TheOnceSectionsStartWithTheirValues) {
  LoadGame();
  // This must be set before Create, which copies the runner's cursor sprite into
  // Mouse_Sprite_Previous. The table below expects the same 1001, a value that no fixed default
  // would give by chance.
  g_RunnerGlobals.cursorSprite = 1001;
  CreatePersist();
  struct Case {
    const char* global;
    double value;
  };
  // The handles start at -1 rather than 0. The alert, invincible and expert flags and the lore
  // count each come as three globals (plain, level and temp), and all of them start at 0.
  const Case numbers[] = {
      {"god_mode", 0},          {"show_logo", 1},          {"activate_checkpoint", 1},
      {"draw_ui", 0},           {"Blood_Copy_Array", -1},  {"scroll_index", 0},
      {"scroll_speed", 0.2},    {"lore_count", 0},         {"lore_count_level", 0},
      {"lore_count_temp", 0},   {"alert_flag", 0},         {"alert_flag_level", 0},
      {"alert_flag_temp", 0},   {"invincible_flag", 0},    {"invincible_flag_level", 0},
      {"invincible_flag_temp", 0}, {"expert_flag", 0},     {"expert_flag_level", 0},
      {"expert_flag_temp", 0},  {"Mouse_X", 0},            {"Mouse_Y", 0},
      {"Mouse_Sprite_Previous", 1001}, {"sound_volume_scalar_default", 1}, {"music_volume_scalar_default", 0.8},
      {"ambience_volume_scalar_default", 1}, {"stealth_toggle", 0}, {"grenade_impact", 1},
      {"aura_active", 1},       {"checkpoint", -1},        {"enemy_grid", -1},
      {"blood_grid", -1},       {"ammo_grid", -1},         {"door_grid", -1},
      {"electric_grid", -1},    {"cursor_show", 1},        {"duzozi_flag", 1},
      {"epilogue_order", 0},
  };
  for (const Case& c : numbers) {
    const Value v = game.Global(c.global);
    EXPECT_TRUE(v.is_number()) << c.global;
    // Fractions such as 0.2 and 0.8 are compared with a tolerance of a few units in the last
    // place, and the streamed name tells which global failed.
    EXPECT_DOUBLE_EQ(v.real(), c.value) << c.global;
  }
  struct Text {
    const char* global;
    const char* text;
  };
  const Text texts[] = {
      {"plus_text", "+"},           {"ammo_text", "Ammo!"},        {"energy_text", "Energy!"},
      {"health_text", "Health!"},   {"cloak_text", "Cloaked!"},    {"key_text", "Keycard Found!"},
      {"deadeye_text", "Deadeye!"}, {"blind_text", "Blinded!"},    {"stun_text", "Stunned!"},
      {"up_text", "Upgrade Kit Found!"}, {"sneak_attack_text", "Sneak Attack!"},
      {"mission_text", "Mission Objectives"},
  };
  // EXPECT_STREQ compares the characters; a plain comparison of the two pointers would not.
  for (const Text& t : texts) EXPECT_STREQ(game.Global(t.global).text(), t.text) << t.global;
  EXPECT_TRUE(game.ListItems(game.Global("key_list")).empty()) << "a new, empty list";
}

// The platform decides the face buttons and the prompt sprite.
struct RecordCase {
  int osType;
  double face1;
  double face2;
  double promptSprite;
};

// Deriving from RunRecordTest keeps CreatePersist and the harness, while WithParamInterface
// supplies one RecordCase per run.
class RunRecordPlatformTest : public RunRecordTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RunRecordPlatformTest, FaceButtonsAndPromptSprite) {
  game.StandIn("draw_set_circle_precision");
  LoadGame();
  // The platform has to be set before the controller is created, because Create chooses the
  // buttons and the sprite from it.
  game.SetOsType(GetParam().osType);
  CreatePersist();
  EXPECT_EQ(game.Global("face1").real(), GetParam().face1);
  EXPECT_EQ(game.Global("face2").real(), GetParam().face2);
  EXPECT_EQ(game.Global("spr_controller_24").real(), GetParam().promptSprite);
  // The two grid handles and the circle precision are expected to be the same on each platform
  // listed, so they are not part of RecordCase.
  EXPECT_EQ(game.Global("player_grid").real(), -1);
  EXPECT_EQ(game.Global("floor_grid").real(), -1);
  // ASSERT stops the test when the count is wrong, so the index 0 on the next line is valid.
  ASSERT_EQ(game.Calls("draw_set_circle_precision").size(), 1u);
  EXPECT_EQ(game.Calls("draw_set_circle_precision")[0].arguments.at(0).real(), 32);
}

// Type 21 swaps the two face buttons (32770 first) and takes sprite 1037. Type 14 keeps the order
// 32769, 32770 with sprite 1038, and types 0, 15 and 3 share that order with sprite 1020.
INSTANTIATE_TEST_SUITE_P(Platforms, RunRecordPlatformTest,
                         ::testing::Values(RecordCase{21, 32770, 32769, 1037}, RecordCase{14, 32769, 32770, 1038},
                                           RecordCase{0, 32769, 32770, 1020}, RecordCase{15, 32769, 32770, 1020},
                                           RecordCase{3, 32769, 32770, 1020}));

// Each value written before the second Create differs from the one a first start gives, for
// example "Munitions !" against "Ammo!" and 3 against -1, so a section that ran again would show.
TEST_F(RunRecordTest, ASecondCreateLeavesTheRunRecordAsItWas) {
  LoadGame();
  CInstance* persist = CreatePersist();
  const Value achievements = game.Global("achievements");
  // The handle is kept so that the last check can tell the same list from a new one; a new empty
  // list would look alike by its contents.
  const Value keyList = game.Global("key_list");
  game.Call("ds_map_set", {achievements, "ghost", 1});
  game.SetGlobal("lore_count_temp", 2);
  game.SetGlobal("expert_flag", 1);
  game.SetGlobal("Mouse_X", 320);
  game.SetGlobal("music_volume_scalar_default", 0.5);
  game.SetGlobal("ammo_text", "Munitions !");
  game.SetGlobal("checkpoint", 100007);
  game.SetGlobal("enemy_grid", 3);
  // The audio section, not built yet, makes sound_em and so closes the block of the level-state
  // handles; the test makes it as that section will.
  game.SetGlobal("sound_em", 0);

  // This runs Create again on the existing instance, so the globals are met as the first run and
  // the writes above left them.
  game.RunEvent(persist, EVENT_CREATE, 0);

  EXPECT_EQ(game.MapGet(achievements, "ghost").real(), 1);
  // An untouched key is checked beside the changed one: the map keeps its other entries as well.
  EXPECT_EQ(game.MapGet(achievements, "merciful").real(), 0);
  EXPECT_EQ(game.Global("lore_count_temp").real(), 2);
  EXPECT_EQ(game.Global("expert_flag").real(), 1);
  EXPECT_EQ(game.Global("Mouse_X").real(), 320);
  EXPECT_EQ(game.Global("music_volume_scalar_default").real(), 0.5);
  EXPECT_STREQ(game.Global("ammo_text").text(), "Munitions !");
  EXPECT_EQ(game.Global("checkpoint").real(), 100007);
  EXPECT_EQ(game.Global("enemy_grid").real(), 3);
  EXPECT_TRUE(game.Global("key_list") == keyList);
}

TEST_F(RunRecordTest, WithNoMenuOpenTheClosingStepsChangeNothing) {
  // Cleared before the load, so that language_index does not exist when Create runs. Reading an
  // unset global is an error in the runner, so the empty LastError at the end shows that it was
  // not read.
  setLanguage = false;
  LoadGame();
  // No menu: the language in force is not even read.
  CInstance* persist = CreatePersist();
  EXPECT_FALSE(game.GlobalExists("language_index"));
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(RunRecordTest, OpenMenusTranslateAgainAndTheLanguageMenuShowsTheLanguageInForce) {
  LoadGame();
  // What the display manager and start-up set before the menus are made.
  game.SetGlobal("gui_width", 1920);
  game.SetGlobal("gui_height", 1080);
  game.SetGlobal("language_index", 3);
  // Both menus have to exist before the controller, whose Create looks for open menus.
  CInstance* languageMenu = game.Create("obj_language_menu");
  CInstance* pauseMenu = game.Create("obj_pause_menu");
  // The stored index equals the language in force, the state of a menu that is already translated.
  // The -1 found later can then only come from the controller's Create, and it matches no
  // language.
  game.Set(languageMenu, "stored_language_index", 3);
  game.Set(pauseMenu, "stored_language_index", 3);
  game.Set(languageMenu, "selected", 0);

  CInstance* persist = CreatePersist();

  EXPECT_EQ(game.Get(languageMenu, "stored_language_index").real(), -1);
  EXPECT_EQ(game.Get(pauseMenu, "stored_language_index").real(), -1);
  // The selection moves from 0 to 3, the value of language_index.
  EXPECT_EQ(game.Get(languageMenu, "selected").real(), 3);
  EXPECT_TRUE(game.Get(pauseMenu, "selected").is_undefined()) << "only the language menu";
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 0) << "the controller is no menu";
}

}  // namespace
}  // namespace xyl::test
