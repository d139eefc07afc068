// The cones over long random runs of their watcher's state, power and aggression, the player's
// sneaking, smoke, shadow and place, and the sight ranges: each frame's fade, length, opacity and
// composite agree with a model of the cone's rules, for every kind of cone that draws.
#include <cmath>
#include <random>
#include <string>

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

}  // namespace vision_cone_sequences_test
}  // namespace xyl::test
