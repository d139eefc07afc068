/*
 * Lays the frames of the sprite table and the extra images out on shared texture pages and
 * describes the result as items, PNG pages and sprite definitions. Frames are listed first, then
 * Pack gives each one a page and corner, and only then are the pixel buffers sized, painted and
 * encoded. The frame list keeps its own order throughout, and that order numbers the items which
 * sprites and images refer to.
 */
#include "gamedata/generator/SpriteAssets.h"

#include <algorithm>
#include <numeric>

#include "gamedata/generator/SpriteArt.h"
#include "runner/Graphics_API/ImageDecode.h"

namespace gamedata {
namespace {

// Transparent pixels between frames, so filtering at a frame's edge never picks up its neighbour.
constexpr int32_t kGap = 2;

// One rectangle to place. Size and source are filled in when it is listed; page, x and y hold
// nothing useful until Pack succeeds.
struct Frame {
  size_t sprite = 0;  // place in the table, or in the other images when `image`
  bool image = false;
  int32_t frame = 0;
  int32_t width = 0, height = 0;
  int32_t page = 0, x = 0, y = 0;
};

// Values of 1 or less give 1, and a power of two stays as it is: 600 becomes 1024, 2048 stays
// 2048.
int32_t NextPowerOfTwo(int32_t v) {
  int32_t p = 1;
  while (p < v) p *= 2;
  return p;
}

// Shelves, tallest frames first: each row is as high as its first frame, a new page starts when
// the next row does not fit. Ties keep table order, so the layout is the same on every build.
bool Pack(std::vector<Frame>& frames, std::vector<int32_t>* pageHeights, std::string* error) {
  // Sorts indices rather than the frames, because item numbers follow the order of the frames
  // themselves.
  std::vector<size_t> order(frames.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&frames](size_t a, size_t b) { return frames[a].height > frames[b].height; });
  int32_t page = 0, x = 0, y = 0, shelf = 0;
  // One page exists even when there are no frames.
  pageHeights->assign(1, 0);
  for (size_t i : order) {
    Frame& f = frames[i];
    if (f.width > kTexturePageSize || f.height > kTexturePageSize) {
      *error = "a frame of " + std::to_string(f.width) + " x " + std::to_string(f.height) + " does not fit on a texture page of " +
               std::to_string(kTexturePageSize) + " x " + std::to_string(kTexturePageSize);
      return false;
    }
    // The gap counts only between frames, so one may end exactly at the page's edge. Two frames
    // 1024 wide do not share a row: the second would start at 1026 and end at 2050.
    if (x + f.width > kTexturePageSize) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    // Only the first frame of a row can get here, since those after it are no taller.
    if (y + f.height > kTexturePageSize) {
      ++page;
      pageHeights->push_back(0);
      x = y = shelf = 0;
    }
    f.page = page;
    f.x = x;
    f.y = y;
    x += f.width + kGap;
    shelf = std::max(shelf, f.height);
    (*pageHeights)[static_cast<size_t>(page)] = std::max((*pageHeights)[static_cast<size_t>(page)], y + f.height);
  }
  return true;
}

}  // namespace

std::vector<SpriteEntry> SpriteTable(const Manifest& m) {
  int32_t highest = -1;
  for (const SpriteEntry& s : m.sprites) highest = std::max(highest, s.index);
  std::vector<SpriteEntry> table(static_cast<size_t>(highest + 1));
  for (size_t i = 0; i < table.size(); ++i) {
    table[i].index = static_cast<int32_t>(i);
    table[i].name = "spr_" + std::to_string(i);
    table[i].role = "filler";
  }
  // Runs after the filler loop so that real entries replace fillers; for a repeated index the last
  // entry wins. With sprites 0 and 3 only, slots 1 and 2 stay fillers.
  for (const SpriteEntry& s : m.sprites) table[static_cast<size_t>(s.index)] = s;
  return table;
}

bool BuildSpriteAssets(const Manifest& m, SpriteAssets* out, std::string* error) {
  std::vector<int32_t> none;
  return BuildSpriteAssets(m, {}, out, &none, error);
}

