// The NPC parent, its hitbox and the story characters: what Create sets, the sprite choice by the
// way the NPC moves, standing and walking path speeds, death with and without a body, and the
// hitbox following its NPC and going after it.
#include <cmath>
#include <string>
#include <vector>

#include "runner/Support/DS_Registry.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// An NPC's `state` holds the index of a script, and these two numbers are right only while SetUp
// registers the scripts in the matching order.
constexpr int kStanding = 59;
constexpr int kWalking = 58;

class NpcTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"audio_emitter_create", "audio_emitter_position", "audio_falloff_set_model",
                             "audio_emitter_falloff", "audio_emitter_gain", "audio_emitter_free",
                             "audio_play_sound_on", "draw_self", "draw_sprite_ext", "shader_set", "shader_reset",
                             "shader_set_uniform_f", "sprite_get_texture", "texture_get_texel_width",
                             "texture_get_texel_height", "draw_set_alpha", "draw_ellipse_color"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0.25 * i);
      return uvs;
    });
    game.AddObject({"obj_life_parent"});
    game.AddObject({"obj_hitbox_parent"});
    game.AddObject({"obj_npc_parent", "obj_life_parent"});
    game.AddObject({"obj_npc_hitbox", "obj_hitbox_parent"});
    game.AddObject({"obj_life_shadow", "", false, false});
    game.AddObject({"obj_enemy_body", "", false, false});
    for (const char* name : {"obj_clark", "obj_cleaver", "obj_ray", "obj_margaret", "obj_bar_small_1_up"}) {
      game.AddObject({name, "obj_npc_parent"});
    }
    // The state scripts sit at their indices of the game's numbering: 58 and 59 do nothing.
    for (int i = 0; i < kWalking; ++i) game.AddScript("");
    // The 58 empty scripts above take the indices 0 to 57, so this one gets 58, the walking state,
    // and the next gets 59, the standing state. A script added ahead of them would shift both and
    // break each test that sets or compares `state`.
    game.AddScript("scr_macro");
    game.AddScript("Documentation");
    // Registered after the state scripts so that it does not disturb their indices.
    game.AddScript("level_test_path_start");
    ASSERT_TRUE(game.Load());
    game.Start();
    // Create copies this global into the NPC's own sound_volume, so it has to be set before a test
    // creates one.
    game.SetGlobal("sound_volume", 0.7);
  }
  Value Id(CInstance* i) { return game.Get(i, "id"); }
  // Goes through the runner's variable functions, which know the built-in variables such as x,
  // depth and sprite_index. The variables that the game's code defines are mostly read with Var or
  // game.Get.
  double Builtin(CInstance* i, const char* name) {
    return game.Call("variable_instance_get", {Id(i), name}).real();
  }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  // The variable holds the handle of a ds_list, so the items are copied out in order to compare
  // them with a plain vector.
  std::vector<double> List(CInstance* i, const char* name) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Get(i, name))) out.push_back(v.real());
    return out;
  }
  // An NPC keeps the id of its hitbox in `hitbox`. The search compares ids and returns null when
  // that instance no longer exists.
  CInstance* Hitbox(CInstance* npc) {
    for (CInstance* h : game.Instances("obj_npc_hitbox")) {
      if (Builtin(h, "id") == Var(npc, "hitbox")) return h;
    }
    return nullptr;
  }
};

