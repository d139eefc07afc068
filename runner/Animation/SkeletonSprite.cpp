// Skeleton sprites: loading from the data file or from files, the atlas page textures, and the
// per-instance animation state with posing by frame number.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/GameFile.h"

namespace {

struct PendingPage {
  int32_t width = 0, height = 0;
  const uint8_t* data = nullptr;
  uint32_t bytes = 0;
};
// Pages of the data file waiting for the atlas being read; empty when pages come from files.
std::vector<PendingPage> g_Pending;
size_t g_PendingNext = 0;

void Listener(SkAnimState* state, int32_t kind, int32_t track, const SkEvent* event);

// Instances holding some sprite's skeleton data; a sprite freeing its data (sprite_delete) lets
// them go first, so they are left without a skeleton rather than pointing into freed data.
// Never freed: instances may outlive static destruction.
std::vector<CSkeletonInstance*>& LiveInstances() {
  static auto* live = new std::vector<CSkeletonInstance*>();
  return *live;
}

// What a sprite freed its data under: a pose of it, run by an event of that pose, still holds
// these until it ends.
struct HeldWhilePosing {
  CSkeletonInstance* owner;
  std::unique_ptr<SkAnimState> state;
  std::unique_ptr<SkStateData> stateData;
  std::unique_ptr<SkBounds> bounds;
  std::unique_ptr<SkSkeleton> skeleton;
};
std::vector<HeldWhilePosing>& Held() {
  static auto* held = new std::vector<HeldWhilePosing>();
  return *held;
}

void ReleaseData(CSkeletonInstance* si) {
  if (si->posing > 0) {
    // The pose under way stops at once: its state hands out no more events.
    if (si->state != nullptr) si->state->listener = nullptr;
    Held().push_back(HeldWhilePosing{si, std::move(si->state), std::move(si->stateData), std::move(si->bounds),
                                     std::move(si->skeleton)});
  }
  si->state.reset();
  si->stateData.reset();
  si->bounds.reset();
  si->skeleton.reset();
  si->currentAnimation = nullptr;
  si->data = nullptr;
  si->released = true;
}

// Reads a whole file from the save area, else the bundle; null when neither has it.
uint8_t* ReadFromSandbox(const std::string& name, int64_t* size) {
  uint8_t* data = File_ReadSaveFile(name.c_str(), size);
  if (data == nullptr) data = File_ReadBundleFile(name.c_str(), size);
  return data;
}

uint8_t* ReadAsset(const std::string& name, int64_t* size) {
  // A path already resolved by the caller is read as it stands.
  if (!name.empty() && name[0] == '/') return File_ReadWholeFile(name.c_str(), size);
  return ReadFromSandbox(name, size);
}

// Whether a page name of the atlas text reaches outside the atlas's folder: it starts at the root,
// or climbs more levels with ".." than it went down.
bool LeavesItsFolder(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  int64_t depth = 0;
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

CSkeletonSprite::CSkeletonSprite() = default;
CSkeletonSprite::~CSkeletonSprite() {
  // Page textures are released only while the sprite frees its atlas.
  if (atlas != nullptr) atlas->disposing = true;
  if (data != nullptr) {
    std::vector<CSkeletonInstance*>& live = LiveInstances();
    for (CSkeletonInstance* si : live)
      if (si->data == data.get()) ReleaseData(si);
    std::erase_if(live, [](const CSkeletonInstance* si) { return si->data == nullptr; });
  }
  data.reset();
  reader.reset();
  clipper.reset();
  atlas.reset();
}

std::string CSkeletonSprite::LastError() const {
  if (reader != nullptr && !reader->error.empty()) return reader->error;
  return atlasError;
}

CSkeletonInstance::CSkeletonInstance() = default;
CSkeletonInstance::~CSkeletonInstance() {
  if (data != nullptr) std::erase(LiveInstances(), this);
  state.reset();
  stateData.reset();
  bounds.reset();
  skeleton.reset();
  made.clear();
  madeAtlases.clear();
}

void Skeleton_UnscrambleText(uint8_t* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) text[i] ^= static_cast<uint8_t>((i * 0x9Du + 0x5Bu) ^ (i >> 8));
}

void Spine_CreateAtlasPageTexture(SkAtlasPage* page, const char* path) {
  if (!g_Pending.empty()) {
    const PendingPage& p = g_Pending[g_PendingNext];
    page->width = p.width;
    page->height = p.height;
    page->texture = p.data != nullptr && p.bytes > 0 && p.bytes <= 0x7FFFFFFF
                        ? Texture_CreateFromFileData(p.data, static_cast<int32_t>(p.bytes), 0)
                        : -1;
    if (g_PendingNext + 1 < g_Pending.size()) ++g_PendingNext;
    return;
  }
  int64_t size = 0;
  // The folder was resolved with the atlas, but the name is the atlas text's: one that leaves the
  // folder goes through the sandbox as any name a game gives.
  uint8_t* data =
      LeavesItsFolder(page->name) ? ReadFromSandbox(path, &size) : ReadAsset(path, &size);
  if (data == nullptr) return;
  DecodedImage image;
  std::string why;
  if (size > 0 && ImageDecode_PNG(data, static_cast<size_t>(size), &image, &why) && image.width > 0 &&
      image.height > 0) {
    page->texture = Texture_CreateFromPixels(image.width, image.height, reinterpret_cast<const uint8_t*>(image.pixels.data()),
                                             image.width * image.height * 4);
    // The regions' texture coordinates are fractions of the texture as made, which is padded
    // to powers of two: the page takes that size, not the image's.
    const GPUTexture* made = Texture_GetTexture(page->texture);
    page->width = made != nullptr ? made->width : image.width;
    page->height = made != nullptr ? made->height : image.height;
  }
  MemoryManager_Free(data);
}

void Spine_DisposeAtlasPageTexture(SkAtlasPage* page, bool disposing) {
  // Texture index 0 is a texture like any other here; -1 is none.
  if (disposing && page->texture >= 0) Texture_Free(page->texture);
  if (disposing) page->texture = -1;
}

namespace {

void Build(CSkeletonSprite* s, uint8_t* json, uint32_t jsonLength, uint32_t atlasLength) {
  Skeleton_UnscrambleText(json, jsonLength);
  Skeleton_UnscrambleText(json + jsonLength, atlasLength);
  s->atlas = SkAtlas_Create(reinterpret_cast<const char*>(json + jsonLength), atlasLength, "", &s->atlasError);
  g_Pending.clear();
  g_PendingNext = 0;
  if (s->atlas == nullptr) return;
  s->reader = std::make_unique<SkJsonReader>();
  s->reader->atlas = s->atlas.get();
  s->data = SkData_ReadJson(s->reader.get(), reinterpret_cast<const char*>(json), jsonLength);
}

}  // namespace

void CSkeletonSprite_LoadFromChunk(CSkeletonSprite* s, uint8_t* json, uint32_t jsonLength, uint32_t atlasLength,
                                   const uint8_t* pages, uint64_t pagesBytes, uint32_t textureCount) {
  g_Pending.clear();
  g_PendingNext = 0;
  // Each page record must lie wholly in the bytes the caller checked; the first that does not
  // ends the list.
  uint64_t at = 0;
  for (uint32_t i = 0; i < textureCount; ++i) {
    if (at + 12 > pagesBytes) break;
    PendingPage p;
    uint32_t w, h;
    std::memcpy(&w, pages + at, 4);
    std::memcpy(&h, pages + at + 4, 4);
    std::memcpy(&p.bytes, pages + at + 8, 4);
    if (at + 12 + p.bytes > pagesBytes) break;
    p.width = static_cast<int32_t>(std::min<uint32_t>(w, 1 << 16));
    p.height = static_cast<int32_t>(std::min<uint32_t>(h, 1 << 16));
    p.data = pages + at + 12;
    g_Pending.push_back(p);
    at += 12 + uint64_t{p.bytes};
  }
  // No page images in the chunk: the pages are read from files, as an atlas beside its JSON file
  // is. Records that are claimed and cut short leave the pages without a texture.
  if (g_Pending.empty() && textureCount > 0) g_Pending.push_back(PendingPage{});
  Build(s, json, jsonLength, atlasLength);
}

void CSkeletonSprite_LoadFromChunkV1(CSkeletonSprite* s, uint8_t* json, uint32_t jsonLength, uint32_t atlasLength,
                                     uint32_t textureBytes, uint32_t textureWidth, uint32_t textureHeight) {
  g_Pending.clear();
  g_PendingNext = 0;
  PendingPage p;
  p.width = static_cast<int32_t>(std::min<uint32_t>(textureWidth, 1 << 16));
  p.height = static_cast<int32_t>(std::min<uint32_t>(textureHeight, 1 << 16));
  p.data = json + jsonLength + atlasLength;
  p.bytes = textureBytes;
  g_Pending.push_back(p);
  Build(s, json, jsonLength, atlasLength);
}

bool CSkeletonSprite_LoadFromFile(CSkeletonSprite* s, const char* path) {
  const std::string full = path != nullptr ? path : "";
  const size_t slash = full.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : full.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  int64_t atlasSize = 0, jsonSize = 0;
  uint8_t* atlasText = ReadAsset(folder + name + ".atlas", &atlasSize);
  uint8_t* jsonText = ReadAsset(folder + name + ".json", &jsonSize);
  bool ok = false;
  if (atlasText != nullptr && jsonText != nullptr) {
    g_Pending.clear();
    s->atlas = SkAtlas_Create(reinterpret_cast<const char*>(atlasText), static_cast<size_t>(atlasSize), folder,
                              &s->atlasError);
    if (s->atlas != nullptr) {
      if (!s->atlas->regions.empty()) {
        const SkAtlasRegion& r = *s->atlas->regions.front();
        DebugConsole->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
      }
      const SkAtlasPage& p = *s->atlas->pages.front();
      DebugConsole->Output("First page name: %s, size: %d, %d\n", p.name.c_str(), p.width, p.height);
      s->reader = std::make_unique<SkJsonReader>();
      s->reader->atlas = s->atlas.get();
      s->data = SkData_ReadJson(s->reader.get(), reinterpret_cast<const char*>(jsonText), static_cast<size_t>(jsonSize));
      if (s->data != nullptr) {
        DebugConsole->Output("Default skin name: %s\n",
                             s->data->defaultSkin != nullptr ? s->data->defaultSkin->name.c_str() : "");
        ok = true;
      } else {
        DebugConsole->Output("Error: %s\n", s->reader->error.c_str());
      }
    }
  }
  MemoryManager_Free(atlasText);
  MemoryManager_Free(jsonText);
  return ok;
}

int32_t CSkeletonSprite_GetPageCount(const CSkeletonSprite* s) {
  return s != nullptr && s->atlas != nullptr ? static_cast<int32_t>(s->atlas->pages.size()) : 0;
}

int32_t CSkeletonSprite_GetPageTexture(const CSkeletonSprite* s, int32_t n) {
  if (s == nullptr || s->atlas == nullptr || s->atlas->pages.empty()) return -1;
  if (n < 0 || static_cast<size_t>(n) >= s->atlas->pages.size()) n = 0;
  return s->atlas->pages[static_cast<size_t>(n)]->texture;
}

CSkeletonSprite* Skeleton_SpriteData(int32_t sprite) {
  CSprite* s = Sprite_Data(sprite);
  return s != nullptr && s->kind == kSpriteKind_Skeleton ? s->skeletonSprite : nullptr;
}

// ---- instances -------------------------------------------------------------------------------------

void CSkeletonInstance_Init(CSkeletonInstance* si, SkData* data) {
  if (si->data == nullptr) LiveInstances().push_back(si);
  si->data = data;
  si->skeleton = std::make_unique<SkSkeleton>(data);
  if (!si->skeleton->bones.empty()) {
    si->baseScaleX = si->skeleton->bones[0].scaleX;
    si->baseScaleY = si->skeleton->bones[0].scaleY;
  }
  si->stateData = std::make_unique<SkStateData>();
  si->stateData->data = data;
  si->state = std::make_unique<SkAnimState>();
  si->state->data = si->stateData.get();
  si->state->rendererObject = si;
  si->state->listener = Listener;
  if (!data->animations.empty()) {
    si->state->SetAnimation(0, data->animations.front().get(), true);
    si->lastFrame = 0;
    si->currentAnimation = data->animations.front().get();
  }
  si->skeleton->SetSkinByName(data->defaultSkin != nullptr ? data->defaultSkin->name.c_str() : nullptr);
  si->skeleton->SetSlotsToSetupPose();
  si->bounds = std::make_unique<SkBounds>();
  // Never posed: its first pose must run even at frame 0 at the origin, which its unposed
  // skeleton already seems to stand at.
  si->dirty = true;
}

CSkeletonInstance* CSkeletonInstance_Create(int32_t sprite) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  auto* si = new CSkeletonInstance();
  si->sprite = sprite;
  if (s != nullptr && s->Valid()) CSkeletonInstance_Init(si, s->data.get());
  return si;
}

