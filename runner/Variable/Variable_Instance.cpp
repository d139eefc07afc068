// The built-in variables of the instance that runs the code: position and motion, identity and
// state, sprite and image, path and time line, and the read-only event maps and display values.
#include <cmath>

#include "runner/Code/Arguments.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Motion/Motion.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Path/Path.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Run/AsyncEventMaps.h"
#include "runner/Runner/GameClock.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// ---- position and motion -----------------------------------------------------------------

bool Get_x(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->x); }
// SetPosition takes both coordinates, so each axis setter passes the other one back unchanged.
// Position is written through that method and not by assigning s->x, unlike xprevious or xstart
// below, which are plain stores.
bool Set_x(CInstance* s, int32_t, RValue* v) {
  s->SetPosition(BuiltinVar_Single(v), s->y);
  return true;
}
bool Get_y(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->y); }
bool Set_y(CInstance* s, int32_t, RValue* v) {
  s->SetPosition(s->x, BuiltinVar_Single(v));
  return true;
}

// Generates a getter and a setter that touch the one field and nothing else. A variable whose
// write goes through other code needs another macro or its own setter, as x, hspeed and
// image_angle have. The name must match the row in kDefs, since RW pastes it into Get_ and Set_.
#define STORED_SINGLE(name, field)                                                           \
  bool Get_##name(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->field); } \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                                        \
    s->field = BuiltinVar_Single(v);                                                         \
    return true;                                                                             \
  }
STORED_SINGLE(xprevious, xprevious)
STORED_SINGLE(yprevious, yprevious)
STORED_SINGLE(xstart, xstart)
STORED_SINGLE(ystart, ystart)
STORED_SINGLE(friction, friction)
STORED_SINGLE(gravity, gravity)
STORED_SINGLE(gravity_direction, gravity_direction)
STORED_SINGLE(image_speed, image_speed)
#undef STORED_SINGLE

#define MOTION(name, setter)                                                                \
  bool Get_##name(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->name); } \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                                       \
    setter(s, BuiltinVar_Single(v));                                                        \
    return true;                                                                            \
  }
MOTION(hspeed, Motion_SetHspeed)
MOTION(vspeed, Motion_SetVspeed)
MOTION(speed, Motion_SetSpeed)
MOTION(direction, Motion_SetDirection)
#undef MOTION

// ---- identity and state ------------------------------------------------------------------

bool Get_in_collision_tree(CInstance* s, int32_t, RValue* r) {
  return BuiltinVar_Real(r, s->HasFlag(INSTANCE_IN_COLLISION_TREE) ? 1.0 : 0.0);
}
bool Get_object_index(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->object_index); }
bool Get_id(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->id); }

bool Get_alarm(CInstance* s, int32_t i, RValue* r) {
  // This getter and Set_alarm pass the index through the same BuiltinVar_Element call, so one
  // index names the same alarm for reading and for writing. Change both together.
  return BuiltinVar_Real(r, s->GetAlarm(BuiltinVar_Element(i, kInstanceAlarmCount)));
}
bool Set_alarm(CInstance* s, int32_t i, RValue* v) {
  // Rounds down, not towards zero: 2.7 gives 2 steps and -0.5 gives -1, where a bare cast would
  // give 0.
  const float floored = static_cast<float>(std::floor(static_cast<double>(BuiltinVar_Single(v))));
  // Truncation of a float outside the int range is undefined: such counts give 0.
  const int32_t steps = std::isfinite(floored) && floored > -2147483648.0f && floored < 2147483648.0f
                            ? static_cast<int32_t>(floored)
                            : 0;
  s->SetAlarm(BuiltinVar_Element(i, kInstanceAlarmCount), steps);
  return true;
}

bool Get_solid(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->HasFlag(INSTANCE_SOLID) ? 1.0 : 0.0); }
bool Set_solid(CInstance* s, int32_t, RValue* v) {
  // Switching on and switching off are not mirror images. On sets the flag, marks the bounds stale
  // and returns early; off clears the flag and may also take the instance out of the collision
  // tree.
  if (BuiltinVar_NonzeroFlag(v)) {
    s->instanceFlags |= INSTANCE_SOLID;
    s->MarkBoundsStale();
    return true;
  }
  s->instanceFlags &= ~INSTANCE_SOLID;
  const bool objectCollides =
      s->object != nullptr && (s->object->flags & (OBJECT_IN_COLLISION_PAIR | OBJECT_IN_COLLISION_TREE)) != 0;
  // The instance leaves the tree when neither reason to stay holds: the tree is not set to hold
  // everything, and the object carries neither collision flag. An instance with a null object
  // counts as not colliding, so it is removed unless the tree holds all.
  if (!CollisionTreeHoldsAll && !objectCollides) CollisionTree_Remove(s);
  return true;
}

