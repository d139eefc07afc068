/*
 * Keeps a sprite's frames and derives from them what drawing and collision use: textures, page
 * items, a bounding box and masks. Frames are either bitmaps the sprite owns or page items
 * borrowed from the data file, and ownsPageItems tells whether the items are the sprite's to
 * delete. Loading and editing change the bitmaps first and then renew the derived data, mostly
 * through RebuildAfterFrames. Destroy returns the object to its defaults and serves construction,
 * destruction and the start of each reload. Bitmaps, vector shapes and skeletons share the class,
 * so many methods test the kind before touching pixels.
 */
#include "runner/Sprite/CSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Sprite/VectorSprite.h"

// One counter serves all sprites and starts at 1, so 0 is not handed out and a destroyed sprite's
// serial does not come back.
uint64_t CSprite::NextSerial() {
  static uint64_t last = 0;
  return ++last;
}

// Destroy doubles as the initialiser. It deletes what the pointers hold, so they need their empty
// values before this body runs.
CSprite::CSprite() { Destroy(); }

CSprite::~CSprite() { Destroy(); }

// Clearing the flag only changes a sprite that is precise now, and falls back to the rectangle
// kind that rotatedRect asks for; any other kind stays as it is. Masks are not touched here,
// SetPrecise sees to them.
void CSprite::SetPreciseFlag(bool flag) {
  if (flag) {
    collisionKind = kSpriteCollision_Precise;
  } else if (collisionKind == kSpriteCollision_Precise) {
    collisionKind = rotatedRect != 0 ? kSpriteCollision_RotatedRect : kSpriteCollision_Rectangle;
  }
}

// Borrowed items belong to the data file and are only dropped from the list. The flag is cleared
// along with the owned ones, so items borrowed later are not deleted by mistake.
void CSprite::FreeOwnPageItems() {
  if (ownsPageItems != 0) {
    for (TexturePageItem* item : pageItems) delete item;
    ownsPageItems = 0;
  }
  pageItems.clear();
}

void CSprite::FreeBitmaps() {
  for (CBitmap32* b : bitmaps) delete b;
  bitmaps.clear();
}

void CSprite::Destroy() {
  delete skeletonSprite;
  skeletonSprite = nullptr;
  FreeVectorData();
  FreeOwnPageItems();
  FreeBitmaps();
  // The textures are released before the list is cleared, since the list holds the only handles
  // this class has to them.
  FreeTextures();
  textures.clear();
  FreeMasks();
  packedMasks = nullptr;
  packedMaskBytes = 0;
  packedMaskCount = 0;
  frameCount = 0;
  bbox = {0, 0, 0, 0};
  width = height = 1;
  transparent = 1;
  smooth = 0;
  preload = 1;
  bboxMode = 0;
  rotatedRect = 0;
  collisionKind = kSpriteCollision_Precise;
  xOrigin = yOrigin = 0;
  cullRadius = 0;
  // Name and index are lost as well, so a method that reloads a sprite in place saves both before
  // calling Destroy and puts them back afterwards.
  name = nullptr;
  index = 0;
  kind = kSpriteKind_Bitmap;
  skeleton = false;
}

// The remainder in C++ keeps the sign of the frame, so negative frames need the correction: frame
// -1 of 4 gives -1, then 3. Without frames the answer is 0, which is not a usable frame, so
// callers test frameCount themselves.
int32_t CSprite::WrapFrame(int32_t frame) const {
  if (frameCount <= 0) return 0;
  int32_t f = frame % frameCount;
  if (f < 0) f += frameCount;
  return f;
}

// The size test after wrapping matters because frameCount can be larger than the list of items;
// such a frame yields null.
TexturePageItem* CSprite::FrameItem(int32_t frame) const {
  if (frameCount <= 0 || pageItems.empty()) return nullptr;
  const auto f = static_cast<size_t>(WrapFrame(frame));
  return f < pageItems.size() ? pageItems[f] : nullptr;
}

