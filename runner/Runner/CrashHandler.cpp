/*
 * Turns a fatal fault or a failed runtime check into text on standard output and exit code 1.
 * Installation hands two callbacks to the host layer. The fault path maps the signal to a code,
 * walks the compiled stack frames and formats the last line by hand in a stack buffer. The check
 * path may use stdio, since it does not go through the signal handler.
 */
#include "runner/Runner/CrashHandler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/os/Faults.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/VM.h"

namespace {

bool g_Installed = false;

// Everything below runs inside a signal handler: no allocation, no stdio, no locks.
size_t Length(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

void Write(int fd, const char* text, size_t length) { host::WriteRaw(fd, text, length); }

void Write(int fd, const char* text) { Write(fd, text, Length(text)); }

// Lower-case hexadecimal, at least minDigits digits.
size_t FormatHex(char* out, uint64_t value, int minDigits) {
  char digits[16];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value != 0);
  while (count < minDigits) digits[count++] = '0';
  size_t n = 0;
  while (count > 0) out[n++] = digits[--count];
  return n;
}

void OnFault(int signal, const void* address) {
  Headless_WriteExceptionReport(host::kStandardOutput, Headless_ExceptionCode(signal), address);
  // Skips exit handlers and static destructors, which could touch state the fault left half
  // changed.
  std::_Exit(1);
}

}  // namespace

uint32_t Headless_ExceptionCode(int signal) {
  switch (host::FaultKindOf(signal)) {
    case host::FaultKind::kBadAccess:
      return 0xc0000005u;  // access violation
    case host::FaultKind::kArithmetic:
      return 0xc0000094u;  // integer divide by zero
    case host::FaultKind::kIllegalInstruction:
      return 0xc000001du;  // illegal instruction
    case host::FaultKind::kAbort:
      return 0x40000015u;  // fatal application exit
    case host::FaultKind::kOther:
      break;
  }
  // The signal number stays readable in the low bits: 5 gives e0000005.
  return 0xe0000000u | static_cast<uint32_t>(signal);
}

void Headless_WriteExceptionReport(int fd, uint32_t code, const void* address) {
  Write(fd, "\n");
  Write(fd, "Exception detected during headless!\n");
  Write(fd, "XYL stack frame is!\n");
  // A corrupt list must not loop forever inside the handler.
  int depth = 0;
  for (CompiledStackFrame* frame = StackTrace_Head(); frame != nullptr && depth < 256; frame = frame->previous, ++depth) {
    // Unnamed frames print nothing but still count towards the 256.
    if (frame->name == nullptr) continue;
    Write(fd, frame->name);
    Write(fd, "\n");
  }
  const char* running = VM_CurrentCodeName();
  if (running != nullptr && running[0] != '\0') {
    Write(fd, "Failing function is\n");
    Write(fd, running);
    Write(fd, "\n");
  }
  // The longest line takes 60 bytes: 24 for the prefix, 8 code digits, 9 for the middle, 18 for
  // the address and the newline.
  char line[96];
  size_t n = 0;
  const char* prefix = "Exception happened code=";
  for (const char* p = prefix; *p != '\0'; ++p) line[n++] = *p;
  n += FormatHex(line + n, code, 8);
  const char* middle = " address=";
  for (const char* p = middle; *p != '\0'; ++p) line[n++] = *p;
  if (address == nullptr) {
    for (const char* p = "(nil)"; *p != '\0'; ++p) line[n++] = *p;
  } else {
    line[n++] = '0';
    line[n++] = 'x';
    n += FormatHex(line + n, reinterpret_cast<uintptr_t>(address), 1);
  }
  line[n++] = '\n';
  Write(fd, line, n);
}

void Headless_InstallCrashHandlers() {
  if (g_Installed) return;
  g_Installed = true;
  host::InstallFaultHandler(OnFault);
  host::SetCheckReportHandler(Headless_ErrorHandler);
}

void Headless_ErrorHandler(int type, const char* file, int line, const char* module) {
  std::printf("Error type %d at %s line %d in %s", type, file != nullptr ? file : "", line,
              module != nullptr ? module : "");
  // _Exit does not flush stdio, so without this the message could be lost.
  std::fflush(stdout);
  std::_Exit(1);
}
