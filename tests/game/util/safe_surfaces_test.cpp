// The safe-surface registry over stand-in surfaces: surfaces in use keep their ids, unused ones
// expire at the 61st End Step scan, rebuilds at the same or another size, double frees, a device
// reset and a surface creation that keeps failing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/util/UtilGame.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class SafeSurfacesTest : public UtilGameTest {
 protected:
  void SetUp() override {
    StandInSurfaces(game, surfaces);
    for (const char* name : {"draw_surface", "draw_surface_ext", "draw_surface_stretched", "draw_surface_stretched_ext"}) {
      game.StandIn(name);
    }
    LoadGame();
    Run("surface_safe_ini");
  }
  Value Rebuild(const Value& surface, int w = 64, int h = 32) { return Run("surface_rebuild", {surface, w, h}); }
  void Scan(int times = 1) {
    for (int i = 0; i < times; ++i) Run("surface_step_safe");
  }
  std::vector<Value> Entries() { return game.ListItems(game.Global("SurfaceList")); }
  // Steps left of each registry entry, in list order.
  std::vector<double> Counts() {
    std::vector<double> out;
    for (const Value& e : Entries()) out.push_back(e.at(1).real());
    return out;
  }
  std::vector<double> Freed() {
    std::vector<double> out;
    for (const StandInCall& call : game.Calls("surface_free")) out.push_back(call.arguments[0].real());
    return out;
  }
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
};

TEST_F(SafeSurfacesTest, ASurfaceDrawnEveryFrameKeepsItsId) {
  const Value s = Rebuild(-1);
  double lowest = 60;
  for (int frame = 0; frame < 200; ++frame) {
    ASSERT_EQ(Rebuild(s).real(), s.real());
    Run("draw_surface_stretched_ext_safe", {s, 1, 2, 3, 4, 5, 0.5});
    Scan();
    lowest = std::min(lowest, Counts()[0]);
  }
  EXPECT_EQ(lowest, 59);
  EXPECT_TRUE(Freed().empty());
  // Every argument reaches the drawing built-in unchanged.
  EXPECT_THAT(Numbers("draw_surface_stretched_ext").back(), ElementsAre(s.real(), 1, 2, 3, 4, 5, 0.5));
}

TEST_F(SafeSurfacesTest, AnUndrawnSurfaceIsFreedByThe61stScan) {
  const Value s = Rebuild(-1);
  game.Call("draw_surface", {s, 0, 0});  // the plain built-in does not count as a safe draw
  Scan(60);
  EXPECT_TRUE(Freed().empty());
  EXPECT_EQ(Counts(), std::vector<double>{0});
  Scan();
  EXPECT_THAT(Freed(), ElementsAre(s.real()));
  EXPECT_TRUE(Entries().empty());
  const Value again = Rebuild(s);
  EXPECT_NE(again.real(), s.real());
  EXPECT_EQ(Counts(), std::vector<double>{60});
}