// A flag bit of the instance; `truth` reads the written value as on or off.
#define FLAG_BIT(name, bit, truth)                                                                              \
  bool Get_##name(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->HasFlag(bit) ? 1.0 : 0.0); } \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                                                           \
    if (truth(v)) {                                                                                             \
      s->instanceFlags |= (bit);                                                                                \
    } else {                                                                                                    \
      s->instanceFlags &= ~(bit);                                                                               \
    }                                                                                                           \
    return true;                                                                                                \
  }
// These two test the written value with BuiltinVar_NonzeroFlag, while the time-line flags further
// down use BuiltinVar_Flag. The macro therefore takes the test as a parameter and has to stay
// defined until those lines.
FLAG_BIT(visible, INSTANCE_VISIBLE, BuiltinVar_NonzeroFlag)
FLAG_BIT(persistent, INSTANCE_PERSISTENT, BuiltinVar_NonzeroFlag)

bool Get_depth(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->depth); }
bool Set_depth(CInstance* s, int32_t, RValue* v) {
  const float d = BuiltinVar_Single(v);
  // Writing the depth the instance already has queues nothing, so a script that sets 100 on every
  // step adds the instance only when the value really changes. NaN counts as a change each time,
  // because it compares unequal even to itself.
  if (d != s->depth || std::isnan(d)) {
    s->depth = d;
    InstanceDepthChangeList.AppendOnce(s);
  }
  return true;
}

// The box is worked out on demand: if it is flagged stale, the read recomputes it before returning
// the edge. Without that check, a read after a change that marked the box stale would return the
// old edge. No setter is generated, so the four edges must be RO rows.
#define BBOX(name)                                                                \
  bool Get_##name(CInstance* s, int32_t, RValue* r) {                             \
    if (s->HasFlag(INSTANCE_BBOX_STALE)) Compute_BoundingBox(s, true);            \
    return BuiltinVar_Real(r, s->name);                                           \
  }
BBOX(bbox_left)
BBOX(bbox_right)
BBOX(bbox_top)
BBOX(bbox_bottom)
#undef BBOX

bool Get_layer(CInstance* s, int32_t, RValue* r) {
  // -1 means there is no layer to report. That covers an instance not flagged as on a layer, no
  // current room, an id the room does not know, and a layer marked automatic, whose id is held
  // back from scripts.
  double id = -1;
  if (s->HasFlag(INSTANCE_ON_LAYER) && CurrentRoom != nullptr) {
    const CLayer* layer = RoomLayers_FindLayerById(CurrentRoom, s->layer);
    if (layer != nullptr && !layer->automatic) id = layer->id;
  }
  return BuiltinVar_Real(r, id);
}
bool Set_layer(CInstance* s, int32_t, RValue* v) {
  const double n = BuiltinVar_Number(v);
  // The fraction is dropped, so 3.9 names layer 3.
  const int32_t id = Real_TruncateOrZero<int32_t>(n);
  // With no current room there is nothing to move the instance between, so the id is just
  // recorded. This branch does not set INSTANCE_ON_LAYER, and Get_layer answers -1 for as long as
  // that flag is clear.
  if (CurrentRoom == nullptr) {
    s->layer = id;
    return true;
  }
  RoomLayers_MoveInstanceToLayer(CurrentRoom, s, id);
  return true;
}

// ---- sprite and image ----------------------------------------------------------------------

bool Get_sprite_index(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->sprite_index); }
bool Set_sprite_index(CInstance* s, int32_t, RValue* v) {
  s->SetSpriteIndex(RValue_ToInt32(v));
  return true;
}
bool Get_image_index(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->GetImageIndex()); }
bool Set_image_index(CInstance* s, int32_t, RValue* v) {
  // The frame is stored with no comparison against the number of images, and reads go through
  // GetImageIndex instead of the field. Code that needs the frame as scripts see it should call
  // the method too.
  s->image_index = BuiltinVar_Single(v);
  return true;
}
bool Get_image_number(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->GetImageNumber()); }
bool Get_image_single(CInstance* s, int32_t, RValue* r) {
  // A still image reports its frame and a moving one reports -1. The comparison with 0 is exact,
  // so a speed of 0.01 already counts as moving.
  return BuiltinVar_Real(r, s->image_speed == 0.0f ? static_cast<double>(s->GetImageIndex()) : -1.0);
}
bool Set_image_single(CInstance* s, int32_t, RValue* v) {
  const double n = BuiltinVar_Number(v);
  // A negative number starts the animation at speed 1 and keeps the current frame; the speed in
  // force before the image was frozen is not restored. Zero or more freezes it: writing 3 sets the
  // speed to 0 and the frame to 3. Either way image_speed is overwritten, so a script that wants
  // another speed must set it afterwards.
  if (n < 0) {
    s->image_speed = 1.0f;
  } else {
    s->image_speed = 0.0f;
    s->image_index = static_cast<float>(n);
  }
  return true;
}

