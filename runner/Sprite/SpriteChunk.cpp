// Reading one SPRT entry into a CSprite. Every count and offset is checked against the image:
// frames and masks that do not fit are dropped, never read past the file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Code/Console.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Support/DataView.h"

namespace {

// The item at a file offset, used in place; null for 0 or an item that does not lie in the image.
TexturePageItem* ItemAt(DataView& view, uint32_t offset) {
  // Offset 0 means "no item". The range check covers the whole struct, so an item that starts
  // inside the image but runs past its end is refused too.
  if (offset == 0 || !view.Contains(offset, sizeof(TexturePageItem))) return nullptr;
  // The result points into the file image itself, so the sprite doesn't own it and must not delete
  // it.
  return reinterpret_cast<TexturePageItem*>(const_cast<uint8_t*>(view.Image()) + offset);
}

// The last fixed field, the frame count, sits at offset 56 and takes 4 bytes, so the header ends
// at 60.
constexpr uint64_t kEntryHeader = 60;


}  // namespace

// The body starts with three words: version, JSON length and atlas length. Versions 0 and 1 add
// three more words before the texts (24 bytes in all), version 2 adds one (16 bytes). A failed
// load still leaves a skeletonSprite object, which carries the error text.
void CSprite::LoadSkeletonBody(DataView& view, uint64_t body, uint64_t chunkEnd) {
  delete skeletonSprite;
  skeletonSprite = new CSkeletonSprite();
  const uint64_t end = std::min<uint64_t>(chunkEnd, view.Size());
  // Testing `at` first keeps `end - at` from wrapping below zero, and no sum is formed that could
  // overflow.
  const auto fits = [&](uint64_t at, uint64_t n) { return at <= end && n <= end - at; };
  // This reason holds until a loader has actually run. Clearing it then lets the loader's own
  // error be reported instead.
  std::string why = "skeleton body lies outside the file";
  if (fits(body, 12)) {
    const uint32_t version = view.U32(body), json = view.U32(body + 4), atlas = view.U32(body + 8);
    // The texts are unscrambled in a copy: the file image stays as read, so it can be read again.
    std::vector<uint8_t> texts;
    if (version <= 1 && fits(body, 24)) {
      const uint32_t bytes = view.U32(body + 12), w = view.U32(body + 16), h = view.U32(body + 20);
      // Widening the first length makes the whole sum 64-bit, so three large 32-bit lengths can't
      // wrap to a small total that passes.
      if (fits(body + 24, uint64_t{json} + atlas + bytes)) {
        texts.assign(view.Image() + body + 24, view.Image() + body + 24 + json + atlas + bytes);
        CSkeletonSprite_LoadFromChunkV1(skeletonSprite, texts.data(), json, atlas, bytes, w, h);
        why.clear();
      }
    } else if (version == 2 && fits(body, 16)) {
      const uint32_t count = view.U32(body + 12);
      if (fits(body + 16, uint64_t{json} + atlas)) {
        texts.assign(view.Image() + body + 16, view.Image() + body + 16 + json + atlas);
        // Only the JSON and atlas texts are copied for version 2. What follows is read straight
        // from the image, and the check above guarantees that `pages` is not beyond `end`.
        const uint64_t pages = body + 16 + json + atlas;
        CSkeletonSprite_LoadFromChunk(skeletonSprite, texts.data(), json, atlas, view.Image() + pages, end - pages,
                                      count);
        why.clear();
      }
    } else if (version > 2) {
      why = "skeleton version " + std::to_string(version) + " is not supported";
    }
  }
  if (skeletonSprite->Valid()) return;
  if (why.empty()) why = skeletonSprite->LastError();
  const std::string line = std::string("Spine Error Detected: ") + (name != nullptr ? name : "") + " - " + why + "\n";
  // The formatted line becomes the runtime's last error.
  if (skeletonSprite->reader != nullptr) skeletonSprite->reader->error = line;
  skeletonSprite->atlasError = line;
  const std::string bangs(77, '!');
  MainConsole->Output("%s\n%s\n%s%s\n%s\n", bangs.c_str(), bangs.c_str(), line.c_str(), bangs.c_str(),
                      bangs.c_str());
}

