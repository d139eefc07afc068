// The gif_* built-ins: animated GIF files recorded from surfaces. Frames are reduced to 256
// colours (NeuQuant, or the fixed 3-3-2 palette) and giflib encodes the file into a grow buffer.
#include "runner/Function/Function_Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/NeuQuant.h"
#include "runner/Graphics/Surface.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// GIF sides are 16-bit; the area keeps one frame's pixels within reason.
constexpr int32_t kMaxSide = 65535;
constexpr int64_t kMaxArea = int64_t{1} << 26;

std::vector<GifFileType*> g_Gifs;

int Gif_FindFreeSlot() {
  for (size_t i = 0; i < g_Gifs.size(); ++i)
    if (g_Gifs[i] == nullptr) return static_cast<int>(i);
  const size_t old = g_Gifs.size();
  g_Gifs.resize(old == 0 ? 1 : old * 2, nullptr);
  return static_cast<int>(old);
}

int BufferOf(const GifFileType* gif) { return static_cast<int>(reinterpret_cast<intptr_t>(gif->UserData)); }

// Set when the buffer refuses bytes (a grow buffer at its largest size): the file written is cut
// short. The whole-file write clears it before its first byte.
bool g_WriteRefused = false;

int Gif_WriteToBuffer(GifFileType* gif, const GifByteType* bytes, int length) {
  if (Buffer_WriteBytesByIndex(BufferOf(gif), bytes, length) == 0) return length;
  g_WriteRefused = true;
  return 0;
}

// The saved frames and the colour map given to the record are ours to free: giflib's close leaves
// the frames behind, and writing the screen takes a copy of the map.
void FreeFrames(SavedImage* images, int count) {
  if (images == nullptr) return;
  GifFileType holder;
  std::memset(&holder, 0, sizeof holder);
  holder.SavedImages = images;
  holder.ImageCount = count;
  GifFreeSavedImages(&holder);
}

void CloseRecord(GifFileType* gif) {
  SavedImage* images = gif->SavedImages;
  const int count = gif->ImageCount;
  gif->SavedImages = nullptr;
  gif->ImageCount = 0;
  int error = 0;
  EGifCloseFile(gif, &error);
  FreeFrames(images, count);
}

void WriteExtensions(GifFileType* gif, const ExtensionBlock* blocks, int count) {
  for (int j = 0; j < count; ++j) {
    if (blocks[j].Function != CONTINUE_EXT_FUNC_CODE) EGifPutExtensionLeader(gif, blocks[j].Function);
    EGifPutExtensionBlock(gif, blocks[j].ByteCount, blocks[j].Bytes);
    if (j == count - 1 || blocks[j + 1].Function != CONTINUE_EXT_FUNC_CODE) EGifPutExtensionTrailer(gif);
  }
}

// The whole file through the output function, then the record is closed and freed. giflib picks
// GIF89a because the frames carry extension blocks. False when any byte of it was refused.
bool Gif_WriteWhole(GifFileType* gif) {
  g_WriteRefused = false;
  ColorMapObject* screenMap = gif->SColorMap;
  gif->SColorMap = nullptr;
  bool ok = EGifPutScreenDesc(gif, gif->SWidth, gif->SHeight, gif->SColorResolution, gif->SBackGroundColor,
                              screenMap) == GIF_OK;
  GifFreeMapObject(screenMap);
  for (int i = 0; ok && i < gif->ImageCount; ++i) {
    SavedImage& frame = gif->SavedImages[i];
    const GifImageDesc& d = frame.ImageDesc;
    WriteExtensions(gif, frame.ExtensionBlocks, frame.ExtensionBlockCount);
    ok = !g_WriteRefused &&
         EGifPutImageDesc(gif, d.Left, d.Top, d.Width, d.Height, d.Interlace, d.ColorMap) == GIF_OK &&
         EGifPutLine(gif, frame.RasterBits, d.Width * d.Height) == GIF_OK;
  }
  CloseRecord(gif);
  return ok && !g_WriteRefused;
}

GifFileType* SlotGif(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= g_Gifs.size()) return nullptr;
  return g_Gifs[static_cast<size_t>(slot)];
}

}  // namespace

int Gif_FixedPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) {
  return 32 * (red * 8 / 256) + 4 * (green * 8 / 256) + blue * 4 / 256;
}

