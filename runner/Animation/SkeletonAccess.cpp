// Operations on a posed skeleton instance: attachments made from sprites, attachment, slot-colour
// and bone access, name lists, slots under a point, bounds, cloning and the collision tests the
// world model calls.
#include <algorithm>
#include <cmath>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

// A null instance, a missing skeleton and a null name all come back as -1, so callers need a
// single test for a negative index before they use it on the slot array.
int32_t SlotOf(const CSkeletonInstance* si, const char* name) {
  return si != nullptr && si->skeleton != nullptr && name != nullptr ? si->skeleton->FindSlot(name) : -1;
}
int32_t BoneOf(const CSkeletonInstance* si, const char* name) {
  return si != nullptr && si->skeleton != nullptr && name != nullptr ? si->skeleton->FindBone(name) : -1;
}

// The search runs in the order the attachments were made and the first match wins, so of two with
// the same name the earlier one is returned. The pointer belongs to the instance and must not
// outlive it.
const SkAttachment* Made(const CSkeletonInstance* si, const std::string& name) {
  for (const auto& m : si->made)
    if (m->name == name) return m.get();
  return nullptr;
}

// An attachment for the slot by name: current skin, then every skin in order, then (or only)
// the made attachments.
const SkAttachment* Lookup(const CSkeletonInstance* si, int32_t slot, const std::string& name, bool madeOnly) {
  // The caller must already have checked that si has a skeleton and data, and that the slot index
  // is valid; nothing is tested here. With madeOnly set, a skin attachment of the same name cannot
  // hide the made one.
  if (!madeOnly) {
    if (si->skeleton->skin != nullptr)
      if (const SkAttachment* a = si->skeleton->skin->Get(slot, name)) return a;
    for (const auto& skin : si->data->skins)
      if (const SkAttachment* a = skin->Get(slot, name)) return a;
  }
  return Made(si, name);
}

void AddString(CDS_List* list, const std::string& text) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetString(&v, text.c_str());
  list->Add(&v);
  RValue_Free(&v);
}
void AddNumber(CDS_List* list, double d) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, d);
  list->Add(&v);
}

// Each slot becomes a new map, and the list receives that map's numeric handle. Without live slots
// the attachment names come from the setup data; with them, from what each slot shows now. The
// live vector is indexed by the slot data's own index, so it must hold an entry for every slot of
// the data.
void ListSlots(const SkData& data, const std::vector<SkSlot>* live, int32_t list) {
  CDS_List* l = DsList_Lookup(list);
  if (l == nullptr) return;
  for (const SkSlotData& sd : data.slots) {
    std::string attachment = sd.attachment;
    if (live != nullptr) {
      const SkAttachment* a = (*live)[static_cast<size_t>(sd.index)].attachment;
      // A live slot that shows nothing yields an empty name even when its setup attachment has
      // one, and the test below turns it into "(none)".
      attachment = a != nullptr ? a->name : "";
    }
    if (attachment.empty()) attachment = "(none)";
    const DsMapPair pairs[] = {{"name", 0, sd.name.c_str()},
                               {"bone", 0, data.bones[static_cast<size_t>(sd.bone)].name.c_str()},
                               {"attachment", 0, attachment.c_str()}};
    // Nothing here destroys the maps: they outlive the call, and a second call creates a fresh
    // set.
    AddNumber(l, DsMap_CreateFromPairs(3, pairs));
  }
}

// The common guard of the bounds queries and collision tests. It promises that the bounds object
// exists, not that it holds polygons, so callers that need some check for them as well.
bool Bounded(const CSkeletonInstance* si) {
  return si != nullptr && si->skeleton != nullptr && si->bounds != nullptr;
}

}  // namespace

// ---- attachments -----------------------------------------------------------------------------------

