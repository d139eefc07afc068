// The walking announcer: waiting for the conversation triggers to go, the walk out, its one line
// in a message box, and the walk back along path 78 once no box is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace obj_announcer_walk_test {

// Script indices held in `state`, which depend on the order in which SetUp registers the scripts.
constexpr int kStanding = 59;
constexpr int kWalking = 58;
// The quotation marks are part of the text that the box shows, so they belong to the comparison.
const char* const kLine = "\"Lockjaw, the boss wants to see you in the back.\"";

// Drives the announcer one Step event at a time and plays its surroundings by hand. The tests
// create and destroy triggers and boxes, and set path_position themselves to stand for a finished
// walk. What the announcer does is read from its variables, the boxes it makes and the recorded
// path_start calls.
class AnnouncerWalkTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"audio_emitter_create", "audio_emitter_position", "audio_falloff_set_model",
                             "audio_emitter_falloff", "audio_emitter_gain", "audio_emitter_free",
                             "audio_play_sound_on", "draw_self", "draw_sprite_ext", "shader_set", "shader_reset",
                             "shader_set_uniform_f", "sprite_get_texture", "texture_get_texel_width",
                             "texture_get_texel_height", "draw_set_alpha", "draw_ellipse_color", "path_start"}) {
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
    game.AddObject({"obj_announcer_walk", "obj_npc_parent"});
    game.AddObject({"o_speech_collide", "", false, false});
    // The message box: a stand-in whose parent makes its line list, as the box's Create does.
    game.AddObject({"level_test_dialogue"});
    game.AddObject({"obj_dialogue", "level_test_dialogue", false, false});
    // The state scripts sit at their indices of the game's numbering: 58 and 59 do nothing.
    for (int i = 0; i < kWalking; ++i) game.AddScript("");
    // After 58 empty scripts this one has index 58, and the next two have 59 and 60. Their order
    // has to stay as it is for the state numbers in the tests to hold.
    game.AddScript("scr_macro");
    game.AddScript("Documentation");
    game.AddScript("player_state_probe_none");  // 60: a state of other code
    game.AddRoom(TestRoom("rm_announcer_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("sound_volume", 0.7);
  }
  CInstance* Announcer() {
    CInstance* a = game.Create("obj_announcer_walk", 300, 200);
    EXPECT_EQ(game.LastError(), "");
    return a;
  }
  double Builtin(CInstance* i, const char* name) {
    return game.Call("variable_instance_get", {i->id, name}).real();
  }
  void SetBuiltin(CInstance* i, const char* name, const Value& v) {
    game.Call("variable_instance_set", {i->id, name, v});
  }
  // Runs the Step event of this one instance and not a whole game frame, so nothing else moves or
  // reacts in between. A failed ASSERT here leaves only this helper, and the calling test goes on.
  void Step(CInstance* a) {
    game.RunEvent(a, EVENT_STEP, 0);
    ASSERT_EQ(game.LastError(), "");
  }
  // At the end of its outgoing path.
  void Arrive(CInstance* a) {
    // The announcer looks for the walking state together with a path_position of 1, so setting
    // both is enough without any path.
    game.Set(a, "state", kWalking);
    SetBuiltin(a, "path_position", 1);
  }
  std::vector<double> List(CInstance* i, const char* name) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Get(i, name))) out.push_back(v.real());
    return out;
  }
  void CloseBoxes() {
    for (CInstance* d : game.Instances("obj_dialogue")) game.Call("instance_destroy", {d->id});
  }
};

TEST_F(AnnouncerWalkTest, CreateDressesItAsTheAnnouncer) {
  CInstance* a = Announcer();
  EXPECT_EQ(Var(a, "walk_back"), 0);
  EXPECT_EQ(Var(a, "spawned_dialogue"), 0);
  EXPECT_EQ(List(a, "sprite_list_idle"), (std::vector<double>{768, 767, 766, 765}));
  EXPECT_EQ(List(a, "sprite_list"), (std::vector<double>{772, 771, 770, 769}));
  EXPECT_EQ(Var(a, "state"), kStanding) << "the NPC parent's";
}

TEST_F(AnnouncerWalkTest, WithNoTriggerItSetsOffInItsFirstStep) {
  CInstance* a = Announcer();
  Step(a);
  EXPECT_EQ(Var(a, "state"), kWalking);
  // The parent's step runs first and still sees the standing state, so it sets the speed to 0. The
  // announcer then switches to walking, and the parent's next step gives 2.5 / 3.
  EXPECT_EQ(Builtin(a, "path_speed"), 0) << "the parent's speed follows in the next step";
  Step(a);
  EXPECT_NEAR(Builtin(a, "path_speed"), 2.5 / 3, 1e-6);
}

TEST_F(AnnouncerWalkTest, AnyTriggerHoldsItBack) {
  CInstance* a = Announcer();
  // The trigger is far from the announcer at (300, 200), so it is its existence that holds the
  // announcer back and not contact with it.
  CInstance* other = game.Create("o_speech_collide", 900, 900);
  for (int i = 0; i < 3; ++i) Step(a);
  EXPECT_EQ(Var(a, "state"), kStanding);
  game.Call("instance_destroy", {other->id});
  // Another state at the moment the trigger goes keeps it waiting.
  game.Set(a, "state", 60);
  Step(a);
  EXPECT_EQ(Var(a, "state"), 60);
  game.Set(a, "state", kStanding);
  Step(a);
  EXPECT_EQ(Var(a, "state"), kWalking);
}

