// The view test of a light against a camera view, edges counting as in view, and the box of a
// caster's points against a light's circle.
#include <string>
#include <vector>

#include "tests/game/lighting/AuraShadowGame.h"

namespace xyl::test {
namespace {

class VisibilityTest : public AuraShadowTest {
 protected:
  void SetUp() override { LoadAuraGame(); }
  double InView(CInstance* light, double view) { return game.RunScript("in_view", {view}, light).real(); }
  double InLight(CInstance* caster, CInstance* light) {
    return game.RunScript("in_light", {static_cast<double>(light->id)}, caster).real();
  }
};

TEST_F(VisibilityTest, WithoutAViewEveryLightIsInView) {
  game.Call("view_set_camera", {0, -1});
  EXPECT_EQ(InView(Light(-5000, 90000, 10), -1), 1);
}

TEST_F(VisibilityTest, ALightIsInViewWhileItsSquareMeetsTheCameraView) {
  // The view of camera 2 is (100, 200) to (500, 500).
  game.Call("view_set_camera", {2, game.Call("camera_create_view", {100, 200, 400, 300})});
  struct Row {
    float x, y;
    double radius;
    double expected;
  };
  const Row rows[] = {
      {50, 300, 50, 1},     // right edge on the view's left edge
      {49, 300, 50, 0},     // one pixel left of it
      {550, 300, 50, 1},    // left edge on the view's right edge
      {551, 300, 50, 0},
      {300, 150, 50, 1},    // bottom edge on the top edge
      {300, 149, 50, 0},
      {300, 550, 50, 1},    // top edge on the bottom edge
      {300, 551, 50, 0},
      {300, 350, 5000, 1},  // larger than the view and enclosing it
      {300, 350, 10, 1},    // wholly inside
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    EXPECT_EQ(InView(Light(row.x, row.y, row.radius), 2), row.expected);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(VisibilityTest, ACasterIsInALightWhileTheBoxOfItsPointsMeetsTheCircle) {
  CInstance* light = Light(500, 500, 100);
  struct Row {
    const char* what;
    float x, y;
    std::vector<std::pair<double, double>> points;
    double expected;
  };
  const Row rows[] = {
      {"box touching the circle at one point", 600, 480, {{0, 0}, {10, 0}, {10, 40}, {0, 40}}, 1},
      {"box a pixel beyond the circle", 601, 480, {{0, 0}, {10, 0}, {10, 40}, {0, 40}}, 0},
      {"box past the circle's corner, within its square", 580, 580, {{0, 0}, {10, 0}, {10, 10}}, 0},
      {"wholly inside", 490, 490, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 1},
      {"enclosing the light", 0, 0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 1},
      {"one point on the circle", 500, 400, {{0, 0}}, 1},
      {"far away", 2000, 2000, {{0, 0}, {50, 0}, {50, 50}}, 0},
      {"no points", 500, 500, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(InLight(PolyCaster(row.x, row.y, row.points), light), row.expected);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(VisibilityTest, TheCasterBoxFollowsTheCastersPosition) {
  CInstance* light = Light(500, 500, 100);
  CInstance* caster = game.Create("obj_test_caster", 700, 500);
  game.RunScript("Aura_Shadow_Caster_Rect_Init", {10, 10}, caster);
  EXPECT_EQ(InLight(caster, light), 0);
  caster->SetPosition(605, 500);
  EXPECT_EQ(InLight(caster, light), 1);
}

}  // namespace
}  // namespace xyl::test
