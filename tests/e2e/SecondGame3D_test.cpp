// The 3-D state of a first-generation game does not outlive it: the next game run in the same
// process (the file "-exit" names) starts with no primitive begun, an empty model table and an empty
// transform stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"

namespace second_game_3d_test {

// The process's first run creates a model, pushes the transform stack and leaves a primitive begun
// on the sprite's page item, then ends. The next adds a textured vertex before any begin, and says
// the id its first model gets and whether the transform stack is empty (string 0 is the game's name).
const char* const kProgram = R"(
    call.i fixture_step 0
    push.d 1.5
    set.gt.d.v
    bt second
    call.i d3d_model_create 0
    popz.v
    call.i d3d_transform_stack_push 0
    popz.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    call.i sprite_get_texture 2
    push.d 4
    conv.d.v
    call.i d3d_primitive_begin_texture 2
    popz.v
    push.d 1
    conv.d.v
    push.d 1
    conv.d.v
    push.d 0
    conv.d.v
    push.d 4
    conv.d.v
    push.d 4
    conv.d.v
    call.i d3d_vertex_texture 5
    popz.v
    push.d 0
    conv.d.v
    call.i fixture_end 1
    popz.v
    b out
  second:
    push.d 0.5
    conv.d.v
    push.d 0.5
    conv.d.v
    push.d 0
    conv.d.v
    push.d 2
    conv.d.v
    push.d 2
    conv.d.v
    call.i d3d_vertex_texture 5
    popz.v
    call.i d3d_model_create 0
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    call.i d3d_transform_stack_empty 0
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    push.d 0
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

// A first-generation game of one 4 x 4 sprite on one page, whose object runs the program in its
// Create event.
std::vector<uint8_t> Game(const std::string& name) {
  std::string error;
  const auto addSprite = [&](datafile::DataFileWriter& w, const datafile::AssembledCode&) {
    e2e::AddOneSprite(w, name, 0xFF0000FFu, 1, false);
  };
  std::vector<uint8_t> bytes = e2e::OneEventGame(name, "obj_" + name, "rm_" + name, 0,
                                                 "xyl_Object_obj_" + name + "_Create_0", kProgram, &error, {name}, 1,
                                                 addSprite);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

TEST(SecondGame3DE2ETest, TheNextGameStartsWithoutThe3DStateOfTheLast) {
  struct Case {
    const char* label;
    const char* exitFile;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"another file", "two.win", {"fixture: two 0", "fixture: two 1"}},
      {"the same file", "one.win", {"fixture: one 0", "fixture: one 1"}},
  };
  e2e::ScratchDir dir("e2e_second_game_3d");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "one.win").string(), Game("one"), &error)) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "two.win").string(), Game("two"), &error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const e2e::RunResult run = e2e::RunIn(dir.path(), std::string("env KW_FIXTURE_BYTECODE=1 SDL_VIDEODRIVER=offscreen "
                                                                  "SDL_AUDIODRIVER=dummy '" KW_FIXTURE_EXECUTABLE
                                                                  "' -game one.win -headless -exit ") +
                                                          c.exitFile);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(e2e::FixtureSays(run.output), c.expected) << run.output;
  }
}

}  // namespace second_game_3d_test
