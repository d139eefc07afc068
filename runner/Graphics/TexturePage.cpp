/*
 * Reads four chunks of the data file into module-level tables and answers lookups by index, name,
 * texture id or script handle. Each reader locates its payload in the image, checks counts and
 * offsets before following them, and on damage stores a reason and marks the game file corrupt.
 * Items and groups first carry page indices from the file, which are replaced by runtime texture
 * ids once the pages are created. The page reader remaps what is already held, and the item and
 * group readers remap at once when pages are present, so either order works. Items and group lists
 * point into the image, which must outlive the tables.
 */
#include "runner/Graphics/TexturePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/Console.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

std::vector<int32_t> g_PageIds;     // TXTR entry -> runtime texture id
bool g_PagesLoaded = false;
// Entries are null where the list held offset 0, and the same pointer may appear twice. They point
// into the file image and are not owned.
std::vector<TexturePageItem*> g_Items;  // TPAG list order
std::vector<TextureGroup> g_Groups;
std::vector<EmbeddedImage> g_Embedded;
std::string g_Error;

bool Damaged(const std::string& why) {
  g_Error = why;
  GameFile_MarkCorrupt(why);
  return false;
}

// The chunk's offset in the image, checked to lie inside it with at least `minimum` bytes.
bool Locate(DataView& view, const uint8_t* payload, size_t size, size_t minimum, const char* tag, uint64_t* at) {
  if (!view.OffsetOf(payload, at) || size < minimum || !view.Contains(*at, size))
    return Damaged(std::string(tag) + ": chunk lies outside the file");
  return true;
}

// A u32 list {count, values...} at a file offset, checked against the image.
bool ReadList(DataView& view, uint32_t offset, uint32_t* count, const uint8_t** values) {
  // The count must lie in the image before it is read. The size of the values is then worked out
  // in 64 bits, as a count of 0x40000000 times 4 would wrap to 0 in 32 bits.
  if (!view.Contains(offset, 4)) return false;
  *count = view.U32(offset);
  if (!view.Contains(uint64_t{offset} + 4, uint64_t{*count} * 4)) return false;
  *values = view.Image() + offset + 4;
  return true;
}

// Copies the bytes out because a list may start at any file offset, so a value need not be aligned
// for a direct int32_t read.
int32_t ListValue(const uint8_t* values, int32_t i) {
  int32_t v;
  std::memcpy(&v, values + 4 * static_cast<size_t>(i), 4);
  return v;
}

// Items name pages by file index until the pages are loaded; each item is mapped once even when
// the list names it twice.
void RemapItems() {
  std::unordered_set<TexturePageItem*> done;
  const auto n = static_cast<int32_t>(g_PageIds.size());
  for (TexturePageItem* item : g_Items) {
    // Remapping overwrites the index it reads, so a second pass over one item would take its new
    // id for a page index. With page 0 mapped to 3 and page 3 mapped to 7, an item listed twice
    // would end on 7 instead of 3.
    if (item == nullptr || !done.insert(item).second) continue;
    const int32_t page = item->texturePage;
    // An item with a page outside the list keeps its file value, and the remaining items are still
    // remapped.
    if (page < 0 || page >= n) {
      DebugConsole->Output("what!!!!\n");
      continue;
    }
    // The field is 16 bits wide, so only the low half of the id is kept. An id of -1 becomes
    // 0xFFFF and reads back as -1.
    item->texturePage = static_cast<int16_t>(g_PageIds[static_cast<size_t>(page)] & 0xFFFF);
  }
}

// Converts in place, so it must run once for a loaded set of groups: an id already converted can
// pass the range test and would be mapped again.
void RemapGroups() {
  const auto n = static_cast<int32_t>(g_PageIds.size());
  for (TextureGroup& g : g_Groups) {
    // Only the file's entries name TXTR pages; the atlas pages after them are runtime ids.
    for (int32_t i = 0; i < g.fileTextureCount && i < g.textureCount; ++i) {
      int32_t& id = g.textures[i];
      if (id >= 0 && id < n) id = g_PageIds[static_cast<size_t>(id)];
    }
  }
}

