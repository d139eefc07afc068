// The shadow block controller's calls: the six vertices of a block, rebuilds only when the block
// count changes, the last shadows kept when every block is gone, a lost surface made again and
// rendered the frame after, and the Clean Up. The GPU and the surfaces are stood in for; the
// pixels are in obj_shadow_controller_pixels_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace {

// Records the controller's vertex and surface calls instead of drawing, so each test can check
// which calls were made, with which arguments and how often. SetUp leaves a controller whose
// Create has run but whose surface is not yet made; tests then add blocks, run the Begin Step that
// makes the surface, and call Draw. Draw compares the block count with the stored one and renders
// the blocks into the surface only when they differ. Recorded calls pile up over a test, so the
// counts are totals.
class ShadowControllerTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"vertex_begin", "vertex_position", "vertex_colour", "vertex_end", "vertex_freeze",
                             "vertex_submit", "vertex_delete_buffer", "draw_clear_alpha", "draw_surface_ext"}) {
      game.StandIn(name);
    }
    // Buffer ids run 1, 2, 3 and so on, so an id in a later call tells which build it came from.
    game.StandIn("vertex_create_buffer", [n = counts](const std::vector<Value>&) { return Value(++n->buffers); });
    // Reports 6 whatever was written, so the number of vertices has to be checked through the
    // recorded vertex_position calls.
    game.StandIn("vertex_get_number", [](const std::vector<Value>&) { return Value(6); });
    StandInSurfaces(game, surfaces);
    game.AddObject({"obj_shadow_controller"});
    game.AddObject({"obj_shadow", "", false, false});
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
    c = game.Create("obj_shadow_controller", 0, 0, "Controllers");
  }
  CInstance* Block(float x, float y, double xs, double ys) {
    CInstance* b = game.Create("obj_shadow", x, y);
    b->SetImageXScale(static_cast<float>(xs));
    b->SetImageYScale(static_cast<float>(ys));
    return b;
  }
  // Turns each recorded argument into a number, so it suits only calls whose arguments are all
  // numeric.
  std::vector<std::vector<double>> Arguments(const std::string& name) {
    std::vector<std::vector<double>> out;
    for (const StandInCall& call : game.Calls(name)) {
      std::vector<double> row;
      for (const Value& v : call.arguments) row.push_back(v.real());
      out.push_back(row);
    }
    return out;
  }
  size_t Count(const std::string& name) { return game.Calls(name).size(); }
  void Draw() { game.RunEvent(c, EVENT_DRAW, 0); }
  // Shared with the stand-ins, which the harness may still call while the fixture is going.
  struct Counts {
    int buffers = 0;
  };
  std::shared_ptr<Counts> counts = std::make_shared<Counts>();
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  CInstance* c = nullptr;
};

TEST_F(ShadowControllerTest, CreateSetsTheStartValuesAndTheFormat) {
  EXPECT_EQ(game.Get(c, "surface_toggle").real(), 1);
  EXPECT_EQ(game.Get(c, "shadow_surf_main").real(), -1);
  EXPECT_EQ(game.Get(c, "shadow_count").real(), 0);
  EXPECT_EQ(game.Get(c, "shadow_vb").real(), -1);
  EXPECT_GE(game.Get(c, "shadow_vb_format").real(), 0);
}

TEST_F(ShadowControllerTest, OneBlockGivesSixBlackVerticesAndOneSubmitIntoTheSurface) {
  Block(32, 48, 2, 1);
  game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_EQ(game.Get(c, "surface_toggle").real(), 0);
  EXPECT_EQ(game.Get(c, "shadow_surf_main").real(), 1);
  Draw();
  ASSERT_EQ(game.LastError(), "");
  // A block is 16 pixels at scale 1, so scales 2 and 1 at (32, 48) reach to 32 + 32 = 64 and 48 +
  // 16 = 64. The two triangles share the diagonal from (32, 48) to (64, 64).
  EXPECT_EQ(Arguments("vertex_position"), (std::vector<std::vector<double>>{
                                              {1, 32, 48}, {1, 32, 64}, {1, 64, 64}, {1, 32, 48}, {1, 64, 64}, {1, 64, 48}}));
  EXPECT_EQ(Arguments("vertex_colour"), std::vector<std::vector<double>>(6, {1, 0, 1}));
  const double format = game.Get(c, "shadow_vb_format").real();
  EXPECT_EQ(Arguments("vertex_begin"), (std::vector<std::vector<double>>{{1, format}}));
  EXPECT_EQ(Arguments("vertex_freeze"), (std::vector<std::vector<double>>{{1}}));
  // The 4 is GML's triangle list, which reads the six vertices as two separate triangles, and -1
  // stands for no texture.
  EXPECT_EQ(Arguments("vertex_submit"), (std::vector<std::vector<double>>{{1, 4, -1}}));
  EXPECT_EQ(Arguments("draw_clear_alpha"), (std::vector<std::vector<double>>{{0, 0}}));
  // Blocks go into the surface in opaque black, and the surface is drawn once at alpha 0.3. White
  // therefore comes out at 70 %, and overlapping blocks darken no further, as they are already
  // merged.
  EXPECT_EQ(Arguments("draw_surface_ext"), (std::vector<std::vector<double>>{{1, 0, 0, 1, 1, 0, 16777215, 0.3}}));
  EXPECT_EQ(game.Get(c, "shadow_count").real(), 1);
}