// ---- frame rates -------------------------------------------------------------------------------------

namespace {

double FrameRate(int32_t sprite) {
  if (!g_GameFile.secondGeneration) return Skeleton_RoomSpeed();
  const CSprite* s = Sprite_Data(sprite);
  if (s != nullptr && s->playbackSpeedType != 1) return s->playbackSpeed;
  return Skeleton_GameSpeed();
}

float WrapTime(float t, float range) {
  if (range <= 0) return 0;
  float w = std::fmod(t, range);
  if (w < 0) w += range;
  return w;
}

SkTrackEntry* Track(const CSkeletonInstance* si, int32_t track) {
  return si != nullptr && si->state != nullptr ? si->state->GetCurrent(track) : nullptr;
}

}  // namespace

// game_set_speed takes any rate: one past the int range holds at its end, NaN gives 0.
int32_t Skeleton_WholeFrameRate() {
  return Real_TruncateSaturating<int32_t>(g_GameFile.secondGeneration ? Skeleton_GameSpeed() : Skeleton_RoomSpeed());
}

float CSkeletonInstance_GetTrackFrame(const CSkeletonInstance* si, int32_t sprite, int32_t track) {
  const SkTrackEntry* e = Track(si, track);
  if (e == nullptr || e->animation == nullptr) return 0;
  return static_cast<float>(e->animation->duration * FrameRate(sprite));
}