// The result is one of two kinds of handle: one made from the page item for borrowed items, or the
// sprite's own texture. -1 means there is nothing to draw from.
int64_t CSprite::GetFrameTexture(int32_t frame) const {
  if (kind == kSpriteKind_Vector || frameCount <= 0) return -1;
  const auto f = static_cast<size_t>(WrapFrame(frame));
  if (!pageItems.empty()) {
    // Items the sprite made itself are not in the data file's list: their texture stands for them.
    if (ownsPageItems == 0) return f < pageItems.size() ? TexturePageItem_ToHandle(pageItems[f]) : -1;
  }
  return f < textures.size() ? textures[f] : -1;
}

// ---- Textures and page items --------------------------------------------------------------------

void CSprite::FreeTextures() {
  // Slots are set to -1 but stay in the list, so a second call releases nothing twice.
  for (int32_t& t : textures) {
    if (t >= 0) Texture_Free(t);
    t = -1;
  }
}

void CSprite::CreateTextures() {
  // The old textures go first, because the assignment below overwrites their handles.
  FreeTextures();
  if (DrawsFromFileItems()) return;
  // One slot per frame bitmap the sprite holds: a skeleton's frame count stands for "endless" and a
  // vector sprite draws without textures, so neither gets any.
  textures.assign(std::min(static_cast<size_t>(std::max(frameCount, 0)), bitmaps.size()), -1);
  for (size_t i = 0; i < textures.size(); ++i) {
    textures[i] = Texture_CreateFromBitmap(bitmaps[i]);
    if (preload != 0 && textures[i] >= 0) Texture_Preload(textures[i]);
  }
}

void CSprite::BuildOwnPageItems() {
  if (DrawsFromFileItems()) return;
  FreeOwnPageItems();
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    auto* item = new TexturePageItem{};
    const auto w = static_cast<int16_t>(bitmaps[i]->GetWidth());
    const auto h = static_cast<int16_t>(bitmaps[i]->GetHeight());
    item->sourceWidth = item->targetWidth = item->boundingWidth = w;
    item->sourceHeight = item->targetHeight = item->boundingHeight = h;
    // The field is 16 bits wide and takes the low half of the handle. A texture that could not be
    // made is -1, which masks to 65535 and becomes -1 again in the field.
    item->texturePage = static_cast<int16_t>(i < textures.size() ? textures[i] & 0xFFFF : -1);
    pageItems.push_back(item);
  }
  ownsPageItems = 1;
}

// ---- Bounding box and masks ---------------------------------------------------------------------

void CSprite::ComputeCullRadius() {
  // Takes the largest distance from the origin to a corner, rounded up, so a circle of this radius
  // covers the unscaled sprite at any angle. A 32 by 32 sprite with its origin at 16, 16 gives the
  // root of 512, about 22.6, so 23.
  const float cx[4] = {0.0f, static_cast<float>(width), 0.0f, static_cast<float>(width)};
  const float cy[4] = {0.0f, 0.0f, static_cast<float>(height), static_cast<float>(height)};
  int32_t radius = 0;
  for (int i = 0; i < 4; ++i) {
    const float dx = cx[i] - static_cast<float>(xOrigin);
    const float dy = cy[i] - static_cast<float>(yOrigin);
    const float squares = dx * dx + dy * dy;
    // An origin near the int32 ends puts the root past INT32_MAX: the radius stops there.
    const double root = std::ceil(std::sqrt(squares));
    radius = std::max(radius, static_cast<int32_t>(std::min(root, static_cast<double>(INT32_MAX))));
  }
  cullRadius = radius;
}

namespace {

// The last pixel of a side, size - 1; a damaged size of INT32_MIN has none below it and keeps it.
int32_t LastPixel(int32_t size) { return size > INT32_MIN ? size - 1 : size; }

}  // namespace

