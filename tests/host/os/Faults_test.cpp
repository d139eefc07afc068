#include "host/os/Faults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(HostFaults, SignalsMapToFaultKinds) {
  EXPECT_EQ(host::FaultKindOf(SIGSEGV), host::FaultKind::kBadAccess);
  EXPECT_EQ(host::FaultKindOf(SIGBUS), host::FaultKind::kBadAccess);
  EXPECT_EQ(host::FaultKindOf(SIGFPE), host::FaultKind::kArithmetic);
  EXPECT_EQ(host::FaultKindOf(SIGILL), host::FaultKind::kIllegalInstruction);
  EXPECT_EQ(host::FaultKindOf(SIGABRT), host::FaultKind::kAbort);
  EXPECT_EQ(host::FaultKindOf(SIGTERM), host::FaultKind::kOther);
}

TEST(HostFaults, WriteRawWritesEveryByte) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string text(3000, 'x');
  host::WriteRaw(fds[1], text.data(), text.size());
  close(fds[1]);
  std::string read;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  EXPECT_EQ(read, text);
}

TEST(HostFaults, WriteRawToAClosedDescriptorGivesUp) {
  host::WriteRaw(-1, "lost", 4);  // returns instead of looping
}

void Report(int signal, const void*) {
  const char text[] = "fault handled\n";
  host::WriteRaw(STDERR_FILENO, text, sizeof text - 1);
  std::_Exit(signal == SIGABRT ? 3 : 4);
}

TEST(HostFaultsDeathTest, AFaultReachesTheHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::InstallFaultHandler(&Report);
        raise(SIGABRT);
      },
      ::testing::ExitedWithCode(3), "fault handled");
}

}  // namespace
