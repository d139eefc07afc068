// The sprite table: the slots, their names and the name map, the SPRT chunk and the run-time
// operations that add, replace, copy and delete sprites.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/PageItemReadBack.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

// Holds the sprites in two parallel vectors indexed by sprite number, one for the objects and one
// for the name strings the table owns, with a hash map from name to index beside them. Sprite_Load
// fills all three from the data file; the add operations append a slot, load into it and drop it
// again on failure; deleting empties a slot without moving the others. A sprite borrows its name
// from the table, so Bind has to follow whatever resets or copies into the sprite. Existence,
// geometry and frame-count queries go through Sprite_CollisionData, which a test lookup can
// replace, while the rest read the slots directly.
struct SpriteTable {
  std::vector<CSprite*> sprites;
  std::vector<char*> names;
  NameIndexMap nameMap;
};
SpriteTable g_Table;

// Resolved paths longer than this are refused.
constexpr size_t kMaxSpritePath = 1024;

// Counts slots, empty ones included, so it is the upper bound for indices and not the number of
// sprites.
int32_t Count() { return static_cast<int32_t>(g_Table.sprites.size()); }

char* CopyName(const char* text) {
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

// The map has no entries before first use and after Sprite_FreeAll, so every insertion comes
// through here first.
void EnsureMap() {
  if (g_Table.nameMap.entries == nullptr) g_Table.nameMap.Create(64);
}

// Enters the slot's name -> index, replacing an entry the name already has.
void MapSlotName(int32_t index) {
  const char* name = g_Table.names[static_cast<size_t>(index)];
  if (name == nullptr) return;
  EnsureMap();
  // When two slots share a name the later one wins: after slots 3 and 7 are both entered under one
  // name, a lookup gives 7. The key is replaced along with the value so that the entry refers to
  // the string of the slot it names.
  if (auto* e = g_Table.nameMap.FindSlot(name)) {
    e->value = index;
    e->key = name;
    return;
  }
  g_Table.nameMap.Insert(name, index);
}

// The slot's name map entry goes only when it names this slot.
void UnmapSlot(int32_t index) {
  const char* name = g_Table.names[static_cast<size_t>(index)];
  if (name == nullptr) return;
  auto* e = g_Table.nameMap.FindSlot(name);
  // With that name shared by slots 3 and 7, unmapping 3 leaves the entry alone, while unmapping 7
  // removes it and slot 3 is not entered in its place.
  if (e != nullptr && e->value == index) g_Table.nameMap.Remove(name);
}

// Changes the string but not the map's new entry: callers follow with MapSlotName when the name
// should be findable. Null clears the name. A sprite in the slot still points at the old string
// until Bind runs.
void SetSlotName(int32_t index, const char* text) {
  char*& slot = g_Table.names[static_cast<size_t>(index)];
  // Copied before the old string is freed, so the text may be the slot's own current name.
  char* copy = text != nullptr ? CopyName(text) : nullptr;
  if (slot != nullptr) {
    // The map entry is looked up by the old text, so it has to go before that text is freed.
    UnmapSlot(index);
    MemFree(slot);
  }
  slot = copy;
}

// The slot's sprite, an empty one made when the slot holds none.
CSprite* SlotSprite(int32_t index) {
  CSprite*& slot = g_Table.sprites[static_cast<size_t>(index)];
  if (slot == nullptr) slot = new CSprite();
  return slot;
}

// Gives the sprite its slot number and a borrowed pointer to the slot's name. Loading and
// assigning can overwrite both fields, which is why callers bind again afterwards; an empty slot
// is skipped.
void Bind(int32_t index) {
  CSprite* s = g_Table.sprites[static_cast<size_t>(index)];
  if (s == nullptr) return;
  s->index = index;
  s->name = g_Table.names[static_cast<size_t>(index)];
}

// A new slot at the end holding an empty sprite, named "__newsprite<index>".
int32_t AddSlot() {
  // The count before the push is the new index: with five slots in the table the new one is 5,
  // named "__newsprite5". Holes left by deleted sprites are not reused.
  const int32_t index = Count();
  g_Table.sprites.push_back(new CSprite());
  g_Table.names.push_back(nullptr);
  char name[256];
  std::snprintf(name, sizeof name, "__newsprite%d", index);
  // The name is not entered in the map here, so a caller can hold that back until its load has
  // succeeded.
  SetSlotName(index, name);
  Bind(index);
  return index;
}

// Drops the last slot again (a failed add).
void DropLastSlot() {
  const int32_t index = Count() - 1;
  // Works whether or not the name was entered: Sprite_Add fails before mapping it, Sprite_AddAlpha
  // after. It must precede the free, as it reads the name.
  UnmapSlot(index);
  delete g_Table.sprites.back();
  if (g_Table.names.back() != nullptr) MemFree(g_Table.names.back());
  g_Table.sprites.pop_back();
  g_Table.names.pop_back();
}

bool IsUrl(const char* file) { return std::strncmp(file, "http://", 7) == 0 || std::strncmp(file, "https://", 8) == 0; }

// Letters of the text are lowered but not those of the suffix, so the suffix must be given in
// lower case: "A.TBS" matches ".tbs".
bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // Without this test the index below would wrap around for a text shorter than the suffix.
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char a = text[text.size() - n + i];
    if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != suffix[i]) return false;
  }
  return true;
}

