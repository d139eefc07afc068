#pragma once
// The runner's microsecond clock and the precise sleep used by frame pacing.
#include <cstdint>

// Sleep margin in milliseconds: the part of a sleep that is spun instead of left to the timer.
// Default 10; the options and the frame loop change it. Negative values count as 0.
extern int32_t Timing_SleepMargin;

// Called on every turn of the sleep's spin; the window layer points it at its message pump.
using Timing_MessagePumpFn = void (*)();
extern Timing_MessagePumpFn Timing_MessagePump;

// Takes the clock base; call once at start-up before reading the clock.
void Timing_Init();
// Microseconds since Timing_Init.
uint64_t Timing_GetMicroseconds();
// Waits us microseconds (at most 3,000,000): timer wait for all but the margin, then a
// message-pumping spin. Returns the clock when it ends; 0 at once for us <= 0.
uint64_t Timing_SleepMicroseconds(int64_t us);
uint64_t Timing_Sleep(int64_t us);
