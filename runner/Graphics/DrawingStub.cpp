// Stand-in while room drawing is not built: what the runner sees when it is absent.
#include "runner/Graphics/Drawing.h"

#include "runner/Graphics/GuiDisplay.h"

void Drawing_RoomStart() {}
// The GUI settings themselves are kept by the GUI display.
void Drawing_ResetGuiDisplay() { Display_ResetGuiSettings(); }