namespace {

// Ends one pose of `si`; false when an event dropped it, freeing it once no pose of it is left,
// or deleted its sprite, leaving it without a skeleton.
bool EndPose(CSkeletonInstance* si) {
  --si->posing;
  if (si->posing == 0) std::erase_if(Held(), [si](const HeldWhilePosing& h) { return h.owner == si; });
  if (!si->dropped) return si->skeleton != nullptr;
  if (si->posing == 0) delete si;
  return false;
}

}  // namespace

void CSkeletonInstance_Hold(CSkeletonInstance* si) { ++si->posing; }
bool CSkeletonInstance_Release(CSkeletonInstance* si) { return EndPose(si); }

bool CSkeletonInstance_Pose(CSkeletonInstance* si, float frame, float x, float y, float xscale, float yscale,
                            float angle, CInstance* instance, int32_t sprite) {
  if (si == nullptr) return false;
  if (si->skeleton == nullptr) return true;
  // A frame that is no number would make the track time NaN for good: it poses at the last one.
  if (!std::isfinite(frame)) frame = si->lastFrame;
  Sk_YDown = true;
  SkSkeleton& sk = *si->skeleton;
  SkBone& root = sk.bones.front();
  const float sx = si->baseScaleX * xscale, sy = si->baseScaleY * yscale;
  const float signX = sx < 0 ? -1.0f : 1.0f, signY = sy < 0 ? -1.0f : 1.0f;
  const float mx = std::fabs(sx), my = std::fabs(sy);
  const bool same = !si->dirty && frame == si->lastFrame && x == sk.x && y == sk.y && mx == root.scaleX &&
                    my == root.scaleY && signX == sk.scaleX && signY == sk.scaleY && -angle == root.rotation;
  if (same && instance == nullptr) return true;
  ++si->posing;
  if (!same) {
    const float n = CSkeletonInstance_GetTrackFrame(si, sprite >= 0 ? sprite : si->sprite, 0);
    if (n > 0 && si->currentAnimation != nullptr) {
      float t = WrapTime(frame, n);
      const float u = WrapTime(si->lastFrame, n);
      const int32_t previous = si->direction;
      si->direction = std::fabs(t - u) < n * 0.5f ? (t > u ? 1 : t < u ? -1 : 0) : 0;
      if (previous == 1 && t < u) t += n;
      const float step = ((u - t >= n - 1) ? t + n : t) - u;
      si->state->Update(step / n * si->currentAnimation->duration);
    }
    si->state->Apply(&sk);
    if (si->dropped || si->skeleton == nullptr) return EndPose(si);
    si->lastFrame = frame;
    sk.x = x;
    sk.y = y;
    sk.scaleX = signX;
    sk.scaleY = signY;
    root.scaleX = mx;
    root.scaleY = my;
    root.rotation = -angle;
    si->dirty = false;
  }
  if (instance != nullptr) {
    Skeleton_RunInstanceEvent(instance, 58, -1);
    if (si->dropped || si->skeleton == nullptr) return EndPose(si);
  }
  sk.UpdateWorldTransform();
  si->bounds->Update(sk, true);
  return EndPose(si);
}