// The save area first, then the bundle; false when neither holds the file.
bool ResolveForReading(const char* file, std::string* path) {
  std::string p;
  // The resolver reports success as 0. An overlong or unreadable save path is no failure yet; the
  // bundle is tried next.
  if (File_ResolveSavePath(p, file) == 0 && !p.empty() && p.size() <= kMaxSpritePath &&
      File_CanOpenForReading(p.c_str())) {
    *path = p;
    return true;
  }
  // Cleared so that text left by the save-area attempt cannot pass for a bundle path.
  p.clear();
  if (File_ResolveBundlePath(p, file) == 0 && !p.empty() && p.size() <= kMaxSpritePath &&
      File_CanOpenForReading(p.c_str())) {
    *path = p;
    return true;
  }
  return false;
}

// A copy of a data-file sprite gets frames of its own read back from the pages, drawn at the size
// of the source's frames even when a page holds them scaled down. Frames the source had read back
// already (for its automatic box) came with the copy and are the same pixels.
void TakeOwnFrames(CSprite* copy) {
  // Copied by value because pageItems is emptied and rebuilt below, while the old sizes are still
  // needed at the end.
  std::vector<TexturePageItem> shared;
  for (const TexturePageItem* item : copy->pageItems) shared.push_back(item != nullptr ? *item : TexturePageItem{});
  // If the read-back fails, the copy keeps its present page items and goes on drawing from them.
  if (copy->bitmaps.size() != static_cast<size_t>(copy->frameCount) && !copy->ReadBackFrames()) return;
  copy->pageItems.clear();
  copy->CreateTextures();
  copy->BuildOwnPageItems();
  for (size_t i = 0; i < copy->pageItems.size() && i < shared.size(); ++i) {
    // An item whose target is 64 wide for 32 source pixels has a factor of 2, so the frame read
    // back at 32 pixels is still drawn 64 wide.
    PageItem_DrawAtReadSize(copy->pageItems[i], shared[i]);
  }
  copy->BuildDefaultMasks();
}

// sprite_add_alpha and sprite_replace_alpha: the background goes and the image's alpha stays.
SpriteLoadParams AlphaParams(int32_t frames, bool precise, int32_t xOrigin, int32_t yOrigin) {
  return SpriteLoadParams{.frames = frames,
                          .precise = precise,
                          .removeBackground = true,
                          .xOrigin = xOrigin,
                          .yOrigin = yOrigin,
                          .keepAlpha = true};
}

// The path pointer in params lives as long as this call's string; LoadFromFile takes its own copy.
bool LoadInto(CSprite* sprite, const std::string& path, const SpriteLoadParams& base) {
  SpriteLoadParams params = base;
  params.path = path.c_str();
  return sprite->LoadFromFile(params);
}

}  // namespace

