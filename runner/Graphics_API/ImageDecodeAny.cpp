// Choosing a decoder by the data's signature: JPEG, GIF, PNG, then "RAW ".
#include "runner/Graphics_API/ImageDecode.h"

bool ImageDecode_Any(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
  if (ImageDecode_IsJPEG(data, size)) return ImageDecode_JPEG(data, size, out, error);
  if (ImageDecode_IsGIF(data, size)) return ImageDecode_GIF(data, size, out, error);
  if (ImageDecode_IsPNG(data, size)) return ImageDecode_PNG(data, size, out, error);
  if (ImageDecode_IsRAW(data, size)) return ImageDecode_RAW(data, size, out, error);
  if (error != nullptr) *error = "unknown image format";
  return false;
}
