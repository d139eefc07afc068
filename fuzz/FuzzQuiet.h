#pragma once
// What the fuzz targets set before their inputs: consoles that print nothing, and script error
// reports that show no dialog and do not end the process.
#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"

namespace fuzz {

inline void QuietConsoles() {
  struct Quiet : tagIConsole {
    void Output(const char*, ...) override {}
  };
  static Quiet quiet;
  DebugConsole = MainConsole = SilentConsole = &quiet;
}

// Reports as under "-headless": on the console only, and an abort ends nothing.
inline void QuietErrors() {
  ErrorSink_Seams() = ErrorSink{[](int) {}, [](ErrorDialogRecord*) { return 0; }};
  g_ErrorState.headless = true;
}

}  // namespace fuzz
