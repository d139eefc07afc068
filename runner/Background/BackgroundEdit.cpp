// Backgrounds changed at run time: gradients, alpha taken from another background, copies (a copy
// of a data-file background reads its image back from the page), and backgrounds loaded or
// replaced from local files.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runner/Background/Background.h"
#include "runner/Code/Console.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/PageItemReadBack.h"

namespace {

// The image kept by the background from now on: its size, texture and own page item.
void TakeBitmap(CBackground* b, CBitmap32* bitmap) {
  b->bitmap = bitmap;
  b->width = bitmap->GetWidth();
  b->height = bitmap->GetHeight();
  b->InitTexture();
  b->MakeOwnTexturePageItem();
}

// Loads a local file into the background; false when it cannot be read or decoded.
bool LoadLocal(CBackground* b, const char* file, bool removeBackground, bool smooth, bool preload) {
  if (file == nullptr) return false;
  int64_t size = 0;
  uint8_t* data = File_ReadSaveFile(file, &size);
  if (data == nullptr) data = File_ReadBundleFile(file, &size);
  if (data == nullptr) return false;
  // An image whose background colour is kept keeps its own alpha too.
  const bool loaded =
      b->LoadFromMemory(file, data, static_cast<size_t>(size), removeBackground, smooth, preload, !removeBackground);
  MemFree(data);
  return loaded;
}

// A web address: its image is downloaded by the caller.
bool IsUrl(const char* file) {
  return file != nullptr && (std::strncmp(file, "http://", 7) == 0 || std::strncmp(file, "https://", 8) == 0);
}

}  // namespace

void CBackground::CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool preloadFlag) {
  Clear();
  preload = preloadFlag;
  TakeBitmap(this, CBitmap32::CreateGradient(std::max(w, 1), std::max(h, 1), colour1, colour2, kind));
}

void CBackground::SetAlphaFrom(const CBackground& other) {
  if (bitmap == nullptr || other.bitmap == nullptr) {
    DebugConsole->Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  bitmap->SetAlphaFrom(*other.bitmap);
  InitTexture();
  MakeOwnTexturePageItem();
}

void CBackground::Assign(const CBackground& other) {
  if (&other == this) return;
  Clear();
  width = other.width;
  height = other.height;
  transparent = other.transparent;
  smooth = other.smooth;
  preload = other.preload;
  if (other.bitmap != nullptr) {
    TakeBitmap(this, CBitmap32::Copy(*other.bitmap));
  } else if (!other.itemOwned) {
    // The data file's item stays in the file image: both backgrounds draw from it.
    item = other.item;
  }
}

void CBackground::CopyImageFromPage() {
  if (bitmap != nullptr || item == nullptr) return;
  const TexturePageItem read = *item;
  CBitmap32* own = PageItem_ReadBack(item);
  if (own == nullptr) return;
  bitmap = own;
  if (!itemOwned) item = nullptr;
  InitTexture();
  MakeOwnTexturePageItem();
  // A page that stored the image smaller still draws it at the size it had.
  if (item != nullptr) PageItem_DrawAtReadSize(item, read);
}

int32_t Background_AddFromFile(const char* file, bool removeBackground, bool smooth, bool preload) {
  if (IsUrl(file)) return Background_AddEmpty();
  auto* made = new CBackground();
  if (!LoadLocal(made, file, removeBackground, smooth, preload)) {
    delete made;
    return -1;
  }
  const int32_t index = Background_AddEmpty();
  CBackground* slot = Background_Data(index);
  slot->Assign(*made);
  delete made;
  return index;
}

bool Background_Assign(int32_t destination, int32_t source) {
  const CBackground* from = Background_Data(source);
  if (from == nullptr || destination < 0 || destination >= Background_Number()) return false;
  Background_Refill(destination)->Assign(*from);
  return true;
}

int32_t Background_Duplicate(int32_t index) {
  if (!Background_Exists(index)) return -1;
  const int32_t copy = Background_AddEmpty();
  CBackground* made = Background_Data(copy);
  made->Assign(*Background_Data(index));
  made->CopyImageFromPage();
  return copy;
}

bool Background_Replace(int32_t index, const char* file, bool removeBackground, bool smooth, bool preload) {
  CBackground* b = Background_Data(index);
  if (b == nullptr || IsUrl(file)) return false;
  auto* made = new CBackground();
  const bool loaded = LoadLocal(made, file, removeBackground, smooth, preload);
  if (loaded) b->Assign(*made);
  delete made;
  return loaded;
}