TEST_F(ShadowControllerTest, TheBufferIsRebuiltOnlyWhenTheCountChanges) {
  CInstance* a = Block(0, 0, 1, 1);
  game.RunEvent(c, EVENT_STEP, 1);
  Draw();
  // Moved at the same count: the old shadow stays.
  a->SetPosition(100, 100);
  Draw();
  EXPECT_EQ(Count("vertex_create_buffer"), 1u);
  EXPECT_EQ(Count("vertex_submit"), 1u);
  EXPECT_EQ(Count("draw_surface_ext"), 2u);
  // A second block: the old buffer goes, the new one holds both.
  Block(50, 50, 1, 1);
  Draw();
  EXPECT_EQ(Arguments("vertex_delete_buffer"), (std::vector<std::vector<double>>{{1}}));
  // The first build wrote 6 vertices for one block, and the second wrote 12, as it starts over
  // with both blocks.
  EXPECT_EQ(Count("vertex_position"), 6u + 12u);
  EXPECT_EQ(game.Get(c, "shadow_vb").real(), 2);
  EXPECT_EQ(game.Get(c, "shadow_count").real(), 2);
}

TEST_F(ShadowControllerTest, WhenEveryBlockIsGoneTheLastShadowsStay) {
  CInstance* a = Block(0, 0, 1, 1);
  game.RunEvent(c, EVENT_STEP, 1);
  Draw();
  game.Call("instance_destroy", {a->id});
  Draw();
  EXPECT_EQ(Count("draw_clear_alpha"), 1u) << "nothing cleared";
  EXPECT_EQ(Count("draw_surface_ext"), 2u) << "still drawn";
  // The count still drops to 0 although the picture is kept. The next block then makes it 1 again
  // and forces a new render, which a remembered 1 would prevent.
  EXPECT_EQ(game.Get(c, "shadow_count").real(), 0);
  Block(0, 0, 1, 1);
  Draw();
  EXPECT_EQ(Count("vertex_submit"), 2u) << "a new count renders afresh";
}

TEST_F(ShadowControllerTest, ARoomWithoutBlocksNeverMakesABuffer) {
  game.RunEvent(c, EVENT_STEP, 1);
  Draw();
  Draw();
  // The block count equals the starting count of 0, so no rebuild begins; the empty surface is
  // still drawn in both frames.
  EXPECT_EQ(Count("vertex_create_buffer"), 0u);
  EXPECT_EQ(Count("surface_set_target"), 0u);
  EXPECT_EQ(Count("draw_surface_ext"), 2u);
}

TEST_F(ShadowControllerTest, ALostSurfaceIsMadeAgainAndRenderedTheFrameAfter) {
  Block(0, 0, 1, 1);
  game.RunEvent(c, EVENT_STEP, 1);
  Draw();
  surfaces->live.clear();  // lost
  Draw();
  EXPECT_EQ(game.Get(c, "shadow_surf_main").real(), 2);
  // Setting the count back to 0 is what brings the shadows back: the next Draw finds one block
  // against 0 and renders into the new surface. Keeping the 1 would leave that surface empty.
  EXPECT_EQ(game.Get(c, "shadow_count").real(), 0);
  EXPECT_EQ(Count("draw_surface_ext"), 1u) << "nothing drawn in the frame that remakes it";
  Draw();
  EXPECT_EQ(Count("vertex_create_buffer"), 2u);
  EXPECT_EQ(Arguments("vertex_submit").size(), 2u);
  EXPECT_EQ(Arguments("draw_surface_ext").back()[0], 2);
}

TEST_F(ShadowControllerTest, ADrawBeforeTheFirstBeginStepMakesTheSurface) {
  Block(0, 0, 1, 1);
  Draw();
  EXPECT_EQ(game.Get(c, "shadow_surf_main").real(), 1);
  // This Draw only makes the surface; nothing has been rendered into it yet.
  EXPECT_EQ(Count("draw_surface_ext"), 0u);
  game.RunEvent(c, EVENT_STEP, 1);  // the toggle is still set: the surface is made anew
  EXPECT_EQ(Arguments("surface_free"), (std::vector<std::vector<double>>{{1}}));
  EXPECT_EQ(game.Get(c, "shadow_surf_main").real(), 2);
}

TEST_F(ShadowControllerTest, CleanUpFreesSurfaceBufferAndFormat) {
  Block(0, 0, 1, 1);
  game.RunEvent(c, EVENT_STEP, 1);
  Draw();
  const Value format = game.Get(c, "shadow_vb_format");
  // Vertex formats are not stood in for, so the format is looked up directly. Finding it here
  // shows that its absence further down is the work of the Clean Up.
  ASSERT_NE(VertexFormat_Find(format.int32()), nullptr);
  game.RunEvent(c, EVENT_CLEANUP, 0);
  EXPECT_EQ(Arguments("surface_free"), (std::vector<std::vector<double>>{{1}}));
  EXPECT_EQ(Arguments("vertex_delete_buffer"), (std::vector<std::vector<double>>{{1}}));
  EXPECT_EQ(VertexFormat_Find(format.int32()), nullptr);
}

}  // namespace
}  // namespace xyl::test
