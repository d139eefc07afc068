/*
 * Holds one shared seam table; the exit flushes first because _Exit may not.
 */
#include "runner/Run/RunSeams.h"

#include <cstdio>
#include <cstdlib>

namespace {
RunSeams g_Seams;
}  // namespace

void Run_FlushAndExit(int32_t code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

RunSeams& Run_Seams() { return g_Seams; }
void Run_ResetSeams() { g_Seams = RunSeams{}; }
