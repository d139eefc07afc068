#pragma once
// The check made after every device call of the graphics layer: a failure is shown in the
// error message box and the run goes on; a removed device is reported once.
#include <cstdint>

void GR_CheckHResult(int32_t hr, const char* callText, const char* sourceFile, int line);

// Source name passed by the display layer's checks.
extern const char* const kGraphicsDisplaySource;
