// Frames of a data-file sprite read back from its texture pages, for the operations that need
// pixels of their own (duplicates, the automatic box); the item read-back backgrounds share.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/PageItemReadBack.h"

namespace {

int32_t StoredScale(const TexturePageItem& item) {
  return item.sourceWidth > 0 ? std::max(item.targetWidth / item.sourceWidth, 1) : 1;
}

}  // namespace

void PageItem_DrawAtReadSize(TexturePageItem* own, const TexturePageItem& read) {
  const int32_t factor = StoredScale(read);
  own->targetWidth = own->boundingWidth = static_cast<int16_t>(own->targetWidth * factor);
  own->targetHeight = own->boundingHeight = static_cast<int16_t>(own->targetHeight * factor);
}

CBitmap32* PageItem_ReadBack(const TexturePageItem* item) {
  if (item == nullptr || item->sourceWidth <= 0 || item->sourceHeight <= 0) return nullptr;
  GPUTexture* page = Texture_GetTexture(item->texturePage);
  if (page == nullptr) return nullptr;
  const int32_t scale = StoredScale(*item);
  const int32_t w = item->boundingWidth / scale;
  const int32_t h = item->boundingHeight / scale;
  if (w <= 0 || h <= 0) return nullptr;
  uint32_t* read = GR_Texture_ReadPixels(page, item->sourceX, item->sourceY, item->sourceWidth, item->sourceHeight);
  if (read == nullptr) return nullptr;
  auto* frame = new CBitmap32(w, h, 0);
  std::fill_n(frame->pixels, static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height), 0u);
  // The item's numbers come from the data file: rows and columns outside the frame are dropped.
  const int32_t dx = item->targetX / scale;
  const int32_t dy = item->targetY / scale;
  const int32_t first = std::max(0, -dx);
  const int32_t last = std::min<int32_t>(item->sourceWidth, frame->width - dx);
  for (int32_t row = 0; row < item->sourceHeight && last > first; ++row) {
    const int32_t y = dy + row;
    if (y < 0 || y >= frame->height) continue;
    std::memcpy(frame->pixels + static_cast<size_t>(y) * static_cast<size_t>(frame->width) + (dx + first),
                read + static_cast<size_t>(row) * static_cast<size_t>(item->sourceWidth) + first,
                static_cast<size_t>(last - first) * 4u);
  }
  MemoryManager_Free(read);
  return frame;
}

bool CSprite::ReadBackFrames() {
  if (kind != kSpriteKind_Bitmap || frameCount <= 0 || pageItems.size() < static_cast<size_t>(frameCount)) return false;
  const auto frames = static_cast<size_t>(frameCount);
  std::vector<CBitmap32*> read;
  for (size_t i = 0; i < frames; ++i) {
    CBitmap32* frame = PageItem_ReadBack(pageItems[i]);
    if (frame == nullptr) {
      // All or nothing: a sprite with some frames read back would count as holding its frames.
      for (CBitmap32* b : read) delete b;
      return false;
    }
    read.push_back(frame);
  }
  FreeBitmaps();
  bitmaps = std::move(read);
  return true;
}
