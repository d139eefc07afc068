// The room_* resource built-ins: creating rooms at run time and editing room records.
#include <algorithm>
#include <cstdint>

#include "runner/Background/Background.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/Camera.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/GameFile.h"

namespace {

// The room built-ins read their other arguments before they take the room: an object's valueOf
// may replace the record with room_assign, which frees the old one.
CRoomClass* RoomArg(RValue* args) { return Room_Get(Arg_GetInt32(args, 0)); }

// The view of the room in argument 0 whose index is v, or null outside 0..7.
RoomView* ViewOf(RValue* args, int32_t v) {
  CRoomClass* room = RoomArg(args);
  // Covers an unknown room as well as a bad index, so callers need only one null test. The index
  // is checked before it reaches the array.
  if (room == nullptr || v < 0 || v >= kRoomViewCount) return nullptr;
  return &room->views[v];
}

// A definition's view cameras outlive the room that made them: the copy marked them temporary, and a
// freed camera's id would soon name an unrelated one.
void KeepViewCameras(CRoomClass* room) {
  // Lets callers pass the result of Room_Get directly, without testing it first.
  if (room == nullptr) return;
  for (const RoomView& view : room->views) {
    // -1 means the view has no camera. An id that the camera manager no longer knows is skipped
    // just as quietly.
    if (view.camera == -1) continue;
    if (CCamera* camera = CameraManager_Find(view.camera)) camera->temporary = false;
  }
}

// The field owns its text: the old copy is freed and a new one made, so the caller's string need
// not outlive the call. A null text empties the field. Because the free comes first, text must not
// point into the field's current buffer.
void ReplaceText(char*& field, const char* text) {
  if (field != nullptr) MemoryManager_Free(field);
  field = text != nullptr ? String_Duplicate(text) : nullptr;
}

KW_BUILTIN(F_room_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Room_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_room_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Room_GetName(Arg_GetInt32(args, 0)));
}

// Answers with the number Room_AddNew gives for the new room.
KW_BUILTIN(F_room_add) { RValue_SetReal(result, Room_AddNew()); }

KW_BUILTIN(F_room_duplicate) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // An unknown source answers -1 and leaves the room table as it was.
  if (!Room_Exists(index)) {
    RValue_SetReal(result, -1);
    return;
  }
  const int32_t copy = Room_Duplicate(index);
  // The copy is a lasting definition, so its cameras must lose the temporary mark before anything
  // can free them.
  KeepViewCameras(Room_Get(copy));
  RValue_SetReal(result, copy);
}

KW_BUILTIN(F_room_assign) {
  KW_NEED_ARGS(2);
  const int32_t destination = Arg_GetInt32(args, 0);
  // If the assignment fails, the error is reported and the cameras are left alone.
  if (!Room_Assign(destination, Arg_GetInt32(args, 1))) {
    Error_ReportRuntime("Error assigning a room.", false);
    return;
  }
  // The destination is looked up only now, since the assignment may have replaced its record and
  // an earlier pointer would be stale.
  KeepViewCameras(Room_Get(destination));
}

// The room_set_* built-ins of one field: the record's field takes the second argument when the
// room exists.
template <int32_t CRoomClass::*Field>
KW_BUILTIN(F_room_set_number) {
  // The field is a template argument, so one body serves width and height. The value is read
  // before the room is looked up, and an unknown room is ignored without an error.
  KW_NEED_ARGS(2);
  const int32_t value = Arg_GetInt32(args, 1);
  if (CRoomClass* room = RoomArg(args)) room->*Field = value;
}

template <bool CRoomClass::*Field>
KW_BUILTIN(F_room_set_flag) {
  // The same pattern for the boolean fields, such as persistent and viewsEnabled.
  KW_NEED_ARGS(2);
  const bool value = Arg_GetBool(args, 1);
  if (CRoomClass* room = RoomArg(args)) room->*Field = value;
}

