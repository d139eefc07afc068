// The beds (the walk to the figure in bed and the fade into the next room, held while a phone
// rings) and the trigger that ends the game after its one message.
#include <string>
#include <vector>

#include "ItemsGame.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

// The tests run a bed's Step and Draw separately through StepOf and DrawOf, so they can tell which
// of the two events does what.
class BedTest : public ItemsGameTest {
 protected:
  // The phone lies far from every bed in these tests, so a bed that reacts to it reacts to its
  // existence in the room and not to its distance.
  void MakePhone() { game.Create("obj_phone", 900, 900); }
};

TEST_F(BedTest, CreateSetsTheFadeFlagsOfEachBed) {
  struct Case {
    const char* bed;
    double flags;
  };
  for (const Case c : {Case{"obj_bed_dodor", 1}, Case{"obj_bed_spider", 0}, Case{"obj_bed_ziv", 0}}) {
    CInstance* b = game.Create(c.bed);
    EXPECT_EQ(Num(b, "dim_music_flag"), c.flags) << c.bed;
    EXPECT_EQ(Num(b, "dim_ambience_flag"), c.flags) << c.bed;
    EXPECT_EQ(Num(b, "pickup_range"), 32);
    EXPECT_EQ(Num(b, "spawned_dim"), 0);
    // -4 is GameMaker's noone, so a new bed holds no message box.
    EXPECT_EQ(Num(b, "dialogue"), -4);
    // The tolerance lets 0.6 be stored in single precision, which differs from the double by about
    // 2e-8.
    EXPECT_NEAR(B(b, "image_speed").real(), 0.6, 1e-6);
    EXPECT_FALSE(game.Get(b, "activate_trigger").is_number()) << "nothing of the doodad base's Create runs";
  }
}

// The use is set by hand at 10 pixels, well inside the pickup range of 32, so the phone is the one
// thing that can refuse it. The refusal clears picked_up but does not spend the bed: the same bed
// works as soon as the phone is gone.
TEST_F(BedTest, WithAPhoneInTheRoomTheBedIsHiddenAndUnusable) {
  Player("obj_dodor", 100, 200);
  game.Create("obj_dodor_bedtime", 400, 300);
  CInstance* b = game.Create("obj_bed_dodor", 110, 200);
  MakePhone();
  game.Set(b, "picked_up", 1);
  StepOf(b);
  DrawOf(b);
  EXPECT_EQ(Num(b, "picked_up"), 0);
  EXPECT_EQ(Count("obj_player_path"), 0u);
  EXPECT_EQ(Count("obj_dim"), 0u);
  EXPECT_EQ(CallCount("draw_sprite_ext"), 0u);
  EXPECT_EQ(CallCount("draw_self"), 0u);
  game.Call("instance_destroy", {Id(Only("obj_phone"))});
  // No Step runs between the phone's removal and this Draw, so Draw has to look for the phone
  // itself and not rely on something Step stored.
  DrawOf(b);
  EXPECT_EQ(CallCount("draw_self"), 1u);
  game.Set(b, "picked_up", 1);
  StepOf(b);
  EXPECT_EQ(Count("obj_player_path"), 1u);
}

// The range test is strict: with a pickup_range of 32, a gap of 31 lights the outline and a gap of
// exactly 32 does not.
TEST_F(BedTest, TheOutlineShowsAt31PixelsNotAt32AndGoesOffWhileAWalkerExists) {
  for (const auto& [gap, outline] : {std::pair{31.0f, 1.0}, std::pair{32.0f, 0.0}}) {
    CInstance* p = Player("obj_dodor", 100, 200);
    CInstance* b = game.Create("obj_bed_ziv", 100 + gap, 200);
    StepOf(b);
    EXPECT_EQ(Num(b, "draw_outline"), outline) << gap;
    // Player and bed go before the next gap is tried, otherwise the player of the 31 case would
    // still stand near the second bed.
    game.Call("instance_destroy", {Id(p)});
    game.Call("instance_destroy", {Id(b)});
  }
  Player("obj_dodor", 100, 200);
  CInstance* b = game.Create("obj_bed_ziv", 110, 200);
  // The walker has no path and stands away from the bed: that one exists is enough to put the
  // outline out, although the player is only 10 pixels away.
  game.Create("obj_player_path", 0, 0);
  StepOf(b);
  EXPECT_EQ(Num(b, "draw_outline"), 0);
}

