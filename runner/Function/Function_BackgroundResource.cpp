// The background_* resource built-ins: queries, backgrounds made at run time, copies, saving and
// texture residency.
#include <cstdint>

#include "runner/Background/Background.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics/ScreenGrab.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

// Taken after the other arguments are read: an object's valueOf may delete the background.
CBackground* BackgroundArg(RValue* args) { return Background_Data(Arg_GetInt32(args, 0)); }

// Answers a real 1 or 0 for whatever index the argument converts to; an index without a background
// raises no error here.
KW_BUILTIN(F_background_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Background_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

}  // namespace

// One handler for two script names, background_get_name and background_name. Unlike the other
// built-ins here, it sits outside the unnamed namespace.
KW_BUILTIN(F_background_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Background_Name(Arg_GetInt32(args, 0)));
}

namespace {

// Picks the field that an instance of F_background_query reads, so five table rows share one body
// and differ only in the template argument.
enum class Query { kWidth, kHeight, kTransparent, kSmooth, kPreload };

// Q is a compile-time constant, so each instance runs a single case of the switch. Flags come back
// as 1 or 0 and sizes as numbers: a smooth background answers 1, one that is not smooth 0, and a
// missing one -1.
template <Query Q>
KW_BUILTIN(F_background_query) {
  KW_NEED_ARGS(1);
  const CBackground* b = BackgroundArg(args);
  // Stays the answer when the index has no background, which lets a script tell "missing" from a
  // flag that is off.
  double value = -1;
  if (b != nullptr) {
    switch (Q) {
      case Query::kWidth: value = b->width; break;
      case Query::kHeight: value = b->height; break;
      case Query::kTransparent: value = b->transparent ? 1 : 0; break;
      case Query::kSmooth: value = b->smooth ? 1 : 0; break;
      case Query::kPreload: value = b->preload ? 1 : 0; break;
    }
  }
  RValue_SetReal(result, value);
}

KW_BUILTIN(F_background_add) {
  KW_NEED_ARGS(3);
  const char* file = Arg_GetString(args, 0);
  const bool removeBackground = Arg_GetBool(args, 1);
  const bool smooth = Arg_GetBool(args, 2);
  // The fourth argument is optional: with three, argc < 4 is already true, so args[3] is not read
  // and preload is on.
  const bool preload = argc < 4 || Arg_GetBool(args, 3);
  const int32_t index = Background_AddFromFile(file, removeBackground, smooth, preload);
  RValue_SetReal(result, index);
  // The script already has its index when the download starts, and the download gets that index
  // with the same settings. A negative index, meaning nothing was added, starts none.
  if (index >= 0 && Resource_IsWebAddress(file)) Background_StartDownload(index, file, removeBackground, smooth, preload);
}

// Stands in the table for background_add_background and background_replace_background. It reads no
// argument, so the call logs one line and answers -1 whatever is passed.
KW_BUILTIN(F_background_unsupported) {
  DebugConsole->Output("unsupported function");
  RValue_SetReal(result, -1);
}

// All three arguments are converted before the empty background is added, so no script code run by
// a conversion can come between adding it and filling it.
KW_BUILTIN(F_background_create_colour) {
  KW_NEED_ARGS(3);
  const int32_t w = Arg_GetInt32(args, 0);
  const int32_t h = Arg_GetInt32(args, 1);
  const int32_t colour = Arg_GetInt32(args, 2);
  const int32_t index = Background_AddEmpty();
  RValue_SetReal(result, index);
  // The cast keeps the bits of the signed colour: -1 arrives as 0xFFFFFFFF.
  Background_Data(index)->CreateColour(w, h, static_cast<uint32_t>(colour), true);
}

KW_BUILTIN(F_background_create_gradient) {
  KW_NEED_ARGS(5);
  const int32_t w = Arg_GetInt32(args, 0);
  const int32_t h = Arg_GetInt32(args, 1);
  const int32_t colour1 = Arg_GetInt32(args, 2);
  const int32_t colour2 = Arg_GetInt32(args, 3);
  const int32_t kind = Arg_GetInt32(args, 4);
  const int32_t index = Background_AddEmpty();
  RValue_SetReal(result, index);
  Background_Data(index)->CreateGradient(w, h, static_cast<uint32_t>(colour1), static_cast<uint32_t>(colour2), kind,
                                         true);
}

// A new background from a grabbed bitmap; without one the new background stays empty.
void FromGrab(RValue* result, TBitmap* bitmap, bool removeBackground, bool smooth, bool preload) {
  const int32_t index = Background_AddEmpty();
  // Set before the bitmap is looked at, so the script gets the new index even when the grab gave
  // nothing.
  RValue_SetReal(result, index);
  if (bitmap == nullptr) return;
  // The last flag is the opposite of removeBackground: a call that removes the background passes
  // true and then false here, and one that keeps it passes false and then true.
  Background_Data(index)->CreateFromBitmap(*bitmap, removeBackground, smooth, preload, !removeBackground);
  // The grabbed bitmap belongs to this function: both callers pass it straight in and keep no
  // pointer, so it must be freed here, after its last use.
  delete bitmap;
}

KW_BUILTIN(F_background_create_from_screen) {
  KW_NEED_ARGS(6);
  const int32_t x = Arg_GetInt32(args, 0);
  const int32_t y = Arg_GetInt32(args, 1);
  const int32_t w = Arg_GetInt32(args, 2);
  const int32_t h = Arg_GetInt32(args, 3);
  // This flag and the next are read as integers and count only above zero, so -1 means false. The
  // surface form below uses Arg_GetBool instead.
  const bool removeBackground = Arg_GetInt32(args, 4) > 0;
  const bool smooth = Arg_GetInt32(args, 5) > 0;
  // Preload is fixed to false for a screen grab, while the surface form passes true.
  FromGrab(result, GR_ScreenGrabBitmap(x, y, w, h), removeBackground, smooth, false);
}

KW_BUILTIN(F_background_create_from_surface) {
  KW_NEED_ARGS(7);
  const int32_t id = Arg_GetInt32(args, 0);
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  const int32_t w = Arg_GetInt32(args, 3);
  const int32_t h = Arg_GetInt32(args, 4);
  const bool removeBackground = Arg_GetBool(args, 5);
  const bool smooth = Arg_GetBool(args, 6);
  FromGrab(result, Surface_GrabBitmap(id, x, y, w, h), removeBackground, smooth, true);
}

KW_BUILTIN(F_background_duplicate) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Background_Exists(index)) {
    Error_ReportRuntime("Trying to duplicate non-existing background.", false);
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, Background_Duplicate(index));
}

