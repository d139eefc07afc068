/*
 * Lets scripts list, find, create, change and delete the legacy tiles of CurrentRoom. Nothing is
 * kept here: the records live in the room's tiles array, and a routine either edits them in place
 * or passes the work to a room method. Scripts hold tile ids, so the single-tile routines first
 * turn an id into a pointer through FindTile, which also reports a missing tile. The tile_layer_*
 * routines take depths or points instead, and do nothing when no room is running. Scripts can
 * reach the routines once Tile_RegisterBuiltins has handed over the table at the end.
 */
#include "runner/Function/Function_Tile.h"

#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Room/CRoom.h"

namespace {

// The running room's tile with that id; reports "Tile does not exist." when there is none.
// Taken after the other arguments are read: an object's valueOf may add or delete tiles, which
// moves them in the room's array.
RoomTile* FindTile(RValue* args) {
  CRoomClass* room = CurrentRoom;
  // No running room and an unknown id both come out as a negative index, so one test below covers
  // the two cases.
  const int32_t index = room != nullptr ? room->FindTileIndex(Arg_GetInt32(args, 0)) : -1;
  if (index < 0) {
    Error_ReportRuntime("Tile does not exist.", false);
    return nullptr;
  }
  // The pointer goes straight into the room's array and is good only until a tile is added or
  // deleted. Use it at once and never keep it across a call that can run script code.
  return &room->tiles[index];
}

// An int32 or a 24-bit colour fits a double exactly, so ids and blends reach the script unchanged.
void Real(RValue* result, double value) { RValue_SetReal(result, value); }

// Element k of the script array is ids[k]; filling from the last index down does not change that
// order.
void SetIdArray(RValue* result, const int32_t* ids, int32_t count) {
  RValue_SetNewArray(result);
  for (int32_t k = count - 1; k >= 0; --k) {
    RValue item;
    RValue_InitUnset(&item);
    RValue_SetReal(&item, ids[k]);
    RValue_ArraySetElement(result, &item, k);
  }
}

KW_BUILTIN(F_tile_add) {
  KW_NEED_ARGS(8);
  // Set before any check, so each early return below leaves -1 as the "no tile made" answer.
  Real(result, -1);
  const int32_t background = Arg_GetInt32(args, 0);
  if (!Background_Exists(background)) {
    Error_ReportRuntime("Background does not exist.", false);
    return;
  }
  if (CurrentRoom == nullptr) return;
  // Only the eight values the script passes are filled in. Visibility, scale, blend and alpha keep
  // what a new RoomTile starts with.
  RoomTile t;
  t.background = background;
  t.left = Arg_GetInt32(args, 1);
  t.top = Arg_GetInt32(args, 2);
  t.width = Arg_GetInt32(args, 3);
  t.height = Arg_GetInt32(args, 4);
  t.x = Arg_GetFloat(args, 5);
  t.y = Arg_GetFloat(args, 6);
  t.depth = Arg_GetFloat(args, 7);
  const int32_t index = CurrentRoom->AddTileRecord(t);
  // The id is read from the record in the room, not from t, because t is a local whose id is not
  // set here.
  if (index >= 0) Real(result, CurrentRoom->tiles[index].id);
}

// DeleteTileAt wants an array position, which is the distance of the found record from the start
// of the array: a pointer to tiles + 3 gives 3.
KW_BUILTIN(F_tile_delete) {
  KW_NEED_ARGS(1);
  // The id is converted once: an object's valueOf is script code, run once a call.
  if (const RoomTile* t = FindTile(args)) CurrentRoom->DeleteTileAt(static_cast<int32_t>(t - CurrentRoom->tiles));
}

// A plain question: unlike the routines that go through FindTile, an unknown id gives 0 and no
// error.
KW_BUILTIN(F_tile_exists) {
  KW_NEED_ARGS(1);
  Real(result, CurrentRoom != nullptr && CurrentRoom->FindTileIndex(Arg_GetInt32(args, 0)) >= 0 ? 1 : 0);
}

KW_BUILTIN(F_tile_get_count) { Real(result, CurrentRoom != nullptr ? CurrentRoom->tileCount : 0); }

KW_BUILTIN(F_tile_get_id) {
  KW_NEED_ARGS(1);
  // A position in the array, not an id. With 3 tiles, 0 to 2 give an id, while 3 and -1 give -1.
  // It is converted before tileCount is looked at, so the range test uses the count as it stands
  // after any script code has run.
  const int32_t index = Arg_GetInt32(args, 0);
  const bool inside = CurrentRoom != nullptr && index >= 0 && index < CurrentRoom->tileCount;
  Real(result, inside ? CurrentRoom->tiles[index].id : -1);
}

KW_BUILTIN(F_tile_get_ids) {
  CRoomClass* room = CurrentRoom;
  // With no room or no tiles no array is made and result is left as it came in.
  if (room == nullptr || room->tileCount == 0) return;
  if (argc != 0) {
    Error_ReportRuntime("Incorrect argument count", false);
    return;
  }
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < room->tileCount; ++k) ids.push_back(room->tiles[k].id);
  SetIdArray(result, ids.data(), static_cast<int32_t>(ids.size()));
}

