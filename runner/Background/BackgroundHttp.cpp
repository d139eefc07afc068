// A finished background download: the Image Loaded event's map, and the image decoded into its
// slot.
#include "runner/Background/Background.h"
#include "runner/Code/Console.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Support/CDS_Map.h"

namespace {

constexpr int32_t kImageLoadedEvent = 60;

// JPEG, GIF, then PNG, each only when the data carries its signature; a decoder that fails hands
// over to the next.
bool Decode(const uint8_t* data, size_t size, DecodedImage* image) {
  bool decoded = ImageDecode_IsJPEG(data, size) && ImageDecode_JPEG(data, size, image, nullptr);
  if (!decoded) decoded = ImageDecode_IsGIF(data, size) && ImageDecode_GIF(data, size, image, nullptr);
  if (!decoded) decoded = ImageDecode_IsPNG(data, size) && ImageDecode_PNG(data, size, image, nullptr);
  return decoded && image->width > 0 && image->height > 0;
}

}  // namespace

int32_t Background_HttpLoadCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  const auto* request = static_cast<const BackgroundHttpRequest*>(userData);
  const char* url = record->url != nullptr ? record->url : "";
  const bool gotData = record->data != nullptr && record->received > 0 && !request->transferFailed;
  const DsMapPair pairs[] = {
      {"filename", 0, url},
      {"id", static_cast<double>(request->index), nullptr},
      {"http_status", static_cast<double>(record->httpStatus), nullptr},
      {"status", gotData ? 0.0 : -1.0, nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(4, pairs);
  CBackground* background = Background_Data(request->index);
  // A background deleted while it downloaded may have had its slot filled with another.
  if (background != nullptr && background->serial != request->serial) background = nullptr;
  if (record->httpStatus != 200 || !gotData || background == nullptr) return kImageLoadedEvent;
  const size_t size = static_cast<size_t>(record->received <= record->bufferSize ? record->received : record->bufferSize);
  DecodedImage image;
  if (!Decode(record->data, size, &image)) {
    // Downloads share the sprite download's line; only file loads name the background.
    DebugConsole->Output("Failed to decode data in Sprite_Add %s\n", url);
    return kImageLoadedEvent;
  }
  const bool transparent = (request->options & 1) != 0;
  background->CreateFromPixels(image.pixels.data(), image.width, image.height, transparent,
                               (request->options & 2) != 0, (request->options & 4) != 0, !transparent);
  return kImageLoadedEvent;
}
