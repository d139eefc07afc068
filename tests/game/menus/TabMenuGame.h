#pragma once
// The in-game tab pages' test game: the menus' test game with the tab page parent and its three
// pages, the map controller, the map's marker objects (stand-ins without their own events) and a
// player. The pad's and the input library's checks are stood in for by FakeTabInput, the keys and
// the left button by stand-ins; text is 10 pixels a character and 20 high, so the tab row of the
// English titles on a 1920 x 1080 GUI has tabs 150 wide and 30 high from x 745, 10 apart.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

// What the stood-in input answers this frame.
struct FakeTabInput {
  bool right = false;       // input action 3
  bool left = false;        // input action 2
  bool face1 = false;       // input_check_pressed(0, face1)
  bool select = false;      // input_check_pressed(0, gp_select)
  std::set<int> keys;       // keyboard_check_pressed
  bool mouse = false;       // mouse_check_button_pressed(mb_left)
};
inline FakeTabInput& TabInput() {
  static FakeTabInput input;
  return input;
}

inline RValue* FakeActionPressed(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
  const double action = argc > 1 ? RValue_ToReal(args[1]) : -1;
  RValue_SetReal(result, (action == 3 && TabInput().right) || (action == 2 && TabInput().left) ? 1 : 0);
  return result;
}
inline RValue* FakeInputPressed(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
  const double button = argc > 1 ? RValue_ToReal(args[1]) : -1;
  RValue_SetReal(result, (button == 32769 && TabInput().face1) || (button == 32777 && TabInput().select) ? 1 : 0);
  return result;
}

class TabMenuGameTest : public MenuGameTest {
 protected:
  static constexpr double kOrange = 254 + 143 * 256 + 25 * 65536;
  static constexpr double kWhite = 16777215;

  void SetUp() override { LoadTabs(); }
  void TearDown() override {
    for (const auto& [name, function] : saved) {
      if (function != nullptr) CompiledCode_Register(name.c_str(), function);
    }
    TabInput() = FakeTabInput();
  }

