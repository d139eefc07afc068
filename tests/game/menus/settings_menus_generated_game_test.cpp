// The audio and game options menus in the generated game: the menu manager of the title room
// (room 4) makes them with the game's own object indices, and they step, end their steps and draw,
// idle and in control, without a runtime error. The menus built elsewhere (the hub, languages,
// controls, pause and level select) are taken out after the manager made them: without their
// Create they would stop the first Step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/framework/EntryNames.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GeneratedSettingsAndLanguageMenus : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(name);
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    IO_ResetAll();
    game.Start();
    game.Call("room_goto", {4});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, 4);
    // What start-up, the display manager and the persistent controller set before the title room.
    game.RunScript("game_save_ini");
    game.RunScript("game_settings_ini");
    game.RunScript("surface_safe_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"Is_Console", 0}, {"language_index", 0}, {"gui_width", 1920}, {"gui_height", 1080},
             {"AppWidth", 1920}, {"AppHeight", 1080}, {"Blackbar_Offset", 0}, {"controller", 0},
             {"face1", 32769}, {"face2", 32770}, {"fnt_24", 1}, {"fnt_34", 1}, {"fnt_60", 1}, {"fnt_80", 1},
             {"sound_em", 1}, {"music_em", 2}, {"music_em_2", 3}, {"music_em_3", 4}, {"ambience_em", 5},
             {"sound_volume_def", 1}, {"music_volume_def", 1}, {"music_volume_def_2", 1},
             {"music_volume_def_3", 1}, {"ambience_volume_def", 1}, {"sound_volume_scalar_default", 1},
             {"music_volume_scalar_default", 0.8}, {"ambience_volume_scalar_default", 1}, {"aura_active", 1},
             {"grenade_impact", 0}, {"stealth_toggle", 0}, {"dim_music", 0}, {"dim_music_2", 0},
             {"dim_music_3", 0}, {"pause", 0}}) {
      game.SetGlobal(name, value);
    }
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Create("obj_menu_manager", 0, 0, "controllers");
    for (CInstance* m : game.Instances("obj_menu_parent")) {
      if (m->object_index != 252 && m->object_index != 253) game.Call("instance_destroy", {m->id});
    }
  }
  CInstance* Menu(int object) {
    for (CInstance* m : game.Instances("obj_menu_parent")) {
      if (m->object_index == object) return m;
    }
    return nullptr;
  }
  // One frame of the two menus' own events, as the runner orders them: Step, End Step, then the
  // GUI drawing. (A whole step of the title room here also runs the room's other controllers.)
  void Frame() {
    const std::vector<CInstance*> menus = game.Instances("obj_menu_parent");
    for (CInstance* m : menus) game.RunEvent(m, EVENT_STEP, 0);
    for (CInstance* m : menus) game.RunEvent(m, EVENT_STEP, 2);
    for (CInstance* m : menus) game.RunEvent(m, EVENT_DRAW, 74);
    for (CInstance* m : menus) game.RunEvent(m, EVENT_DRAW, 64);
  }
  testkit::ScratchDir scratch{"generated_settings_menus"};
};

TEST_F(GeneratedSettingsAndLanguageMenus, TheManagerMakesBothMenusAndTheyRunIdleAndInControl) {
  CInstance* audio = Menu(252);
  CInstance* options = Menu(253);
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(game.LayerOf(audio), "controllers");
  EXPECT_EQ(game.Get(audio, "active").real(), 0);
  EXPECT_EQ(game.Get(options, "active").real(), 0);
  const std::string before = game.LastError();
  for (int i = 0; i < 3; ++i) Frame();
  // What the hub's hand-over gives each in turn.
  for (CInstance* shown : {audio, options}) {
    game.Set(shown, "active", 1);
    game.Set(shown, "dim_alpha", 0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(game.Get(shown, "interactable").real(), 1);
    game.Set(shown, "active", 0);
    Frame();
  }
  EXPECT_EQ(game.LastError(), before);
}

}  // namespace
}  // namespace xyl::test
