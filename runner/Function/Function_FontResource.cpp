// The font_* resource built-ins: querying fonts, adding them from font files or sprites,
// replacing and deleting them, and the two settings of fonts added at run time.
#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Sprite/Sprite.h"

namespace {

// Shared by the getters that read from the font object. The result can be null, so each of them
// tests it and supplies its own value for a missing font.
CFontLW* FontArg(RValue* args) { return Font_Data(Arg_GetInt32(args, 0)); }

KW_BUILTIN(F_font_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Font_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// Works from the index through Font_Name and has no check of its own; font_name is registered to
// the same handler.
KW_BUILTIN(F_font_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Font_Name(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_font_get_fontname) {
  KW_NEED_ARGS(1);
  const CFontLW* font = FontArg(args);
  // This name comes from the font object, while font_get_name asks by resource index. A missing
  // font passes null on as the string.
  RValue_SetString(result, font != nullptr ? font->GetName() : nullptr);
}

KW_BUILTIN(F_font_get_size) {
  KW_NEED_ARGS(1);
  const CFontLW* font = FontArg(args);
  // A missing font gives size 0, so a script that must tell the two apart has to ask font_exists.
  RValue_SetReal(result, font != nullptr ? font->GetSize() : 0);
}

KW_BUILTIN(F_font_get_bold) {
  KW_NEED_ARGS(1);
  const CFontLW* font = FontArg(args);
  // The null test comes first, so GetBold is not called on a missing font; the answer is then 0,
  // the same as for a font that is not bold.
  RValue_SetReal(result, font != nullptr && font->GetBold() ? 1 : 0);
}

KW_BUILTIN(F_font_get_italic) {
  KW_NEED_ARGS(1);
  const CFontLW* font = FontArg(args);
  RValue_SetReal(result, font != nullptr && font->GetItalic() ? 1 : 0);
}

KW_BUILTIN(F_font_get_first) {
  KW_NEED_ARGS(1);
  const CFontLW* font = FontArg(args);
  // -1 rather than 0 for a missing font, because 0 could also be a character code.
  RValue_SetReal(result, font != nullptr ? font->GetFirst() : -1);
}

KW_BUILTIN(F_font_get_last) {
  KW_NEED_ARGS(1);
  const CFontLW* font = FontArg(args);
  RValue_SetReal(result, font != nullptr ? font->GetLast() : -1);
}

KW_BUILTIN(F_font_add) {
  KW_NEED_ARGS(6);
  const char* name = Arg_GetString(args, 0);
  const float size = Arg_GetFloat(args, 1);
  const bool bold = Arg_GetBool(args, 2);
  const bool italic = Arg_GetBool(args, 3);
  const int32_t first = Arg_GetInt32(args, 4);
  const int32_t last = Arg_GetInt32(args, 5);
  // Whatever Font_Add returns goes to the script unchanged; no argument is checked for range here.
  RValue_SetReal(result, Font_Add(name, size, bold, italic, first, last));
}

KW_BUILTIN(F_font_add_sprite) {
  KW_NEED_ARGS(4);
  const int32_t sprite = Arg_GetInt32(args, 0);
  const int32_t first = Arg_GetInt32(args, 1);
  const bool proportional = Arg_GetBool(args, 2);
  const int32_t separation = Arg_GetInt32(args, 3);
  // Checked after all arguments are read, since converting an object can run script code, and that
  // code could remove the sprite.
  if (!Sprite_Exists(sprite)) {
    Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, Font_AddSprite(sprite, first, proportional, separation));
}

KW_BUILTIN(F_font_add_sprite_ext) {
  KW_NEED_ARGS(4);
  const int32_t sprite = Arg_GetInt32(args, 0);
  // Takes a string where font_add_sprite takes the number of the first character; the rest of the
  // two built-ins runs alike.
  const char* map = Arg_GetString(args, 1);
  const bool proportional = Arg_GetBool(args, 2);
  const int32_t separation = Arg_GetInt32(args, 3);
  if (!Sprite_Exists(sprite)) {
    Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, Font_AddSpriteExt(sprite, map, proportional, separation));
}

// A missing font is reported and the call goes on: an empty slot inside the table is filled.
bool ReplaceChecks(int32_t font, int32_t sprite) {
  // There is no return here, so the font does not affect the answer: only a missing sprite makes
  // the check false. If both are missing, both errors are reported.
  if (!Font_Exists(font)) Error_ReportRuntime("Trying to replace non-existing font.", false);
  if (!Sprite_Exists(sprite)) {
    Error_ReportRuntime("Trying to replace font from non-existing sprite.", false);
    return false;
  }
  return true;
}

KW_BUILTIN(F_font_replace_sprite) {
  KW_NEED_ARGS(5);
  const int32_t font = Arg_GetInt32(args, 0);
  const int32_t sprite = Arg_GetInt32(args, 1);
  const int32_t first = Arg_GetInt32(args, 2);
  const bool proportional = Arg_GetBool(args, 3);
  const int32_t separation = Arg_GetInt32(args, 4);
  // The checks run first, and && keeps Font_ReplaceSprite from being called with a missing sprite.
  // For a missing font it is still called, and its own answer decides between 1 and 0.
  const bool done = ReplaceChecks(font, sprite) && Font_ReplaceSprite(font, sprite, first, proportional, separation);
  RValue_SetReal(result, done ? 1 : 0);
}

KW_BUILTIN(F_font_replace_sprite_ext) {
  KW_NEED_ARGS(5);
  const int32_t font = Arg_GetInt32(args, 0);
  const int32_t sprite = Arg_GetInt32(args, 1);
  const char* map = Arg_GetString(args, 2);
  const bool proportional = Arg_GetBool(args, 3);
  const int32_t separation = Arg_GetInt32(args, 4);
  // The same chain as in font_replace_sprite: a missing sprite ends it with 0 before the string
  // map is used.
  const bool done =
      ReplaceChecks(font, sprite) && Font_ReplaceSpriteExt(font, sprite, map, proportional, separation);
  RValue_SetReal(result, done ? 1 : 0);
}

KW_BUILTIN(F_font_delete) {
  KW_NEED_ARGS(1);
  const int32_t font = Arg_GetInt32(args, 0);
  // Stricter than the replace built-ins: a missing font ends the call with 0 before Font_Delete is
  // reached.
  if (!Font_Exists(font)) {
    Error_ReportRuntime("Trying to delete non-existing font.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, Font_Delete(font) ? 1 : 0);
}

KW_BUILTIN(F_font_add_enable_aa) {
  KW_NEED_ARGS(1);
  Font_SetAddAntiAlias(Arg_GetBool(args, 0));
}

KW_BUILTIN(F_font_add_get_enable_aa) { RValue_SetReal(result, Font_GetAddAntiAlias() ? 1 : 0); }

KW_BUILTIN(F_font_set_dynamic_texture_size) {
  KW_NEED_ARGS(1);
  // The number goes on as the script gave it; no range is checked at this point.
  Font_SetGlyphPageSize(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_font_get_dynamic_texture_size) { RValue_SetReal(result, Font_GetGlyphPageSize()); }

// Reads none of its arguments and answers 0 whatever it is given.
KW_BUILTIN(F_font_set_cache_size) { RValue_SetReal(result, 0); }

// font_name and font_get_name share one handler. font_set_cache_size is left out of this table
// because FontResource_RegisterCacheStub adds it, and listing it here too would register it twice.
const BuiltinRow kRows[] = {
    {"font_exists", F_font_exists, 1},
    {"font_get_name", F_font_get_name, 1},
    {"font_name", F_font_get_name, 1},
    {"font_get_fontname", F_font_get_fontname, 1},
    {"font_get_size", F_font_get_size, 1},
    {"font_get_bold", F_font_get_bold, 1},
    {"font_get_italic", F_font_get_italic, 1},
    {"font_get_first", F_font_get_first, 1},
    {"font_get_last", F_font_get_last, 1},
    {"font_add", F_font_add, 6},
    {"font_add_sprite", F_font_add_sprite, 4},
    {"font_add_sprite_ext", F_font_add_sprite_ext, 4},
    {"font_replace_sprite", F_font_replace_sprite, 5},
    {"font_replace_sprite_ext", F_font_replace_sprite_ext, 5},
    {"font_delete", F_font_delete, 1},
    {"font_add_enable_aa", F_font_add_enable_aa, 1},
    {"font_add_get_enable_aa", F_font_add_get_enable_aa, 0},
    {"font_set_dynamic_texture_size", F_font_set_dynamic_texture_size, 1},
    {"font_get_dynamic_texture_size", F_font_get_dynamic_texture_size, 0},
};

}  // namespace

void FontResource_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// Registered with the sprite family's cache stubs.
void FontResource_RegisterCacheStub() {
  // Static, so the row lasts for the whole run like kRows and does not depend on whether
  // registration keeps pointers into it.
  static const BuiltinRow kCacheRow[] = {{"font_set_cache_size", F_font_set_cache_size, 2}};
  RegisterBuiltinRows(kCacheRow);
}
