// The background table and CBackground: the BGND chunk, run-time backgrounds with their own
// bitmap, texture and page item, and the draws that go through the texture page quads.
#include "runner/Background/Background.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

// Keeps the program's backgrounds in two parallel vectors, where one index selects both a
// background and its name and a null background marks an empty slot. Backgrounds come either from
// the BGND chunk, drawing through a page item inside the file image, or from pixels at run time.
// The run-time path goes from pixels to bitmap, then texture, then an owned page item, and that
// order matters because each step reads the one before. Draws prefer the page item and fall back
// to the bare texture. The file image must outlive chunk backgrounds, since they point into it.
struct BackgroundTable {
  std::vector<CBackground*> items;
  std::vector<std::string*> names;
};
BackgroundTable g_Backgrounds;

// The fixed part is six 32-bit words (0x18 bytes), up to and including the version at 0x14.
// Tile-set words follow it, and the tile list starts at 0x40.
constexpr uint32_t kEntryFixed = 0x18;
constexpr uint32_t kEntryTileSet = 0x40;
constexpr float kDegToRad = 3.1415927f / 180.0f;

// The result points into the file image itself, so it must never be deleted. Offset 0 means the
// entry has no item, and an item that would run past the end of the file also gives null.
TexturePageItem* ItemAt(DataView& view, uint32_t offset) {
  if (offset == 0 || !view.Contains(offset, sizeof(TexturePageItem))) return nullptr;
  return reinterpret_cast<TexturePageItem*>(const_cast<uint8_t*>(view.Image()) + offset);
}

// An image either side of which the device cannot hold becomes opaque red (bytes R, G, B, A) of
// the largest size it can; empty when the image fits.
std::vector<uint32_t> RedInPlaceOfOversize(int32_t* w, int32_t* h) {
  // With a maximum of 4096, a 5000 x 100 image becomes 4096 x 100 solid red: each side is clamped
  // by itself and the aspect ratio is not kept. A maximum of zero or less counts as no limit.
  const int32_t maximum = GR_GetMaxTextureSize();
  if (maximum <= 0 || (*w <= maximum && *h <= maximum)) return {};
  DebugConsole->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                       maximum);
  *w = std::min(*w, maximum);
  *h = std::min(*h, maximum);
  return std::vector<uint32_t>(static_cast<size_t>(*w) * static_cast<size_t>(*h), 0xFF0000FFu);
}

// The background's bitmap made from the image: its own alpha kept, or the transparent and smooth
// choices applied. Nothing when the image cannot be converted.
void BuildBitmap(CBackground* b, const TBitmap& image, bool keepAlpha) {
  auto* made = new CBitmap32();
  made->Build(image, keepAlpha ? false : b->transparent, keepAlpha ? false : b->smooth, keepAlpha);
  // On failure the bitmap stays null, so the later InitTexture leaves texture at -1 and
  // MakeOwnTexturePageItem does nothing.
  if (!made->valid) {
    delete made;
    return;
  }
  // The background now owns the bitmap. The old pointer is overwritten without a delete, so
  // callers must run Clear first.
  b->bitmap = made;
  b->width = made->GetWidth();
  b->height = made->GetHeight();
}

// RGBA pixels through the bitmap loader into the background's bitmap.
void BuildBitmapFromPixels(CBackground* b, const uint32_t* pixels, int32_t w, int32_t h, bool keepAlpha) {
  BitmapLoader loader(reinterpret_cast<const uint8_t*>(pixels), w, h);
  TBitmap* whole = loader.GetFrameCount() > 0 ? loader.CreateBitmap(0) : nullptr;
  if (whole == nullptr) return;
  BuildBitmap(b, *whole, keepAlpha);
  delete whole;
}

