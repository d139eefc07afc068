#pragma once
// The clipboard built-ins and the program-level ones (title, priority, window and device).

void Clipboard_RegisterBuiltins();
// Whether the game window has the keyboard focus.
bool Window_HasFocus();