TEST_F(SafeSurfacesTest, EachSafeDrawResetsTheCount) {
  struct Case {
    const char* script;
    std::vector<Value> tail;
  };
  const Case cases[] = {{"draw_surface_safe", {1, 2}},
                        {"draw_surface_ext_safe", {1, 2, 3, 4, 5, 6, 7}},
                        {"draw_surface_stretched_safe", {1, 2, 3, 4}},
                        {"draw_surface_stretched_ext_safe", {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    const Value s = Rebuild(-1);
    Scan(30);
    std::vector<Value> arguments{s};
    arguments.insert(arguments.end(), c.tail.begin(), c.tail.end());
    Run(c.script, arguments);
    EXPECT_EQ(Entries().back().at(1).real(), 60) << c.script;
    Run("surface_free_safe", {s});
  }
  EXPECT_EQ(game.Calls("draw_surface").size(), 1u);
  EXPECT_EQ(game.Calls("draw_surface_ext").size(), 1u);
  EXPECT_EQ(game.Calls("draw_surface_stretched").size(), 1u);
  EXPECT_EQ(game.Calls("draw_surface_stretched_ext").size(), 1u);
  // An id the registry does not know is not drawn.
  Run("draw_surface_safe", {-1, 0, 0});
  Run("draw_surface_stretched_ext_safe", {999, 0, 0, 1, 1, 0, 1});
  EXPECT_EQ(game.Calls("draw_surface").size(), 1u);
  EXPECT_EQ(game.Calls("draw_surface_stretched_ext").size(), 1u);
}

TEST_F(SafeSurfacesTest, TwoAdjacentExpiredEntriesGoInOneScan) {
  const Value a = Rebuild(-1);
  const Value b = Rebuild(-1);
  const Value kept = Rebuild(-1);
  for (int i = 0; i < 61; ++i) {
    Run("draw_surface_safe", {kept, 0, 0});
    Scan();
  }
  EXPECT_THAT(Freed(), ElementsAre(a.real(), b.real()));
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].at(0).real(), kept.real());
  EXPECT_EQ(Counts(), std::vector<double>{59});  // visited once in every scan
}

TEST_F(SafeSurfacesTest, RebuildingKeepsASurfaceOfTheSameSizeAndReplacesAnother) {
  const Value s = Rebuild(-1);
  Scan(5);
  EXPECT_EQ(Rebuild(s).real(), s.real());
  EXPECT_EQ(Counts(), std::vector<double>{55});
  const Value wider = Rebuild(s, 128, 32);
  EXPECT_NE(wider.real(), s.real());
  EXPECT_THAT(Freed(), ElementsAre(s.real()));
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].at(0).real(), wider.real());
  EXPECT_TRUE(game.MapGet(game.Global("SurfaceMap"), s).is_undefined());
}

TEST_F(SafeSurfacesTest, ASecondFreeDoesNothing) {
  const Value s = Rebuild(-1);
  Run("surface_free_safe", {s});
  Run("surface_free_safe", {s});
  EXPECT_THAT(Freed(), ElementsAre(s.real()));
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SafeSurfacesTest, EntriesOfSurfacesLostInADeviceResetStay) {
  const Value a = Rebuild(-1);
  const Value b = Rebuild(-1);
  surfaces->live.clear();  // the graphics layer dropped every surface
  Scan(100);
  EXPECT_EQ(Counts(), (std::vector<double>{-40, -40}));
  const Value a2 = Rebuild(a);
  EXPECT_NE(a2.real(), a.real());
  EXPECT_EQ(Entries().size(), 3u);
  EXPECT_EQ(Entries()[2].at(0).real(), a2.real());
  EXPECT_TRUE(Freed().empty());
  (void)b;
}

TEST_F(SafeSurfacesTest, EntriesKeepTheCallStackOfTheirCreation) {
  Rebuild(-1);
  const Value stack = Entries()[0].at(2);
  EXPECT_EQ(game.Call("is_array", {stack}).real(), 1);
}

// A creation that keeps failing registers -1 once; without that the list would grow by one
// entry at every rebuild, every frame, for ever.
TEST_F(SafeSurfacesTest, ACreationThatKeepsFailingHoldsOneEntry) {
  surfaces->failing = true;
  Value s = -1;
  for (int frame = 0; frame < 10; ++frame) {
    s = Rebuild(s);
    Scan();
  }
  EXPECT_EQ(s.real(), -1);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(game.Calls("surface_create").size(), 10u);  // it still tries again every time
  surfaces->failing = false;
  s = Rebuild(s);
  EXPECT_EQ(s.real(), 1);
  EXPECT_EQ(Entries().size(), 2u);
  // The -1 entry is found by a safe draw, which hands the call on.
  Run("draw_surface_safe", {-1, 0, 0});
  EXPECT_EQ(game.Calls("draw_surface").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
