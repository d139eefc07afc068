// Games run one after another in one process (game_restart, then "-exit" to another file or the
// same one): each run's sprites draw from the pages of the file it loaded, and the 3-D state of a
// first-generation game does not outlive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "tools/datafile/CodeChunks.h"

namespace second_game_test {

// Draws sprite 0 into a new 4 x 4 surface and says the surface's top left pixel (string 0 is the
// game's name); the process's first run restarts the game, every later one ends with 0.
const char* const kTexturesProgram = R"(
    push.d 4
    conv.d.v
    push.d 4
    conv.d.v
    call.i surface_create 2
    pop.v.v -5:surf
    push.v -5:surf
    call.i surface_set_target 1
    popz.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    call.i draw_sprite 4
    popz.v
    call.i surface_reset_target 0
    popz.v
    push.d 0
    conv.d.v
    push.d 0
    conv.d.v
    push.v -5:surf
    call.i surface_getpixel 3
    push.s 0
    conv.s.v
    call.i fixture_say 2
    popz.v
    call.i fixture_step 0
    push.d 1.5
    set.gt.d.v
    bt again
    call.i game_restart 0
    popz.v
    b out
  again:
    push.d 0
    conv.d.v
    call.i fixture_end 1
    popz.v
  out:)";

// A game of one 4 x 4 sprite of `colour` (0xBBGGRR) on the last of `pages` pages, whose object
// draws it in its Create event.
std::vector<uint8_t> TexturesGame(const std::string& name, uint32_t colour, int pages) {
  std::string error;
  const auto addChunks = [&](datafile::DataFileWriter& w, const datafile::AssembledCode& code) {
    datafile::VariablesDef vars;
    vars.globalCount = 1;
    vars.maxLocals = 1;
    std::vector<datafile::CodeRef> uses;
    for (const auto& use : code.variables) uses.push_back({0, use.offset});
    vars.variables = {{"surf", -5, 0, uses}};
    datafile::AddVariableChunk(w, vars);
    e2e::AddOneSprite(w, name, colour | 0xFF000000u, pages, true);  // a colour's bytes are red, green, blue
  };
  std::vector<uint8_t> bytes = e2e::OneEventGame(name, "obj_" + name, "rm_" + name, 0,
                                                 "xyl_Object_obj_" + name + "_Create_0", kTexturesProgram, &error,
                                                 {name, "surf"}, 2, addChunks);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// The process's first run creates a model, pushes the transform stack and leaves a primitive begun
// on the sprite's page item, then ends. The next adds a textured vertex before any begin, and says
// the id its first model gets and whether the transform stack is empty (string 0 is the game's name).
const char* const k3DProgram = R"(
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
std::vector<uint8_t> Game3D(const std::string& name) {
  std::string error;
  const auto addSprite = [&](datafile::DataFileWriter& w, const datafile::AssembledCode&) {
    e2e::AddOneSprite(w, name, 0xFF0000FFu, 1, false);
  };
  std::vector<uint8_t> bytes = e2e::OneEventGame(name, "obj_" + name, "rm_" + name, 0,
                                                 "xyl_Object_obj_" + name + "_Create_0", k3DProgram, &error, {name}, 1,
                                                 addSprite);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

struct Case {
  const char* label;
  const char* exitFile;  // what "-exit" names after one.win
  std::vector<std::string> expected;
};

// Runs one.win then each case's exit file in one process and checks what the games said.
void ExpectRuns(const char* scratch, const std::vector<uint8_t>& one, const std::vector<uint8_t>& two,
                const std::vector<Case>& cases) {
  e2e::ScratchDir dir(scratch);
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "one.win").string(), one, &error)) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "two.win").string(), two, &error)) << error;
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

// Red in game one (one page), green in game two (its sprite on its third page); the first run of
// game one restarts it once.
TEST(SecondGameE2ETest, EachGameDrawsFromItsOwnPages) {
  ExpectRuns("e2e_second_game_textures", TexturesGame("one", 0x0000FF, 1), TexturesGame("two", 0x00FF00, 3),
             {{"another file", "two.win", {"fixture: one 255", "fixture: one 255", "fixture: two 65280"}},
              {"the same file", "one.win", {"fixture: one 255", "fixture: one 255", "fixture: one 255"}}});
}

// The next game starts with no primitive begun, an empty model table and an empty transform stack.
TEST(SecondGameE2ETest, TheNextGameStartsWithoutThe3DStateOfTheLast) {
  ExpectRuns("e2e_second_game_3d", Game3D("one"), Game3D("two"),
             {{"another file", "two.win", {"fixture: two 0", "fixture: two 1"}},
              {"the same file", "one.win", {"fixture: one 0", "fixture: one 1"}}});
}

}  // namespace second_game_test