bool CSkeletonInstance_AttachSprite(CSkeletonInstance* si, const char* name, int32_t sprite, int32_t frame,
                                    float xorigin, float yorigin, float xscale, float yscale, float angle,
                                    uint32_t colour, float alpha) {
  CSprite* s = Sprite_Data(sprite);
  if (si == nullptr || si->data == nullptr || s == nullptr || name == nullptr) return false;
  const char* spriteName = s->name != nullptr ? s->name : "";
  TexturePageItem* item = s->pageItems.empty() ? nullptr : s->FrameItem(frame);
  GPUTexture* texture = item != nullptr ? Texture_GetTexture(item->texturePage) : nullptr;
  // The size test also protects the divisions below: a texture of width 0 would give an infinite
  // texel size and useless coordinates.
  if (item == nullptr || texture == nullptr || texture->width <= 0 || texture->height <= 0) {
    MainConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n", spriteName);
    return false;
  }
  // Only a warning: the attachment is still made, with the size of the stored part of the image,
  // and the position below allows for the trimmed margin.
  if (item->sourceWidth != item->boundingWidth || item->sourceHeight != item->boundingHeight)
    DebugConsole->Output("WARNING: Sprite '%s' is cropped, sprites used by Spine must be uncropped\n", spriteName);
  // Size of one texel in 0 .. 1 coordinates. On a page 1024 wide, a frame at sourceX 256 that is
  // 128 wide gets u = 0.25 and u2 = 0.375.
  const float tw = 1.0f / static_cast<float>(texture->width), th = 1.0f / static_cast<float>(texture->height);
  // Each sprite attachment gets an atlas of its own with one page and one region. The attachment
  // points to the region and the region to the page by raw pointer. Moving the unique_ptrs into
  // their vectors further down leaves the objects where they are, so those pointers stay valid.
  auto atlas = std::make_unique<SkAtlas>();
  auto page = std::make_unique<SkAtlasPage>();
  page->name = spriteName;
  page->texture = item->texturePage;
  page->width = texture->width;
  page->height = texture->height;
  auto region = std::make_unique<SkAtlasRegion>();
  region->name = name;
  region->page = page.get();
  region->x = item->sourceX;
  region->y = item->sourceY;
  region->width = region->originalWidth = item->sourceWidth;
  region->height = region->originalHeight = item->sourceHeight;
  region->u = static_cast<float>(item->sourceX) * tw;
  region->v = static_cast<float>(item->sourceY) * th;
  region->u2 = static_cast<float>(item->sourceX + item->sourceWidth) * tw;
  region->v2 = static_cast<float>(item->sourceY + item->sourceHeight) * th;
  auto a = std::make_unique<SkAttachment>();
  a->type = kSkRegion;
  a->name = a->path = name;
  a->region = region.get();
  a->width = static_cast<float>(item->sourceWidth);
  a->height = static_cast<float>(item->sourceHeight);
  // The frame's trimmed margin is taken off the origin: with xorigin 10 and targetX 3 the
  // attachment sits at 7.
  a->x = xorigin - static_cast<float>(item->targetX);
  a->y = yorigin - static_cast<float>(item->targetY);
  a->scaleX = xscale;
  a->scaleY = yscale;
  a->rotation = angle;
  // The packed colour holds red in its lowest byte, then green, then blue: 0x0000FF gives r = 1, g
  // = 0, b = 0. Bits above the third byte are ignored, as alpha comes in separately.
  a->colour = SkColour{static_cast<float>(colour & 255) / 255.0f, static_cast<float>((colour >> 8) & 255) / 255.0f,
                       static_cast<float>((colour >> 16) & 255) / 255.0f, alpha};
  // Called only once region, size, position, scale and rotation are all filled in, because the
  // attachment is the one thing it is given to work from.
  SkRegion_UpdateOffset(a.get());
  atlas->pages.push_back(std::move(page));
  atlas->regions.push_back(std::move(region));
  // The instance takes ownership of both. The attachment in made refers to a region held by
  // madeAtlases, so an entry must not be removed from one vector while the other still uses it.
  si->made.push_back(std::move(a));
  si->madeAtlases.push_back(std::move(atlas));
  return true;
}

// A null attachment name empties the slot, whereas a name that cannot be found leaves the slot
// showing what it did before. An unknown slot is ignored.
void CSkeletonInstance_SetAttachment(CSkeletonInstance* si, const char* slotName, const char* attachment, bool madeOnly) {
  const int32_t slot = SlotOf(si, slotName);
  if (slot < 0) return;
  SkSlot& s = si->skeleton->slots[static_cast<size_t>(slot)];
  if (attachment == nullptr) {
    s.attachment = nullptr;
    return;
  }
  if (const SkAttachment* a = Lookup(si, slot, attachment, madeOnly)) s.attachment = a;
}

// Only existence matters here, so the current skin gets no precedence as it does in Lookup. A true
// result for an unknown slot therefore does not mean that SetAttachment can use the name there,
// since that call needs a real slot.
bool CSkeletonInstance_FindAttachment(const CSkeletonInstance* si, const char* slotName, const char* attachment) {
  if (si == nullptr || si->skeleton == nullptr || attachment == nullptr) return false;
  // Made attachments belong to no slot: a slot the skeleton lacks still finds them.
  const int32_t slot = SlotOf(si, slotName);
  if (slot >= 0)
    for (const auto& skin : si->data->skins)
      if (skin->Get(slot, attachment) != nullptr) return true;
  return Made(si, attachment) != nullptr;
}

// An empty result has two meanings: the slot does not exist, or it shows nothing.
std::string CSkeletonInstance_GetAttachment(const CSkeletonInstance* si, const char* slotName) {
  const int32_t slot = SlotOf(si, slotName);
  if (slot < 0) return std::string();
  const SkAttachment* a = si->skeleton->slots[static_cast<size_t>(slot)].attachment;
  return a != nullptr ? a->name : std::string();
}

// ---- slots -------------------------------------------------------------------------------------------

double CSkeletonInstance_GetSlotColour(const CSkeletonInstance* si, const char* slotName) {
  const int32_t slot = SlotOf(si, slotName);
  // This is 0xFFFFFFFF, opaque white, the neutral answer for a slot that cannot be found.
  if (slot < 0) return 4294967295.0;
  const SkColour& c = si->skeleton->slots[static_cast<size_t>(slot)].colour;
  // Curves may overshoot 0 .. 1 (even to NaN): each channel stays a byte.
  const auto byte = [](float v) { return !(v > 0) ? 0.0 : v >= 1 ? 255.0 : std::trunc(v * 255.0f); };
  // 4278190080 is 0xFF000000, so the top byte is 255 whatever the slot's alpha is; GetSlotAlpha
  // reports that. The sum is built in doubles, which hold every 32-bit value exactly. Red 1, green
  // 0.5 and blue 0 become 255, 127 and 0, giving 4278190080 + 127 * 256 + 255 = 4278222847.
  return 4278190080.0 + byte(c.b) * 65536.0 + byte(c.g) * 256.0 + byte(c.r);
}

