// The room built-in variables: the current room and its requests, size, caption, speed and
// persistence, transitions, the active instances, and the room's legacy backgrounds.
#include <cmath>

#include "runner/Background/Background.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/GameClock.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// Answered by instance_id when there is no room or the index lies outside the active list.
constexpr int32_t kNoInstance = -4;

// ---- the room ---------------------------------------------------------------------------------

bool Get_room(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, CurrentRoomIndex); }
// CurrentRoomIndex is not assigned here. The converted index goes to Room_RequestGoto as a
// request, and the write reports true whatever becomes of it.
bool Set_room(CInstance*, int32_t, RValue* v) {
  Room_RequestGoto(BuiltinVar_Integer(v));
  return true;
}
bool Get_room_first(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Room_First()); }
bool Get_room_last(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, Room_Last()); }

// Room-based variables need a running room: without one reads give undefined, writes change
// nothing and report false.
#define ROOM_INTEGER(name, field)                                                                     \
  bool Get_##name(CInstance*, int32_t, RValue* r) {                                                   \
    return CurrentRoom != nullptr ? BuiltinVar_Real(r, CurrentRoom->field) : BuiltinVar_Undefined(r); \
  }                                                                                                   \
  bool Set_##name(CInstance*, int32_t, RValue* v) {                                                   \
    if (CurrentRoom == nullptr) return false;                                                         \
    CurrentRoom->field = BuiltinVar_Integer(v);                                                       \
    return true;                                                                                      \
  }
// Expands to Get_room_width and Set_room_width. The RW rows of kDefs paste the same two names, so
// a variable renamed here has to be renamed there as well.
ROOM_INTEGER(room_width, width)
ROOM_INTEGER(room_height, height)
#undef ROOM_INTEGER

bool Get_room_persistent(CInstance*, int32_t, RValue* r) {
  // The flag is turned into a number, so scripts read 1 or 0.
  return CurrentRoom != nullptr ? BuiltinVar_Real(r, CurrentRoom->persistent ? 1 : 0) : BuiltinVar_Undefined(r);
}
bool Set_room_persistent(CInstance*, int32_t, RValue* v) {
  if (CurrentRoom == nullptr) return false;
  CurrentRoom->persistent = BuiltinVar_Flag(v);
  return true;
}

// The caption can be null, since Set_room_caption stores null for a value that is not a string.
// RValue_SetString is then handed that null pointer.
bool Get_room_caption(CInstance*, int32_t, RValue* r) {
  if (CurrentRoom == nullptr) return BuiltinVar_Undefined(r);
  RValue_SetString(r, CurrentRoom->caption);
  return true;
}
// The room owns its caption as a separate heap copy, so the old one is freed on replacement. A
// value of another kind, such as a number, clears the caption to null and still counts as a
// successful write.
bool Set_room_caption(CInstance*, int32_t, RValue* v) {
  if (CurrentRoom == nullptr) return false;
  const char* text = RValue_Kind(v) == VALUE_STRING ? RValue_GetText(v) : nullptr;
  // The copy is made before the old caption is freed. If the incoming text pointed into the
  // current caption, freeing first would leave nothing valid to copy.
  char* copy = text != nullptr ? String_Duplicate(text) : nullptr;
  if (CurrentRoom->caption != nullptr) MemoryManager_Free(CurrentRoom->caption);
  CurrentRoom->caption = copy;
  return true;
}

