// The light update as calls: which lights are redrawn, repaired or left alone, what one redraw
// draws into its light surface and in what order, and the shadow geometry it writes for casters
// and tile boxes (the vertex built-ins record instead of drawing); then the alternative update's
// batches of strips.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/SurfaceStandIns.h"
#include "tests/game/lighting/AuraShadowGame.h"

namespace xyl::test {
namespace {

// The ids are only passed through to recorded calls, so no real format or buffer is needed. Their
// different values show up in the sequences as "begin 9 7", which would expose swapped arguments.
constexpr double kFormat = 7;
constexpr double kBuffer = 9;

// A point in the light surface's coordinates: room position minus light position plus radius.
struct Vertex {
  double x, y;
};

class LightUpdateTest : public AuraShadowTest {
 protected:
  void SetUp() override {
    LoadAuraGame({"draw_clear_alpha", "draw_sprite_ext", "vertex_begin", "vertex_position", "vertex_colour",
                  "vertex_end", "vertex_submit"});
    StandInSurfaces(game, surfaces);
  }
  // Tests pass twice the light's radius, the size the update makes for itself when it repairs a
  // surface.
  Value NewSurface(double size) { return game.Call("surface_create", {size, size}); }
  // One pass of the update, run by the controller; the calls it made are then read.
  void Pass(CInstance* controller, const char* update = "Aura_Light_Update") {
    // The mark is moved at each pass, so a second Pass() in a test reads only its own calls.
    mark = game.Calls().size();
    game.RunScript(update, {kFormat, kBuffer}, controller);
  }
  // The drawing calls of the last pass; the vertices written in a row count as one entry.
  std::vector<std::string> Sequence() const {
    // Vertices are gathered into one entry such as "vertices 24", which keeps the expected
    // sequences short while still fixing where in the order the geometry is written.
    std::vector<std::string> out;
    int vertices = 0;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      if (c.name == "vertex_position") {
        ++vertices;
        continue;
      }
      // Colours come between positions, so they are skipped without ending the run.
      if (c.name == "vertex_colour") continue;
      // This comes before the filter on names below, so a recorded call that gets no entry of its
      // own still ends a run of vertices.
      if (vertices > 0) out.push_back("vertices " + std::to_string(vertices));
      vertices = 0;
      std::string entry;
      if (c.name == "surface_set_target") entry = "target";
      if (c.name == "surface_reset_target") entry = "reset";
      if (c.name == "draw_clear_alpha") entry = "clear";
      if (c.name == "draw_sprite_ext") entry = "sprite";
      if (c.name == "vertex_begin") entry = "begin";
      if (c.name == "vertex_end") entry = "end";
      if (c.name == "vertex_submit") entry = "submit";
      if (entry.empty()) continue;
      for (const Value& a : c.arguments) entry += " " + Text(a);
      out.push_back(entry);
    }
    // A run that reaches the end of the calls has no later call to write it out.
    if (vertices > 0) out.push_back("vertices " + std::to_string(vertices));
    return out;
  }
  // The vertices of the last pass; each is black and opaque.
  std::vector<Vertex> Vertices() const {
    std::vector<Vertex> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      if (c.name == "vertex_position") {
        EXPECT_EQ(c.arguments[0].real(), kBuffer);
        // Argument 0 is the buffer, so the coordinates are arguments 1 and 2.
        out.push_back({c.arguments[1].real(), c.arguments[2].real()});
        EXPECT_EQ(game.Calls()[i + 1].name, "vertex_colour") << "a colour follows each position";
      }
      if (c.name == "vertex_colour") {
        EXPECT_EQ(c.arguments[1].real(), 0);
        EXPECT_EQ(c.arguments[2].real(), 1);
      }
    }
    return out;
  }
  // Setting a target is the sign of a redraw. Repairing a surface sets none, so a light that was
  // only repaired counts as not redrawn.
  bool Redrawn() const {
    for (const std::string& s : Sequence()) {
      if (s.rfind("target", 0) == 0) return true;
    }
    return false;
  }
  // The format drops trailing zeros, so 200 becomes "200" and 0.5 stays "0.5", matching the
  // literals in the expected sequences.
  static std::string Text(const Value& v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v.real());
    return text;
  }
  static void ExpectVertices(const std::vector<Vertex>& got, const std::vector<Vertex>& want, double tolerance) {
    // The sizes must agree before the loop indexes both lists. A failure here leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR(got[k].x, want[k].x, tolerance) << "vertex " << k;
      EXPECT_NEAR(got[k].y, want[k].y, tolerance) << "vertex " << k;
    }
  }
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  size_t mark = 0;
};

