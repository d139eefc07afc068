#pragma once
// The sprite table: every sprite of the game data file and those made at run time, addressed by
// slot index and by name. Slots may be empty; they are never reused or compacted.
#include <cstddef>
#include <cstdint>

class CSprite;

// SPRT chunk reader (payload, size, image). True: a damaged entry loses only what does not fit.
bool Sprite_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
// Deletes every sprite and name; the table becomes empty (before the chunk passes fill it).
void Sprite_FreeTable();
// Start-up: the textures and page items of the sprites that hold their own frames.
void Sprite_InitTextures();
// Game end: the textures, the sprites and the names.
void Sprite_FreeAll();

// Null for an index outside the table or an empty slot.
CSprite* Sprite_Data(int32_t sprite);
bool Sprite_Exists(int32_t sprite);
// The slot of a name, or -1.
int32_t Sprite_Find(const char* name);
// The slot's name, or "<undefined>".
const char* Sprite_Name(int32_t sprite);
// The number of slots, and of slots holding a sprite.
int32_t Sprite_Number();
int32_t Sprite_CountLoaded();

// Width, height and origin of the sprite; false (outputs untouched) when it does not exist.
bool Sprite_GetGeometry(int32_t sprite, int32_t* width, int32_t* height, int32_t* xOrigin, int32_t* yOrigin);
// 0 for a sprite that does not exist.
int32_t Sprite_GetFrameCount(int32_t sprite);
// The sprite animates a skeleton rather than frames.
bool Sprite_IsSkeleton(int32_t sprite);
// The sprite's animation speed and its kind (1: frames per step, else frames per second);
// false when the sprite does not exist.
bool Sprite_GetSpeed(int32_t sprite, float* speed, int32_t* speedType);

// Run-time changes. Files are looked up in the save area, then in the game bundle. An "http://" or
// "https://" name gets its empty slot at once (replace: false) and the caller starts the download.
int32_t Sprite_Add(const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin);
int32_t Sprite_AddAlpha(const char* file, int32_t frames, bool precise, bool flag, int32_t xOrigin, int32_t yOrigin);
int32_t Sprite_AddEmpty();
bool Sprite_Replace(int32_t sprite, const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth,
                    bool preload, int32_t xOrigin, int32_t yOrigin);
bool Sprite_ReplaceAlpha(int32_t sprite, const char* file, int32_t frames, bool precise, bool flag, int32_t xOrigin,
                         int32_t yOrigin);
bool Sprite_Assign(int32_t destination, int32_t source);
int32_t Sprite_Duplicate(int32_t sprite);
bool Sprite_Delete(int32_t sprite);

// A sprite download: the slot and its sprite's serial, the strip's frame count and origin, and the
// option bits 1 precise, 2 remove background, 4 smooth, 8 preload.
struct SpriteHttpRequest {
  int32_t index = -1;
  uint64_t serial = 0;  // the sprite's: one made in its slot after a delete is left alone
  int32_t frames = 1;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  uint32_t options = 0;
  // Set by the HTTP service when the transfer broke off: what arrived is not the image.
  bool transferFailed = false;
};
struct HTTP_REQ_CONTEXT;
// Completion of a sprite download (userData is its SpriteHttpRequest): builds the Image Loaded
// map ("filename", "id", "http_status", "status": 0 when data arrived whole, else -1) and, for a
// 200 answer with data, decodes the image into the slot. Returns the asynchronous event number, 60.
int32_t Sprite_HttpLoadCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