// Reads take the field directly, but each write calls the instance's own setter method. Assigning
// the field here, as STORED_SINGLE does, would bypass whatever the method does besides storing.
#define TRANSFORM(name, setter)                                                             \
  bool Get_##name(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->name); } \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                                       \
    s->setter(BuiltinVar_Single(v));                                                        \
    return true;                                                                            \
  }
TRANSFORM(image_xscale, SetImageXScale)
TRANSFORM(image_yscale, SetImageYScale)
TRANSFORM(image_angle, SetImageAngle)
TRANSFORM(image_alpha, SetImageAlpha)
#undef TRANSFORM

bool Get_image_blend(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->image_blend); }
bool Set_image_blend(CInstance* s, int32_t, RValue* v) {
  s->SetImageBlend(Arg_GetUInt32(v, 0));
  return true;
}
bool Get_mask_index(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, s->mask_index); }
bool Set_mask_index(CInstance* s, int32_t, RValue* v) {
  s->SetMaskIndex(BuiltinVar_SingleInteger(v));
  return true;
}

// Width/height (0/1) or origin (2/3) of the sprite, times the scale.
double SpriteMeasure(CInstance* s, int part) {
  // The part number indexes m, and its parity picks the axis: even parts (width, x origin) use the
  // horizontal scale, odd parts (height, y origin) the vertical one. A y origin of 16, part 3, at
  // image_yscale 0.5 gives 8.
  int32_t m[4] = {0, 0, 0, 0};
  // A sprite index without geometry measures 0 for all four variables, with no error.
  if (!Sprite_GetGeometry(s->sprite_index, &m[0], &m[1], &m[2], &m[3])) return 0;
  const float scale = (part % 2 == 0) ? s->image_xscale : s->image_yscale;
  // The sign of the scale survives: a width of 32 at image_xscale -2 gives -64. The instance's
  // angle plays no part, so this is not the extent of a rotated sprite.
  return static_cast<float>(m[part]) * scale;
}
bool Get_sprite_width(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, SpriteMeasure(s, 0)); }
bool Get_sprite_height(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, SpriteMeasure(s, 1)); }
bool Get_sprite_xoffset(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, SpriteMeasure(s, 2)); }
bool Get_sprite_yoffset(CInstance* s, int32_t, RValue* r) { return BuiltinVar_Real(r, SpriteMeasure(s, 3)); }

// ---- path and time line ------------------------------------------------------------------

#define PATH_READ(name, field)                                                  \
  bool Get_##name(CInstance* s, int32_t, RValue* r) {                           \
    return BuiltinVar_Real(r, Path_GetInstanceField(s->pathState, field));      \
  }
// The read half hands over the state block, which can be null, while the write half hands over the
// whole instance. What a write does for an instance without a block is thus decided in
// Path_SetInstanceField, not here.
#define PATH_SINGLE(name, field)                                                \
  PATH_READ(name, field)                                                        \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                           \
    Path_SetInstanceField(s, field, BuiltinVar_Single(v));                      \
    return true;                                                                \
  }
// For fields that hold whole numbers: the value goes through BuiltinVar_SingleInteger before it is
// stored. Reading is the same as for the other path fields.
#define PATH_SINGLE_INTEGER(name, field)                                        \
  PATH_READ(name, field)                                                        \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                           \
    Path_SetInstanceField(s, field, BuiltinVar_SingleInteger(v));               \
    return true;                                                                \
  }
