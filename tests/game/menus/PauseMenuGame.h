#pragma once
// The pause menu's test game: the menus' test game with the pause menu, the level select and a
// player hitbox object; the audio channels at known gains with `audio_emitter_gain` stood in; the
// two level-flow restarts replaced, while a test runs, by recorders of their calls. Text is 10
// pixels a character: "KESTRUNE" is 80 wide and "-" gives a half dash of 5, so on a 1920 x 1080
// GUI the rows span x 920 to 1000, row i centred on y 352.8 + 108 i, 43.2 up and down.
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

// The calls of the restarts, in order.
inline std::vector<std::string>& RestartCalls() {
  static std::vector<std::string> calls;
  return calls;
}

template <const char* kName>
RValue* RecordRestart(CInstance*, CInstance*, RValue* result, int, RValue**) {
  RestartCalls().push_back(kName);
  CompiledScript_ResetResult(result);
  return result;
}

inline constexpr char kResetCheckpoint[] = "scr_reset_checkpoint";
inline constexpr char kResetLevel[] = "scr_reset_level";

class PauseMenuGameTest : public MenuGameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"xyl_Script_scr_reset_checkpoint", "xyl_Script_scr_reset_level"}) {
      const CompiledFunctionEntry* entry = CompiledCode_Find(name);
      saved.push_back(entry != nullptr ? entry->script : nullptr);
    }
    CompiledCode_Register("xyl_Script_scr_reset_checkpoint", &RecordRestart<kResetCheckpoint>);
    CompiledCode_Register("xyl_Script_scr_reset_level", &RecordRestart<kResetLevel>);
    RestartCalls().clear();
    LoadMenus({}, {{"obj_pause_menu", "obj_menu_parent"},
                   {"obj_level_select_menu", "obj_menu_parent"},
                   {"obj_player_hitbox_parent"},
                   {"obj_menu_test_audio"}});
    game.StandIn("audio_emitter_gain");
    SetAudio();
    game.SetGlobal("up_keyboard", 73);    // I
    game.SetGlobal("down_keyboard", 75);  // K
    // Key names as the key table gives them: none of these is a mouse button.
    const Value names = game.Call("ds_map_create");
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
             {38, "up"}, {40, "down"}, {73, "i"}, {75, "k"}, {87, "w"}, {83, "s"}}) {
      game.Call("ds_map_add", {names, code, name});
    }
    game.SetGlobal("keyboard_key_to_name", names);
    pause = game.Create("obj_pause_menu", 0, 0, "controllers");
  }
  void TearDown() override {
    // The level flow's own scripts come back once it is built.
    if (saved[0] != nullptr) CompiledCode_Register("xyl_Script_scr_reset_checkpoint", saved[0]);
    if (saved[1] != nullptr) CompiledCode_Register("xyl_Script_scr_reset_level", saved[1]);
  }

  // Music layers at defaults 0.9, 0.6, 0.3 under a music volume of 0.5 (gains 0.45, 0.3, 0.15),
  // the ambience 0.8 under 0.5, the effects 1 under 0.7 (gain 0.7); emitters 11 to 15.
  void SetAudio() {
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"music_volume", 0.45}, {"music_volume_2", 0.3}, {"music_volume_3", 0.15}, {"music_volume_def", 0.9},
             {"music_volume_def_2", 0.6}, {"music_volume_def_3", 0.3}, {"music_volume_scalar", 0.5},
             {"music_em", 11}, {"music_em_2", 12}, {"music_em_3", 13}, {"dim_music", 0}, {"dim_music_2", 0},
             {"dim_music_3", 0}, {"ambience_volume", 0.4}, {"ambience_volume_def", 0.8},
             {"ambience_volume_scalar", 0.5}, {"ambience_em", 14}, {"sound_volume", 0.7}, {"sound_volume_def", 1},
             {"sound_volume_scalar", 0.7}, {"sound_em", 15}}) {
      game.SetGlobal(name, value);
    }
  }

  // What the player does when its escape input opens the menu.
  void Open() {
    game.Set(pause, "active", 1);
    game.Set(pause, "dim_alpha", 0);
  }
  // Opened, and one frame later taking input.
  void OpenAndWait() {
    Open();
    Frame();
  }
  void DrawPause() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(pause, EVENT_DRAW, 64);
  }
  std::vector<double> SoundsSince() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  double Alarm(CInstance* menu, int i) { return game.RunScript("menu_test_alarm", {i}, menu).real(); }
  double Cursor() { return game.RunScript("menu_test_cursor_sprite", {}, pause).real(); }
  double RowY(int row) const { return 352.8 + 108 * row; }

  CInstance* pause = nullptr;
  std::vector<CompiledScriptFunction> saved;
};

}  // namespace xyl::test