template <char* CRoomClass::*Field>
KW_BUILTIN(F_room_set_text) {
  // The text version goes through ReplaceText, because a plain assignment would leak the old
  // string and keep a pointer the record doesn't own.
  KW_NEED_ARGS(2);
  const char* text = Arg_GetString(args, 1);
  if (CRoomClass* room = RoomArg(args)) ReplaceText(room->*Field, text);
}

KW_BUILTIN(F_room_set_background_color) {
  KW_NEED_ARGS(3);
  const int32_t colour = Arg_GetInt32(args, 1);
  const bool show = Arg_GetBool(args, 2);
  CRoomClass* room = RoomArg(args);
  if (room == nullptr) return;
  // The script value is kept bit for bit: a negative number such as -1 becomes 0xFFFFFFFF.
  room->backgroundColour = static_cast<uint32_t>(colour);
  room->showBackgroundColour = show;
}

KW_BUILTIN(F_room_set_background) {
  KW_NEED_ARGS(12);
  const int32_t b = Arg_GetInt32(args, 1);
  // A bad slot ends the call before arguments 2 to 11 are read, so conversions on those don't run.
  if (b < 0 || b >= kRoomBackgroundCount) {
    (void)RoomArg(args);  // still read, as the room argument of every member is
    return;
  }
  // The new background is assembled in a local first. Reading the arguments may run script code,
  // so no pointer into the room is held until all of them are in.
  RoomBackground value;
  value.visible = Arg_GetBool(args, 2);
  value.foreground = Arg_GetBool(args, 3);
  value.index = Arg_GetInt32(args, 4);
  value.x = Arg_GetFloat(args, 5);
  value.y = Arg_GetFloat(args, 6);
  value.htiled = Arg_GetBool(args, 7);
  value.vtiled = Arg_GetBool(args, 8);
  value.hspeed = Arg_GetFloat(args, 9);
  value.vspeed = Arg_GetFloat(args, 10);
  value.alpha = Arg_GetFloat(args, 11);
  CRoomClass* room = RoomArg(args);
  if (room == nullptr) return;
  // The scales go back to 1 (the value's own); the blend colour stays.
  RoomBackground& back = room->backgrounds[b];
  // Must come before the assignment below, which overwrites the whole slot and would otherwise
  // lose the blend colour.
  value.blend = back.blend;
  back = value;
}

KW_BUILTIN(F_room_set_view) {
  KW_NEED_ARGS(16);
  // Only read here; the range check waits until ViewOf. A bad view index therefore still has all
  // the other arguments read, unlike a bad slot in room_set_background.
  const int32_t v = Arg_GetInt32(args, 1);
  RoomView value;
  value.visible = Arg_GetBool(args, 2);
  value.x = Arg_GetFloat(args, 3);
  value.y = Arg_GetFloat(args, 4);
  value.width = Arg_GetFloat(args, 5);
  value.height = Arg_GetFloat(args, 6);
  value.portX = Arg_GetInt32(args, 7);
  value.portY = Arg_GetInt32(args, 8);
  value.portWidth = Arg_GetInt32(args, 9);
  value.portHeight = Arg_GetInt32(args, 10);
  value.hborder = Arg_GetInt32(args, 11);
  value.vborder = Arg_GetInt32(args, 12);
  value.hspeed = Arg_GetInt32(args, 13);
  value.vspeed = Arg_GetInt32(args, 14);
  value.object = Arg_GetInt32(args, 15);
  // The pointer is taken after the last argument read, so it can't be left pointing into a
  // replaced record.
  RoomView* view = ViewOf(args, v);
  if (view == nullptr) return;
  // The angle, surface and camera stay.
  value.angle = view->angle;
  // Each field that no argument supplies has to be carried over by hand, because the whole view is
  // replaced below. A new field in RoomView without an argument would need a line here too.
  value.surface = view->surface;
  value.camera = view->camera;
  *view = value;
}

