// The boxing timer: Ziv's one charge at his opponent once no message box is open, the camera
// points, the dust, and the announcer's closing box 2.5 seconds later.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/story/StoryGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Tests place the fighters, then either run one event of obj_ziv_boxing_timer with RunEvent, which
// leaves the alarms as the event set them, or advance whole steps so that the alarms count down.
// They judge the result by the instances in the room, their variables and the recorded engine
// calls.
class BoxingTimerTest : public StoryGameTest {
 protected:
  void SetUp() override { LoadStory(); }
  // The values come back in the checks: charge_duration 20 ends up in Alarm 1 and charge_cooldown
  // 90 in Alarm 4. The charge turns state from 0 to 1 and can_charge from 1 to 0, so both must
  // start the other way round.
  CInstance* Ziv(float x, float y) {
    CInstance* ziv = game.Create("obj_ziv", x, y);
    game.Set(ziv, "charge_duration", 20);
    game.Set(ziv, "charge_cooldown", 90);
    game.Set(ziv, "state", 0);
    game.Set(ziv, "can_charge", 1);
    SetB(ziv, "image_speed", 0);
    return ziv;
  }
  // Keeps the order of game.Instances. Callers compare with ElementsAre, so a changed order fails
  // just as a changed place does.
  std::vector<std::pair<double, double>> Places(const char* object) {
    std::vector<std::pair<double, double>> out;
    for (CInstance* i : game.Instances(object)) out.emplace_back(B(i, "x").real(), B(i, "y").real());
    return out;
  }
  // A value that is no string becomes a marker, so the comparison fails with a readable message
  // instead of text() being called on a number.
  std::string Text(const Value& v) { return v.is_string() ? v.text() : "<not text>"; }
};

TEST_F(BoxingTimerTest, WithoutAMessageBoxZivChargesInTheFirstStep) {
  CInstance* ziv = Ziv(300, 400);
  game.Create("obj_cleaver", 600, 410);
  CInstance* timer = game.Create("obj_ziv_boxing_timer", 500, 100);
  EXPECT_EQ(V(timer, "has_charged"), 0);
  // The Step event runs alone, with no full step after it, so the alarms below still hold their
  // starting values 150, 20 and 90.
  game.RunEvent(timer, EVENT_STEP, 0);
  EXPECT_EQ(V(timer, "has_charged"), 1);
  EXPECT_EQ(Alarm(timer, 0), 150) << "2.5 seconds at 60";
  ASSERT_EQ(Count("obj_camera_snap"), 1u);
  CInstance* point = game.Instances("obj_camera_snap").at(0);
  // The creator is compared with the object index of obj_ziv, not with the id of one instance.
  EXPECT_EQ(V(point, "creator"), game.ObjectIndex("obj_ziv")) << "the point follows the first Ziv";
  EXPECT_THAT(Places("obj_camera_snap"), ElementsAre(std::make_pair(300.0, 400.0)));
  EXPECT_THAT(Places("obj_charge_dust"), ElementsAre(std::make_pair(500.0, 100.0), std::make_pair(300.0, 400.0)));
  // The mark lies 15 pixels left of the opponent at his height: 600 - 15 = 585, y 410.
  EXPECT_THAT(Places("obj_charge_target"), ElementsAre(std::make_pair(585.0, 410.0)));
  const std::pair<const char*, double> charge[] = {
      {"charge_start_x", 300}, {"charge_start_y", 400}, {"state", 1}, {"can_charge", 0},
  };
  for (const auto& [name, value] : charge) EXPECT_EQ(V(ziv, name), value) << name;
  // The timer only sets the charge up; Ziv has not moved yet when its Step event ends.
  EXPECT_EQ(B(ziv, "x").real(), 300);
  EXPECT_EQ(Alarm(ziv, 1), 20);
  EXPECT_EQ(Alarm(ziv, 4), 90);
  EXPECT_THAT(Numbers("audio_play_sound_on"), ElementsAre(ElementsAre(7, 50, 0, 10)));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BoxingTimerTest, TheChargeWaitsForTheIntroductionToCloseAndHappensOnce) {
  Ziv(300, 400);
  game.Create("obj_cleaver", 100, 410);  // on Ziv's left: the mark is still 15 pixels left of it
  CInstance* intro = MakeBox(1);
  CInstance* timer = game.Create("obj_ziv_boxing_timer", 500, 100);
  game.Step(30);
  EXPECT_EQ(V(timer, "has_charged"), 0);
  EXPECT_EQ(Count("obj_charge_dust"), 0u);
  game.Call("instance_destroy", {B(intro, "id")});
  game.Step(1);
  EXPECT_EQ(V(timer, "has_charged"), 1);
  EXPECT_THAT(Places("obj_charge_target"), ElementsAre(std::make_pair(85.0, 410.0)));
  // The charging step sets Alarm 0 to 150 and the countdown begins with the next step, so 149
  // steps leave no box and one more brings it.
  game.Step(149);
  EXPECT_EQ(Count("obj_dialogue"), 0u);
  game.Step(1);
  ASSERT_EQ(Count("obj_dialogue"), 1u) << "the closing box";
  // Closing it later starts nothing again.
  game.Call("instance_destroy", {B(game.Instances("obj_dialogue").at(0), "id")});
  // 200 steps exceed the 150 of the alarm, so a second charge would show here as extra dust, a
  // second target or another box.
  game.Step(200);
  EXPECT_EQ(Count("obj_charge_dust"), 2u);
  EXPECT_EQ(Count("obj_charge_target"), 1u);
  EXPECT_EQ(Count("obj_dialogue"), 0u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BoxingTimerTest, EveryCameraPointGoesBeforeANewOneAndTheLastIsTheTimersOwn) {
  Ziv(300, 400);
  game.Create("obj_cleaver", 600, 410);
  // Three older points, at x 0, 10 and 20; a single one left after the charge proves that all of
  // them were removed, not just one.
  for (int i = 0; i < 3; ++i) game.Create("obj_camera_snap", 10.0f * i, 0);
  CInstance* timer = game.Create("obj_ziv_boxing_timer", 500, 100);
  game.RunEvent(timer, EVENT_STEP, 0);
  EXPECT_THAT(Places("obj_camera_snap"), ElementsAre(std::make_pair(300.0, 400.0)));
  // Alarm 0 fires in the last of these steps and swaps the point on Ziv for one at the timer's own
  // position.
  game.Step(150);
  EXPECT_THAT(Places("obj_camera_snap"), ElementsAre(std::make_pair(500.0, 100.0)));
}

TEST_F(BoxingTimerTest, TheClosingBoxCarriesTheAnnouncersTwoLinesAndFadesOnClosing) {
  Ziv(300, 400);
  game.Create("obj_cleaver", 600, 410);
  CInstance* timer = game.Create("obj_ziv_boxing_timer", 500, 100);
  game.RunEvent(timer, EVENT_STEP, 0);
  // Runs the alarm's event by hand, so the box appears without waiting out the 150 steps.
  game.RunEvent(timer, EVENT_ALARM, 0);
  ASSERT_EQ(Count("obj_dialogue"), 1u);
  CInstance* box = game.Instances("obj_dialogue").at(0);
  EXPECT_EQ(B(box, "x").real(), 100);
  EXPECT_EQ(B(box, "y").real(), 100);
  const std::vector<Value> lines = game.ListItems(game.Get(box, "message_list"));
  // Must be an ASSERT, because the next lines index both entries.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Text(lines[0]), "*Ahem.* \"All right, show's over, folks. No refunds.\"");
  EXPECT_EQ(Text(lines[1]), "\"What the fuck, Ziv...\"");
  const std::pair<const char*, double> settings[] = {
      {"q_draw", 0},         {"e_draw", 0},         {"f_draw", 0},           {"p_draw", 0},
      {"gun_draw", 0},       {"menu_draw", 0},      {"flag_active", 1},      {"spawn_dim", 1},
      {"dim_music_flag", 0}, {"dim_sound_flag", 0}, {"dim_ambience_flag", 0}, {"portrait_sprite", 890},
  };
  for (const auto& [name, value] : settings) EXPECT_EQ(V(box, name), value) << name;
  EXPECT_EQ(Text(game.Get(box, "portrait_name")), "Announcer");
}

TEST_F(BoxingTimerTest, EveryZivChargesButTheCameraFollowsTheFirst) {
  CInstance* first = Ziv(300, 400);
  CInstance* second = Ziv(320, 420);
  game.Create("obj_cleaver", 600, 410);
  CInstance* timer = game.Create("obj_ziv_boxing_timer", 500, 100);
  game.RunEvent(timer, EVENT_STEP, 0);
  EXPECT_EQ(V(first, "state"), 1);
  EXPECT_EQ(V(second, "state"), 1);
  EXPECT_EQ(V(second, "charge_start_x"), 320);
  // One cloud for the timer and one for each Ziv: 1 + 2 = 3. Targets and sounds come once per Ziv,
  // the camera point once in total.
  EXPECT_EQ(Count("obj_charge_dust"), 3u);
  EXPECT_EQ(Count("obj_charge_target"), 2u);
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), 2u);
  EXPECT_THAT(Places("obj_camera_snap"), ElementsAre(std::make_pair(300.0, 400.0)));
}

