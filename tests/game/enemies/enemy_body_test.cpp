// The body a dead guard or story character leaves: its defaults, the drop chances raised by the
// talents of the character in the room, its own drop shadow, smoke and hiding, the end of the death
// animation, the drawing (sprite shadow, mine ellipse, outline) and the lists freed with it.
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

constexpr int kOutlineShader = 5;

class EnemyBodyTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"draw_self", "draw_sprite_ext", "draw_set_alpha", "draw_ellipse_color", "shader_set",
                             "shader_reset", "shader_set_uniform_f", "sprite_get_texture", "texture_get_texel_width",
                             "texture_get_texel_height"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    game.AddSprite("spr_fall", 8, 32, 32);
    game.AddSprite("spr_lying", 1, 32, 16);
    game.AddSprite("spr_cloud", 1, 64, 64);
    TestObject body("obj_enemy_body");
    body.sprite = "spr_fall";
    game.AddObject(body);
    TestObject smoke("obj_smoke_new", "", false, false);
    smoke.sprite = "spr_cloud";
    game.AddObject(smoke);
    for (const char* name : {"obj_life_shadow", "obj_body_controller", "obj_dodor", "obj_ziv", "obj_spider"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddScript("message_box_test_builtin");
    game.AddRoom(TestRoom("rm_body_test", {}, {"Instances", "controllers", "tile_floor3"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
      game.SetGlobal(grid, game.Call("ds_grid_create", {4, 4}));
    }
    fall = game.Call("asset_get_index", {"spr_fall"}).real();
    lying = game.Call("asset_get_index", {"spr_lying"}).real();
  }
  double Var(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  Value Id(CInstance* i) { return game.RunScript("message_box_test_builtin", {"id"}, i); }
  double Builtin(CInstance* i, const char* name) { return game.Call("variable_instance_get", {Id(i), name}).real(); }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  void Talent(const char* grid, int column, int row) {
    game.Call("ds_grid_set", {game.Global(grid), column, row, 1});
  }
  // A body as a dying guard fills it.
  CInstance* Body(const char* character = "enemy", float x = 200, float y = 120) {
    CInstance* b = game.Create("obj_enemy_body", x, y);
    game.Set(b, "character", character);
    game.Set(b, "sprite_body", lying);
    return b;
  }
  bool OutlineDrawn() const {
    for (const StandInCall& call : game.Calls("shader_set")) {
      if (call.arguments[0].real() == kOutlineShader) return true;
    }
    return false;
  }
  double fall = -1;
  double lying = -1;
};

TEST_F(EnemyBodyTest, CreateSetsTheBodysDefaults) {
  CInstance* b = game.Create("obj_enemy_body", 200, 120);
  const std::vector<std::pair<const char*, double>> numbers = {
      {"pickup_range", 10},      {"blood_flag", 1},        {"ammo_flag", 1},         {"energy_flag", 0},
      {"spawn_controller", 1},   {"draw_outline", 0},      {"pickupable", 1},        {"body_controller", -4},
      {"invisible", 0},          {"in_smoke", 0},          {"spawn_shadow", 1},      {"body_shadow", 0},
      {"shadow_x_scale", 1},     {"shadow_ratio", 1},      {"shadow_y_shift", 1},    {"shadow_threshold", 5},
      {"sprite_depth_index", -1}, {"energy_chance", 0.2},  {"ammo_chance", 0.2},     {"explode_flag", 1},
      {"play_impact_sound", 1},  {"impact_sound_index", 10}, {"increase_shadow", 1},
  };
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Var(b, name), value) << name;
  EXPECT_EQ(game.Get(b, "life_type").text(), std::string("human"));
  EXPECT_EQ(game.Get(b, "character").text(), std::string("body"));
  EXPECT_EQ(game.Get(b, "attack_desig").text(), std::string(""));
  EXPECT_EQ(Builtin(b, "image_speed"), 1);
  EXPECT_EQ(Builtin(b, "image_angle"), 0);
  EXPECT_EQ(Builtin(b, "sprite_index"), fall) << "the object's own sprite until its creator sets one";
  const Value floor3 = game.Call("layer_get_id", {"tile_floor3"});
  EXPECT_EQ(Var(b, "layer_tile_floor3_depth"), game.Call("layer_get_depth", {floor3}).real());
  auto items = [&](const char* list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Get(b, list))) out.push_back(v.real());
    return out;
  };
  EXPECT_EQ(items("sound_list_explode"), (std::vector<double>{135, 136, 137}));
  EXPECT_EQ(items("sound_list_melee_impact"), (std::vector<double>{146, 147, 148, 149, 150, 151, 152, 153}));
  EXPECT_EQ(items("sound_list_body_impact"), (std::vector<double>{247, 248, 249, 250, 251}));
}

