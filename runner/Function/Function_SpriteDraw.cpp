/*
 * Implements the script calls that draw sprites, backgrounds, surfaces and vector shapes, save
 * parts of the screen and query background textures. A typical row converts its script arguments
 * to plain numbers, finds the resource by index, reports and draws nothing when it is missing, and
 * passes the numbers on to the sprite, background or surface code. For sprites and backgrounds the
 * lookup comes after the conversions, because a conversion can run script. The stretched, part and
 * tiled forms pass white and the current draw alpha, while their _ext variants take both from the
 * caller. The Direct_ entries skip conversion, and draw_self reads its values from the instance.
 */
#include "runner/Function/Function_SpriteDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "runner/Animation/Skeleton.h"
#include "runner/Background/Background.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Function/Function_Texture.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Object/CInstance.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"

namespace {

// Passed where the script gives no colour. White as a blend colour leaves the image's own colours
// as they are.
constexpr uint32_t kWhite = 0xFFFFFF;

// With no current room the size is 0 by 0 instead of a null dereference. The tiled draws pass 0, 0
// and this size, and it is read at each draw, so it follows a change of room.
float RoomWidth() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f; }
float RoomHeight() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f; }


// The calling instance's frame, for a negative sub-image. The global object (room creation code, the
// game-end scripts) or a plain object (with) as self is no instance and has frame 0.
int32_t OwnFrame(CInstance* self) {
  // The filtered pointer replaces self, so the line below cannot ask a non-instance for its image
  // index.
  self = Variable_AsInstance(self);
  // The floor matters only below zero. An image index of 3.7 gives frame 3 with or without it, but
  // -0.5 gives -1 here, where truncation alone would give 0. DirectSprite truncates without the
  // floor.
  return self != nullptr ? Real_TruncateOrZero<int32_t>(std::floor(self->GetImageIndex())) : 0;
}

// Arguments 0 and 1 of the sprite rows: the sprite (reported when missing) and the sub-image.
// The rows read their other arguments first: an object's valueOf is script code that may delete
// the sprite.
CSprite* SpriteDrawArgs(CInstance* self, RValue* args, int32_t* sub) {
  *sub = Arg_GetInt32(args, 1);
  // Sub-image -1 from an instance whose image index is 2.9 draws frame 2. Values from 0 up pass
  // unchanged, even past the last frame, so wrapping or limiting them is left to the sprite's draw
  // methods.
  if (*sub < 0) *sub = OwnFrame(self);
  // This is the last argument conversion in the rows that call this helper, so no script runs
  // between the lookup and the draw. A new argument has to be read above the SpriteDrawArgs call
  // in its row, not below it.
  CSprite* sprite = Sprite_Data(Arg_GetInt32(args, 0));
  // The report does not end the row by itself: null still goes back, and the caller has to test it
  // before drawing.
  if (sprite == nullptr) Error_ReportRuntime("Trying to draw non-existing sprite.", false);
  return sprite;
}

// Vector and skeleton sprites have no part, general or corner draw: "<name>: not supported ...".
bool Refused(const CSprite* sprite, const char* name) {
  // A null text means the kind may be drawn, so a kind other than these two passes.
  const char* why = sprite->kind == kSpriteKind_Vector     ? ": not supported for vector sprites"
                    : sprite->kind == kSpriteKind_Skeleton ? ": not supported for skeleton based sprites"
                                                           : nullptr;
  if (why == nullptr) return false;
  // snprintf cuts the text to 127 characters and a terminator, so a long name cannot run past the
  // buffer. A typical result is "draw_sprite_part: not supported for vector sprites".
  char text[128];
  std::snprintf(text, sizeof text, "%s%s", name, why);
  Error_ReportRuntime(text, false);
  return true;
}

float DrawAlpha() { return GR_GetDrawAlpha(); }

// ---- sprites -------------------------------------------------------------------------------------

KW_BUILTIN(F_DrawSprite) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3);
  int32_t sub = 0;
  // DrawSimple is given no scale, rotation, colour or alpha; the _ext row below goes through Draw,
  // which takes them all.
  if (CSprite* s = SpriteDrawArgs(self, args, &sub)) s->DrawSimple(sub, x, y);
}