// Answers 1 when the background was deleted. A 0 means either that the index had no background,
// which is also reported, or that Background_Delete itself returned false.
KW_BUILTIN(F_background_delete) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  if (!Background_Exists(index)) {
    Error_ReportRuntime("Trying to delete non-existing background.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, Background_Delete(index) ? 1 : 0);
}

KW_BUILTIN(F_background_replace) {
  KW_NEED_ARGS(4);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* file = Arg_GetString(args, 1);
  const bool removeBackground = Arg_GetBool(args, 2);
  const bool smooth = Arg_GetBool(args, 3);
  if (!Background_Exists(index)) {
    Error_ReportRuntime("Trying to replace non-existing background.", false);
    RValue_SetReal(result, 0);
    return;
  }
  // There is no preload argument in this built-in, so preload is always true, here and for the
  // download.
  RValue_SetReal(result, Background_Replace(index, file, removeBackground, smooth, true) ? 1 : 0);
  // Depends only on the name being a web address, not on what Background_Replace returned; the
  // result already set is left as it is.
  if (Resource_IsWebAddress(file)) Background_StartDownload(index, file, removeBackground, smooth, true);
}

KW_BUILTIN(F_background_assign) {
  KW_NEED_ARGS(2);
  // Success is silent: the result is not touched here, and only a failure is reported.
  if (!Background_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) {
    Error_ReportRuntime("Error assigning a background.", false);
  }
}

KW_BUILTIN(F_background_set_alpha_from_background) {
  KW_NEED_ARGS(2);
  const int32_t source = Arg_GetInt32(args, 1);
  // The source index is converted first because this line converts the other argument. From here
  // on no conversion runs, so neither pointer can go stale before SetAlphaFrom.
  CBackground* b = BackgroundArg(args);
  const CBackground* from = Background_Data(source);
  if (b != nullptr && from != nullptr) b->SetAlphaFrom(*from);
}

KW_BUILTIN(F_background_save) {
  KW_NEED_ARGS(2);
  const char* file = Arg_GetString(args, 1);
  const CBackground* b = BackgroundArg(args);
  // A missing background and a null file name share this one message.
  if (b == nullptr || file == nullptr) {
    Error_ReportRuntime("Trying to save non-existing background bitmap.", false);
    return;
  }
  // The background exists but has no usable pixels to write. This goes to the console only, not
  // through the runtime error report.
  if (b->bitmap == nullptr || !b->bitmap->valid) {
    DebugConsole->Output("background_save() failed - no bitmap data available\n");
    return;
  }
  write_png_file(file, b->bitmap->GetData(), b->bitmap->GetWidth(), b->bitmap->GetHeight());
}

// The texture of the background's page item (its own or the data file's).
GPUTexture* TextureOf(const CBackground* b) {
  const TexturePageItem* item = b->Item();
  return item != nullptr ? Texture_GetTexture(item->texturePage) : nullptr;
}

// Has the shape Resource_VisitIndexArray takes as its callback, and also serves the single-index
// built-ins. It returns true for a missing background too, so a bad index is logged without
// counting as a failure.
bool BackgroundResidency(const char* name, int32_t index, bool flush) {
  const CBackground* b = Background_Data(index);
  if (b == nullptr) {
    DebugConsole->Output("%s: Background id %d not found\n", name, index);
    return true;
  }
  // A background without a page item has no texture, and then neither call is made.
  if (GPUTexture* texture = TextureOf(b)) {
    if (flush) {
      GR_Texture_Flush(texture);
    } else {
      GR_Texture_Prefetch(texture);
    }
  }
  return true;
}

template <bool Flush>
KW_BUILTIN(F_background_residency) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Unlike the list form, a flush empties the batch only for a background that exists.
  if (Flush && Background_Exists(index)) FlushVertexBatch();
  // The returned value is ignored, so the script gets 0 even for an index that was only logged as
  // not found.
  BackgroundResidency(Flush ? "background_flush" : "background_prefetch", index, Flush);
  RValue_SetReal(result, 0);
}

