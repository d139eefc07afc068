// The skeleton built-ins: the calling instance's skeleton (animation, skin, attachments, slots,
// bones, bounds), the skeleton draws and the name lists of a skeleton sprite. Each finds the
// skeleton, calls the skeleton operation and sets the result; without a skeleton it returns its
// default. Too few arguments do nothing rather than read past them.
#include <cmath>
#include <string>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Sprite.h"
#include "runner/Object/CInstance.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/DS_Registry.h"

namespace {

void Real(RValue* result, double d) { RValue_SetReal(result, d); }
void Text(RValue* result, const std::string& s) { RValue_SetString(result, s.c_str()); }
float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
// The kind is masked before the comparison, so bits outside VALUE_KIND_MASK cannot make a string
// look like something else.
bool IsString(const RValue* v) { return (v->kind & VALUE_KIND_MASK) == VALUE_STRING; }
// A name argument; null (first animation, default skin) for anything that is not a string.
const char* NameOrNull(RValue* args, int i) { return IsString(&args[i]) ? Arg_GetString(args, i) : nullptr; }

// Taken after the arguments are read: an object's valueOf or toString is script code that may
// change self's sprite, which frees the skeleton instance.
// The global object or a plain object as self (room creation code, the game-end scripts, with) is
// no instance and has none.
CSkeletonInstance* Own(CInstance* self) {
  // Must come first: self is not known to be an instance until this returns, and null has to be
  // caught before GetSkeletonInstance is called on it.
  self = Variable_AsInstance(self);
  if (self == nullptr) return nullptr;
  CSkeletonInstance* si = self->GetSkeletonInstance();
  // A skeleton instance whose skeleton pointer is null counts as none, so callers need to test
  // only one pointer.
  return si != nullptr && si->skeleton != nullptr ? si : nullptr;
}

// Reports a missing list and returns false. Callers set their default result beforehand, so they
// can simply return. It checks only that the list exists, not what it holds.
bool ListValid(int32_t list) {
  if (DsList_Lookup(list) != nullptr) return true;
  Error_ReportRuntime("Data structure with index does not exist.", false);
  return false;
}

// ---- animation and skin -----------------------------------------------------------------------

KW_BUILTIN(F_AnimationSet) {
  // The default goes in before the argument check, so each early return below still leaves a
  // defined result: 0 for failure here, 1 for success.
  Real(result, 0);
  KW_NEED_ARGS(1);
  // This first call is only a gate: without a skeleton no argument is converted, and so no script
  // code runs. Its pointer is dropped on purpose, and the one to work with is fetched again after
  // the conversions. The other setters and getters with arguments follow the same pattern.
  if (Own(self) == nullptr) return;
  const char* name = Arg_GetString(args, 0);
  CSkeletonInstance* si = Own(self);
  if (si == nullptr) return;
  CSkeletonInstance_SetAnimation(si, name);
  // Restarts both the instance's image_index and track 0 at frame 0. This follows the SetAnimation
  // call so that the frame applies to the newly chosen animation.
  self->image_index = 0;
  CSkeletonInstance_SetTrackFrame(si, 0, 0);
  Real(result, 1);
}
KW_BUILTIN(F_AnimationSetExt) {
  // Failure is -1 here, whereas F_AnimationSet gives 0.
  Real(result, -1);
  KW_NEED_ARGS(2);
  if (Own(self) == nullptr) return;
  const int32_t track = Arg_GetInt32(args, 1);
  const char* name = Arg_GetString(args, 0);
  CSkeletonInstance* si = Own(self);
  if (si == nullptr) return;
  CSkeletonInstance_SetAnimationExt(si, name, track);
  // Only track 0 is tied to image_index. Setting an animation on track 1, for example, leaves the
  // instance's frame and track 0 where they were.
  if (track == 0) {
    self->image_index = 0;
    CSkeletonInstance_SetTrackFrame(si, 0, 0);
  }
  Real(result, 1);
}
// skeleton_animation_get and _ext: the track is the argument when exactly one is given.
KW_BUILTIN(F_AnimationGet) {
  // Both the plain name and the _ext name land here, so the argument count decides. With no
  // argument, or without a skeleton, nothing is converted and the track is 0. The missing-skeleton
  // result is an empty string, not a number.
  const int32_t track = Own(self) != nullptr && argc == 1 ? Arg_GetInt32(args, 0) : 0;
  CSkeletonInstance* si = Own(self);
  Text(result, si != nullptr ? CSkeletonInstance_GetAnimationName(si, track) : "");
}
KW_BUILTIN(F_AnimationMix) {
  Real(result, -1);
  KW_NEED_ARGS(3);
  if (Own(self) == nullptr) return;
  const char* from = Arg_GetString(args, 0);
  const char* to = Arg_GetString(args, 1);
  const float mix = F(args, 2);
  if (CSkeletonInstance* si = Own(self)) {
    // The 1 that follows means that a skeleton was present and the mix was handed on. It does not
    // say whether either animation name was found.
    CSkeletonInstance_SetMix(si, from, to, mix);
    Real(result, 1);
  }
}
KW_BUILTIN(F_AnimationClear) {
  // The result is 0 whether or not a track was cleared, so a script cannot tell the two apart from
  // it.
  Real(result, 0);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const int32_t track = Arg_GetInt32(args, 0);
  if (CSkeletonInstance* si = Own(self)) CSkeletonInstance_ClearTrack(si, track);
}
KW_BUILTIN(F_AnimationGetDuration) {
  Real(result, 0);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const char* name = Arg_GetString(args, 0);
  // A missing skeleton leaves the 0 set above, which a script cannot tell from a duration of 0.
  if (CSkeletonInstance* si = Own(self)) Real(result, CSkeletonInstance_GetAnimationDuration(si, name));
}
KW_BUILTIN(F_AnimationGetFrames) {
  Real(result, 0);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const char* name = Arg_GetString(args, 0);
  if (CSkeletonInstance* si = Own(self)) Real(result, CSkeletonInstance_GetAnimationFrames(si, name));
}
KW_BUILTIN(F_AnimationGetFrame) {
  // The default is -1 rather than 0 because 0 is a real position on a track.
  Real(result, -1);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const int32_t track = Arg_GetInt32(args, 0);
  if (CSkeletonInstance* si = Own(self)) Real(result, CSkeletonInstance_GetTrackPosition(si, track));
}
KW_BUILTIN(F_AnimationSetFrame) {
  Real(result, 0);
  KW_NEED_ARGS(2);
  if (Own(self) == nullptr) return;
  const int32_t track = Arg_GetInt32(args, 0);
  const float frame = F(args, 1);
  // Moves the track alone: image_index is not written, even for track 0, unlike in F_AnimationSet.
  // The result stays 0 after success as well.
  if (CSkeletonInstance* si = Own(self)) CSkeletonInstance_SetTrackFrame(si, track, frame);
}
KW_BUILTIN(F_SkinSet) {
  Real(result, -1);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const char* skin = Arg_GetString(args, 0);
  if (CSkeletonInstance* si = Own(self)) {
    CSkeletonInstance_SetSkin(si, skin);
    Real(result, 1);
  }
}
KW_BUILTIN(F_SkinGet) {
  // No argument is read, so no script code can run in between and one fetch of the skeleton is
  // enough.
  CSkeletonInstance* si = Own(self);
  Text(result, si != nullptr ? CSkeletonInstance_GetSkinName(si) : "");
}

// ---- attachments --------------------------------------------------------------------------------

KW_BUILTIN(F_AttachmentGet) {
  // The default has to be a string, as the result is a name.
  Text(result, "");
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const char* slot = Arg_GetString(args, 0);
  if (CSkeletonInstance* si = Own(self)) Text(result, CSkeletonInstance_GetAttachment(si, slot));
}

KW_BUILTIN(F_AttachmentSet) {
  Real(result, -1);
  KW_NEED_ARGS(2);
  if (Own(self) == nullptr) return;
  const char* slot = Arg_GetString(args, 0);
  // The kind of argument 1 picks the meaning: a string names an attachment, and anything else is
  // converted to a sprite index. Deciding once keeps the two conversions exclusive, so a string is
  // never read as a number.
  const bool named = IsString(&args[1]);
  const char* attachment = named ? Arg_GetString(args, 1) : nullptr;
  const int32_t sprite = named ? -1 : Arg_GetInt32(args, 1);
  CSkeletonInstance* si = Own(self);
  if (si == nullptr) return;
  if (named) {
    CSkeletonInstance_SetAttachment(si, slot, attachment, false);
  } else {
    CSprite* s = Sprite_Data(sprite);
    // An index without a sprite is not an error: null is passed as the attachment for the slot and
    // the call still returns 1.
    if (s == nullptr) {
      CSkeletonInstance_SetAttachment(si, slot, nullptr, false);
    } else {
      // The sprite's name is the key under which its attachment is found again. An attachment made
      // here uses the sprite's own origin, the colour 0xFFFFFF and alpha 1.
      const char* name = s->name != nullptr ? s->name : "";
      // Made once from frame 0; later calls reuse it by name.
      if (!CSkeletonInstance_FindAttachment(si, slot, name))
        CSkeletonInstance_AttachSprite(si, name, sprite, 0, static_cast<float>(s->xOrigin),
                                       static_cast<float>(s->yOrigin), 1, 1, 0, 0xFFFFFF, 1);
      // Runs for a found attachment and a newly made one alike, because making the attachment and
      // putting it in the slot are separate steps.
      CSkeletonInstance_SetAttachment(si, slot, name, false);
    }
  }
  Real(result, 1);
}

// Shared by both create built-ins. It reads arguments 0 to 7 without checking the count, so the
// caller must have done that. The result is 1 only if the attachment was really made; every other
// way out leaves -1.
void Create(RValue* result, CInstance* self, RValue* args, uint32_t colour, float alpha) {
  Real(result, -1);
  if (Own(self) == nullptr) return;
  const int32_t sprite = Arg_GetInt32(args, 1);
  const int32_t frame = Arg_GetInt32(args, 2);
  CSprite* s = Sprite_Data(sprite);
  // A negative frame is refused here and does not stand for the instance's current frame. There is
  // no upper limit at this point.
  if (s == nullptr || frame < 0) return;
  // Other sprite kinds are reported on the main console only. No runtime error is raised, and the
  // script sees -1.
  if (s->kind != kSpriteKind_Bitmap) {
    MainConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                        s->name != nullptr ? s->name : "");
    return;
  }
  const char* name = Arg_GetString(args, 0);
  // A braced list is evaluated from left to right, so arguments 3 to 7 are converted in order. As
  // separate arguments of the call below, their order would be unspecified.
  const float place[5] = {F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7)};
  // The attachment takes the sprite by index: the conversions may have deleted it.
  CSkeletonInstance* si = Own(self);
  if (si != nullptr && CSkeletonInstance_AttachSprite(si, name, sprite, frame, place[0], place[1], place[2], place[3],
                                                      place[4], colour, alpha))
    Real(result, 1);
}
KW_BUILTIN(F_AttachmentCreate) {
  Real(result, -1);
  KW_NEED_ARGS(8);
  // The short form equals the ten-argument one called with colour 16777215 (0xFFFFFF) and alpha 1.
  Create(result, self, args, 0xFFFFFF, 1);
}
KW_BUILTIN(F_AttachmentCreateColour) {
  Real(result, -1);
  KW_NEED_ARGS(10);
  // Arguments 8 and 9 are converted here, before Create tests for a skeleton, so their conversions
  // run even when there is none.
  Create(result, self, args, static_cast<uint32_t>(Arg_GetInt32(args, 8)), F(args, 9));
}