// In game speed mode the room's own speed is ignored, and a value is returned even when no room is
// running.
bool Get_room_speed(CInstance*, int32_t, RValue* r) {
  if (GameClock_InGameSpeedMode()) return BuiltinVar_Real(r, BuiltinVar_GameSpeed());
  return CurrentRoom != nullptr ? BuiltinVar_Real(r, CurrentRoom->speed) : BuiltinVar_Undefined(r);
}
// The value is checked before the mode or the room is looked at, so a speed of 0 reports the error
// in both modes and also without a room.
bool Set_room_speed(CInstance*, int32_t, RValue* v) {
  const double n = BuiltinVar_Number(v);
  if (BuiltinVar_RoundInteger(n) < 1) {
    Error_ReportRuntime("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  if (GameClock_InGameSpeedMode()) {
    // The game speed receives the number with its fraction, while the room path below cuts it off:
    // 30.7 is passed on as 30.7 here but stored as 30 in a room.
    GameClock_SetGameSpeed(n);
    return true;
  }
  if (CurrentRoom == nullptr) return false;
  // n is at least 0.5 and inside the int range here; 0.5..1 would truncate to a speed of 0,
  // which the check above exists to prevent, so it becomes 1.
  const int32_t speed = static_cast<int32_t>(n);
  // For example, 0.7 gets past the rounded check, truncates to 0 and is stored as 1.
  CurrentRoom->speed = speed < 1 ? 1 : speed;
  return true;
}

bool Get_transition_kind(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, TransitionKind); }
// A write always ends with the kind at 0: writing 5 prints the message and the next read gives 0.
// It still reports true, so the script carries on as after any accepted write.
bool Set_transition_kind(CInstance*, int32_t, RValue* v) {
  TransitionKind = BuiltinVar_Integer(v);
  // The console may not exist, in which case the kind is reset without a message.
  if (DebugConsole != nullptr) {
    DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn.cpp "
        "SV_TransitionKind() .\n");
  }
  TransitionKind = 0;
  return true;
}
// Reads are fixed at 0, and the setter accepts a value without storing it, so scripts that assign
// this variable keep running.
bool Get_transition_steps(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, 0); }
bool Set_transition_steps(CInstance*, int32_t, RValue*) { return true; }

bool Get_instance_count(CInstance*, int32_t, RValue* r) {
  // Without a room the count is 0 rather than undefined, so a script loop up to instance_count
  // simply does not run.
  return BuiltinVar_Real(r, CurrentRoom != nullptr ? CurrentRoom->active.count : 0);
}
// The active instances form a linked list, so index i is reached by following next i times from
// the first. A script that reads every index therefore does quadratic work in a room with many
// instances. Positions follow the current list order and can shift when the list changes.
bool Get_instance_id(CInstance*, int32_t i, RValue* r) {
  if (CurrentRoom == nullptr || i < 0 || i >= CurrentRoom->active.count) return BuiltinVar_Real(r, kNoInstance);
  CInstance* instance = CurrentRoom->active.first;
  // The null test ends the walk if the list is shorter than its count says; the result is then
  // kNoInstance, as for an index out of range.
  for (int32_t n = 0; n < i && instance != nullptr; ++n) instance = instance->next;
  return BuiltinVar_Real(r, instance != nullptr ? instance->id : kNoInstance);
}

// ---- legacy backgrounds ------------------------------------------------------------------------

bool Get_background_color(CInstance*, int32_t, RValue* r) {
  return CurrentRoom != nullptr ? BuiltinVar_Real(r, CurrentRoom->backgroundColour) : BuiltinVar_Undefined(r);
}
bool Set_background_color(CInstance*, int32_t, RValue* v) {
  if (CurrentRoom == nullptr) return false;
  // The colour is stored unsigned, so a negative integer wraps to its 32-bit pattern and reads
  // back as a large positive number.
  CurrentRoom->backgroundColour = static_cast<uint32_t>(BuiltinVar_Integer(v));
  return true;
}
bool Get_background_showcolor(CInstance*, int32_t, RValue* r) {
  return CurrentRoom != nullptr ? BuiltinVar_Real(r, CurrentRoom->showBackgroundColour ? 1 : 0) : BuiltinVar_Undefined(r);
}
bool Set_background_showcolor(CInstance*, int32_t, RValue* v) {
  if (CurrentRoom == nullptr) return false;
  CurrentRoom->showBackgroundColour = BuiltinVar_Flag(v);
  return true;
}

// Finds the room's background for a script index, which goes through BuiltinVar_Element with the
// array's size before it is used. The pointer leads into the current room itself, so fetch it anew
// on each access and do not keep it across a room change. Null means that no room is running.
RoomBackground* Background(int32_t i) {
  if (CurrentRoom == nullptr) return nullptr;
  return &CurrentRoom->backgrounds[BuiltinVar_Element(i, kRoomBackgroundCount)];
}