void CSprite::ComputeBoundingBox() {
  ComputeCullRadius();
  // Mode 2 keeps the box that was set by hand. The radius above is renewed all the same, as it
  // depends on size and origin and not on the box.
  if (bboxMode == 2) return;
  if (transparent == 0 || bboxMode == 1) {
    bbox = {0, 0, LastPixel(width), LastPixel(height)};
    return;
  }
  if (frameCount <= 0) {
    bbox = {0, 0, 0, 0};
    return;
  }
  if (kind == kSpriteKind_Vector && vector != nullptr && !vector->frames.empty()) {
    bbox = Vector_Box(*vector);
    return;
  }
  if (kind != kSpriteKind_Bitmap) return;
  // When there are no bitmaps and none can be read back, the former box stays.
  if (bitmaps.empty() && !ReadBackFrames()) return;
  // Starts inside out so that the first frame's edges replace it, then grows to the union of all
  // frames: visible columns 4 to 10 and 8 to 20 give 4 to 20.
  CollisionRect box = {LastPixel(width), LastPixel(height), 0, 0};
  for (const CBitmap32* b : bitmaps) {
    BitmapRect* r = b->GetOpaqueBounds();
    box.left = std::min(box.left, r->left);
    box.top = std::min(box.top, r->top);
    box.right = std::max(box.right, r->right);
    box.bottom = std::max(box.bottom, r->bottom);
    // The bounds come as a new object for each frame, and the caller has to delete it.
    delete r;
  }
  bbox = box;
}

// Has no effect outside mode 2, so SetBBoxMode(2) has to come before it.
void CSprite::SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (bboxMode == 2) bbox = {left, top, right, bottom};
}

// Changing to mode 2 keeps the current box as the starting point until SetBBox replaces it; modes
// 0 and 1 compute it anew at once. An unknown mode is ignored.
void CSprite::SetBBoxMode(int32_t mode) {
  if (mode < 0 || mode > 2 || mode == bboxMode) return;
  bboxMode = mode;
  ComputeBoundingBox();
}

void CSprite::SetPrecise(bool flag) {
  if (flag == IsPrecise()) return;
  SetPreciseFlag(flag);
  // Needed in both directions: the call builds masks for a sprite that became precise and drops
  // them from one that no longer is.
  if (kind == kSpriteKind_Bitmap) BuildDefaultMasks();
}

namespace {

// width × height bytes, or null for a size that cannot be a mask.
int64_t MaskPixels(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  // Multiplied in 64 bits: 50000 by 50000 is 2500000000, past INT32_MAX, so the result is 0 and
  // the callers build no masks.
  const int64_t n = int64_t{width} * height;
  return n <= INT32_MAX ? n : 0;
}

// The caller owns the bytes and frees them with delete[].
uint8_t* NewMask(int64_t pixels) {
  auto* bytes = new uint8_t[static_cast<size_t>(pixels)];
  std::memset(bytes, 0, static_cast<size_t>(pixels));
  return bytes;
}

}  // namespace

void CSprite::BuildDefaultMasks() {
  // Old masks go before the conditions are tested, so a sprite that no longer qualifies ends up
  // without any.
  FreeMasks();
  if (!IsPrecise() || transparent == 0 || frameCount <= 0 || kind != kSpriteKind_Bitmap || !HoldsOwnFrames()) return;
  const int64_t pixels = MaskPixels(width, height);
  if (pixels == 0 || bitmaps.empty()) return;
  std::vector<uint8_t*> frames;
  for (const CBitmap32* b : bitmaps) {
    uint8_t* mask = NewMask(pixels);
    // A bitmap may differ in size from the sprite. Only the shared area is copied, and the rest
    // stays 0 from NewMask.
    const int32_t w = std::min(width, b->GetWidth()), h = std::min(height, b->GetHeight());
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        mask[int64_t{y} * width + x] = (b->pixels[static_cast<size_t>(y) * b->GetWidth() + x] >> 24) != 0 ? 1 : 0;
    frames.push_back(mask);
  }
  SetMasks(frames.data(), static_cast<int32_t>(frames.size()));
  for (uint8_t* m : frames) delete[] m;
}