KW_BUILTIN(F_CollisionDrawSet) {
  Real(result, -1);
  KW_NEED_ARGS(1);
  if (CSkeletonInstance* si = Own(self)) {
    si->drawBounds = Arg_GetBool(args, 0);
    Real(result, 1);
  }
}

// ---- bones and slots --------------------------------------------------------------------------------

template <bool (*Op)(CSkeletonInstance*, const char*, int32_t)>
KW_BUILTIN(F_Bone) {
  // One body serves the four bone built-ins. Op is fixed at compile time in kRows, which makes
  // each instantiation a plain function the table can hold. A script sees -1 for no skeleton, 0
  // when Op returns false and 1 when it returns true.
  Real(result, -1);
  KW_NEED_ARGS(2);
  if (Own(self) == nullptr) return;
  const char* bone = Arg_GetString(args, 0);
  const int32_t map = Arg_GetInt32(args, 1);
  if (CSkeletonInstance* si = Own(self)) Real(result, Op(si, bone, map) ? 1 : 0);
}
// Op accepts only a function of exactly this signature. Going through a wrapper lets the normal
// conversions of a call apply to the getter.
bool GetData(CSkeletonInstance* si, const char* b, int32_t m) { return CSkeletonInstance_GetBoneData(si, b, m); }
bool GetState(CSkeletonInstance* si, const char* b, int32_t m) { return CSkeletonInstance_GetBoneState(si, b, m); }