// The alpha is returned as stored, without the clamping the colour channels get, so an
// overshooting curve can show through as a value outside 0 .. 1.
double CSkeletonInstance_GetSlotAlpha(const CSkeletonInstance* si, const char* slotName) {
  const int32_t slot = SlotOf(si, slotName);
  return slot < 0 ? 1.0 : si->skeleton->slots[static_cast<size_t>(slot)].colour.a;
}

// Alpha keeps its value. The colour is written to the live slot only, so a colour timeline applied
// later blends it towards its own keys and, at full alpha, replaces it.
void CSkeletonInstance_SetSlotColour(CSkeletonInstance* si, const char* slotName, uint32_t colour) {
  const int32_t slot = SlotOf(si, slotName);
  if (slot < 0) return;
  SkColour& c = si->skeleton->slots[static_cast<size_t>(slot)].colour;
  c.r = static_cast<float>(colour & 255) / 255.0f;
  c.g = static_cast<float>((colour >> 8) & 255) / 255.0f;
  c.b = static_cast<float>((colour >> 16) & 255) / 255.0f;
}

void CSkeletonInstance_SetSlotAlpha(CSkeletonInstance* si, const char* slotName, float alpha) {
  const int32_t slot = SlotOf(si, slotName);
  if (slot >= 0) si->skeleton->slots[static_cast<size_t>(slot)].colour.a = alpha;
}

// ---- bones -----------------------------------------------------------------------------------------

bool CSkeletonInstance_GetBoneData(const CSkeletonInstance* si, const char* boneName, int32_t map) {
  const int32_t bone = BoneOf(si, boneName);
  CDS_Map* m = DsMap_Get(map);
  if (bone < 0 || m == nullptr) return false;
  // The guard lives until the function returns, so the clear and all the adds happen under one
  // lock.
  DsLockGuard lock;
  // Clearing first means that keys the caller had in the map are lost, and that only the keys
  // written below remain.
  m->Clear();
  const SkBoneData& d = si->data->bones[static_cast<size_t>(bone)];
  // A bone without a parent has a negative parent index, reported as an empty name rather than
  // used as an index.
  const std::string parent = d.parent >= 0 ? si->data->bones[static_cast<size_t>(d.parent)].name : "";
  m->AddStringKey("length", d.length, nullptr);
  m->AddStringKey("x", d.x, nullptr);
  m->AddStringKey("y", d.y, nullptr);
  m->AddStringKey("angle", d.rotation, nullptr);
  m->AddStringKey("xscale", d.scaleX, nullptr);
  m->AddStringKey("yscale", d.scaleY, nullptr);
  m->AddStringKey("parent", 0, parent.c_str());
  return true;
}

// The x to yscale entries are relative to the parent bone. The world entries are those of the last
// world transform: nothing is recomputed here, so after SetBoneState they lag until the transforms
// are updated.
bool CSkeletonInstance_GetBoneState(const CSkeletonInstance* si, const char* boneName, int32_t map) {
  const int32_t bone = BoneOf(si, boneName);
  CDS_Map* m = DsMap_Get(map);
  if (bone < 0 || m == nullptr) return false;
  DsLockGuard lock;
  m->Clear();
  const SkBone& b = si->skeleton->bones[static_cast<size_t>(bone)];
  // The name is read from the setup data using the live bone's parent index, which relies on both
  // bone arrays having the same order.
  const std::string parent = b.parent >= 0 ? si->data->bones[static_cast<size_t>(b.parent)].name : "";
  m->AddStringKey("x", b.x, nullptr);
  m->AddStringKey("y", b.y, nullptr);
  m->AddStringKey("angle", b.rotation, nullptr);
  m->AddStringKey("xscale", b.scaleX, nullptr);
  m->AddStringKey("yscale", b.scaleY, nullptr);
  m->AddStringKey("worldX", b.worldX, nullptr);
  m->AddStringKey("worldY", b.worldY, nullptr);
  m->AddStringKey("worldAngleX", b.WorldRotationX(), nullptr);
  m->AddStringKey("worldAngleY", b.WorldRotationY(), nullptr);
  m->AddStringKey("worldScaleX", b.WorldScaleX(), nullptr);
  m->AddStringKey("worldScaleY", b.WorldScaleY(), nullptr);
  m->AddStringKey("appliedAngle", b.appliedRotation, nullptr);
  m->AddStringKey("parent", 0, parent.c_str());
  return true;
}

namespace {

// Writes to out only on success. That is what lets the setters below accept a partial map: a
// missing key, a value that is no number or a non-finite one leaves the bone's field as it was.
bool Read(CDS_Map* m, const char* key, float* out) {
  RValue k;
  RValue_InitUnset(&k);
  RValue_SetString(&k, key);
  DsMapEntry* e = m->Find(&k);
  RValue_Free(&k);
  if (e == nullptr) return false;
  // The kind is masked before comparison so that only the type bits count. Strings, arrays and the
  // like are refused here, before any conversion to a number is tried.
  const uint32_t kind = e->value.kind & VALUE_KIND_MASK;
  if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return false;
  const double d = RValue_ToReal(&e->value);
  // An infinity or NaN stored in a bone would spread through its world transform to its children.
  if (!std::isfinite(d)) return false;
  *out = static_cast<float>(d);
  return true;
}

}  // namespace