// Kind 0 marks pixels by their alpha, 1 fills the bounding box, 2 draws an ellipse in it and any
// other value a diamond. Kinds other than 0 read bbox, so the box must be final before this is
// called. The mask must hold width times height bytes.
void CSprite::BuildFrameMask(int32_t frame, uint8_t* mask, int32_t maskKind, int64_t tolerance) const {
  const int64_t pixels = int64_t{width} * height;
  // Kind 0 writes every byte itself; the shapes only write ones and need a cleared mask.
  if (maskKind != 0) std::memset(mask, 0, static_cast<size_t>(pixels));
  const CollisionRect& b = bbox;
  if (maskKind == 0) {
    const CBitmap32* bm = static_cast<size_t>(frame) < bitmaps.size() ? bitmaps[static_cast<size_t>(frame)] : nullptr;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        uint8_t solid = 0;
        if (bm != nullptr && x < bm->GetWidth() && y < bm->GetHeight()) {
          const int64_t alpha = bm->pixels[static_cast<size_t>(y) * bm->GetWidth() + x] >> 24;
          // The tolerance is on the scale of alpha in the top byte of a 32-bit colour. Alpha 128
          // becomes 2147483648, which fits only because the shift is done in 64 bits. With
          // tolerance 0, any alpha from 1 up is solid.
          solid = (alpha << 24) > tolerance ? 1 : 0;
        }
        mask[int64_t{y} * width + x] = solid;
      }
    }
    return;
  }
  // The box may reach outside the sprite; clipping the loops to it keeps the writes inside the
  // mask.
  const int32_t left = std::max(b.left, 0), top = std::max(b.top, 0);
  const int32_t right = std::min(b.right, width - 1), bottom = std::min(b.bottom, height - 1);
  if (maskKind == 1) {
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x) mask[int64_t{y} * width + x] = 1;
    return;
  }
  // In 64 bits: a box set by script may have edges anywhere in the integer range.
  const int64_t cx = (int64_t{b.left} + b.right) / 2, cy = (int64_t{b.top} + b.bottom) / 2;
  // The extra half pixel lets the outermost pixels count. Columns 0 to 10 have centre 5 and radius
  // 5.5, so column 0 lies at -5 / 5.5, about -0.91, still inside on the middle row.
  const float rx = static_cast<float>(cx - b.left) + 0.5f, ry = static_cast<float>(cy - b.top) + 0.5f;
  // An inside-out box gives a negative radius and leaves the mask empty: left 10 and right 0 make
  // 5 - 10 + 0.5 = -4.5.
  if (!(rx > 0.0f && ry > 0.0f)) return;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      const float tx = static_cast<float>(x - cx) / rx, ty = static_cast<float>(y - cy) / ry;
      // At 0.6 of the radius both ways the ellipse sums 0.72 and includes the pixel, while the
      // diamond sums 1.2 and leaves it out.
      const bool inside = maskKind == 2 ? tx * tx + ty * ty < 1.0f : std::fabs(ty) + std::fabs(tx) < 1.0f;
      if (inside) mask[int64_t{y} * width + x] = 1;
    }
  }
}

