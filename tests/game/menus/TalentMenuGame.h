#pragma once
// The talent screen's test game: a room before the talent room and one after it, the three
// characters' talent grids (4 by 4, nothing owned) and an objective grid of the test's making
// (level as text, done flag, XP reward), and the save queue. Drawing and surfaces are the menus' stand-ins.
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"

namespace xyl::test {

class TalentMenuGameTest : public MenuGameTest {
 protected:
  struct Objective {
    const char* level;
    double done;
    double reward;
  };

  void LoadTalentMenu() {
    LoadMenus({TestRoom("rm_upgrade_menu_2", {}, {"controllers", "Instances"}),
               TestRoom("rm_talent_menu_2", {}, {"controllers", "Instances"}),
               TestRoom("rm_1_2", {}, {"controllers", "Instances"})},
              {{"obj_talent_menu"}});
    game.RunScript("buffer_async_ini");  // FINISH saves through the queue
    for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
      game.SetGlobal(grid, game.Call("ds_grid_create", {4, 4}));
    }
    for (const char* points : {"dodor_exp_points", "ziv_exp_points", "spider_exp_points"}) game.SetGlobal(points, 0);
    for (const char* name : {"draw_text_color", "draw_text_ext_color", "draw_line_width", "draw_line_width_color",
                             "draw_roundrect_color", "draw_text_ext_transformed"}) {
      RecordDrawn(name);
    }
    game.StandIn("string_height_ext", [](const std::vector<Value>&) { return Value(60); });
    game.StandIn("window_set_cursor");
    game.SetGlobal("character", 54);
    game.SetGlobal("cycle_menu", 1);
    game.SetGlobal("fnt_16", 11);
    game.SetGlobal("fnt_20", 12);
    game.SetGlobal("fnt_22", 13);
    SetObjectives({});
  }

  void SetObjectives(const std::vector<Objective>& rows) {
    const Value grid = game.Call("ds_grid_create", {4, static_cast<int>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r);
      game.Call("ds_grid_set", {grid, 0, row, rows[r].level});
      game.Call("ds_grid_set", {grid, 1, row, "objective"});
      game.Call("ds_grid_set", {grid, 2, row, rows[r].done});
      game.Call("ds_grid_set", {grid, 3, row, rows[r].reward});
    }
    game.SetGlobal("objective_grid", grid);
  }

  // Marks talents (column, row) as owned in a character's global grid.
  void Own(const char* grid, const std::vector<std::pair<int, int>>& cells) {
    for (const auto& [x, y] : cells) game.Call("ds_grid_set", {game.Global(grid), x, y, 1});
  }

  CInstance* MakeMenu() { return game.Create("obj_talent_menu", 0, 0, "controllers"); }

  // One frame of the screen: the step, then its Draw GUI event.
  void Show(CInstance* menu, int count = 1) {
    for (int k = 0; k < count; ++k) {
      Step();
      game.RunEvent(menu, EVENT_DRAW, 64);
    }
  }
  // A left click at a GUI point: pressed in one frame, released in the next.
  void ClickAt(CInstance* menu, double x, double y) {
    PointAt(x, y);
    IO_PostMouseDown(1, 0, 0);
    Show(menu);
    IO_PostMouseUp(1, 0, 0);
    Show(menu);
  }
  // The middle of cell (i, j) on a 1920 by 1080 GUI.
  static double CellX(int i) { return 1920.0 / 7 * (i + 2); }
  static double CellY(int j) { return 180.0 * (j + 2) + 30; }
  void SetFlag(CInstance* menu, int x, int y, double flag) {
    game.Call("ds_list_set", {game.Call("ds_grid_get", {game.Get(menu, "talent_grid"), x, y}), 2, flag});
  }
  double Flag(CInstance* menu, int x, int y) { return TalentField(menu, x, y, 2).real(); }

  // Element `index` of the list of talent (x, y).
  Value TalentField(CInstance* menu, int x, int y, int index) {
    const Value list = game.Call("ds_grid_get", {game.Get(menu, "talent_grid"), x, y});
    return game.Call("ds_list_find_value", {list, index});
  }
  std::string Text(CInstance* menu, const char* name) { return std::string(game.Get(menu, name).text()); }
};

}  // namespace xyl::test