void FreeGroups() {
  // The groups hold plain pointers and have no destructor of their own, so the arrays must go
  // before the vector is cleared.
  for (TextureGroup& g : g_Groups) delete[] g.textures;
  g_Groups.clear();
}

}  // namespace

const char* TexturePage_LoadError() { return g_Error.c_str(); }

bool Texture_LoadPages(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  g_Error.clear();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!Locate(view, payload, size, 4, "TXTR", &at)) return false;
  const uint32_t count = view.U32(at);
  // Dividing the space left avoids an overflowing product. A chunk of 20 bytes has room for (20 -
  // 4) / 4 = 4 page offsets.
  if (count > (size - 4) / 4) return Damaged("TXTR: page list of " + std::to_string(count) + " pages runs past its chunk");
  const bool second = g_GameFile.secondGeneration;
  const uint32_t entryBytes = second ? 12 : 8;
  // Pages start as -1, so an entry whose texture has not been created reads as no texture.
  g_PageIds.assign(count, -1);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = view.U32(at + 4 + uint64_t{i} * 4);
    if (!view.Contains(entry, entryBytes)) return Damaged("TXTR: page " + std::to_string(i) + " lies outside the file");
    const uint32_t flags = view.U32(entry);
    const uint32_t mipLimit = second ? view.U32(uint64_t{entry} + 4) : 0;
    // The data offset is the last word of the entry: at byte 4 of an 8-byte entry, at byte 8 of a
    // 12-byte one, whose middle word is the mip limit.
    const uint32_t data = view.U32(uint64_t{entry} + entryBytes - 4);
    if (data >= view.Size()) return Damaged("TXTR: data of page " + std::to_string(i) + " lies outside the file");
    // The chunk's size bounds the image reader, and never beyond the end of the file.
    const uint64_t left = view.Size() - data;
    const auto handed = static_cast<int32_t>(std::min<uint64_t>({left, size, uint64_t{INT32_MAX}}));
    const int32_t id = Texture_CreateFromFileData(view.Image() + data, handed, static_cast<int32_t>(flags));
    g_PageIds[i] = id;
    GPUTexture* t = Texture_GetTexture(id);
    // A limit of 0 leaves the texture's mip settings as creation made them. Larger limits are cut
    // to 64 before the cast to a signed number.
    if (t != nullptr && mipLimit != 0) {
      t->flags |= kTexMipsRequested;
      t->mipLimit = static_cast<int32_t>(std::min<uint32_t>(mipLimit, 64));
    }
  }
  // From here on the item and group readers do their own remap; whatever was loaded before the
  // pages is converted by the two calls below.
  g_PagesLoaded = true;
  RemapItems();
  RemapGroups();
  return true;
}

bool TexturePageItems_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  g_Error.clear();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!Locate(view, payload, size, 4, "TPAG", &at)) return false;
  const uint32_t count = view.U32(at);
  if (count > (size - 4) / 4) return Damaged("TPAG: item list of " + std::to_string(count) + " items runs past its chunk");
  // The list is built aside and moved into place after every offset has passed, so a damaged chunk
  // leaves the former items untouched.
  std::vector<TexturePageItem*> items(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = view.U32(at + 4 + uint64_t{i} * 4);
    // An offset of 0 is no item: the start of the file is the container's header, which the page
    // remap would write into.
    if (offset == 0) continue;
    if (!view.Contains(offset, sizeof(TexturePageItem)))
      return Damaged("TPAG: item " + std::to_string(i) + " lies outside the file");
    // Items are used in place: the loader's image is writable and the page field is remapped.
    items[i] = reinterpret_cast<TexturePageItem*>(const_cast<uint8_t*>(image) + offset);
  }
  g_Items = std::move(items);
  if (g_PagesLoaded) RemapItems();
  return true;
}

