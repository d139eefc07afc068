// A first-generation game that builds, draws and keeps 3-D models through the real executable: it
// ends with its own exit code, and nothing of the models is left behind at the end of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"

namespace models_e2e_test {

// Two models: a closed cylinder drawn untextured, and an empty one; then the game ends with 3.
const char* const kCreate = R"(
    call.i d3d_model_create 0
    popz.v
    call.i d3d_model_create 0
    popz.v
    push.d 24
    conv.d.v
    push.d 1
    conv.d.v
    push.d 1
    conv.d.v
    push.d 1
    conv.d.v
    push.d 10
    conv.d.v
    push.d 10
    conv.d.v
    push.d 10
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    call.i d3d_model_cylinder 11
    popz.v
    push.d -1
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    call.i d3d_model_draw 5
    popz.v
    push.d 3
    conv.d.v
    call.i fixture_end 1
    popz.v)";

TEST(ModelsE2ETest, AGameThatKeepsItsModelsEndsWithItsOwnCode) {
  e2e::ScratchDir dir("e2e_models");
  std::string error;
  const std::vector<uint8_t> game = e2e::OneEventGame("ModelsE2E", "obj_models", "rm_models", 0,
                                                      "xyl_Object_obj_models_Create_0", kCreate, &error, {}, 1);
  ASSERT_FALSE(game.empty()) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "game.win").string(), game, &error)) << error;
  const e2e::RunResult run =
      e2e::RunIn(dir.path(), "env KW_FIXTURE_BYTECODE=1 '" KW_FIXTURE_EXECUTABLE "' -game game.win -headless");
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
}

}  // namespace models_e2e_test