// The read half stands alone here, so path_index must be an RO row. RW would refer to a
// Set_path_index that does not exist, and the table would not compile.
PATH_READ(path_index, kPathField_Index)
PATH_SINGLE(path_position, kPathField_Position)
PATH_SINGLE(path_positionprevious, kPathField_PositionPrevious)
PATH_SINGLE(path_speed, kPathField_Speed)
PATH_SINGLE(path_scale, kPathField_Scale)
PATH_SINGLE(path_orientation, kPathField_Orientation)
PATH_SINGLE_INTEGER(path_endaction, kPathField_EndAction)
PATH_SINGLE_INTEGER(timeline_index, kPathField_TimelineIndex)
// Without a block the two time-line numbers read -1, not the starting values a block gets.
#define TIMELINE_SINGLE(name, field)                                                                  \
  bool Get_##name(CInstance* s, int32_t, RValue* r) {                                                 \
    return BuiltinVar_Real(r, s->pathState != nullptr ? Path_GetInstanceField(s->pathState, field) : -1.0); \
  }                                                                                                   \
  bool Set_##name(CInstance* s, int32_t, RValue* v) {                                                 \
    Path_SetInstanceField(s, field, BuiltinVar_Single(v));                                            \
    return true;                                                                                      \
  }
TIMELINE_SINGLE(timeline_position, kPathField_TimelinePosition)
TIMELINE_SINGLE(timeline_speed, kPathField_TimelineSpeed)
#undef TIMELINE_SINGLE
#undef PATH_SINGLE_INTEGER
#undef PATH_SINGLE
#undef PATH_READ

FLAG_BIT(timeline_running, INSTANCE_TIMELINE_RUNNING, BuiltinVar_Flag)
FLAG_BIT(timeline_loop, INSTANCE_TIMELINE_LOOP, BuiltinVar_Flag)
#undef FLAG_BIT

// ---- event maps and display ----------------------------------------------------------------

bool Get_async_load(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Async_GetLoadMap()); }
// The instance parameter is left unnamed in this group, so none of these getters can read it. That
// is the condition for a row in kAnySelfDefs; a getter that follows s belongs in kDefs.
bool Get_event_data(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Async_GetEventDataMap()); }
bool Get_iap_data(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Async_GetIAPDataMap()); }
// The sample counts among 2, 4, 8 and 16 that the device supports, as their sum.
bool Get_display_aa(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_Display.supportedSampleMask); }
bool Get_delta_time(CInstance*, int32_t, RValue* r) {
  return BuiltinVar_Real(r, static_cast<double>(GameClock_GetDeltaTime()));
}
bool Get_webgl_enabled(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, 1); }

// The one name supplies the text that scripts use and, by token pasting, both functions. A row
// with a misspelt name fails to compile, and renaming a getter or setter also means renaming the
// script's variable.
#define RW(name) {#name, &Get_##name, &Set_##name}
// A null setter marks the variable as read-only.
#define RO(name) {#name, &Get_##name, nullptr}
// The getters and setters listed here follow s, so they need a running instance.
const BuiltinVariableDef kDefs[] = {
    RW(x), RW(y), RW(xprevious), RW(yprevious), RW(xstart), RW(ystart), RW(hspeed), RW(vspeed),
    RW(direction), RW(speed), RW(friction), RW(gravity), RW(gravity_direction), RO(in_collision_tree),
    RO(object_index), RO(id), RW(alarm), RW(solid), RW(visible), RW(persistent), RW(depth), RO(bbox_left),
    RO(bbox_right), RO(bbox_top), RO(bbox_bottom), RW(sprite_index), RW(image_index), RW(image_single),
    RO(image_number), RO(sprite_width), RO(sprite_height), RO(sprite_xoffset), RO(sprite_yoffset),
    RW(image_xscale), RW(image_yscale), RW(image_angle), RW(image_alpha), RW(image_blend), RW(image_speed),
    RW(mask_index), RO(path_index), RW(path_position), RW(path_positionprevious), RW(path_speed),
    RW(path_scale), RW(path_orientation), RW(path_endaction), RW(timeline_index), RW(timeline_position),
    RW(timeline_speed), RW(timeline_running), RW(timeline_loop), RW(layer),
};
// The game's own state among the instance variables: no instance is read.
const BuiltinVariableDef kAnySelfDefs[] = {
    RO(async_load), RO(event_data), RO(iap_data), RO(display_aa), RO(delta_time), RO(webgl_enabled),
};
#undef RO
#undef RW

}  // namespace

BuiltinVariableDefList BuiltinVariables_InstanceDefs() {
  // The table has static storage, so a list that points to it stays valid after the return.
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}

// A list of its own keeps the variables that can be read with no instance at hand apart from those
// that cannot.
BuiltinVariableDefList BuiltinVariables_AnySelfDefs() {
  return {kAnySelfDefs, static_cast<int32_t>(sizeof kAnySelfDefs / sizeof kAnySelfDefs[0])};
}
