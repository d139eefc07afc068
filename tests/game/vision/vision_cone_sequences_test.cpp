// The cones over long random runs of their watcher's state, power and aggression, the player's
// sneaking, smoke, shadow and place, and the sight ranges: each frame's fade, length, opacity and
// composite agree with a model of the cone's rules, for every kind of cone that draws.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <tuple>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace vision_cone_sequences_test {

// The runtime's comparisons, within 1e-5, and its clamp (the low bound first).
constexpr double kEps = 1e-5;
bool Eq(double a, double b) { return std::fabs(a - b) <= kEps; }
bool Lt(double a, double b) { return !Eq(a, b) && a < b; }
bool Gt(double a, double b) { return !Eq(a, b) && a > b; }
double Clamp(double v, double lo, double hi) {
  const double t = lo > v ? lo : v;
  return hi < t ? hi : t;
}

class VisionConeSequencesTest : public VisionTest {
 protected:
  void SetUp() override { LoadVisionGame(); }
};

TEST_F(VisionConeSequencesTest, EveryFrameFollowsTheConesRulesWhateverHappensAroundIt) {
  for (const std::string object :
       {"obj_vision_cone", "obj_vision_cone_bigbot", "obj_vision_cone_spiderbot_quad", "obj_vision_cone_camera"}) {
    const bool quad = object == "obj_vision_cone_spiderbot_quad";
    const bool camera = object == "obj_vision_cone_camera";
    const bool capped = quad || camera;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(object + ", seed " + std::to_string(seed));
      CInstance* w = Creator(200, 200);
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"mine_aggro", 0}, {"activate_aggro", 0}, {"aggro", 0}, {"cone_angle", 180}, {"sight_angle_2", 55},
               {"on", 1}, {"active", 0}, {"gx", 200}, {"gy", 258}, {"depth", 5}}) {
        game.Set(w, name, value);
      }
      CInstance* cone = Cone(w, object.c_str());
      game.Set(cone, "move_angle", 0);
      EndStep(cone);
      CInstance* p = PlayerAt(260, 198);
      std::mt19937 rng(seed);
      const auto one_in = [&](unsigned n) { return rng() % n == 0; };
      const auto upTo = [&](unsigned n) { return static_cast<int>(rng() % n); };
      double fade = 0, length = 175;
      int composites = 0, shut = 0;
      for (int frame = 0; frame < 2000; ++frame) {
        if (one_in(10)) game.Set(w, "state", std::vector<int>{33, 33, 33, 34, 35, 36, 177}[upTo(7)]);
        if (one_in(15)) game.Set(p, "state", one_in(3) ? 0 : 3);
        if (one_in(20)) game.Set(p, "in_smoke", one_in(4) ? 1 : 0);
        if (one_in(20)) game.Set(p, "hidden", one_in(3) ? 1 : 0);
        if (one_in(25)) game.Set(w, "in_smoke", one_in(4) ? 1 : 0);
        if (one_in(20)) game.Set(w, "detection_rad_normal", 25 + upTo(151));
        if (one_in(20)) game.Set(w, "detection_rad_hidden", 25 + upTo(151));
        if (quad && one_in(30)) game.Set(w, "aggro", one_in(3) ? 1 : 0);
        if (camera && one_in(30)) game.Set(w, "on", one_in(3) ? 0 : 1);
        if (camera && one_in(30)) game.Set(w, "active", one_in(3) ? 1 : 0);
        if (one_in(8)) {
          SetBuiltin(p, "x", 200 + upTo(600) - 300);
          SetBuiltin(p, "y", 198 + upTo(600) - 300);
        }
        game.Set(cone, "in_smoke", one_in(6) ? 1 : 0);

        const double state = Var(w, "state"), sneaking = Eq(Var(p, "state"), 3);
        const double normal = Var(w, "detection_rad_normal"), hidden = Var(w, "detection_rad_hidden"), smoke = 25;
        const bool gate = camera ? Var(w, "on") <= 0.5 || Var(w, "active") > 0.5
                                 : Eq(state, 35) || Eq(state, 36) || Eq(state, 177) || (quad && Var(w, "aggro") != 0);
        double alpha = -1;
        if (gate) {
          if (quad) fade = Clamp(fade - 0.05, 0, 1);
          ++shut;
        } else {
          if (sneaking && Lt(fade, 1)) {
            fade += 0.05;
          } else if (!sneaking && Gt(fade, 0)) {
            fade -= 0.05;
          }
          if (Gt(fade, 0)) {
            if (Var(w, "in_smoke") == 1 || Var(p, "in_smoke") == 1) {
              length = Clamp(length - std::fabs(smoke - length) * 0.2, smoke, normal);
            } else if (Var(p, "hidden") == 1) {
              const double step = std::fabs(hidden - length) * 0.2;
              length = Lt(length, hidden) ? Clamp(length + step, smoke, hidden) : Clamp(length - step, hidden, normal);
            } else {
              length = Clamp(length + std::fabs(normal - length) * 0.2, smoke, normal);
            }
            // From the cone's origin (the watcher's eye) to the middle of the player's 4-pixel sprite.
            const double d = std::hypot(Builtin(p, "x") - 200, Builtin(p, "y") + 2 - 200);
            alpha = Clamp(175 / d - (d - 175) / 100, 0, capped ? 0.4 : 0.6) * fade;
            if (Var(camera ? w : cone, "in_smoke") > 0.5) alpha /= 2;
            if (Lt(alpha, 0.02)) alpha = -1;
          }
        }
        Mark();
        Draw(cone);
        ASSERT_NEAR(Var(cone, "stealth_alpha"), fade, 1e-9) << "frame " << frame;
        ASSERT_NEAR(Var(cone, "vision_length"), length, 1e-6) << "frame " << frame;
        ASSERT_EQ(After("draw_surface_ext").size(), alpha < 0 ? 0u : 1u) << "frame " << frame;
        if (alpha >= 0) {
          ASSERT_NEAR(DrawnAlpha(), alpha, 1e-6) << "frame " << frame;
          ++composites;
        }
      }
      EXPECT_GT(composites, 200);
      EXPECT_GT(shut, 200);
      EXPECT_EQ(game.LastError(), "");
      for (CInstance* i : {cone, w, p}) game.Call("instance_destroy", {Id(i)});
    }
  }
}

