// The body a dead guard or story character leaves: its defaults, the drop chances raised by the
// talents of the character in the room, its own drop shadow, smoke and hiding, the end of the death
// animation, the drawing (sprite shadow, mine ellipse, outline) and the lists freed with it; and its
// Step: the drops, the fall sound, the depth, the robots' turn and shadow, the body controller,
// blood and oil, and the dead big robot's blast.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// The outline test finds the outline by looking for this number in the first argument of a
// recorded shader_set call. It has to match the number the body's Draw passes, or the marked case
// fails.
constexpr int kOutlineShader = 5;
// SetUp puts this number in the global sound_em, and Played expects it back as the first argument
// of a sound call, which proves that the body plays through the emitter the global names.
constexpr int kSoundEmitter = 7;

class EnemyBodyTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"draw_self", "draw_sprite_ext", "draw_set_alpha", "draw_ellipse_color", "shader_set",
                             "shader_reset", "shader_set_uniform_f", "sprite_get_texture", "texture_get_texel_width",
                             "texture_get_texel_height"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(1); });
    // The answer is an array of four zeros, so code that reads the entries 0 to 3 of a sprite's
    // texture rectangle finds a number in each of them.
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    game.StandIn("audio_play_sound_on");
    // The drop rolls answer `roll`; the blood's counts and scatter take their lowest value.
    game.StandIn("random_range", [this](const std::vector<Value>& a) {
      // A drop roll is recognised purely by its bounds 0 and 1; any other range answers its lower
      // bound. A drop rolled over other bounds would therefore ignore `roll`, and another use of 0
      // to 1 would receive it.
      return a[0].real() == 0 && a[1].real() == 1 ? Value(roll) : a[0];
    });
    // Whole-number picks answer their upper bound, which fixes the results the tests expect: 18 to
    // 20 gives a height of 20, 0 to 4 picks the fifth fall sound, 251, and 0 to 2 picks the third
    // blast, 137.
    game.StandIn("irandom_range", [](const std::vector<Value>& a) { return a[1]; });
    // The frame counts matter. Eight frames set the length of the fall and the growth of the
    // mine's ellipse, one frame marks the lying sprite, and spr_topple has sixteen because the
    // human impact frame, 10, does not exist in an eight-frame sprite.
    game.AddSprite("spr_fall", 8, 32, 32);
    game.AddSprite("spr_lying", 1, 32, 16);
    game.AddSprite("spr_cloud", 1, 64, 64);
    game.AddSprite("spr_block", 1, 16, 16);
    game.AddSprite("spr_topple", 16, 32, 32);
    TestObject body("obj_enemy_body");
    // A new body therefore starts in the falling sprite. Tests that need it lying must switch
    // sprite_index to `lying` themselves or let the animation end.
    body.sprite = "spr_fall";
    game.AddObject(body);
    TestObject smoke("obj_smoke_new", "", false, false);
    smoke.sprite = "spr_cloud";
    game.AddObject(smoke);
    TestObject wall("obj_collision_parent", "", false, false);
    wall.sprite = "spr_block";
    game.AddObject(wall);
    for (const char* name : {"obj_life_shadow", "obj_dodor", "obj_ziv", "obj_spider", "obj_ammo", "obj_energy",
                             "obj_blood", "obj_explosion", "obj_damage", "obj_player_camera", "obj_sound_source",
                             "obj_shadow", "obj_player_parent"}) {
      game.AddObject({name, "", false, false});
    }
    // The controller with its own code: what it reads of the body is what the body gives it.
    game.AddObject({"obj_body_controller"});
    // The body's Create reads the depth of tile_floor3, and the drops, controller and blast are
    // expected on Instances, so a room without these layers would break those tests.
    game.AddRoom(TestRoom("rm_body_test", {}, {"Instances", "controllers", "tile_floor3"}));
    // A failed load ends SetUp here, and the test framework then skips the test body, so nothing
    // below runs on a game that was not loaded.
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("sound_em", kSoundEmitter);
    // The tests use columns and rows 0 to 3, so four by four is the smallest size that fits. New
    // cells hold 0, which means that no talent is owned until Talent writes a 1.
    for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
      game.SetGlobal(grid, game.Call("ds_grid_create", {4, 4}));
    }
    // The indices are looked up by name after loading, because they depend on the sprites the game
    // holds and are not fixed numbers the tests could write down.
    fall = game.Call("asset_get_index", {"spr_fall"}).real();
    lying = game.Call("asset_get_index", {"spr_lying"}).real();
  }
  std::string Text(CInstance* i, const char* name) { return game.Get(i, name).text(); }
  Value Id(CInstance* i) { return game.Get(i, "id"); }
  // Built-in variables such as image_index or depth are read through the game's own function and
  // the instance's id, so a test sees the value game code would see. SetBuiltin writes by the same
  // route.
  double Builtin(CInstance* i, const char* name) { return game.Call("variable_instance_get", {Id(i), name}).real(); }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  void Talent(const char* grid, int column, int row) {
    // The column comes before the row, the order ds_grid_set takes; swapping them would set
    // another talent and still raise no error.
    game.Call("ds_grid_set", {game.Global(grid), column, row, 1});
  }
  // A body as a dying guard fills it.
  CInstance* Body(const char* character = "enemy", float x = 200, float y = 120) {
    CInstance* b = game.Create("obj_enemy_body", x, y);
    game.Set(b, "character", character);
    // The body counts as lying when its sprite_index equals this sprite. Setting it here does not
    // lay the body down, since sprite_index is left at the falling sprite.
    game.Set(b, "sprite_body", lying);
    // Blood is due while frame 3 shows, so a body left at frame 0 does not bleed on a Step.
    // ammo_flag keeps its default of 1, and tests that want no drop must clear it.
    game.Set(b, "blood_index", 3);
    return b;
  }
  void Step(CInstance* b) { game.RunEvent(b, EVENT_STEP, 0); }
  void Destroy(CInstance* i) { game.Call("instance_destroy", {Id(i)}); }
  // Given an object index instead of an instance id, instance_destroy removes all instances of
  // that object, which is how the looping tests start their next case with a count of zero.
  void DestroyAll(const char* object) { game.Call("instance_destroy", {game.ObjectIndex(object)}); }
  // The sounds played since `from`: (sound, loop, priority), each on the effects emitter.
  std::vector<std::vector<double>> Played(size_t from = 0) {
    std::vector<std::vector<double>> out;
    const std::vector<StandInCall> calls = game.Calls("audio_play_sound_on");
    for (size_t i = from; i < calls.size(); ++i) {
      // The emitter is checked here for every sound read, so a sound on the wrong emitter fails
      // even a test that merely compares the returned list. Calls before `from` are not checked.
      EXPECT_EQ(calls[i].arguments[0].real(), kSoundEmitter);
      out.push_back({calls[i].arguments[1].real(), calls[i].arguments[2].real(), calls[i].arguments[3].real()});
    }
    return out;
  }
  double roll = 0;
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
  // The body is created directly and not through Body, which would overwrite character and hide
  // the value Create gives it.
  CInstance* b = game.Create("obj_enemy_body", 200, 120);
  // Some of these values are limits that other tests probe from both sides without setting them:
  // shadow_threshold 5 is tried with frames 4.9 and 5, and impact_sound_index 10 with frames 9.9,
  // 10, 10.9 and 11.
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
  // The expected depth is asked from the room, not written as a number, because the room assigns
  // it. The Step later places lying bodies relative to this stored value.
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
    // The grids outlive a case, so a talent left from the one before would raise the chances of
    // the next body.
    for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
      game.Call("ds_grid_clear", {game.Global(grid), 0});
    }
    for (const Cell& cell : c.cells) Talent(cell.grid, cell.column, cell.row);
    // The character has to exist before the body, since the chances are worked out in the body's
    // Create; one that arrives later would not be counted here.
    CInstance* character = c.character != nullptr ? game.Create(c.character) : nullptr;
    CInstance* b = game.Create("obj_enemy_body", 10, 10);
    const std::string label = c.character != nullptr ? c.character : "nobody";
    EXPECT_DOUBLE_EQ(Var(b, "ammo_chance"), c.ammo) << label;
    EXPECT_DOUBLE_EQ(Var(b, "energy_chance"), c.energy) << label;
    if (character != nullptr) game.Call("instance_destroy", {Id(character)});
    game.Call("instance_destroy", {Id(b)});  // an unfilled body cannot take a step
    game.Step();  // the destroyed character leaves the room
  }
}