// Changes si->data, the same setup data Clone hands to the new instance, so the effect is not
// confined to this one. The timelines start from these values: with a setup x of 10 and a key of
// 5, a bone is driven to 15. The parent cannot be changed through the map.
bool CSkeletonInstance_SetBoneData(CSkeletonInstance* si, const char* boneName, int32_t map) {
  const int32_t bone = BoneOf(si, boneName);
  CDS_Map* m = DsMap_Get(map);
  if (bone < 0 || m == nullptr) return false;
  DsLockGuard lock;
  SkBoneData& d = si->data->bones[static_cast<size_t>(bone)];
  Read(m, "length", &d.length);
  Read(m, "x", &d.x);
  Read(m, "y", &d.y);
  Read(m, "angle", &d.rotation);
  Read(m, "xscale", &d.scaleX);
  Read(m, "yscale", &d.scaleY);
  return true;
}

// Only the five local values are read. World entries and the parent are ignored, so a map filled
// by GetBoneState can be edited and handed straight back. Timelines that key the same values
// overwrite them at the next apply.
bool CSkeletonInstance_SetBoneState(CSkeletonInstance* si, const char* boneName, int32_t map) {
  const int32_t bone = BoneOf(si, boneName);
  CDS_Map* m = DsMap_Get(map);
  if (bone < 0 || m == nullptr) return false;
  DsLockGuard lock;
  SkBone& b = si->skeleton->bones[static_cast<size_t>(bone)];
  Read(m, "x", &b.x);
  Read(m, "y", &b.y);
  Read(m, "angle", &b.rotation);
  Read(m, "xscale", &b.scaleX);
  Read(m, "yscale", &b.scaleY);
  return true;
}

// ---- lists -------------------------------------------------------------------------------------------

void CSkeletonSprite_ListAnimations(const CSkeletonSprite* s, int32_t list) {
  CDS_List* l = DsList_Lookup(list);
  if (s == nullptr || s->data == nullptr || l == nullptr) return;
  for (const auto& a : s->data->animations) AddString(l, a->name);
}
void CSkeletonSprite_ListBones(const CSkeletonSprite* s, int32_t list) {
  CDS_List* l = DsList_Lookup(list);
  if (s == nullptr || s->data == nullptr || l == nullptr) return;
  for (const SkBoneData& b : s->data->bones) AddString(l, b.name);
}
void CSkeletonSprite_ListSkins(const CSkeletonSprite* s, int32_t list) {
  CDS_List* l = DsList_Lookup(list);
  if (s == nullptr || s->data == nullptr || l == nullptr) return;
  for (const auto& k : s->data->skins) AddString(l, k->name);
}
void CSkeletonSprite_ListSlots(const CSkeletonSprite* s, int32_t list) {
  CDS_List* l = DsList_Lookup(list);
  if (s == nullptr || s->data == nullptr || l == nullptr) return;
  for (const SkSlotData& d : s->data->slots) AddString(l, d.name);
}
void CSkeletonSprite_ListSlotData(const CSkeletonSprite* s, int32_t list) {
  if (s != nullptr && s->data != nullptr) ListSlots(*s->data, nullptr, list);
}
void CSkeletonInstance_ListSlotData(const CSkeletonInstance* si, int32_t list) {
  if (si != nullptr && si->skeleton != nullptr) ListSlots(*si->data, &si->skeleton->slots, list);
}

// ---- slots under a point --------------------------------------------------------------------------------

namespace {

// Strictly on the inner side of every edge, taken in order: a point on an edge does not hit.
// Either winding counts: a flipped skeleton or a polygon drawn the other way round still hits.
bool InsideConvex(const float* p, size_t n, float px, float py) {
  // Both flags start true, and each edge can only clear them. For the square (0,0) (10,0) (10,10)
  // (0,10), the point (5,5) gives -50 on all four edges and hits. The point (10,5) gives 0 on the
  // second edge, which clears whichever flag is left.
  bool negative = true, positive = true;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const float xa = p[2 * i], ya = p[2 * i + 1], xb = p[2 * j], yb = p[2 * j + 1];
    const float side = (yb - ya) * (px - xa) - (xb - xa) * (py - ya);
    negative = negative && side < 0;
    positive = positive && side > 0;
  }
  // The count test is needed because with no points the loop never runs and both flags would still
  // be true.
  return n >= 3 && (negative || positive);
}

}  // namespace

bool Skeleton_PointInRegion(const float quad[8], float px, float py) { return InsideConvex(quad, 4, px, py); }

