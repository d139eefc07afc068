#pragma once
// Skeleton sprites: the parsed skeleton of a sprite (CSkeletonSprite), the animation state of
// each instance that shows one (CSkeletonInstance), posing by frame number, drawing into the
// vertex batch, animation events, attachments made from sprites, slot and bone access, name
// lists, bounds and the collision tests the world model calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CInstance;
struct CollisionRect;
struct SpriteCollisionData;
struct SkAtlas;
struct SkAttachment;
struct SkBounds;
struct SkAnimation;
struct SkAnimState;
struct SkClipper;
struct SkData;
struct SkJsonReader;
struct SkSkeleton;
struct SkStateData;

struct CSkeletonSprite {
  std::unique_ptr<SkJsonReader> reader;
  std::unique_ptr<SkData> data;
  std::unique_ptr<SkAtlas> atlas;
  std::unique_ptr<SkClipper> clipper;
  std::string atlasError;
  bool Valid() const { return reader != nullptr && data != nullptr && atlas != nullptr; }
  // The reader's last error, or the atlas's when there is no reader yet.
  std::string LastError() const;
  CSkeletonSprite();
  ~CSkeletonSprite();
};

struct CSkeletonInstance {
  float lastFrame = 0;
  int32_t direction = 0;
  bool drawBounds = false;
  bool dirty = false;
  float baseScaleX = 1, baseScaleY = 1;
  std::vector<std::unique_ptr<SkAttachment>> made;
  std::vector<std::unique_ptr<SkAtlas>> madeAtlases;
  std::unique_ptr<SkSkeleton> skeleton;
  std::unique_ptr<SkBounds> bounds;
  SkAnimation* currentAnimation = nullptr;
  std::unique_ptr<SkStateData> stateData;
  std::unique_ptr<SkAnimState> state;
  SkData* data = nullptr;
  int32_t sprite = -1;  // the sprite it was made for (frame rates)
  bool released = false;  // that sprite freed the data it posed
  // Poses of it under way; the events they run may drop it (Skeleton_Destroy), and it is then
  // freed when the outermost one ends.
  int32_t posing = 0;
  bool dropped = false;
  CSkeletonInstance();
  ~CSkeletonInstance();
};

// ---- loading ------------------------------------------------------------------------------------

// The data-file layouts. Texts are unscrambled in place; the caller checks Valid().
void CSkeletonSprite_LoadFromChunk(CSkeletonSprite* s, uint8_t* json, uint32_t jsonLength, uint32_t atlasLength,
                                   const uint8_t* pages, uint64_t pagesBytes, uint32_t textureCount);
void CSkeletonSprite_LoadFromChunkV1(CSkeletonSprite* s, uint8_t* json, uint32_t jsonLength, uint32_t atlasLength,
                                     uint32_t textureBytes, uint32_t textureWidth, uint32_t textureHeight);
bool CSkeletonSprite_LoadFromFile(CSkeletonSprite* s, const char* path);
// The scrambling of the data-file texts: each byte is mixed with a key of its position.
void Skeleton_UnscrambleText(uint8_t* text, uint32_t length);
int32_t CSkeletonSprite_GetPageCount(const CSkeletonSprite* s);
int32_t CSkeletonSprite_GetPageTexture(const CSkeletonSprite* s, int32_t n);

// ---- frame rates (filled by the world model) ------------------------------------------------------

// The current room's speed (30 without a room) and the game speed in frames per second.
double Skeleton_RoomSpeed();
double Skeleton_GameSpeed();
// Runs the instance's Other event (58 animation update, 59 animation event) with event_data set
// to the map (-1: left alone).
void Skeleton_RunInstanceEvent(CInstance* instance, int32_t subtype, int32_t eventDataMap);
// The instance's skeleton, made on first use when its sprite is a skeleton sprite; null otherwise.
CSkeletonInstance* Skeleton_InstanceSkeleton(CInstance* instance);

// ---- instances ----------------------------------------------------------------------------------

