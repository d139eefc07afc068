// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics/Draw.h"

void Draw_WindowRectanglesBegin() {}
void Draw_WindowRectangle(float x1, float y1, float x2, float y2) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
}
void Draw_WindowRectanglesEnd() {}