// Works on the given instance, or on a temporary one built from the sprite when si is null. A
// given instance really is posed by the query and keeps that pose, along with any animation or
// skin named in the call.
void CSkeletonSprite_FindSlotsAt(int32_t sprite, CSkeletonInstance* si, const char* animation, const char* skin,
                                 float frame, float x, float y, float xscale, float yscale, float angle, float px,
                                 float py, int32_t list) {
  CDS_List* l = DsList_Lookup(list);
  if (l == nullptr) return;
  // Cleared before anything can fail, so each early return below leaves an empty list rather than
  // old results.
  l->Clear();
  std::unique_ptr<CSkeletonInstance> temporary;
  if (si == nullptr) {
    // The unique_ptr frees the temporary on every way out. The hits are therefore kept as copied
    // strings, not as pointers into the skeleton.
    temporary.reset(CSkeletonInstance_Create(sprite));
    si = temporary.get();
    if (si == nullptr || si->skeleton == nullptr) return;
    CSkeletonInstance_SetAnimation(si, animation);
    CSkeletonInstance_SetSkin(si, skin);
  } else {
    if (si->skeleton == nullptr) return;
    // For a caller's instance a null name means keep what is set, while a fresh temporary is given
    // both values as they come.
    if (animation != nullptr) CSkeletonInstance_SetAnimation(si, animation);
    if (skin != nullptr) CSkeletonInstance_SetSkin(si, skin);
  }
  if (!CSkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr, sprite)) return;
  // An animation event of the pose may have destroyed the list.
  l = DsList_Lookup(list);
  if (l == nullptr) return;
  std::vector<std::string> hits;
  std::vector<float> world;
  const SkSkeleton& sk = *si->skeleton;
  // Slots are visited in the order they are drawn, back to front, including any change a draw
  // order timeline has just made.
  for (int32_t index : sk.drawOrder) {
    const SkSlot& slot = sk.slots[static_cast<size_t>(index)];
    const SkAttachment* a = slot.attachment;
    if (a == nullptr) continue;
    bool hit = false;
    if (a->type == kSkRegion) {
      float quad[8];
      SkRegion_WorldVertices(*a, sk.bones[static_cast<size_t>(slot.bone)], quad);
      hit = Skeleton_PointInRegion(quad, px, py);
    } else if (a->type == kSkBoundingBox) {
      SkVertices_World(*a, sk, slot, &world);
      hit = InsideConvex(world.data(), world.size() / 2, px, py);
    } else if (a->type == kSkMesh) {
      // The vertices are computed once for the whole mesh, and the triangles then index into them
      // as x, y pairs. Testing triangle by triangle is what makes InsideConvex usable on a mesh
      // whose outline need not be convex.
      SkVertices_World(*a, sk, slot, &world);
      // The bound drops an incomplete triple at the end: with 7 indices only t = 0 and t = 3 run.
      // One triangle hit is enough to list the slot, so the slot appears once.
      for (size_t t = 0; t + 2 < a->triangles.size() && !hit; t += 3) {
        const float tri[6] = {world[2 * a->triangles[t]], world[2 * a->triangles[t] + 1],
                              world[2 * a->triangles[t + 1]], world[2 * a->triangles[t + 1] + 1],
                              world[2 * a->triangles[t + 2]], world[2 * a->triangles[t + 2] + 1]};
        hit = InsideConvex(tri, 3, px, py);
      }
    }
    if (hit) hits.push_back(slot.data->name);
  }
  // Walked backwards so the frontmost slot comes first: if the slots drawn first and third are
  // hit, the third is listed before the first.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) AddString(l, *it);
}

// ---- bounds ------------------------------------------------------------------------------------------

bool CSkeletonInstance_GetMinMax(CSkeletonInstance* si, float out[4]) {
  // The polygons of an earlier bounds update decide whether there is anything to measure. Bounds
  // that hold none fail here, before any transform work, and out is left untouched.
  if (!Bounded(si) || si->bounds->polygons.empty()) return false;
  // The order matters: the bounds are built from the bones' world transforms, so those must be
  // current before Update runs.
  si->skeleton->UpdateWorldTransform();
  si->bounds->Update(*si->skeleton, true);
  // Update rebuilds the polygons, so the earlier check no longer vouches for them.
  if (si->bounds->polygons.empty()) return false;
  out[0] = si->bounds->minX;
  out[1] = si->bounds->minY;
  out[2] = si->bounds->maxX;
  out[3] = si->bounds->maxY;
  return true;
}

// Refreshes the polygons but not the bone transforms, as only their number is wanted. The refresh
// also fills the list that GetMinMax and GetBoundsPolygon check on entry, so asking for the count
// first prepares both.
int32_t CSkeletonInstance_GetBoundsCount(CSkeletonInstance* si) {
  if (!Bounded(si)) return 0;
  si->bounds->Update(*si->skeleton, true);
  return static_cast<int32_t>(si->bounds->polygons.size());
}

// The index n is one below the value GetBoundsCount returned, at most. It is checked again after
// the refresh, because the rebuilt list may be shorter. When that second check fails, name has
// already been written, so callers should use the outputs only on true.
bool CSkeletonInstance_GetBoundsPolygon(CSkeletonInstance* si, int32_t n, std::string* name,
                                        std::vector<float>* points) {
  if (!Bounded(si) || n < 0 || static_cast<size_t>(n) >= si->bounds->polygons.size()) return false;
  *name = si->bounds->boxes[static_cast<size_t>(n)]->name;
  si->skeleton->UpdateWorldTransform();
  si->bounds->Update(*si->skeleton, true);
  if (static_cast<size_t>(n) >= si->bounds->polygons.size()) return false;
  *points = si->bounds->polygons[static_cast<size_t>(n)];
  return true;
}

