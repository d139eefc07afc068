// The font table: fonts of the FONT chunk and those added at run time, by slot and by name.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Utf8.h"
#include "runner/Code/Console.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Font/FontFreeType.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

// Owns the runner's fonts in two parallel vectors, where one index picks out both the font object
// and its name. Loading a game empties the table and refills it from the FONT chunk, while fonts
// added at run time go into new slots at the end. Deleting a font nulls its slot without closing
// the gap, so the indices of the other fonts stay valid. The antialias flag and page side kept
// here shape fonts built later from font files, not those already in the table.
struct FontTable {
  std::vector<CFontLW*> fonts;
  std::vector<std::string*> names;
};
FontTable g_Fonts;
bool g_AddAntiAlias = true;
// BuildFromFontFile only starts from this side: it clamps the value, then doubles or halves it to
// suit the cells.
int32_t g_PageSize = 1024;

// Works on an empty slot too, since deleting null does nothing. Both entries are nulled so that
// lookups by index and by name agree the font is gone.
void FreeSlot(size_t i) {
  delete g_Fonts.fonts[i];
  delete g_Fonts.names[i];
  g_Fonts.fonts[i] = nullptr;
  g_Fonts.names[i] = nullptr;
}

void FreeTable() {
  for (size_t i = 0; i < g_Fonts.fonts.size(); ++i) FreeSlot(i);
  g_Fonts.fonts.clear();
  g_Fonts.names.clear();
}

// A new slot at the end, named "__newfont<index>".
int32_t NewSlot(CFontLW* font) {
  if (g_Fonts.fonts.size() == g_Fonts.fonts.capacity()) {
    g_Fonts.fonts.reserve(g_Fonts.fonts.size() + 5);
    g_Fonts.names.reserve(g_Fonts.names.size() + 5);
  }
  // The size before the push is the new index: with 12 slots in use the font gets 12 and the name
  // "__newfont12". Slots emptied by Font_Delete are not reused.
  const auto index = static_cast<int32_t>(g_Fonts.fonts.size());
  g_Fonts.fonts.push_back(font);
  g_Fonts.names.push_back(new std::string("__newfont" + std::to_string(index)));
  return index;
}

int32_t FramesOf(int32_t sprite) { return std::clamp(Sprite_GetFrameCount(sprite), 0, 0x10000); }

// The code points first, first + 1, ... as UTF-8 (kept within the 16-bit glyph codes).
std::string CharsOf(int32_t first, int32_t count) {
  std::string out;
  first = std::clamp(first, 0, 0xFFFF);
  // Clamping first beforehand keeps this subtraction in range: first 0xFFF0 with count 100 leaves
  // 16 characters.
  count = std::min(count, 0x10000 - first);
  char buffer[8];
  for (int32_t i = 0; i < count; ++i) {
    char* p = buffer;
    Utf8_PutChar(&p, first + i);
    out.append(buffer, static_cast<size_t>(p - buffer));
  }
  return out;
}

}  // namespace

// A chunk or list that does not fit, or a spent name budget, ends the load with false. A single
// bad font entry is only logged and still fills its slot, so the numbering holds.
bool Font_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  Font_Init();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  // The order matters: OffsetOf sets at before Contains uses it, and size < 4 keeps the later size
  // - 4 from wrapping.
  if (!view.OffsetOf(payload, &at) || size < 4 || !view.Contains(at, size)) {
    GameFile_MarkCorrupt("FONT: chunk lies outside the file");
    return false;
  }
  const uint32_t n = view.U32(at);
  // Bounds n before it sizes the vectors: a chunk of 20 bytes has room for at most 4 entries.
  if (n > (size - 4) / 4) {
    GameFile_MarkCorrupt("FONT: font list of " + std::to_string(n) + " fonts runs past its chunk");
    return false;
  }
  g_Fonts.fonts.assign(n, nullptr);
  g_Fonts.names.assign(n, nullptr);
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t entry = view.U32(at + 4 + 4 * uint64_t{i});
    // A zero entry leaves a null slot, so the fonts after it keep their indices.
    if (entry == 0) continue;
    const uint32_t nameAt = view.Contains(entry, 4) ? view.U32(entry) : 0;
    const char* text = view.TextOrNone(nameAt);
    if (!GameFile_SpendOnName("FONT", text, &names)) return false;
    g_Fonts.names[i] = new std::string(text != nullptr ? text : "");
    auto* font = new CFontLW();
    // The entry must start within the chunk, not merely within the file; when it does not,
    // LoadFromChunk is not called.
    const bool inside = entry >= at && entry < at + size;
    if (!inside || !font->LoadFromChunk(view, entry, at + size, g_GameFile.formatVersion))
      DebugConsole->Output("Font %s: entry or glyph list runs past the font chunk\n", g_Fonts.names[i]->c_str());
    g_Fonts.fonts[i] = font;
  }
  return true;
}