KW_BUILTIN(F_DrawSpriteExt) {
  KW_NEED_ARGS(9);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), xs = Arg_GetFloat(args, 4),
              ys = Arg_GetFloat(args, 5), rot = Arg_GetFloat(args, 6);
  // The number is converted as a signed integer and then reinterpreted, so -1 becomes 0xFFFFFFFF.
  // Nothing is masked off here, whereas Direct_draw_sprite_ext keeps only the low 24 bits.
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 7));
  const float alpha = Arg_GetFloat(args, 8);
  int32_t sub = 0;
  if (CSprite* s = SpriteDrawArgs(self, args, &sub)) s->Draw(sub, x, y, xs, ys, rot, colour, alpha);
}

// There is no Refused check in the stretched and tiled rows, so vector and skeleton sprites reach
// the sprite's own methods there.
KW_BUILTIN(F_DrawSpriteStretched) {
  KW_NEED_ARGS(6);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), w = Arg_GetFloat(args, 4),
              h = Arg_GetFloat(args, 5);
  int32_t sub = 0;
  if (CSprite* s = SpriteDrawArgs(self, args, &sub)) s->DrawStretched(sub, x, y, w, h, kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawSpriteStretchedExt) {
  KW_NEED_ARGS(8);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), w = Arg_GetFloat(args, 4),
              h = Arg_GetFloat(args, 5);
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 6));
  const float alpha = Arg_GetFloat(args, 7);
  int32_t sub = 0;
  if (CSprite* s = SpriteDrawArgs(self, args, &sub)) s->DrawStretched(sub, x, y, w, h, colour, alpha);
}

KW_BUILTIN(F_DrawSpritePart) {
  KW_NEED_ARGS(8);
  float f[6];
  // Script arguments 2 to 7 land in f[0] to f[5]: left, top, width and height of the piece, then x
  // and y. DrawPart takes them in this same order.
  for (int i = 0; i < 6; ++i) f[i] = Arg_GetFloat(args, 2 + i);
  int32_t sub = 0;
  CSprite* s = SpriteDrawArgs(self, args, &sub);
  // The null test has to stand first, since Refused reads the sprite's kind. The name passed is
  // the one the report shows to the script author.
  if (s == nullptr || Refused(s, "draw_sprite_part")) return;
  s->DrawPart(sub, f[0], f[1], f[2], f[3], f[4], f[5], 1, 1, kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawSpritePartExt) {
  KW_NEED_ARGS(12);
  float f[8];
  // Two more floats than the plain form: f[6] and f[7] are the scales, which F_DrawSpritePart
  // fixes at 1. Colour and alpha follow at 10 and 11, which makes twelve arguments.
  for (int i = 0; i < 8; ++i) f[i] = Arg_GetFloat(args, 2 + i);
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 10));
  const float alpha = Arg_GetFloat(args, 11);
  int32_t sub = 0;
  CSprite* s = SpriteDrawArgs(self, args, &sub);
  if (s == nullptr || Refused(s, "draw_sprite_part_ext")) return;
  s->DrawPart(sub, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], colour, alpha);
}

KW_BUILTIN(F_DrawSpriteGeneral) {
  KW_NEED_ARGS(16);
  float f[9];
  // The sixteen arguments are the sprite and sub-image at 0 and 1, nine floats at 2 to 10, four
  // colours at 11 to 14 and the alpha at 15. Changing one count shifts the start of every group
  // after it.
  for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, 2 + i);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<uint32_t>(Arg_GetInt32(args, 11 + i));
  const float alpha = Arg_GetFloat(args, 15);
  int32_t sub = 0;
  CSprite* s = SpriteDrawArgs(self, args, &sub);
  if (s == nullptr || Refused(s, "draw_sprite_general")) return;
  s->DrawGeneral(sub, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], c[0], c[1], c[2], c[3], alpha);
}

KW_BUILTIN(F_DrawSpriteTiled) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3);
  int32_t sub = 0;
  if (CSprite* s = SpriteDrawArgs(self, args, &sub))
    s->DrawTiled(sub, x, y, 1, 1, true, true, 0, 0, RoomWidth(), RoomHeight(), kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawSpriteTiledExt) {
  KW_NEED_ARGS(8);
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3), xs = Arg_GetFloat(args, 4),
              ys = Arg_GetFloat(args, 5);
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 6));
  const float alpha = Arg_GetFloat(args, 7);
  int32_t sub = 0;
  if (CSprite* s = SpriteDrawArgs(self, args, &sub))
    s->DrawTiled(sub, x, y, xs, ys, true, true, 0, 0, RoomWidth(), RoomHeight(), colour, alpha);
}