KW_BUILTIN(F_SlotColourSet) {
  Real(result, -1);
  KW_NEED_ARGS(3);
  if (Own(self) == nullptr) return;
  const char* slot = Arg_GetString(args, 0);
  // The cast keeps the 32 bits as they are, so an argument of -1 becomes 0xFFFFFFFF.
  const auto colour = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  const float alpha = F(args, 2);
  if (CSkeletonInstance* si = Own(self)) {
    // Colour and alpha are two separate operations. Both wait until all three arguments are
    // converted, so a conversion that removes the skeleton cannot leave the slot half changed.
    CSkeletonInstance_SetSlotColour(si, slot, colour);
    CSkeletonInstance_SetSlotAlpha(si, slot, alpha);
    Real(result, 1);
  }
}
KW_BUILTIN(F_SlotColourGet) {
  Real(result, -1);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const char* slot = Arg_GetString(args, 0);
  if (CSkeletonInstance* si = Own(self)) Real(result, CSkeletonInstance_GetSlotColour(si, slot));
}
KW_BUILTIN(F_SlotAlphaGet) {
  Real(result, -1);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const char* slot = Arg_GetString(args, 0);
  if (CSkeletonInstance* si = Own(self)) Real(result, CSkeletonInstance_GetSlotAlpha(si, slot));
}
KW_BUILTIN(F_SlotDataInstance) {
  Real(result, -1);
  KW_NEED_ARGS(1);
  if (Own(self) == nullptr) return;
  const int32_t list = Arg_GetInt32(args, 0);
  CSkeletonInstance* si = Own(self);
  // The skeleton is tested first, so an instance without one returns -1 silently, even if the list
  // is missing too.
  if (si == nullptr || !ListValid(list)) return;
  CSkeletonInstance_ListSlotData(si, list);
  Real(result, 1);
}

