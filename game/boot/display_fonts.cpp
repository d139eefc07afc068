// The display manager's choice of interface fonts: ten size slots pointed at the game's Latin
// font assets, or at fonts added from the three language files, moved by the text scale.
//
// A language file that is missing is never added: the slots then take the Latin row of the
// scale, so text still draws (with the game's own fonts) instead of through an empty font.
#include <array>

#include "game/boot/DisplaySections.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(language_index, text_scale_index, fnt_12, fnt_16, fnt_18, fnt_20, fnt_22, fnt_24, fnt_30, fnt_34, fnt_60,
           fnt_80,
           fnt_16_simp, fnt_18_simp, fnt_20_simp, fnt_22_simp, fnt_24_simp, fnt_30_simp, fnt_34_simp, fnt_60_simp, fnt_80_simp,
           fnt_16_trad, fnt_18_trad, fnt_20_trad, fnt_22_trad, fnt_24_trad, fnt_30_trad, fnt_34_trad, fnt_60_trad, fnt_80_trad,
           fnt_16_jp, fnt_18_jp, fnt_20_jp, fnt_22_jp, fnt_24_jp, fnt_30_jp, fnt_34_jp, fnt_60_jp, fnt_80_jp);
KW_FUNCTIONS(display_get_width, font_exists, font_add, font_delete, keyboard_check_pressed, file_exists);