  // The game, entering `room_name` first (a level room by default).
  void LoadTabs(const std::string& room_name = "rm_1_2") {
    TabInput() = FakeTabInput();
    for (const auto& [name, fake] : std::vector<std::pair<const char*, CompiledScriptFunction>>{
             {"xyl_Script_input_action_check_pressed", &FakeActionPressed},
             {"xyl_Script_input_check_pressed", &FakeInputPressed}}) {
      const CompiledFunctionEntry* entry = CompiledCode_Find(name);
      saved.emplace_back(name, entry != nullptr ? entry->script : nullptr);
      CompiledCode_Register(name, fake);
    }
    LoadMenus({TestRoom(room_name, {}, {"controllers", "Instances"})},
              {{"obj_tab_menu_parent"},
               {"obj_info_menu", "obj_tab_menu_parent"},
               {"obj_objective_menu", "obj_tab_menu_parent"},
               {"obj_map_menu", "obj_tab_menu_parent"},
               {"obj_map_controller"},
               {"obj_item_parent", "", false, false},
               {"obj_key", "obj_item_parent", false, false},
               {"obj_door", "", false, false},
               {"obj_door_test_child", "obj_door", false, false},
               {"obj_checkpoint_parent", "", false, false},
               {"obj_checkpoint", "obj_checkpoint_parent", false, false},
               {"obj_checkpoint_test_other", "obj_checkpoint_parent", false, false},
               {"obj_stairs_room", "", false, false},
               {"obj_map_test_other", "", false, false}});
    for (const char* name : {"draw_text_transformed_color", "draw_roundrect_color", "draw_text_ext_transformed",
                             "draw_line_width"}) {
      RecordDrawn(name);
    }
    game.StandIn("audio_emitter_gain");
    StandInTiles();
    if (standInKeysAndMouse) {
      game.StandIn("keyboard_check_pressed",
                   [](const std::vector<Value>& a) { return Value(TabInput().keys.count(a[0].int32()) ? 1 : 0); });
      game.StandIn("mouse_check_button_pressed",
                   [](const std::vector<Value>& a) { return Value(a[0].real() == 1 && TabInput().mouse ? 1 : 0); });
    }
    Value titles;
    // Row 1 French, every other language English.
    std::vector<std::vector<const char*>> rows(9, {"Character", "Objectives", "Map"});
    rows[1] = {"Personnage", "Objectifs", "Carte"};
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < 3; ++c) titles.set_at(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    }
    game.SetGlobal("navigation_list", titles);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"fnt_22", 22}, {"fnt_20", 20}, {"fnt_18", 18}, {"fnt_24", 24}, {"fnt_34", 34},
             {"right_keyboard", 68}, {"left_keyboard", 65}, {"current_menu", 0}, {"Mouse_Sprite_Previous", 9},
             {"Mouse_X", 0}, {"Mouse_Y", 0}, {"music_volume", 0.45}, {"music_volume_2", 0.3},
             {"music_volume_3", 0}, {"music_volume_def", 0.9}, {"music_volume_def_2", 0.6},
             {"music_volume_def_3", 0.3}, {"music_volume_scalar", 0.5}, {"music_em", 11}, {"music_em_2", 12},
             {"music_em_3", 13}, {"dim_music", 0}, {"dim_music_2", 1}, {"dim_music_3", 0},
             {"ambience_volume", 0}, {"ambience_volume_def", 0.8}, {"ambience_volume_scalar", 0.5},
             {"ambience_em", 14}}) {
      game.SetGlobal(name, value);
    }
  }

  // The layer "tile_map" (layer 501, tile map 601) with a tile in each cell of `tiles`, 32 pixels
  // square from (0, 0); without `tileLayer` the room has no such layer.
  void StandInTiles() {
    game.StandIn("layer_get_id", [t = tiles](const std::vector<Value>& a) {
      return Value(t->layer && std::string(a[0].text()) == "tile_map" ? 501 : -1);
    });
    game.StandIn("layer_tilemap_get_id", [](const std::vector<Value>& a) { return Value(a[0].real() == 501 ? 601 : -1); });
    game.StandIn("layer_tilemap_exists", [](const std::vector<Value>& a) { return Value(a[1].real() == 601 ? 1 : 0); });
    game.StandIn("tilemap_get_at_pixel", [t = tiles](const std::vector<Value>& a) {
      const int col = static_cast<int>(std::floor(a[1].real() / 32));
      const int row = static_cast<int>(std::floor(a[2].real() / 32));
      return Value(t->filled.count({col, row}) ? 7 : 0);
    });
  }
  struct Tiles {
    bool layer = true;
    std::set<std::pair<int, int>> filled;
  };
  std::shared_ptr<Tiles> tiles = std::make_shared<Tiles>();

  // The GUI end events of every open tab page, as the runner runs them in a frame.
  void DrawTabs() {
    draw->drawn.clear();
    ForgetCalls();
    for (CInstance* page : game.Instances("obj_tab_menu_parent")) game.RunEvent(page, EVENT_DRAW, 75);
  }
  void Destroy(CInstance* instance) { game.Call("instance_destroy", {Value(instance->id)}); }
  // No tab page and no map controller left, gone from the room before the next case.
  // A journal page made by a hand-over has no Create here: it is given the surface variable its
  // Clean Up reads.
  void Clear() {
    for (CInstance* i : game.Instances("obj_objective_menu")) {
      if (!game.Call("variable_instance_exists", {Value(i->id), "menu_surface"}).real()) game.Set(i, "menu_surface", -1);
    }
    for (const char* name : {"obj_tab_menu_parent", "obj_map_controller"}) {
      for (CInstance* i : game.Instances(name)) Destroy(i);
    }
    game.Step();
  }
  void EndStep(CInstance* page) { game.RunEvent(page, EVENT_STEP, 2); }
  std::vector<std::string> Pages() const {
    std::vector<std::string> out;
    for (const char* name : {"obj_info_menu", "obj_objective_menu", "obj_map_menu"}) {
      for (size_t k = 0; k < game.Instances(name).size(); ++k) out.push_back(name);
    }
    return out;
  }
  // The drawn calls of one name since the last DrawTabs, as numbers (texts as NaN).
  std::vector<std::vector<double>> Args(const std::string& name) const {
    std::vector<std::vector<double>> out;
    for (const auto& d : Drawn(name)) {
      std::vector<double> row;
      for (const Value& v : d.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
  // A grid global of rows of cells (numbers or texts).
  Value Grid(int width, int height) { return game.Call("ds_grid_create", {width, height}); }

  std::vector<std::pair<std::string, CompiledScriptFunction>> saved;
  // Off: the runner's own keyboard and mouse tables answer, and TabInput's keys and mouse go unread.
  bool standInKeysAndMouse = true;
};

}  // namespace xyl::test