// ---- bounds ------------------------------------------------------------------------------------------

KW_BUILTIN(F_GetMinMax) {
  // The zeros are the answer when there is no skeleton: a script gets an array of four numbers
  // either way and can index it without a check.
  float box[4] = {0, 0, 0, 0};
  if (CSkeletonInstance* si = Own(self)) CSkeletonInstance_GetMinMax(si, box);
  RValue_SetNewArray(result);
  for (int i = 0; i < 4; ++i) {
    // A fresh value is used for each element. It holds only a number, so it needs no RValue_Free,
    // unlike the string in F_GetBounds.
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetReal(&v, box[i]);
    RValue_ArraySetElement(result, &v, i);
  }
}
KW_BUILTIN(F_GetNumBounds) {
  CSkeletonInstance* si = Own(self);
  Real(result, si != nullptr ? CSkeletonInstance_GetBoundsCount(si) : 0);
}
KW_BUILTIN(F_GetBounds) {
  std::string name;
  std::vector<float> points;
  // Index 0 is just a filler when there is no argument or no skeleton. The repeated argc test
  // below stops it from being taken as a request for polygon 0.
  const int32_t index = Own(self) != nullptr && argc >= 1 ? Arg_GetInt32(args, 0) : 0;
  CSkeletonInstance* si = Own(self);
  const bool ok = si != nullptr && argc >= 1 && CSkeletonInstance_GetBoundsPolygon(si, index, &name, &points);
  // The array is made only after the argument conversion and the lookup, and it is made on failure
  // too: the script then gets a count of 0 and an empty name.
  RValue_SetNewArray(result);
  RValue v;
  RValue_InitUnset(&v);
  // The vector holds x and y in turn, so half its size is the number of points. A polygon of 4
  // points has 8 floats: element 0 is 4, element 1 the name, and elements 2 to 9 the coordinates.
  RValue_SetReal(&v, ok ? static_cast<double>(points.size() / 2) : 0.0);
  RValue_ArraySetElement(result, &v, 0);
  RValue_SetString(&v, ok ? name.c_str() : "");
  RValue_ArraySetElement(result, &v, 1);
  // Releases the string that v held, now that it has been stored in the array. The number it held
  // before needed no release.
  RValue_Free(&v);
  // Testing ok in the condition keeps out anything a failed lookup may have left in points.
  for (size_t i = 0; ok && i < points.size(); ++i) {
    RValue p;
    RValue_InitUnset(&p);
    RValue_SetReal(&p, points[i]);
    RValue_ArraySetElement(result, &p, static_cast<int>(i + 2));
  }
}