TEST_F(AnnouncerWalkTest, AtTheEndOfItsPathItSaysItsLineOnce) {
  CInstance* a = Announcer();
  Arrive(a);
  Step(a);
  ASSERT_EQ(game.Instances("obj_dialogue").size(), 1u);
  CInstance* box = game.Instances("obj_dialogue")[0];
  // The box has a fixed place, independent of the announcer at (300, 200).
  EXPECT_EQ(Builtin(box, "x"), 100);
  EXPECT_EQ(Builtin(box, "y"), 100);
  EXPECT_EQ(game.LayerOf(box), "Instances");
  // The line is stored twice, as the first entry of the message_item array and as the one item of
  // the box's list, and both have to match.
  EXPECT_EQ(std::string(game.Get(box, "message_item").at(0).text()), kLine);
  const std::vector<Value> lines = game.ListItems(game.Get(box, "message_list"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::string(lines[0].text()), kLine);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw", "spawn_dim"}) {
    EXPECT_EQ(Var(box, flag), 0) << flag;
  }
  EXPECT_EQ(Var(box, "flag_active"), 1);
  EXPECT_EQ(std::string(game.Get(box, "portrait_name").text()), "Announcer");
  EXPECT_EQ(Var(box, "portrait_sprite"), 890);
  EXPECT_EQ(Var(a, "spawned_dialogue"), 1);
  EXPECT_EQ(Var(a, "walk_back"), 0);
  EXPECT_TRUE(game.Calls("path_start").empty()) << "not in the step the box is made";
  // Never a second box, and never setting off again.
  game.Set(a, "state", kStanding);
  for (int i = 0; i < 3; ++i) Step(a);
  EXPECT_EQ(game.Instances("obj_dialogue").size(), 1u);
  EXPECT_EQ(Var(a, "state"), kStanding);
}

TEST_F(AnnouncerWalkTest, ItWalksBackOnceNoBoxIsLeft) {
  CInstance* a = Announcer();
  // An unrelated box that is open before the announcer speaks. It does not keep the announcer from
  // opening its own, but it does delay the walk back.
  CInstance* earlier = game.Create("obj_dialogue", 0, 0);
  Arrive(a);
  Step(a);
  EXPECT_EQ(game.Instances("obj_dialogue").size(), 2u) << "another box does not stop its own";
  // Index 1 is the announcer's own box, as the earlier one was created first.
  game.Call("instance_destroy", {game.Instances("obj_dialogue")[1]->id});
  Step(a);
  EXPECT_TRUE(game.Calls("path_start").empty()) << "a box of any kind holds it";
  game.Call("instance_destroy", {earlier->id});
  // Moved away from its starting place (300, 200), so the return position checked below must have
  // been taken when the walk back began.
  SetBuiltin(a, "x", 340);
  SetBuiltin(a, "y", 210);
  Step(a);
  const std::vector<StandInCall> starts = game.Calls("path_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].arguments[0].real(), 78);
  EXPECT_NEAR(starts[0].arguments[1].real(), 2.5 / 3, 1e-9);
  EXPECT_EQ(starts[0].arguments[2].real(), 0) << "stops at its end";
  EXPECT_EQ(starts[0].arguments[3].real(), 1);
  EXPECT_EQ(Var(a, "walk_back"), 1);
  EXPECT_EQ(Var(a, "move_angle"), 0);
  EXPECT_EQ(Var(a, "patrol_path"), 78);
  // Arrive left this at 1. It has to return to 0, or the new walk would look finished at once.
  EXPECT_EQ(Builtin(a, "path_position"), 0);
  EXPECT_EQ(Var(a, "return_x"), Builtin(a, "x"));
  EXPECT_EQ(Var(a, "return_y"), Builtin(a, "y"));
  EXPECT_EQ(Var(a, "state"), kWalking);
  // At the end of path 78 nothing more happens.
  SetBuiltin(a, "path_position", 1);
  for (int i = 0; i < 3; ++i) Step(a);
  EXPECT_EQ(game.Calls("path_start").size(), 1u);
  EXPECT_TRUE(game.Instances("obj_dialogue").empty());
}

TEST_F(AnnouncerWalkTest, WithoutAPathItNeitherTalksNorWalksBack) {
  CInstance* a = Announcer();
  // Without a path, path_position does not reach 1, so the announcer stays in the walking state
  // and never counts as arrived.
  for (int i = 0; i < 10; ++i) Step(a);
  EXPECT_EQ(Var(a, "state"), kWalking);
  EXPECT_TRUE(game.Instances("obj_dialogue").empty());
  EXPECT_TRUE(game.Calls("path_start").empty());
}

TEST_F(AnnouncerWalkTest, CleanUpFreesItsSpriteLists) {
  CInstance* a = Announcer();
  // The handles are saved first, because the variables cannot be read once the instance is gone.
  const Value idle = game.Get(a, "sprite_list_idle");
  const Value walking = game.Get(a, "sprite_list");
  game.Call("instance_destroy", {a->id});
  game.Step();
  ASSERT_EQ(game.LastError(), "");
  // The 2 is GameMaker's ds_type_list, so this asks whether a list with that handle still exists.
  EXPECT_EQ(game.Call("ds_exists", {idle, 2}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {walking, 2}).real(), 0);
}

}  // namespace obj_announcer_walk_test
}  // namespace xyl::test
