#pragma once
// The drawing state that room changes reset.

// Puts the GUI layer's size, scaling and maximising back to their start values.
void Drawing_ResetGuiDisplay();