// Both vectors grow together so that an index means the same slot in each. With 12 slots present,
// the new one gets index 12 and the name "__newbackground12". The table takes ownership of the
// background.
int32_t AppendSlot(CBackground* background) {
  const auto index = static_cast<int32_t>(g_Backgrounds.items.size());
  g_Backgrounds.items.push_back(background);
  g_Backgrounds.names.push_back(new std::string("__newbackground" + std::to_string(index)));
  return index;
}

}  // namespace

// ---- CBackground ------------------------------------------------------------------------------

uint64_t CBackground::NextSerial() {
  // Counting starts at 1, so the default serial 0 of a BackgroundHttpRequest matches no
  // background.
  static uint64_t last = 0;
  return ++last;
}

// Clear is usable here because the member initialisers have already run: the pointers are null and
// texture is -1, so nothing is released.
CBackground::CBackground() { Clear(); }

CBackground::~CBackground() { Clear(); }

// Releases what the background owns and resets it for refilling. The serial is const and survives,
// so a refilled background still counts as the same one.
void CBackground::Clear() {
  delete bitmap;
  bitmap = nullptr;
  width = height = 0;
  transparent = smooth = preload = false;
  // An item that is not owned lies inside the file image, and deleting it would corrupt the heap.
  if (itemOwned) delete item;
  item = nullptr;
  itemOwned = false;
  FreeTexture();
  tileWidth = tileHeight = borderX = borderY = tileColumns = 0;
}

void CBackground::LoadFromChunk(const uint8_t* image, size_t imageSize, uint32_t entry) {
  Clear();
  DataView view(image, image + imageSize);
  transparent = view.U32(entry + 0x04) != 0;
  smooth = view.U32(entry + 0x08) != 0;
  preload = view.U32(entry + 0x0C) != 0;
  item = ItemAt(view, view.U32(entry + 0x10));
  if (item != nullptr) {
    width = item->boundingWidth;
    height = item->boundingHeight;
  }
  const int32_t version = view.I32(entry + 0x14);
  // The tile-set words are read only for version 2 or later in a second-generation file, and only
  // when the whole 0x40-byte header fits in the file.
  if (version < 2 || !g_GameFile.secondGeneration || !view.Contains(entry, kEntryTileSet)) return;
  tileWidth = view.I32(entry + 0x18);
  tileHeight = view.I32(entry + 0x1C);
  borderX = view.I32(entry + 0x20);
  borderY = view.I32(entry + 0x24);
  tileColumns = view.I32(entry + 0x28);
  framesPerTile = view.I32(entry + 0x2C);
  tileCount = view.I32(entry + 0x30);
  frameTime[0] = view.U32(entry + 0x38);
  frameTime[1] = view.U32(entry + 0x3C);
  // The tile list is read in place: only when the whole of it lies inside the file.
  const uint64_t words = uint64_t(std::max(tileCount, 0)) * uint64_t(std::max(framesPerTile, 0));
  // For example, 100 tiles of 4 frames need 400 words, or 1600 bytes after the header. The product
  // is taken in 64 bits, where even two maximal int32 counts times 4 still fit, so a huge count
  // cannot wrap round to a small size and pass the check.
  if (tileCount < 0 || framesPerTile < 0 || !view.Contains(entry + kEntryTileSet, words * 4)) {
    tileCount = framesPerTile = 0;
    return;
  }
  tileList = reinterpret_cast<const uint32_t*>(image + entry + kEntryTileSet);
}

// Texture 0 is a valid id and -1 means none. Resetting to -1 makes a second call harmless, which
// Background_FreeAll relies on.
void CBackground::FreeTexture() {
  if (texture >= 0) Texture_Free(texture);
  texture = -1;
}

// The bitmap is kept after the texture is made, so this can be called again to rebuild the
// texture. A background drawn from the file's page item has no bitmap and ends with texture -1.
void CBackground::InitTexture() {
  FreeTexture();
  texture = bitmap != nullptr ? Texture_CreateFromBitmap(bitmap) : -1;
  if (preload && texture >= 0) Texture_Preload(texture);
}