// The chunk is a 32-bit count followed by that many 32-bit offsets, each measured from the start
// of the file image and not from the chunk.
bool Sprite_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(payload, &at) || size < 4 || !view.Contains(at, size)) {
    GameFile_MarkCorrupt("SPRT: chunk lies outside the file");
    return false;
  }
  const uint32_t n = view.U32(at);
  // Dividing the room instead of multiplying the count keeps a huge count from overflowing: a
  // 20-byte chunk has room for (20 - 4) / 4 = 4 offsets.
  if (n > (size - 4) / 4) {
    GameFile_MarkCorrupt("SPRT: sprite list of " + std::to_string(n) + " sprites runs past its chunk");
    return false;
  }
  // The former table is released once the list has passed its checks, so a chunk refused above
  // leaves it in place.
  Sprite_FreeTable();
  EnsureMap();
  g_Table.sprites.assign(n, nullptr);
  g_Table.names.assign(n, nullptr);
  const bool secondGeneration = g_GameFile.secondGeneration;
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = view.U32(at + 4 + 4 * uint64_t{i});
    // A zero offset is a hole: the slot stays null and later sprites keep their numbers.
    if (entry == 0) continue;
    const auto index = static_cast<int32_t>(i);
    const uint32_t nameAt = view.Contains(entry, 4) ? view.U32(entry) : 0;
    const char* text = view.TextOrNone(nameAt);
    // All names draw on one budget. When it runs out the load stops, with the sprites before this
    // one already in the table.
    if (!GameFile_SpendOnName("SPRT", text, &names)) return false;
    SetSlotName(index, text != nullptr ? text : "");
    auto* sprite = new CSprite();
    // Set before loading so that messages printed while the sprite loads can name it.
    sprite->name = g_Table.names[i];
    // An entry outside the chunk is damaged: the sprite keeps its reset values.
    const bool inside = entry >= at && entry < at + size;
    sprite->LoadFromChunk(view, entry, inside ? at + size : 0, secondGeneration);
    g_Table.sprites[i] = sprite;
    MapSlotName(index);
    Bind(index);
  }
  return true;
}

// Leaves an empty table with a fresh map, ready for Sprite_Load to fill.
void Sprite_FreeTable() {
  for (CSprite* s : g_Table.sprites) delete s;
  for (char* n : g_Table.names)
    if (n != nullptr) MemFree(n);
  g_Table.sprites.clear();
  g_Table.names.clear();
  g_Table.nameMap.Destroy();
  EnsureMap();
}

// Textures come before page items, the same order TakeOwnFrames uses.
void Sprite_InitTextures() {
  for (CSprite* s : g_Table.sprites) {
    if (s == nullptr) continue;
    s->CreateTextures();
    s->BuildOwnPageItems();
  }
}

void Sprite_FreeAll() {
  for (CSprite* s : g_Table.sprites)
    if (s != nullptr) s->FreeTextures();
  Sprite_FreeTable();
  // Sprite_FreeTable has just made a new map; this releases that one too. Sprite_Find answers -1
  // until another is created.
  g_Table.nameMap.Destroy();
}

// An index out of range and an empty slot both give null, so callers need one test. A lookup set
// for collision has no effect here.
CSprite* Sprite_Data(int32_t sprite) {
  if (sprite < 0 || sprite >= Count()) return nullptr;
  return g_Table.sprites[static_cast<size_t>(sprite)];
}

namespace {
// What collision and the queries below see: the table, unless a test set a lookup of its own.
SpriteCollisionData* Collision(int32_t sprite) { return Sprite_CollisionData(sprite); }
}  // namespace

bool Sprite_Exists(int32_t sprite) { return Collision(sprite) != nullptr; }

int32_t Sprite_Find(const char* name) {
  if (name == nullptr || g_Table.nameMap.entries == nullptr) return -1;
  auto* e = g_Table.nameMap.FindSlot(name);
  return e != nullptr ? e->value : -1;
}

// The text belongs to the table and lasts until the slot is renamed or deleted.
const char* Sprite_Name(int32_t sprite) {
  if (Sprite_Data(sprite) == nullptr) return "<undefined>";
  const char* name = g_Table.names[static_cast<size_t>(sprite)];
  return name != nullptr ? name : "<undefined>";
}