// Settles the bounding box by mode first and then builds one mask per frame from it. Mode 0 finds
// the visible pixels, 1 takes the whole sprite, 2 takes the given box, and any other value keeps
// the current one. bboxMode is not changed, so a later ComputeBoundingBox in mode 0 or 1 replaces
// the box made here.
void CSprite::SetCollisionMask(bool separate, int32_t mode, const CollisionRect& box, int32_t maskKind,
                               int64_t tolerance) {
  if (kind != kSpriteKind_Bitmap) return;
  FreeMasks();
  if (DrawsFromFileItems()) return;
  const int64_t pixels = MaskPixels(width, height);
  // Past this point width and height are at least 1, which the clamps below rely on for a valid
  // range.
  if (pixels == 0 || frameCount <= 0) return;
  if (mode == 1) {
    bbox = {0, 0, width - 1, height - 1};
  } else if (mode == 2) {
    bbox = {std::clamp(box.left, 0, width - 1), std::clamp(box.top, 0, height - 1), std::clamp(box.right, 0, width - 1),
            std::clamp(box.bottom, 0, height - 1)};
  } else if (mode == 0) {
    CollisionRect found = {width - 1, height - 1, 0, 0};
    bool any = false;
    for (const CBitmap32* bm : bitmaps) {
      for (int32_t y = 0; y < bm->GetHeight() && y < height; ++y) {
        for (int32_t x = 0; x < bm->GetWidth() && x < width; ++x) {
          const int64_t alpha = bm->pixels[static_cast<size_t>(y) * bm->GetWidth() + x] >> 24;
          // The reverse of the test in BuildFrameMask, so the box encloses exactly the pixels that
          // mask kind 0 marks as solid.
          if ((alpha << 24) <= tolerance) continue;
          any = true;
          found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x), std::max(found.bottom, y)};
        }
      }
    }
    // Without a visible pixel the search box is still inside out, so a box of one pixel at the
    // corner takes its place.
    bbox = any ? found : CollisionRect{0, 0, 0, 0};
    if (ownsPageItems != 0) {
      // Trim each frame's own item to its visible pixels.
      for (size_t i = 0; i < pageItems.size() && i < bitmaps.size(); ++i) {
        TexturePageItem* item = pageItems[i];
        BitmapRect* r = bitmaps[i]->GetOpaqueBounds();
        // Inside-out bounds mean that the frame has no visible pixel; its item shrinks to a single
        // pixel.
        if (r->right < r->left || r->bottom < r->top) {
          item->targetX = item->targetY = 0;
          item->targetWidth = item->targetHeight = 1;
        } else {
          // From the item's untrimmed corner: a mask set again trims to the same pixels.
          const int32_t cornerX = item->sourceX - item->targetX, cornerY = item->sourceY - item->targetY;
          // With visible columns 5 to 12 an untrimmed item gets source and target 5 and width 8.
          // On the next call the corner is 5 - 5 = 0 again, so the trim does not add up.
          item->sourceX = static_cast<int16_t>(cornerX + r->left);
          item->sourceY = static_cast<int16_t>(cornerY + r->top);
          item->targetX = static_cast<int16_t>(r->left);
          item->targetY = static_cast<int16_t>(r->top);
          item->sourceWidth = item->targetWidth = static_cast<int16_t>(r->right - r->left + 1);
          item->sourceHeight = item->targetHeight = static_cast<int16_t>(r->bottom - r->top + 1);
        }
        delete r;
      }
    }
  }
  std::vector<uint8_t*> frames(static_cast<size_t>(frameCount));
  for (int32_t f = 0; f < frameCount; ++f) {
    frames[static_cast<size_t>(f)] = NewMask(pixels);
    BuildFrameMask(f, frames[static_cast<size_t>(f)], maskKind, tolerance);
    if (!separate && f > 0) {
      for (int64_t p = 0; p < pixels; ++p)
        if (frames[0][p] != 0) frames[static_cast<size_t>(f)][p] = 1;
    }
  }
  SetMasks(frames.data(), frameCount);
  for (uint8_t* m : frames) delete[] m;
}

// ---- Frames -------------------------------------------------------------------------------------

void CSprite::RebuildAfterFrames() {
  // Textures come before the items, which copy the texture numbers; in the other order the items
  // would name textures that have just been freed.
  CreateTextures();
  BuildOwnPageItems();
  ComputeBoundingBox();
  BuildDefaultMasks();
}