// No sub-image rule: the frame is taken as given.
KW_BUILTIN(F_DrawSpritePos) {
  KW_NEED_ARGS(11);
  // A sub-image of -1 reaches DrawPos as -1. This is why the row does its own lookup and report:
  // SpriteDrawArgs would swap in the instance's frame.
  const int32_t sub = Arg_GetInt32(args, 1);
  float points[8];
  for (int i = 0; i < 8; ++i) points[i] = Arg_GetFloat(args, 2 + i);
  const float alpha = Arg_GetFloat(args, 10);
  CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
  if (s == nullptr) {
    Error_ReportRuntime("Trying to draw non-existing sprite.", false);
    return;
  }
  if (Refused(s, "draw_sprite_pos")) return;
  // All 32 bits are set here, unlike the 24-bit kWhite that the other sprite rows pass.
  s->DrawPos(sub, points, 0xFFFFFFFFu, alpha);
}

// A self that is not an instance becomes null, and GR_DrawSelf then returns without a report.
KW_BUILTIN(F_DrawSelf) { GR_DrawSelf(Variable_AsInstance(self)); }

// ---- vector shapes ---------------------------------------------------------------------------------

// Taken after the other arguments are read: an object's valueOf may delete the sprite.
CSprite* ShapeSprite(RValue* args) {
  // Converted once: an object's valueOf is script code, run once a call.
  const int32_t index = Arg_GetInt32(args, 0);
  // An index that does not exist and a lookup that gives null end the same way, with one report
  // and a null result that the three shape rows test.
  CSprite* s = Sprite_Exists(index) ? Sprite_Data(index) : nullptr;
  if (s == nullptr) Error_ReportRuntime("Trying to draw non-existing sprite.", false);
  return s;
}

// The argument layout is the sprite at 0, three integers at 1 to 3, five floats at 4 to 8, two
// colours at 9 and 10 and the alpha at 11.
KW_BUILTIN(F_DrawShape) {
  KW_NEED_ARGS(12);
  int32_t n[3];
  for (int i = 0; i < 3; ++i) n[i] = Arg_GetInt32(args, 1 + i);
  float f[5];
  for (int i = 0; i < 5; ++i) f[i] = Arg_GetFloat(args, 4 + i);
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 9));
  const auto outline = static_cast<uint32_t>(Arg_GetInt32(args, 10));
  const float alpha = Arg_GetFloat(args, 11);
  CSprite* s = ShapeSprite(args);
  if (s == nullptr) return;
  s->DrawShape(n[0], n[1], n[2], f[0], f[1], f[2], f[3], f[4], colour, outline, alpha);
}

// The text itself is not drawn, but every argument is converted as for draw_shape, so a value
// of the wrong kind is reported.
KW_BUILTIN(F_DrawShapeString) {
  KW_NEED_ARGS(11);
  Arg_GetInt32(args, 1);
  Arg_GetString(args, 2);
  // The floats start at 3, one place earlier than in draw_shape, because one integer and a string
  // stand where draw_shape has three integers. The two colours and the alpha move down by one as
  // well.
  for (int i = 3; i < 8; ++i) Arg_GetFloat(args, i);
  Arg_GetInt32(args, 8);
  Arg_GetInt32(args, 9);
  Arg_GetFloat(args, 10);
  CSprite* s = ShapeSprite(args);
  if (s == nullptr) return;
  s->DrawShapeString();
}

KW_BUILTIN(F_CollisionShape) {
  // Set before anything can leave the function, so a script that tests the answer after a missing
  // sprite reads false.
  RValue_SetBool(result, false);
  KW_NEED_ARGS(9);
  const int32_t frame = Arg_GetInt32(args, 1);
  float f[7];
  for (int i = 0; i < 7; ++i) f[i] = Arg_GetFloat(args, 2 + i);
  CSprite* s = ShapeSprite(args);
  if (s == nullptr) return;
  RValue_SetBool(result, s->ShapeHitPoint(frame, f[0], f[1], f[2], f[3], f[4], f[5], f[6]));
}

// ---- backgrounds -----------------------------------------------------------------------------------
// Newer-format games name sprites here (drawn at frame 0, without the kind checks); older ones
// name backgrounds.

