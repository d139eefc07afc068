#include "runner/Graphics/ScreenGrab.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"

TBitmap* GR_ScreenGrabBitmap(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The rectangle starts on the screen and is no larger than the view being drawn.
  x = std::max(x, 0);
  y = std::max(y, 0);
  int32_t bounds[4];
  GR_GetViewBounds(bounds);
  w = static_cast<int32_t>(std::min<int64_t>(w, int64_t{bounds[2]} - bounds[0]));
  h = static_cast<int32_t>(std::min<int64_t>(h, int64_t{bounds[3]} - bounds[1]));
  if (w < 1 || h < 1) return nullptr;
  int32_t readW = 0, readH = 0;
  uint32_t* pixels = GR_ReadScreenPixels(x, y, &readW, &readH);
  if (pixels == nullptr) return nullptr;
  const int32_t cw = std::min(w, readW), ch = std::min(h, readH);
  TBitmap* bitmap = nullptr;
  if (cw > 0 && ch > 0) {
    // Back in RGBA, the order sprite and background frames and their textures take: a grab kept in
    // the back buffer's BGRA would show red as blue when drawn.
    std::vector<uint32_t> rect(static_cast<size_t>(cw) * static_cast<size_t>(ch));
    for (int32_t row = 0; row < ch; ++row) {
      const uint32_t* src = pixels + static_cast<size_t>(row) * static_cast<size_t>(readW);
      uint32_t* dst = &rect[static_cast<size_t>(row) * static_cast<size_t>(cw)];
      for (int32_t col = 0; col < cw; ++col) dst[col] = GR_SwapRedBlue(src[col]);
    }
    BitmapLoader loader(reinterpret_cast<const uint8_t*>(rect.data()), cw, ch);
    bitmap = loader.GetFrameCount() > 0 ? loader.CreateBitmap(0) : nullptr;
  }
  MemoryManager_Free(pixels);
  return bitmap;
}