// Null when the sprite is not a valid skeleton sprite.
CSkeletonInstance* CSkeletonInstance_Create(int32_t sprite);
void CSkeletonInstance_Init(CSkeletonInstance* si, SkData* data);
CSkeletonInstance* CSkeletonInstance_Clone(const CSkeletonInstance* source);
float CSkeletonInstance_GetTrackFrame(const CSkeletonInstance* si, int32_t sprite, int32_t track);
// False when `si` must not be used any more: null, or dropped by an event the pose ran.
bool CSkeletonInstance_Pose(CSkeletonInstance* si, float frame, float x, float y, float xscale, float yscale,
                            float angle, CInstance* instance, int32_t sprite);
// Keeps `si` through code that runs events without posing it (a pose of another skeleton): a drop
// meanwhile only marks it, as during its own pose. The release frees a dropped one and is false
// when `si` must not be used any more.
void CSkeletonInstance_Hold(CSkeletonInstance* si);
bool CSkeletonInstance_Release(CSkeletonInstance* si);
void CSkeletonInstance_PoseTime(CSkeletonInstance* si, float seconds, float x, float y, float xscale, float yscale,
                                float angle);
float CSkeletonInstance_GetTrackPosition(const CSkeletonInstance* si, int32_t track);
void CSkeletonInstance_SetTrackFrame(CSkeletonInstance* si, int32_t track, float frame);
bool CSkeletonInstance_SetAnimation(CSkeletonInstance* si, const char* name);
bool CSkeletonInstance_SetAnimationExt(CSkeletonInstance* si, const char* name, int32_t track);
void CSkeletonInstance_ClearTrack(CSkeletonInstance* si, int32_t track);
bool CSkeletonInstance_SetMix(CSkeletonInstance* si, const char* from, const char* to, float duration);
bool CSkeletonInstance_SetSkin(CSkeletonInstance* si, const char* name);
std::string CSkeletonInstance_GetAnimationName(const CSkeletonInstance* si, int32_t track);
std::string CSkeletonInstance_GetSkinName(const CSkeletonInstance* si);
float CSkeletonInstance_GetAnimationDuration(const CSkeletonInstance* si, const char* name);
int32_t CSkeletonInstance_GetAnimationFrames(const CSkeletonInstance* si, const char* name);
// The whole-number frame rate of the track-position, set-frame and frame-count operations.
int32_t Skeleton_WholeFrameRate();

// ---- drawing ------------------------------------------------------------------------------------

// The instance being drawn or posed (its update and animation events run); returns the previous.
CInstance* Skeleton_SwapCurrentInstance(CInstance* instance);
CInstance* Skeleton_CurrentInstance();
void CSkeletonSprite_Draw(int32_t sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                          uint32_t colour, float alpha);
void CSkeletonSprite_DrawAnimated(int32_t sprite, const char* animation, const char* skin, float frame, float x,
                                  float y, float xscale, float yscale, float angle, uint32_t colour, float alpha,
                                  CSkeletonInstance* instance);
void CSkeletonSprite_DrawTime(int32_t sprite, const char* animation, const char* skin, float seconds, float x, float y,
                              float xscale, float yscale, float angle, uint32_t colour, float alpha);
void CSkeletonSprite_DrawInstance(int32_t sprite, CSkeletonInstance* si, const char* animation, const char* skin,
                                  float frame, float x, float y, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha);
void CSkeletonSprite_DrawCollision(int32_t sprite, const char* animation, float frame, float x, float y, float xscale,
                                   float yscale, float angle);
void CSkeletonSprite_DrawSkeleton(CSkeletonSprite* s, SkSkeleton* skeleton, uint32_t colour, float alpha);
void CSkeletonSprite_DrawBounds(const SkBounds* bounds);

// ---- attachments, slots, bones ----------------------------------------------------------------------

bool CSkeletonInstance_AttachSprite(CSkeletonInstance* si, const char* name, int32_t sprite, int32_t frame,
                                    float xorigin, float yorigin, float xscale, float yscale, float angle,
                                    uint32_t colour, float alpha);
