// Requirements: the empty text always passes; "<variable><sign><number>" is checked against the
// current character; anything else, or no character, fails without an error.
#include <gtest/gtest.h>

#include <string>

#include "game/dialogue/DialogueGame.h"
#include "game/framework/GameCode.h"

namespace xyl {
// Stats of the test character.
KW_INSTANCE_VARS(hp, energy, kills, medkit_amount, invisibility_amount);
}  // namespace xyl

namespace xyl::test {
namespace {

class DialogSkillcheckTest : public DialogueGameTest {};

TEST_F(DialogSkillcheckTest, RequirementsAreCheckedAgainstTheCharacter) {
  LoadGame({{"obj_player_parent"}, {"obj_test_player_stand_in", "obj_player_parent"}, {"obj_ziv", "obj_test_player_stand_in", false, false}});
  // Without a character only the empty requirement passes.
  EXPECT_EQ(Run("dialog_skillcheck", {""}).real(), 1);
  EXPECT_EQ(Run("dialog_skillcheck", {"hp>50"}).real(), 0);
  CInstance* ziv = game.Create("obj_ziv");
  game.Set(ziv, "hp", 60);
  game.Set(ziv, "energy", 2);
  game.Set(ziv, "kills", "many");
  game.Set(ziv, "medkit_amount", 2);
  game.Set(ziv, "invisibility_amount", 0);
  struct Case {
    const char* requirement;
    int expected;
  } cases[] = {
      {"", 1},
      {"hp>50", 1},
      {"hp > 60", 0},
      {"hp>=60", 1},
      {"hp<=59.5", 0},
      {"energy=2", 1},
      {"energy<2", 0},
      {"energy<3", 1},
      {"str>3", 0},       // no such variable
      {"kills=3", 0},     // not a number
      {"medkit_amount>1", 1},
      {"invisibility_amount>=1", 0},
      {"invisibility_amount=0", 1},
      {"hp", 0},          // no sign
      {"hp>", 0},         // no number
      {">5", 0},          // no variable
      {"hp>5x", 0},       // trailing text
      {"hp=>5", 0},       // no such sign
      {"Enter an answer here", 0},
      {"stim_amount>0", 0},  // a statistic this character never set
      {"max_hp<=100", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("dialog_skillcheck", {c.requirement}).real(), c.expected) << "\"" << c.requirement << "\"";
  }
  EXPECT_EQ(Run("dialog_skillcheck", {5}).real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
