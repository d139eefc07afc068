#include "host/os/Faults.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace host {

namespace {

constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char g_AltStack[kAltStackSize];
FaultHandler g_Handler = nullptr;

void OnSignal(int signal, siginfo_t* info, void*) {
  g_Handler(signal, info != nullptr ? info->si_addr : nullptr);
}

}  // namespace

FaultKind FaultKindOf(int signal) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS:
      return FaultKind::kBadAccess;
    case SIGFPE:
      return FaultKind::kArithmetic;
    case SIGILL:
      return FaultKind::kIllegalInstruction;
    case SIGABRT:
      return FaultKind::kAbort;
    default:
      return FaultKind::kOther;
  }
}

void InstallFaultHandler(FaultHandler handler) {
  g_Handler = handler;
  stack_t stack{};
  stack.ss_sp = g_AltStack;
  stack.ss_size = sizeof g_AltStack;
  stack.ss_flags = 0;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}

void WriteRaw(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t done = write(fd, text, length);
    if (done <= 0) return;
    text += done;
    length -= static_cast<size_t>(done);
  }
}

}  // namespace host
