// Programs start from a path and an argument vector: no shell reads either, so quotes, blanks,
// ';', '$()' and back-quotes reach the child as they are.
#include "host/os/Process.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

// Writes an executable that stores its arguments, one a line, in "args.txt" of its working
// directory.
std::string WriteArgumentDumper(const testkit::ScratchDir& dir, const std::string& name) {
  const std::string path = dir.File(name);
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HostSpawn, NamesAndArgumentsWithShellCharactersReachTheChildUnchanged) {
  testkit::ScratchDir dir("spawn");
  const std::string program = WriteArgumentDumper(dir, "it's a \"prog\"; $(touch pwned1) `touch pwned2`");
  const std::vector<std::string> args = {"a b", "\"q\"", ";", "$(touch pwned3)", "`touch pwned4`", "x'y", ""};
  host::os::ProcessHandle process;
  ASSERT_TRUE(host::os::SpawnProgram(program.c_str(), args, dir.path().c_str(), &process));
  host::os::WaitProcess(&process);
  EXPECT_EQ(host::os::ProcessExitCode(process), 0);
  EXPECT_EQ(ReadAll(dir.File("args.txt")), "a b\n\"q\"\n;\n$(touch pwned3)\n`touch pwned4`\nx'y\n\n");
  for (const char* planted : {"pwned1", "pwned2", "pwned3", "pwned4"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.File(planted))) << planted;
  }
}

// A file the runner holds open without close-on-exec (fopen without "e") stays out of the child.
TEST(HostSpawn, TheChildHoldsOnlyTheStandardStreams) {
  testkit::ScratchDir dir("spawnfds");
  FILE* held = std::fopen(dir.File("held.bin").c_str(), "w+b");
  ASSERT_NE(held, nullptr);
  host::os::ProcessHandle process;
  ASSERT_TRUE(host::os::SpawnProgram("sh", {"-c", "ls -l /proc/self/fd > fds.txt"}, dir.path().c_str(), &process));
  host::os::WaitProcess(&process);
  std::fclose(held);
  const std::string listing = ReadAll(dir.File("fds.txt"));
  EXPECT_NE(listing.find("fds.txt"), std::string::npos) << listing;  // the listing's own output
  EXPECT_EQ(listing.find("held.bin"), std::string::npos) << listing;
}

TEST(HostSpawn, FailsForAMissingProgramOrDirectory) {
  testkit::ScratchDir dir("spawn");
  host::os::ProcessHandle process;
  EXPECT_FALSE(host::os::SpawnProgram(dir.File("absent").c_str(), {}, nullptr, &process));
  EXPECT_FALSE(host::os::SpawnProgram("kw-no-such-program-anywhere", {}, nullptr, &process));
  EXPECT_FALSE(host::os::SpawnProgram(nullptr, {}, nullptr, &process));
  EXPECT_FALSE(host::os::SpawnProgram("true", {}, dir.File("no-dir").c_str(), &process));
}

TEST(HostSpawn, RunningUntilTheChildEndsThenItsExitCode) {
  host::os::ProcessHandle process;
  ASSERT_TRUE(host::os::SpawnProgram("sh", {"-c", "exit 7"}, nullptr, &process));
  while (host::os::ProcessRunning(&process)) {
  }
  EXPECT_EQ(host::os::ProcessExitCode(process), 7);
}

// A dialog program is run on the asynchronous dialogs' own thread while the game may start and
// wait on programs of its own: each side reads back its own child's exit code.
TEST(HostSpawn, ExitCodesOfChildrenWaitedOnFromTwoThreads) {
  int capturedWrong = 0;
  std::thread dialogs([&capturedWrong] {
    for (int i = 0; i < 40; ++i) {
      std::string out;
      int code = -1;
      if (!host::os::RunCaptured("sh", {"-c", "exit 3"}, &out, &code) || code != 3) ++capturedWrong;
    }
  });
  int spawnedWrong = 0;
  for (int i = 0; i < 40; ++i) {
    host::os::ProcessHandle process;
    if (!host::os::SpawnProgram("sh", {"-c", "exit 5"}, nullptr, &process)) {
      ++spawnedWrong;
      continue;
    }
    while (host::os::ProcessRunning(&process)) {
    }
    if (host::os::ProcessExitCode(process) != 5) ++spawnedWrong;
  }
  dialogs.join();
  EXPECT_EQ(capturedWrong, 0);
  EXPECT_EQ(spawnedWrong, 0);
}

TEST(HostSpawn, PriorityLevelsMapToNiceness) {
  const int table[][2] = {{-3, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5}, {2, -10}, {3, -20}, {7, 0}, {-9, 0}};
  for (const auto& row : table) EXPECT_EQ(host::os::PriorityNiceness(row[0]), row[1]) << row[0];
}

}  // namespace

namespace {

TEST(HostSpawn, ADetachedChildIsReapedAtTheNextStart) {
  host::os::ProcessHandle first;
  ASSERT_TRUE(host::os::SpawnProgram("true", {}, nullptr, &first));
  const int pid = first.pid;
  host::os::DetachProcess(&first);
  EXPECT_EQ(first.pid, -1);
  // Give the child time to end, then start another: the first one is collected.
  host::os::ProcessHandle second;
  for (int i = 0; i < 200 && std::filesystem::exists("/proc/" + std::to_string(pid) + "/stat"); ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    if (s.find(") Z ") != std::string::npos) break;  // ended, not yet reaped
    usleep(5000);
  }
  ASSERT_TRUE(host::os::SpawnProgram("true", {}, nullptr, &second));
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
  host::os::WaitProcess(&second);
}

}  // namespace