// A FreeType failure is only logged, and BuildFromFontFile tries the initialisation again.
void Font_Init() {
  int32_t error = 0;
  if (!FontFreeType_Init(&error)) DebugConsole->Output("Error while initialising FreeType %d\n", error);
  FreeTable();
}

// A slot is taken even when the file cannot be opened, because the build reports failure only on
// the console.
int32_t Font_Add(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last) {
  auto* font = new CFontLW();
  font->BuildFromFontFile(file, size, bold, italic, first, last, g_AddAntiAlias);
  return NewSlot(font);
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  // The temporary string lives until the whole call returns, so its pointer holds while the map is
  // read.
  return Font_AddSpriteExt(sprite, CharsOf(first, FramesOf(sprite)).c_str(), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation) {
  auto* font = new CFontLW();
  font->BuildFromSprite(sprite, map, proportional, separation);
  return NewSlot(font);
}

// The slot keeps its index and name; pointers to the old font from Font_Data are invalid
// afterwards.
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation) {
  if (index < 0 || static_cast<size_t>(index) >= g_Fonts.fonts.size()) return false;
  delete g_Fonts.fonts[static_cast<size_t>(index)];
  auto* font = new CFontLW();
  font->BuildFromSprite(sprite, map, proportional, separation);
  g_Fonts.fonts[static_cast<size_t>(index)] = font;
  return true;
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return Font_ReplaceSpriteExt(index, sprite, CharsOf(first, FramesOf(sprite)).c_str(), proportional, separation);
}

bool Font_Delete(int32_t index) {
  if (!Font_Exists(index)) return false;
  FreeSlot(static_cast<size_t>(index));
  return true;
}

bool Font_Exists(int32_t index) { return Font_Data(index) != nullptr; }

CFontLW* Font_Data(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Fonts.fonts.size()) return nullptr;
  return g_Fonts.fonts[static_cast<size_t>(index)];
}

// The match is exact, and of several equal names the lowest index wins.
int32_t Font_Find(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < g_Fonts.names.size(); ++i)
    if (g_Fonts.names[i] != nullptr && *g_Fonts.names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

const char* Font_Name(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_Fonts.names.size() || g_Fonts.names[static_cast<size_t>(index)] == nullptr)
    return "<undefined>";
  return g_Fonts.names[static_cast<size_t>(index)]->c_str();
}

int32_t Font_Number() { return static_cast<int32_t>(g_Fonts.fonts.size()); }

// Counts occupied slots, whereas Font_Number counts all: three fonts added to an empty table and
// one deleted give 2 here and 3 there.
int32_t Font_CountLoaded() {
  return static_cast<int32_t>(std::count_if(g_Fonts.fonts.begin(), g_Fonts.fonts.end(), [](CFontLW* f) { return f != nullptr; }));
}

void Font_SetAddAntiAlias(bool on) { g_AddAntiAlias = on; }
bool Font_GetAddAntiAlias() { return g_AddAntiAlias; }
void Font_SetGlyphPageSize(int32_t side) { g_PageSize = side; }
int32_t Font_GetGlyphPageSize() { return g_PageSize; }
uint32_t Font_GetFrameNumber() { return DebugOverlay_FrameCount(); }

void Font_FreeTextures() {
  // Fonts go first: FT_Done_FreeType destroys the faces still open, and the glyph caches hold such
  // faces.
  FreeTable();
  FontFreeType_Done();
}
