/*
 * Checks what a crash prints and how the process ends. The report's text is read back through a
 * pipe inside the test process, with open StackTraceScope objects supplying the stack names. The
 * paths that end the process run as death tests, where a child installs the handlers, fails on
 * purpose and must exit with code 1. The child sends stdout to stderr first, because a death test
 * matches its pattern against stderr only.
 */
#include "runner/Runner/CrashHandler.h"

// These tests call the C library's assertion failure, which assert.h declares only without NDEBUG.
#undef NDEBUG
#include <assert.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "runner/Code/StackTrace.h"
#include "runner/Code/VM.h"
#include "runner/Runner/RunnerTestState.h"

namespace crash_handler_test {

// The whole report is written before any of it is read, so it has to fit in the pipe's buffer.
// Closing the write end first is what lets the read loop see end of file instead of waiting
// forever.
std::string ReportText(uint32_t code, const void* address) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  Headless_WriteExceptionReport(fds[1], code, address);
  close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  return text;
}

TEST(CrashHandler, ReportListsTheCallStack) {
  RunnerStateGuard guard;
  // No interpreter is built yet, so no running code is named after the stack.
  StackTraceScope outer("gml_Script_player_state_idle");
  StackTraceScope inner("gml_Script_input_check");
  // Names come out innermost first: the scope opened last heads the list.
  EXPECT_EQ(ReportText(0xc0000005u, reinterpret_cast<void*>(0x1234)),
            "\nException detected during headless!\nXYL stack frame is!\n"
            "gml_Script_input_check\ngml_Script_player_state_idle\n"
            "Exception happened code=c0000005 address=0x1234\n");
  EXPECT_EQ(VM_CurrentCodeName(), nullptr);
}

TEST(CrashHandler, ReportWithoutRunningCode) {
  RunnerStateGuard guard;
  // With no scope open, the exception line directly follows the heading, and a null address prints
  // as (nil).
  EXPECT_EQ(ReportText(0x40000015u, nullptr),
            "\nException detected during headless!\nXYL stack frame is!\n"
            "Exception happened code=40000015 address=(nil)\n");
}

TEST(CrashHandler, SignalsMapToExceptionCodes) {
  EXPECT_EQ(Headless_ExceptionCode(SIGSEGV), 0xc0000005u);
  EXPECT_EQ(Headless_ExceptionCode(SIGBUS), 0xc0000005u);
  EXPECT_EQ(Headless_ExceptionCode(SIGFPE), 0xc0000094u);
  EXPECT_EQ(Headless_ExceptionCode(SIGILL), 0xc000001du);
  EXPECT_EQ(Headless_ExceptionCode(SIGABRT), 0x40000015u);
}

void CrashOnPurpose(int signal) {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  Headless_InstallCrashHandlers();
  raise(signal);
}

TEST(CrashHandlerDeathTest, AFaultPrintsTheReportAndExitsWithOne) {
  // The threadsafe style starts the test binary afresh for the child instead of only forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGABRT, SIGBUS}) {
    EXPECT_EXIT(CrashOnPurpose(signal), ::testing::ExitedWithCode(1),
                "\nException detected during headless!\nXYL stack frame is!\n"
                "Exception happened code=[0-9a-f]{8} address=")
        << signal;
  }
}

TEST(CrashHandlerDeathTest, HeadlessErrorHandlerExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Headless_ErrorHandler(2, "Room.cpp", 42, "kestrune");
      },
      ::testing::ExitedWithCode(1), "Error type 2 at Room.cpp line 42 in kestrune");
}

TEST(CrashHandlerDeathTest, AFailedRuntimeCheckUnderHeadlessEndsThroughTheErrorHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Headless_InstallCrashHandlers();
        __assert_fail("room != nullptr", "Room.cpp", 42, "void Room_Step()");  // what a false assert calls
      },
      ::testing::ExitedWithCode(1), "Error type 2 at Room.cpp line 42 in [^ ]+");
}

}  // namespace crash_handler_test