bool TextureGroup_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  g_Error.clear();
  // The old groups are freed before the first check, so a failed load or a newer layout does not
  // leave them behind.
  FreeGroups();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!Locate(view, payload, size, 8, "TGIN", &at)) return false;
  if (view.U32(at) > 1) return true;  // a newer layout: no groups
  const uint32_t count = view.U32(at + 4);
  if (count > (size - 8) / 4) return Damaged("TGIN: group list runs past its chunk");
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(at + 8 + uint64_t{i} * 4);
    const std::string where = "TGIN: group " + std::to_string(i);
    // A record is six words: the name reference, then the offsets of the texture, sprite,
    // skeleton, font and tileset lists, in that order.
    if (!view.Contains(record, 24)) return Damaged(where + " lies outside the file");
    TextureGroup g;
    // A name reference of 0 is no name, which a group needs.
    g.name = view.TextOrNone(view.U32(record));
    uint32_t counts[5] = {};
    const uint8_t* lists[5] = {};
    for (int k = 0; k < 5; ++k)
      if (!ReadList(view, view.U32(uint64_t{record} + 4 + 4 * k), &counts[k], &lists[k]))
        return Damaged(where + " has a list outside the file");
    if (g.name == nullptr) return Damaged(where + " has no name");
    g.fileTextureCount = static_cast<int32_t>(counts[0]);
    g.spriteCount = static_cast<int32_t>(counts[1]);
    g.skeletonCount = static_cast<int32_t>(counts[2]);
    g.fontCount = static_cast<int32_t>(counts[3]);
    g.tilesetCount = static_cast<int32_t>(counts[4]);
    g.sprites = lists[1];
    g.skeletons = lists[2];
    g.fonts = lists[3];
    g.tilesets = lists[4];
    // The atlas pages of the group's skeleton sprites follow the file's textures. The sprite
    // chunk precedes this one in the file, so the sprites and their page textures exist.
    std::vector<int32_t> atlasPages;
    for (int32_t k = 0; k < g.skeletonCount; ++k) {
      const CSkeletonSprite* skeleton = Skeleton_SpriteData(ListValue(lists[2], k));
      const int32_t pages = CSkeletonSprite_GetPageCount(skeleton);
      for (int32_t p = 0; p < pages; ++p) atlasPages.push_back(CSkeletonSprite_GetPageTexture(skeleton, p));
    }
    g.textureCount = g.fileTextureCount + static_cast<int32_t>(atlasPages.size());
    // The array passes to g_Groups with the push below. No failing return lies between the two, so
    // it cannot be lost, and FreeGroups deletes it later.
    g.textures = new int32_t[static_cast<size_t>(g.textureCount) + 1];
    for (int32_t t = 0; t < g.fileTextureCount; ++t) g.textures[t] = ListValue(lists[0], t);
    std::copy(atlasPages.begin(), atlasPages.end(), g.textures + g.fileTextureCount);
    g_Groups.push_back(g);
  }
  if (g_PagesLoaded) RemapGroups();
  return true;
}

bool EmbeddedImage_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  g_Error.clear();
  g_Embedded.clear();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!Locate(view, payload, size, 8, "EMBI", &at)) return false;
  if (view.U32(at) != 1) return true;  // an unknown layout: no embedded images, the load goes on
  const uint32_t count = view.U32(at + 4);
  if (count > (size - 8) / 8) return Damaged("EMBI: image list runs past its chunk");
  for (uint32_t i = 0; i < count; ++i) {
    EmbeddedImage e;
    const uint32_t nameAt = view.U32(at + 8 + uint64_t{i} * 8);
    e.name = view.TextOrNone(nameAt);
    const uint32_t item = view.U32(at + 12 + uint64_t{i} * 8);
    // A reference of 0 is allowed and leaves the name or item null. A nonzero reference that does
    // not resolve fails the load.
    if ((nameAt != 0 && e.name == nullptr) || (item != 0 && !view.Contains(item, sizeof(TexturePageItem))))
      return Damaged("EMBI: image " + std::to_string(i) + " lies outside the file");
    // This points at the item's bytes in the image, so when the TPAG list names the same offset,
    // its page remap shows here too.
    if (item != 0) e.item = reinterpret_cast<TexturePageItem*>(const_cast<uint8_t*>(image) + item);
    g_Embedded.push_back(e);
  }
  return true;
}

