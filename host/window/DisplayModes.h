#pragma once
// The primary monitor's display modes: the desktop's current one and the list the monitor offers.

namespace host::window {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;   // hertz; 0 when unknown
  int bitsPerPixel = 0;  // bytes per pixel times 8: 24-bit colour in 4-byte pixels counts as 32
};

// The desktop's mode; false without video.
bool DesktopDisplayMode(DisplayMode* mode);
// How many modes the monitor lists; negative without video or when it cannot tell.
int DisplayModeCount();
// Mode `index` of that list; false when there is no such mode.
bool DisplayModeAt(int index, DisplayMode* mode);

}  // namespace host::window
