// The drop shadows: the live and stored ellipses, the last frame after the owner is gone, the
// corpse rule, invisible owners, the backup's mines and the depth of the shadow layer.
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

using Boxes = std::vector<std::vector<double>>;

// Pairs an owner with a shadow that names it as creator, then runs the shadow's Draw event and
// reads the ellipses as {left, top, right, bottom}. While the owner lives, each visible drawing
// also stores the placement; once it is gone, the shadow draws from what was stored. Order
// therefore matters: a test that destroys the owner must draw at least once at the place it
// expects afterwards.
class LifeShadowTest : public PlayerGameTest {
 protected:
  void SetUp() override { LoadPlayerGame(); }
  // An owner at (x, y) with its shadow.
  CInstance* Owner(double px, double py, const char* shadowObject = "obj_life_shadow") {
    owner = game.Create("obj_life_test", static_cast<float>(px), static_cast<float>(py));
    shadow = game.Create(shadowObject, static_cast<float>(px), static_cast<float>(py));
    // The shadow finds its owner only through this id, so it has to be set before the first
    // drawing.
    game.Set(shadow, "creator", Builtin(owner, "id"));
    return owner;
  }
  // The ellipses of one drawing of the shadow.
  Boxes Draw() {
    // Earlier ellipses stay in the log; their number marks where this drawing begins.
    const size_t before = game.Calls("draw_ellipse_color").size();
    game.RunEvent(shadow, EVENT_DRAW, 0);
    const Boxes all = Ellipses();
    return Boxes(all.begin() + static_cast<long>(before), all.end());
  }
  void Destroy(CInstance* instance) { game.Call("instance_destroy", {Builtin(instance, "id")}); }
  CInstance* owner = nullptr;
  CInstance* shadow = nullptr;
};

// For an owner at (100, 200) the live ellipse runs from 88 to 110 and from 191 to 211. The last
// frame is one pixel taller at the top and at the bottom, 190 to 212, and after it nothing is
// drawn.
TEST_F(LifeShadowTest, FollowsItsOwnerAndDrawsOneMoreFrameAfterItIsGone) {
  Owner(100, 200);
  EXPECT_EQ(shadow->depth, -300) << "the depth of \"tile_shadows\"";
  EXPECT_EQ(Draw(), (Boxes{{88, 191, 110, 211}}));
  // Black at 30 % opacity, filled, and the alpha put back.
  const StandInCall ellipse = game.Calls("draw_ellipse_color").back();
  EXPECT_EQ(ellipse.arguments[4].real(), 0);
  EXPECT_EQ(ellipse.arguments[5].real(), 0);
  EXPECT_EQ(ellipse.arguments[6].real(), 0);
  std::vector<double> alphas;
  for (const StandInCall& c : game.Calls("draw_set_alpha")) alphas.push_back(c.arguments[0].real());
  EXPECT_EQ(alphas, (std::vector<double>{0.3, 1}));
  SetBuiltin(owner, "x", 300);
  EXPECT_EQ(Draw(), (Boxes{{288, 191, 310, 211}}));
  SetBuiltin(owner, "x", 100);
  // Stores x 100 again; without this drawing the last frame would still lie at the x 300 drawn
  // before.
  Draw();
  Destroy(owner);
  EXPECT_EQ(Draw(), (Boxes{{88, 190, 110, 212}}));
  EXPECT_EQ(Var(shadow, "death_index"), 1);
  EXPECT_EQ(Draw(), Boxes{});
  EXPECT_EQ(Draw(), Boxes{});
  EXPECT_EQ(game.LastError(), "");
}

// The scale widens the ellipse from 22 to 32 pixels, and together with the ratio makes it 15 high
// instead of 20.
TEST_F(LifeShadowTest, TheOwnersScaleAndRatioShapeTheEllipse) {
  Owner(100, 200);
  game.Set(owner, "shadow_ratio", 2);
  game.Set(owner, "shadow_x_scale", 1.5);
  const Boxes live = Draw();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0][2] - live[0][0], 32);
  EXPECT_EQ(live[0][3] - live[0][1], 15);
  // The shadow keeps its own copy of the shape, taken while the owner can still be read.
  EXPECT_EQ(Var(shadow, "shadow_ratio"), 2);
  EXPECT_EQ(Var(shadow, "shadow_x_scale"), 1.5);
  // The shift is subtracted from the owner's y: 4 centres the ellipse on 196, that is 188.5 to
  // 203.5.
  game.Set(owner, "shadow_y_shift", 4);
  EXPECT_EQ(Draw(), (Boxes{{83, 188.5, 115, 203.5}}));
}

// Both kinds of hiding count, the invisible variable and the built-in visible. Neither ends the
// shadow: it is back in the first drawing after the owner shows again.
TEST_F(LifeShadowTest, AnInvisibleOrHiddenOwnerCastsNoneInThatFrame) {
  Owner(100, 200);
  Draw();
  game.Set(owner, "invisible", 1);
  // Moves the owner while it is hidden, so that a wrongly updated stored_x would read 150 and not
  // 100.
  SetBuiltin(owner, "x", 150);
  EXPECT_EQ(Draw(), Boxes{});
  EXPECT_EQ(Var(shadow, "stored_x"), 100) << "the stored placement keeps the last drawn";
  game.Set(owner, "invisible", 0);
  SetBuiltin(owner, "visible", 0);
  EXPECT_EQ(Draw(), Boxes{});
  SetBuiltin(owner, "visible", 1);
  EXPECT_EQ(Draw(), (Boxes{{138, 191, 160, 211}}));
}