int32_t TexturePage_Count() { return static_cast<int32_t>(g_PageIds.size()); }

int32_t TexturePage_TextureId(int32_t page) {
  return page >= 0 && page < TexturePage_Count() ? g_PageIds[static_cast<size_t>(page)] : -1;
}

int32_t TexturePageItem_Count() { return static_cast<int32_t>(g_Items.size()); }

TexturePageItem* TexturePageItem_Get(int32_t index) {
  return index >= 0 && index < TexturePageItem_Count() ? g_Items[static_cast<size_t>(index)] : nullptr;
}

int64_t TexturePageItem_ToHandle(const TexturePageItem* item) {
  if (item == nullptr) return -1;
  // The search compares addresses, so an item listed twice gets the handle of its first place.
  // Place 5 gives 2^30 + 5 = 1073741829.
  for (size_t i = 0; i < g_Items.size(); ++i)
    if (g_Items[i] == item) return kTexturePageItemHandleBase + static_cast<int64_t>(i);
  return -1;
}

TexturePageItem* TexturePageItem_FromHandle(int64_t handle) {
  if (handle < kTexturePageItemHandleBase) return nullptr;
  const int64_t i = handle - kTexturePageItemHandleBase;
  // The test above keeps i from being negative. The result is still null where the list holds an
  // empty place.
  return i < TexturePageItem_Count() ? g_Items[static_cast<size_t>(i)] : nullptr;
}

bool Texture_HandleIsIndex(int64_t handle) {
  // Item ids start far above any slot count, so every smaller number reads as an index.
  return handle == -1 || (handle >= 0 && handle < kTexturePageItemHandleBase);
}

// Comparing names needs no null test because the loader refuses a group without one. The pointer
// returned lies in g_Groups and lasts until the groups are reloaded or reset.
const TextureGroup* TextureGroup_Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (const TextureGroup& g : g_Groups)
    if (std::strcmp(g.name, name) == 0) return &g;
  return nullptr;
}

// The match is against runtime ids once the pages are loaded. If several groups hold the texture,
// the first in file order is returned.
const TextureGroup* TextureGroup_FindByTexture(int32_t textureId) {
  for (const TextureGroup& g : g_Groups)
    for (int32_t i = 0; i < g.textureCount; ++i)
      if (g.textures[i] == textureId) return &g;
  return nullptr;
}

int32_t TextureGroup_Count() { return static_cast<int32_t>(g_Groups.size()); }

const TextureGroup* TextureGroup_Get(int32_t index) {
  return index >= 0 && index < TextureGroup_Count() ? &g_Groups[static_cast<size_t>(index)] : nullptr;
}

bool TextureGroup_Prefetch(const char* name) {
  const TextureGroup* g = TextureGroup_Find(name);
  if (g == nullptr) return false;
  for (int32_t i = 0; i < g->textureCount; ++i) GR_Texture_Prefetch(Texture_GetTexture(g->textures[i]));
  return true;
}

bool TextureGroup_Flush(const char* name) {
  const TextureGroup* g = TextureGroup_Find(name);
  if (g == nullptr) return false;
  for (int32_t i = 0; i < g->textureCount; ++i) GR_Texture_Flush(Texture_GetTexture(g->textures[i]));
  return true;
}

const EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring) {
  if (name == nullptr) return nullptr;
  for (const EmbeddedImage& e : g_Embedded) {
    if (e.name == nullptr) continue;
    if (substring ? std::strstr(e.name, name) != nullptr : std::strcmp(e.name, name) == 0) return &e;
  }
  return nullptr;
}

// Items are dropped without being freed, since they live in the file image. The runtime textures
// made by the page reader are not released here.
void TexturePages_Reset() {
  g_PageIds.clear();
  g_PagesLoaded = false;
  g_Items.clear();
  FreeGroups();
  g_Embedded.clear();
  g_Error.clear();
}
