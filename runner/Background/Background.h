#pragma once
// Backgrounds: the table read from the BGND chunk or grown at run time, each background's image
// (a texture page item of the data file, or a bitmap with a texture of its own), its tile-set
// words, and the draw operations room drawing and the drawing built-ins use.
#include <cstddef>
#include <cstdint>

class CBitmap32;
class TBitmap;
struct TexturePageItem;

// A background used as a tile set.
struct TilesetInfo {
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t tileCount = 0;
  int32_t frameCount = 0;
  int64_t frameDuration = 0;  // microseconds
};

class CBackground {
 public:
  CBackground();
  ~CBackground();
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  void Clear();
  // Reads a BGND entry at `entry` of the file image (already checked to hold the fixed part).
  void LoadFromChunk(const uint8_t* image, size_t imageSize, uint32_t entry);
  void InitTexture();
  void MakeOwnTexturePageItem();
  void CreateColour(int32_t w, int32_t h, uint32_t colour, bool preloadFlag);
  // RGBA pixels (bytes R, G, B, A); images larger than the device allows become opaque red.
  void CreateFromPixels(const uint32_t* pixels, int32_t w, int32_t h, bool transparentFlag, bool smoothFlag,
                        bool preloadFlag, bool keepAlpha);
  // False (and the background as it was) when no decoder takes the data.
  bool LoadFromMemory(const char* name, const uint8_t* data, size_t size, bool transparentFlag, bool smoothFlag,
                      bool preloadFlag, bool keepAlpha);
  void FreeTexture();
  void CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind, bool preloadFlag);
  // Replaces the image by a grabbed bitmap (screen or surface pixels).
  void CreateFromBitmap(const TBitmap& source, bool removeBackground, bool smoothFlag, bool preloadFlag,
                        bool keepAlpha);
  // Takes the other's image as its alpha; both must hold bitmaps of their own.
  void SetAlphaFrom(const CBackground& other);
  // Becomes a copy of the other: its own bitmap copied, or the data file's page item shared.
  void Assign(const CBackground& other);
  // A background drawing from the data file's page item takes a bitmap of its own read back from
  // the page (clear where the page trimmed the border), with its own texture and item. Nothing
  // when it has a bitmap already or the page cannot be read.
  void CopyImageFromPage();

  // The item drawn from: the file's or the background's own; null when it has neither.
  TexturePageItem* Item() const { return item; }

  void Draw(float x, float y, float alpha);
  void DrawExt(float x, float y, float xscale, float yscale, float rot, uint32_t colour, float alpha);
  void DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha);
  void DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                uint32_t colour, float alpha);
  // Rotation in degrees; corner colours top-left, top-right, bottom-right, bottom-left.
  void DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale, float rot,
                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  // Repeats the image from (x, y) across and/or down: a page item over the current view bounds, a bare
  // texture over the area (room pixels).
  void DrawTiled(float x, float y, float xscale, float yscale, bool across, bool down, float areaLeft,
                 float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

  // Distinct for every background the process makes: a deleted one's slot may take a new one, so a
  // holder of the index checks this to know the background is still the one it had.
  const uint64_t serial = NextSerial();
  int32_t width = 0;
  int32_t height = 0;
  bool transparent = false;
  bool smooth = false;
  bool preload = false;
  int32_t texture = -1;
  CBitmap32* bitmap = nullptr;
  TexturePageItem* item = nullptr;
  bool itemOwned = false;
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, tileColumns = 0, framesPerTile = 0,
          tileCount = 0;
  uint32_t frameTime[2] = {0, 0};
  const uint32_t* tileList = nullptr;  // tileCount x framesPerTile words in the file image

 private:
  static uint64_t NextSerial();
};

// Chunk reader (BGND).
bool Background_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
void Background_FreeTable();
// Start-up: the textures of the backgrounds.
void Background_InitTextures();
// Shut-down.
void Background_FreeAll();

CBackground* Background_Data(int32_t index);
bool Background_Exists(int32_t index);
int32_t Background_Number();
// "<undefined>" for an invalid index or an empty slot.
const char* Background_Name(int32_t index);
int32_t Background_Find(const char* name);
// A new empty background named "__newbackground<index>"; its index.
int32_t Background_AddEmpty();
// The background of a slot in range, an empty (deleted) slot given a new empty background; null
// for an index out of range.
CBackground* Background_Refill(int32_t index);
bool Background_Delete(int32_t index);
// A file from the save area or the bundle; -1 when in neither.
int32_t Background_AddAlpha(const char* file, bool preload);

// Local files (save area, then bundle); -1 when neither holds the file or it does not decode. An
// "http://" or "https://" name appends an empty background at once, for the caller's download.
int32_t Background_AddFromFile(const char* file, bool removeBackground, bool smooth, bool preload);
// False for an index out of range or an empty source slot; an empty destination is filled.
bool Background_Assign(int32_t destination, int32_t source);
// -1 for a missing background. The copy holds an image of its own.
int32_t Background_Duplicate(int32_t index);
// False for a web address too: its image arrives later, through the caller's download.
bool Background_Replace(int32_t index, const char* file, bool removeBackground, bool smooth, bool preload);

// A background download: the slot, its background's serial and the option bits 1 transparent,
// 2 smooth, 4 preload.
struct BackgroundHttpRequest {
  int32_t index = -1;
  uint64_t serial = 0;  // the background's: one made in its slot after a delete is left alone
  uint32_t options = 0;
  // Set by the HTTP service when the transfer broke off: what arrived is not the image.
  bool transferFailed = false;
};
struct HTTP_REQ_CONTEXT;
// Completion of a background download (userData is its BackgroundHttpRequest): builds the Image
// Loaded map ("filename", "id", "http_status", "status": 0 when data arrived whole, else -1) and,
// for a 200 answer with data, decodes the image into the slot (alpha kept unless transparent).
// Returns the asynchronous event number, 60.
int32_t Background_HttpLoadCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);

// Size of the background's image; false (outputs untouched) when it does not exist.
bool Background_GetSize(int32_t background, int32_t* width, int32_t* height);
// False when the tile set does not exist.
bool Background_GetTileset(int32_t background, TilesetInfo* out);