TEST_F(NpcTest, CreateSetsTheParentsValuesAndTheMembersOwn) {
  CInstance* clark = game.Create("obj_clark", 100, 200);
  EXPECT_EQ(game.Get(clark, "designation").text(), std::string("npc"));
  EXPECT_EQ(Var(clark, "state"), kStanding);
  EXPECT_EQ(Var(clark, "hp"), 1);
  EXPECT_EQ(Var(clark, "melee_stun_duration_enemy"), 88);
  EXPECT_EQ(Var(clark, "sprite_death"), 308);
  EXPECT_EQ(Var(clark, "sprite_body"), 307);
  EXPECT_EQ(Var(clark, "shadow_threshold"), 5);
  EXPECT_EQ(Var(clark, "sound_volume"), 0.7);
  EXPECT_EQ(List(clark, "sound_list_step"), (std::vector<double>{79, 80, 81, 82, 83, 84, 85, 86, 87, 88}));
  EXPECT_EQ(List(clark, "sprite_list_idle"), (std::vector<double>{357, 358, 359, 360}));
  EXPECT_EQ(List(clark, "sprite_list"), (std::vector<double>{349, 350, 351, 352}));
  // The fall angle is drawn at random from two values, so either is accepted.
  const double fall = Var(clark, "fall_angle");
  EXPECT_TRUE(fall == 90 || fall == -90) << fall;
  // The animation speed varies by up to a tenth around 0.4, which allows 0.36 to 0.44.
  const double speed = Builtin(clark, "image_speed");
  EXPECT_GE(speed, 0.4 * 0.9 - 1e-9);
  EXPECT_LE(speed, 0.4 * 1.1 + 1e-9);
  // The emitter: linear distance clamped, full gain to 250 pixels and silence at 500.
  EXPECT_EQ(game.Calls("audio_falloff_set_model").back().arguments[0].real(), 4);
  // Argument 0 is the emitter, so the two distances are arguments 1 and 2.
  const StandInCall falloff = game.Calls("audio_emitter_falloff").back();
  EXPECT_EQ(falloff.arguments[1].real(), 250);
  EXPECT_EQ(falloff.arguments[2].real(), 500);

  CInstance* cleaver = game.Create("obj_cleaver");
  // Here the member's own Create replaces the parent's random fall angle and animation speed, so
  // exact values can be compared.
  EXPECT_EQ(Var(cleaver, "fall_angle"), -90);
  EXPECT_DOUBLE_EQ(Builtin(cleaver, "image_speed"), 0.5);
  EXPECT_EQ(Var(cleaver, "sprite_body"), 775);
  EXPECT_EQ(Var(cleaver, "sprite_death"), 774);
  CInstance* ray = game.Create("obj_ray");
  // The lists keep four entries even for a character with a single sprite, because the sprite is
  // picked by facing. Repeating the entry shows the same sprite for each facing.
  EXPECT_EQ(List(ray, "sprite_list_idle"), (std::vector<double>{764, 764, 764, 764}));
  EXPECT_EQ(List(ray, "sprite_list"), (std::vector<double>{776, 776, 776, 776}));
  EXPECT_EQ(Var(ray, "sprite_body"), 778);
  EXPECT_EQ(Var(ray, "sprite_death"), 308) << "a dash keeps the parent's falling sprite";
  CInstance* bar = game.Create("obj_bar_small_1_up");
  EXPECT_EQ(List(bar, "sprite_list_idle"), (std::vector<double>{787, 787, 787, 787}));
  EXPECT_EQ(Var(bar, "sprite_body"), 781);
  CInstance* margaret = game.Create("obj_margaret");
  EXPECT_DOUBLE_EQ(Builtin(margaret, "image_speed"), 1);
  EXPECT_DOUBLE_EQ(Var(margaret, "shadow_y_scale"), 0.55);
}

// Clark's walking sprite follows the quarter of his movement; at rest the walking sprite showing
// becomes the idle sprite of the same facing.
TEST_F(NpcTest, TheSpriteFollowsTheWayTheNpcMovesAndRestsOnTheIdleSprite) {
  CInstance* clark = game.Create("obj_clark", 100, 100);
  struct Case {
    double dx, dy;
    double angle;
    double sprite;
  };
  // The lists run right, up, left, down, so 349 to 352 are the walking sprites in that order. y
  // grows downwards in a room, so a move of (-10, -10) is up and left, 135 degrees. That falls in
  // the upper sector and gives 350.
  for (const Case& c : {Case{-10, -10, 135, 350}, Case{10, 0, 0, 349}, Case{0, 10, 270, 352}, Case{-10, 0, 180, 351}}) {
    SetBuiltin(clark, "x", Builtin(clark, "x") + c.dx);
    SetBuiltin(clark, "y", Builtin(clark, "y") + c.dy);
    game.Step();
    EXPECT_NEAR(Var(clark, "move_angle"), c.angle, 1e-3) << c.dx << "," << c.dy;
    EXPECT_EQ(Builtin(clark, "sprite_index"), c.sprite) << c.dx << "," << c.dy;
    // Nothing moved before this step, so the NPC counts as resting. Each idle sprite is 8 above
    // the walking sprite of the same facing, for example 350 to 358.
    game.Step();
    EXPECT_EQ(Builtin(clark, "sprite_index"), c.sprite + 8) << "idle of the same facing";
  }
  // Exactly 35 degrees is up, exactly 325 right.
  for (const auto& [angle, sprite] : std::vector<std::pair<double, double>>{{35, 350}, {325, 349}}) {
    game.Set(clark, "move_angle", angle);
    // The script takes the earlier position as arguments and counts a difference as movement. The
    // sprite still comes from the stored move_angle, so an exact limit can be tested without
    // finding a move that yields it.
    game.Set(clark, "x_prev", Builtin(clark, "x") - 1);
    game.RunScript("scr_set_sprite_list", {game.Get(clark, "sprite_list"), game.Get(clark, "sprite_list_idle"),
                                           Var(clark, "x_prev"), Builtin(clark, "y")},
                   clark);
    EXPECT_EQ(Builtin(clark, "sprite_index"), sprite) << angle;
  }
}

