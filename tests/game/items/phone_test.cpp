// The ringing phone: its two-second ring cycle and sound source, the menus that hold it, answering
// (the waiting conversation, or the open box brought to the player) and the text trigger's ring.
#include "ItemsGame.h"

namespace xyl::test {
namespace {

// Creates phones in a simulated game, sets their variables as room code or the player would, runs
// events or whole steps, and reads the outcome from instance variables, built-ins and the recorded
// audio calls. That call record grows for the length of a test, so checks inside loops compare
// with an earlier count or read the latest call. Setting picked_up is how a test answers a phone;
// the other variables that steer the answer have to be set before the step that handles it.
class PhoneTest : public ItemsGameTest {
 protected:
  // Adds the comparison itself, 1 for a play of sound 163 and 0 for any other sound, so unrelated
  // sounds on emitters do not count as rings.
  size_t Rings() {
    size_t n = 0;
    for (const auto& c : game.Calls("audio_play_sound_on")) n += c.arguments.at(1).real() == 163;
    return n;
  }
};

TEST_F(PhoneTest, CreateRestsOnFrameOneWithItsOwnSoundSource) {
  CInstance* ph = game.Create("obj_phone", 10, 20);
  EXPECT_EQ(Num(ph, "start_animation"), 0);
  EXPECT_EQ(B(ph, "image_index").real(), 1);
  EXPECT_EQ(B(ph, "image_speed").real(), 0);
  EXPECT_EQ(Alarm(ph, 0), 120);
  // This is the emitter's number, which the audio checks below expect as the first argument.
  EXPECT_EQ(Num(ph, "enemy_em"), 5);
  EXPECT_EQ(Num(ph, "sound_volume"), 0.8);
  ASSERT_EQ(CallCount("audio_falloff_set_model"), 1u);
  EXPECT_EQ(game.Calls("audio_falloff_set_model")[0].arguments.at(0).real(), 4);
  // Full level within 250 pixels, silent from 500 on.
  ASSERT_EQ(CallCount("audio_emitter_falloff"), 1u);
  const auto f = game.Calls("audio_emitter_falloff")[0].arguments;
  EXPECT_EQ(f.at(0).real(), 5);
  EXPECT_EQ(f.at(1).real(), 250);
  EXPECT_EQ(f.at(2).real(), 500);
  EXPECT_EQ(f.at(3).real(), 1);
  ASSERT_EQ(CallCount("audio_emitter_gain"), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_gain")[0].arguments.at(1).real(), 0.8);
}

TEST_F(PhoneTest, ItRingsEvery120StepsAndRestsOnFrameOneAfterEachRing) {
  CInstance* ph = game.Create("obj_phone", 10, 20);
  std::vector<int> ringSteps;
  // 360 steps span exactly three periods of 120, so a late, missing or extra ring changes the
  // recorded list.
  for (int step = 1; step <= 360; ++step) {
    const size_t before = Rings();
    game.Step();
    if (Rings() > before) {
      ringSteps.push_back(step);
      EXPECT_EQ(B(ph, "image_speed").real(), 1);
      // The ring starts at frame 0 with speed 1, and the same step may already have advanced the
      // animation once, so both 0 and 1 are accepted.
      EXPECT_LE(B(ph, "image_index").real(), 1.0) << "the ring starts at frame 0";
    }
  }
  EXPECT_EQ(ringSteps, (std::vector<int>{120, 240, 360}));
  // The last ring fell on step 360; ten more steps let its animation run out and return to the
  // resting frame.
  for (int step = 0; step < 10; ++step) game.Step();
  EXPECT_EQ(B(ph, "image_speed").real(), 0);
  EXPECT_EQ(B(ph, "image_index").real(), 1);
  const auto play = game.Calls("audio_play_sound_on").at(0).arguments;
  EXPECT_EQ(play.at(0).real(), 5);
  // The sound must not loop: each ring is a play of its own, started by the alarm.
  EXPECT_FALSE(static_cast<bool>(play.at(2)));
  EXPECT_EQ(play.at(3).real(), 10);
}

TEST_F(PhoneTest, TargetingOrThePauseRingsWithoutSound) {
  for (const char* global : {"targetting", "pause"}) {
    game.SetGlobal(global, 1);
    CInstance* ph = game.Create("obj_phone", 10, 20);
    // Running the alarm event directly skips the 120-step wait. No step counts down afterwards, so
    // the reloaded alarm reads exactly 120.
    game.RunEvent(ph, EVENT_ALARM, 0);
    EXPECT_EQ(Rings(), 0u) << global;
    EXPECT_EQ(B(ph, "image_index").real(), 0);
    EXPECT_EQ(B(ph, "image_speed").real(), 1);
    EXPECT_EQ(Alarm(ph, 0), 120);
    // Cleared so that the next pass tests the other global alone.
    game.SetGlobal(global, 0);
    game.Call("instance_destroy", {Id(ph)});
  }
}

TEST_F(PhoneTest, AnyOpenMenuHoldsTheCountdownAndTheAnswer) {
  struct Case {
    const char* menu;
    double active;
  };
  // The items menu holds the phone while its active is 1, but the other two hold it even with
  // active 0: for them being open is enough.
  for (const Case c : {Case{"obj_items_test_menu", 1}, Case{"obj_info_menu", 0}, Case{"obj_objective_menu", 0}}) {
    SCOPED_TRACE(c.menu);
    game.Create("o_speech_trigger");
    CInstance* ph = game.Create("obj_phone", 10, 20);
    // Ten steps bring the countdown from 120 to 110, so a hold that reset the alarm would show up
    // as well as one that let it run.
    game.Step(10);
    const double left = Alarm(ph, 0);
    CInstance* menu = game.Create(c.menu);
    game.Set(menu, "active", c.active);
    game.Set(ph, "picked_up", 1);
    // 200 steps are more than a full period, so a countdown that was not held would have rung. The
    // answer asked for meanwhile is kept, not dropped.
    game.Step(200);
    EXPECT_EQ(Alarm(ph, 0), left);
    EXPECT_EQ(Rings(), 0u);
    EXPECT_EQ(Count("obj_phone"), 1u);
    EXPECT_EQ(Num(Only("o_speech_trigger"), "flag_active"), 0);
    game.Call("instance_destroy", {Id(menu)});
    game.Step();
    EXPECT_EQ(Count("obj_phone"), 0u) << "answered once the menu is gone";
    EXPECT_EQ(Num(Only("o_speech_trigger"), "flag_active"), 1);
    // Answering leaves the trigger in place, so it is removed here to give the next menu a single,
    // unflagged one.
    game.Call("instance_destroy", {Id(Only("o_speech_trigger"))});
  }
}

TEST_F(PhoneTest, AnInactiveMenuDoesNotHoldIt) {
  CInstance* menu = game.Create("obj_items_test_menu");
  game.Set(menu, "active", 0);
  game.Create("obj_phone", 10, 20);
  game.Step(120);
  EXPECT_EQ(Rings(), 1u);
}

// Two triggers show that the answer reaches each of them and not just the first one found. No
// dialogue is set on this phone, which is why it flags the triggers itself.
TEST_F(PhoneTest, AnsweringStartsEveryWaitingConversationAndRemovesThePhone) {
  CInstance* a = game.Create("o_speech_trigger");
  CInstance* b = game.Create("o_speech_trigger");
  CInstance* ph = game.Create("obj_phone", 10, 20);
  game.Set(ph, "picked_up", 1);
  StepOf(ph);
  EXPECT_EQ(Num(a, "flag_active"), 1);
  EXPECT_EQ(Num(b, "flag_active"), 1);
  EXPECT_EQ(Count("obj_phone"), 0u);
  ASSERT_EQ(CallCount("audio_emitter_free"), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_free")[0].arguments.at(0).real(), 5);
}

// A phone still ringing when its room ends (no Destroy then) frees its emitter all the same, and an
// answered one frees it once.
TEST_F(PhoneTest, ThePhonesEmitterGoesOnceWithOrWithoutItsDestroy) {
  for (bool destroyEvent : {false, true}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "at the room's end");
    const size_t frees = CallCount("audio_emitter_free");
    CInstance* ph = game.Create("obj_phone", 10, 20);
    // With false as second argument the instance goes without its Destroy event, as at the end of
    // a room.
    game.Call("instance_destroy", {Value(ph->id), destroyEvent});
    game.Step();
    // Calls from the earlier pass are still recorded, so exactly one more is expected; a second
    // free of the same emitter would give two.
    ASSERT_EQ(CallCount("audio_emitter_free"), frees + 1);
    EXPECT_EQ(game.Calls("audio_emitter_free").back().arguments.at(0).real(), 5);
  }
  EXPECT_EQ(game.LastError(), "");
}

// The lines a room's code gives a phone go with it, answered or left ringing at the room's end.
TEST_F(PhoneTest, TheLinesItsRoomCodeGaveItGoWithThePhone) {
  for (bool destroyEvent : {false, true}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "at the room's end");
    CInstance* ph = game.Create("obj_phone", 10, 20);
    const Value list = game.Call("ds_list_create");
    game.Call("ds_list_add", {list, Value("\"Wait, someone's calling me.\"")});
    // From here the phone owns the list, and the test does not destroy it itself.
    game.Set(ph, "message_list", list);
    game.Call("instance_destroy", {Value(ph->id), destroyEvent});
    game.Step();
    EXPECT_FALSE(static_cast<bool>(game.Call("ds_exists", {list, Value(2)})));
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PhoneTest, AnEpiloguePhoneBringsEveryOpenBoxToThePlayer) {
  Player("obj_dodor", 100, 200);
  // The boxes start at different places, both away from the phone and the player, so each has to
  // be moved, and to the player rather than to the phone.
  CInstance* box1 = game.Create("obj_dialogue", 500, 600);
  CInstance* box2 = game.Create("obj_dialogue", 700, 800);
  CInstance* ph = game.Create("obj_phone", 10, 20);
  game.Set(ph, "dialogue_teleport", 1);
  game.Set(ph, "picked_up", 1);
  StepOf(ph);
  for (CInstance* box : {box1, box2}) {
    EXPECT_EQ(B(box, "x").real(), 100);
    EXPECT_EQ(B(box, "y").real(), 200);
  }
  EXPECT_EQ(Count("obj_phone"), 0u);
}

// The box stays at 500 because dialogue_teleport was not set, and the absence of any trigger must
// not raise an error.
TEST_F(PhoneTest, APhoneWithoutTeleportOrConversationOnlyGoes) {
  CInstance* box = game.Create("obj_dialogue", 500, 600);
  CInstance* ph = game.Create("obj_phone", 10, 20);
  game.Set(ph, "picked_up", 1);
  StepOf(ph);
  EXPECT_EQ(Count("obj_phone"), 0u);
  EXPECT_EQ(B(box, "x").real(), 500);
  EXPECT_EQ(game.LastError(), "");
}

// A phone given dialogue 1 answers with its own lines in a box at the player; the box holds the
// list from then on (the phone going leaves it). With a call key the waiting conversation stays
// for the box to open; without one it is removed.
TEST_F(PhoneTest, APhoneWithItsOwnLinesShowsThemInABoxAtThePlayer) {
  for (const char* key : {"level2_kill_high", ""}) {
    SCOPED_TRACE(key);
    CInstance* player = Player("obj_dodor", 100, 200);
    CInstance* trigger = game.Create("o_speech_trigger");
    CInstance* ph = game.Create("obj_phone", 10, 20);
    const std::vector<std::string> lines = {"\"Zudez is not answering.\"", "\"Someone's calling me.\""};
    const Value list = List(lines);
    game.Set(ph, "message_list", list);
    // The lines are given twice, as a list and as message_item, and both forms have to reach the
    // box.
    game.Set(ph, "message_item", Items(lines));
    game.Set(ph, "portrait_name", "Dodor");
    game.Set(ph, "portrait_sprite", 885);
    if (*key != '\0') game.Set(ph, "dialogue_trigger", key);
    game.Set(ph, "dialogue", 1);
    game.Set(ph, "picked_up", 1);
    StepOf(ph);
    EXPECT_EQ(Count("obj_phone"), 0u);
    CInstance* box = Only("obj_dialogue");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(B(box, "x").real(), 100);
    EXPECT_EQ(B(box, "y").real(), 200);
    // The box gets the very same list number, not a copy, so the list must outlive the phone.
    EXPECT_EQ(Num(box, "message_list"), list.real());
    EXPECT_EQ(Text(box, "message"), "\"Zudez is not answering.\"");
    EXPECT_EQ(Text(box, "portrait_name"), "Dodor");
    EXPECT_EQ(Num(box, "portrait_sprite"), 885);
    EXPECT_EQ(Lines(list), lines);
    const Value items = B(box, "message_item");
    EXPECT_EQ(std::string(items.at(1).text()), lines[1]);
    if (*key != '\0') {
      EXPECT_EQ(Text(box, "dialogue_trigger"), key);
      ASSERT_EQ(Count("o_speech_trigger"), 1u);
      EXPECT_EQ(Num(trigger, "flag_active"), 0) << "the conversation waits for the box";
    } else {
      EXPECT_EQ(Num(box, "dialogue_trigger"), 0);
      EXPECT_EQ(Count("o_speech_trigger"), 0u);
    }
    EXPECT_TRUE(static_cast<bool>(game.Call("ds_exists", {list, Value(2)}))) << "the phone took the box's lines";
    game.Call("instance_destroy", {Id(box)});
    for (CInstance* t : game.Instances("o_speech_trigger")) game.Call("instance_destroy", {Id(t)});
    game.Call("instance_destroy", {Id(player)});
    // Lets the removals finish before the next key builds a new player, trigger and phone.
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PhoneTest, OnlyThePhoneTakenIsAnswered) {
  CInstance* near = game.Create("obj_phone", 10, 20);
  CInstance* far = game.Create("obj_phone", 600, 20);
  // The flag belongs to one instance, so the other phone must remain untouched by a whole game
  // step.
  game.Set(near, "picked_up", 1);
  game.Step();
  EXPECT_EQ(Count("obj_phone"), 1u);
  EXPECT_EQ(Only("obj_phone"), far);
}

TEST_F(PhoneTest, ThePhoneTriggerRingsTheAnimationNextStepAndTheSoundAtTheNextRegularRing) {
  CInstance* ph = game.Create("obj_phone", 10, 20);
  game.Step(30);
  game.Set(ph, "start_animation", 1);
  game.Step();
  EXPECT_EQ(Num(ph, "start_animation"), 0);
  EXPECT_EQ(B(ph, "image_speed").real(), 1);
  // The trigger's ring reloads the countdown, which stood at 90 after 30 steps. The sound
  // therefore comes at step 30 + 1 + 120 = 151 instead of step 120.
  EXPECT_EQ(Alarm(ph, 0), 120);
  EXPECT_EQ(Rings(), 0u);
  game.Step(119);
  EXPECT_EQ(Rings(), 0u);
  game.Step();
  EXPECT_EQ(Rings(), 1u);
}

TEST_F(PhoneTest, TheSourceFollowsThePhoneAndTheVolumeSetting) {
  CInstance* ph = game.Create("obj_phone", 10, 20);
  game.SetGlobal("sound_volume", 0.3);
  StepOf(ph);
  // Creation already set a gain of 0.8, so the latest call is read: the phone takes the global
  // volume anew in its step.
  EXPECT_EQ(game.Calls("audio_emitter_gain").back().arguments.at(1).real(), 0.3);
  const auto at = game.Calls("audio_emitter_position").back().arguments;
  EXPECT_EQ(at.at(0).real(), 5);
  EXPECT_EQ(at.at(1).real(), 10);
  EXPECT_EQ(at.at(2).real(), 20);
  EXPECT_EQ(at.at(3).real(), 0);
}

TEST_F(PhoneTest, ThePropAndTheSilentPhone) {
  CInstance* prop = game.Create("obj_phone_doodad", 0, 40);
  EXPECT_EQ(B(prop, "depth").real(), -15998);
  EXPECT_EQ(B(prop, "image_alpha").real(), 1);
  game.Create("obj_phone_static", 0, 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