template <bool Flush>
KW_BUILTIN(F_background_residency_multi) {
  KW_NEED_ARGS(1);
  const char* name = Flush ? "background_flush_multi" : "background_prefetch_multi";
  // The argument is handed over unconverted because it holds the indices themselves. The script
  // gets 0 when the visit succeeds and -1 when it does not.
  RValue_SetReal(result, Resource_VisitIndexArray(name, args[0], BackgroundResidency, Flush) ? 0 : -1);
}

// Each row gives the script name, the handler and an argument count. Where a handler uses
// KW_NEED_ARGS, the two counts agree, so change them together. For background_add the 3 is a
// minimum, since its handler also accepts a fourth argument.
const BuiltinRow kRows[] = {
    {"background_exists", F_background_exists, 1},
    {"background_get_name", F_background_get_name, 1},
    {"background_name", F_background_get_name, 1},
    {"background_get_width", F_background_query<Query::kWidth>, 1},
    {"background_get_height", F_background_query<Query::kHeight>, 1},
    {"background_get_transparent", F_background_query<Query::kTransparent>, 1},
    {"background_get_smooth", F_background_query<Query::kSmooth>, 1},
    {"background_get_preload", F_background_query<Query::kPreload>, 1},
    {"background_delete", F_background_delete, 1},
    {"background_duplicate", F_background_duplicate, 1},
    {"background_prefetch", F_background_residency<false>, 1},
    {"background_prefetch_multi", F_background_residency_multi<false>, 1},
    {"background_flush", F_background_residency<true>, 1},
    {"background_flush_multi", F_background_residency_multi<true>, 1},
    {"background_add_background", F_background_unsupported, 1},
    {"background_set_alpha_from_background", F_background_set_alpha_from_background, 2},
    {"background_assign", F_background_assign, 2},
    {"background_save", F_background_save, 2},
    {"background_replace_background", F_background_unsupported, 2},
    {"background_create_color", F_background_create_colour, 3},
    {"background_create_colour", F_background_create_colour, 3},
    {"background_add", F_background_add, 3},
    {"background_replace", F_background_replace, 4},
    {"background_create_gradient", F_background_create_gradient, 5},
    {"background_create_from_screen", F_background_create_from_screen, 6},
    {"background_create_from_surface", F_background_create_from_surface, 7},
};

}  // namespace

void BackgroundResource_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
