// Sprites and backgrounds named by a web address: the table gives the slot at once, the image is
// fetched on the HTTP workers, and the step's asynchronous dispatch fills the slot and raises the
// Image Loaded event (60). A sprite's completion also refreshes the boxes of the instances that
// show it.
#include <cstring>

#include "runner/Background/Background.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Networking/HttpRequests.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

// Runs when the transfer ends. The failure flag is stored first because the load callback receives
// the request and not a separate status. The event number it returns is passed on unchanged.
int32_t SpriteDownloadDone(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  auto* request = static_cast<SpriteHttpRequest*>(userData);
  request->transferFailed = Http_RequestFailed(record);
  const int32_t event = Sprite_HttpLoadCallback(record, request, mapIndex);
  // The slot is looked up again, since the sprite may have been deleted while the download ran.
  if (Sprite_Data(request->index) != nullptr) Sprite_RefreshInstanceBBoxes(request->index);
  return event;
}

// Deletes the request made in Sprite_StartDownload. The cast must name the type that was
// allocated, and clearing the pointer keeps the record from holding a freed address.
void SpriteDownloadFree(HTTP_REQ_CONTEXT* record) {
  delete static_cast<SpriteHttpRequest*>(record->userData);
  record->userData = nullptr;
}

// Same order as for sprites, but with no boxes to refresh, as instances don't take theirs from a
// background.
int32_t BackgroundDownloadDone(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  auto* request = static_cast<BackgroundHttpRequest*>(userData);
  request->transferFailed = Http_RequestFailed(record);
  return Background_HttpLoadCallback(record, request, mapIndex);
}

void BackgroundDownloadFree(HTTP_REQ_CONTEXT* record) {
  delete static_cast<BackgroundHttpRequest*>(record->userData);
  record->userData = nullptr;
}

}  // namespace

bool Resource_IsWebAddress(const char* name) {
  return name != nullptr && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

void Sprite_StartDownload(int32_t sprite, const char* url, int32_t frames, bool precise, bool removeBackground,
                          bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin) {
  // The slot test also protects the serial read below, which follows the pointer without another
  // check.
  if (!Resource_IsWebAddress(url) || Sprite_Data(sprite) == nullptr) return;
  auto* request = new SpriteHttpRequest();
  request->index = sprite;
  request->serial = Sprite_Data(sprite)->serial;
  request->frames = frames;
  request->xOrigin = xOrigin;
  request->yOrigin = yOrigin;
  // Packs the flags into bits: precise and smooth together give 1 | 4 = 5.
  request->options = (precise ? 1u : 0u) | (removeBackground ? 2u : 0u) | (smooth ? 4u : 0u) | (preload ? 8u : 0u);
  HttpRequestsUsed = true;
  // The request must outlive this call, so it isn't deleted here; SpriteDownloadFree does that
  // through the record.
  Http_StartRequestWin32(url, SpriteDownloadDone, SpriteDownloadFree, request);
}

void Background_StartDownload(int32_t background, const char* url, bool transparent, bool smooth, bool preload) {
  if (!Resource_IsWebAddress(url) || Background_Data(background) == nullptr) return;
  auto* request = new BackgroundHttpRequest();
  request->index = background;
  request->serial = Background_Data(background)->serial;
  // The bits are numbered differently from a sprite's: smooth is 2 here and 4 there, so the two
  // option words can't be interchanged.
  request->options = (transparent ? 1u : 0u) | (smooth ? 2u : 0u) | (preload ? 4u : 0u);
  HttpRequestsUsed = true;
  Http_StartRequestWin32(url, BackgroundDownloadDone, BackgroundDownloadFree, request);
}