// Facing sectors, the turn on the spot and the rest; an angle outside [0, 360) shows no other sprite.
TEST_F(NpcTest, TheSpriteOfTheFacingTheTurnAndTheRest) {
  CInstance* clark = game.Create("obj_clark", 100, 100);
  struct Case {
    bool moving;
    bool rotate;
    double angle;
    double before;
    double after;
  };
  // The columns are moving, rotate, angle, sprite before and sprite after. A moving NPC takes a
  // walking sprite by angle: 145 already belongs to left, 324.5 still to down. Turning on the spot
  // takes the idle sprite by angle, so 300 gives 360. At rest the angle is ignored: 350 becomes
  // 358 although 300 points down, and 290, which is in neither list, stays.
  const Case cases[] = {
      {true, false, 100, 357, 350},   {true, false, 145, 357, 351},  {true, false, 359.5, 357, 349},
      {true, false, 0, 357, 349},     {true, false, 324.5, 357, 352}, {true, false, 360, 357, 357},
      {true, false, -10, 357, 357},   {true, false, 400, 357, 357},  {false, true, 300, 349, 360},
      {false, true, 34, 351, 357},    {false, true, 360, 349, 349},  {false, true, -0.5, 349, 349},
      {false, false, 300, 350, 358},  {false, false, 0, 352, 360},   {false, false, 0, 290, 290},
  };
  for (const Case& c : cases) {
    game.Set(clark, "move_angle", c.angle);
    game.Set(clark, "rotate", c.rotate ? 1 : 0);
    SetBuiltin(clark, "sprite_index", c.before);
    const double x = Builtin(clark, "x");
    // A previous x one pixel to the left makes the NPC count as moving, and an equal one makes it
    // count as resting.
    game.RunScript("scr_set_sprite_list", {game.Get(clark, "sprite_list"), game.Get(clark, "sprite_list_idle"),
                                           c.moving ? x - 1 : x, Builtin(clark, "y")},
                   clark);
    EXPECT_EQ(Builtin(clark, "sprite_index"), c.after) << c.moving << c.rotate << " " << c.angle;
  }
}

