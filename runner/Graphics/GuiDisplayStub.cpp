// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics/GuiDisplay.h"

void Display_InitGuiDefaults() {}
const float* Display_WindowToGuiMatrix() { return nullptr; }
void Display_GuiSize(float* width, float* height) {
  (void)width;
  (void)height;
}