void CSprite::LoadStrip(const IBitmapLoader& loader, bool removeBackground, bool smoothEdges, int32_t frames,
                        bool keepAlpha) {
  TBitmap* whole = loader.GetFrameCount() > 0 ? loader.CreateBitmap(0) : nullptr;
  if (whole == nullptr) {
    DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return;
  }
  // Zero or negative frame counts load the strip as a single frame.
  const int32_t count = std::max(frames, 1);
  CBitmap32 strip;
  // Keeping the alpha channel overrides both options, so the loaded alpha is neither cut out by
  // background colour nor smoothed.
  strip.Build(*whole, keepAlpha ? false : removeBackground, keepAlpha ? false : smoothEdges, keepAlpha);
  delete whole;
  // Columns left over by the division are dropped: 100 pixels in 3 frames make 33 each and the
  // last column is unused. More frames than columns give 0, which counts as a failed load.
  const int32_t frameWidth = strip.GetWidth() / count;
  if (!strip.valid || frameWidth <= 0) {
    DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return;
  }
  // The old frames are released only after the strip has proved usable, so a failed load leaves
  // frames and size alone.
  FreeBitmaps();
  width = frameWidth;
  height = strip.GetHeight();
  for (int32_t i = 0; i < count; ++i) bitmaps.push_back(CBitmap32::CopyRect(strip, i * frameWidth, 0, frameWidth, height));
  frameCount = count;
}

void CSprite::CreateFromPixels(const uint32_t* pixels, int32_t w, int32_t h, const SpriteLoadParams& params) {
  const char* keptName = name;
  const int32_t keptIndex = index;
  Destroy();
  name = keptName;
  index = keptIndex;
  BitmapLoader loader(reinterpret_cast<const uint8_t*>(pixels), w, h);
  // If this fails, the sprite stays empty as Destroy left it, and the rebuild below gives it an
  // empty box and no textures or masks.
  LoadStrip(loader, params.removeBackground, params.smooth, params.frames, params.keepAlpha);
  // Only the flag is set here. SetPrecise would build masks too early, before transparent has its
  // value; RebuildAfterFrames builds them at the end.
  SetPreciseFlag(params.precise);
  xOrigin = params.xOrigin;
  yOrigin = params.yOrigin;
  bboxMode = 0;
  preload = params.preload ? 1 : 0;
  transparent = params.removeBackground ? 1 : 0;
  smooth = params.smooth ? 1 : 0;
  RebuildAfterFrames();
}

void CSprite::CreateFromBitmap(const TBitmap& bitmap, bool precise, bool transparentFlag, bool smoothFlag,
                               bool preloadFlag, int32_t x0, int32_t y0, bool keepAlpha) {
  // The slot's index stays with the sprite as its name does: the table does not bind it again.
  const char* keptName = name;
  const int32_t keptIndex = index;
  Destroy();
  name = keptName;
  index = keptIndex;
  auto* frame = new CBitmap32();
  frame->Build(bitmap, keepAlpha ? false : transparentFlag, keepAlpha ? false : smoothFlag, keepAlpha);
  // A bitmap that cannot be built leaves a sprite of no frames and size 1 by 1, though the
  // settings below are still applied.
  if (frame->valid) {
    width = frame->GetWidth();
    height = frame->GetHeight();
    bitmaps.push_back(frame);
    frameCount = 1;
  } else {
    delete frame;
  }
  SetPreciseFlag(precise);
  transparent = transparentFlag ? 1 : 0;
  smooth = smoothFlag ? 1 : 0;
  preload = preloadFlag ? 1 : 0;
  xOrigin = x0;
  yOrigin = y0;
  bboxMode = 0;
  RebuildAfterFrames();
}