// Each character's talents count only while that character is in the room, and a rank II talent
// replaces its rank I multiplier instead of adding to it.
TEST_F(EnemyBodyTest, TheDropChancesFollowTheTalentsOfTheCharacterInTheRoom) {
  struct Cell {
    const char* grid;
    int column, row;
  };
  struct Case {
    const char* character;  // nullptr: none in the room
    std::vector<Cell> cells;
    double ammo, energy;
  };
  const Case cases[] = {
      {nullptr, {{"dodor_talent_grid", 2, 3}, {"ziv_talent_grid", 3, 1}, {"spider_talent_grid", 3, 0}}, 0.2, 0.2},
      {"obj_dodor", {{"dodor_talent_grid", 0, 3}}, 0.2, 0.25},
      {"obj_dodor", {{"dodor_talent_grid", 0, 3}, {"dodor_talent_grid", 2, 3}}, 0.2, 0.3},
      {"obj_dodor", {{"dodor_talent_grid", 1, 3}, {"ziv_talent_grid", 3, 1}}, 0.2, 0.2},
      {"obj_ziv", {{"ziv_talent_grid", 1, 1}}, 0.25, 0.2},
      {"obj_ziv", {{"ziv_talent_grid", 1, 1}, {"ziv_talent_grid", 3, 1}, {"dodor_talent_grid", 2, 3}}, 0.3, 0.2},
      {"obj_spider", {{"spider_talent_grid", 3, 0}, {"spider_talent_grid", 1, 1}}, 0.3, 0.25},
      {"obj_spider", {{"spider_talent_grid", 1, 0}, {"spider_talent_grid", 3, 1}}, 0.25, 0.3},
  };
  for (const Case& c : cases) {
    for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
      game.Call("ds_grid_clear", {game.Global(grid), 0});
    }
    for (const Cell& cell : c.cells) Talent(cell.grid, cell.column, cell.row);
    CInstance* character = c.character != nullptr ? game.Create(c.character) : nullptr;
    CInstance* b = game.Create("obj_enemy_body", 10, 10);
    const std::string label = c.character != nullptr ? c.character : "nobody";
    EXPECT_DOUBLE_EQ(Var(b, "ammo_chance"), c.ammo) << label;
    EXPECT_DOUBLE_EQ(Var(b, "energy_chance"), c.energy) << label;
    if (character != nullptr) game.Call("instance_destroy", {Id(character)});
    game.Step();  // the destroyed character leaves the room
  }
}

TEST_F(EnemyBodyTest, ARobotsBodyMakesItsOwnDropShadowOnceAndAMinesNever) {
  CInstance* robot = Body("enemy");
  game.Set(robot, "body_shadow", 1);
  CInstance* mine = Body("mine");
  game.Set(mine, "body_shadow", 1);
  CInstance* guard = Body("enemy");
  game.RunEvent(robot, EVENT_STEP, 1);
  game.RunEvent(mine, EVENT_STEP, 1);
  game.RunEvent(guard, EVENT_STEP, 1);
  ASSERT_EQ(game.Instances("obj_life_shadow").size(), 1u);
  CInstance* shadow = game.Instances("obj_life_shadow")[0];
  EXPECT_EQ(Var(shadow, "creator"), Id(robot).real());
  EXPECT_EQ(Var(robot, "life_shadow"), Id(shadow).real());
  EXPECT_EQ(Builtin(shadow, "x"), 200);
  EXPECT_EQ(Var(robot, "spawn_shadow"), 0);
  EXPECT_EQ(Var(mine, "spawn_shadow"), 1);
  game.RunEvent(robot, EVENT_STEP, 1);
  EXPECT_EQ(game.Instances("obj_life_shadow").size(), 1u);
}

// The Begin Step clears the mark of the nearest interactable: only a frame the player marked
// draws the outline, and a story character's body never takes it.
TEST_F(EnemyBodyTest, OnlyAMarkedPickupableBodyIsOutlined) {
  struct Case {
    const char* character;
    bool marked;
    bool outlined;
  };
  for (const Case& c : {Case{"enemy", true, true}, Case{"enemy", false, false}, Case{"npc", true, false}}) {
    CInstance* b = Body(c.character);
    game.RunEvent(b, EVENT_STEP, 1);
    if (c.marked) game.Set(b, "draw_outline", 1);
    game.RunEvent(b, EVENT_STEP, 2);
    const size_t before = game.Calls("shader_set").size();
    game.RunEvent(b, EVENT_DRAW, 0);
    bool outlined = false;
    const std::vector<StandInCall> sets = game.Calls("shader_set");
    for (size_t i = before; i < sets.size(); ++i) outlined = outlined || sets[i].arguments[0].real() == kOutlineShader;
    EXPECT_EQ(outlined, c.outlined) << c.character << " " << c.marked;
    EXPECT_EQ(Var(b, "pickupable"), std::string(c.character) == "npc" ? 0 : 1) << c.character;
    game.RunEvent(b, EVENT_STEP, 1);
    EXPECT_EQ(Var(b, "draw_outline"), 0);
  }
  EXPECT_GE(game.Calls("shader_reset").size(), 3u) << "the outline is ended after every drawing";
}