// One corpse and the number of ellipses expected over the three drawings after the first.
struct CorpseCase {
  const char* what;
  const char* character;
  double imageIndex;
  bool lying;  // the corpse shows its sprite_body
  size_t framesAfter;
};

// The corpse's shadow needs all three conditions: image_index below shadow_threshold (2 < 5, but
// not 5 < 5), a character other than bigbot, and a corpse not yet showing its sprite_body.
TEST_F(LifeShadowTest, TheCorpseKeepsTheShadowWhileItFalls) {
  const CorpseCase cases[] = {
      {"falling guard", "guard", 2, false, 3},
      {"fall reached its threshold frame", "guard", 5, false, 0},
      {"big bot", "bigbot", 2, false, 0},
      {"already lying", "guard", 2, true, 0},
  };
  for (const CorpseCase& c : cases) {
    Owner(100, 200);
    // Stores the placement that the frames after the owner's end are drawn from.
    Draw();
    CInstance* corpse = game.Create("obj_corpse_test", 100, 200);
    game.Set(corpse, "character", c.character);
    game.Set(corpse, "shadow_threshold", 5);
    game.Set(corpse, "sprite_body", c.lying ? -1 : 7);  // the corpse's own sprite is -1
    game.Set(shadow, "body", Builtin(corpse, "id"));
    SetBuiltin(corpse, "image_index", c.imageIndex);
    Destroy(owner);
    // The first frame: the last-frame shadow, and the corpse's at the same place when it applies.
    const Boxes first = Draw();
    // Two ellipses when the corpse casts one as well, otherwise the last frame alone.
    EXPECT_EQ(first.size(), c.framesAfter > 0 ? 2u : 1u) << c.what;
    size_t later = 0;
    for (int i = 0; i < 3; ++i) later += Draw().size();
    EXPECT_EQ(later, c.framesAfter) << c.what;
    // The size check above does not stop the test, so element 0 is read only if it exists.
    if (!first.empty()) {
      EXPECT_EQ(first[0], (std::vector<double>{88, 190, 110, 212})) << c.what;
    }
    // The owner is already gone; corpse and shadow go too, so that the next case starts with its
    // own instances.
    Destroy(corpse);
    Destroy(shadow);
  }
  EXPECT_EQ(game.LastError(), "");
}

// With aggro 0 the ellipse is placed by anchorY, 240 - 9 = 231 to 251; with 1 by the mine's own y,
// 191 to 211; with 2 there is none.
TEST_F(LifeShadowTest, TheBackupPutsARestingMineAtItsAnchor) {
  struct MineCase {
    double aggro;
    Boxes drawn;
  };
  const MineCase cases[] = {
      {0, {{88, 231, 110, 251}}},  // anchorY 240
      {1, {{88, 191, 110, 211}}},  // y 200
      {2, {}},
  };
  for (const MineCase& c : cases) {
    Owner(100, 200, "obj_life_shadow_backup");
    game.Set(owner, "character", "mine");
    game.Set(owner, "aggro", c.aggro);
    game.Set(owner, "anchorY", 240);
    EXPECT_EQ(Draw(), c.drawn) << "aggro " << c.aggro;
    Destroy(owner);
    Destroy(shadow);
  }
  // Without "tile_walls_offset" and "tile_walls" it lies at -1 + 2.
  Owner(100, 200, "obj_life_shadow_backup");
  // This room has neither layer, so the depth is the -1 of a missing layer plus 2.
  EXPECT_EQ(shadow->depth, 1);
  EXPECT_EQ(Draw(), (Boxes{{88, 191, 110, 211}})) << "a guard's shadow under its y";
  Destroy(owner);
  EXPECT_EQ(Draw(), (Boxes{{88, 190, 110, 212}}));
  EXPECT_EQ(Draw(), Boxes{});
}

// Leaves loading to the test, which needs a room without the shadow layer.
class LifeShadowWithoutLayerTest : public PlayerGameTest {};

TEST_F(LifeShadowWithoutLayerTest, DrawsAtDepthMinusOneAndSaysTheLayerIsMissing) {
  // The list leaves out "tile_shadows", whose depth the shadow asks for when it is created.
  LoadPlayerGame({"Instances", "controllers", "lights_point"});
  // Emptied first, so that the message found below must come from creating the shadow.
  game.console().Clear();
  CInstance* shadow = game.Create("obj_life_shadow");
  EXPECT_EQ(shadow->depth, -1);
  EXPECT_NE(game.console().Debug().find("layer_get_depth() - layer not found in current room\n"), std::string::npos)
      << game.console().Debug();
}

}  // namespace
}  // namespace xyl::test