void Gif_FixedPaletteColour(int index, uint8_t rgb[3]) {
  const int r = (index >> 5) & 7, g = (index >> 2) & 7, b = index & 3;
  rgb[0] = static_cast<uint8_t>((r + 0.5) * 255 / 8);
  rgb[1] = static_cast<uint8_t>((g + 0.5) * 255 / 8);
  rgb[2] = static_cast<uint8_t>((b + 0.5) * 255 / 4);
}

namespace {

KW_BUILTIN(F_GifOpen) {
  RValue_SetReal(result, -1);
  if (argc < 2) {
    Error_ReportRuntime("gif_open: must specify dimensions for gif", false);
    return;
  }
  const int32_t width = Arg_GetInt32(args, 0), height = Arg_GetInt32(args, 1);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      static_cast<int64_t>(width) * height > kMaxArea) {
    Error_ReportRuntime("gif_open: gif dimensions out of range", false);
    return;
  }
  const int slot = Gif_FindFreeSlot();
  const int32_t buffer = Buffer_Create(16384, eBuffer_Grow, 1);
  if (buffer < 0) return;
  int error = 0;
  GifFileType* gif = EGifOpen(reinterpret_cast<void*>(static_cast<intptr_t>(buffer)), Gif_WriteToBuffer, &error);
  if (gif == nullptr) {
    Buffer_DeleteByIndex(buffer);
    return;
  }
  g_Gifs[static_cast<size_t>(slot)] = gif;
  gif->SWidth = width;
  gif->SHeight = height;
  gif->SColorResolution = 8;
  gif->SBackGroundColor = 0;
  gif->ExtensionBlockCount = 0;
  gif->ExtensionBlocks = nullptr;
  gif->SColorMap = GifMakeMapObject(256, nullptr);
  for (int i = 0; gif->SColorMap != nullptr && i < 256; ++i) {
    uint8_t rgb[3];
    Gif_FixedPaletteColour(i, rgb);
    gif->SColorMap->Colors[i] = GifColorType{rgb[0], rgb[1], rgb[2]};
  }
  if (argc >= 3) {
    const uint32_t c = static_cast<uint32_t>(Arg_GetInt64(args, 2));
    gif->SBackGroundColor = Gif_FixedPaletteIndex(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                                  static_cast<uint8_t>(c >> 16));
  }
  RValue_SetReal(result, slot);
}

// Loop forever (the NETSCAPE2.0 application block) and the frame's delay.
void AddFrameExtensions(SavedImage* frame, int delay) {
  static const GifByteType kLoop[3] = {1, 0, 0};
  GifByteType application[12];
  std::memcpy(application, "NETSCAPE2.0", 11);
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                       application);
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3,
                       const_cast<GifByteType*>(kLoop));
  GraphicsControlBlock control;
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.UserInputFlag = false;
  // The file holds 16 bits: saturate rather than keep the low bits of a delay outside them.
  control.DelayTime = std::clamp(delay, 0, 65535);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType controlBytes[4];
  const size_t controlLength = EGifGCBToExtension(&control, controlBytes);
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE,
                       static_cast<unsigned int>(controlLength), controlBytes);
}