// ---- cloning -------------------------------------------------------------------------------------------

CSkeletonInstance* CSkeletonInstance_Clone(const CSkeletonInstance* source) {
  if (source == nullptr) return nullptr;
  auto* si = new CSkeletonInstance();
  si->sprite = source->sprite;
  si->released = source->released;
  // A source that was never fully set up yields a bare instance carrying only its sprite and
  // released flag.
  if (source->data == nullptr || source->skeleton == nullptr) return si;
  // Supplies the skeleton, state and mix table that the lines below use without testing them.
  CSkeletonInstance_Init(si, source->data);
  // Only track 0 is carried over, and it starts anew as a looping entry. Its track time, a fade in
  // progress and the other tracks are not copied.
  if (const SkTrackEntry* e = source->state->GetCurrent(0); e != nullptr && e->animation != nullptr) {
    si->state->SetAnimation(0, e->animation, true);
    si->currentAnimation = e->animation;
  }
  si->skeleton->skin = source->skeleton->skin != nullptr ? source->skeleton->skin : source->data->defaultSkin;
  si->skeleton->SetSlotsToSetupPose();
  // Copying a region or attachment also copies its raw pointer, which still leads into the
  // source's atlas. Both links are redirected to the new objects; otherwise the clone would refer
  // to freed memory once the source is destroyed.
  for (const auto& m : source->made) {
    auto atlas = std::make_unique<SkAtlas>();
    auto page = std::make_unique<SkAtlasPage>(*m->region->page);
    auto region = std::make_unique<SkAtlasRegion>(*m->region);
    region->page = page.get();
    auto a = std::make_unique<SkAttachment>(*m);
    a->region = region.get();
    atlas->pages.push_back(std::move(page));
    atlas->regions.push_back(std::move(region));
    si->made.push_back(std::move(a));
    si->madeAtlases.push_back(std::move(atlas));
  }
  // Attachments are matched by name rather than copied as pointers, because a made one must
  // resolve to the clone's own copy. The loop must therefore follow the one that fills si->made.
  for (size_t i = 0; i < source->skeleton->slots.size(); ++i) {
    const SkAttachment* shown = source->skeleton->slots[i].attachment;
    si->skeleton->slots[i].attachment =
        shown != nullptr ? Lookup(si, static_cast<int32_t>(i), shown->name, false) : nullptr;
  }
  // The mix table is keyed by animation pointers, which mean the same in both instances because
  // they share their data.
  si->stateData->mixes = source->stateData->mixes;
  si->stateData->defaultMix = source->stateData->defaultMix;
  si->drawBounds = source->drawBounds;
  // The call arguments of the source's pose are worked back from its root bone, so the skeleton
  // must have at least one. Scale is the product of root and skeleton scale with the base scale
  // divided out: 3 * 1 / 1.5 gives 2, and a zero base counts as 1. The angle runs opposite to the
  // root's rotation, so 30 is passed as -30.
  const SkBone& root = source->skeleton->bones.front();
  CSkeletonInstance_Pose(si, source->lastFrame, source->skeleton->x, source->skeleton->y,
                         root.scaleX * source->skeleton->scaleX / (si->baseScaleX != 0 ? si->baseScaleX : 1),
                         root.scaleY * source->skeleton->scaleY / (si->baseScaleY != 0 ? si->baseScaleY : 1),
                         -root.rotation, nullptr, source->sprite);
  // Reset after the pose, so that whatever the pose leaves in these two fields does not carry into
  // the new instance.
  si->direction = 0;
  si->dirty = false;
  return si;
}

// ---- what the world model calls ------------------------------------------------------------------------

CSkeletonInstance* Skeleton_CreateInstance(int32_t sprite) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  return s != nullptr && s->Valid() ? CSkeletonInstance_Create(sprite) : nullptr;
}
CSkeletonInstance* Skeleton_Clone(const CSkeletonInstance* source) { return CSkeletonInstance_Clone(source); }
// An instance in the middle of a pose cannot be deleted, since the pose further up the call stack
// still uses it. It is marked instead, and callers must treat the pointer as gone in both cases.
void Skeleton_Destroy(CSkeletonInstance* skeleton) {
  if (skeleton == nullptr || skeleton->posing == 0) {
    delete skeleton;
    return;
  }
  // An event of the pose dropped it: the pose frees it when it ends.
  skeleton->dropped = true;
  // SkAnimState::Apply looks at the listener after each event and returns once it is null, so no
  // further events reach a dropped instance.
  if (skeleton->state != nullptr) skeleton->state->listener = nullptr;
}
int32_t Skeleton_FrameCount(CSkeletonInstance* skeleton) {
  if (skeleton == nullptr) return 0;
  return Real_TruncateSaturating<int32_t>(CSkeletonInstance_GetTrackFrame(skeleton, skeleton->sprite, 0));
}
float Skeleton_GetFrame(CSkeletonInstance* skeleton) { return skeleton != nullptr ? skeleton->lastFrame : 0.0f; }
// Only records the number; the bones do not move. Clone uses it as the frame to pose the copy at.
void Skeleton_SetFrame(CSkeletonInstance* skeleton, float frame) {
  if (skeleton != nullptr) skeleton->lastFrame = frame;
}