// Must follow InitTexture, because the item stores the texture id; after a new texture the item
// has to be remade too. An item from the file is left in place. A 64 x 32 bitmap gets source,
// target and bounding sizes of 64 x 32, with the remaining fields zero.
void CBackground::MakeOwnTexturePageItem() {
  if ((item != nullptr && !itemOwned) || bitmap == nullptr) return;
  if (itemOwned) delete item;
  item = new TexturePageItem{};
  const auto w = static_cast<int16_t>(bitmap->GetWidth());
  const auto h = static_cast<int16_t>(bitmap->GetHeight());
  item->sourceWidth = item->targetWidth = item->boundingWidth = w;
  item->sourceHeight = item->targetHeight = item->boundingHeight = h;
  item->texturePage = static_cast<int16_t>(texture);
  itemOwned = true;
}

void CBackground::CreateColour(int32_t w, int32_t h, uint32_t colour, bool preloadFlag) {
  Clear();
  preload = preloadFlag;
  // Sizes below 1 are raised to 1, so a 0 x 0 request still yields a one-pixel background.
  bitmap = new CBitmap32(std::max(w, 1), std::max(h, 1), colour);
  width = bitmap->GetWidth();
  height = bitmap->GetHeight();
  InitTexture();
  MakeOwnTexturePageItem();
}

void CBackground::CreateFromPixels(const uint32_t* pixels, int32_t w, int32_t h, bool transparentFlag,
                                   bool smoothFlag, bool preloadFlag, bool keepAlpha) {
  // Clear deletes the present bitmap before the pixels are read, so the pixels must not belong to
  // this background.
  Clear();
  transparent = transparentFlag;
  smooth = smoothFlag;
  preload = preloadFlag;
  // May shrink w and h, which then describe the red pixels. The vector has to stay alive until the
  // bitmap is built from it.
  const std::vector<uint32_t> red = RedInPlaceOfOversize(&w, &h);
  BuildBitmapFromPixels(this, red.empty() ? pixels : red.data(), w, h, keepAlpha);
  InitTexture();
  MakeOwnTexturePageItem();
}

void CBackground::CreateFromBitmap(const TBitmap& source, bool removeBackground, bool smoothFlag, bool preloadFlag,
                                   bool keepAlpha) {
  Clear();
  transparent = removeBackground;
  smooth = smoothFlag;
  preload = preloadFlag;
  int32_t w = source.GetWidth(), h = source.GetHeight();
  const std::vector<uint32_t> red = RedInPlaceOfOversize(&w, &h);
  if (red.empty())
    BuildBitmap(this, source, keepAlpha);
  else
    BuildBitmapFromPixels(this, red.data(), w, h, keepAlpha);
  InitTexture();
  MakeOwnTexturePageItem();
}

bool CBackground::LoadFromMemory(const char* name, const uint8_t* data, size_t size, bool transparentFlag,
                                 bool smoothFlag, bool preloadFlag, bool keepAlpha) {
  DecodedImage image;
  bool decoded = false;
  // The format is chosen from the data, not from the name, which serves only the error message.
  // Nothing in the background changes until decoding has succeeded.
  if (ImageDecode_IsJPEG(data, size))
    decoded = ImageDecode_JPEG(data, size, &image, nullptr);
  else if (ImageDecode_IsGIF(data, size))
    decoded = ImageDecode_GIF(data, size, &image, nullptr);
  else if (ImageDecode_IsPNG(data, size))
    decoded = ImageDecode_PNG(data, size, &image, nullptr);
  if (!decoded || image.width <= 0 || image.height <= 0) {
    DebugConsole->Output("Failed to decode background data in %s\n", name != nullptr ? name : "");
    return false;
  }
  CreateFromPixels(image.pixels.data(), image.width, image.height, transparentFlag, smoothFlag, preloadFlag,
                   keepAlpha);
  return true;
}