namespace {

using Family = std::array<GlobalVariable*, 9>;  // slots 16, 18, 20, 22, 24, 30, 34, 60, 80

struct FamilyFile {
  Family handles;
  const char* file;
};

const FamilyFile& Simplified() {
  static const FamilyFile f{{&global::fnt_16_simp, &global::fnt_18_simp, &global::fnt_20_simp, &global::fnt_22_simp,
                             &global::fnt_24_simp, &global::fnt_30_simp, &global::fnt_34_simp, &global::fnt_60_simp,
                             &global::fnt_80_simp},
                            "NotoSansSC-Regular.otf"};
  return f;
}
const FamilyFile& Traditional() {
  static const FamilyFile f{{&global::fnt_16_trad, &global::fnt_18_trad, &global::fnt_20_trad, &global::fnt_22_trad,
                             &global::fnt_24_trad, &global::fnt_30_trad, &global::fnt_34_trad, &global::fnt_60_trad,
                             &global::fnt_80_trad},
                            "NotoSansTC-Regular.otf"};
  return f;
}
const FamilyFile& Japanese() {
  static const FamilyFile f{{&global::fnt_16_jp, &global::fnt_18_jp, &global::fnt_20_jp, &global::fnt_22_jp,
                             &global::fnt_24_jp, &global::fnt_30_jp, &global::fnt_34_jp, &global::fnt_60_jp,
                             &global::fnt_80_jp},
                            "NotoSansJP-Regular.otf"};
  return f;
}

// Sizes passed to font_add, per slot.
constexpr std::array<int, 9> kAddSizes = {10, 12, 14, 16, 18, 20, 24, 42, 56};

// Family slot positions, for reading the tables below.
enum Slot : int { F16, F18, F20, F22, F24, F30, F34, F60, F80 };

// Latin rows (asset indices) for text scale -2..2: fnt_12 .. fnt_80.
constexpr int kLatin[5][10] = {
    {1, 1, 1, 2, 3, 4, 5, 6, 8, 9},
    {1, 1, 2, 3, 4, 5, 6, 7, 9, 10},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
    {2, 3, 4, 5, 6, 7, 8, 8, 9, 10},
    {3, 4, 5, 6, 7, 7, 8, 8, 9, 10},
};
// Latin narrow-display override: fnt_16 .. fnt_24.
constexpr int kLatinNarrow[5][5] = {
    {1, 1, 1, 1, 1}, {1, 1, 2, 2, 2}, {1, 1, 3, 3, 3}, {2, 2, 4, 4, 4}, {3, 3, 5, 5, 5},
};
// Chinese and Japanese rows (family slots): fnt_16 .. fnt_80; fnt_12 is left alone.
constexpr Slot kFamily[5][9] = {
    {F16, F16, F16, F18, F20, F22, F24, F34, F60},
    {F16, F16, F18, F20, F22, F24, F30, F60, F80},
    {F16, F18, F20, F22, F24, F30, F34, F60, F80},
    {F18, F20, F22, F24, F30, F34, F34, F60, F80},
    {F20, F22, F24, F30, F30, F34, F34, F60, F80},
};
constexpr Slot kFamilyNarrow[5][5] = {
    {F16, F16, F16, F16, F16}, {F16, F16, F16, F16, F16}, {F16, F16, F18, F18, F18},
    {F16, F16, F20, F20, F20}, {F18, F18, F22, F22, F22},
};

std::array<GlobalVariable*, 10> Slots() {
  return {&global::fnt_12, &global::fnt_16, &global::fnt_18, &global::fnt_20, &global::fnt_22,
          &global::fnt_24, &global::fnt_30, &global::fnt_34, &global::fnt_60, &global::fnt_80};
}

bool Narrow() { return display_get_width() < 1600; }

int ScaleRow() {
  const double scale = global::text_scale_index.get().real();
  const int row = static_cast<int>(scale) + 2;
  return row < 0 ? 0 : (row > 4 ? 4 : row);
}

void SetLatin(int row) {
  auto slots = Slots();
  for (size_t i = 0; i < slots.size(); ++i) *slots[i] = kLatin[row][i];
  if (Narrow()) {
    for (size_t i = 0; i < 5; ++i) *slots[i + 1] = kLatinNarrow[row][i];
  }
}

void SetFamily(const FamilyFile& family, int row) {
  auto slots = Slots();
  for (size_t i = 0; i < 9; ++i) *slots[i + 1] = family.handles[static_cast<size_t>(kFamily[row][i])]->get();
  if (Narrow()) {
    for (size_t i = 0; i < 5; ++i) *slots[i + 1] = family.handles[static_cast<size_t>(kFamilyNarrow[row][i])]->get();
  }
}

// The language's family, or none for the Latin group.
const FamilyFile* FamilyOf(const Value& language) {
  if (language <= 4) return nullptr;
  if (language == 5 || language == 6) return &Simplified();
  if (language == 7) return &Traditional();
  return &Japanese();
}

// Loads a family when its slot-16 font is not there; false when its file is missing.
bool EnsureLoaded(const FamilyFile& family) {
  if (font_exists(*family.handles[0])) return true;
  if (!file_exists(family.file)) return false;
  for (size_t i = 0; i < 9; ++i) *family.handles[i] = font_add(family.file, kAddSizes[i], false, false, 32, 128);
  return true;
}

void Choose(int row) {
  const FamilyFile* family = FamilyOf(global::language_index);
  if (family == nullptr || !font_exists(*family->handles[0])) {
    SetLatin(row);
  } else {
    SetFamily(*family, row);
  }
}

}  // namespace

void display_fonts_at_create_handles() {
  for (const FamilyFile* family : {&Simplified(), &Traditional(), &Japanese()}) {
    for (GlobalVariable* handle : family->handles) *handle = -1;
  }
}

void display_fonts_at_create_scale() { global::text_scale_index = 0; }

void display_fonts_at_create_language() {
  global::language_index = 0;
  SetLatin(2);
}

void display_fonts_step() {
  const FamilyFile* family = FamilyOf(global::language_index);
  if (family == nullptr) {
    // A Latin language: every loaded family goes, judged by its slot-16 font.
    for (const FamilyFile* f : {&Simplified(), &Traditional(), &Japanese()}) {
      if (font_exists(*f->handles[0])) {
        for (GlobalVariable* handle : f->handles) font_delete(*handle);
      }
    }
    SetLatin(2);
  } else if (EnsureLoaded(*family)) {
    SetFamily(*family, 2);
  } else {
    SetLatin(2);
  }
  if ((keyboard_check_pressed(187) || keyboard_check_pressed(107)) && global::text_scale_index < 2) {
    global::text_scale_index += 1;
  }
  if ((keyboard_check_pressed(189) || keyboard_check_pressed(109)) && global::text_scale_index > -2) {
    global::text_scale_index -= 1;
  }
  Choose(ScaleRow());
}

}  // namespace xyl