struct BackgroundTarget {
  // Both pointers must start null, since BackgroundArg fills in only one of them. The rows test
  // sprite and otherwise use background untested, which holds only once BackgroundArg has returned
  // true.
  CSprite* sprite = nullptr;
  CBackground* background = nullptr;
};

// Taken after the other arguments are read: an object's valueOf may delete the sprite or background.
bool BackgroundArg(RValue* args, BackgroundTarget* out) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The game file decides what the number means, not the number itself: index 3 is sprite 3 in a
  // newer-format game and background 3 in an older one.
  if (g_GameFile.secondGeneration)
    out->sprite = Sprite_Data(index);
  else
    out->background = Background_Data(index);
  if (out->sprite != nullptr || out->background != nullptr) return true;
  Error_ReportRuntime("Trying to draw non-existing background.", false);
  return false;
}

KW_BUILTIN(F_DrawBackground) {
  KW_NEED_ARGS(3);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  BackgroundTarget t;
  if (!BackgroundArg(args, &t)) return;
  // The sprite call is given no alpha, while the background call is handed the current draw alpha
  // explicitly.
  if (t.sprite != nullptr) t.sprite->DrawSimple(0, x, y);
  else t.background->Draw(x, y, DrawAlpha());
}

KW_BUILTIN(F_DrawBackgroundExt) {
  KW_NEED_ARGS(8);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), xs = Arg_GetFloat(args, 3),
              ys = Arg_GetFloat(args, 4), rot = Arg_GetFloat(args, 5), alpha = Arg_GetFloat(args, 7);
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 6));
  BackgroundTarget t;
  if (!BackgroundArg(args, &t)) return;
  if (t.sprite != nullptr) t.sprite->Draw(0, x, y, xs, ys, rot, colour, alpha);
  else t.background->DrawExt(x, y, xs, ys, rot, colour, alpha);
}

// Shared by the two stretched rows. Colour and alpha are already converted when this body starts,
// because call arguments are evaluated before the call, so the lookup below still follows every
// conversion.
void Stretched(RValue* args, uint32_t colour, float alpha) {
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), w = Arg_GetFloat(args, 3),
              h = Arg_GetFloat(args, 4);
  BackgroundTarget t;
  if (!BackgroundArg(args, &t)) return;
  if (t.sprite != nullptr) t.sprite->DrawStretched(0, x, y, w, h, colour, alpha);
  else t.background->DrawStretched(x, y, w, h, colour, alpha);
}

KW_BUILTIN(F_DrawBackgroundStretched) {
  KW_NEED_ARGS(5);
  Stretched(args, kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawBackgroundStretchedExt) {
  KW_NEED_ARGS(7);
  Stretched(args, static_cast<uint32_t>(Arg_GetInt32(args, 5)), Arg_GetFloat(args, 6));
}

// Shared by the two part rows. Both have the piece and its position at arguments 1 to 6; the plain
// row passes scales of 1, and the _ext row reads scales, colour and alpha from 7 to 10.
void Part(RValue* args, float xs, float ys, uint32_t colour, float alpha) {
  const float left = Arg_GetFloat(args, 1), top = Arg_GetFloat(args, 2), w = Arg_GetFloat(args, 3),
              h = Arg_GetFloat(args, 4), x = Arg_GetFloat(args, 5), y = Arg_GetFloat(args, 6);
  BackgroundTarget t;
  if (!BackgroundArg(args, &t)) return;
  if (t.sprite != nullptr) t.sprite->DrawPart(0, left, top, w, h, x, y, xs, ys, colour, alpha);
  else t.background->DrawPart(left, top, w, h, x, y, xs, ys, colour, alpha);
}

KW_BUILTIN(F_DrawBackgroundPart) {
  KW_NEED_ARGS(7);
  Part(args, 1, 1, kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawBackgroundPartExt) {
  KW_NEED_ARGS(11);
  Part(args, Arg_GetFloat(args, 7), Arg_GetFloat(args, 8), static_cast<uint32_t>(Arg_GetInt32(args, 9)),
       Arg_GetFloat(args, 10));
}

KW_BUILTIN(F_DrawBackgroundGeneral) {
  KW_NEED_ARGS(15);
  float f[10];
  // Backgrounds have no sub-image argument, so each group sits one place lower than in
  // F_DrawSpriteGeneral: floats at 1 to 9, colours at 10 to 13, alpha at 14.
  for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, 1 + i);
  uint32_t c[4];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<uint32_t>(Arg_GetInt32(args, 10 + i));
  const float alpha = Arg_GetFloat(args, 14);
  BackgroundTarget t;
  if (!BackgroundArg(args, &t)) return;
  if (t.sprite != nullptr)
    t.sprite->DrawGeneral(0, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], c[0], c[1], c[2], c[3], alpha);
  else
    t.background->DrawGeneral(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], c[0], c[1], c[2], c[3], alpha);
}