// Footsteps sound once on entering frames 0 and 4 of the walk, 2 and 5 for a robot other than the
// big robot, on the character's emitter, not looping, at priority 100; `step_index` keeps the frame.
TEST_F(NpcTest, FootstepsSoundOnEnteringTheFootstepFramesOfTheKind) {
  struct Kind {
    const char* life_type;
    const char* character;
    std::vector<double> sounding;  // the frames that sound, in order
  };
  const Kind kinds[] = {
      {"human", "npc", {4, 0}},
      {"human", "bigbot", {4, 0}},
      {"robot", "enemy", {2, 5, 2}},
      {"robot", "bigbot", {4, 0}},
  };
  // The frames include fractions to show that a footstep sounds once per whole frame. For a human,
  // 4 sounds, 4.5 and 4.9 are still frame 4 and stay silent, and 0 sounds after the wrap. For the
  // plain robot, 2 sounds again at the end because 5 sounded in between.
  const double walk[] = {0.5, 1, 1.5, 2, 2.5, 3, 4, 4.5, 4.9, 5, 5.9, 6, 7, 0, 0.7, 1, 2};
  for (const Kind& kind : kinds) {
    CInstance* c = game.Create("obj_clark", 100, 100);
    game.Set(c, "life_type", kind.life_type);
    game.Set(c, "character", kind.character);
    game.Set(c, "enemy_em", 7);
    game.Set(c, "move_angle", 0);
    // One sound in the list: always that one.
    const Value one = game.Call("ds_list_create");
    game.Call("ds_list_add", {one, 83});
    // The NPC's own list is freed before its handle is overwritten, since nothing could reach it
    // afterwards. From then on the replacement belongs to the NPC.
    game.Call("ds_list_destroy", {game.Get(c, "sound_list_step")});
    game.Set(c, "sound_list_step", one);
    // step_index starts at 0, which is why frame 0.5 at the start of the walk is silent: frame 0
    // counts as already sounded.
    ASSERT_EQ(Var(c, "step_index"), 0);
    // The recorded calls pile up over all the kinds, so each kind counts from here.
    const size_t before = game.Calls("audio_play_sound_on").size();
    std::vector<double> sounded;
    double last = 0;
    for (double frame : walk) {
      SetBuiltin(c, "image_index", frame);
      const double x = Builtin(c, "x");
      game.RunScript("scr_set_sprite_list", {game.Get(c, "sprite_list"), game.Get(c, "sprite_list_idle"), x - 1,
                                             Builtin(c, "y")},
                     c);
      const std::vector<StandInCall> calls = game.Calls("audio_play_sound_on");
      // One entry is added per frame that brought a new call. A frame that played two sounds would
      // leave the count ahead and add a false entry at the next frame, so the final comparison
      // would fail.
      if (calls.size() - before > sounded.size()) {
        sounded.push_back(std::floor(frame));
        last = std::floor(frame);
        const std::vector<Value>& a = calls.back().arguments;
        // The arguments are the emitter, the sound, the loop flag and the priority.
        EXPECT_EQ(a.at(0).real(), 7) << kind.life_type << kind.character;
        EXPECT_EQ(a.at(1).real(), 83);
        EXPECT_EQ(a.at(2).real(), 0);
        EXPECT_EQ(a.at(3).real(), 100);
      }
      // step_current follows each frame, while step_index changes only when a footstep sounds.
      // Comparing the two is what keeps a frame from sounding twice.
      EXPECT_EQ(Var(c, "step_current"), std::floor(frame)) << kind.life_type << kind.character << frame;
      EXPECT_EQ(Var(c, "step_index"), last) << kind.life_type << kind.character << frame;
    }
    EXPECT_EQ(sounded, kind.sounding) << kind.life_type << " " << kind.character;
  }
  // At rest nothing sounds and the frames are left alone.
  CInstance* still = game.Create("obj_clark", 100, 100);
  game.Set(still, "move_angle", 0);
  const size_t before = game.Calls("audio_play_sound_on").size();
  // Frame 4 would sound for a walking human. As the position passed below is the current one, the
  // script neither plays it nor updates the step variables.
  SetBuiltin(still, "image_index", 4);
  game.RunScript("scr_set_sprite_list", {game.Get(still, "sprite_list"), game.Get(still, "sprite_list_idle"),
                                         Builtin(still, "x"), Builtin(still, "y")},
                 still);
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), before);
  EXPECT_EQ(Var(still, "step_current"), 0);
  EXPECT_EQ(Var(still, "step_index"), 0);
}

TEST_F(NpcTest, OnlyTheWalkingStateLetsAPathMoveTheNpc) {
  CInstance* clark = game.Create("obj_clark", 100, 100);
  game.Step();
  EXPECT_EQ(Builtin(clark, "path_speed"), 0);
  game.Set(clark, "state", kWalking);
  game.Step();
  // The expected speed is 2.5 / 3, about 0.833, which has no exact binary form, hence the
  // single-precision comparison. The 0.5 below is exact and can be compared more strictly.
  EXPECT_FLOAT_EQ(Builtin(clark, "path_speed"), 2.5 / 3);
  EXPECT_DOUBLE_EQ(Builtin(clark, "image_speed"), 0.5);
}

// A walk that stops at its path's end leaves the NPC standing there: it stays put and rests on the
// idle sprite of the way it walked, however many steps follow.
TEST_F(NpcTest, AnNpcAtTheEndOfItsPathStandsStillOnItsIdleSprite) {
  CInstance* clark = game.Create("obj_clark", 100, 100);
  const Value path = game.Call("path_add", {});
  game.Call("path_add_point", {path, 100, 100, 100});
  game.Call("path_add_point", {path, 150, 100, 100});
  // An open path ends at its last point, x 150. A closed one would lead back to the start.
  game.Call("path_set_closed", {path, false});
  // Runs as clark because path_start acts on the calling instance. The end action 0 stops at the
  // end, and `true` takes the points as room positions.
  game.RunScript("level_test_path_start", {path, 2.5 / 3, 0, true}, clark);
  // Without the walking state, the NPC's step would set path_speed to 0 and it would never leave
  // the start.
  game.Set(clark, "state", kWalking);
  game.Step(30);
  EXPECT_EQ(Builtin(clark, "sprite_index"), 349) << "walking right";
  // The path is 50 pixels long at 2.5 / 3 pixels a step, so it takes about 60 steps. After 30 the
  // NPC is under way, and after 70 it has arrived.
  game.Step(40);
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(Builtin(clark, "path_position"), 1);
  const double x = Builtin(clark, "x");
  EXPECT_NEAR(x, 150, 0.001);
  game.Step(20);
  EXPECT_EQ(Builtin(clark, "x"), x);
  EXPECT_EQ(Builtin(clark, "y"), 100);
  EXPECT_EQ(Builtin(clark, "sprite_index"), 357) << "standing, facing right";
}