// Without both fighters the timer waits instead of reading a position nobody has.
TEST_F(BoxingTimerTest, ARoomWithoutZivOrHisOpponentLeavesTheTimerIdle) {
  for (const bool withZiv : {false, true}) {
    for (const bool withCleaver : {false, true}) {
      // The pair with both fighters is the normal charge of the tests above, so three combinations
      // remain.
      if (withZiv && withCleaver) continue;
      for (CInstance* i : game.Instances("obj_ziv_boxing_timer")) game.Call("instance_destroy", {B(i, "id")});
      // An object index in place of an id destroys all instances of that object, so fighters left
      // from the previous combination cannot complete this one.
      for (const char* o : {"obj_ziv", "obj_cleaver"}) game.Call("instance_destroy", {game.ObjectIndex(o)});
      game.Step();
      CInstance* ziv = withZiv ? Ziv(300, 400) : nullptr;
      if (withCleaver) game.Create("obj_cleaver", 600, 410);
      CInstance* timer = game.Create("obj_ziv_boxing_timer", 500, 100);
      game.Step(10);
      EXPECT_EQ(V(timer, "has_charged"), 0) << withZiv << withCleaver;
      EXPECT_EQ(Count("obj_camera_snap"), 0u);
      EXPECT_EQ(Count("obj_charge_dust"), 0u);
      if (ziv != nullptr) {
        EXPECT_EQ(V(ziv, "state"), 0);
      }
      EXPECT_EQ(game.LastError(), "");
      // The missing one arrives: the charge comes then.
      if (!withZiv) Ziv(300, 400);
      if (!withCleaver) game.Create("obj_cleaver", 600, 410);
      // The same timer instance is still waiting, so one step with both fighters present is
      // enough.
      game.Step();
      EXPECT_EQ(V(timer, "has_charged"), 1);
      // The next combination expects counts of 0, and an open message box would hold its charge
      // back.
      for (const char* o : {"obj_camera_snap", "obj_charge_dust", "obj_charge_target", "obj_dialogue"}) {
        game.Call("instance_destroy", {game.ObjectIndex(o)});
      }
    }
  }
}

}  // namespace
}  // namespace xyl::test