// The surface is 200 across for radius 100, so the sprite is drawn at (100, 100) whatever the
// light's room position. Frame, scales and angle come from the light, while the blend is white and
// the alpha 1. With no casters the buffer is still begun, ended and submitted empty; the 4 in the
// submit is the triangle list type and -1 means no texture.
TEST_F(LightUpdateTest, ARedrawPaintsTheSpriteOnBlackThenSubmitsTheShadowsIntoTheLightSurface) {
  CInstance* c = Controller();
  const Value surface = NewSurface(200);
  CInstance* light = Light(500, 500, 100, surface);
  light->image_index = 2;
  light->image_xscale = 2;
  light->image_yscale = 0.5f;
  light->SetImageAngle(30);
  Pass(c);
  const std::string s = Text(surface);
  const std::string sprite = Text(light->sprite_index);
  EXPECT_EQ(Sequence(), (std::vector<std::string>{"target " + s, "clear 0 1",
                                                  "sprite " + sprite + " 2 100 100 2 0.5 30 16777215 1",
                                                  "begin 9 7", "end 9", "submit 9 4 -1", "reset"}));
  EXPECT_EQ(surfaces->Target(), -1) << "the target stack is as it was";
  EXPECT_EQ(game.LastError(), "");
}

// A light is redrawn when its flag is up and it is in view. A static light's flag then drops to 0,
// while a moving light keeps 1 and is drawn again next pass. Out of view the flag is kept, so the
// pending redraw is not lost.
TEST_F(LightUpdateTest, TheUpdateFlagAndTheViewDecideEachPass) {
  // View 0 shows (0, 0) to (200, 200).
  game.Call("view_set_camera", {0, game.Call("camera_create_view", {0, 0, 200, 200})});
  CInstance* c = Controller(0);
  struct Row {
    double isStatic, update;
    bool inView;
    bool redrawn;
    double flagAfter;
  };
  const Row rows[] = {
      {0, 0, true, false, 0}, {1, 0, true, false, 0},  {0, 1, false, false, 1},
      {1, 1, false, false, 1}, {0, 1, true, true, 1}, {1, 1, true, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("static " + Text(row.isStatic) + ", update " + Text(row.update) + ", in view " +
                 std::to_string(row.inView));
    // At x 900 with radius 50 the light reaches left only to 850, well outside the view's 200; at
    // 100 it lies wholly inside.
    CInstance* light = Light(row.inView ? 100 : 900, 100, 50, NewSurface(100), row.isStatic);
    game.Set(light, "aura_light_update", row.update);
    Pass(c);
    EXPECT_EQ(Redrawn(), row.redrawn);
    EXPECT_EQ(Real(light, "aura_light_update"), row.flagAfter);
    // Removed so that the next row's Redrawn() speaks for its own light alone.
    game.Call("instance_destroy", {static_cast<double>(light->id)});
  }
  // A light left flagged out of view is redrawn once it comes into view.
  CInstance* light = Light(900, 100, 50, NewSurface(100), 1);
  Pass(c);
  EXPECT_FALSE(Redrawn());
  // At (150, 100) the flag left up by the earlier pass takes effect, and being static the light
  // then lowers it.
  light->SetPosition(150, 100);
  Pass(c);
  EXPECT_TRUE(Redrawn());
  EXPECT_EQ(Real(light, "aura_light_update"), 0);
}

// A controller view of -1 turns the view test off, so even a position far outside any view is
// redrawn.
TEST_F(LightUpdateTest, WithoutAViewALightAnywhereIsRedrawn) {
  CInstance* c = Controller(-1);
  Light(-40000, 90000, 50, NewSurface(100));
  Pass(c);
  EXPECT_TRUE(Redrawn());
}

// Surface 42 was never made, so the light looks like one whose surface was lost. Being disabled,
// it is neither repaired nor drawn, which keeps a light that ReInit gave up on from being tried
// again at each pass.
TEST_F(LightUpdateTest, ADisabledLightWithoutItsSurfaceIsLeftAlone) {
  CInstance* c = Controller();
  CInstance* light = Light(100, 100, 50, 42);
  game.Set(light, "aura_light_enabled", 0);
  Pass(c);
  EXPECT_TRUE(Sequence().empty());
  EXPECT_TRUE(surfaces->live.empty()) << "nothing re-created";
  EXPECT_EQ(game.console().Main().find("Light surface re-initialised"), std::string::npos);
}

// The repair does not depend on the update flag: this static light has it at 0 and still gets a
// surface. The repair raises the flag, the second pass draws the light, and the flag drops again
// because the light is static.
TEST_F(LightUpdateTest, ALostSurfaceIsMadeAgainAndTheLightRedrawnOnTheNextPass) {
  CInstance* c = Controller();
  CInstance* light = Light(100, 100, 50, 42, 1);
  game.Set(light, "aura_light_update", 0);
  Pass(c);
  EXPECT_FALSE(Redrawn()) << "not in the pass that repaired it";
  EXPECT_NE(game.console().Main().find("Light surface re-initialised"), std::string::npos);
  // Exactly one surface must exist before its entry is read below; radius 50 makes it 100 x 100.
  ASSERT_EQ(surfaces->live.size(), 1u);
  EXPECT_EQ(Real(light, "aura_light_surface"), surfaces->live.begin()->first);
  EXPECT_EQ(surfaces->live.begin()->second, std::make_pair(100.0, 100.0));
  EXPECT_EQ(Real(light, "aura_light_update"), 1);
  Pass(c);
  EXPECT_TRUE(Redrawn());
  EXPECT_EQ(Real(light, "aura_light_update"), 0);
}

// Each edge becomes two triangles, near-far-near and far-far-near, between the outline and its
// points pushed away from the light. The two points give two edges, because the last point is
// joined back to the first.
TEST_F(LightUpdateTest, EachEdgeSweepsItsQuadAwayFromTheLight) {
  CInstance* c = Controller();
  Light(500, 500, 100, NewSurface(200));
  // Room points (550, 500) and (500, 450), pushed 50 further from the light.
  PolyCaster(500, 500, {{50, 0}, {0, -50}}, {50});
  Pass(c);
  // Room (550, 500) becomes 550 - 500 + 100 = 150 across and 100 down, and the push of 50 takes it
  // to x 200. Room (500, 450) becomes (100, 50) and is pushed up to y 0.
  const Vertex n0{150, 100}, f0{200, 100}, n1{100, 50}, f1{100, 0};
  ExpectVertices(Vertices(), {n0, f0, n1, f0, f1, n1, n1, f1, n0, f1, f0, n0}, 1e-4);
}

// The point has no direction away from the light, yet it must still get a finite far point. It
// lands at 100 - 50 = 50 on x with y unchanged, and both ends of its one edge use that same pair.
TEST_F(LightUpdateTest, APointOnTheLightCentreIsPushedTowardsNegativeX) {
  CInstance* c = Controller();
  Light(500, 500, 100, NewSurface(200));
  PolyCaster(500, 500, {{0, 0}}, {50});
  Pass(c);
  // One point: its one edge closes on itself.
  ExpectVertices(Vertices(), {{100, 100}, {50, 100}, {100, 100}, {50, 100}, {50, 100}, {100, 100}}, 1e-4);
}

// Each outline point starts one edge of six vertices, so four points give 24 and the circle's five
// give 30. An empty polygon writes nothing and does not stop the redraw. At x 700 the caster is
// 200 to the right of a light of radius 100, so it is left out.
TEST_F(LightUpdateTest, EachProjectedCasterWritesSixVerticesPerPointAndOnlyThoseInRange) {
  CInstance* c = Controller();
  Light(500, 500, 100, NewSurface(200));
  struct Row {
    const char* what;
    std::vector<std::pair<const char*, std::vector<Value>>> casters;  // shape script and arguments, at (520, 520)
    float x;
    size_t vertices;
  };
  const Row rows[] = {
      {"a rectangle", {{"Aura_Shadow_Caster_Rect_Init", {8, 4}}}, 520, 24},
      {"a four-segment circle (five points)", {{"Aura_Shadow_Caster_Circle_Init", {4, 10}}}, 520, 30},
      {"a box", {{"Aura_Shadow_Caster_Box_Init", {}}}, 520, 24},
      {"a polygon without points", {{"Aura_Shadow_Caster_Poly_Init", {}}}, 520, 0},
      {"two rectangles", {{"Aura_Shadow_Caster_Rect_Init", {8, 4}}, {"Aura_Shadow_Caster_Rect_Init", {2, 2}}}, 520, 48},
      {"a rectangle out of range", {{"Aura_Shadow_Caster_Rect_Init", {8, 4}}}, 700, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<CInstance*> made;
    for (const auto& [script, arguments] : row.casters) {
      made.push_back(game.Create("obj_test_caster", row.x, 520));
      game.RunScript(script, arguments, made.back());
    }
    Pass(c);
    EXPECT_EQ(Vertices().size(), row.vertices);
    // The target is given back even when no caster wrote a vertex.
    EXPECT_EQ(Sequence().back(), "reset");
    // Casters left behind would add their vertices to the next row's count.
    for (CInstance* i : made) game.Call("instance_destroy", {static_cast<double>(i->id)});
  }
}

// The caster at (520, 520) is about 28 from the first light and far outside the second's radius of
// 30, so its 24 vertices belong in one block only. Carrying the buffer over between lights would
// put them in both.
TEST_F(LightUpdateTest, EveryRedrawnLightBeginsAndSubmitsTheBufferAnew) {
  CInstance* c = Controller();
  const Value first = NewSurface(200);
  const Value second = NewSurface(60);
  Light(500, 500, 100, first);
  Light(100, 100, 30, second);
  game.RunScript("Aura_Shadow_Caster_Rect_Init", {8, 4}, game.Create("obj_test_caster", 520, 520));
  Pass(c);
  // One block per light, in the runner's instance order.
  const std::vector<std::string> seq = Sequence();
  // Eight entries for the light with shadows and seven for the one without.
  ASSERT_EQ(seq.size(), 15u);
  auto block = [](const Value& surface, double r, bool shadows) {
    std::vector<std::string> b{"target " + Text(surface), "clear 0 1",
                               "sprite 0 0 " + Text(r) + " " + Text(r) + " 1 1 0 16777215 1", "begin 9 7"};
    if (shadows) b.push_back("vertices 24");
    for (const char* e : {"end 9", "submit 9 4 -1", "reset"}) b.push_back(e);
    return b;
  };
  const std::vector<std::string> a = block(first, 100, true), b = block(second, 30, false);
  auto join = [](std::vector<std::string> x, const std::vector<std::string>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  // Either order of the two blocks is accepted, but their entries may not be interleaved: each
  // light must finish with its target before the next begins.
  EXPECT_TRUE(seq == join(a, b) || seq == join(b, a)) << ::testing::PrintToString(seq);
}

// The second controller argument is the tile layer; -1 skips the tile boxes altogether, so neither
// the list nor the light's `a_len` is touched.
TEST_F(LightUpdateTest, WithoutATileLayerTheTileListIsNotRead) {
  CInstance* c = Controller(-1, -1, -1);  // the list -1 would be the runtime's error if read
  CInstance* light = Light(500, 500, 100, NewSurface(200));
  Pass(c);
  EXPECT_TRUE(Redrawn());
  EXPECT_TRUE(game.Get(light, "a_len").is_undefined());
  EXPECT_EQ(game.LastError(), "");
}

// Two boxes of four edges at six vertices give 48, with the distant box included. The controller's
// length of 700 is copied to the light as `a_len` and used as the push.
TEST_F(LightUpdateTest, EveryTileBoxIsProjectedByTheControllersTileLength) {
  const Value list = game.Call("ds_list_create");
  TileBox(list, 550, 490, 560, 510);
  TileBox(list, 5000, 5000, 5032, 5032);  // far out of range: tile boxes are not culled
  CInstance* c = Controller(-1, 3, list);
  game.Set(c, "aura_tile_length", 700);
  CInstance* light = Light(500, 500, 100, NewSurface(200));
  Pass(c);
  EXPECT_EQ(Real(light, "a_len"), 700);
  const std::vector<Vertex> v = Vertices();
  ASSERT_EQ(v.size(), 48u);
  // Corners clockwise from the top-left, each pushed 700 along the ray from the light centre.
  const Vertex corners[4] = {{150, 90}, {160, 90}, {160, 110}, {150, 110}};
  // For corner (150, 90) the offset from the centre is (50, -10), about 50.99 long, so the far
  // point is about (836.4, -47.3).
  auto far = [](Vertex p) {
    const double dx = p.x - 100, dy = p.y - 100, len = std::hypot(dx, dy);
    return Vertex{p.x + 700 * dx / len, p.y + 700 * dy / len};
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const Vertex n = corners[k], f = far(corners[k]), nj = corners[(k + 1) % 4], fj = far(corners[(k + 1) % 4]);
    // The first box in the list owns the first 24 vertices, six for each edge, and the fourth edge
    // wraps back to corner 0.
    ExpectVertices({v.begin() + 6 * k, v.begin() + 6 * k + 6}, {n, f, nj, f, fj, nj}, 0.05);
  }
  // The maps are destroyed while the list can still be read, since it is the list that gives their
  // ids.
  for (const Value& box : game.ListItems(list)) game.Call("ds_map_destroy", {box});
  game.Call("ds_list_destroy", {list});
}

// Unlike the main update, this one begins and submits a batch per shape, and none at all when
// there is nothing to shadow. A caster of four points writes a near and far pair for each and
// repeats the first pair, (4 + 1) * 2 = 10 vertices. A tile box keeps six vertices per edge, 24 in
// all, though it is also submitted with type 5, a strip.
TEST_F(LightUpdateTest, TheAlternativeDrawsOneStripPerCasterAndPerTileBox) {
  struct Row {
    const char* what;
    int casters;     // four-point rectangles in range
    int tileBoxes;
    double tiles;    // the controller's tile layer
    std::vector<std::string> batches;  // between the sprite and the reset
  };
  const std::vector<std::string> caster = {"begin 9 7", "vertices 10", "end 9", "submit 9 5 -1"};
  const std::vector<std::string> box = {"begin 9 7", "vertices 24", "end 9", "submit 9 5 -1"};
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Row rows[] = {
      {"nothing to shadow", 0, 0, 1, {}},
      {"one caster", 1, 0, -1, caster},
      {"two casters", 2, 0, -1, join({caster, caster})},
      {"a caster and two tile boxes", 1, 2, 1, join({caster, box, box})},
      {"tile boxes without a tile layer", 0, 2, -1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Value list = game.Call("ds_list_create");
    // The boxes lie thousands of pixels from the light and still get a batch, so this update does
    // not cull tile boxes either.
    for (int k = 0; k < row.tileBoxes; ++k) TileBox(list, 4000, 4000 + 40 * k, 4032, 4032 + 40 * k);
    CInstance* c = Controller(-1, row.tiles, list);
    const Value surface = NewSurface(200);
    CInstance* light = Light(500, 500, 100, surface, 1);
    std::vector<CInstance*> casters;
    for (int k = 0; k < row.casters; ++k) {
      casters.push_back(game.Create("obj_test_caster", 520, 520));
      game.RunScript("Aura_Shadow_Caster_Rect_Init", {8, 4}, casters.back());
    }
    Pass(c, "Aura_Light_Update_Alternative");
    std::vector<std::string> want = {"target " + Text(surface), "clear 0 1", "sprite 0 0 100 100 1 1 0 16777215 1"};
    want.insert(want.end(), row.batches.begin(), row.batches.end());
    want.push_back("reset");
    EXPECT_EQ(Sequence(), want);
    EXPECT_EQ(Real(light, "aura_light_update"), 0) << "a static light asks once";
    EXPECT_TRUE(game.Get(light, "a_len").is_undefined());
    // The far points are stored on the light only when a tile layer is set and the list has at
    // least one box.
    EXPECT_EQ(game.Get(light, "a_px").is_undefined(), row.tiles < 0 || row.tileBoxes == 0);
    for (CInstance* i : casters) game.Call("instance_destroy", {static_cast<double>(i->id)});
    // Each row makes its own controller and light; one left over would take part in the next row's
    // pass.
    for (CInstance* i : {c, light}) game.Call("instance_destroy", {static_cast<double>(i->id)});
    for (const Value& b : game.ListItems(list)) game.Call("ds_map_destroy", {b});
    game.Call("ds_list_destroy", {list});
  }
  EXPECT_EQ(game.LastError(), "");
}

// Radius 10 makes the push 80. The point on the centre goes towards negative x, 10 - 80 = -70, and
// the other goes from 15 to 95. Repeating the first pair at the end closes the outline.
TEST_F(LightUpdateTest, TheAlternativeStripPairsNearAndFarPointsEightRadiiApartAndClosesOnPointZero) {
  CInstance* c = Controller();
  Light(500, 500, 10, NewSurface(20));
  // Room points (500, 500), the light centre, and (505, 500).
  PolyCaster(500, 500, {{0, 0}, {5, 0}});
  Pass(c, "Aura_Light_Update_Alternative");
  const Vertex n0{10, 10}, f0{-70, 10}, n1{15, 10}, f1{95, 10};
  ExpectVertices(Vertices(), {n0, f0, n1, f1, n0, f0}, 1e-4);
}

// A single point gives its pair and the closing repeat, four vertices. The empty caster is in
// range, at 10 from the light, so it is skipped for having no points and not for its distance.
TEST_F(LightUpdateTest, TheAlternativeSkipsACasterWithoutPoints) {
  CInstance* c = Controller();
  Light(500, 500, 100, NewSurface(200));
  PolyCaster(500, 500, {{0, 0}});
  PolyCaster(510, 500, {});  // started, no point added
  Pass(c, "Aura_Light_Update_Alternative");
  EXPECT_EQ(Vertices().size(), 4u) << "only the one-point caster";
  EXPECT_EQ(game.LastError(), "");
}

// The arrays are overwritten by each box, so after the pass they describe the second one. The push
// here is 100000, not the controller's tile length: corner (150, 90) ends near (98208, -19522).
TEST_F(LightUpdateTest, TheAlternativeKeepsTheLastTileBoxsFarPointsOnTheLight) {
  const Value list = game.Call("ds_list_create");
  TileBox(list, 0, 0, 8, 8);
  TileBox(list, 550, 490, 560, 510);
  CInstance* c = Controller(-1, 3, list);
  CInstance* light = Light(500, 500, 100, NewSurface(200));
  Pass(c, "Aura_Light_Update_Alternative");
  const Vertex corners[4] = {{150, 90}, {160, 90}, {160, 110}, {150, 110}};
  for (int k = 0; k < 4; ++k) {
    const double dx = corners[k].x - 100, dy = corners[k].y - 100, len = std::hypot(dx, dy);
    // At this distance a small rounding of the direction moves the point noticeably, hence a
    // tolerance of 2 pixels.
    EXPECT_NEAR(Element(light, "a_px", k), corners[k].x + 100000 * dx / len, 2) << k;
    EXPECT_NEAR(Element(light, "a_py", k), corners[k].y + 100000 * dy / len, 2) << k;
  }
  EXPECT_EQ(Vertices().size(), 48u);
  for (const Value& b : game.ListItems(list)) game.Call("ds_map_destroy", {b});
  game.Call("ds_list_destroy", {list});
}

// Neither 42 nor 43 is a live surface. Only the enabled light is repaired, so one surface exists
// after the first pass, and it is drawn into on the second.
TEST_F(LightUpdateTest, TheAlternativeRepairsAndSkipsLightsAsTheUpdateDoes) {
  CInstance* c = Controller();
  CInstance* lost = Light(100, 100, 50, 42);
  CInstance* off = Light(100, 100, 50, 43);
  game.Set(off, "aura_light_enabled", 0);
  Pass(c, "Aura_Light_Update_Alternative");
  EXPECT_FALSE(Redrawn());
  EXPECT_EQ(surfaces->live.size(), 1u);
  EXPECT_EQ(Real(lost, "aura_light_surface"), surfaces->live.begin()->first);
  Pass(c, "Aura_Light_Update_Alternative");
  EXPECT_TRUE(Redrawn());
}

}  // namespace
}  // namespace xyl::test