TEST_F(NpcTest, AtNoHitPointsTheNpcTurnsInvisibleOnceAndLeavesOneBody) {
  struct Case {
    double hp;
    bool bodyFlag;
    size_t bodies;
  };
  // The columns are hit points, body flag and expected bodies. Zero and below both count as dead,
  // half a point is still alive, and a dead NPC without the flag disappears but leaves nothing.
  for (const Case& c : {Case{0, true, 1}, Case{-3, true, 1}, Case{0, false, 0}, Case{0.5, true, 0}}) {
    CInstance* cleaver = game.Create("obj_cleaver", 50, 60);
    const size_t before = game.Instances("obj_enemy_body").size();
    game.Set(cleaver, "hp", c.hp);
    game.Set(cleaver, "body_flag", c.bodyFlag ? 1 : 0);
    // Three steps, because a death that was handled again in each step would leave three bodies.
    game.Step(3);
    EXPECT_EQ(game.Instances("obj_enemy_body").size() - before, c.bodies) << c.hp;
    EXPECT_EQ(Builtin(cleaver, "visible"), c.hp > 0 ? 1 : 0) << c.hp;
    if (c.bodies == 1) {
      CInstance* body = game.Instances("obj_enemy_body").back();
      // The body starts on the NPC's falling sprite, 774, and carries 775, the sprite of the lying
      // body, along with it.
      EXPECT_EQ(Builtin(body, "sprite_index"), 774);
      EXPECT_EQ(Var(body, "sprite_body"), 775);
      EXPECT_EQ(game.Get(body, "character").text(), std::string("npc"));
      EXPECT_EQ(Var(body, "energy_flag"), 0);
    }
  }
}

TEST_F(NpcTest, TheHitboxFollowsTheMiddleOfItsNpcAndGoesAfterIt) {
  CInstance* clark = game.Create("obj_clark", 100, 200);
  CInstance* hitbox = Hitbox(clark);
  ASSERT_NE(hitbox, nullptr);
  EXPECT_EQ(Var(hitbox, "creator"), Builtin(clark, "id"));
  SetBuiltin(clark, "x", 140);
  game.Step(2);
  EXPECT_EQ(Builtin(hitbox, "x"), 140);
  // A larger depth is drawn earlier, so the hitbox lies just behind its NPC.
  EXPECT_EQ(Builtin(hitbox, "depth"), Builtin(clark, "depth") + 1);
  game.Call("instance_destroy", {Builtin(clark, "id")});
  // The emitter is freed during the destroy call itself, before another step runs. The hitbox
  // notices that its creator is missing in the step that follows.
  EXPECT_EQ(game.Calls("audio_emitter_free").size(), 1u);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_npc_hitbox").empty());
}

// A room that ends runs the NPCs' Clean Up but not their Destroy, so each restart of a room would
// otherwise leave every NPC's emitter, step sounds and sprite lists behind; a destroyed NPC frees its
// emitter once.
TEST_F(NpcTest, AnNpcGoneWithOrWithoutItsDestroyLeavesNoEmitterOrListBehind) {
  // With a fixed handle of 6, each NPC has an emitter to give back.
  game.StandIn("audio_emitter_create", [](const std::vector<Value>&) { return Value(6); });
  for (const char* kind : {"obj_clark", "obj_cleaver", "obj_ray", "obj_margaret", "obj_bar_small_1_up"}) {
    for (bool destroyEvent : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (destroyEvent ? " destroyed" : " at the room's end"));
      const int32_t lists = DsList_CountLive();
      const size_t frees = game.Calls("audio_emitter_free").size();
      CInstance* npc = game.Create(kind, 100, 200);
      ASSERT_EQ(DsList_CountLive(), lists + 3) << "its step sounds and its two sprite lists";
      // The second argument of instance_destroy says whether the Destroy event runs. With false,
      // Clean Up alone has to free everything, as at the end of a room.
      game.Call("instance_destroy", {Builtin(npc, "id"), destroyEvent});
      game.Step();
      EXPECT_EQ(game.LastError(), "");
      EXPECT_EQ(DsList_CountLive(), lists);
      // Exactly one more call in both cases: when Destroy and Clean Up both run, the second must
      // not free the emitter again.
      EXPECT_EQ(game.Calls("audio_emitter_free").size(), frees + 1);
    }
  }
}

}  // namespace
}  // namespace xyl::test