// Builds the getter and setter of one background field. The convert argument turns the script
// value into a number or flag, and type must match the field's declared type, because the cast
// hides a mismatch from the compiler.
#define BG_FIELD(name, field, convert, type)                                      \
  bool Get_##name(CInstance*, int32_t i, RValue* r) {                             \
    RoomBackground* b = Background(i);                                            \
    return b != nullptr ? BuiltinVar_Real(r, b->field) : BuiltinVar_Undefined(r); \
  }                                                                               \
  bool Set_##name(CInstance*, int32_t i, RValue* v) {                             \
    RoomBackground* b = Background(i);                                            \
    if (b == nullptr) return false;                                               \
    b->field = static_cast<type>(convert(v));                                     \
    return true;                                                                  \
  }
// For this row the getter answers 1 or 0, and the setter stores what BuiltinVar_Flag makes of the
// value.
BG_FIELD(background_visible, visible, BuiltinVar_Flag, bool)
BG_FIELD(background_foreground, foreground, BuiltinVar_Flag, bool)
BG_FIELD(background_htiled, htiled, BuiltinVar_Flag, bool)
BG_FIELD(background_vtiled, vtiled, BuiltinVar_Flag, bool)
BG_FIELD(background_index, index, BuiltinVar_Integer, int32_t)
BG_FIELD(background_blend, blend, BuiltinVar_Integer, uint32_t)
BG_FIELD(background_x, x, BuiltinVar_Single, float)
BG_FIELD(background_y, y, BuiltinVar_Single, float)
BG_FIELD(background_xscale, xscale, BuiltinVar_Single, float)
BG_FIELD(background_yscale, yscale, BuiltinVar_Single, float)
BG_FIELD(background_hspeed, hspeed, BuiltinVar_Single, float)
BG_FIELD(background_vspeed, vspeed, BuiltinVar_Single, float)
BG_FIELD(background_alpha, alpha, BuiltinVar_Single, float)
#undef BG_FIELD

// Width (true) or height of background i's asset; 0 when it does not exist.
double BackgroundSize(int32_t i, bool width) {
  // The size belongs to the asset named by the background's index; xscale and yscale are not
  // applied. With no room the answer is 0, where the other indexed background variables give
  // undefined.
  RoomBackground* b = Background(i);
  int32_t w = 0, h = 0;
  if (b == nullptr || !Background_GetSize(b->index, &w, &h)) return 0;
  return width ? w : h;
}
bool Get_background_width(CInstance*, int32_t i, RValue* r) { return BuiltinVar_Real(r, BackgroundSize(i, true)); }
bool Get_background_height(CInstance*, int32_t i, RValue* r) { return BuiltinVar_Real(r, BackgroundSize(i, false)); }

// The script name is the stringized argument, so it cannot drift from the accessor names. A row
// without a matching getter and setter does not compile.
#define RW(name) {#name, &Get_##name, &Set_##name}
// A null setter is how a row says that the variable has no write function.
#define RO(name) {#name, &Get_##name, nullptr}
// The two British spellings are written out because they share the accessors of the American ones.
// A write to background_colour is thus seen by background_color.
const BuiltinVariableDef kDefs[] = {
    RW(room), RO(room_first), RO(room_last), RW(transition_kind), RW(transition_steps), RO(instance_count),
    RO(instance_id), RW(room_width), RW(room_height), RW(room_caption), RW(room_speed), RW(room_persistent),
    RW(background_color), RW(background_showcolor),
    {"background_colour", &Get_background_color, &Set_background_color},
    {"background_showcolour", &Get_background_showcolor, &Set_background_showcolor},
    RW(background_visible), RW(background_foreground), RW(background_index), RW(background_x),
    RW(background_y), RO(background_width), RO(background_height), RW(background_htiled),
    RW(background_vtiled), RW(background_xscale), RW(background_yscale), RW(background_hspeed),
    RW(background_vspeed), RW(background_blend), RW(background_alpha),
};
#undef RO
#undef RW

}  // namespace

// The count is computed from the array, so a new row needs no other change here. The list refers
// to kDefs, which lives as long as the program.
BuiltinVariableDefList BuiltinVariables_RoomDefs() {
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}
