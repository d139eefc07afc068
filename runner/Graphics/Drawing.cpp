#include "runner/Graphics/Drawing.h"

#include "runner/Graphics/GuiDisplay.h"

// The GUI settings themselves are kept by the GUI display.
void Drawing_ResetGuiDisplay() { Display_ResetGuiSettings(); }
