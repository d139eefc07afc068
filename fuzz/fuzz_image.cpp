// Feeds arbitrary bytes through the image decoders (PNG, JPEG, GIF, "RAW " by signature), the
// PNG cache with downscaling, texture creation from file data, and BMP loading.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/PngCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  DecodedImage image;
  std::string why;
  ImageDecode_Any(data, size, &image, &why);
  if (size > 0 && size < 0x7FFFFFFF) {
    const auto n = static_cast<int32_t>(size);
    g_TextureGlobalScale = 1 << (data[size - 1] & 3);
    int32_t w = 0, h = 0;
    PNG_ReadHeader(data, n, &w, &h);
    PNG_DecodeCached(data, n, &w, &h, true);
    PNG_FreeCached();
    Texture_CreateFromFileData(data, n, 1);
    Texture_FreeAll();
  }
  TBitmap bitmap;
  bitmap.LoadFromStream(data, size);
  CBitmap32* converted = CBitmap32::FromTBitmapAnyFormat(bitmap, true, true);
  delete converted;
  return 0;
}
