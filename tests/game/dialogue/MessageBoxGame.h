#pragma once
// The message box's test game: the box under its parent, a player (Dodor) under the player parent,
// the fade, the conversation trigger, the camera, the damage volume, the menus that block the box
// and a creator. Keys and text measures are stand-ins (text is 10 pixels a character wide, the
// Space press is the test's flag); the localisation tables are small grids of the test's making.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Object/Object.h"
#include "game/input/InputGame.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline constexpr const char* kMessageBoxCollision =
    "xyl_Object_obj_dialogue_Collision_e0e95724_74ce_45b9_b194_08049127678d";

class MessageBoxTest : public InputGameTest {
 protected:
  void SetUp() override {
    ResetKeyboardAndMouse();
    game.StandIn("keyboard_check_pressed", [held = spaceHeld](const std::vector<Value>& a) {
      return Value(*held && a.at(0).real() == 32 ? 1 : 0);
    });
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(10.0 * std::string(a.at(0).is_string() ? a.at(0).text() : "").size());
    });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(30); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>&) { return Value(240); });
    game.StandIn("draw_set_font");
    game.StandIn("window_set_cursor");
    game.StandIn("audio_play_sound_on");
    for (const char* name : {"obj_dialogue_parent", "obj_player_parent", "obj_dim", "o_speech_parent",
                             "obj_player_camera", "obj_damage_permanent", "obj_pause_menu", "obj_camera_snap",
                             "obj_menu_parent", "obj_creator", "obj_body",
                             "obj_charge_target", "obj_charge_hitbox", "obj_announcer", "obj_city"}) {
      game.AddObject({name});
    }
    // The tab pages only as what the boxes test for: without their own events.
    for (const char* name : {"obj_info_menu", "obj_objective_menu"}) game.AddObject({name, "", false, false});
    // Only its presence counts here: a stand-in without the epilogue's own code.
    game.AddObject({"obj_epilogue_1", "", false, false});
    game.AddObject({"obj_input", "", true});
    game.AddObject({"o_speech_trigger", "o_speech_parent"});
    game.AddObject({"obj_dialogue", "obj_dialogue_parent"});
    game.AddObject({"obj_dialogue_cinematic", "obj_dialogue_parent"});
    game.AddObject({"obj_test_tip_parent"});
    game.AddObject({"obj_dialogue_tooltip", "obj_test_tip_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_dodor", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_ziv", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_test_menu", "obj_menu_parent"});
    // The camera's pointer, which the camera's Create puts on the room's controllers layer.
    game.AddObject({"obj_cursor_2", "", false, false});
    game.AddScript("message_box_test_room_lines");
    game.AddRoom(TestRoom("rm_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    StandInPads();
    input = game.Create("obj_input");  // the gamepad's accept button is read through the input library
    const std::pair<const char*, Value> globals[] = {
        {"language_index", 0}, {"controller", 0}, {"fnt_24", 24}, {"fnt_18", 18}, {"pause", 0},
        {"sound_em", 7},       {"gui_width", 1920}, {"face1", 32769},
    };
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
    // English, French; "SPACE" has its French key name; "Ghost" has an empty French cell.
    SetTable("local_csv", {{"Hello", "Bonjour"},
                           {"Second", "Deuxieme"},
                           {"Third", "Troisieme"},
                           {"Fourth", "Quatrieme"},
                           {"Nurse", "Infirmiere"},
                           {"Ghost", ""}});
    SetTable("keybind_grid", {{"SPACE", "ESPACE"}});
    // A new game's choice list, read by a conversation trigger that goes.
    const Value choices = game.Call("ds_list_create");
    for (int i = 0; i < 18; ++i) game.Call("ds_list_add", {choices, 0});
    game.SetGlobal("choices_list", choices);
    SetKeywords({{"qqq", "Never in any line"}});
  }

  // The keyword table as start-up leaves it: 32 columns of text, the fade columns 0; each keyword
  // and description the same in every language.
  void SetKeywords(const std::vector<std::pair<std::string, std::string>>& rows) {
    const Value grid = game.Call("ds_grid_create", {32, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      const double row = static_cast<double>(r);
      for (int c = 0; c < 32; ++c) game.Call("ds_grid_set", {grid, c, row, "x"});
      for (int l = 0; l < 9; ++l) {
        game.Call("ds_grid_set", {grid, 14 + l, row, rows[r].first.c_str()});
        game.Call("ds_grid_set", {grid, 23 + l, row, rows[r].second.c_str()});
      }
      game.Call("ds_grid_set", {grid, 12, row, 0});
      game.Call("ds_grid_set", {grid, 13, row, 0});
    }
    game.SetGlobal("substring_grid", grid);
  }

  // A grid of nine language columns, English in column 0 and French in column 1.
  void SetTable(const std::string& name, const std::vector<std::pair<std::string, std::string>>& rows) {
    const Value grid = game.Call("ds_grid_create", {9, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      game.Call("ds_grid_set", {grid, 0, static_cast<double>(r), rows[r].first.c_str()});
      game.Call("ds_grid_set", {grid, 1, static_cast<double>(r), rows[r].second.c_str()});
    }
    game.SetGlobal(name, grid);
    game.SetGlobal(name + "_width", 8);
    game.SetGlobal(name + "_height", static_cast<double>(rows.size()) - 1);
  }

  // The player: walking right (facing 0) with the sprite lists of its poses.
  CInstance* MakePlayer(double state = 0, const char* object = "obj_dodor") {
    CInstance* p = game.Create(object, 100, 200);
    int base = 1000;
    for (const char* list : {"sprite_list_walk", "sprite_list_run", "sprite_list_base_shoot", "sprite_list_walk_shoot",
                             "sprite_list_run_shoot", "sprite_list_base_melee", "sprite_list_walk_melee",
                             "sprite_list_run_melee", "sprite_list_pickup_move", "sprite_list_idle"}) {
      const Value l = game.Call("ds_list_create");
      for (int d = 0; d < 4; ++d) game.Call("ds_list_add", {l, base + d});
      game.Set(p, list, l);
      base += 10;
    }
    SetB(p, "sprite_index", 1001);  // walking, facing 1
    game.Set(p, "state", state);
    SetB(p, "visible", 1);
    SetB(p, "hspeed", 3);
    SetB(p, "vspeed", -2);
    game.Set(p, "pickup_body", -1);
    return p;
  }

  // A box filled as a creator fills it: its own list of the lines and the same lines as items.
  CInstance* MakeBox(const std::vector<std::string>& lines, float x = 100, float y = 200) {
    CInstance* box = game.Create("obj_dialogue", x, y);
    const Value list = game.Call("ds_list_create");
    Value items;
    for (size_t i = 0; i < lines.size(); ++i) {
      game.Call("ds_list_add", {list, lines[i].c_str()});
      items.set_at(static_cast<int32_t>(i), lines[i].c_str());
    }
    game.Set(box, "message_list", list);
    game.Set(box, "message_item", items);
    game.Set(box, "message", lines.empty() ? "" : lines[0].c_str());
    return box;
  }

  // The collision event of the box with a player instance.
  void Touch(CInstance* box, CInstance* player) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(kMessageBoxCollision);
    ASSERT_NE(entry, nullptr);
    entry->event(box, player);
  }
  void StepBox(CInstance* box) { game.RunEvent(box, EVENT_STEP, 0); }
  void EndStepBox(CInstance* box) { game.RunEvent(box, EVENT_STEP, 2); }
  // One step of an open box touched by the player: Step, collision, End Step.
  void Frame(CInstance* box, CInstance* player) {
    StepBox(box);
    Touch(box, player);
    EndStepBox(box);
  }
  // Reveals the whole line, as the typewriter would, and presses Space for one step.
  void Advance(CInstance* box, CInstance* player) {
    game.Set(box, "characters", 1000);
    space = true;
    Frame(box, player);
    space = false;
  }
  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not text>";
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  // The runtime's own variables of an instance (id, sprite_index, visible, speeds, depth, x, y).
  Value B(CInstance* i, const char* name) { return game.Get(i, name); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  Value Id(CInstance* i) { return B(i, "id"); }
  std::vector<std::string> Lines(const Value& list) {
    std::vector<std::string> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.is_string() ? v.text() : "<not text>");
    return out;
  }
  size_t Sounds(double asset) {
    size_t n = 0;
    for (const auto& c : game.Calls("audio_play_sound_on")) n += c.arguments.at(1).real() == asset;
    return n;
  }

  // Space held this step; shared with the stand-in, which the harness may call while it ends the game.
  std::shared_ptr<bool> spaceHeld = std::make_shared<bool>(false);
  bool& space = *spaceHeld;
};

}  // namespace xyl::test