bool BuildSpriteAssets(const Manifest& m, const std::vector<PageImage>& images, SpriteAssets* out,
                       std::vector<int32_t>* imageItems, std::string* error) {
  *out = SpriteAssets();
  // An image keeps -1 if the build fails before its item is made.
  imageItems->assign(images.size(), -1);
  const std::vector<SpriteEntry> table = SpriteTable(m);
  std::vector<Frame> frames;
  for (size_t i = 0; i < table.size(); ++i)
    for (int32_t f = 0; f < table[i].frames; ++f) frames.push_back({i, false, f, table[i].width, table[i].height});
  for (size_t i = 0; i < images.size(); ++i) frames.push_back({i, true, 0, images[i].width, images[i].height});
  std::vector<int32_t> heights;
  if (!Pack(frames, &heights, error)) return false;

  // Pages keep the full width and are cut to the power of two above their last row.
  std::vector<std::vector<uint32_t>> pixels(heights.size());
  for (size_t p = 0; p < heights.size(); ++p) {
    // A page without frames has height 0 and is raised to one row.
    heights[p] = NextPowerOfTwo(std::max(heights[p], 1));
    pixels[p].assign(static_cast<size_t>(kTexturePageSize) * static_cast<size_t>(heights[p]), 0);
  }
  std::vector<std::vector<int32_t>> itemsOf(table.size());
  for (const Frame& f : frames) {
    // Points into the page itself, so rows are a full page width apart: x 5, y 10 is pixel 10 *
    // 2048 + 5 = 20485.
    uint32_t* corner = pixels[static_cast<size_t>(f.page)].data() + static_cast<size_t>(f.y) * kTexturePageSize + f.x;
    if (f.image) {
      const PageImage& image = images[f.sprite];
      for (int32_t y = 0; y < f.height; ++y)
        std::copy_n(image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(f.width), f.width,
                    corner + static_cast<size_t>(y) * kTexturePageSize);
    } else {
      PaintSpriteFrame(table[f.sprite], f.frame, Canvas{corner, kTexturePageSize, f.width, f.height});
    }
    datafile::TexturePageItemDef item;
    item.sourceX = static_cast<int16_t>(f.x);
    item.sourceY = static_cast<int16_t>(f.y);
    // Frames are stored untrimmed and unscaled, so the three sizes agree; Pack's limit of 2048
    // keeps them within 16 bits.
    item.sourceWidth = item.targetWidth = item.boundingWidth = static_cast<int16_t>(f.width);
    item.sourceHeight = item.targetHeight = item.boundingHeight = static_cast<int16_t>(f.height);
    item.texturePage = static_cast<int16_t>(f.page);
    if (f.image) {
      (*imageItems)[f.sprite] = static_cast<int32_t>(out->items.size());
    } else {
      itemsOf[f.sprite].push_back(static_cast<int32_t>(out->items.size()));
    }
    out->items.push_back(item);
  }
  for (size_t p = 0; p < pixels.size(); ++p) {
    datafile::TexturePageDef page;
    // On failure, out still holds the items and the pages encoded so far.
    if (!ImageEncode_PNG(pixels[p].data(), kTexturePageSize, heights[p], &page.data)) {
      *error = "texture page " + std::to_string(p) + " could not be encoded";
      return false;
    }
    out->pages.push_back(std::move(page));
  }
  for (size_t i = 0; i < table.size(); ++i) {
    const SpriteEntry& s = table[i];
    datafile::SpriteDef def;
    def.name = s.name;
    def.width = s.width;
    def.height = s.height;
    // Rectangle collision over the whole frame; no per-pixel masks are needed for that.
    def.bboxLeft = 0;
    def.bboxTop = 0;
    // The right and bottom edges are inclusive: a width of 32 gives 31.
    def.bboxRight = s.width - 1;
    def.bboxBottom = s.height - 1;
    def.bboxMode = 1;  // full image
    def.collisionKind = 0;
    def.xOrigin = s.originX;
    def.yOrigin = s.originY;
    // Item numbers in frame order, as the frames were listed in ascending order; empty for a
    // sprite without frames, which still takes its slot.
    def.frames = itemsOf[i];
    out->sprites.emplace_back(std::move(def));
  }
  return true;
}

}  // namespace gamedata