// picked_up stays at 1 after a use, so each later Step sees a used bed again. Running five Steps
// shows that only the first one makes a walker and a fade.
TEST_F(BedTest, AUseStartsOneWalkToTheMarkerAndOneFadeIntoTheNextRoom) {
  struct Case {
    const char* bed;
    const char* marker;
    double flags;
  };
  for (const Case c : {Case{"obj_bed_dodor", "obj_dodor_bedtime", 1}, Case{"obj_bed_spider", "obj_spider_bedtime", 0},
                       Case{"obj_bed_ziv", "obj_ziv_bedtime", 0}}) {
    SCOPED_TRACE(c.bed);
    CInstance* p = Player("obj_dodor", 100, 200);
    // The angle is set on the player so that the check on the walker below can show it was carried
    // over.
    game.Set(p, "move_angle", 180);
    CInstance* marker = game.Create(c.marker, 400, 300);
    CInstance* b = game.Create(c.bed, 110, 200);
    game.Set(b, "picked_up", 1);
    for (int i = 0; i < 5; ++i) StepOf(b);
    ASSERT_EQ(Count("obj_player_path"), 1u);
    ASSERT_EQ(Count("obj_dim"), 1u);
    CInstance* walker = Only("obj_player_path");
    EXPECT_EQ(Num(b, "player_path"), Id(walker));
    EXPECT_EQ(B(walker, "x").real(), 100);
    EXPECT_EQ(B(walker, "y").real(), 200);
    // The path is built for this one walk: point 0 is where the player stood and point 1 is the
    // marker. From (100, 200) to (400, 300) is about 316 pixels, so at 1.75 pixels a step the walk
    // takes about 181 steps.
    const Value path = game.Get(walker, "bed_path");
    EXPECT_EQ(B(walker, "path_index").real(), path.real());
    EXPECT_EQ(game.Call("path_get_number", {path}).real(), 2);
    EXPECT_EQ(game.Call("path_get_point_x", {path, 0}).real(), 100);
    EXPECT_EQ(game.Call("path_get_point_y", {path, 0}).real(), 200);
    EXPECT_EQ(game.Call("path_get_point_x", {path, 1}).real(), 400);
    EXPECT_EQ(game.Call("path_get_point_y", {path, 1}).real(), 300);
    // A point's speed is a percentage of path_speed, so 100 leaves the 1.75 below unchanged.
    EXPECT_EQ(game.Call("path_get_point_speed", {path, 1}).real(), 100);
    EXPECT_NEAR(B(walker, "path_speed").real(), 1.75, 1e-6);
    EXPECT_EQ(Num(walker, "move_angle"), 180);
    EXPECT_EQ(Num(walker, "has_shot"), 0);
    CInstance* fade = Only("obj_dim");
    EXPECT_EQ(game.LayerOf(fade), "controllers");
    EXPECT_EQ(Num(fade, "dim_speed"), -0.01);
    EXPECT_EQ(Num(fade, "dim_alpha"), 0);
    EXPECT_EQ(Num(fade, "alarm_time"), 120);
    EXPECT_EQ(Text(fade, "next_location"), "room");
    EXPECT_EQ(Num(fade, "dim_delay"), 180);
    EXPECT_EQ(Num(fade, "start_dim"), 0);
    // The fade gets the bed's own two flags, so only the first bed in the table passes on 1.
    EXPECT_EQ(Num(fade, "dim_music_flag"), c.flags);
    EXPECT_EQ(Num(fade, "dim_ambience_flag"), c.flags);
    EXPECT_FALSE(game.Get(fade, "dim_sound_flag").is_number()) << "the fade's own default stays";
    EXPECT_EQ(Num(b, "picked_up"), 1) << "a used bed stays used";
    EXPECT_EQ(Num(b, "spawned_dim"), 1);
    // The counts above expect exactly one walker and one fade, so each pass has to clear what it
    // made before the next bed is tried.
    for (CInstance* i : {p, marker, b, walker, fade}) game.Call("instance_destroy", {Id(i)});
  }
}

TEST_F(BedTest, TheShadowIsFrameZeroOnePixelLowerInBlackAtAQuarter) {
  CInstance* b = game.Create("obj_bed_dodor", 50, 70);
  // A frame other than 0 is set so that a shadow following the bed's animation would fail the
  // check on argument 1.
  SetB(b, "image_index", 2);
  DrawOf(b);
  ASSERT_EQ(CallCount("draw_sprite_ext"), 1u);
  const auto a = game.Calls("draw_sprite_ext").at(0).arguments;
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[0].real(), B(b, "sprite_index").real());
  // These are the arguments after the sprite: frame, x, y, the two scales, rotation, colour and
  // alpha. The bed at (50, 70) therefore gives y 71, colour 0 is black and 0.25 is the quarter.
  const double expected[] = {0, 50, 71, 1, 1, 0, 0, 0.25};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i + 1].real(), expected[i]) << i;
  EXPECT_EQ(CallCount("draw_self"), 1u);
  EXPECT_EQ(CallCount("shader_reset"), 1u);
}