void CSkeletonInstance_PoseTime(CSkeletonInstance* si, float seconds, float x, float y, float xscale, float yscale,
                                float angle) {
  if (si == nullptr || si->currentAnimation == nullptr || si->currentAnimation->duration <= 0) {
    CSkeletonInstance_Pose(si, 0, x, y, xscale, yscale, angle, nullptr, -1);
    return;
  }
  const double rate = g_GameFile.secondGeneration ? Skeleton_GameSpeed() : Skeleton_RoomSpeed();
  const float n = static_cast<float>(si->currentAnimation->duration * rate);
  const float frame = std::trunc(seconds / si->currentAnimation->duration * n + 0.5f);
  CSkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr, -1);
}

float CSkeletonInstance_GetTrackPosition(const CSkeletonInstance* si, int32_t track) {
  const SkTrackEntry* e = Track(si, track);
  const int32_t r = Skeleton_WholeFrameRate();
  if (e == nullptr || e->animation == nullptr || r <= 0) return 0;
  return WrapTime(e->trackTime * static_cast<float>(r), e->animation->duration * static_cast<float>(r));
}

void CSkeletonInstance_SetTrackFrame(CSkeletonInstance* si, int32_t track, float frame) {
  SkTrackEntry* e = Track(si, track);
  const int32_t r = Skeleton_WholeFrameRate();
  if (e == nullptr || e->animation == nullptr || r <= 0 || !std::isfinite(frame)) return;
  const float t = WrapTime(frame, e->animation->duration * static_cast<float>(r)) / static_cast<float>(r);
  e->trackTime = t;
  // Events are handed out from the new time on; a track not yet applied (just set) also hands out
  // those at that time, as its first apply would have.
  e->lastTime = e->applied ? t : std::nextafter(t, -1.0f);
  si->dirty = true;
}