// Random watchers, facings, field widths, lengths and sight blockers of every size: the light
// surface of every kind of cone that draws gets its fan from the apex of its kind along the facing
// of its kind, and per blocker exactly the shadow triangles of the edges within 175 pixels of that
// apex, as a model of the fan and of each edge's shadow puts them.
TEST_F(VisionConeSequencesTest, EveryKindOfConeDrawsItsFanAndShadowsWhereAModelPutsThem) {
  struct Box {
    double l, t, r, b;
    bool operator<(const Box& o) const { return std::tie(l, t, r, b) < std::tie(o.l, o.t, o.r, o.b); }
  };
  using Points = std::vector<std::pair<double, double>>;
  // Surface coordinates of the fan from (ax, ay): the apex, then 21 rim points from edge to edge.
  const auto fanModel = [](double ax, double ay, double facing, double half, double length) {
    Points out{{ax - kCamX, ay - kCamY}};
    for (int i = 0; i <= 20; ++i) {
      const double a = (facing - half + half / 10 * i) * std::numbers::pi / 180;
      out.emplace_back(ax - kCamX + length * std::cos(a), ay - kCamY - length * std::sin(a));
    }
    return out;
  };
  // A blocker's shadow: two triangles per edge near the origin, the far points at 10000 times the
  // edge's offset, one pixel added past the right and bottom edges.
  const auto shadowModel = [](const Box& box, double ox, double oy, Points& out) {
    const double l = box.l - kCamX, t = box.t - kCamY, r = box.r - kCamX, b = box.b - kCamY;
    const double fl = (l - ox) * 10000, ft = (t - oy) * 10000, fr = (r - ox) * 10000, fb = (b - oy) * 10000;
    const bool nl = Lt(std::fabs(l - ox), 175), nt = Lt(std::fabs(t - oy), 175), nr = Lt(std::fabs(r - ox), 175),
               nb = Lt(std::fabs(b - oy), 175);
    const auto tri = [&](bool cast, Points p) {
      if (cast) out.insert(out.end(), p.begin(), p.end());
    };
    tri(nr && nb, {{r + 1, t}, {r + 1, b + 1}, {fr, fb}});
    tri(nr && nb && nt, {{r + 1, t}, {fr, ft}, {fr, fb}});
    tri(nr && nt, {{r + 1, t}, {fr, ft}, {l, t}});
    tri(nr && nt && nl, {{l, t}, {fr, ft}, {fl, ft}});
    tri(nl && nt, {{l, t}, {l, b + 1}, {fl, ft}});
    tri(nl && nb && nt, {{l, b + 1}, {fl, fb}, {fl, ft}});
    tri(nl && nb, {{r + 1, b + 1}, {l, b + 1}, {fl, fb}});
    tri(nr && nb && nl, {{r + 1, b + 1}, {fr, fb}, {fl, fb}});
  };
  std::mt19937 rng(5);
  const auto upTo = [&](unsigned n) { return static_cast<double>(rng() % n); };
  int shadowTriangles = 0;
  for (const std::string object :
       {"obj_vision_cone", "obj_vision_cone_bigbot", "obj_vision_cone_spiderbot_quad", "obj_vision_cone_camera"}) {
    for (int n = 0; n < 60; ++n) {
      SCOPED_TRACE(object + ", case " + std::to_string(n));
      for (const char* gone : {object.c_str(), "obj_vision_test_watcher", "obj_player_parent",
                               "obj_collision_sight_parent"}) {
        for (CInstance* i : game.Instances(gone)) game.Call("instance_destroy", {Id(i)});
      }
      const double ex = 100 + upTo(500), ey = 60 + upTo(300);
      CInstance* w = Creator(ex, ey);
      const double facing = upTo(720) - 360 + upTo(100) / 100, half = upTo(90) + upTo(10) / 10;
      const double rearFacing = upTo(360), rearHalf = upTo(90), ownFacing = upTo(360);
      const double gx = ex + upTo(100) - 50, gy = ey + upTo(100) - 50, length = 25 + upTo(150);
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"mine_aggro", 0}, {"activate_aggro", 0}, {"aggro", 0}, {"cone_angle", rearFacing},
               {"sight_angle_2", rearHalf}, {"on", 1}, {"active", 0}, {"gx", gx}, {"gy", gy}, {"depth", 5},
               {"move_angle", facing}, {"sight_angle", half}, {"detection_rad_normal", length}}) {
        game.Set(w, name, value);
      }
      CInstance* cone = Cone(w, object.c_str());
      game.Set(cone, "move_angle", ownFacing);
      EndStep(cone);
      PlayerAt(ex, ey + 20);
      for (int k = static_cast<int>(upTo(4)); k > 0; --k) {
        CInstance* b = game.Create("obj_collision_sight_parent", 100 + upTo(500), 60 + upTo(300));
        game.Set(b, "image_xscale", 0.5 + upTo(8) / 2);
        game.Set(b, "image_yscale", 0.5 + upTo(8) / 2);
      }
      std::vector<Box> boxes;
      for (CInstance* b : game.Instances("obj_collision_sight_parent")) {
        boxes.push_back({Var(b, "bbox_left"), Var(b, "bbox_top"), Var(b, "bbox_right"), Var(b, "bbox_bottom")});
      }
      game.Set(cone, "stealth_alpha", 1);
      game.Set(cone, "vision_length", length);
      Mark();
      Draw(cone);
      ASSERT_EQ(game.LastError(), "");

      const bool camera = object == "obj_vision_cone_camera";
      const double ax = camera ? gx : ex, ay = camera ? gy : ey;
      const bool rear = object == "obj_vision_cone_bigbot";
      const double along = rear ? rearFacing : object == "obj_vision_cone_spiderbot_quad" ? ownFacing : facing;
      const Points drawn = Vertices("draw_vertex_colour");
      const Points fan = fanModel(ax, ay, along, rear ? rearHalf : half, Var(cone, "vision_length"));
      ASSERT_GE(drawn.size(), fan.size());
      for (size_t i = 0; i < fan.size(); ++i) {
        EXPECT_NEAR(drawn[i].first, fan[i].first, 2e-3) << "fan vertex " << i;
        EXPECT_NEAR(drawn[i].second, fan[i].second, 2e-3) << "fan vertex " << i;
      }
      // The blockers are visited in an order of the runtime's own: some order of them gives the shadows.
      const Points shadows(drawn.begin() + static_cast<long>(fan.size()), drawn.end());
      std::sort(boxes.begin(), boxes.end());
      bool matched = false;
      do {
        Points model;
        for (const Box& box : boxes) shadowModel(box, ax - kCamX, ay - kCamY, model);
        matched = model == shadows;
      } while (!matched && std::next_permutation(boxes.begin(), boxes.end()));
      EXPECT_TRUE(matched) << shadows.size() / 3 << " shadow triangles drawn";
      shadowTriangles += static_cast<int>(shadows.size() / 3);
    }
  }
  EXPECT_GT(shadowTriangles, 200);
}

}  // namespace vision_cone_sequences_test
}  // namespace xyl::test
