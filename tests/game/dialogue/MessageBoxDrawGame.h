/*
 * Builds on the message box game by swapping the drawing built-ins for lambdas that append to one
 * shared record. A test opens a box, runs its GUI draw event once through Draw, then picks the
 * recorded calls by name and reads their arguments as numbers.
 */
#pragma once
// The message boxes' drawing test game: the message box game with every drawing call recorded (its
// arguments, the draw alpha and the surface target at that moment), stand-in surfaces and a
// 1920 x 1080 GUI with the camera on it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/dialogue/MessageBoxGame.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

inline constexpr double kController = 77;  // spr_controller_24: a 24-pixel button

// The alpha here is the current draw state; each call keeps its own copy, so later alpha changes
// leave earlier entries as they were.
struct DrawRecord {
  double alpha = 1;
  struct Call {
    std::string name;
    std::vector<Value> arguments;
    double alpha;
    int target;
  };
  std::vector<Call> calls;
};

class MessageBoxDrawTest : public MessageBoxTest {
 protected:
  void SetUp() override {
    // Must come first: it loads and starts the game, and its single sprite height of 240 gives way
    // to the per-sprite one below.
    MessageBoxTest::SetUp();
    // The lambdas hold shared pointers of their own, so the record and the surfaces outlive this
    // fixture's members if the harness still draws while it shuts down.
    auto d = record;
    auto s = surfaces;
    game.StandIn("draw_set_alpha", [d](const std::vector<Value>& a) {
      d->alpha = a.at(0).real();
      return Value();
    });
    StandInSurfaces(game, s);
    game.StandIn("sprite_get_width", [](const std::vector<Value>& a) { return Value(a.at(0).real() == kController ? 24 : 200); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>& a) { return Value(a.at(0).real() == kController ? 24 : 240); });
    game.StandIn("application_get_position", [](const std::vector<Value>&) {
      Value v;
      v.set_at(0, 0);
      v.set_at(1, 0);
      return v;
    });
    for (const char* name : {"camera_get_view_x", "camera_get_view_y"}) game.StandIn(name, [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(1080); });
    for (const char* name : {"draw_roundrect_color", "draw_text_ext_transformed_color", "draw_sprite", "draw_sprite_ext",
                             "draw_text_color", "draw_triangle_colour", "draw_clear_alpha", "draw_surface_stretched_ext",
                             "draw_set_halign", "draw_set_valign", "draw_text_ext_transformed", "draw_set_colour", "draw_text"}) {
      game.StandIn(name, [d, s, n = std::string(name)](const std::vector<Value>& a) {
        d->calls.push_back({n, a, d->alpha, s->Target()});
        return Value();
      });
    }
    game.RunScript("surface_safe_ini");
    // The GUI width, 1920, is already set by the base SetUp.
    const std::pair<const char*, Value> globals[] = {
        {"gui_height", 1080}, {"AppWidth", 1920}, {"AppHeight", 1080}, {"spr_controller_24", kController},
        {"Blackbar_Offset", 0}};
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
  }

  CInstance* OpenBox(const std::vector<std::string>& lines = {"Hello"}) {
    CInstance* box = MakeBox(lines);
    game.Set(box, "flag_active", 1);
    return box;
  }
  // Clears the calls but not the alpha: if one draw leaves it at 0.5, the next starts at 0.5. No
  // step runs, so the box's state is drawn as the test set it.
  void Draw(CInstance* box) {
    record->calls.clear();
    game.RunEvent(box, EVENT_DRAW, 64);
  }
  std::vector<DrawRecord::Call> Calls(const std::string& name) const {
    std::vector<DrawRecord::Call> out;
    for (const auto& c : record->calls) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  // Text becomes NaN to keep positions: (10, 20, "Hello") gives 10, 20, NaN. NaN never equals
  // itself, so compare the numeric elements only.
  std::vector<double> Args(const DrawRecord::Call& c) const {
    std::vector<double> out;
    for (const Value& v : c.arguments) out.push_back(v.is_string() ? std::nan("") : v.real());
    return out;
  }

  std::shared_ptr<DrawRecord> record = std::make_shared<DrawRecord>();
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
};

}  // namespace xyl::test