TEST_F(EnemyBodyTest, ARobotsBodyMakesItsOwnDropShadowOnceAndAMinesNever) {
  CInstance* robot = Body("enemy");
  // body_shadow is what makes this body a robot for the shadow: life_type is still the default
  // "human". The guard below keeps body_shadow 0 and gets none.
  game.Set(robot, "body_shadow", 1);
  CInstance* mine = Body("mine");
  game.Set(mine, "body_shadow", 1);
  CInstance* guard = Body("enemy");
  // Subtype 1 of the step event is the Begin Step. All three bodies run it before the count, so
  // the single shadow must belong to the robot.
  game.RunEvent(robot, EVENT_STEP, 1);
  game.RunEvent(mine, EVENT_STEP, 1);
  game.RunEvent(guard, EVENT_STEP, 1);
  ASSERT_EQ(game.Instances("obj_life_shadow").size(), 1u);
  CInstance* shadow = game.Instances("obj_life_shadow")[0];
  EXPECT_EQ(Var(shadow, "creator"), Id(robot).real());
  EXPECT_EQ(Var(robot, "life_shadow"), Id(shadow).real());
  EXPECT_EQ(Builtin(shadow, "x"), 200);
  EXPECT_EQ(Var(robot, "spawn_shadow"), 0);
  // The mine is turned away because of its character and its flag is not used up, while the
  // robot's flag drops to 0 and keeps the second Begin Step from making another shadow.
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
    // The mark is set between the Begin Step and the End Step, where the player would set it. Set
    // any earlier, the Begin Step would wipe it and no case would be outlined.
    if (c.marked) game.Set(b, "draw_outline", 1);
    game.RunEvent(b, EVENT_STEP, 2);
    // Earlier cases have already logged outline shaders, so the search starts at this size;
    // otherwise the unmarked guard would seem outlined by the first case.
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
  // A hidden controller alone gives 0.6 and smoke alone 0.8. With both the result is 0.8, neither
  // the lower value nor the product 0.48, so the smoke test has to win over the hidden one.
  for (const Case& c : {Case{false, false, 1}, Case{false, true, 0.6}, Case{true, true, 0.8}, Case{true, false, 0.8}}) {
    CInstance* b = Body("enemy", 500, 300);
    CInstance* controller = game.Create("obj_body_controller", 500, 300);
    game.Set(controller, "hidden", c.hidden ? 1 : 0);
    // The controller is made and linked by hand, because these bodies never run the Step that
    // would create one. The body finds the hidden flag through this id.
    game.Set(b, "body_controller", Id(controller));
    // The cloud is 64 pixels wide and high from 480, 280, so it covers the whole 32-pixel body at
    // 500, 300. The Begin Step notices the overlap and sets in_smoke, which the Draw then uses.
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
  // Subtype 7 of the Other events is Animation End. It swaps in sprite_body and clears
  // increase_shadow, which is what finally stops the big robot's shadow from widening.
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
  // The default shadow_threshold is 5, so frame 4.9 has no shadow and frame 5 has one. The lying
  // guard has it at frame 0 because the sprite, not the frame, decides there. The big robot is
  // refused on both routes.
  const Case cases[] = {{"enemy", false, 4.9, false}, {"enemy", false, 5, true}, {"enemy", true, 0, true},
                        {"bigbot", true, 0, false}, {"bigbot", false, 7, false}};
  for (const Case& c : cases) {
    CInstance* b = Body(c.character);
    SetBuiltin(b, "sprite_index", c.lyingDown ? lying : fall);
    SetBuiltin(b, "image_index", c.frame);
    const size_t before = game.Calls("draw_sprite_ext").size();
    game.RunEvent(b, EVENT_DRAW, 0);
    const std::vector<StandInCall> calls = game.Calls("draw_sprite_ext");
    // The body itself is not drawn with draw_sprite_ext, so any new call in this log is the
    // shadow.
    ASSERT_EQ(calls.size() - before, c.shadow ? 1u : 0u) << c.character << " " << c.frame;
    if (c.shadow) {
      const std::vector<Value>& a = calls.back().arguments;
      EXPECT_EQ(a[2].real(), 200);
      // The shadow lies at the body's y of 120 plus the default shadow_y_shift of 1. Arguments 2
      // and 3 are the position, 7 the colour and 8 the opacity.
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
  // At frame 0 the ellipse runs from 92 to 106 across and 44 to 56 down; at frame 5 from 91 to 107
  // and 43 to 57. The width is uneven about x 100 because of the extra two pixels on the left.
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
  // Drawing opacity is shared by everything drawn afterwards, so the last call must put it back to
  // 1 or later drawings would come out translucent.
  EXPECT_EQ(game.Calls("draw_set_alpha").back().arguments[0].real(), 1);
  CInstance* guard = Body("enemy");
  const size_t ellipses = game.Calls("draw_ellipse_color").size();
  game.RunEvent(guard, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_ellipse_color").size(), ellipses);
}

TEST_F(EnemyBodyTest, TheSoundListsGoWithTheBody) {
  CInstance* b = Body();
  // The list handles are copied out first, since the body's variables can no longer be relied on
  // once it is destroyed.
  std::vector<Value> lists;
  for (const char* name : {"sound_list_explode", "sound_list_melee_impact", "sound_list_body_impact"}) {
    lists.push_back(game.Get(b, name));
  }
  game.Call("instance_destroy", {Id(b)});
  for (const Value& list : lists) EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);  // ds_type_list
  EXPECT_EQ(game.LastError(), "");
}

// ---- the Step ---------------------------------------------------------------------------------

// Ammunition is thrown 10 pixels to the right, energy 10 to the left; a wall touched by the body's
// mask moved that far halves the throw on that side only. A roll equal to the chance still drops.
TEST_F(EnemyBodyTest, TheDropsAreRolledOnceAndThrownAwayFromWalls) {
  struct Case {
    const char* name;
    double ammoFlag, energyFlag, ammoChance, energyChance, roll;
    float wallX;  // a wall block's left edge (0: none); the body covers 200 to 231
    bool ammo, energy;
    double ammoX, energyX;
  };
  // The body's mask covers 200 to 231. Moved 10 to the right it reaches 241 and touches the wall
  // at 236, so ammunition goes to 205; moved 10 to the left it starts at 190 and touches the wall
  // covering 180 to 195, so energy goes to 195. Neither wall touches the body where it stands.
  const Case cases[] = {
      {"both drop", 1, 1, 0.5, 0.5, 0.3, 0, true, true, 210, 190},
      {"a roll equal to the chance", 1, 1, 0.3, 0.3, 0.3, 0, true, true, 210, 190},
      {"a roll above the chance", 1, 1, 0.25, 0.25, 0.3, 0, false, false, 0, 0},
      {"a chance of 1", 1, 1, 1, 1.5, 1, 0, true, true, 210, 190},
      {"energy only", 0, 1, 1, 1, 0.3, 0, false, true, 0, 190},
      {"ammunition only", 1, 0, 1, 1, 0.3, 0, true, false, 210, 0},
      {"a wall to the right", 1, 1, 1, 1, 0.3, 236, true, true, 205, 190},
      {"a wall to the left", 1, 1, 1, 1, 0.3, 180, true, true, 210, 195},
      {"no flags", 0, 0, 1, 1, 0.3, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    roll = c.roll;
    CInstance* wall = c.wallX != 0 ? game.Create("obj_collision_parent", c.wallX, 120) : nullptr;
    CInstance* b = Body();
    game.Set(b, "ammo_flag", c.ammoFlag);
    game.Set(b, "energy_flag", c.energyFlag);
    game.Set(b, "ammo_chance", c.ammoChance);
    game.Set(b, "energy_chance", c.energyChance);
    const size_t rolls = game.Calls("random_range").size();
    const size_t picks = game.Calls("irandom_range").size();
    Step(b);
    const std::vector<StandInCall> picked = game.Calls("irandom_range");
    size_t heights = 0;
    for (size_t i = picks; i < picked.size(); ++i) {
      // A height is picked once for each drop really made, not for a roll that fails. The bounds
      // 18 and 20 tell these picks from any other whole-number pick in the same Step.
      if (picked[i].arguments[0].real() == 18 && picked[i].arguments[1].real() == 20) ++heights;
    }
    EXPECT_EQ(heights, static_cast<size_t>(c.ammo) + static_cast<size_t>(c.energy)) << c.name << ": 18 to 20";
    const size_t rolled = game.Calls("random_range").size() - rolls;
    // Each raised flag costs one roll and a cleared flag costs none, so the sum of the two flags
    // is the number of rolls expected.
    EXPECT_EQ(rolled, static_cast<size_t>(c.ammoFlag + c.energyFlag)) << c.name;
    for (const auto& [object, made, targetX] : {std::tuple{"obj_ammo", c.ammo, c.ammoX},
                                                 std::tuple{"obj_energy", c.energy, c.energyX}}) {
      const std::vector<CInstance*> drops = game.Instances(object);
      ASSERT_EQ(drops.size(), made ? 1u : 0u) << c.name << " " << object;
      if (!made) continue;
      CInstance* d = drops[0];
      // The drop is created at the body's own position; the throw is carried by target_x, which
      // the drop is left to travel to.
      EXPECT_EQ(d->x, 200) << c.name << " " << object;
      EXPECT_EQ(d->y, 120) << c.name << " " << object;
      EXPECT_EQ(game.LayerOf(d), "Instances");
      EXPECT_EQ(Var(d, "dropped"), 1) << c.name << " " << object;
      EXPECT_EQ(Var(d, "height"), 20) << c.name << " " << object;
      EXPECT_EQ(Var(d, "target_x"), targetX) << c.name << " " << object;
      EXPECT_EQ(Var(d, "target_y"), 120) << c.name << " " << object;
    }
    // The flags are cleared even when the roll fails. Otherwise a body would roll again on each
    // Step and sooner or later drop something whatever its chance.
    EXPECT_EQ(Var(b, "ammo_flag"), 0) << c.name;
    EXPECT_EQ(Var(b, "energy_flag"), 0) << c.name;
    Step(b);
    EXPECT_EQ(game.Calls("random_range").size() - rolls, rolled) << c.name << ": rolled once in its life";
    DestroyAll("obj_ammo");
    DestroyAll("obj_energy");
    if (wall != nullptr) Destroy(wall);
    Destroy(b);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyBodyTest, AHumanBodyFallsWithASoundAtItsImpactFrame) {
  struct Case {
    const char* lifeType;
    double frame;
    bool sound;
  };
  // The frame is rounded down before it is compared with impact_sound_index, so 10 and 10.9 both
  // play and 9.9 and 11 do not. A robot stays silent at the very same frame.
  const Case cases[] = {{"human", 10, true}, {"human", 10.9, true}, {"human", 9.9, false}, {"human", 11, false},
                        {"robot", 10, false}};
  for (const Case& c : cases) {
    CInstance* b = Body();
    game.Set(b, "life_type", c.lifeType);
    // A drop would add its own height pick to the irandom_range log, and the check below reads the
    // last entry of that log as the sound pick.
    game.Set(b, "ammo_flag", 0);
    SetBuiltin(b, "sprite_index", game.Call("asset_get_index", {"spr_topple"}));
    SetBuiltin(b, "image_index", c.frame);
    const size_t before = game.Calls("audio_play_sound_on").size();
    Step(b);
    if (c.sound) {
      EXPECT_EQ(Played(before), (std::vector<std::vector<double>>{{251, 0, 10}})) << c.frame;
      const StandInCall pick = game.Calls("irandom_range").back();
      EXPECT_EQ(pick.arguments[0].real(), 0);
      EXPECT_EQ(pick.arguments[1].real(), 4) << "any of the five fall sounds";
    } else {
      EXPECT_TRUE(Played(before).empty()) << c.lifeType << " " << c.frame;
    }
    EXPECT_EQ(Var(b, "play_impact_sound"), c.sound ? 0 : 1) << c.lifeType << " " << c.frame;
    // The frame has not moved, so the impact condition still holds; only the cleared
    // play_impact_sound keeps the second Step silent.
    Step(b);
    EXPECT_EQ(Played(before).size(), c.sound ? 1u : 0u) << "once";
    Destroy(b);
  }
}

TEST_F(EnemyBodyTest, AStoryCharactersBodyIsNeverPickupable) {
  CInstance* npc = Body("npc");
  CInstance* guard = Body("enemy");
  for (CInstance* b : {npc, guard}) {
    // Both bodies are set to 1 first, so a 0 on the story character can only come from the Step,
    // and the guard shows that the Step leaves others alone.
    game.Set(b, "pickupable", 1);
    Step(b);
  }
  EXPECT_EQ(Var(npc, "pickupable"), 0);
  EXPECT_EQ(Var(guard, "pickupable"), 1);
}

// Standing actors are drawn at -y, lying bodies just in front of the floor, robots (not mines) a
// little behind their standing depth and turned straight, and anything in smoke at the front.
TEST_F(EnemyBodyTest, TheDepthFollowsTheFallTheKindAndTheSmoke) {
  constexpr double kFloor = 500;
  struct Case {
    const char* name;
    const char* lifeType;
    const char* character;
    bool lyingDown;
    double sinkFrame, frame, smoke;
    double depth, angle;
  };
  // With y at 120 a standing body gets -120 and a robot -117, three behind it, as a greater depth
  // is drawn first. A lying guard gets 498, just in front of the floor at 500. A sinking frame of
  // 4 has that effect from frame 4 on, and -1 switches it off. Smoke overrides the depth but a
  // robot is still straightened.
  const Case cases[] = {
      {"a falling guard", "human", "enemy", false, -1, 6, 0, -120, 30},
      {"a lying guard", "human", "enemy", true, -1, 0, 0, kFloor - 2, 30},
      {"a guard past its sinking frame", "human", "enemy", false, 4, 4.5, 0, kFloor - 2, 30},
      {"a guard before its sinking frame", "human", "enemy", false, 4, 3.9, 0, -120, 30},
      {"a guard in smoke", "human", "enemy", true, -1, 0, 1, -9999, 30},
      {"a falling robot", "robot", "enemy", false, -1, 2, 0, -117, 0},
      {"a lying robot", "robot", "enemy", true, -1, 0, 0, -117, 0},
      {"a lying big robot", "robot", "bigbot", true, -1, 0, 0, -117, 0},
      {"a robot in smoke", "robot", "enemy", true, -1, 0, 1, -9999, 0},
      {"a lying mine", "robot", "mine", true, -1, 0, 0, kFloor - 2, 30},
      {"a falling mine", "robot", "mine", false, -1, 2, 0, -120, 30},
  };
  for (const Case& c : cases) {
    CInstance* b = Body(c.character);
    game.Set(b, "life_type", c.lifeType);
    game.Set(b, "layer_tile_floor3_depth", kFloor);
    game.Set(b, "sprite_depth_index", c.sinkFrame);
    // The flag is written by hand, since its usual source is the Begin Step and this test runs the
    // Step alone.
    game.Set(b, "in_smoke", c.smoke);
    SetBuiltin(b, "sprite_index", c.lyingDown ? lying : fall);
    SetBuiltin(b, "image_index", c.frame);
    // A tilt of 30 degrees makes the straightening visible: robots come out at 0, while guards and
    // mines keep 30.
    SetBuiltin(b, "image_angle", 30);
    Step(b);
    EXPECT_EQ(Builtin(b, "depth"), c.depth) << c.name;
    EXPECT_EQ(Builtin(b, "image_angle"), c.angle) << c.name;
    Destroy(b);
    // The cases that lie down receive a controller during the Step, and it would otherwise remain
    // after its body is gone.
    DestroyAll("obj_body_controller");
  }
}

// The spider robots' shadows widen once at their frame; the big robot's widens on every step of
// frames 5 to 7 until its Animation End stops it. Only robots other than mines.
TEST_F(EnemyBodyTest, ARobotsShadowWidensAsItFalls) {
  struct Case {
    const char* lifeType;
    const char* character;
    const char* attack;
    double increase, frame;
    double scale, increaseAfter;  // after two steps
  };
  // Two Steps separate the two ways of widening. A spider robot adds 0.1 once and clears its flag,
  // giving 1.1 and not 1.2; the big robot adds 0.06 each time and keeps the flag, giving 1.12. The
  // melee one widens at frame 6 and the ranged one at 7. For the big robot the range ends exactly
  // at 7, so 7.5 is already outside.
  const Case cases[] = {
      {"robot", "enemy", "spiderbot_melee", 1, 6, 1.1, 0},
      {"robot", "enemy", "spiderbot_melee", 1, 5.9, 1, 1},
      {"robot", "enemy", "spiderbot_melee", 0, 6, 1, 0},
      {"robot", "enemy", "spiderbot_ranged", 1, 6.5, 1, 1},
      {"robot", "enemy", "spiderbot_ranged", 1, 7, 1.1, 0},
      {"robot", "enemy", "robot_melee", 1, 7, 1, 1},
      {"robot", "bigbot", "spiderbot_melee", 1, 6, 1.12, 1},
      {"robot", "bigbot", "", 1, 5, 1.12, 1},
      {"robot", "bigbot", "", 1, 7, 1.12, 1},
      {"robot", "bigbot", "", 1, 4.9, 1, 1},
      {"robot", "bigbot", "", 1, 7.5, 1, 1},
      {"robot", "bigbot", "", 0, 6, 1, 0},
      {"robot", "mine", "spiderbot_melee", 1, 6, 1, 1},
      {"human", "enemy", "spiderbot_melee", 1, 6, 1, 1},
  };
  for (const Case& c : cases) {
    CInstance* b = Body(c.character);
    game.Set(b, "life_type", c.lifeType);
    game.Set(b, "attack_desig", c.attack);
    game.Set(b, "increase_shadow", c.increase);
    SetBuiltin(b, "image_index", c.frame);
    Step(b);
    Step(b);
    const std::string label = std::string(c.character) + " " + c.attack + " " + std::to_string(c.frame);
    EXPECT_NEAR(Var(b, "shadow_x_scale"), c.scale, 1e-9) << label;
    EXPECT_EQ(Var(b, "increase_shadow"), c.increaseAfter) << label;
    Destroy(b);
  }
}

// The controller comes on the first step the body lies in its body sprite, once; it then carries
// the body (here through whole steps, its own events included).
TEST_F(EnemyBodyTest, TheBodyGetsItsControllerOnceItLiesStill) {
  CInstance* b = Body("enemy", 200, 120);
  game.Set(b, "ammo_flag", 0);
  SetBuiltin(b, "sprite_index", fall);
  // Frame 7 is the last of the fall, which shows that reaching the final frame is not enough: the
  // controller waits for the change to sprite_body.
  SetBuiltin(b, "image_index", 7);
  Step(b);
  EXPECT_TRUE(game.Instances("obj_body_controller").empty()) << "not while it falls";
  EXPECT_EQ(Var(b, "spawn_controller"), 1);
  SetBuiltin(b, "sprite_index", lying);
  Step(b);
  ASSERT_EQ(game.Instances("obj_body_controller").size(), 1u);
  CInstance* c = game.Instances("obj_body_controller")[0];
  EXPECT_EQ(c->x, 200);
  EXPECT_EQ(c->y, 120);
  EXPECT_EQ(game.LayerOf(c), "Instances");
  EXPECT_EQ(Var(c, "creator"), Id(b).real());
  EXPECT_EQ(Var(c, "center_offset"), 0);
  EXPECT_EQ(Var(b, "body_controller"), Id(c).real());
  EXPECT_EQ(Var(b, "spawn_controller"), 0);
  Step(b);
  EXPECT_EQ(game.Instances("obj_body_controller").size(), 1u) << "once";

  // Moving the controller and not the body shows which of the two leads. Whole steps are needed,
  // because the carrying is done by the controller's own events and running the body's Step alone
  // would leave it at 200, 120.
  c->SetPosition(260, 140);
  game.Step(2);
  EXPECT_EQ(game.Instances("obj_body_controller").size(), 1u);
  EXPECT_EQ(b->x, 260) << "the controller carries the body";
  EXPECT_EQ(b->y, 140);
  EXPECT_EQ(game.LastError(), "");

  CInstance* refused = Body("enemy", 400, 120);
  // The same flag that stops a second controller can be cleared beforehand to refuse the first, so
  // this lying body leaves the count at 1.
  game.Set(refused, "spawn_controller", 0);
  SetBuiltin(refused, "sprite_index", lying);
  Step(refused);
  EXPECT_EQ(game.Instances("obj_body_controller").size(), 1u) << "a body whose spawn_controller is 0 gets none";
}

// A whole fall: the eight-frame death animation plays; its Animation End comes before the Begin
// Step of the step that would show a ninth frame, so that step's Step finds the body lying and
// gives it its controller.
TEST_F(EnemyBodyTest, AFallingBodyIsLaidDownAndThenGetsItsController) {
  CInstance* b = Body("enemy", 200, 120);
  game.Set(b, "ammo_flag", 0);
  SetBuiltin(b, "sprite_index", fall);
  int steps = 0;
  // The limit of 20 keeps a body that never lies down from looping forever; the count of 8 below
  // would then fail instead.
  while (game.Instances("obj_body_controller").empty() && steps < 20) {
    EXPECT_EQ(Builtin(b, "sprite_index"), fall) << "no controller while it falls";
    EXPECT_EQ(Var(b, "spawn_controller"), 1);
    game.Step();
    ++steps;
  }
  EXPECT_EQ(Builtin(b, "sprite_index"), lying);
  // The body starts on frame 0, so seven steps bring it to frame 7. The eighth would leave the
  // sprite, and within that one step the body is laid down and receives its controller.
  EXPECT_EQ(steps, 8);
  ASSERT_EQ(game.Instances("obj_body_controller").size(), 1u);
  EXPECT_EQ(Var(game.Instances("obj_body_controller")[0], "creator"), Id(b).real());
  game.Step(3);
  EXPECT_EQ(game.Instances("obj_body_controller").size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

// Red for bodies without a drop shadow of their own, black oil for the others and for mines, and
// nothing (the flag still cleared) for a body_shadow that is neither.
TEST_F(EnemyBodyTest, TheBodyBleedsOnceAtItsBloodFrame) {
  struct Case {
    double bodyShadow;
    const char* character;
    double bloodFlag, frame;
    bool blood;
    double colour, flagAfter;
  };
  // Body sets blood_index to 3, and the frame is rounded down: 3 and 3.8 bleed, 2.9 and 4 do not
  // and keep the flag at 1. A mine bleeds black for body_shadow 0, 1 and 2, so its character is
  // what counts.
  const Case cases[] = {
      {0, "enemy", 1, 3, true, kRed, 0}, {0, "enemy", 1, 3.8, true, kRed, 0}, {1, "enemy", 1, 3, true, 0, 0},
      {0, "mine", 1, 3, true, 0, 0},     {1, "mine", 1, 3, true, 0, 0},       {2, "mine", 1, 3, true, 0, 0},
      {2, "enemy", 1, 3, false, 0, 0},   {0, "enemy", 1, 2.9, false, 0, 1},  {0, "enemy", 1, 4, false, 0, 1},
      {0, "enemy", 0, 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    CInstance* b = Body(c.character, 300, 200);
    game.Set(b, "ammo_flag", 0);
    game.Set(b, "body_shadow", c.bodyShadow);
    game.Set(b, "blood_flag", c.bloodFlag);
    SetBuiltin(b, "image_index", c.frame);
    Step(b);
    const std::string label = std::string(c.character) + " " + std::to_string(c.bodyShadow) + " " +
                              std::to_string(c.frame);
    const std::vector<CInstance*> drops = game.Instances("obj_blood");
    EXPECT_EQ(drops.size(), c.blood ? 12u : 0u) << label;
    for (CInstance* d : drops) {
      EXPECT_EQ(d->image_blend, c.colour) << label;
      EXPECT_EQ(d->x, 292) << label;
    }
    EXPECT_EQ(Var(b, "blood_flag"), c.flagAfter) << label;
    Step(b);
    EXPECT_EQ(game.Instances("obj_blood").size(), drops.size()) << label << ": once";
    DestroyAll("obj_blood");
    Destroy(b);
  }
}

// A dead big robot blows up on the first step that shows frame 9 of either of its death sprites.
TEST_F(EnemyBodyTest, ADeadBigRobotExplodesOnceAtFrameNine) {
  struct Case {
    double sprite, frame, explodeFlag;
    bool blast;
  };
  // The blast needs three things together: sprite 481 or 483, a frame that rounds down to 9, and a
  // raised explode_flag. Each failing case breaks just one of them.
  const Case cases[] = {{481, 9, 1, true},   {483, 9.7, 1, true},   {481, 8.9, 1, false}, {481, 10, 1, false},
                        {482, 9, 1, false},  {484, 9, 1, false},    {481, 9, 0, false}};
  for (const Case& c : cases) {
    // Two cameras show that the blast shakes each camera in the room and not just the first one
    // found. Their shake starts at 0, so a 4 must come from the blast.
    CInstance* cameras[] = {game.Create("obj_player_camera"), game.Create("obj_player_camera")};
    for (CInstance* camera : cameras) game.Set(camera, "shake", 0);
    CInstance* b = Body("bigbot", 320, 240);
    game.Set(b, "life_type", "robot");
    game.Set(b, "ammo_flag", 0);
    game.Set(b, "blood_flag", 0);
    game.Set(b, "explode_flag", c.explodeFlag);
    SetBuiltin(b, "sprite_index", c.sprite);
    SetBuiltin(b, "image_index", c.frame);
    const size_t before = game.Calls("audio_play_sound_on").size();
    Step(b);
    const std::string label = std::to_string(c.sprite) + " " + std::to_string(c.frame);
    ASSERT_EQ(game.Instances("obj_explosion").size(), c.blast ? 1u : 0u) << label;
    ASSERT_EQ(game.Instances("obj_damage").size(), c.blast ? 1u : 0u) << label;
    ASSERT_EQ(game.Instances("obj_sound_source").size(), c.blast ? 1u : 0u) << label;
    // A Step without a blast must leave the flag as it was, or a robot that has not yet reached
    // frame 9 would never explode.
    EXPECT_EQ(Var(b, "explode_flag"), c.blast ? 0 : c.explodeFlag) << label;
    for (CInstance* camera : cameras) EXPECT_EQ(Var(camera, "shake"), c.blast ? 4 : 0) << label;
    if (c.blast) {
      EXPECT_EQ(Text(b, "designation"), "enemy");
      CInstance* blast = game.Instances("obj_explosion")[0];
      // The body keeps the ids of the explosion, the damage volume and the noise in its own
      // variables, and each is compared with the instance that was really made.
      EXPECT_EQ(Var(b, "explosion_obj"), Id(blast).real());
      EXPECT_EQ(blast->x, 320);
      EXPECT_EQ(blast->y, 240);
      EXPECT_EQ(game.LayerOf(blast), "Instances");
      EXPECT_EQ(blast->image_xscale, 1.5f);
      EXPECT_EQ(blast->image_yscale, 1.5f);
      CInstance* volume = game.Instances("obj_damage")[0];
      EXPECT_EQ(Var(b, "damage_obj"), Id(volume).real());
      EXPECT_EQ(volume->x, 320);
      EXPECT_EQ(volume->y, 240);
      EXPECT_EQ(game.LayerOf(volume), "Instances");
      EXPECT_EQ(volume->image_xscale, 4.5f);
      EXPECT_EQ(volume->image_yscale, 4.5f);
      EXPECT_EQ(Var(volume, "damage"), 10);
      EXPECT_EQ(Var(volume, "energy_damage"), 1);
      EXPECT_EQ(Var(volume, "creator"), Id(b).real());
      EXPECT_EQ(Var(volume, "lethal"), 0);
      EXPECT_EQ(volume->GetAlarm(0), 30) << "half a second at 60 steps a second";
      EXPECT_EQ(Played(before), (std::vector<std::vector<double>>{{137, 0, 10}}));
      EXPECT_EQ(game.Calls("irandom_range").back().arguments[1].real(), 2) << "any of the three blasts";
      CInstance* noise = game.Instances("obj_sound_source")[0];
      EXPECT_EQ(noise->x, 320);
      EXPECT_EQ(noise->y, 240);
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"noise_level", 175}, {"type", 3}, {"creator", Id(b).real()}, {"temp", 1}, {"pen", 1}}) {
        EXPECT_EQ(Var(noise, name), value) << name;
      }
      EXPECT_EQ(Var(b, "bigbot_noise"), Id(noise).real());
      // Sprite and frame still fit the blast, so the unchanged counts prove that the cleared
      // explode_flag is what blocks a second one.
      Step(b);
      EXPECT_EQ(game.Instances("obj_explosion").size(), 1u) << "once";
      EXPECT_EQ(game.Instances("obj_damage").size(), 1u) << "once";
    } else {
      EXPECT_TRUE(Played(before).empty()) << label;
    }
    // Whatever a blast leaves behind would be counted in the next case, and old cameras would be
    // shaken along with the new ones.
    for (const char* object : {"obj_explosion", "obj_damage", "obj_sound_source", "obj_player_camera"}) {
      DestroyAll(object);
    }
    Destroy(b);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyBodyTest, ABlastWithoutACameraIsNoError) {
  CInstance* b = Body("bigbot");
  game.Set(b, "life_type", "robot");
  game.Set(b, "ammo_flag", 0);
  SetBuiltin(b, "sprite_index", 481);
  SetBuiltin(b, "image_index", 9);
  // No camera was created, so shaking has nothing to act on. The damage volume must still appear
  // and the flag must still be cleared, which shows that the missing camera does not cut the blast
  // short.
  Step(b);
  EXPECT_EQ(game.Instances("obj_damage").size(), 1u);
  EXPECT_EQ(Var(b, "explode_flag"), 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
