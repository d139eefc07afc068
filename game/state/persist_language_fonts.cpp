// The language fonts: Russian and Simplified Chinese, Traditional Chinese and Japanese draw with a
// set of nine fonts added at run time from a file that ships beside the game. The first member of
// a set stands for it: the set is loaded when that member is an existing font. A set whose file is
// missing is not added: its fonts would exist without a glyph, and the display manager, taking the
// set as loaded, would draw every text of the game with them. The game's own fonts then stay in
// use, and the set is added by the first choice or start after the file is there.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(language_index,
           fnt_16_simp, fnt_18_simp, fnt_20_simp, fnt_22_simp, fnt_24_simp, fnt_30_simp, fnt_34_simp, fnt_60_simp, fnt_80_simp,
           fnt_16_trad, fnt_18_trad, fnt_20_trad, fnt_22_trad, fnt_24_trad, fnt_30_trad, fnt_34_trad, fnt_60_trad, fnt_80_trad,
           fnt_16_jp, fnt_18_jp, fnt_20_jp, fnt_22_jp, fnt_24_jp, fnt_30_jp, fnt_34_jp, fnt_60_jp, fnt_80_jp);
KW_FUNCTIONS(font_exists, font_add, file_exists);

namespace {

// Each member takes the place of the general font of its size name; the point sizes are smaller.
constexpr int kPointSizes[9] = {10, 12, 14, 16, 18, 20, 24, 42, 56};

void AddSet(const char* file, GlobalVariable* const (&members)[9]) {
  if (!file_exists(file)) return;
  for (int i = 0; i < 9; ++i) *members[i] = font_add(file, kPointSizes[i], false, false, 32, 128);
}

GlobalVariable* const kSimp[9] = {&global::fnt_16_simp, &global::fnt_18_simp, &global::fnt_20_simp,
                                  &global::fnt_22_simp, &global::fnt_24_simp, &global::fnt_30_simp,
                                  &global::fnt_34_simp, &global::fnt_60_simp, &global::fnt_80_simp};
GlobalVariable* const kTrad[9] = {&global::fnt_16_trad, &global::fnt_18_trad, &global::fnt_20_trad,
                                  &global::fnt_22_trad, &global::fnt_24_trad, &global::fnt_30_trad,
                                  &global::fnt_34_trad, &global::fnt_60_trad, &global::fnt_80_trad};
GlobalVariable* const kJp[9] = {&global::fnt_16_jp, &global::fnt_18_jp, &global::fnt_20_jp,
                                &global::fnt_22_jp, &global::fnt_24_jp, &global::fnt_30_jp,
                                &global::fnt_34_jp, &global::fnt_60_jp, &global::fnt_80_jp};

}  // namespace

void persist_language_fonts() {
  if (global::language_index == Value(5) && !font_exists(global::fnt_16_simp)) {
    AddSet("NotoSansSC-Regular.otf", kSimp);
  } else if (global::language_index == Value(6) && !font_exists(global::fnt_16_simp)) {
    AddSet("NotoSansSC-Regular.otf", kSimp);
  } else if (global::language_index == Value(7) && !font_exists(global::fnt_16_trad)) {
    AddSet("NotoSansTC-Regular.otf", kTrad);
  } else if (global::language_index == Value(8) && !font_exists(global::fnt_16_jp)) {
    AddSet("NotoSansJP-Regular.otf", kJp);
  }
}

}  // namespace xyl