void CSprite::ReadBitmapBody(DataView& view, uint64_t body, uint64_t chunkEnd, bool secondGeneration, int32_t frames) {
  uint64_t at = body;
  // A second-generation entry with a zero count keeps its real count in front of the list, so the
  // list itself starts 4 bytes later.
  if (secondGeneration && frames == 0) {
    frames = view.Contains(at, 4) ? view.I32(at) : 0;
    at += 4;
  }
  // The frame list must lie in the image; a count that does not fit gives no frames.
  if (frames < 0 || at + uint64_t(frames) * 4 + 4 > chunkEnd || !view.Contains(at, uint64_t(frames) * 4 + 4)) {
    DebugConsole->Output("Sprite %s: frame list of %d frames lies outside the file\n", name != nullptr ? name : "",
                         frames);
    frameCount = 0;
    return;
  }
  frameCount = frames;
  pageItems.resize(static_cast<size_t>(frames));
  // A bad offset leaves a null entry rather than shortening the list, so frame numbers still match
  // their positions.
  for (int32_t i = 0; i < frames; ++i) pageItems[static_cast<size_t>(i)] = ItemAt(view, view.U32(at + 4 * uint64_t(i)));
  ownsPageItems = 0;
  at += 4 * uint64_t(frames);
  const int32_t maskCount = view.I32(at);
  at += 4;
  packedMaskCount = std::max(maskCount, 0);
  // Mask rows are one bit per pixel, padded to whole bytes: 20 by 10 pixels take 3 * 10 = 30
  // bytes.
  const uint64_t maskBytes = width > 0 && height > 0 ? (uint64_t(width) + 7) / 8 * uint64_t(height) : 0;
  const uint64_t room = chunkEnd > at ? chunkEnd - at : 0;
  // Dividing the room avoids overflow in count * size: with 100 bytes left and 30 per mask, 3
  // masks pass and 4 are dropped. The zero test must come first to prevent a division by zero.
  if (packedMaskCount >= 1 && (maskBytes == 0 || uint64_t(packedMaskCount) > room / maskBytes)) {
    DebugConsole->Output("Sprite %s: %d masks run past the sprite chunk\n", name != nullptr ? name : "",
                         packedMaskCount);
    packedMaskCount = 0;
  }
  if (packedMaskCount >= 1) {
    // The masks are not copied, so the file image must stay in memory for as long as they are
    // used.
    packedMasks = view.Image() + at;
    packedMaskBytes = static_cast<size_t>(uint64_t(packedMaskCount) * maskBytes);
    masksPerFrame = packedMaskCount == frameCount ? 1 : 0;
  } else {
    packedMasks = nullptr;
    packedMaskBytes = 0;
  }
}

void CSprite::LoadFromChunk(DataView& view, uint64_t entry, uint64_t chunkEnd, bool secondGeneration) {
  // Destroy resets the name along with the other fields, so the pointer is saved and put back; the
  // error messages below print it.
  const char* keptName = name;
  Destroy();
  name = keptName;
  // An entry with a cut-off header leaves a reset sprite that has only its name.
  if (entry + kEntryHeader > chunkEnd || !view.Contains(entry, kEntryHeader)) return;
  width = view.I32(entry + 4);
  height = view.I32(entry + 8);
  // The file stores the box as left, right, bottom, top.
  bbox.left = view.I32(entry + 12);
  bbox.right = view.I32(entry + 16);
  bbox.bottom = view.I32(entry + 20);
  bbox.top = view.I32(entry + 24);
  transparent = view.U32(entry + 28) != 0 ? 1 : 0;
  smooth = view.U32(entry + 32) != 0 ? 1 : 0;
  preload = view.U32(entry + 36) != 0 ? 1 : 0;
  bboxMode = view.I32(entry + 40);
  const int32_t collision = view.I32(entry + 44);
  rotatedRect = collision == 2 ? 1 : 0;
  // Values other than 1 and 2 fall back to the plain rectangle.
  collisionKind = collision == 1   ? kSpriteCollision_Precise
                  : collision == 2 ? kSpriteCollision_RotatedRect
                                   : kSpriteCollision_Rectangle;
  xOrigin = view.I32(entry + 48);
  yOrigin = view.I32(entry + 52);
  int32_t frames = view.I32(entry + 56);
  uint64_t body = entry + 60;
  int32_t spriteKind = kSpriteKind_Bitmap;
  // A count of -1 marks the longer header, with the sprite kind at offset 64. The body then starts
  // at 68, or at 76 in the second generation, where the playback speed and its type come first.
  if (frames == -1) {
    frames = 0;
    spriteKind = view.Contains(entry + 64, 4) ? view.I32(entry + 64) : kSpriteKind_Bitmap;
    body = entry + 68;
    if (secondGeneration) {
      if (view.Contains(entry + 68, 8)) {
        playbackSpeed = view.F32(entry + 68);
        playbackSpeedType = view.I32(entry + 72);
      }
      body = entry + 76;
    }
  }
  if (spriteKind == kSpriteKind_Vector) {
    kind = kSpriteKind_Vector;
    const uint64_t end = std::min<uint64_t>(chunkEnd, view.Size());
    uint64_t at = body;
    // A version that can't be read counts as 0. `at` then ends up past `end`, which skips both the
    // item list and the vector data.
    const uint32_t version = at + 4 <= end ? view.U32(at) : 0;
    at += 4;
    if (version >= 8 && at + 4 <= end) {
      const uint32_t k = view.U32(at);
      at += 4;
      if (at <= end && uint64_t{k} * 4 <= end - at) {
        for (uint32_t i = 0; i < k; ++i) pageItems.push_back(ItemAt(view, view.U32(at + 4 * uint64_t{i})));
        at += uint64_t{k} * 4;
      } else {
        // Once the list doesn't fit, the start of the vector data is unknown, so moving to the end
        // skips loading it.
        at = end;
      }
    }
    frameCount = 0;
    // The vector data runs to the end of the chunk at most.
    if (at < end) LoadVectorData(view.Image() + at, static_cast<size_t>(end - at), xOrigin, yOrigin, true);
    return;
  }
  if (spriteKind == kSpriteKind_Skeleton) {
    kind = kSpriteKind_Skeleton;
    skeleton = true;
    // This is the largest int32_t, not a count from the file. No page items are read for a
    // skeleton, so frameCount must not be used to size or walk pageItems here.
    frameCount = 2147483647;
    LoadSkeletonBody(view, body, chunkEnd);
    return;
  }
  ReadBitmapBody(view, body, chunkEnd, secondGeneration, frames);
  // The radius depends on the size and origin read above, so it comes last; vector and skeleton
  // sprites have returned before this point.
  ComputeCullRadius();
}
