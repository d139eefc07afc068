// The fuzz targets' worlds are built only under clang with libFuzzer; their set-ups are run here,
// each in a process of its own (they install the subsystems and change the built-in table for
// good), so a set-up the runner has moved away from is seen in the normal build. The process is a
// fresh one, not a fork: a fork of this one could inherit a collector thread's state without the
// thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "fuzz/FuzzVM.h"
#include "runner/Code/ErrorReporting.h"

namespace fuzz_world_test {

struct Harness {
  const char* name;
  std::function<void()> run;
};

// The data-file target's input: the sample game loaded, then freed as at shut-down, twice.
void LoadAndFree() {
  fuzz::QuietConsoles();
  Runner_InstallSubsystems();
  const datafile::DataFile game = datafile::SampleGame();
  for (int round = 0; round < 2; ++round) {
    fuzz::QuietErrors();
    ErrorDialog_Seams().showMessageBox = [](const char*, const char*) {};
    LoadGame_SetImage(game.bytes.data(), game.bytes.size());
    ScanGameHeaderChunks();
    fuzz::Check(LoadGameData(), "the sample game did not load");
    fuzz::FreeGame();
  }
}

void RunSeeds() {
  for (const auto& [name, bytes] : fuzz::vm::Seeds()) fuzz::vm::Run(bytes.data(), bytes.size());
}

TEST(FuzzWorldDeathTest, EveryTargetsWorldStartsAndTakesAnInput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char program[] = "fuzz";
  char* argv[] = {program, nullptr};
  // Each set-up, then an input of its target's kind: the world put back from its save, the
  // bytecode seeds run over it, the sample game loaded and freed.
  const Harness harnesses[] = {
      {"saved games", [] {
         fuzz::StartWorld();
         fuzz::RestoreWorld();
       }},
      {"bytecode", [&] {
         fuzz::vm::Start(1, argv, 0);
         RunSeeds();
       }},
      {"bytecode with the object model", [&] {
         fuzz::vm::Start(1, argv, kHeader_ObjectModel);
         RunSeeds();
       }},
      {"data file", LoadAndFree},
  };
  for (const Harness& harness : harnesses) {
    // A set-up that fails says why on the error output and aborts.
    EXPECT_EXIT(
        {
          harness.run();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << harness.name;
  }
}

}  // namespace fuzz_world_test
