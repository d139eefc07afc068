#pragma once
// A small game for the boot road's objects: stand-ins for the display, the window, the camera and
// the font table (a fake table that gives each added font a new index), with helpers that read
// the recorded calls back as numbers.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Support/RunState.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

class BootGameTest : public GameTest {
 protected:
  // The display the stand-ins report and the rectangle the application surface is drawn in.
  double displayW = 1920;
  double displayH = 1080;
  // Left, top, right and bottom. All four must be present, and surface_get_width answers right
  // minus left whichever surface is asked about: {240, 0, 1680, 1080} gives 1440.
  std::vector<double> appPosition = {0, 0, 1920, 1080};
  double windowW = 1920;
  double windowH = 1080;
  std::set<int> pressed;        // keys keyboard_check_pressed answers 1 for
  std::set<double> liveFonts;   // the fake font table
  double nextFont = 100;
  bool fontFilesPresent = true;
  std::string roomName = "rm_test";

  void StandInDisplay() {
    game.StandIn("display_get_width", [this](const std::vector<Value>&) { return Value(displayW); });
    game.StandIn("display_get_height", [this](const std::vector<Value>&) { return Value(displayH); });
    game.StandIn("window_get_width", [this](const std::vector<Value>&) { return Value(windowW); });
    game.StandIn("window_get_height", [this](const std::vector<Value>&) { return Value(windowH); });
    for (const char* name : {"window_set_size", "surface_resize", "display_set_gui_size", "display_set_gui_maximize",
                             "window_center", "camera_set_view_size", "camera_set_view_pos", "window_mouse_set",
                             "window_set_cursor"}) {
      game.StandIn(name);
    }
    game.StandIn("camera_create", [](const std::vector<Value>&) { return Value(7); });
    game.StandIn("surface_get_width", [this](const std::vector<Value>&) { return Value(appPosition[2] - appPosition[0]); });
    game.StandIn("application_get_position", [this](const std::vector<Value>&) {
      Value pos;
      for (int i = 0; i < 4; ++i) pos.set_at(i, appPosition[static_cast<size_t>(i)]);
      return pos;
    });
    game.StandIn("keyboard_check_pressed", [this](const std::vector<Value>& a) {
      return Value(pressed.count(static_cast<int>(a[0].real())) ? 1 : 0);
    });
    game.StandIn("room_get_name", [this](const std::vector<Value>&) { return Value(roomName.c_str()); });
  }

  void StandInFonts() {
    game.StandIn("font_add", [this](const std::vector<Value>&) {
      // The index goes into the table before nextFont moves on, so the first font is 100 and the
      // second 101. Deleting a font does not bring its index back into use.
      liveFonts.insert(nextFont);
      return Value(nextFont++);
    });
    game.StandIn("font_exists", [this](const std::vector<Value>& a) {
      return Value(liveFonts.count(a[0].real()) ? 1 : 0);
    });
    game.StandIn("font_delete", [this](const std::vector<Value>& a) {
      liveFonts.erase(a[0].real());
      return Value();
    });
    game.StandIn("file_exists", [this](const std::vector<Value>&) { return Value(fontFilesPresent ? 1 : 0); });
  }

  // Gives one row per recorded call. A text argument becomes NaN so that the columns after it keep
  // their places; NaN equals nothing, itself included, so a row holding one has to be compared in
  // parts around it.
  std::vector<std::vector<double>> Numbers(const std::string& builtin) const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& call : game.Calls(builtin)) {
      std::vector<double> row;
      for (const Value& v : call.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
  // Takes argument i of each call. A call that lacks it, or has a number there, gives an empty
  // string, so entry n still belongs to call n.
  std::vector<std::string> Texts(const std::string& builtin, size_t i) const {
    std::vector<std::string> out;
    for (const StandInCall& call : game.Calls(builtin)) {
      out.push_back(i < call.arguments.size() && call.arguments[i].is_string() ? call.arguments[i].text() : "");
    }
    return out;
  }
  double G(const std::string& name) const { return game.Global(name).real(); }
  double V(CInstance* i, const std::string& name) const { return game.Get(i, name).real(); }
  // Built-in state read straight from the runtime.
  static int Alarm(CInstance* i, int n) { return i->GetAlarm(n); }
  static double Depth(CInstance* i) { return i->depth; }
  static int CursorSprite() { return g_RunnerGlobals.cursorSprite; }
};

}  // namespace xyl::test
