#pragma once
// The game window's icons.
// Not built yet: WindowIconStub.cpp answers as if it were absent.

// Gives the window its icons again after a mode change.
void Window_SetIcons();
