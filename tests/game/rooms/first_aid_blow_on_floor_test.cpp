// The tutorial floor's First Aid lesson strikes the character as its last line comes up, so that the
// lesson has a wound to heal: walked into the lesson at full health and read line by line, the
// character loses the blow's 20 health points on that line and is briefly stunned; one already hurt
// walks on unharmed. Either way the blow is gone at once and nothing else hurts on the way.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace first_aid_blow_on_floor_test {

constexpr int kSpaceKey = 32;
constexpr double kBlow = 20;
constexpr double kBlowLine = 3;

struct Case {
  const char* what;
  double below;  // health short of full as the lesson opens
  double lost;   // health the blow takes
};

class FirstAidBlowOnFloor : public EveryGeneratedRoom {};

TEST_F(FirstAidBlowOnFloor, TheLessonsLastLineStrikesACharacterAtFullHealthOnce) {
  const Case cases[] = {{"at full health", 0, kBlow}, {"one point short of full", 1, 0}};
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_1_1"}).int32()));
    game.Step(3);
    RemoveGuardsWithoutBodies(game);
    RemoveTurrets();
    CInstance* lesson = nullptr;
    for (CInstance* box : game.Instances("obj_dialogue")) {
      if (game.Get(box, "spawn_damage").real() == 1) lesson = box;
    }
    ASSERT_NE(lesson, nullptr);
    const int lessonId = lesson->id;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    const double full = Var(player, "max_hp");
    game.Set(player, "hp", full - c.below);
    player->SetPosition(lesson->x - 40, lesson->y + 8);
    game.Step(2);
    ASSERT_TRUE(WalkIntoConversation(player, lesson, 600));

    double hp = Var(player, "hp");
    bool struck = false;
    for (int i = 0; i < 1200 && game.Call("instance_exists", {lessonId}).real() != 0; ++i) {
      const double line = Var(lesson, "message_current");
      if (i % 20 == 0) {
        Tap(kSpaceKey);
      } else {
        game.Step();
      }
      EXPECT_TRUE(game.Instances("obj_damage_permanent").empty()) << "the blow waits, at step " << i;
      if (Var(player, "hp") == hp) continue;
      EXPECT_FALSE(struck) << "struck twice";
      struck = true;
      EXPECT_EQ(line + 1, kBlowLine) << "struck as the line after " << line << " came up";
      EXPECT_EQ(hp - Var(player, "hp"), c.lost);
      EXPECT_GT(player->alarm[11], 0) << "a short stun";
      hp = Var(player, "hp");
    }
    EXPECT_EQ(game.Call("instance_exists", {lessonId}).real(), 0) << "the lesson was read to its end";
    EXPECT_EQ(struck, c.lost > 0);
    EXPECT_EQ(Var(player, "hp"), full - c.below - c.lost);
    Collect("rm_1_1");
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace first_aid_blow_on_floor_test
}  // namespace xyl::test
