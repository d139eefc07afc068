#include "runner/Runner/PrepareGame.h"

#include <gmock/gmock.h>

#include "runner/Runner/LoadGameFixture.h"

namespace {

class PrepareGameTest : public LoadGameFixture {
 protected:
  void TearDown() override {
    PrepareGame_ResetSteps();
    LoadGameFixture::TearDown();
  }
};

bool Fail() { return false; }
bool Pass() { return true; }

constexpr const char kAllTexts[] =
    "Extension_Prepare() \nCode_Constant_Prepare() \nScript_Prepare() \nTimeLine_Prepare() \n"
    "Object_Prepare() \nRoom_Prepare() \nSound_Prepare() \nInitGraphics() \nFinished PrepareGame() \n";

TEST_F(PrepareGameTest, AllStepsRunInOrder) {
  PrepareGame_Steps().roomPrepare = Fail;  // its result is not checked
  EXPECT_TRUE(Game_PrepareSteps());
  EXPECT_EQ(console_.Silent(), kAllTexts);
  EXPECT_TRUE(Boxes().empty());
}

struct FailCase {
  const char* name;
  bool (*PrepareGameSteps::*step)();
  const char* lastText;
  const char* message;
};

class PrepareGameFailTest : public PrepareGameTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(PrepareGameFailTest, StopsWithItsMessage) {
  const FailCase& c = GetParam();
  PrepareGame_Steps().scriptPrepare = Pass;
  PrepareGame_Steps().*(c.step) = Fail;
  EXPECT_FALSE(Game_PrepareSteps());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{c.message}));
  const std::string silent = console_.Silent();
  EXPECT_EQ(silent.substr(silent.size() - std::string(c.lastText).size()), c.lastText);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PrepareGameFailTest,
    ::testing::Values(
        FailCase{"Extension", &PrepareGameSteps::extensionPrepare, "Extension_Prepare() \n",
                 "Failed to prepare extension packages."},
        FailCase{"Constants", &PrepareGameSteps::constantPrepare, "Code_Constant_Prepare() \n",
                 "Failed to define the constants."},
        FailCase{"Scripts", &PrepareGameSteps::scriptPrepare, "Script_Prepare() \n", "Failed to compile the scripts."},
        FailCase{"TimeLines", &PrepareGameSteps::timeLinePrepare, "TimeLine_Prepare() \n",
                 "Failed to compile the actions in the time lines."},
        FailCase{"Objects", &PrepareGameSteps::objectPrepare, "Object_Prepare() \n",
                 "Failed to compile the actions in the objects."},
        FailCase{"Sounds", &PrepareGameSteps::soundPrepare, "Sound_Prepare() \n", "Failed to prepare the sounds."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrepareGameTest, AnInvalidOptionConstantFailsTheConstantStep) {
  auto w = MinimalWriter();
  datafile::OptionsDef o;
  o.constants = {{"9 bad name", "1"}};
  datafile::AddOptionsChunk(w, o);
  ASSERT_TRUE(Load(Finish(w).bytes));
  EXPECT_FALSE(Game_PrepareSteps());
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "Failed to define the constants.");
}

}  // namespace
