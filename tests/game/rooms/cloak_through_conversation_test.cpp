// Vudodu cloaked as she walks into a conversation on a mission floor of the generated game: the
// cloak's timer stands still for the whole talk and the guards still cannot see her, and the cloak
// does not follow her onto the floor the talk leads to.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace cloak_through_conversation_test {

constexpr int kSpace = 32;

class CloakThroughConversation : public EveryGeneratedRoom {};

TEST_F(CloakThroughConversation, TheTalkHoldsTheCloakAndTheNextFloorStartsHerUncloaked) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_9_3"));
  const int room = CurrentRoomIndex;
  CInstance* vudodu = Player();
  ASSERT_NE(vudodu, nullptr);
  ASSERT_EQ(game.Instances("obj_spider").size(), 1u);
  for (CInstance* gate : game.Instances("obj_ability_allow")) game.Call("instance_destroy", {gate->id});
  game.Step();
  game.Set(vudodu, "allow_invis", 1);
  game.Set(vudodu, "hp", 100000);
  const std::vector<CInstance*> talks = game.Instances("o_speech_collide");
  ASSERT_EQ(talks.size(), 1u);

  Tap(game.Global("q_ability_keyboard").int32());
  ASSERT_EQ(Var(vudodu, "invisible"), 1);
  ASSERT_TRUE(WalkIntoConversation(vudodu, talks[0]));
  ASSERT_EQ(Var(vudodu, "invisible"), 1) << "the walk is shorter than the cloak";
  const double held = vudodu->alarm[4];
  game.Step(300);
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(vudodu->alarm[4], held) << "the cloak's timer stands still while she talks";
  EXPECT_EQ(Var(vudodu, "invisible"), 1);
  EXPECT_EQ(game.Global("PlayerInvisible").real(), 1);

  // Talked through (space, and a click for the answers) to the floor the talk leads to, where she
  // stands again.
  CInstance* next = nullptr;
  for (int i = 0; i < 3000 && next == nullptr; ++i) {
    if (i % 20 == 0) {
      Tap(kSpace);
      IO_PostMouseDown(1, 0, 0);
      game.Step();
      IO_PostMouseUp(1, 0, 0);
    }
    game.Step();
    if (CurrentRoomIndex != room) next = Player();
  }
  ASSERT_NE(next, nullptr);
  game.Step();
  EXPECT_EQ(Var(next, "invisible"), 0);
  EXPECT_EQ(Var(next, "can_invisibility"), 1);
  EXPECT_EQ(game.Global("PlayerInvisible").real(), 0) << "the guards of the new floor can see her";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace cloak_through_conversation_test
}  // namespace xyl::test