KW_BUILTIN(F_FindSlot) {
  // The result stays undefined even on success, because the slots found are delivered through the
  // list in argument 2.
  RValue_SetUndefined(result);
  KW_NEED_ARGS(3);
  if (Own(self) == nullptr) return;
  const int32_t list = Arg_GetInt32(args, 2);
  const float x = F(args, 0), y = F(args, 1);
  CSkeletonInstance* si = Own(self);
  if (si == nullptr || !ListValid(list)) return;
  // Frame count of track 0 for the sprite shown now. It is read after the conversions, which may
  // have changed sprite_index.
  const float n = CSkeletonInstance_GetTrackFrame(si, self->sprite_index, 0);
  float frame = self->image_index;
  // Wraps image_index into the range from 0 up to n. fmod keeps the sign of its first operand,
  // hence the correction: with n = 8, 9.5 becomes 1.5, while -1.5 stays -1.5 and then becomes 6.5.
  // Without the guard, n = 0 would give NaN; in that case the frame is passed on as it is.
  if (n > 0) {
    frame = std::fmod(frame, n);
    if (frame < 0) frame += n;
  }
  // The instance's own position, scale and angle place the skeleton, while x and y are the point
  // the script asks about. Both must be in the same coordinates.
  CSkeletonSprite_FindSlotsAt(self->sprite_index, si, nullptr, nullptr, frame, self->x, self->y, self->image_xscale,
                              self->image_yscale, self->image_angle, x, y, list);
}

// ---- sprite lists ---------------------------------------------------------------------------------------

// False when the sprite or the list is not usable (reported).
template <void (*List)(const CSkeletonSprite*, int32_t)>
bool SpriteList(RValue* result, RValue* args, const char* error) {
  // The result stays -1 even after the list was filled. Success is told only by the return value,
  // which F_SlotData alone turns into 1. The caller must have checked that two arguments are
  // present.
  Real(result, -1);
  const int32_t sprite = Arg_GetInt32(args, 0);
  const int32_t list = Arg_GetInt32(args, 1);
  // Taken after both reads: the list's valueOf may delete the sprite.
  const CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  // A missing sprite and one whose skeleton data is not valid give the same message, which the
  // caller supplies.
  if (s == nullptr || !s->Valid()) {
    Error_ReportRuntime(error, false);
    return false;
  }
  // Checked after the sprite, so when both are bad only the sprite is reported.
  if (!ListValid(list)) return false;
  List(s, list);
  return true;
}
KW_BUILTIN(F_AnimationList) {
  Real(result, -1);
  KW_NEED_ARGS(2);
  SpriteList<CSkeletonSprite_ListAnimations>(result, args, "skeleton_animation_list: Sprite is not a Skeleton");
}
KW_BUILTIN(F_SkinList) {
  Real(result, -1);
  KW_NEED_ARGS(2);
  SpriteList<CSkeletonSprite_ListSkins>(result, args, "skeleton_skin_list: Sprite is not a Skeleton");
}
KW_BUILTIN(F_BoneList) {
  Real(result, -1);
  KW_NEED_ARGS(2);
  SpriteList<CSkeletonSprite_ListBones>(result, args, "skeleton_bone_list: Sprite is not a Skeleton");
}
KW_BUILTIN(F_SlotList) {
  Real(result, -1);
  KW_NEED_ARGS(2);
  SpriteList<CSkeletonSprite_ListSlots>(result, args, "skeleton_slot_list: Sprite is not a Skeleton");
}
KW_BUILTIN(F_SlotData) {
  Real(result, -1);
  KW_NEED_ARGS(2);
  if (SpriteList<CSkeletonSprite_ListSlotData>(result, args, "skeleton_slot_map: Sprite is not a Skeleton"))
    Real(result, 1);
}

