// The real executable opens the graphics device under -headless with no X server: SDL's
// offscreen driver stands in for the screen.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DisplayE2ETest, HeadlessOpensTheDeviceBeforeTheGameDataIsRead) {
  const testkit::ScratchDir scratch("e2e_display");
  const fs::path& dir = scratch.path();
  // The device opens once the file is found and before its chunks are read, so any bytes do.
  std::ofstream(dir / "game.win") << "not a game";
  const e2e::RunResult run =
      e2e::RunIn(dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(KW_EXECUTABLE) +
                          "' -headless -game game.win -debugoutput start.log");
  EXPECT_EQ(run.exitCode, 1) << run.output;

  std::ifstream in(dir / "start.log");
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  const size_t init = log.find("GR_D3D_Init()\n");
  const size_t opened = log.find("DirectX11: Using ");
  const size_t failed = log.find("Failed to load the game");
  ASSERT_NE(init, std::string::npos) << log;
  ASSERT_NE(opened, std::string::npos) << log;
  ASSERT_NE(failed, std::string::npos) << log;
  EXPECT_LT(init, opened);
  EXPECT_LT(opened, failed);
  EXPECT_EQ(log.find("Win32 function failed"), std::string::npos) << log;
  EXPECT_EQ(run.output.find("Win32 function failed"), std::string::npos) << run.output;
}

}  // namespace