bool Skeleton_BoundingBox(CSkeletonInstance* si, float frame, float x, float y, float xscale, float yscale, float angle,
                          CollisionRect* out) {
  if (!Bounded(si)) return false;
  // This cheap refresh comes before the pose so that a skeleton without bounding polygons is
  // turned away without being animated.
  si->bounds->Update(*si->skeleton, false);
  if (si->bounds->polygons.empty()) return false;
  if (!CSkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, Skeleton_CurrentInstance(), si->sprite))
    return false;
  // The pose can change which attachments are shown, so the polygons are checked again before
  // their extents are read.
  if (si->bounds->polygons.empty()) return false;
  // Adding a half before truncating rounds values from 0 up to the nearest pixel: 10.3 gives 10
  // and 10.6 gives 11. The saturating conversion keeps extents beyond the 32-bit range at its
  // ends.
  out->left = Real_TruncateSaturating<int32_t>(si->bounds->minX + 0.5f);
  out->top = Real_TruncateSaturating<int32_t>(si->bounds->minY + 0.5f);
  out->right = Real_TruncateSaturating<int32_t>(si->bounds->maxX + 0.5f);
  out->bottom = Real_TruncateSaturating<int32_t>(si->bounds->maxY + 0.5f);
  return true;
}

// Tests the polygons as they stand. Neither this nor the other collision tests pose the skeleton,
// so it must have been posed for the current position first, as Skeleton_BoundingBox does.
bool Skeleton_CollidePoint(CSkeletonInstance* si, float px, float py) {
  return Bounded(si) && si->bounds->ContainsPoint(px, py) != nullptr;
}

bool Skeleton_CollideSegment(CSkeletonInstance* si, float x1, float y1, float x2, float y2) {
  return Bounded(si) && si->bounds->IntersectsSegment(x1, y1, x2, y2) != nullptr;
}

bool Skeleton_CollideRect(CSkeletonInstance* si, float x1, float y1, float x2, float y2) {
  // Five segments are tried, the diagonal first and then the four sides. The diagonal catches
  // shapes the sides miss: in a rectangle from 0 to 100, a polygon spanning 40 to 60 on both axes
  // touches no side but lies across the diagonal.
  if (!Bounded(si)) return false;
  const SkBounds& b = *si->bounds;
  // Only crossings count: a rectangle wholly inside a polygon does not.
  return b.IntersectsSegment(x1, y1, x2, y2) != nullptr || b.IntersectsSegment(x1, y1, x2, y1) != nullptr ||
         b.IntersectsSegment(x2, y1, x2, y2) != nullptr || b.IntersectsSegment(x2, y2, x1, y2) != nullptr ||
         b.IntersectsSegment(x1, y2, x1, y1) != nullptr;
}

bool Skeleton_CollideBBox(CSkeletonInstance* si, const CollisionRect& rect) {
  if (!Bounded(si) || si->bounds->polygons.empty()) return false;
  const SkBounds& b = *si->bounds;
  // The scan covers only the overlap of the rectangle and the polygons' extents, rounded outwards
  // so that no partly covered pixel is lost. Without an overlap left exceeds right, or top exceeds
  // bottom, and the loops do not run.
  const int64_t left = std::max(rect.left, Real_TruncateSaturating<int32_t>(std::floor(b.minX)));
  const int64_t right = std::min(rect.right, Real_TruncateSaturating<int32_t>(std::ceil(b.maxX)));
  const int64_t top = std::max(rect.top, Real_TruncateSaturating<int32_t>(std::floor(b.minY)));
  const int64_t bottom = std::min(rect.bottom, Real_TruncateSaturating<int32_t>(std::ceil(b.maxY)));
  // Centre and half-sizes in whole halves, as the ellipse test against sprites; 64-bit sums:
  // rectangles may reach both ends of the 32-bit range.
  const int64_t cx = (static_cast<int64_t>(rect.left) + rect.right) / 2;
  const int64_t cy = (static_cast<int64_t>(rect.top) + rect.bottom) / 2;
  const int64_t rx = (static_cast<int64_t>(rect.right) - rect.left) / 2;
  const int64_t ry = (static_cast<int64_t>(rect.bottom) - rect.top) / 2;
  // Turns away rectangles whose sides are swapped by two pixels or more; the halving makes a
  // difference of -1 come out as 0.
  if (rx < 0 || ry < 0) return false;
  for (int64_t j = top; j <= bottom; ++j)
    for (int64_t i = left; i <= right; ++i) {
      // A zero half-size (a rectangle one or two pixels across) leaves only the other axis.
      const float dx = rx != 0 ? static_cast<float>(i - cx) / static_cast<float>(rx) : 0.0f;
      const float dy = ry != 0 ? static_cast<float>(j - cy) / static_cast<float>(ry) : 0.0f;
      // Leaves out the corners. For a rectangle 0 .. 10 by 0 .. 6 the centre is (5,3) and the
      // half-sizes are 5 and 3: pixel (0,0) gives 1 + 1 = 2 and is skipped, while (0,3) gives
      // exactly 1 and is tested.
      if (dx * dx + dy * dy > 1) continue;
      if (b.ContainsPoint(static_cast<float>(i), static_cast<float>(j)) != nullptr) return true;
    }
  return false;
}