void CBackground::Draw(float x, float y, float alpha) {
  if (item != nullptr)
    GR_DrawTexturePageItem(item, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, alpha);
  else if (texture >= 0)
    GR_DrawTexture(texture, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, alpha);
}

// The angle comes in degrees and is passed on in radians, so 90 becomes about 1.5708. With neither
// item nor texture nothing is drawn.
void CBackground::DrawExt(float x, float y, float xscale, float yscale, float rot, uint32_t colour, float alpha) {
  if (item != nullptr)
    GR_DrawTexturePageItem(item, 0, 0, x, y, xscale, yscale, rot * kDegToRad, colour, alpha);
  else if (texture >= 0)
    GR_DrawTexture(texture, 0, 0, x, y, xscale, yscale, rot * kDegToRad, colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) {
  // Zero sizes are refused before the division below. A 64-pixel-wide background stretched to 128
  // gets a scale of 2.
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
  DrawExt(x, y, w / static_cast<float>(width), h / static_cast<float>(height), 0, colour, alpha);
}

void CBackground::DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                           uint32_t colour, float alpha) {
  if (item != nullptr)
    GR_DrawTexturePageItemPart(item, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
  else if (texture >= 0)
    GR_DrawTexturePart(texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool across, bool down, float areaLeft,
                            float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  // The shared tilers, so a background repeats (and bounds its tile count) exactly as a sprite does.
  if (item != nullptr)
    GR_DrawTexturePageItemTiled(item, 0, 0, x, y, xscale, yscale, across, down, colour, alpha);
  else if (texture >= 0)
    GR_DrawTextureTiled(texture, 0, 0, x, y, xscale, yscale, across, down, areaLeft, areaTop, areaWidth, areaHeight,
                        colour, alpha);
}

// ---- the table --------------------------------------------------------------------------------

void Background_FreeTable() {
  // Empty slots hold null, which delete accepts. The destructor releases each background's
  // texture, bitmap and owned item.
  for (CBackground* b : g_Backgrounds.items) delete b;
  for (std::string* n : g_Backgrounds.names) delete n;
  g_Backgrounds.items.clear();
  g_Backgrounds.names.clear();
}

bool Background_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t at = 0;
  // The payload pointer is turned into an offset from the start of the image, because the entries
  // in the list are file offsets and not chunk offsets.
  if (!view.OffsetOf(payload, &at) || size < 4 || !view.Contains(at, size)) {
    GameFile_MarkCorrupt("BGND: chunk lies outside the file");
    return false;
  }
  const uint32_t n = view.U32(at);
  // Dividing the size avoids the overflow that 4 * n could hit. A 44-byte chunk has room for at
  // most (44 - 4) / 4 = 10 entries.
  if (n > (size - 4) / 4) {
    GameFile_MarkCorrupt("BGND: background list of " + std::to_string(n) + " backgrounds runs past its chunk");
    return false;
  }
  Background_FreeTable();
  g_Backgrounds.items.assign(n, nullptr);
  g_Backgrounds.names.assign(n, nullptr);
  // One allowance, derived from the file size, is spent across all the names; a refusal ends the
  // load.
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = view.U32(at + 4 + 4 * uint64_t{i});
    // A zero entry leaves a null slot, so later backgrounds keep the index they have in the file.
    if (entry == 0) continue;
    if (!view.Contains(entry, kEntryFixed)) {
      GameFile_MarkCorrupt("BGND: background " + std::to_string(i) + " lies outside the file");
      return false;
    }
    const char* text = view.TextOrNone(view.U32(entry));
    if (!GameFile_SpendOnName("BGND", text, &names)) return false;
    g_Backgrounds.names[i] = new std::string(text != nullptr ? text : "");
    auto* b = new CBackground();
    b->LoadFromChunk(image, static_cast<size_t>(imageEnd - image), entry);
    g_Backgrounds.items[i] = b;
  }
  return true;
}

