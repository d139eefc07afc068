#include "runner/Room/RoomRenderSize.h"

#include <algorithm>
#include <cstdint>

#include "runner/Code/RealTruncate.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Room/CRoom.h"

void Room_SetRenderSizeFromViews(const CRoomClass* room) {
  if (room == nullptr) return;
  int32_t w = 0, h = 0;
  bool anyView = false;
  if (room->viewsEnabled) {
    // Ports come from rooms and saves as they are: an edge past the int range stops at its end.
    const auto edge = [](int32_t at, int32_t size) { return Int_Saturate32(int64_t{at} + size); };
    for (const RoomView& v : room->views) {
      if (!v.visible) continue;
      anyView = true;
      w = std::max(w, edge(v.portX, v.portWidth));
      h = std::max(h, edge(v.portY, v.portHeight));
    }
  }
  if (anyView) {
    w = std::max(w, 8);
    h = std::max(h, 8);
  } else {
    w = room->width;
    h = room->height;
  }
  // Without a display the screen size is unknown (0) and limits nothing.
  if (const int32_t sw = Display_GetScreenWidth(); sw > 0) w = std::min(w, sw);
  if (const int32_t sh = Display_GetScreenHeight(); sh > 0) h = std::min(h, sh);
  int32_t cw = 0, ch = 0;
  GR_GetRenderSize(&cw, &ch);
  if (w != cw || h != ch) GR_SetRenderSize(w, h);
}