// Shared by the two tiled rows. It reads only the position itself, so the rows can differ in where
// scales, colour and alpha come from: constants and the draw alpha, or arguments 3 to 6.
void Tiled(RValue* args, float xs, float ys, uint32_t colour, float alpha) {
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  BackgroundTarget t;
  if (!BackgroundArg(args, &t)) return;
  if (t.sprite != nullptr)
    t.sprite->DrawTiled(0, x, y, xs, ys, true, true, 0, 0, RoomWidth(), RoomHeight(), colour, alpha);
  else
    t.background->DrawTiled(x, y, xs, ys, true, true, 0, 0, RoomWidth(), RoomHeight(), colour, alpha);
}

KW_BUILTIN(F_DrawBackgroundTiled) {
  KW_NEED_ARGS(3);
  Tiled(args, 1, 1, kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawBackgroundTiledExt) {
  KW_NEED_ARGS(7);
  Tiled(args, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), static_cast<uint32_t>(Arg_GetInt32(args, 5)),
        Arg_GetFloat(args, 6));
}

// ---- surfaces --------------------------------------------------------------------------------------

bool SurfaceArg(RValue* args, int32_t* id) {
  *id = Arg_GetInt32(args, 0);
  // The id is written even when the answer is false. The rows that call this convert their
  // remaining arguments after the check, so a missing surface gives this one report and the rest
  // stay unconverted.
  if (Surface_Exists(*id)) return true;
  Error_ReportRuntime("Trying to use non-existing surface.", false);
  return false;
}

KW_BUILTIN(F_DrawSurface) {
  KW_NEED_ARGS(3);
  int32_t id = -1;
  if (SurfaceArg(args, &id)) Surface_Draw(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_DrawSurfaceExt) {
  KW_NEED_ARGS(8);
  int32_t id = -1;
  if (SurfaceArg(args, &id))
    Surface_DrawExt(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                    Arg_GetFloat(args, 5), static_cast<uint32_t>(Arg_GetInt32(args, 6)), Arg_GetFloat(args, 7));
}

KW_BUILTIN(F_DrawSurfaceStretched) {
  KW_NEED_ARGS(5);
  int32_t id = -1;
  if (SurfaceArg(args, &id))
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawSurfaceStretchedExt) {
  KW_NEED_ARGS(7);
  int32_t id = -1;
  if (SurfaceArg(args, &id))
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), static_cast<uint32_t>(Arg_GetInt32(args, 5)), Arg_GetFloat(args, 6));
}

// The part draw checks the surface itself and reports once.
KW_BUILTIN(F_DrawSurfacePart) {
  KW_NEED_ARGS(7);
  // Calling SurfaceArg here as well would report a missing surface twice.
  Surface_DrawPart(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                   Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), 1, 1, kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawSurfacePartExt) {
  KW_NEED_ARGS(11);
  Surface_DrawPart(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                   Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                   Arg_GetFloat(args, 8), static_cast<uint32_t>(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

KW_BUILTIN(F_DrawSurfaceGeneral) {
  KW_NEED_ARGS(15);
  int32_t id = -1;
  if (!SurfaceArg(args, &id)) return;
  float f[9];
  for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, 1 + i);
  Surface_DrawGeneral(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8],
                      static_cast<uint32_t>(Arg_GetInt32(args, 10)), static_cast<uint32_t>(Arg_GetInt32(args, 11)),
                      static_cast<uint32_t>(Arg_GetInt32(args, 12)), static_cast<uint32_t>(Arg_GetInt32(args, 13)),
                      Arg_GetFloat(args, 14));
}

KW_BUILTIN(F_DrawSurfaceTiled) {
  KW_NEED_ARGS(3);
  int32_t id = -1;
  if (SurfaceArg(args, &id))
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), 1, 1, true, true, 0, 0, RoomWidth(),
                      RoomHeight(), kWhite, DrawAlpha());
}

