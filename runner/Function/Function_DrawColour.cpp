// draw colour and alpha, colour arithmetic, circle precision, clears, pixel reads and the small
// state built-ins of the graphics family.
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/Colour.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Support/RunState.h"

namespace {

// Gives scripts access to the current draw state (colour, alpha, font, alignment, blending, alpha
// test) and does arithmetic on packed colours. Handlers convert arguments and forward them to GR_
// functions, which hold the state, so a setter and its getter meet there and not in this file. A
// packed colour has red in the low byte, then green, then blue; the top byte, where used, is
// alpha. The Direct_ functions at the end repeat some handlers for compiled code with plain
// values, so the two forms have to stay in step.
void Real(RValue* result, double d) { RValue_SetReal(result, d); }

KW_BUILTIN(F_DrawEnableDrawEvent) {
  KW_NEED_ARGS(1);
  // Only stores the flag in the shared runner globals; nothing is drawn or cancelled by this call
  // itself.
  g_RunnerGlobals.automaticDraw = Arg_GetBool(args, 0);
}

// The pixel under room position (x, y) of the view being drawn, alpha included; 0 when nothing
// could be read.
uint32_t PixelAt(RValue* args) {
  // Reads two arguments without a count check, so both callers do KW_NEED_ARGS(2) first.
  const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
  int windowX = 0, windowY = 0;
  // The result depends on g_RoomDraw.currentView: the same room position can land on a different
  // window pixel while another view is being drawn.
  Window_FromViewCoords(g_RoomDraw.currentView, x, y, &windowX, &windowY);
  return GR_GetPixel(windowX, windowY);
}

KW_BUILTIN(F_DrawGetPixel) {
  KW_NEED_ARGS(2);
  // Drops the alpha byte so the number can be compared with a plain colour: an opaque red pixel,
  // 0xFF0000FF, is returned as 255.
  Real(result, PixelAt(args) & 0xFFFFFFu);
}

KW_BUILTIN(F_DrawGetPixelExt) {
  KW_NEED_ARGS(2);
  // Keeps all 32 bits. The value is unsigned when it becomes a double, so opaque red arrives as
  // 4278190335 and not as a negative number; a double holds any 32-bit integer exactly.
  Real(result, PixelAt(args));
}

KW_BUILTIN(F_DrawSetColour) {
  KW_NEED_ARGS(1);
  // The cast keeps the bit pattern, so -1 becomes 0xFFFFFFFF. The top byte is passed on here, and
  // draw_get_colour masks it off again.
  GR_SetDrawColour(static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_DrawSetAlpha) {
  KW_NEED_ARGS(1);
  GR_SetDrawAlpha(Arg_GetFloat(args, 0));
}

KW_BUILTIN(F_DrawGetColour) { Real(result, GR_GetDrawColour() & 0xFFFFFFu); }
KW_BUILTIN(F_DrawGetAlpha) { Real(result, GR_GetDrawAlpha()); }

KW_BUILTIN(F_MakeColourRGB) {
  KW_NEED_ARGS(3);
  // Components are not limited to 0 to 255, so a larger one carries into its neighbour. (255, 128,
  // 0) gives 128 * 256 + 255 = 33023, while (256, 0, 0) gives 256, which reads back as green 1.
  // The unsigned types make an overflowing sum wrap instead of being undefined.
  const uint32_t r = static_cast<uint32_t>(Arg_GetInt32(args, 0)), g = static_cast<uint32_t>(Arg_GetInt32(args, 1)),
                 b = static_cast<uint32_t>(Arg_GetInt32(args, 2));
  // Signed 32-bit arithmetic with no masking: wrapped, as the integer would.
  Real(result, static_cast<int32_t>((b * 256u + g) * 256u + r));
}

KW_BUILTIN(F_MakeColourHSV) {
  KW_NEED_ARGS(3);
  Real(result, Colour_FromHSV(Colour_MakeHSV(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2))));
}

KW_BUILTIN(F_ColourGetRed) {
  KW_NEED_ARGS(1);
  Real(result, Arg_GetInt32(args, 0) & 255);
}
KW_BUILTIN(F_ColourGetGreen) {
  KW_NEED_ARGS(1);
  // For 33023 the shift gives 128 and the mask keeps it. The mask also removes blue and alpha,
  // which the shift has moved down beside green.
  Real(result, (Arg_GetInt32(args, 0) >> 8) & 255);
}
KW_BUILTIN(F_ColourGetBlue) {
  KW_NEED_ARGS(1);
  // The mask is needed even for the highest colour byte. With 0xFF102030 the int32 is negative and
  // the shift brings in copies of the sign bit; masking with 255 leaves 0x10, which is 16.
  Real(result, (Arg_GetInt32(args, 0) >> 16) & 255);
}
KW_BUILTIN(F_ColourGetHue) {
  KW_NEED_ARGS(1);
  // Hue, saturation and value each convert the whole colour again and pick one field, so a script
  // reading all three pays for three conversions.
  Real(result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).hue);
}
KW_BUILTIN(F_ColourGetSaturation) {
  KW_NEED_ARGS(1);
  Real(result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).saturation);
}
KW_BUILTIN(F_ColourGetValue) {
  KW_NEED_ARGS(1);
  Real(result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).value);
}