// Depth follows y and is set in Step. A smaller depth is drawn later and so in front, which is why
// the bed at y 300 must end up with the lower value.
TEST_F(BedTest, ALowerBedDrawsInFront) {
  CInstance* high = game.Create("obj_bed_spider", 0, 100);
  CInstance* low = game.Create("obj_bed_spider", 0, 300);
  StepOf(high);
  StepOf(low);
  EXPECT_LT(B(low, "depth").real(), B(high, "depth").real());
}

// In these tests the box's closing is played by hand through dialogue_flag, which keeps the
// trigger's own steps apart from the box's behaviour.
class FinishTest : public ItemsGameTest {};

TEST_F(FinishTest, StandingOnItMakesOneBoxAtThePlayerWithItsOneLine) {
  CInstance* p = Player("obj_dodor", 100, 200);
  // The trigger is placed far from the player and the contact is called directly, so the box's
  // position below can only come from the player.
  CInstance* f = game.Create("obj_finish", 700, 800);
  EXPECT_EQ(Num(f, "player_collide"), 0);
  EXPECT_EQ(Num(f, "dialogue_flag"), 0);
  // Contact repeats in every step while the player stands there, and thirty rounds must still
  // leave a single box.
  for (int i = 0; i < 30; ++i) {
    Touch(f, p, "obj_finish");
    StepOf(f);
  }
  ASSERT_EQ(Count("obj_dialogue"), 1u);
  CInstance* box = Only("obj_dialogue");
  EXPECT_EQ(B(box, "x").real(), 100);
  EXPECT_EQ(B(box, "y").real(), 200);
  EXPECT_EQ(Num(box, "creator"), Id(f));
  EXPECT_EQ(Lines(game.Get(box, "message_list")), std::vector<std::string>{"You did it!"});
  EXPECT_EQ(Num(box, "message_length"), 11);
  EXPECT_EQ(Text(box, "message"), "You did it!");
  EXPECT_EQ(CallCount("game_end"), 0u);
}

TEST_F(FinishTest, TheGameEndsInTheFirstStepAfterTheBoxHasClosed) {
  CInstance* p = Player();
  CInstance* f = game.Create("obj_finish", 0, 0);
  Touch(f, p, "obj_finish");
  // With the box open the flag is still 0, and the trigger waits however many steps pass.
  for (int i = 0; i < 3; ++i) StepOf(f);
  EXPECT_EQ(CallCount("game_end"), 0u);
  game.Set(f, "dialogue_flag", 1);  // what the box does to its creator when it goes
  StepOf(f);
  EXPECT_EQ(CallCount("game_end"), 1u);
  EXPECT_TRUE(game.Calls("game_end").at(0).arguments.empty());
}

// The trigger with the real message box, whose lists are what is counted.
class FinishBoxTest : public GameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"obj_dialogue_parent", "obj_dim", "o_speech_trigger", "obj_player_camera", "obj_city",
                             "obj_player_parent"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_dodor", "obj_player_parent", false, false});
    game.AddObject({"obj_dialogue", "obj_dialogue_parent"});
    game.AddObject({"obj_finish"});
    game.AddRoom(TestRoom("rm_finish", {}, {"Instances"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    game.StandIn("game_end");
    for (const char* name : {"controller", "language_index", "fnt_24", "fnt_18", "pause"}) game.SetGlobal(name, 0);
  }
};

TEST_F(FinishBoxTest, TheBoxTakesItsLineListWithItWhenItCloses) {
  CInstance* p = game.Create("obj_dodor", 100, 200);
  CInstance* f = game.Create("obj_finish", 100, 200);
  // The count is taken after player and trigger exist and before the contact, so any difference at
  // the end comes from the box.
  const int32_t lists = DsList_CountLive();
  const std::string handler = "xyl_Object_obj_finish_" + std::string(kPlayerCollision);
  const CompiledFunctionEntry* touch = CompiledCode_Find(handler.c_str());
  ASSERT_NE(touch, nullptr);
  touch->event(f, p);
  const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
  ASSERT_EQ(boxes.size(), 1u);
  // The handle is kept here because the box that holds it is gone by the time the list is checked.
  const Value list = game.Get(boxes[0], "message_list");
  ASSERT_EQ(game.ListItems(list).size(), 1u);
  EXPECT_STREQ(game.ListItems(list).at(0).text(), "You did it!");
  game.Call("instance_destroy", {boxes[0]->id});
  game.Step();
  EXPECT_EQ(game.Get(f, "dialogue_flag").real(), 1);
  // Type 2 is ds_type_list. This asks about the box's own list, while the count below would also
  // show another list left behind, as one more than before.
  EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
  EXPECT_EQ(DsList_CountLive(), lists);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
