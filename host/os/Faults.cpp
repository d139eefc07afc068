#include "host/os/Faults.h"

#include <assert.h>
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>

namespace host {

namespace {

constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char g_AltStack[kAltStackSize];
FaultHandler g_Handler = nullptr;
std::atomic<CheckReportHandler> g_CheckHandler{nullptr};

// Where the fault happened: the instruction that raised it. The signal's own address field is
// the memory touched, or for a signal sent by raise or kill no address at all (the sender's ids).
const void* FaultingInstruction(const siginfo_t* info, const void* context) {
  if (context != nullptr) {
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(machine->gregs[REG_RIP]);
#elif defined(__i386__)
    return reinterpret_cast<const void*>(machine->gregs[REG_EIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(machine->pc);
#else
    (void)machine;
#endif
  }
  const bool fromTheKernel = info != nullptr && info->si_code > 0;
  return fromTheKernel && (info->si_signo == SIGILL || info->si_signo == SIGFPE) ? info->si_addr : nullptr;
}

void OnSignal(int signal, siginfo_t* info, void* context) { g_Handler(signal, FaultingInstruction(info, context)); }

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

void SetCheckReportHandler(CheckReportHandler handler) { g_CheckHandler.store(handler); }

void WriteRaw(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t done = write(fd, text, length);
    if (done <= 0) return;
    text += done;
    length -= static_cast<size_t>(done);
  }
}

}  // namespace host

// The C library has no hook for its assertion report: its reporting routine is taken over here
// and hands on to the library's own one when no handler takes the report.
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line,
                              const char* function) noexcept {
  if (host::CheckReportHandler handler = host::g_CheckHandler.load()) {
    handler(host::kCheckAssertion, file, static_cast<int>(line), program_invocation_short_name);
  }
  using Report = void (*)(const char*, const char*, unsigned int, const char*);
  if (auto report = reinterpret_cast<Report>(dlsym(RTLD_NEXT, "__assert_fail"))) report(assertion, file, line, function);
  std::abort();
}
