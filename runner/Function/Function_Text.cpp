// The draw_text and string_width families, font_get_texture and font_get_uvs.
#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Function/Function_String.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Platform/MemoryManager.h"

namespace {

float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
int32_t I(RValue* args, int i) { return Arg_GetInt32(args, i); }
// Colours are read as signed integers and then reinterpreted, keeping the bit pattern: -1 becomes
// 0xFFFFFFFF.
uint32_t C(RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
const char* T(RValue* args, int i) { return Arg_GetString(args, i); }

// A drawn text: any value draws as its text form (undefined, arrays, pointers too); a string is
// read in place.
class DrawnText {
 public:
  // A string argument is borrowed, so owned_ stays null and the text must not be used after the
  // argument changes or goes away. Any other kind is converted into a new buffer that this object
  // owns.
  DrawnText(RValue* args, int i) {
    if (RValue_Kind(&args[i]) == VALUE_STRING) {
      text_ = Arg_GetString(args, i);
    } else {
      owned_ = RValue_ToNewText(&args[i]);
      // If the conversion yields no buffer, the text is empty rather than null, so the drawing
      // functions get a valid pointer either way.
      text_ = owned_ != nullptr ? owned_ : "";
    }
  }
  // Frees the converted buffer and not text_, which may point into the script's own string.
  ~DrawnText() { MemFree(owned_); }
  // A copy would hold the same owned_ pointer and free it a second time, so copying is ruled out.
  DrawnText(const DrawnText&) = delete;
  DrawnText& operator=(const DrawnText&) = delete;
  // Lets the object be passed straight to the GR_Text_* functions. The pointer lives no longer
  // than the object, which is why the built-ins hold it in a named local until the draw call has
  // returned.
  operator const char*() const { return text_; }

 private:
  const char* text_ = "";
  char* owned_ = nullptr;
};

KW_BUILTIN(F_DrawText) {
  KW_NEED_ARGS(3);
  const DrawnText text(args, 2);
  // The two -1 values stand in the places that draw_text_ext fills from arguments 3 and 4, meaning
  // that neither is given.
  GR_Text_Draw(F(args, 0), F(args, 1), text, -1, -1);
}
KW_BUILTIN(F_DrawTextExt) {
  KW_NEED_ARGS(5);
  const DrawnText text(args, 2);
  GR_Text_Draw(F(args, 0), F(args, 1), text, I(args, 3), I(args, 4));
}
KW_BUILTIN(F_DrawTextColour) {
  KW_NEED_ARGS(8);
  const DrawnText text(args, 2);
  // Arguments 3 to 6 are the four colours and 7 is the closing float. The ext form puts its two
  // integers in front, which moves these to 5 to 8 and 9.
  GR_Text_DrawColour(F(args, 0), F(args, 1), text, -1, -1, C(args, 3), C(args, 4), C(args, 5), C(args, 6), F(args, 7));
}
KW_BUILTIN(F_DrawTextExtColour) {
  KW_NEED_ARGS(10);
  const DrawnText text(args, 2);
  GR_Text_DrawColour(F(args, 0), F(args, 1), text, I(args, 3), I(args, 4), C(args, 5), C(args, 6), C(args, 7),
                     C(args, 8), F(args, 9));
}
KW_BUILTIN(F_DrawTextTransformed) {
  KW_NEED_ARGS(6);
  const DrawnText text(args, 2);
  // Arguments 3 to 5 are floats, passed on in script order; the ext form reads them from 5 to 7.
  GR_Text_DrawTransformed(F(args, 0), F(args, 1), text, -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
KW_BUILTIN(F_DrawTextExtTransformed) {
  KW_NEED_ARGS(8);
  const DrawnText text(args, 2);
  GR_Text_DrawTransformed(F(args, 0), F(args, 1), text, I(args, 3), I(args, 4), F(args, 5), F(args, 6), F(args, 7));
}
KW_BUILTIN(F_DrawTextTransformedColour) {
  KW_NEED_ARGS(11);
  const DrawnText text(args, 2);
  // The count adds up as position and text (3), transform floats (3), colours (4) and the closing
  // float (1), giving 11. The ext form adds two integers after the text, giving 13, and every
  // later index shifts by two.
  GR_Text_DrawTransformedColour(F(args, 0), F(args, 1), text, -1, -1, F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                                C(args, 7), C(args, 8), C(args, 9), F(args, 10));
}
KW_BUILTIN(F_DrawTextExtTransformedColour) {
  KW_NEED_ARGS(13);
  const DrawnText text(args, 2);
  GR_Text_DrawTransformedColour(F(args, 0), F(args, 1), text, I(args, 3), I(args, 4), F(args, 5), F(args, 6),
                                F(args, 7), C(args, 8), C(args, 9), C(args, 10), C(args, 11), F(args, 12));
}

KW_BUILTIN(F_StringWidth) {
  KW_NEED_ARGS(1);
  // Measuring reads the argument with Arg_GetString and not through DrawnText, so the conversion
  // that the draw functions apply to other kinds of value isn't made here.
  RValue_SetReal(result, GR_Text_StringWidth(T(args, 0), -1, -1));
}
KW_BUILTIN(F_StringHeight) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, GR_Text_StringHeight(T(args, 0), -1, -1));
}
KW_BUILTIN(F_StringWidthExt) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, GR_Text_StringWidth(T(args, 0), I(args, 1), I(args, 2)));
}
KW_BUILTIN(F_StringHeightExt) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, GR_Text_StringHeight(T(args, 0), I(args, 1), I(args, 2)));
}

