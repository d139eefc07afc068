// The safe-surface registry over stand-in surfaces: surfaces in use keep their ids, unused ones
// expire at the 61st End Step scan, rebuilds at the same or another size, double frees, a device
// reset and a surface creation that keeps failing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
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

// Random runs of owners that rebuild, draw and free their surfaces, with scans between them,
// device resets and creations that fail for a while: after every action the registry holds the
// entries, ids and counts a plain model of it holds, and a surface is freed only as the model
// frees it, so none in use goes and none that expired stays.
TEST_F(SafeSurfacesTest, RandomRunsKeepTheRegistryAsItsModel) {
  struct Entry {
    double surface;
    double left;
  };
  std::mt19937 rng(58);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    Run("surface_safe_ini");
    // A short time, so that entries expire often between the draws.
    const double time = 1 + static_cast<double>(rng() % 4);
    game.SetGlobal("SurfaceTimeCheck", time);
    surfaces->failing = false;
    std::vector<Entry> entries;  // the model registry, in list order
    std::set<double> live;       // surfaces the model made and has not freed or lost
    std::vector<double> freed;   // surface_free calls the model expects
    const size_t freed_before = Freed().size();
    std::vector<Value> owners(4, Value(-1));
    const auto find = [&](double s) {
      for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].surface == s) return static_cast<int>(i);
      }
      return -1;
    };
    const auto free_safe = [&](double s) {
      const int e = find(s);
      if (e < 0) return;
      entries.erase(entries.begin() + e);
      if (live.erase(s) > 0) freed.push_back(s);
    };
    for (int action = 0; action < 300; ++action) {
      const int owner = static_cast<int>(rng() % owners.size());
      const double s = owners[static_cast<size_t>(owner)].real();
      const int kind = static_cast<int>(rng() % 20);
      if (kind < 6) {
        const int w = rng() % 3 == 0 ? 32 : 64;
        const int h = rng() % 3 == 0 ? 16 : 32;
        const bool kept =
            live.count(s) > 0 && surfaces->live.at(static_cast<int>(s)) == std::pair<double, double>(w, h);
        const Value made = Rebuild(owners[static_cast<size_t>(owner)], w, h);
        if (kept) {
          ASSERT_EQ(made.real(), s);
        } else {
          if (live.count(s) > 0) free_safe(s);
          if (made.real() != -1) {
            live.insert(made.real());
            entries.push_back({made.real(), time});
          } else if (find(-1) < 0) {
            entries.push_back({-1, time});
          }
        }
        owners[static_cast<size_t>(owner)] = made;
      } else if (kind < 12) {
        // A registered id is drawn and its count starts again, whether its surface is there or not.
        const int e = find(s);
        Run("draw_surface_ext_safe", {s, 0, 0, 1, 1, 0, 16777215, 1});
        if (e >= 0) entries[static_cast<size_t>(e)].left = time;
      } else if (kind < 14) {
        Run("surface_free_safe", {s});
        free_safe(s);
      } else if (kind < 19) {
        Run("surface_step_safe");
        const std::vector<Entry> scanned = entries;
        for (const Entry& e : scanned) {
          const int at = find(e.surface);
          entries[static_cast<size_t>(at)].left -= 1;
          if (e.left <= 0 && live.count(e.surface) > 0) free_safe(e.surface);
        }
      } else if (rng() % 2 == 0) {
        surfaces->live.clear();  // the graphics layer dropped every surface
        live.clear();
      } else {
        surfaces->failing = !surfaces->failing;
      }
      std::vector<double> ids, counts, model_ids, model_counts;
      for (const Value& e : Entries()) {
        ids.push_back(e.at(0).real());
        counts.push_back(e.at(1).real());
      }
      for (const Entry& e : entries) {
        model_ids.push_back(e.surface);
        model_counts.push_back(e.left);
      }
      ASSERT_EQ(ids, model_ids) << "after action " << action << " of kind " << kind;
      ASSERT_EQ(counts, model_counts) << "after action " << action << " of kind " << kind;
      const std::vector<double> all = Freed();
      ASSERT_EQ(std::vector<double>(all.begin() + static_cast<long>(freed_before), all.end()), freed);
    }
    EXPECT_TRUE(game.errors().ExitCodes().empty()) << game.LastError();
  }
}

}  // namespace
}  // namespace xyl::test
