// The text trigger starts every phone once, on the first touch; another kind never fires.
#include <gtest/gtest.h>

#include "runner/Code/CompiledCode.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Calls the trigger's collision event directly, so no movement or overlap in the room is needed,
// and reads the effect back from instance variables. SetUp loads a small game with the trigger, a
// phone and a player; the tests then create instances, run Touch and compare "triggered" on the
// trigger with "start_animation" on the phones. TearDown fails a test that leaves an error in the
// game.
class TextTriggerTest : public GameTest {
 protected:
  void SetUp() override {
    game.AddObject({"obj_text_trigger"});
    game.AddObject({"obj_item_parent", "", false, false});
    game.AddObject({"obj_phone", "obj_item_parent", false, false});
    // The touch reads nothing of the player: the player parent's events are off too.
    game.AddObject({"obj_player_parent", "", false, false});
    game.AddObject({"obj_dodor", "obj_player_parent", false, false});
    game.AddRoom(TestRoom("rm_test", {}, {"Instances"}));
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  void TearDown() override { EXPECT_EQ(game.LastError(), ""); }
  void Touch(CInstance* trigger, CInstance* player) {
    const CompiledFunctionEntry* entry =
        CompiledCode_Find("xyl_Object_obj_text_trigger_Collision_e0e95724_74ce_45b9_b194_08049127678d");
    // A failed assertion returns from Touch alone, before the null entry is used; the calling test
    // carries on.
    ASSERT_NE(entry, nullptr);
    entry->event(trigger, player);
  }
};

TEST_F(TextTriggerTest, TheFirstTouchStartsEveryPhoneAndLaterOnesNothing) {
  CInstance* player = game.Create("obj_dodor");
  CInstance* phones[] = {game.Create("obj_phone"), game.Create("obj_phone")};
  // Starts from 0 so that the 1 expected below has to come from the touch.
  for (CInstance* phone : phones) game.Set(phone, "start_animation", 0);
  CInstance* trigger = game.Create("obj_text_trigger");
  EXPECT_STREQ(game.Get(trigger, "trigger").text(), "phone trigger");
  EXPECT_EQ(game.Get(trigger, "triggered").real(), 0);
  Touch(trigger, player);
  for (CInstance* phone : phones) EXPECT_EQ(game.Get(phone, "start_animation").real(), 1);
  EXPECT_EQ(game.Get(trigger, "triggered").real(), 1);
  // The phones go back to 0 because a second start would not show on a value that is still 1. The
  // late phone would show a repeat as well.
  for (CInstance* phone : phones) game.Set(phone, "start_animation", 0);
  CInstance* late = game.Create("obj_phone");
  game.Set(late, "start_animation", 0);
  Touch(trigger, player);
  Touch(trigger, player);
  for (CInstance* phone : {phones[0], phones[1], late}) EXPECT_EQ(game.Get(phone, "start_animation").real(), 0);
}

TEST_F(TextTriggerTest, AnotherKindNeverFiresAndNoPhoneOnlySpendsTheTrigger) {
  CInstance* player = game.Create("obj_dodor");
  CInstance* other = game.Create("obj_text_trigger");
  game.Set(other, "trigger", "door trigger");
  CInstance* empty = game.Create("obj_text_trigger");
  // Touched while no phone exists: it is spent anyway, so the phone created afterwards stays at 0
  // on the next touch.
  Touch(empty, player);
  EXPECT_EQ(game.Get(empty, "triggered").real(), 1);
  CInstance* phone = game.Create("obj_phone");
  game.Set(phone, "start_animation", 0);
  Touch(other, player);
  Touch(empty, player);
  EXPECT_EQ(game.Get(other, "triggered").real(), 0);
  EXPECT_EQ(game.Get(phone, "start_animation").real(), 0);
}

}  // namespace
}  // namespace xyl::test