bool CSkeletonInstance_SetAnimationExt(CSkeletonInstance* si, const char* name, int32_t track) {
  if (si == nullptr || si->data == nullptr) return false;
  SkAnimation* a = name == nullptr ? (si->data->animations.empty() ? nullptr : si->data->animations.front().get())
                                   : si->data->FindAnimation(name);
  if (a == nullptr || si->state->SetAnimation(track, a, true) == nullptr) return false;
  // A new animation is a change of pose even at the same frame and place.
  si->dirty = true;
  if (track == 0) {
    si->lastFrame = 0;
    si->currentAnimation = a;
  }
  return true;
}

bool CSkeletonInstance_SetAnimation(CSkeletonInstance* si, const char* name) {
  return CSkeletonInstance_SetAnimationExt(si, name, 0);
}

void CSkeletonInstance_ClearTrack(CSkeletonInstance* si, int32_t track) {
  if (si != nullptr && si->state != nullptr && Track(si, track) != nullptr) si->state->ClearTrack(track);
}

bool CSkeletonInstance_SetMix(CSkeletonInstance* si, const char* from, const char* to, float duration) {
  return si != nullptr && si->stateData != nullptr && si->stateData->SetMix(from, to, duration);
}

bool CSkeletonInstance_SetSkin(CSkeletonInstance* si, const char* name) {
  if (si == nullptr || si->skeleton == nullptr) return false;
  const bool ok = si->skeleton->SetSkinByName(name);
  if (!ok) return false;
  // The setup pose of the slots drops what the animations key there: the next pose applies them.
  si->skeleton->SetSlotsToSetupPose();
  si->dirty = true;
  return true;
}

