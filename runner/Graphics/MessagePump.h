#pragma once
// The game window's message pump as the runner drives it: once per frame, during start-up and
// while waiting. A quit message (from the window or posted by any thread) ends the frame loop.

// Win32_PumpMessages: main thread only; a quit message ends the loop after this frame.
void Win32_PumpMessages();
// Win32_PostQuit: queues the quit message for the next pump (any thread).
void Win32_PostQuit();
// Drops a quit message that was posted but not yet pumped.
void Win32_ClearPostedQuit();