KW_BUILTIN(F_DrawSurfaceTiledExt) {
  KW_NEED_ARGS(7);
  int32_t id = -1;
  if (SurfaceArg(args, &id))
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                      true, true, 0, 0, RoomWidth(), RoomHeight(), static_cast<uint32_t>(Arg_GetInt32(args, 5)),
                      Arg_GetFloat(args, 6));
}

// ---- background textures ---------------------------------------------------------------------------

// The background's image as scripts name it: its page item's handle, else its own texture index.
int64_t BackgroundHandle(const CBackground* b) {
  // A page item with a handle of 0 or above wins. A null item or a negative handle falls back to
  // the background's own texture, and a negative texture gives -1. With no item and texture 5 the
  // answer is 5.
  if (b->item != nullptr) {
    const int64_t h = TexturePageItem_ToHandle(b->item);
    if (h >= 0) return h;
  }
  return b->texture >= 0 ? b->texture : -1;
}

// Gives null after the report. Both callers test for that and then leave the result as it came.
CBackground* TextureBackground(RValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CBackground* b = Background_Exists(index) ? Background_Data(index) : nullptr;
  if (b == nullptr) Error_ReportRuntime("Trying to get texture from non-existing background.", false);
  return b;
}

}  // namespace

// Stands outside the unnamed namespace because the header declares it for use elsewhere. Inside,
// it would be a separate function with internal linkage, and the declared one would have no
// definition. F_BackgroundGetUVs is placed here for the same reason.
KW_BUILTIN(F_BackgroundGetTexture) {
  KW_NEED_ARGS(1);
  if (const CBackground* b = TextureBackground(args))
    RValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(BackgroundHandle(b))));
}

// From the item drawn, the background's own one too: its texture may be padded past the image.
KW_BUILTIN(F_BackgroundGetUVs) {
  KW_NEED_ARGS(1);
  if (const CBackground* b = TextureBackground(args)) Texture_SetResultUVs(result, b->Item());
}

namespace {

// ---- screen saves ----------------------------------------------------------------------------------

// w x h pixels of the back buffer from (x, y), made opaque and written as a PNG file.
void SaveScreenRect(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  // A null name or an empty rectangle stops before the read-back, so no pixels are fetched and no
  // file is written.
  if (name == nullptr || w <= 0 || h <= 0) return;
  int32_t readW = 0, readH = 0;
  // readW and readH tell how large the returned block is. From here the buffer is this function's
  // to release, and every path after the null test reaches MemFree.
  uint32_t* pixels = GR_ReadScreenPixels(x, y, &readW, &readH);
  if (pixels == nullptr) return;
  // Besides limiting the picture to pixels that were read, w no larger than readW is what allows
  // the loop below to pack the rows in place.
  if (w > readW) w = readW;
  if (h > readH) h = readH;
  // The back buffer holds BGRA; the file wants RGBA, opaque. Rows are packed to the width saved.
  for (int32_t row = 0; row < h; ++row) {
    // Source rows lie readW pixels apart and packed rows w apart, in one buffer. With readW 100
    // and w 60, row 1 is read from pixel 100 and written from pixel 60, so a write never reaches a
    // pixel still to be read. Going from the last row upwards would break that.
    const uint32_t* src = pixels + static_cast<size_t>(row) * static_cast<size_t>(readW);
    uint32_t* dst = pixels + static_cast<size_t>(row) * static_cast<size_t>(w);
    for (int32_t k = 0; k < w; ++k) {
      // The pixel is held in a local because src and dst can be the same address, as they are
      // throughout row 0.
      const uint32_t p = src[k];
      // Green stays in place, the lowest byte and the third byte trade places, and the top byte is
      // forced to 0xFF. For example 0x80112233 becomes 0xFF332211.
      dst[k] = (p & 0x0000FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu) | 0xFF000000u;
    }
  }
  write_png_file(name, pixels, w, h);
  MemFree(pixels);
}

KW_BUILTIN(F_ScreenSave) {
  KW_NEED_ARGS(1);
  int left = 0, top = 0, right = 0, bottom = 0;
  // The rectangle comes back as edges, so edges 80 and 720 give a width of 640. Equal or crossed
  // edges give a size of zero or less, which SaveScreenRect answers by writing nothing.
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  SaveScreenRect(Arg_GetString(args, 0), left, top, right - left, bottom - top);
}

KW_BUILTIN(F_ScreenSavePart) {
  KW_NEED_ARGS(5);
  const char* name = Arg_GetString(args, 0);
  // Held in 64 bits so that the sums and differences below cannot overflow, even for extreme
  // 32-bit script values.
  int64_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
  // A negative start is cut off the size before it is set to 0: x -10 with w 50 becomes x 0 with w
  // 40. The size has to change first, while x still holds the overhang.
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  // In a client area 640 wide, x 600 with w 100 is cut to 40. A start beyond the edge makes the
  // size negative, and the test below then skips the save.
  w = std::min<int64_t>(w, Window_GetClientWidth() - x);
  h = std::min<int64_t>(h, Window_GetClientHeight() - y);
  if (w > 0 && h > 0)
    SaveScreenRect(name, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                   static_cast<int32_t>(h));
}

// Game scripts refer to these functions by the names in the first column, so a changed name breaks
// the games that use it.
const BuiltinRow kRows[] = {
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    {"background_get_uvs", F_BackgroundGetUVs, 2},
    {"background_get_texture", F_BackgroundGetTexture, 1},
    {"collision_shape", F_CollisionShape, 9},
    {"draw_self", F_DrawSelf, 0},
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_shape", F_DrawShape, 12},
    {"draw_shape_string", F_DrawShapeString, 11},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
};

}  // namespace

