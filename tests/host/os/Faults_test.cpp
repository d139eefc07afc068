/*
 * Checks how signals and failed assertions reach the installed handlers, and the raw writer those
 * handlers report with. A handler that runs for a fault ends the process, so those tests run in a
 * death test's child, where the handler is also installed, and the parent judges the exit code and
 * the text on stderr. Each handler exits with a code of its own, which shows which one ran.
 */
#include "host/os/Faults.h"

// These tests call the C library's assertion failure, which assert.h declares only without NDEBUG.
#undef NDEBUG
#include <assert.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  // The pipe is filled before anything reads it, so the text has to fit in the pipe's buffer, or
  // the write would block for good.
  const std::string text(3000, 'x');
  host::WriteRaw(fds[1], text.data(), text.size());
  // The read loop below ends only at end of file, which comes once the write end is closed.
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
  // The size less one leaves out the terminating null.
  host::WriteRaw(STDERR_FILENO, text, sizeof text - 1);
  // _Exit skips the exit handlers and static destructors, which may not be run from a signal
  // handler. Code 3 confirms that the handler was given SIGABRT; another signal would give 4.
  std::_Exit(signal == SIGABRT ? 3 : 4);
}

TEST(HostFaultsDeathTest, AFaultReachesTheHandler) {
  // The threadsafe style runs the test binary afresh for the child instead of going on from a bare
  // fork, which is unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::InstallFaultHandler(&Report);
        raise(SIGABRT);
      },
      ::testing::ExitedWithCode(3), "fault handled");
}

// The address handed on is that of the faulting instruction, which lies in loaded code: not the
// memory touched (null for a null read) nor, for a raised signal, the sender's process id.
void ReportWhere(int, const void* address) {
  Dl_info info{};
  // dladdr succeeds only for an address inside a loaded object, so a null pointer, a process id or
  // a heap address reports "nowhere".
  const char* where = address != nullptr && dladdr(address, &info) != 0 ? "in loaded code\n" : "nowhere\n";
  host::WriteRaw(STDERR_FILENO, where, std::strlen(where));
  std::_Exit(6);
}

// The volatile access and the ban on inlining keep the compiler from seeing the null pointer at
// the read and dropping or replacing it.
[[gnu::noinline]] int ReadThrough(volatile int* pointer) { return *pointer; }

TEST(HostFaultsDeathTest, TheHandlerGetsTheFaultingInstruction) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::InstallFaultHandler(&ReportWhere);
        raise(SIGABRT);
      },
      ::testing::ExitedWithCode(6), "in loaded code");
  // Here the touched address is null while the instruction lies in ReadThrough, so passing on the
  // wrong one would print "nowhere".
  EXPECT_EXIT(
      {
        host::InstallFaultHandler(&ReportWhere);
        volatile int* nowhere = nullptr;
        std::printf("%d\n", ReadThrough(nowhere));
      },
      ::testing::ExitedWithCode(6), "in loaded code");
}

// A false assert reports through __assert_fail; the tests call it as the macro does.
void ReportCheck(int type, const char* file, int line, const char* module) {
  std::fprintf(stderr, "check %d %s:%d in %s\n", type, file, line, module);
  std::_Exit(5);
}

// Unlike ReportCheck this handler returns, which lets the C library go on with its own report and
// abort.
void NoteCheck(int type, const char*, int line, const char*) { std::fprintf(stderr, "noted %d %d\n", type, line); }

TEST(HostFaultsDeathTest, AFailedAssertionReachesTheCheckHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::SetCheckReportHandler(&ReportCheck);
        __assert_fail("count > 0", "Room.cpp", 42, "void Room::Step()");
      },
      ::testing::ExitedWithCode(5), "check 2 Room.cpp:42 in [^ ]+");
}

// Setting a handler and then null shows that null removes the earlier one: ReportCheck would have
// exited with code 5 instead of dying by SIGABRT.
TEST(HostFaultsDeathTest, WithoutAHandlerTheCLibraryReportsAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::SetCheckReportHandler(&ReportCheck);
        host::SetCheckReportHandler(nullptr);
        __assert_fail("count > 0", "Room.cpp", 42, "void Room::Step()");
      },
      ::testing::KilledBySignal(SIGABRT), "Room.cpp:42: void Room::Step\\(\\): Assertion `count > 0' failed");
}

// The pattern wants both texts in this order: the handler's note first, then the library's
// message.
TEST(HostFaultsDeathTest, AHandlerThatReturnsLeavesTheCLibrarysReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::SetCheckReportHandler(&NoteCheck);
        __assert_fail("count > 0", "Room.cpp", 42, "void Room::Step()");
      },
      ::testing::KilledBySignal(SIGABRT), "noted 2 42\n.*Assertion `count > 0' failed");
}

}  // namespace