// Includes deleted slots: five slots with two deleted give 5 here and 3 from Sprite_CountLoaded.
int32_t Sprite_Number() { return Count(); }

int32_t Sprite_CountLoaded() {
  int32_t n = 0;
  for (CSprite* s : g_Table.sprites) n += s != nullptr ? 1 : 0;
  return n;
}

bool Sprite_GetGeometry(int32_t sprite, int32_t* width, int32_t* height, int32_t* xOrigin, int32_t* yOrigin) {
  const SpriteCollisionData* data = Collision(sprite);
  if (data == nullptr) return false;
  *width = data->width;
  *height = data->height;
  *xOrigin = data->xOrigin;
  *yOrigin = data->yOrigin;
  return true;
}

int32_t Sprite_GetFrameCount(int32_t sprite) {
  const SpriteCollisionData* data = Collision(sprite);
  return data != nullptr ? data->frameCount : 0;
}

bool Sprite_IsSkeleton(int32_t sprite) {
  const SpriteCollisionData* data = Collision(sprite);
  return data != nullptr && data->skeleton;
}

// Reads the table itself, not the collision lookup; on false the outputs are left untouched.
bool Sprite_GetSpeed(int32_t sprite, float* speed, int32_t* speedType) {
  const CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return false;
  *speed = s->playbackSpeed;
  *speedType = s->playbackSpeedType;
  return true;
}

int32_t Sprite_Add(const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
  if (file == nullptr) return -1;
  // The slot is made before the file is looked for, so each failure below has to drop it again.
  const int32_t index = AddSlot();
  CSprite* sprite = g_Table.sprites[static_cast<size_t>(index)];
  if (IsUrl(file)) {
    // The caller starts the download; the slot keeps its empty sprite until it completes.
    MapSlotName(index);
    return index;
  }
  std::string path;
  if (!ResolveForReading(file, &path)) {
    DropLastSlot();
    return -1;
  }
  const bool loaded =
      EndsWithIgnoringCase(path, ".tbs")
          ? sprite->LoadVectorFromFile(path.c_str(), xOrigin, yOrigin)
          : LoadInto(sprite, path, Sprite_AddLoadParams(frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin));
  if (!loaded) {
    DropLastSlot();
    return -1;
  }
  // Binding follows loading, which may have reset the sprite; the name becomes findable once the
  // load has succeeded.
  Bind(index);
  MapSlotName(index);
  return index;
}

int32_t Sprite_AddAlpha(const char* file, int32_t frames, bool precise, bool, int32_t xOrigin, int32_t yOrigin) {
  if (file == nullptr) return -1;
  std::string path;
  // Resolved before a slot is added, so a missing file leaves the table as it was. The unnamed
  // bool is ignored.
  if (!ResolveForReading(file, &path)) return -1;
  const int32_t index = AddSlot();
  MapSlotName(index);
  if (!LoadInto(g_Table.sprites[static_cast<size_t>(index)], path, AlphaParams(frames, precise, xOrigin, yOrigin))) {
    DropLastSlot();
    return -1;
  }
  Bind(index);
  return index;
}

int32_t Sprite_AddEmpty() {
  const int32_t index = AddSlot();
  MapSlotName(index);
  return index;
}

namespace {

// An unresolved path returns before the slot is touched. After a failed load the slot remains and
// is bound all the same.
bool ReplaceLocal(int32_t sprite, const char* file, const SpriteLoadParams& params, bool enterName) {
  std::string path;
  if (!ResolveForReading(file, &path)) return false;
  const bool ok = LoadInto(SlotSprite(sprite), path, params);
  Bind(sprite);
  if (enterName) MapSlotName(sprite);
  return ok;
}

}  // namespace

bool Sprite_Replace(int32_t sprite, const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin) {
  if (sprite < 0 || sprite >= Count() || file == nullptr) return false;
  if (IsUrl(file)) {
    // An empty slot gets a sprite for the download to fill. The false result says that nothing has
    // been loaded yet.
    SlotSprite(sprite);
    Bind(sprite);
    return false;
  }
  return ReplaceLocal(sprite, file, Sprite_AddLoadParams(frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin),
                      true);
}

