#pragma once
// The GUI layer of the display: its size and its mapping from window pixels.
// Not built yet: GuiDisplayStub.cpp answers as if it were absent.

// Start values of the window and GUI display settings.
void Display_InitGuiDefaults();
// Window pixels to GUI coordinates (16 values, row-vector form); null while there is no GUI
// transform (identity).
const float* Display_WindowToGuiMatrix();
// The GUI size; leaves the values as they are while no GUI size is set.
void Display_GuiSize(float* width, float* height);