void SpriteDraw_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// Draws an instance from its own position, scale, angle, blend and alpha fields. Null is quietly
// ignored, but an instance whose sprite_index finds no sprite is reported.
void GR_DrawSelf(CInstance* instance) {
  if (instance == nullptr) return;
  CSprite* sprite = Sprite_Data(instance->sprite_index);
  if (sprite == nullptr) {
    Error_ReportRuntime("Trying to draw non-existing sprite.", false);
    return;
  }
  // A skeleton sprite poses with this instance's own animation state (and its events run). The
  // previous drawing instance comes back afterwards: draw_self may run inside another's draw.
  CInstance* previous = Skeleton_SwapCurrentInstance(instance);
  // The two swaps are a pair. A return added between them would leave this instance as the current
  // one for whatever draws next.
  sprite->Draw(instance->GetImageIndex(), instance->x, instance->y, instance->image_xscale, instance->image_yscale,
               instance->image_angle, instance->image_blend, instance->image_alpha);
  Skeleton_SwapCurrentInstance(previous);
}

namespace {

// The direct entries stop the game on a missing sprite.
CSprite* DirectSprite(CInstance* self, int32_t sprite, int32_t* sub) {
  self = Variable_AsInstance(self);
  // sub points at the caller's own parameter, so the frame chosen here is the one the caller goes
  // on to draw. Sub-image -1 with an image index of 4.6 gives 4.
  if (*sub < 0) *sub = self != nullptr ? Real_TruncateOrZero<int32_t>(self->GetImageIndex()) : 0;
  CSprite* s = Sprite_Data(sprite);
  // Null can still be returned after the error call, which is why the callers test the pointer.
  if (s == nullptr) VM_Error("Unable to render sprite %d\n", sprite);
  return s;
}

}  // namespace

void Direct_draw_sprite(CInstance* self, int32_t sprite, int32_t sub, float x, float y) {
  if (CSprite* s = DirectSprite(self, sprite, &sub)) s->DrawSimple(sub, x, y);
}

void Direct_draw_sprite_ext(CInstance* self, int32_t sprite, int32_t sub, float x, float y, float xscale,
                            float yscale, float rot, uint32_t colour, float alpha) {
  // Only the low 24 bits of the colour are kept, so 0x80FF0000 is drawn as 0xFF0000. Transparency
  // comes from the alpha argument alone.
  if (CSprite* s = DirectSprite(self, sprite, &sub)) s->Draw(sub, x, y, xscale, yscale, rot, colour & 0xFFFFFFu, alpha);
}

void Direct_draw_sprite_part(CInstance* self, int32_t sprite, int32_t sub, float left, float top, float w, float h,
                             float x, float y) {
  if (CSprite* s = DirectSprite(self, sprite, &sub)) s->DrawPart(sub, left, top, w, h, x, y, 1, 1, kWhite, GR_GetDrawAlpha());
}

void Direct_surface_set_target(int32_t surface) { Surface_SetTarget(0, surface); }