bool Skeleton_CollideSkeleton(CSkeletonInstance* a, CSkeletonInstance* b) {
  if (!Bounded(a) || !Bounded(b)) return false;
  // Checking the edges of b against a is enough, because a crossing of two outlines is the same
  // crossing seen from either side. As in Skeleton_CollideRect, it is crossings that are looked
  // for.
  for (const std::vector<float>& p : b->bounds->polygons) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      // The modulo joins the last point to the first, closing the polygon.
      const size_t j = (i + 1) % n;
      if (a->bounds->IntersectsSegment(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]) != nullptr) return true;
    }
  }
  return false;
}

bool Skeleton_CollideSprite(CSkeletonInstance* si, SpriteCollisionData* sprite, float frame, const CollisionRect& box,
                            float x, float y, float xscale, float yscale, float angle) {
  // Both scales are divisors in the mapping below, so a zero in either one ends the test here.
  if (!Bounded(si) || sprite == nullptr || si->bounds->polygons.empty() || xscale == 0 || yscale == 0) return false;
  // Must come before masksBuilt is read and before a mask is fetched.
  sprite->BuildMasks();
  const SkBounds& b = *si->bounds;
  // 64-bit scan counters: the boxes may end at INT32_MAX, past which a 32-bit step overflows.
  int64_t left = std::max(box.left, Real_TruncateSaturating<int32_t>(std::floor(b.minX)));
  int64_t right = std::min(box.right, Real_TruncateSaturating<int32_t>(std::ceil(b.maxX)));
  int64_t top = std::max(box.top, Real_TruncateSaturating<int32_t>(std::floor(b.minY)));
  int64_t bottom = std::min(box.bottom, Real_TruncateSaturating<int32_t>(std::ceil(b.maxY)));
  // A huge skeleton and a box set far beyond the frame may overlap over billions of pixels; only
  // those the frame reaches can be solid.
  ClipToFrameReach(*sprite, x, y, xscale, yscale, &left, &top, &right, &bottom);
  // Degrees to radians, negated, which turns a room offset back into the unrotated frame. At angle
  // 90, s is -1 and c is 0, so a pixel 10 above the position (dy = -10) maps to 10 along the
  // frame's x axis.
  const float theta = angle * -0.017453292f;
  const float s = std::sin(theta), c = std::cos(theta);
  // Without masks the pointer stays null and the whole frame rectangle counts as solid.
  const uint8_t* mask =
      sprite->masksBuilt != 0 ? sprite->MaskForFrame(Real_TruncateOrZero<int32_t>(frame)) : nullptr;
  // Room pixels map into the frame as the sprite pair test maps them, so the sprite is met where it
  // is drawn: unturned, a mirrored side reaches back from one pixel before its position and the
  // origin is added before the truncation (a scaled frame keeps its columns apart on both sides of
  // it); turned, each pixel is sampled at its centre.
  const bool turned = angle != 0.0f;
  // With xscale -1, x 100 and origin 0, fromX is 99: room pixel 99 maps to column 0 and pixel 98
  // to column 1.
  const float fromX = !turned && xscale < 0 ? x - 1.0f : x, fromY = !turned && yscale < 0 ? y - 1.0f : y;
  const float centre = turned ? 0.5f : 0.0f;
  const float xo = static_cast<float>(sprite->xOrigin), yo = static_cast<float>(sprite->yOrigin);
  const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
  for (int64_t j = top; j <= bottom; ++j)
    for (int64_t i = left; i <= right; ++i) {
      const float dx = static_cast<float>(i) - fromX + centre, dy = static_cast<float>(j) - fromY + centre;
      // Undoes the drawing steps in reverse: position, rotation, scale, then origin. Unturned,
      // with x 100, xscale 2 and origin 8, room pixel 104 gives 4 / 2 + 8 = 10.
      const float mu = (dy * s + dx * c) / xscale + xo, mv = (dy * c - dx * s) / yscale + yo;
      // The two roundings differ just below zero: trunc takes -0.5 to 0, which is still in the
      // frame, while floor takes it to -1, which is not.
      const float fu = turned ? std::floor(mu) : std::trunc(mu), fv = turned ? std::floor(mv) : std::trunc(mv);
      // A tiny script scale sends a pixel far past the int range (or to no number): outside the frame.
      if (!(fu >= 0.0f && fu < w && fv >= 0.0f && fv < h)) continue;
      // The cast has to follow the range test, since converting a float the integer type cannot
      // hold is undefined.
      const auto u = static_cast<int64_t>(fu), v = static_cast<int64_t>(fv);
      // The mask has one byte per pixel, row after row, and zero means empty. In a frame 32 wide,
      // column 5 of row 2 is byte 2 * 32 + 5 = 69.
      if (mask != nullptr && mask[static_cast<size_t>(v) * static_cast<size_t>(sprite->width) + static_cast<size_t>(u)] == 0)
        continue;
      if (b.ContainsPoint(static_cast<float>(i), static_cast<float>(j)) != nullptr) return true;
    }
  return false;
}
