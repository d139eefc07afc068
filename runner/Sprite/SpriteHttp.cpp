// A finished sprite download: the Image Loaded event's map, and the image decoded into its slot.
#include "runner/Code/Console.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/CDS_Map.h"

namespace {

constexpr int32_t kImageLoadedEvent = 60;

// JPEG, GIF, then PNG, each only when the data carries its signature.
bool Decode(const uint8_t* data, size_t size, DecodedImage* image) {
  if (ImageDecode_IsJPEG(data, size) && ImageDecode_JPEG(data, size, image, nullptr)) return true;
  if (ImageDecode_IsGIF(data, size) && ImageDecode_GIF(data, size, image, nullptr)) return true;
  return ImageDecode_IsPNG(data, size) && ImageDecode_PNG(data, size, image, nullptr);
}

}  // namespace

int32_t Sprite_HttpLoadCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  const auto* request = static_cast<const SpriteHttpRequest*>(userData);
  const char* url = record->url != nullptr ? record->url : "";
  const bool gotData = record->data != nullptr && record->received > 0 && !request->transferFailed;
  const DsMapPair pairs[] = {
      {"filename", 0, url},
      {"id", static_cast<double>(request->index), nullptr},
      {"http_status", static_cast<double>(record->httpStatus), nullptr},
      {"status", gotData ? 0.0 : -1.0, nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(4, pairs);
  CSprite* sprite = Sprite_Data(request->index);
  // A sprite deleted while it downloaded may have had its slot filled with another.
  if (sprite != nullptr && sprite->serial != request->serial) sprite = nullptr;
  if (record->httpStatus != 200 || !gotData || sprite == nullptr) return kImageLoadedEvent;
  // The received count is the bytes present; it never exceeds the buffer.
  const size_t size = static_cast<size_t>(record->received <= record->bufferSize ? record->received : record->bufferSize);
  DecodedImage image;
  if (Decode(record->data, size, &image)) {
    const uint32_t options = request->options;
    sprite->CreateFromPixels(image.pixels.data(), image.width, image.height,
                             Sprite_AddLoadParams(request->frames, (options & 1) != 0, (options & 2) != 0,
                                                  (options & 4) != 0, (options & 8) != 0, request->xOrigin,
                                                  request->yOrigin));
  } else {
    DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", url);
  }
  sprite->index = request->index;
  sprite->name = Sprite_Name(request->index);
  return kImageLoadedEvent;
}
