/*
 * Runs Game_PrepareSteps and checks the text the steps leave on the silent console and the message
 * box a failing one raises. Tests swap single steps for Pass or Fail in the phase table, and the
 * others keep their real routines. A swapped step's text still appears, so it does not come from
 * the routine itself.
 */
#include "runner/Runner/PrepareGame.h"

#include <gmock/gmock.h>

#include "runner/Runner/LoadGameFixture.h"
#include "runner/Runner/Subsystems.h"

namespace prepare_game_test {

class PrepareGameTest : public LoadGameFixture {
 protected:
  void TearDown() override {
    // ReplaceStep writes to a table that outlives the test, so without this a swapped step could
    // leak into later ones.
    Runner_ResetPhases();
    LoadGameFixture::TearDown();
  }
};

bool Fail() { return false; }
bool Pass() { return true; }

constexpr const char kAllTexts[] =
    "Extension_Prepare() \nCode_Constant_Prepare() \nScript_Prepare() \nTimeLine_Prepare() \n"
    "Object_Prepare() \nRoom_Prepare() \nSound_Prepare() \nInitGraphics() \nFinished PrepareGame() \n";

TEST_F(PrepareGameTest, AllStepsRunInOrder) {
  ReplaceStep(RunnerPhase::kPrepareSteps, "Object_Prepare", Pass);  // no objects to report on
  EXPECT_TRUE(Game_PrepareSteps());
  EXPECT_EQ(console_.Silent(), kAllTexts);
  EXPECT_TRUE(Boxes().empty());
}

struct FailCase {
  const char* name;
  const char* step;
  const char* lastText;
  const char* message;
};

class PrepareGameFailTest : public PrepareGameTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(PrepareGameFailTest, StopsWithItsMessage) {
  const FailCase& c = GetParam();
  // Lets the cases for later steps get past the scripts. In the Scripts case the next line
  // overwrites this Pass with Fail, so the two must keep their order.
  ReplaceStep(RunnerPhase::kPrepareSteps, "Script_Prepare", Pass);
  ReplaceStep(RunnerPhase::kPrepareSteps, c.step, Fail);
  EXPECT_FALSE(Game_PrepareSteps());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{c.message}));
  const std::string silent = console_.Silent();
  // Ending on the failing step's text shows that no later step was announced: after
  // TimeLine_Prepare fails, "Object_Prepare()" must not follow.
  EXPECT_EQ(silent.substr(silent.size() - std::string(c.lastText).size()), c.lastText);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PrepareGameFailTest,
    ::testing::Values(
        FailCase{"Extension", "Extension_Prepare", "Extension_Prepare() \n",
                 "Failed to prepare extension packages."},
        FailCase{"Constants", "Code_Constant_Prepare", "Code_Constant_Prepare() \n",
                 "Failed to define the constants."},
        FailCase{"Scripts", "Script_Prepare", "Script_Prepare() \n", "Failed to compile the scripts."},
        FailCase{"TimeLines", "TimeLine_Prepare", "TimeLine_Prepare() \n",
                 "Failed to compile the actions in the time lines."},
        FailCase{"Objects", "Object_Prepare", "Object_Prepare() \n",
                 "Failed to compile the actions in the objects."},
        FailCase{"Sounds", "Sound_Prepare", "Sound_Prepare() \n", "Failed to prepare the sounds."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrepareGameTest, AnInvalidOptionConstantFailsTheConstantStep) {
  auto w = MinimalWriter();
  datafile::OptionsDef o;
  o.constants = {{"9 bad name", "1"}};
  datafile::AddOptionsChunk(w, o);
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_FALSE(Game_PrepareSteps());
  // Stops here when there is no box, as back() needs one. Boxes raised before the last are not
  // checked.
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Failed to define the constants.");
}

}  // namespace prepare_game_test