std::string CSkeletonInstance_GetAnimationName(const CSkeletonInstance* si, int32_t track) {
  const SkTrackEntry* e = Track(si, track);
  return e != nullptr && e->animation != nullptr ? e->animation->name : std::string();
}

std::string CSkeletonInstance_GetSkinName(const CSkeletonInstance* si) {
  return si != nullptr && si->skeleton != nullptr && si->skeleton->skin != nullptr ? si->skeleton->skin->name
                                                                                   : std::string();
}

float CSkeletonInstance_GetAnimationDuration(const CSkeletonInstance* si, const char* name) {
  const SkAnimation* a = si != nullptr && si->data != nullptr && name != nullptr ? si->data->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return a->duration;
}

int32_t CSkeletonInstance_GetAnimationFrames(const CSkeletonInstance* si, const char* name) {
  const SkAnimation* a = si != nullptr && si->data != nullptr && name != nullptr ? si->data->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return Real_TruncateSaturating<int32_t>(static_cast<float>(Skeleton_WholeFrameRate()) * a->duration + 0.5f);
}

// ---- events --------------------------------------------------------------------------------------------

namespace {

void Listener(SkAnimState* state, int32_t kind, int32_t track, const SkEvent* event) {
  (void)state;
  CInstance* instance = Skeleton_CurrentInstance();
  if (kind != kSkEventKeyframe || event == nullptr || event->data == nullptr || instance == nullptr) return;
  const std::string text = event->hasString ? event->stringValue : event->data->hasString ? event->data->stringValue : "";
  const DsMapPair pairs[] = {
      {"name", 0, event->data->name.c_str()},
      {"track", static_cast<double>(track), nullptr},
      {"integer", static_cast<double>(event->intValue), nullptr},
      {"float", static_cast<double>(event->floatValue), nullptr},
      {"string", 0, text.c_str()},
  };
  const int32_t map = DsMap_CreateFromPairs(5, pairs);
  const uint64_t serial = DsMap_SerialAt(map);
  Skeleton_RunInstanceEvent(instance, 59, map);
  // Not a map the event made in the slot after destroying this one.
  DsMap_DestroyIfSerial(map, serial);
}

}  // namespace
