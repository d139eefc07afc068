// Games run one after another in one process (game_restart, then "-exit" to another file or the
// same one): each run's sprites draw from the pages of the file it loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BytecodeFixture.h"
#include "e2e/E2ESupport.h"
#include "tools/datafile/CodeChunks.h"

namespace second_game_textures_test {

// Draws sprite 0 into a new 4 x 4 surface and says the surface's top left pixel (string 0 is the
// game's name); the process's first run restarts the game, every later one ends with 0.
std::string Program() {
  return R"(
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
}

// A game of one 4 x 4 sprite of `colour` (0xBBGGRR) on the last of `pages` pages, whose object
// draws it in its Create event.
std::vector<uint8_t> Game(const std::string& name, uint32_t colour, int pages) {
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
                                                 "xyl_Object_obj_" + name + "_Create_0", Program().c_str(), &error,
                                                 {name, "surf"}, 2, addChunks);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

TEST(SecondGameTexturesE2ETest, EachGameDrawsFromItsOwnPages) {
  struct Case {
    const char* label;
    const char* exitFile;
    std::vector<std::string> expected;
  };
  // Red in game one (one page), green in game two (its sprite on its third page); the first run of
  // game one restarts it once.
  const Case cases[] = {
      {"another file", "two.win", {"fixture: one 255", "fixture: one 255", "fixture: two 65280"}},
      {"the same file", "one.win", {"fixture: one 255", "fixture: one 255", "fixture: one 255"}},
  };
  e2e::ScratchDir dir("e2e_second_game_textures");
  std::string error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "one.win").string(), Game("one", 0x0000FF, 1), &error)) << error;
  ASSERT_TRUE(datafile::WriteFile((dir.path() / "two.win").string(), Game("two", 0x00FF00, 3), &error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const e2e::RunResult run = e2e::RunIn(dir.path(), std::string("env KW_FIXTURE_BYTECODE=1 SDL_VIDEODRIVER=offscreen "
                                                                  "SDL_AUDIODRIVER=dummy '" KW_FIXTURE_EXECUTABLE
                                                                  "' -game one.win -headless -exit ") +
                                                          c.exitFile);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(e2e::FixtureSays(run.output), c.expected) << run.output;
  }
}

}  // namespace second_game_textures_test