KW_BUILTIN(F_tile_get_ids_at_depth) {
  KW_NEED_ARGS(1);
  CRoomClass* room = CurrentRoom;
  if (room == nullptr || room->tileCount == 0) return;
  // Narrowed to float like the stored depth, so the exact comparison below can match: 0.1 as a
  // float equals a stored 0.1, but the double 0.1 would not.
  const float depth = Arg_GetFloat(args, 0);
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < room->tileCount; ++k)
    if (room->tiles[k].depth == depth) ids.push_back(room->tiles[k].id);
  // With no match the array holds the single element 0.
  if (ids.empty()) ids.push_back(0);
  SetIdArray(result, ids.data(), static_cast<int32_t>(ids.size()));
}

// Getters: 0 and the error for a missing tile.
#define TILE_GETTER(name, expr)                   \
  KW_BUILTIN(name) {                              \
    KW_NEED_ARGS(1);                              \
    Real(result, 0);                              \
    const RoomTile* t = FindTile(args);           \
    if (t != nullptr) Real(result, (expr));       \
  }
// Each expression is evaluated only after the null test in the macro, so it may use t freely.
TILE_GETTER(F_tile_get_x, t->x)
TILE_GETTER(F_tile_get_y, t->y)
TILE_GETTER(F_tile_get_left, t->left)
TILE_GETTER(F_tile_get_top, t->top)
TILE_GETTER(F_tile_get_width, t->width)
TILE_GETTER(F_tile_get_height, t->height)
TILE_GETTER(F_tile_get_depth, t->depth)
TILE_GETTER(F_tile_get_visible, t->visible ? 1 : 0)
TILE_GETTER(F_tile_get_xscale, t->xscale)
TILE_GETTER(F_tile_get_yscale, t->yscale)
TILE_GETTER(F_tile_get_blend, t->blend)
TILE_GETTER(F_tile_get_alpha, t->alpha)
TILE_GETTER(F_tile_get_background, t->background)
#undef TILE_GETTER

KW_BUILTIN(F_tile_set_position) {
  KW_NEED_ARGS(3);
  // Both values are known before either is stored, so script code run by a conversion never sees a
  // half-moved tile.
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  if (RoomTile* t = FindTile(args)) t->x = x, t->y = y;
}

KW_BUILTIN(F_tile_set_region) {
  KW_NEED_ARGS(5);
  int32_t region[4];
  // Arguments 1 to 4 land in region[0] to region[3]: a call with (id, 16, 32, 8, 4) sets left 16,
  // top 32, width 8 and height 4.
  for (int i = 0; i < 4; ++i) region[i] = Arg_GetInt32(args, 1 + i);
  if (RoomTile* t = FindTile(args)) {
    t->left = region[0];
    t->top = region[1];
    t->width = region[2];
    t->height = region[3];
  }
}

KW_BUILTIN(F_tile_set_background) {
  KW_NEED_ARGS(2);
  const int32_t background = Arg_GetInt32(args, 1);
  if (RoomTile* t = FindTile(args)) t->background = background;
}

KW_BUILTIN(F_tile_set_scale) {
  KW_NEED_ARGS(3);
  const float xscale = Arg_GetFloat(args, 1), yscale = Arg_GetFloat(args, 2);
  if (RoomTile* t = FindTile(args)) t->xscale = xscale, t->yscale = yscale;
}

// The cast to unsigned comes before the mask, so a negative argument is well defined too: -1 is
// stored as 0xFFFFFF.
KW_BUILTIN(F_tile_set_blend) {
  KW_NEED_ARGS(2);
  // A tile's blend is a 24-bit colour; the high byte never reaches the getter or a save.
  const uint32_t blend = static_cast<uint32_t>(Arg_GetInt32(args, 1)) & 0xFFFFFFu;
  if (RoomTile* t = FindTile(args)) t->blend = blend;
}

KW_BUILTIN(F_tile_set_alpha) {
  KW_NEED_ARGS(2);
  // Stored as passed, with no clamp to the range 0 to 1.
  const float alpha = Arg_GetFloat(args, 1);
  if (RoomTile* t = FindTile(args)) t->alpha = alpha;
}

