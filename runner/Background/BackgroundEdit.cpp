// Backgrounds changed at run time: gradients, grabbed bitmaps, alpha taken from another
// background, copies, and backgrounds loaded or replaced from local files.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runner/Background/Background.h"
#include "runner/Code/Console.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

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

void CBackground::CreateFromBitmap(const TBitmap& source, bool removeBackground, bool smoothFlag, bool preloadFlag,
                                   bool keepAlpha) {
  Clear();
  transparent = removeBackground;
  smooth = smoothFlag;
  preload = preloadFlag;
  auto* made = new CBitmap32();
  made->Build(source, keepAlpha ? false : removeBackground, keepAlpha ? false : smoothFlag, keepAlpha);
  if (!made->valid) {
    delete made;
    return;
  }
  const int32_t maximum = GR_GetMaxTextureSize();
  if (maximum > 0 && (made->GetWidth() > maximum || made->GetHeight() > maximum)) {
    DebugConsole->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                         maximum);
    made->Resize(std::min(made->GetWidth(), maximum), std::min(made->GetHeight(), maximum));
  }
  TakeBitmap(this, made);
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
  CBackground* to = Background_Data(destination);
  const CBackground* from = Background_Data(source);
  if (to == nullptr || from == nullptr) return false;
  to->Assign(*from);
  return true;
}

int32_t Background_Duplicate(int32_t index) {
  if (!Background_Exists(index)) return -1;
  const int32_t copy = Background_AddEmpty();
  Background_Assign(copy, index);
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