// Reports a missing font and returns null. Both callers then carry on with a default result, so
// they must set one and test the pointer.
CFontLW* FontArg(RValue* args) {
  CFontLW* font = Font_Data(I(args, 0));
  if (font == nullptr) Error_ReportRuntime("trying to get texture from non-existing font", false);
  return font;
}

KW_BUILTIN(F_FontGetTexture) {
  KW_NEED_ARGS(1);
  // Set first, so a missing font answers the pointer value -1 and not null.
  RValue_SetPtr(result, reinterpret_cast<void*>(intptr_t{-1}));
  // The pointer carries a texture number widened to pointer size. It isn't an address and must not
  // be dereferenced.
  if (CFontLW* font = FontArg(args); font != nullptr)
    RValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(font->GetTexture())));
}

KW_BUILTIN(F_FontGetUVs) {
  KW_NEED_ARGS(2);
  // The whole texture is the default, and it stands when the font, its page item or the page is
  // missing.
  double uvs[4] = {0, 0, 1, 1};
  CFontLW* font = FontArg(args);
  if (font != nullptr && font->item != nullptr) {
    const TexturePageItem* it = font->item;
    if (const TexturePageEntry* page = Texture_GetPage(it->texturePage); page != nullptr) {
      // Page pixels times the size of one texel give coordinates from 0 to 1. With texelWidth
      // 1/2048, sourceX 512 and targetWidth 256, left is 0.25 and right is 768/2048 = 0.375.
      uvs[0] = it->sourceX * double{page->texelWidth};
      uvs[1] = it->sourceY * double{page->texelHeight};
      uvs[2] = (it->sourceX + it->targetWidth) * double{page->texelWidth};
      uvs[3] = (it->sourceY + it->targetHeight) * double{page->texelHeight};
    }
  }
  // The array is built on each path, so a script always gets four numbers in the order left, top,
  // right, bottom, even after the error for a missing font.
  RValue_SetNewArray(result);
  for (int i = 0; i < 4; ++i) {
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetReal(&v, uvs[i]);
    RValue_ArraySetElement(result, &v, i);
  }
}

const BuiltinRow kRows[] = {
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"font_get_texture", F_FontGetTexture, 1},
    {"font_get_uvs", F_FontGetUVs, 2},
};

}  // namespace

void Text_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