void Background_InitTextures() {
  for (CBackground* b : g_Backgrounds.items) {
    if (b == nullptr) continue;
    // The texture comes first because the item copies its id. For backgrounds using the file's
    // page item both calls leave the item alone.
    b->InitTexture();
    b->MakeOwnTexturePageItem();
  }
}

void Background_FreeAll() {
  for (CBackground* b : g_Backgrounds.items)
    if (b != nullptr) b->FreeTexture();
  Background_FreeTable();
}

// Gives null both for an index out of range and for an empty slot, so the other lookups need just
// this one test.
CBackground* Background_Data(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Backgrounds.items.size()) return nullptr;
  return g_Backgrounds.items[static_cast<size_t>(index)];
}

bool Background_Exists(int32_t index) { return Background_Data(index) != nullptr; }

// Counts slots, empty ones included, so it is an upper bound for indices and not the number of
// live backgrounds.
int32_t Background_Number() { return static_cast<int32_t>(g_Backgrounds.items.size()); }

const char* Background_Name(int32_t index) {
  if (Background_Data(index) == nullptr) return "<undefined>";
  const std::string* name = g_Backgrounds.names[static_cast<size_t>(index)];
  return name != nullptr ? name->c_str() : "<undefined>";
}

// Compares exact, case-sensitive text and returns the lowest matching index when names repeat.
int32_t Background_Find(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < g_Backgrounds.items.size(); ++i) {
    if (g_Backgrounds.items[i] != nullptr && g_Backgrounds.names[i] != nullptr && *g_Backgrounds.names[i] == name)
      return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Background_AddEmpty() { return AppendSlot(new CBackground()); }

CBackground* Background_Refill(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Backgrounds.items.size()) return nullptr;
  // A reference into the vector, so that the assignment below fills the table's slot and not a
  // local copy.
  CBackground*& slot = g_Backgrounds.items[static_cast<size_t>(index)];
  if (slot == nullptr) slot = new CBackground();
  return slot;
}

bool Background_Delete(int32_t index) {
  if (Background_Data(index) == nullptr) return false;
  const auto i = static_cast<size_t>(index);
  delete g_Backgrounds.items[i];
  delete g_Backgrounds.names[i];
  // The slot is emptied, not erased, so the indices of all later backgrounds stay valid.
  g_Backgrounds.items[i] = nullptr;
  g_Backgrounds.names[i] = nullptr;
  return true;
}

int32_t Background_AddAlpha(const char* file, bool preload) {
  if (file == nullptr) return -1;
  int64_t size = 0;
  // The save area is tried first, so a file there takes precedence over a bundled one of the same
  // name.
  uint8_t* data = File_ReadSaveFile(file, &size);
  if (data == nullptr) data = File_ReadBundleFile(file, &size);
  // Returning before the slot is appended keeps a missing file from growing the table.
  if (data == nullptr) return -1;
  const int32_t index = Background_AddEmpty();
  Background_Data(index)->LoadFromMemory(file, data, static_cast<size_t>(size), true, false, preload, true);
  MemFree(data);
  return index;
}

bool Background_GetSize(int32_t background, int32_t* width, int32_t* height) {
  const CBackground* b = Background_Data(background);
  if (b == nullptr) return false;
  *width = b->width;
  *height = b->height;
  return true;
}

bool Background_GetTileset(int32_t background, TilesetInfo* out) {
  const CBackground* b = Background_Data(background);
  if (b == nullptr) return false;
  out->tileWidth = b->tileWidth;
  out->tileHeight = b->tileHeight;
  out->tileCount = b->tileCount;
  out->frameCount = b->framesPerTile;
  // The low word comes first. Words 5 and 1 give 5 + 4294967296 = 4294967301. The high word is
  // widened before the shift, since shifting a 32-bit value by 32 is undefined.
  out->frameDuration = static_cast<int64_t>(b->frameTime[0]) | (static_cast<int64_t>(b->frameTime[1]) << 32);
  return true;
}