// Moves one tile to another depth; from then on tile_get_ids_at_depth lists it under the new value
// only.
KW_BUILTIN(F_tile_set_depth) {
  KW_NEED_ARGS(2);
  const float depth = Arg_GetFloat(args, 1);
  if (RoomTile* t = FindTile(args)) t->depth = depth;
}

KW_BUILTIN(F_tile_set_visible) {
  KW_NEED_ARGS(2);
  if (RoomTile* t = FindTile(args)) t->visible = Arg_GetBool(args, 1);
}

KW_BUILTIN(F_tile_layer_hide) {
  KW_NEED_ARGS(1);
  if (CurrentRoom != nullptr) CurrentRoom->HideTileLayer(Arg_GetFloat(args, 0));
}

KW_BUILTIN(F_tile_layer_show) {
  KW_NEED_ARGS(1);
  if (CurrentRoom != nullptr) CurrentRoom->ShowTileLayer(Arg_GetFloat(args, 0));
}

KW_BUILTIN(F_tile_layer_delete) {
  KW_NEED_ARGS(1);
  if (CurrentRoom != nullptr) CurrentRoom->DeleteTileLayer(Arg_GetFloat(args, 0));
}

KW_BUILTIN(F_tile_layer_delete_at) {
  KW_NEED_ARGS(3);
  if (CurrentRoom != nullptr)
    CurrentRoom->DeleteTilesAtPoint(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_tile_layer_depth) {
  KW_NEED_ARGS(2);
  if (CurrentRoom != nullptr) CurrentRoom->SetTileDepth(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

KW_BUILTIN(F_tile_layer_shift) {
  KW_NEED_ARGS(3);
  if (CurrentRoom != nullptr) CurrentRoom->ShiftTileLayer(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

KW_BUILTIN(F_tile_layer_find) {
  KW_NEED_ARGS(3);
  // Covers both no running room and no tile found at the point.
  Real(result, -1);
  if (CurrentRoom == nullptr) return;
  const int32_t index = CurrentRoom->FindTileAtPoint(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
  // The room answers with an array position; scripts get the lasting id instead.
  if (index >= 0) Real(result, CurrentRoom->tiles[index].id);
}

// The number in a row repeats the routine's KW_NEED_ARGS, so change the two together.
// F_tile_get_count and F_tile_get_ids have no such line and are listed with 0.
const BuiltinRow kRows[] = {
    {"tile_add", F_tile_add, 8},
    {"tile_delete", F_tile_delete, 1},
    {"tile_exists", F_tile_exists, 1},
    {"tile_get_count", F_tile_get_count, 0},
    {"tile_get_id", F_tile_get_id, 1},
    {"tile_get_ids", F_tile_get_ids, 0},
    {"tile_get_ids_at_depth", F_tile_get_ids_at_depth, 1},
    {"tile_get_x", F_tile_get_x, 1},
    {"tile_get_y", F_tile_get_y, 1},
    {"tile_get_left", F_tile_get_left, 1},
    {"tile_get_top", F_tile_get_top, 1},
    {"tile_get_width", F_tile_get_width, 1},
    {"tile_get_height", F_tile_get_height, 1},
    {"tile_get_depth", F_tile_get_depth, 1},
    {"tile_get_visible", F_tile_get_visible, 1},
    {"tile_get_xscale", F_tile_get_xscale, 1},
    {"tile_get_yscale", F_tile_get_yscale, 1},
    {"tile_get_blend", F_tile_get_blend, 1},
    {"tile_get_alpha", F_tile_get_alpha, 1},
    {"tile_get_background", F_tile_get_background, 1},
    {"tile_set_position", F_tile_set_position, 3},
    {"tile_set_region", F_tile_set_region, 5},
    {"tile_set_background", F_tile_set_background, 2},
    {"tile_set_scale", F_tile_set_scale, 3},
    {"tile_set_blend", F_tile_set_blend, 2},
    {"tile_set_alpha", F_tile_set_alpha, 2},
    {"tile_set_depth", F_tile_set_depth, 2},
    {"tile_set_visible", F_tile_set_visible, 2},
    {"tile_layer_hide", F_tile_layer_hide, 1},
    {"tile_layer_show", F_tile_layer_show, 1},
    {"tile_layer_delete", F_tile_layer_delete, 1},
    {"tile_layer_delete_at", F_tile_layer_delete_at, 3},
    {"tile_layer_depth", F_tile_layer_depth, 2},
    {"tile_layer_shift", F_tile_layer_shift, 3},
    {"tile_layer_find", F_tile_layer_find, 3},
};

}  // namespace

void Tile_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