KW_BUILTIN(F_room_set_viewport) {
  KW_NEED_ARGS(7);
  const int32_t v = Arg_GetInt32(args, 1);
  const bool visible = Arg_GetBool(args, 2);
  // A braced list is evaluated from left to right, so arguments 3 to 6 are read in that order.
  const int32_t port[4] = {Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6)};
  RoomView* view = ViewOf(args, v);
  if (view == nullptr) return;
  // Only these five fields are written, in place, so the view's position, size, borders and camera
  // stay as they were.
  view->visible = visible;
  view->portX = port[0];
  view->portY = port[1];
  view->portWidth = port[2];
  view->portHeight = port[3];
}

KW_BUILTIN(F_room_get_viewport) {
  KW_NEED_ARGS(2);
  // The view index is read before ViewOf runs, which keeps the room lookup last here as well.
  const RoomView* view = ViewOf(args, Arg_GetInt32(args, 1));
  // The answer has five entries even when the room or view doesn't exist; then they are all 0. The
  // order is visible, x, y, width, height, so a script can't tell a missing view from a hidden one
  // with an empty port.
  double values[5] = {0, 0, 0, 0, 0};
  if (view != nullptr) {
    values[0] = view->visible ? 1 : 0;
    values[1] = view->portX;
    values[2] = view->portY;
    values[3] = view->portWidth;
    values[4] = view->portHeight;
  }
  RValue_SetRealArray(result, values, 5);
}

KW_BUILTIN(F_room_get_camera) {
  KW_NEED_ARGS(2);
  const RoomView* view = ViewOf(args, Arg_GetInt32(args, 1));
  // -1 stands both for a view without a camera and for a room or view that doesn't exist.
  RValue_SetReal(result, view != nullptr ? view->camera : -1);
}

KW_BUILTIN(F_room_set_camera) {
  KW_NEED_ARGS(3);
  const int32_t v = Arg_GetInt32(args, 1);
  const int32_t camera = Arg_GetInt32(args, 2);
  // Only the id is stored; it isn't checked against the camera manager, and the camera's temporary
  // mark is not changed. Storing -1 leaves the view without a camera.
  if (RoomView* view = ViewOf(args, v)) view->camera = camera;
}

KW_BUILTIN(F_room_instance_add) {
  KW_NEED_ARGS(4);
  const float x = Arg_GetFloat(args, 1);
  const float y = Arg_GetFloat(args, 2);
  const int32_t object = Arg_GetInt32(args, 3);
  CRoomClass* room = RoomArg(args);
  // An unknown room answers -1; otherwise the answer is what AddInstanceRecord returns for the new
  // record.
  RValue_SetReal(result, room != nullptr ? room->AddInstanceRecord(x, y, object) : -1);
}

// The records stay: clearing them was never part of this runner's behaviour.
KW_BUILTIN(F_room_instance_clear) {
  KW_NEED_ARGS(1);
  (void)RoomArg(args);
}

// Shared by room_tile_add and room_tile_add_ext.
void AddTile(RValue* result, RValue* args, float xscale, float yscale, uint32_t colour) {
  // Arguments 1 to 8 mean the same in both callers. The extra ones of the ext form arrive already
  // converted as scale and colour.
  const int32_t back = Arg_GetInt32(args, 1);
  const int32_t left = Arg_GetInt32(args, 2);
  const int32_t top = Arg_GetInt32(args, 3);
  const int32_t width = Arg_GetInt32(args, 4);
  const int32_t height = Arg_GetInt32(args, 5);
  const int32_t x = Arg_GetInt32(args, 6);
  const int32_t y = Arg_GetInt32(args, 7);
  const int32_t depth = Arg_GetInt32(args, 8);
  CRoomClass* room = RoomArg(args);
  // Tested before the room, so a missing background is reported even when the room is missing too.
  if (!Background_Exists(back)) {
    Error_ReportRuntime("Background does not exist.", false);
    RValue_SetReal(result, -1);
    return;
  }
  // An unknown room gives -1 without an error report, in contrast to an unknown background.
  if (room == nullptr) {
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, room->AddTile(back, left, top, width, height, x, y, depth, xscale, yscale, colour));
}

