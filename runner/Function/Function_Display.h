#pragma once
// The window_* and display_* built-ins (graphics family).

void Display_RegisterBuiltins();