TEST_F(EnemyBodyTest, SmokeShowsTheBodyAtFourFifthsEvenWhenItsControllerIsHidden) {
  struct Case {
    bool smoke, hidden;
    double alpha;
  };
  for (const Case& c : {Case{false, false, 1}, Case{false, true, 0.6}, Case{true, true, 0.8}, Case{true, false, 0.8}}) {
    CInstance* b = Body("enemy", 500, 300);
    CInstance* controller = game.Create("obj_body_controller", 500, 300);
    game.Set(controller, "hidden", c.hidden ? 1 : 0);
    game.Set(b, "body_controller", Id(controller));
    CInstance* cloud = c.smoke ? game.Create("obj_smoke_new", 480, 280) : nullptr;
    game.RunEvent(b, EVENT_STEP, 1);
    EXPECT_EQ(Var(b, "in_smoke"), c.smoke ? 1 : 0);
    game.RunEvent(b, EVENT_DRAW, 0);
    EXPECT_NEAR(Builtin(b, "image_alpha"), c.alpha, 1e-6) << c.smoke << " " << c.hidden;
    if (cloud != nullptr) game.Call("instance_destroy", {Id(cloud)});
    game.Call("instance_destroy", {Id(controller)});
    game.Call("instance_destroy", {Id(b)});
    game.Step();
  }
}

TEST_F(EnemyBodyTest, TheEndOfTheDeathAnimationLaysTheBodyDown) {
  CInstance* b = Body();
  SetBuiltin(b, "sprite_index", fall);
  game.RunEvent(b, EVENT_OTHER, 7);
  EXPECT_EQ(Builtin(b, "sprite_index"), lying);
  EXPECT_EQ(Var(b, "increase_shadow"), 0);
}

// The one-pixel sprite shadow: from the shadow frame on, or once lying; never for the big robot.
TEST_F(EnemyBodyTest, TheSpriteShadowFollowsTheFrameAndLeavesOutTheBigRobot) {
  struct Case {
    const char* character;
    bool lyingDown;
    double frame;
    bool shadow;
  };
  const Case cases[] = {{"enemy", false, 4.9, false}, {"enemy", false, 5, true}, {"enemy", true, 0, true},
                        {"bigbot", true, 0, false}, {"bigbot", false, 7, false}};
  for (const Case& c : cases) {
    CInstance* b = Body(c.character);
    SetBuiltin(b, "sprite_index", c.lyingDown ? lying : fall);
    SetBuiltin(b, "image_index", c.frame);
    const size_t before = game.Calls("draw_sprite_ext").size();
    game.RunEvent(b, EVENT_DRAW, 0);
    const std::vector<StandInCall> calls = game.Calls("draw_sprite_ext");
    ASSERT_EQ(calls.size() - before, c.shadow ? 1u : 0u) << c.character << " " << c.frame;
    if (c.shadow) {
      const std::vector<Value>& a = calls.back().arguments;
      EXPECT_EQ(a[2].real(), 200);
      EXPECT_EQ(a[3].real(), 121);
      EXPECT_EQ(a[7].real(), 0) << "black";
      EXPECT_NEAR(a[8].real(), 0.4, 1e-9);
    }
    game.Call("instance_destroy", {Id(b)});
  }
}

// A mine's ellipse grows with the frame (an 8-frame fall: s = 0.6 + frame / 50); the left edge
// carries two pixels more.
TEST_F(EnemyBodyTest, AMinesBodyDrawsAGrowingEllipse) {
  CInstance* mine = Body("mine", 100, 50);
  SetBuiltin(mine, "sprite_index", fall);
  for (const auto& [frame, s] : std::vector<std::pair<double, double>>{{0, 0.6}, {5, 0.7}}) {
    SetBuiltin(mine, "image_index", frame);
    game.RunEvent(mine, EVENT_DRAW, 0);
    const std::vector<Value> a = game.Calls("draw_ellipse_color").back().arguments;
    EXPECT_NEAR(a[0].real(), 100 - 2 - 10 * s, 1e-9) << frame;
    EXPECT_NEAR(a[1].real(), 50 - 10 * s, 1e-9) << frame;
    EXPECT_NEAR(a[2].real(), 100 + 10 * s, 1e-9) << frame;
    EXPECT_NEAR(a[3].real(), 50 + 10 * s, 1e-9) << frame;
  }
  // A one-frame sprite (lying) draws the full-grown ellipse: 0.6 + 21 / 50.
  SetBuiltin(mine, "sprite_index", lying);
  game.RunEvent(mine, EVENT_DRAW, 0);
  EXPECT_NEAR(game.Calls("draw_ellipse_color").back().arguments[2].real(), 100 + 10 * 1.02, 1e-9);
  EXPECT_EQ(game.Calls("draw_set_alpha").back().arguments[0].real(), 1);
  CInstance* guard = Body("enemy");
  const size_t ellipses = game.Calls("draw_ellipse_color").size();
  game.RunEvent(guard, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_ellipse_color").size(), ellipses);
}

TEST_F(EnemyBodyTest, TheSoundListsGoWithTheBody) {
  CInstance* b = Body();
  std::vector<Value> lists;
  for (const char* name : {"sound_list_explode", "sound_list_melee_impact", "sound_list_body_impact"}) {
    lists.push_back(game.Get(b, name));
  }
  game.Call("instance_destroy", {Id(b)});
  for (const Value& list : lists) EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);  // ds_type_list
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