KW_BUILTIN(F_MergeColour) {
  KW_NEED_ARGS(3);
  Real(result, Colour_Merge(static_cast<uint32_t>(Arg_GetInt32(args, 0)), static_cast<uint32_t>(Arg_GetInt32(args, 1)),
                            Arg_GetFloat(args, 2)));
}

KW_BUILTIN(F_DrawSetBlendMode) {
  KW_NEED_ARGS(1);
  GR_SetBlendMode(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_DrawSetBlendModeExt) {
  KW_NEED_ARGS(2);
  GR_SetBlendModeExt(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
KW_BUILTIN(F_DrawSetColourWriteEnable) {
  KW_NEED_ARGS(4);
  GR_SetColourWriteEnable(Arg_GetBool(args, 0), Arg_GetBool(args, 1), Arg_GetBool(args, 2), Arg_GetBool(args, 3));
}
KW_BUILTIN(F_DrawSetAlphaTest) {
  KW_NEED_ARGS(1);
  GR_SetAlphaTestEnable(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_DrawSetAlphaTestRef) {
  KW_NEED_ARGS(1);
  GR_SetAlphaTestRef(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_DrawGetAlphaTest) { Real(result, GR_GetAlphaTestEnable() ? 1 : 0); }
KW_BUILTIN(F_DrawGetAlphaTestRef) { Real(result, GR_GetAlphaTestRef()); }

KW_BUILTIN(F_DrawClear) {
  KW_NEED_ARGS(1);
  // Forces the top byte to 255, so draw_clear is opaque whatever the script put there: 0x0000FF
  // becomes 0xFF0000FF.
  GR_Draw_Clear(static_cast<uint32_t>(Arg_GetInt32(args, 0)) | 0xFF000000u);
}
KW_BUILTIN(F_DrawClearAlpha) {
  KW_NEED_ARGS(2);
  // Here the colour goes on unaltered, as the alpha travels separately as a float.
  GR_Draw_ClearAlpha(static_cast<uint32_t>(Arg_GetInt32(args, 0)), Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_DrawGetCirclePrecision) { Real(result, GR_GetCirclePrecision()); }
KW_BUILTIN(F_DrawSetCirclePrecision) {
  KW_NEED_ARGS(1);
  GR_SetCirclePrecision(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_DrawGetFont) { Real(result, GR_Text_GetFont()); }
KW_BUILTIN(F_DrawSetFont) {
  KW_NEED_ARGS(1);
  // Calls the same function as Direct_draw_set_font, so interpreted and compiled code change one
  // shared font setting. The two alignment setters are paired with their Direct_ forms in the same
  // way.
  GR_Text_SetFont(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_DrawGetHAlign) { Real(result, GR_Text_GetHAlign()); }
KW_BUILTIN(F_DrawSetHAlign) {
  KW_NEED_ARGS(1);
  GR_Text_SetHAlign(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_DrawGetVAlign) { Real(result, GR_Text_GetVAlign()); }
KW_BUILTIN(F_DrawSetVAlign) {
  KW_NEED_ARGS(1);
  GR_Text_SetVAlign(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_ShaderEnableCornerId) {
  KW_NEED_ARGS(1);
  GR_SetCornerIdEnabled(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_DrawEnableSkeletonBlendModes) {
  KW_NEED_ARGS(1);
  GR_SetSkeletonBlendModes(Arg_GetBool(args, 0));
  // The one setter in this file that writes a result. The -1 does not depend on the flag; the
  // current flag is read with draw_get_enable_skeleton_blendmodes.
  Real(result, -1);
}
KW_BUILTIN(F_DrawGetEnableSkeletonBlendModes) { Real(result, GR_GetSkeletonBlendModes() ? 1 : 0); }
KW_BUILTIN(F_DrawEnableSwfAA) {
  KW_NEED_ARGS(1);
  GR_SetSwfAntiAlias(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_DrawSetSwfAALevel) {
  KW_NEED_ARGS(1);
  GR_SetSwfAntiAliasLevel(Arg_GetFloat(args, 0));
}
KW_BUILTIN(F_DrawGetSwfAALevel) { Real(result, GR_GetSwfAntiAliasLevel()); }

// Both spellings need their own row. The make_color and make_color_rgb names, in either spelling,
// are four rows for the same handler.
const BuiltinRow kRows[] = {
    {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1},
    {"draw_getpixel", F_DrawGetPixel, 2},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2},
    {"draw_set_color", F_DrawSetColour, 1},
    {"draw_set_colour", F_DrawSetColour, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_color", F_DrawGetColour, 0},
    {"draw_get_colour", F_DrawGetColour, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_color", F_MakeColourRGB, 3},
    {"make_colour", F_MakeColourRGB, 3},
    {"make_color_rgb", F_MakeColourRGB, 3},
    {"make_colour_rgb", F_MakeColourRGB, 3},
    {"make_color_hsv", F_MakeColourHSV, 3},
    {"make_colour_hsv", F_MakeColourHSV, 3},
    {"color_get_red", F_ColourGetRed, 1},
    {"colour_get_red", F_ColourGetRed, 1},
    {"color_get_green", F_ColourGetGreen, 1},
    {"colour_get_green", F_ColourGetGreen, 1},
    {"color_get_blue", F_ColourGetBlue, 1},
    {"colour_get_blue", F_ColourGetBlue, 1},
    {"color_get_hue", F_ColourGetHue, 1},
    {"colour_get_hue", F_ColourGetHue, 1},
    {"color_get_saturation", F_ColourGetSaturation, 1},
    {"colour_get_saturation", F_ColourGetSaturation, 1},
    {"color_get_value", F_ColourGetValue, 1},
    {"colour_get_value", F_ColourGetValue, 1},
    {"merge_color", F_MergeColour, 3},
    {"merge_colour", F_MergeColour, 3},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef, 1},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef, 0},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
    {"draw_get_circle_precision", F_DrawGetCirclePrecision, 0},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_get_font", F_DrawGetFont, 0},
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_get_halign", F_DrawGetHAlign, 0},
    {"draw_set_halign", F_DrawSetHAlign, 1},
    {"draw_get_valign", F_DrawGetVAlign, 0},
    {"draw_set_valign", F_DrawSetVAlign, 1},
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1},
    {"draw_enable_skeleton_blendmodes", F_DrawEnableSkeletonBlendModes, 1},
    {"draw_get_enable_skeleton_blendmodes", F_DrawGetEnableSkeletonBlendModes, 0},
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0},
};

}  // namespace

void DrawColour_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// Direct entries of compiled code.
int32_t Direct_colour_get_red(int32_t colour) { return colour & 255; }
// Takes 64 bits without narrowing, but just bits 8 to 15 survive, so the answer is 0 to 255 and
// matches colour_get_green for the same low 32 bits.
int64_t Direct_colour_get_green(int64_t colour) { return (colour >> 8) & 255; }
int64_t Direct_colour_get_blue(int64_t colour) { return (colour >> 16) & 255; }
// The same sum as F_MakeColourRGB, which has to change along with it, or a script would get
// different colours depending on how it is run. It is done in unsigned arithmetic because overflow
// of a signed int is undefined in C++. A blue of 32768 reaches bit 31 and comes out as
// -2147483648.
int32_t Direct_make_colour_rgb(int32_t r, int32_t g, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(b) * 256u + static_cast<uint32_t>(g)) * 256u +
                              static_cast<uint32_t>(r));
}
void Direct_draw_set_font(int32_t font) { GR_Text_SetFont(font); }
void Direct_draw_set_halign(int32_t h) { GR_Text_SetHAlign(h); }
void Direct_draw_set_valign(int32_t v) { GR_Text_SetVAlign(v); }