KW_BUILTIN(F_GifAddSurface) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(3);
  // Read before the animation is taken: an object's valueOf may finish it, which frees it.
  const int32_t surface = Arg_GetInt32(args, 1);
  const int delay = Arg_GetInt32(args, 2);
  int32_t x = 0, y = 0, quality = 2;
  if (argc >= 5) x = Arg_GetInt32(args, 3), y = Arg_GetInt32(args, 4);
  if (argc >= 6) quality = Arg_GetInt32(args, 5);
  GifFileType* gif = SlotGif(Arg_GetInt32(args, 0));
  if (gif == nullptr || !Surface_Exists(surface)) return;
  int factor = 10;
  if (quality == 1) factor = 30;
  if (quality == 3) factor = 1;

  const int width = gif->SWidth, height = gif->SHeight;
  SavedImage frame;
  std::memset(&frame, 0, sizeof frame);
  frame.ImageDesc.Left = 0;
  frame.ImageDesc.Top = 0;
  frame.ImageDesc.Width = width;
  frame.ImageDesc.Height = height;
  frame.ImageDesc.Interlace = false;
  ColorMapObject* ownMap = nullptr;
  if (quality == 0) {
    frame.ImageDesc.ColorMap = gif->SColorMap;
  } else {
    ownMap = GifMakeMapObject(256, nullptr);
    frame.ImageDesc.ColorMap = ownMap;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<GifByteType> raster(pixels, static_cast<GifByteType>(gif->SBackGroundColor));
  const int32_t sw = Surface_GetWidth(surface), sh = Surface_GetHeight(surface);
  uint32_t* surfacePixels = Surface_ReadPixels(surface, 0, 0, sw, sh);
  const auto release = [&] {
    GifFreeMapObject(ownMap);
    MemoryManager_Free(surfacePixels);
  };
  RValue_SetReal(result, 0);
  if (surfacePixels == nullptr) {
    release();
    return;
  }
  const auto inside = [&](int64_t sx, int64_t sy) { return sx >= 0 && sy >= 0 && sx < sw && sy < sh; };
  if (quality == 0) {
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        const int64_t sx = static_cast<int64_t>(x) + i, sy = static_cast<int64_t>(y) + j;
        if (!inside(sx, sy)) continue;
        const uint32_t p = surfacePixels[static_cast<size_t>(sy) * static_cast<size_t>(sw) + static_cast<size_t>(sx)];
        raster[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
            static_cast<GifByteType>(Gif_FixedPaletteIndex(static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                                           static_cast<uint8_t>(p >> 16)));
      }
    }
  } else {
    std::vector<uint32_t> words(pixels, 0);
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        const int64_t sx = static_cast<int64_t>(x) + i, sy = static_cast<int64_t>(y) + j;
        if (inside(sx, sy)) {
          words[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
              surfacePixels[static_cast<size_t>(sy) * static_cast<size_t>(sw) + static_cast<size_t>(sx)];
        }
      }
    }
    NeuQuant quantiser(factor);
    // Small frames are reported and still quantised.
    if (!quantiser.SetPixels(words.data(), width, height)) Error_ReportRuntime("Gif too small", false);
    quantiser.Run();
    for (int i = 0; ownMap != nullptr && i < 256; ++i) {
      const int* c = quantiser.Colour(i);
      ownMap->Colors[i] = GifColorType{static_cast<GifByteType>(c[2]), static_cast<GifByteType>(c[1]),
                                       static_cast<GifByteType>(c[0])};
    }
    for (size_t k = 0; k < pixels; ++k) {
      const uint32_t p = words[k];
      raster[k] = static_cast<GifByteType>(quantiser.Lookup((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
  frame.RasterBits = raster.data();
  SavedImage* saved = GifMakeSavedImage(gif, &frame);
  frame.RasterBits = nullptr;
  release();
  // The blocks go straight onto the saved copy, which then owns them: giflib copies a frame's
  // blocks only shallowly.
  if (saved != nullptr) AddFrameExtensions(saved, delay);
}

// Writes the whole file into its buffer and empties the slot; the buffer index, or -1. A file the
// buffer could not hold whole is dropped with it: a cut-short file is never handed out.
int32_t Finish(RValue* args) {
  // Converted once: a second conversion could name another slot than the one written.
  const int32_t slot = Arg_GetInt32(args, 0);
  GifFileType* gif = SlotGif(slot);
  if (gif == nullptr) return -1;
  const int32_t buffer = BufferOf(gif);
  g_Gifs[static_cast<size_t>(slot)] = nullptr;
  if (Gif_WriteWhole(gif)) return buffer;
  Buffer_DeleteUnlessHeld(buffer);
  return -1;
}

KW_BUILTIN(F_GifSave) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(2);
  const char* name = Arg_GetString(args, 1);
  const int32_t buffer = Finish(args);
  if (buffer < 0) return;
  IBuffer* b = Buffer_Get(buffer);
  if (b != nullptr) b->SaveToFile(name, 0, -1);
  // As buffer_delete: a buffer something holds (a built-in converting its arguments, a sound, a
  // pending load) stays.
  Buffer_DeleteUnlessHeld(buffer);
  RValue_SetReal(result, 0);
}

KW_BUILTIN(F_GifSaveBuffer) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Finish(args));
}

const BuiltinRow kRows[] = {
    {"gif_add_surface", F_GifAddSurface, 3},
    {"gif_save", F_GifSave, 2},
    {"gif_save_buffer", F_GifSaveBuffer, 1},
    {"gif_open", F_GifOpen, -1},
};

}  // namespace

void Gif_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

void Gif_FreeAll() {
  for (GifFileType*& gif : g_Gifs) {
    if (gif == nullptr) continue;
    // Closing writes the trailer into the record's own buffer, which goes afterwards.
    const int32_t buffer = BufferOf(gif);
    CloseRecord(gif);
    Buffer_DeleteByIndex(buffer);
    gif = nullptr;
  }
  g_Gifs.clear();
}