void CSkeletonInstance_SetAttachment(CSkeletonInstance* si, const char* slot, const char* attachment, bool madeOnly);
bool CSkeletonInstance_FindAttachment(const CSkeletonInstance* si, const char* slot, const char* attachment);
std::string CSkeletonInstance_GetAttachment(const CSkeletonInstance* si, const char* slot);
double CSkeletonInstance_GetSlotColour(const CSkeletonInstance* si, const char* slot);
double CSkeletonInstance_GetSlotAlpha(const CSkeletonInstance* si, const char* slot);
void CSkeletonInstance_SetSlotColour(CSkeletonInstance* si, const char* slot, uint32_t colour);
void CSkeletonInstance_SetSlotAlpha(CSkeletonInstance* si, const char* slot, float alpha);
bool CSkeletonInstance_GetBoneData(const CSkeletonInstance* si, const char* bone, int32_t map);
bool CSkeletonInstance_GetBoneState(const CSkeletonInstance* si, const char* bone, int32_t map);
bool CSkeletonInstance_SetBoneData(CSkeletonInstance* si, const char* bone, int32_t map);
bool CSkeletonInstance_SetBoneState(CSkeletonInstance* si, const char* bone, int32_t map);
void CSkeletonSprite_ListAnimations(const CSkeletonSprite* s, int32_t list);
void CSkeletonSprite_ListBones(const CSkeletonSprite* s, int32_t list);
void CSkeletonSprite_ListSkins(const CSkeletonSprite* s, int32_t list);
void CSkeletonSprite_ListSlots(const CSkeletonSprite* s, int32_t list);
void CSkeletonSprite_ListSlotData(const CSkeletonSprite* s, int32_t list);
void CSkeletonInstance_ListSlotData(const CSkeletonInstance* si, int32_t list);
void CSkeletonSprite_FindSlotsAt(int32_t sprite, CSkeletonInstance* si, const char* animation, const char* skin,
                                 float frame, float x, float y, float xscale, float yscale, float angle, float px,
                                 float py, int32_t list);

// ---- bounds and collisions -------------------------------------------------------------------------

bool CSkeletonInstance_GetMinMax(CSkeletonInstance* si, float out[4]);
int32_t CSkeletonInstance_GetBoundsCount(CSkeletonInstance* si);
// The attachment name and the points (x, y pairs) of polygon n; false outside the polygons.
bool CSkeletonInstance_GetBoundsPolygon(CSkeletonInstance* si, int32_t n, std::string* name, std::vector<float>* points);

// What the world model calls (the skeleton of an instance; the pose is the last one).
CSkeletonInstance* Skeleton_CreateInstance(int32_t sprite);
CSkeletonInstance* Skeleton_Clone(const CSkeletonInstance* source);
// While a pose of it is under way it is only marked dropped (and hands out no more events).
void Skeleton_Destroy(CSkeletonInstance* skeleton);
int32_t Skeleton_FrameCount(CSkeletonInstance* skeleton);
float Skeleton_GetFrame(CSkeletonInstance* skeleton);
void Skeleton_SetFrame(CSkeletonInstance* skeleton, float frame);
// Poses, then the box of the bounding polygons; false when the skeleton has none.
bool Skeleton_BoundingBox(CSkeletonInstance* skeleton, float frame, float x, float y, float xscale, float yscale,
                          float angle, CollisionRect* out);
bool Skeleton_CollidePoint(CSkeletonInstance* skeleton, float px, float py);
bool Skeleton_CollideRect(CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2);
bool Skeleton_CollideSegment(CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2);
bool Skeleton_CollideBBox(CSkeletonInstance* skeleton, const CollisionRect& rect);
bool Skeleton_CollideSkeleton(CSkeletonInstance* a, CSkeletonInstance* b);
bool Skeleton_CollideSprite(CSkeletonInstance* skeleton, SpriteCollisionData* sprite, float frame,
                            const CollisionRect& box, float x, float y, float xscale, float yscale, float angle);

// The skeleton sprite of a sprite index, or null.
CSkeletonSprite* Skeleton_SpriteData(int32_t sprite);