bool Sprite_ReplaceAlpha(int32_t sprite, const char* file, int32_t frames, bool precise, bool, int32_t xOrigin,
                         int32_t yOrigin) {
  if (sprite < 0 || sprite >= Count() || file == nullptr || IsUrl(file)) return false;
  return ReplaceLocal(sprite, file, AlphaParams(frames, precise, xOrigin, yOrigin), false);
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  if (destination < 0 || destination >= Count()) return false;
  const CSprite* from = Sprite_Data(source);
  if (from == nullptr) return false;
  SlotSprite(destination)->Assign(*from);
  // Assign copies from another sprite, so the index and name are set back to the destination's
  // own.
  Bind(destination);
  return true;
}

int32_t Sprite_Duplicate(int32_t sprite) {
  if (Sprite_Data(sprite) == nullptr) return -1;
  const int32_t index = AddSlot();
  MapSlotName(index);
  // AddSlot may have moved the array: look the source up again.
  CSprite* copy = g_Table.sprites[static_cast<size_t>(index)];
  copy->Assign(*Sprite_Data(sprite));
  // A sprite drawn from the data file's page items would otherwise share them with its source.
  if (copy->DrawsFromFileItems()) TakeOwnFrames(copy);
  Bind(index);
  return index;
}

bool Sprite_Delete(int32_t sprite) {
  CSprite* s = Sprite_Data(sprite);
  if (s == nullptr) return false;
  s->Destroy();
  delete s;
  // The slot is emptied, not erased, so the indices of the other sprites hold.
  g_Table.sprites[static_cast<size_t>(sprite)] = nullptr;
  // Also takes the name out of the map; the sprite that borrowed the string is gone by now.
  SetSlotName(sprite, nullptr);
  return true;
}

// ---- Loading from files -------------------------------------------------------------------------

bool CSprite::LoadFromFile(const SpriteLoadParams& params) {
  if (params.path == nullptr) return false;
  const std::string path = params.path;
  // A skeleton in files: its atlas and JSON beside the named file. One that fails to load is
  // read as an image below.
  if (path.size() > 4 && EndsWithIgnoringCase(path, ".json")) {
    // Loaded into a separate object, so a failure leaves this sprite's present contents alone.
    auto* loaded = new CSkeletonSprite();
    if (CSkeletonSprite_LoadFromFile(loaded, path.c_str()) && loaded->Valid()) {
      // Destroy resets the sprite, so its identity in the table is carried across by hand.
      const char* keptName = name;
      const int32_t keptIndex = index;
      Destroy();
      name = keptName;
      index = keptIndex;
      skeletonSprite = loaded;
      kind = kSpriteKind_Skeleton;
      skeleton = true;
      // The largest int32_t value. Code that loops or allocates by frame count must check the kind
      // first, as ReadBackFrames does.
      frameCount = 2147483647;
      xOrigin = params.xOrigin;
      yOrigin = params.yOrigin;
      return true;
    }
    delete loaded;
  }
  int64_t size = 0;
  uint8_t* data = File_ReadWholeFile(path.c_str(), &size);
  if (data == nullptr) return false;
  DecodedImage image;
  const auto n = static_cast<size_t>(size);
  bool decoded = false;
  // Decoders are tried in turn, and one that recognises the data but fails passes it on. PNG comes
  // last without a signature test, so it also gets data nobody recognised.
  if (ImageDecode_IsJPEG(data, n)) decoded = ImageDecode_JPEG(data, n, &image, nullptr);
  if (!decoded && ImageDecode_IsGIF(data, n)) decoded = ImageDecode_GIF(data, n, &image, nullptr);
  if (!decoded) decoded = ImageDecode_PNG(data, n, &image, nullptr);
  // Freed before the result is tested so that both outcomes release it.
  MemFree(data);
  if (!decoded) return false;
  CreateFromPixels(image.pixels.data(), image.width, image.height, params);
  return true;
}
