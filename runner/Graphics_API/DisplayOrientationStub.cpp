// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics_API/DisplayOrientation.h"

void Display_SetOrientationAllowed(int which, int32_t value) {
  (void)which;
  (void)value;
}