void CSprite::AddFrameFromBitmap(const TBitmap& bitmap, bool removeBackground, bool smoothFlag, bool keepAlpha) {
  // Only sprites holding their own frames take new ones: a frame cannot join data-file items.
  if (kind != kSpriteKind_Bitmap || (!pageItems.empty() && bitmaps.empty() && frameCount > 0)) return;
  auto* frame = new CBitmap32();
  frame->Build(bitmap, keepAlpha ? false : removeBackground, keepAlpha ? false : smoothFlag, keepAlpha);
  if (!frame->valid) {
    delete frame;
    return;
  }
  // The first frame decides the size of the sprite; later ones are resized to it, so all frames
  // share one size.
  if (frameCount <= 0) {
    width = frame->GetWidth();
    height = frame->GetHeight();
  }
  FreeOwnPageItems();
  frame->Resize(width, height);
  bitmaps.push_back(frame);
  frameCount = static_cast<int32_t>(bitmaps.size());
  RebuildAfterFrames();
}

void CSprite::Assign(const CSprite& source) {
  // Assigning a sprite to itself must stop here, because Destroy would erase the source before it
  // is copied.
  if (source.kind != kSpriteKind_Bitmap || &source == this) return;
  const char* keptName = name;
  const int32_t keptIndex = index;
  Destroy();
  name = keptName;
  index = keptIndex;
  width = source.width;
  height = source.height;
  bbox = source.bbox;
  transparent = source.transparent;
  smooth = source.smooth;
  preload = source.preload;
  bboxMode = source.bboxMode;
  collisionKind = source.collisionKind;
  rotatedRect = source.rotatedRect;
  xOrigin = source.xOrigin;
  yOrigin = source.yOrigin;
  frameCount = source.frameCount;
  cullRadius = source.cullRadius;
  // Only the pointers are shared. ownsPageItems is 0 after Destroy, so neither sprite deletes the
  // data file's items. Bitmaps, in contrast, are copied one by one, so that each sprite can free
  // its own.
  if (source.DrawsFromFileItems()) pageItems = source.pageItems;
  for (const CBitmap32* b : source.bitmaps) bitmaps.push_back(CBitmap32::Copy(*b));
  // The steps of RebuildAfterFrames without the bounding box, which was copied and would otherwise
  // be computed anew, losing one that SetCollisionMask had set.
  CreateTextures();
  if (source.HoldsOwnFrames()) BuildOwnPageItems();
  BuildDefaultMasks();
}

void CSprite::Merge(const CSprite& source) {
  // Both checks come before any change: a refused merge leaves this sprite as it was.
  if (bitmaps.empty() && frameCount > 0) {
    Error_ReportRuntime("sprite_merge() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (source.bitmaps.empty()) {
    Error_ReportRuntime("sprite_merge() requires the source sprite to have been duplicated", false);
    return;
  }
  if (frameCount <= 0) {
    width = source.width;
    height = source.height;
  }
  if (&source == this) {
    // The count is taken before the loop because each copy lengthens the list being read: 3 frames
    // become 6 and the loop ends. Indexing also stays valid when the list moves in memory.
    const size_t n = bitmaps.size();
    for (size_t i = 0; i < n; ++i) bitmaps.push_back(CBitmap32::Copy(*bitmaps[i]));
  } else {
    for (const CBitmap32* b : source.bitmaps) {
      CBitmap32* copy = CBitmap32::Copy(*b);
      copy->Resize(width, height);
      bitmaps.push_back(copy);
    }
  }
  FreeOwnPageItems();
  frameCount = static_cast<int32_t>(bitmaps.size());
  RebuildAfterFrames();
}

void CSprite::SetAlphaFromSprite(const CSprite& source) {
  if (source.frameCount <= 0) return;
  if (!HoldsOwnFrames() || bitmaps.empty()) {
    Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                        false);
    return;
  }
  if (!source.HoldsOwnFrames() || source.bitmaps.empty()) {
    Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
    return;
  }
  // A source with fewer frames is repeated: 5 frames with a source of 2 take 0, 1, 0, 1, 0.
  for (size_t i = 0; i < bitmaps.size(); ++i) bitmaps[i]->SetAlphaFrom(*source.bitmaps[i % source.bitmaps.size()]);
  // The textures were made from the old pixels, so they and the items naming them are renewed.
  // Bounding box and masks stay as they were before the alpha changed.
  CreateTextures();
  BuildOwnPageItems();
}
