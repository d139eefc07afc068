// The doodad bases: the message-box protocol (box at the player with the doodad's own list, usable
// again once the box is gone, the list released with the doodad), the conversation protocol (spawn
// and wake modes, held by a ringing phone), the camera framing and the reach outline.
#include "ItemsGame.h"

namespace xyl::test {
namespace {

// Plays the doodads through their steps: a use is requested by setting picked_up, and the
// following steps open a message box, start or wake a conversation, or drop the request. The
// doodad and its box share one message list, so several tests follow which of them must release
// it. Player-style figures choose their behaviour through spawn_trigger_dialogue, activate_trigger
// and create_snap, which a test sets after creation and before the first step. Most checks run
// single steps of one object, so their order is the order of the calls in the test.
class DoodadTest : public ItemsGameTest {
 protected:
  // A prop placed with three lines, as room code gives them.
  CInstance* Prop(float x = 150, float y = 260) {
    CInstance* d = game.Create("obj_doodad_parent", x, y);
    const std::vector<std::string> lines = {"\"First line.\"", "\"Second.\"", "\"Third one here.\""};
    // The doodad receives a list made here and is expected to release it, so every prop needs a
    // list of its own.
    game.Set(d, "message_list", List(lines));
    game.Set(d, "message_item", Items(lines));
    game.Set(d, "portrait_name", "Zez");
    game.Set(d, "portrait_sprite", 902);
    return d;
  }
  // The box that doodad `d` opened.
  CInstance* BoxOf(CInstance* d) {
    for (CInstance* box : game.Instances("obj_dialogue")) {
      // Matched by the id that the doodad stored when it opened the box, so another open box is
      // not mistaken for it.
      if (Id(box) == Num(d, "dialogue")) return box;
    }
    ADD_FAILURE() << "no box of the doodad";
    return nullptr;
  }
  // The list that a box holds as its own, -1 for none.
  double OwnList(CInstance* box) {
    const Value own = B(box, "message_list_own");
    // The variable need not hold a number. -1 stands for no list, since real list handles start at
    // 0.
    return own.is_number() ? own.real() : -1;
  }
};

TEST_F(DoodadTest, CreateGivesTheDefaultsWithARandomSpeedOfItsOwn) {
  CInstance* d = game.Create("obj_doodad_parent", 10, 20);
  const std::pair<const char*, double> numbers[] = {
      {"pickup_range", 32}, {"draw_outline", 0}, {"picked_up", 0}, {"spawned_dialogue", 0}, {"dialogue", -4},
      {"height", 40}, {"activate_trigger", 1}, {"create_snap", 0}, {"first_step", 1}, {"spawn_trigger_dialogue", 0},
      {"portrait_sprite_npc", 902}, {"portrait_sprite_player", 886},
  };
  for (const auto& [name, value] : numbers) EXPECT_EQ(Num(d, name), value) << name;
  for (const char* name : {"section", "npc_name", "player_name"}) EXPECT_EQ(Text(d, name), "") << name;
  const double speed = B(d, "image_speed").real();
  EXPECT_GE(speed, 0.3);
  // The speed is random, so only its range can be tested: 0.3 is allowed, 0.5 is not.
  EXPECT_LT(speed, 0.5);
}

TEST_F(DoodadTest, CreateRemovesOnlyTheAutomaticCheckpointItStandsOn) {
  CInstance* under = game.Create("obj_checkpoint_auto", 300, 300);
  CInstance* elsewhere = game.Create("obj_checkpoint_auto", 600, 300);
  const double underId = Id(under);
  // The collision test answers the checkpoint under (300, 300) and nothing elsewhere.
  game.StandIn("instance_place", [underId](const std::vector<Value>& a) {
    return Value(a.at(0).real() == 300 && a.at(1).real() == 300 ? underId : -4.0);
  });
  game.Create("obj_doodad_parent", 300, 300);
  EXPECT_EQ(Count("obj_checkpoint_auto"), 1u);
  EXPECT_EQ(game.Instances("obj_checkpoint_auto").at(0), elsewhere);
  game.Create("obj_doodad_parent", 900, 300);
  EXPECT_EQ(Count("obj_checkpoint_auto"), 1u);
}

TEST_F(DoodadTest, AUseOpensOneBoxAtThePlayerWithTheDoodadsOwnList) {
  Player("obj_dodor", 100, 200);
  CInstance* d = Prop();
  const Value list = game.Get(d, "message_list");
  game.Set(d, "picked_up", 1);
  StepOf(d);
  // The second step runs with picked_up still set. The stored box must hold back another one, or
  // the count below would be 2.
  StepOf(d);
  ASSERT_EQ(Count("obj_dialogue"), 1u);
  CInstance* box = Only("obj_dialogue");
  EXPECT_EQ(B(box, "x").real(), 100);
  EXPECT_EQ(B(box, "y").real(), 200);
  EXPECT_EQ(game.LayerOf(box), "Instances");
  EXPECT_EQ(game.Get(box, "message_list").real(), list.real());  // the same list, not a copy
  EXPECT_EQ(Num(box, "messages_to_write"), 3);
  EXPECT_EQ(Text(box, "message"), "\"First line.\"");
  // Eleven characters of text, the space included, plus the two quotation marks.
  EXPECT_EQ(Num(box, "message_length"), 13);
  EXPECT_EQ(Text(box, "portrait_name"), "Zez");
  EXPECT_EQ(Num(box, "portrait_sprite"), 902);
  EXPECT_EQ(Num(box, "unhide_ui"), 0);
  EXPECT_EQ(Num(box, "hide_ui"), 1);
  for (const char* flag : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
    EXPECT_EQ(Num(box, flag), 0) << flag;
  }
  const Value items = game.Get(box, "message_item");
  ASSERT_EQ(items.at(2).is_string(), true);
  EXPECT_EQ(std::string(items.at(2).text()), "\"Third one here.\"");
  EXPECT_EQ(Num(d, "dialogue"), Id(box));
  EXPECT_EQ(Num(d, "spawned_dialogue"), 1);
}

// While its box exists the doodad keeps picked_up at 1, which blocks a new use. The first step
// that finds the box gone clears picked_up and spawned_dialogue, and only a fresh request after
// that opens the next box.
TEST_F(DoodadTest, TheDoodadIsUsableAgainFromTheFirstStepThatSeesTheBoxGone) {
  Player();
  CInstance* d = Prop();
  game.Set(d, "picked_up", 1);
  StepOf(d);
  for (int i = 0; i < 5; ++i) {
    StepOf(d);
    EXPECT_EQ(Num(d, "picked_up"), 1) << "while the box is open, step " << i;
  }
  game.Call("instance_destroy", {Id(Only("obj_dialogue"))});
  StepOf(d);
  EXPECT_EQ(Num(d, "picked_up"), 0);
  EXPECT_EQ(Num(d, "spawned_dialogue"), 0);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  EXPECT_EQ(Count("obj_dialogue"), 1u);
}

TEST_F(DoodadTest, TheOutlineFollowsTheGapBetweenTheBoxes) {
  struct Case {
    float gap;
    double outline;
  };
  // The limit is the pickup range of 32 and is exclusive: 31.9 still draws the outline, exactly 32
  // does not.
  for (const Case c : {Case{0, 1}, Case{31, 1}, Case{31.9f, 1}, Case{32, 0}, Case{200, 0}}) {
    CInstance* p = Player("obj_dodor", 100, 200);
    CInstance* d = Prop(100 + c.gap, 200);
    StepOf(d);
    EXPECT_EQ(Num(d, "draw_outline"), c.outline) << "gap " << c.gap;
    // Depth is the negated y, so things lower on the screen are drawn in front.
    EXPECT_EQ(B(d, "depth").real(), -200);
    // Player and prop both go, so that the next gap is measured between the new pair.
    game.Call("instance_destroy", {Id(p)});
    game.Call("instance_destroy", {Id(d)});
  }
}

TEST_F(DoodadTest, WithoutAPlayerNothingIsOutlinedOrFramed) {
  CInstance* prop = Prop(100, 200);
  CInstance* figure = game.Create("obj_doodad_player_parent", 100, 200);
  // Conversation and framing are both switched on, so it is the absent player that holds them
  // back. The step also has to cope with having nobody to measure against.
  game.Set(figure, "spawn_trigger_dialogue", 1);
  game.Set(figure, "create_snap", 1);
  game.Create("obj_player_camera", 5, 6);
  StepOf(prop);
  StepOf(figure);
  EXPECT_EQ(Num(prop, "draw_outline"), 0);
  EXPECT_EQ(Num(figure, "draw_outline"), 0);
  EXPECT_EQ(Count("obj_camera_snap"), 0u);
  EXPECT_EQ(B(Only("obj_player_camera"), "x").real(), 5);
}

TEST_F(DoodadTest, TheDrawEndsTheOutlineShaderInEveryFrame) {
  CInstance* d = Prop();
  DrawOf(d);
  EXPECT_EQ(CallCount("shader_set"), 0u);
  // The reset comes even though no shader was set, so a shader left active cannot reach later
  // drawing. The call counts add up over both draws, which is why 2 is expected further down.
  EXPECT_EQ(CallCount("shader_reset"), 1u);
  EXPECT_EQ(CallCount("draw_self"), 1u);
  game.Set(d, "draw_outline", 1);
  DrawOf(d);
  EXPECT_EQ(CallCount("shader_set"), 1u);
  EXPECT_EQ(CallCount("shader_reset"), 2u);
  // The outline colour: red 250, green 189, blue 47 as fractions.
  bool coloured = false;
  for (const auto& call : game.Calls("shader_set_uniform_f")) {
    // The comparison is exact, so the drawing code has to pass the same double quotients, such as
    // 250 / 255; a rounded decimal would not match.
    if (call.arguments.size() == 4 && call.arguments[1].real() == 250.0 / 255 &&
        call.arguments[2].real() == 189.0 / 255 && call.arguments[3].real() == 47.0 / 255) {
      coloured = true;
    }
  }
  EXPECT_TRUE(coloured);
}

// An idle doodad takes its list with it. One with an open box must leave the list alone, or the
// box would go on reading a list that no longer exists.
TEST_F(DoodadTest, TheListGoesWithTheDoodadOnceNoBoxOfItsShowsIt) {
  Player();
  CInstance* idle = Prop();
  const Value idleList = game.Get(idle, "message_list");
  game.Call("instance_destroy", {Id(idle)});
  EXPECT_FALSE(static_cast<bool>(game.Call("ds_exists", {idleList, 2})));

  CInstance* reading = Prop();
  const Value readList = game.Get(reading, "message_list");
  game.Set(reading, "picked_up", 1);
  StepOf(reading);
  game.Call("instance_destroy", {Id(reading)});
  EXPECT_TRUE(static_cast<bool>(game.Call("ds_exists", {readList, 2}))) << "the open box still shows it";
  EXPECT_EQ(Lines(game.Get(Only("obj_dialogue"), "message_list")).size(), 3u);
}

// A doodad gone while its box is open (destroyed, or its room ending under a menu's restart)
// leaves its lines to that box, which releases them when it goes; a box that shows other lines by
// then takes nothing, and the doodad's go with it.
TEST_F(DoodadTest, ADoodadGoneWhileItsBoxIsOpenLeavesItsLinesToTheBox) {
  Player();
  // The second argument decides whether the Destroy event runs. The list has to pass to the box
  // either way, so the handover cannot rest on that event.
  for (bool destroyEvent : {true, false}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "its room ends");
    CInstance* reading = Prop();
    const Value readList = game.Get(reading, "message_list");
    game.Set(reading, "picked_up", 1);
    StepOf(reading);
    CInstance* box = BoxOf(reading);
    game.Call("instance_destroy", {Id(reading), destroyEvent});
    EXPECT_TRUE(static_cast<bool>(game.Call("ds_exists", {readList, 2})));
    EXPECT_EQ(OwnList(box), readList.real()) << "the box owns the lines it shows";
    // Closes this pass's box, so the next doodad starts without one open.
    game.Call("instance_destroy", {Id(box)});
  }
  CInstance* reading = Prop();
  const Value readList = game.Get(reading, "message_list");
  game.Set(reading, "picked_up", 1);
  StepOf(reading);
  CInstance* box = BoxOf(reading);
  const Value other = List({"\"Something else.\""});
  game.Set(box, "message_list", other);
  // The box now shows and owns another list. The doodad has to compare the lists before it hands
  // its own over: overwriting the box's entry would lose the other list, and keeping quiet would
  // leave its own behind.
  game.Set(box, "message_list_own", other);
  game.Call("instance_destroy", {Id(reading)});
  EXPECT_FALSE(static_cast<bool>(game.Call("ds_exists", {readList, 2})));
  EXPECT_EQ(OwnList(box), other.real());
  EXPECT_TRUE(static_cast<bool>(game.Call("ds_exists", {other, 2})));
}

// A use creates one trigger at the figure, copies the texts and portraits into it and starts it at
// once. The figure then sets its activate_trigger to 0, so later requests are only cleared.
TEST_F(DoodadTest, SpawnModeStartsOneConversationAtTheFigureAndTurnsItToScenery) {
  Player("obj_dodor", 100, 200);
  CInstance* d = game.Create("obj_doodad_player_parent", 120, 210);
  game.Set(d, "spawn_trigger_dialogue", 1);
  game.Set(d, "section", "hub_talk");
  game.Set(d, "npc_name", "Ziv");
  game.Set(d, "player_name", "Dodor");
  game.Set(d, "portrait_sprite_npc", 887);
  game.Set(d, "portrait_sprite_player", 885);
  StepOf(d);
  EXPECT_EQ(Num(d, "draw_outline"), 1);
  game.Set(d, "picked_up", 1);
  // The extra steps show that the conversation is not started again and that the outline, on
  // before the use, stays off.
  for (int i = 0; i < 4; ++i) {
    StepOf(d);
    EXPECT_EQ(Num(d, "draw_outline"), 0);
  }
  ASSERT_EQ(Count("o_speech_trigger"), 1u);
  CInstance* talk = Only("o_speech_trigger");
  EXPECT_EQ(B(talk, "x").real(), 120);
  EXPECT_EQ(B(talk, "y").real(), 210);
  EXPECT_EQ(Text(talk, "section"), "hub_talk");
  EXPECT_EQ(Text(talk, "npc_name"), "Ziv");
  EXPECT_EQ(Text(talk, "player_name"), "Dodor");
  EXPECT_EQ(Num(talk, "portrait_sprite_npc"), 887);
  EXPECT_EQ(Num(talk, "portrait_sprite_player"), 885);
  EXPECT_EQ(Num(talk, "flag_active"), 1);
  EXPECT_EQ(Num(d, "speech_trigger"), Id(talk));
  EXPECT_EQ(Num(d, "activate_trigger"), 0);
  EXPECT_EQ(Num(d, "picked_up"), 0);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  EXPECT_EQ(Count("o_speech_trigger"), 1u);
  EXPECT_EQ(Num(d, "picked_up"), 0);
}

// spawn_trigger_dialogue keeps its default 0 here, so the figure creates nothing and depends on
// triggers already in the room. A use sets flag_active on all of them, near or far, and picked_up
// stays 1, unlike in spawn mode, where it returns to 0.
TEST_F(DoodadTest, WakeModeStartsEveryWaitingConversationAndStaysUsed) {
  Player("obj_dodor", 100, 200);
  CInstance* d = game.Create("obj_doodad_player_parent", 110, 200);
  StepOf(d);
  EXPECT_EQ(Num(d, "draw_outline"), 0) << "no conversation to wake";
  CInstance* a = game.Create("o_speech_trigger", 0, 0);
  CInstance* b = game.Create("o_speech_trigger", 50, 0);
  StepOf(d);
  EXPECT_EQ(Num(d, "draw_outline"), 1);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  EXPECT_EQ(Num(a, "flag_active"), 1);
  EXPECT_EQ(Num(b, "flag_active"), 1);
  EXPECT_EQ(Count("o_speech_trigger"), 2u);
  StepOf(d);
  EXPECT_EQ(Num(d, "picked_up"), 1);
  EXPECT_EQ(Num(d, "draw_outline"), 0) << "the conversation is running";
}

TEST_F(DoodadTest, ARingingPhoneCancelsConversationUsesButNotMessageBoxUses) {
  Player("obj_dodor", 100, 200);
  // The phone stands far from everyone: its presence in the room is enough, whatever the distance.
  game.Create("obj_phone", 900, 900);
  CInstance* figure = game.Create("obj_doodad_player_parent", 110, 200);
  game.Set(figure, "spawn_trigger_dialogue", 1);
  // Set by hand, so that the check below can tell an untouched outline from one that was worked
  // out again.
  game.Set(figure, "draw_outline", 1);
  game.Set(figure, "picked_up", 1);
  StepOf(figure);
  EXPECT_EQ(Num(figure, "picked_up"), 0);
  EXPECT_EQ(Num(figure, "draw_outline"), 1) << "the outline keeps its value";
  EXPECT_EQ(Count("o_speech_trigger"), 0u);
  CInstance* prop = Prop(110, 200);
  game.Set(prop, "picked_up", 1);
  StepOf(prop);
  EXPECT_EQ(Count("obj_dialogue"), 1u);
}

// With activate_trigger at 0 the request is dropped although a conversation is waiting. The
// outline is neither set nor cleared, so it keeps the 1 given here.
TEST_F(DoodadTest, SceneryClearsUsesEveryStep) {
  Player("obj_dodor", 100, 200);
  game.Create("o_speech_trigger");
  CInstance* d = game.Create("obj_doodad_player_parent", 110, 200);
  game.Set(d, "activate_trigger", 0);
  game.Set(d, "draw_outline", 1);
  game.Set(d, "picked_up", 1);
  StepOf(d);
  EXPECT_EQ(Num(d, "picked_up"), 0);
  EXPECT_EQ(Num(d, "draw_outline"), 1);
  EXPECT_EQ(Num(Only("o_speech_trigger"), "flag_active"), 0);
}

// The midpoint lies between the positions across and between the y values with the heights added
// down: x is (100 + 300) / 2 = 200 and y is (440 + 230) / 2 = 335. Framing works here with
// activate_trigger at 0, so it does not need a usable figure.
TEST_F(DoodadTest, FramingMakesOneAnchorAndPinsTheCameraToTheMidpointOfBothBodies) {
  CInstance* p = Player("obj_dodor", 100, 200);  // height 30
  CInstance* camera = game.Create("obj_player_camera", 0, 0);
  CInstance* d = game.Create("obj_doodad_player_parent", 300, 400);  // height 40
  game.Set(d, "activate_trigger", 0);
  game.Set(d, "create_snap", 1);
  for (int i = 0; i < 3; ++i) {
    StepOf(d);
    ASSERT_EQ(Count("obj_camera_snap"), 1u);
    EXPECT_EQ(B(camera, "x").real(), 200);
    EXPECT_EQ(B(camera, "y").real(), (400 + 40 + 200 + 30) / 2.0);
    // Moving the camera away forces the next step to put it back; a camera placed only once would
    // fail the second pass.
    SetB(camera, "x", 0);
  }
  CInstance* snap = Only("obj_camera_snap");
  EXPECT_EQ(B(snap, "x").real(), 200);
  EXPECT_EQ(B(snap, "y").real(), 335);
  SetB(p, "x", 500);
  StepOf(d);
  // The camera follows the moved player, (500 + 300) / 2 = 400, while the anchor is made once and
  // keeps 200.
  EXPECT_EQ(B(camera, "x").real(), 400);
  EXPECT_EQ(B(snap, "x").real(), 200) << "the anchor stays where it was made";
  EXPECT_EQ(Num(d, "snap"), Id(snap));
}

TEST_F(DoodadTest, TheFirstStepPicksAWholeStartFrameOnce) {
  CInstance* d = game.Create("obj_dodor_doodad", 0, 0);
  StepOf(d);
  const double frame = B(d, "image_index").real();
  // The cast drops any fraction, so equality holds only for a whole frame number. The start frame
  // is random, which leaves just the range 0 to 7 to check, and first_step at 0 keeps later steps
  // from choosing again.
  EXPECT_EQ(frame, static_cast<int>(frame));
  EXPECT_GE(frame, 0);
  EXPECT_LE(frame, 7);
  EXPECT_EQ(Num(d, "first_step"), 0);
}

}  // namespace
}  // namespace xyl::test