KW_BUILTIN(F_room_tile_add) {
  KW_NEED_ARGS(9);
  // The short form is the ext form at scale 1 with an opaque white blend, where the top byte 0xFF
  // is the alpha.
  AddTile(result, args, 1.0f, 1.0f, 0xFFFFFFFFu);
}

KW_BUILTIN(F_room_tile_add_ext) {
  KW_NEED_ARGS(12);
  // Arguments 9 to 11 are converted here, before AddTile reads 1 to 8 and finally the room in
  // argument 0.
  const float xscale = Arg_GetFloat(args, 9);
  const float yscale = Arg_GetFloat(args, 10);
  // Out-of-range alpha is limited, not refused: 2 becomes 1 and -1 becomes 0. That keeps the
  // scaled value within one byte.
  const float alpha = std::clamp(Arg_GetFloat(args, 11), 0.0f, 1.0f);
  // NaN comes through the clamp unchanged; the saturating conversion makes it 0.
  const auto top = static_cast<uint32_t>(Real_TruncateSaturating<int32_t>(alpha * 255.0f));
  // Alpha goes in the top byte over white. For 0.5, 127.5 is truncated to 127, which gives
  // 0x7FFFFFFF.
  AddTile(result, args, xscale, yscale, (top << 24) | 0xFFFFFFu);
}

KW_BUILTIN(F_room_tile_clear) {
  KW_NEED_ARGS(1);
  // An unknown room is ignored, and the call sets no result.
  if (CRoomClass* room = RoomArg(args)) room->ClearTiles();
}

// Names available in both data formats. room_name is a second name for room_get_name, and both
// colour spellings share a handler. The member pointers in the rows choose which field each shared
// template writes.
const BuiltinRow kRows[] = {
    {"room_exists", F_room_exists, 1},
    {"room_get_name", F_room_get_name, 1},
    {"room_name", F_room_get_name, 1},
    {"room_add", F_room_add, 0},
    {"room_duplicate", F_room_duplicate, 1},
    {"room_assign", F_room_assign, 2},
    {"room_set_width", F_room_set_number<&CRoomClass::width>, 2},
    {"room_set_height", F_room_set_number<&CRoomClass::height>, 2},
    {"room_set_persistent", F_room_set_flag<&CRoomClass::persistent>, 2},
    {"room_set_caption", F_room_set_text<&CRoomClass::caption>, 2},
    // The text is kept, never run.
    {"room_set_code", F_room_set_text<&CRoomClass::creationCodeLabel>, 2},
    {"room_set_background_color", F_room_set_background_color, 3},
    {"room_set_background_colour", F_room_set_background_color, 3},
    {"room_set_view_enabled", F_room_set_flag<&CRoomClass::viewsEnabled>, 2},
    {"room_set_background", F_room_set_background, 12},
    {"room_instance_add", F_room_instance_add, 4},
    {"room_instance_clear", F_room_instance_clear, 1},
    {"room_tile_add", F_room_tile_add, 9},
    {"room_tile_add_ext", F_room_tile_add_ext, 12},
    {"room_tile_clear", F_room_tile_clear, 1},
};

// Legacy views in the older format; viewports and cameras in the newer.
const BuiltinRow kOlderRows[] = {
    {"room_set_view", F_room_set_view, 16},
};
// These work on the same view records as room_set_view, but expose only the port and the camera
// id.
const BuiltinRow kNewerRows[] = {
    {"room_set_viewport", F_room_set_viewport, 7},
    {"room_get_viewport", F_room_get_viewport, 2},
    {"room_get_camera", F_room_get_camera, 2},
    {"room_set_camera", F_room_set_camera, 3},
};

}  // namespace

void RoomResource_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
  // The file header must be loaded before this runs, since it decides which view functions exist.
  // Major version 2 and above gets the viewport and camera names, and 1 gets room_set_view. The
  // sets are exclusive, so a name from the other one is not registered here.
  if (g_GameFile.header.majorVersion >= 2) {
    RegisterBuiltinRows(kNewerRows);
  } else {
    RegisterBuiltinRows(kOlderRows);
  }
}
