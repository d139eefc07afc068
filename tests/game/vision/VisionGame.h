#pragma once
// The vision test game: the vision cone objects, the sound source and the drawing scripts with
// their game code; stand-ins with small masks for the watcher (a cone's creator), the player,
// sight blockers, inner wall blocks, sound blocks, smoke, enemies and traps. Sprites have their
// origin at the top-left corner. Drawing is recorded; surfaces are the recording stand-ins; the
// view is 640 x 360 at (100, 50). Layers: "Instances" (depth 0), "controllers" (-100) and
// "tile_floor3" (-200).
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/PerceptionGame.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

class VisionTest : public PerceptionTest {
 protected:
  static constexpr double kCamX = 100;
  static constexpr double kCamY = 50;
  static constexpr double kFloor3Depth = -200;

  // `forReal` leaves drawing and surfaces to the graphics layer (a GL screen must be open).
  void LoadVisionGame(bool forReal = false) {
    PerceptionCalls().clear();
    Replace("scr_spawn_mark", "perception_test_record_scr_spawn_mark");
    for (const char* name : {"draw_primitive_begin", "draw_primitive_end", "draw_vertex", "draw_vertex_colour",
                             "draw_set_colour", "draw_set_alpha", "draw_clear_alpha", "draw_set_blend_mode_ext",
                             "draw_set_blend_mode", "draw_surface_ext", "draw_circle_color",
                             "draw_set_circle_precision", "path_end"}) {
      if (!forReal || std::string(name) == "path_end") game.StandIn(name);
    }
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(kCamX); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(kCamY); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(640); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(360); });
    game.AddSprite("spr_vision_dot", 1, 4, 4);
    game.AddSprite("spr_vision_block", 1, 16, 16);
    game.AddSprite("spr_vision_cloud", 1, 32, 32);
    game.AddSprite("spr_vision_noise", 1, 100, 100);
    auto add = [this](const char* name, const char* parent, const char* sprite, bool code) {
      TestObject object(name, parent, false, code);
      object.sprite = sprite;
      game.AddObject(object);
    };
    add("obj_player_parent", "", "spr_vision_dot", false);
    add("obj_collision_parent", "", "spr_vision_block", false);
    add("obj_collision_sight_parent", "obj_collision_parent", "spr_vision_block", false);
    add("obj_collision_block_inner", "", "spr_vision_block", false);
    add("obj_collision_sound_block", "", "spr_vision_block", false);
    add("obj_smoke_new", "", "spr_vision_cloud", false);
    add("obj_vision_test_watcher", "", "spr_vision_dot", false);
    add("obj_enemy_parent", "", "spr_vision_dot", false);
    add("obj_trap_parent", "", "spr_vision_dot", false);
    add("obj_question", "", "", false);
    for (const char* cone : {"obj_vision_cone", "obj_vision_cone_bigbot", "obj_vision_cone_spiderbot_quad",
                             "obj_vision_cone_camera", "obj_vision_cone_bigbot_1"}) {
      add(cone, "", "spr_vision_dot", true);
    }
    add("obj_sound_source", "", "spr_vision_noise", true);
    for (const char* script : {"surface_safe_ini", "surface_create_safe", "surface_free_safe", "draw_surface_ext_safe",
                               "scr_range_finder", "range_finder", "scr_draw_cone", "scr_draw_vision",
                               "scr_draw_vision_new", "scr_draw_vision_new_2", "scr_draw_vision_final"}) {
      game.AddScript(script);
    }
    TestRoom room("rm_vision", {}, {"Instances", "controllers", "tile_floor3"});
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    if (!forReal) StandInSurfaces(game, surfaces);
    game.RunScript("surface_safe_ini");
    game.Call("game_set_speed", {60, 0});
  }

  // A watcher with its eye at (wx, wy), calm, facing right with a 45-degree half-angle; it sees
  // 175 pixels in the open, 115 against a hidden player and 25 in smoke.
  CInstance* Creator(float wx = 200, float wy = 200, const char* object = "obj_vision_test_watcher") {
    CInstance* w = game.Create(object, wx, wy);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"cx", wx}, {"cy", wy}, {"state", 33}, {"in_smoke", 0}, {"detection_rad_normal_def", 175},
             {"detection_rad_normal", 175}, {"detection_rad_hidden", 115}, {"detection_rad_smoke_def", 25},
             {"move_angle", 0}, {"sight_angle", 45}, {"see_time", 0}, {"see_time_current", 100}}) {
      game.Set(w, name, value);
    }
    return w;
  }

  // A cone of `object` made by `creator` as the watchers make theirs.
  CInstance* Cone(CInstance* creator, const char* object = "obj_vision_cone") {
    CInstance* c = game.Create(object, Builtin(creator, "x"), Builtin(creator, "y"));
    game.Set(c, "creator", Id(creator));
    return c;
  }

  // The player at (px, py), its sprite's middle 2 pixels lower; sneaking unless told otherwise.
  CInstance* PlayerAt(float px, float py, double state = 3) {
    CInstance* p = game.Create("obj_player_parent", px, py);
    game.Set(p, "state", state);
    game.Set(p, "in_smoke", 0);
    game.Set(p, "hidden", 0);
    return p;
  }

  void EndStep(CInstance* i) { game.RunEvent(i, EVENT_STEP, 2); }
  void Draw(CInstance* i, int times = 1) {
    for (int k = 0; k < times; ++k) game.RunEvent(i, EVENT_DRAW, 0);
  }

  // Calls recorded from here on are the ones After reads.
  void Mark() { mark = game.Calls().size(); }
  std::vector<StandInCall> After(const std::string& name = "") const {
    std::vector<StandInCall> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (name.empty() || game.Calls()[i].name == name) out.push_back(game.Calls()[i]);
    }
    return out;
  }
  // The vertices drawn since the mark, as (x, y) pairs, of draw_vertex or draw_vertex_colour.
  std::vector<std::pair<double, double>> Vertices(const std::string& call = "draw_vertex") const {
    std::vector<std::pair<double, double>> out;
    for (const StandInCall& c : After(call)) out.emplace_back(c.arguments[0].real(), c.arguments[1].real());
    return out;
  }

  // The opacity the last draw set first (the cone's own), or -1 when it set none.
  double DrawnAlpha() const {
    const auto alphas = After("draw_set_alpha");
    return alphas.empty() ? -1 : alphas.front().arguments[0].real();
  }
  // The fan's vertices of the last render: the first primitive after the clear.
  std::vector<StandInCall> Fan() const {
    std::vector<StandInCall> out;
    for (const StandInCall& c : After()) {
      if (c.name == "draw_primitive_end") break;
      if (c.name == "draw_vertex_colour") out.push_back(c);
    }
    return out;
  }

  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  size_t mark = 0;
};

}  // namespace xyl::test