// ---- draws ------------------------------------------------------------------------------------------------

// Arguments 1 to 10 of the skeleton draws: animation, skin, frame, x, y, xscale, yscale, angle,
// colour and alpha. Read before any skeleton is taken: a conversion may change the sprite.
struct DrawArgs {
  // Reads as far as args[10], so the built-in must have required eleven arguments first. Members
  // are initialised in the order they are declared, which therefore is the order of the
  // conversions; keep the two lists alike.
  explicit DrawArgs(RValue* args)
      : animation(NameOrNull(args, 1)), skin(NameOrNull(args, 2)), f{F(args, 3), F(args, 4), F(args, 5),
                                                                     F(args, 6), F(args, 7), F(args, 8)},
        colour(static_cast<uint32_t>(Arg_GetInt32(args, 9))), alpha(F(args, 10)) {}
  const char* animation;
  const char* skin;
  // Element i holds argument i + 3: f[0] is the frame, f[1] and f[2] the position, f[3] and f[4]
  // the scales and f[5] the angle.
  float f[6];
  uint32_t colour;
  float alpha;
};

KW_BUILTIN(F_DrawSkeleton) {
  // The skeleton draws never change this: -1 is the result after a successful draw as well.
  Real(result, -1);
  KW_NEED_ARGS(11);
  const int32_t sprite = Arg_GetInt32(args, 0);
  const DrawArgs d(args);
  // The caller's own skeleton when it shows this sprite, else a temporary one.
  CInstance* instance = Variable_AsInstance(self);
  // sprite_index is compared only after all conversions, since they may change it. A caller
  // showing sprite 12 lends its skeleton to a draw of sprite 12; for a draw of sprite 5 it passes
  // null.
  CSkeletonInstance* si = instance != nullptr && instance->sprite_index == sprite ? Own(instance) : nullptr;
  CSkeletonSprite_DrawAnimated(sprite, d.animation, d.skin, d.f[0], d.f[1], d.f[2], d.f[3], d.f[4], d.f[5], d.colour,
                               d.alpha, si);
}
KW_BUILTIN(F_DrawSkeletonTime) {
  Real(result, -1);
  KW_NEED_ARGS(11);
  const int32_t sprite = Arg_GetInt32(args, 0);
  const DrawArgs d(args);
  // Takes the same argument layout as F_DrawSkeleton but passes no skeleton instance, even when
  // the caller shows this very sprite. Argument 3 goes in the frame's place.
  CSkeletonSprite_DrawTime(sprite, d.animation, d.skin, d.f[0], d.f[1], d.f[2], d.f[3], d.f[4], d.f[5], d.colour, d.alpha);
}
KW_BUILTIN(F_DrawSkeletonInstance) {
  Real(result, -1);
  KW_NEED_ARGS(11);
  const int32_t id = Arg_GetInt32(args, 0);
  const DrawArgs d(args);
  // A negative id is never looked up and ends in the same message as an unknown one. The lookup
  // follows the conversions, as script code run by them may remove the instance.
  CInstance* instance = id >= 0 ? InstanceIdMap_Find(id) : nullptr;
  if (instance == nullptr) {
    DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    return;
  }
  CSkeletonInstance* si = instance->GetSkeletonInstance();
  if (si == nullptr) {
    DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    return;
  }
  // Argument 0 is an instance here, so the sprite comes from that instance. Position, scale and
  // angle still come from the arguments, not from where the instance stands.
  CSkeletonSprite_DrawInstance(instance->sprite_index, si, d.animation, d.skin, d.f[0], d.f[1], d.f[2], d.f[3], d.f[4],
                               d.f[5], d.colour, d.alpha);
}
KW_BUILTIN(F_DrawSkeletonCollision) {
  Real(result, -1);
  // All nine arguments are required although the call below uses only 0 to 7, so leaving out the
  // colour means nothing is drawn.
  KW_NEED_ARGS(9);
  // The colour argument is read by position but lines take the draw colour.
  CSkeletonSprite_DrawCollision(Arg_GetInt32(args, 0), NameOrNull(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                F(args, 5), F(args, 6), F(args, 7));
}

// Each row gives the script name, the function and an argument count. Several names may share a
// function, as the colour and color spellings do. The functions test argc themselves, so a change
// to the arguments has to be made in both places.
const BuiltinRow kRows[] = {
    {"skeleton_animation_set", F_AnimationSet, 1},
    {"skeleton_animation_set_ext", F_AnimationSetExt, 2},
    {"skeleton_animation_get", F_AnimationGet, 0},
    {"skeleton_animation_get_ext", F_AnimationGet, 1},
    {"skeleton_animation_mix", F_AnimationMix, 3},
    {"skeleton_animation_clear", F_AnimationClear, 1},
    {"skeleton_animation_get_duration", F_AnimationGetDuration, 1},
    {"skeleton_animation_get_frames", F_AnimationGetFrames, 1},
    {"skeleton_animation_get_frame", F_AnimationGetFrame, 1},
    {"skeleton_animation_set_frame", F_AnimationSetFrame, 2},
    {"skeleton_skin_set", F_SkinSet, 2},
    {"skeleton_skin_get", F_SkinGet, 2},
    {"skeleton_attachment_get", F_AttachmentGet, 2},
    {"skeleton_attachment_set", F_AttachmentSet, 2},
    {"skeleton_attachment_create", F_AttachmentCreate, 8},
    {"skeleton_attachment_create_colour", F_AttachmentCreateColour, 10},
    {"skeleton_attachment_create_color", F_AttachmentCreateColour, 10},
    {"skeleton_collision_draw_set", F_CollisionDrawSet, 1},
    {"skeleton_bone_data_get", F_Bone<GetData>, 2},
    {"skeleton_bone_data_set", F_Bone<CSkeletonInstance_SetBoneData>, 2},
    {"skeleton_bone_state_get", F_Bone<GetState>, 2},
    {"skeleton_bone_state_set", F_Bone<CSkeletonInstance_SetBoneState>, 2},
    {"skeleton_slot_colour_set", F_SlotColourSet, 3},
    {"skeleton_slot_color_set", F_SlotColourSet, 3},
    {"skeleton_slot_colour_get", F_SlotColourGet, 1},
    {"skeleton_slot_color_get", F_SlotColourGet, 1},
    {"skeleton_slot_alpha_get", F_SlotAlphaGet, 1},
    {"skeleton_slot_data_instance", F_SlotDataInstance, 1},
    {"skeleton_get_minmax", F_GetMinMax, 0},
    {"skeleton_get_num_bounds", F_GetNumBounds, 0},
    {"skeleton_get_bounds", F_GetBounds, 1},
    {"skeleton_find_slot", F_FindSlot, 3},
    {"skeleton_animation_list", F_AnimationList, 2},
    {"skeleton_skin_list", F_SkinList, 2},
    {"skeleton_bone_list", F_BoneList, 2},
    {"skeleton_slot_list", F_SlotList, 2},
    {"skeleton_slot_data", F_SlotData, 2},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 11},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
};

}  // namespace

// The handlers and the table sit in an unnamed namespace, so this call is the way they reach the
// rest of the program.
void Skeleton_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
