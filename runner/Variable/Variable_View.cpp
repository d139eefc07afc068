// The view built-in variables: the current room's eight views, the views-enabled flag and the
// view being drawn. Writes to a view's area or port make the culling bounds stale.
#include "runner/Code/RValue.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// Looks up a view of the running room, or null without one. The index passes through
// BuiltinVar_Element with kRoomViewCount first. The pointer leads into the room, so it should not
// outlive the access.
RoomView* View(int32_t i) {
  if (CurrentRoom == nullptr) return nullptr;
  return &CurrentRoom->views[BuiltinVar_Element(i, kRoomViewCount)];
}

bool Get_view_enabled(CInstance*, int32_t, RValue* r) {
  // Undefined means that no room is running, which scripts can tell apart from 0 for views
  // switched off.
  return CurrentRoom != nullptr ? BuiltinVar_Real(r, CurrentRoom->viewsEnabled ? 1 : 0) : BuiltinVar_Undefined(r);
}
bool Set_view_enabled(CInstance*, int32_t, RValue* v) {
  if (CurrentRoom == nullptr) return false;
  // Unlike writes to a view's area or port, this switch leaves the culling bounds as they are.
  CurrentRoom->viewsEnabled = BuiltinVar_Flag(v);
  return true;
}
// Comes from the drawing state and not from the room, so it needs no room check.
bool Get_view_current(CInstance*, int32_t, RValue* r) { return BuiltinVar_Real(r, g_RoomDraw.currentView); }

// The cull argument is a literal, so each setter's choice is fixed at compile time. A new field
// that affects what a view covers must pass true, or drawing could go on using bounds computed
// from the old value. Invalidation follows the store, so bounds recomputed afterwards see the new
// value. It also happens when the value written equals the old one.
#define VIEW_FIELD(name, field, convert, type, cull)                                    \
  bool Get_##name(CInstance*, int32_t i, RValue* r) {                                   \
    RoomView* view = View(i);                                                           \
    return view != nullptr ? BuiltinVar_Real(r, view->field) : BuiltinVar_Undefined(r); \
  }                                                                                     \
  bool Set_##name(CInstance*, int32_t i, RValue* v) {                                   \
    RoomView* view = View(i);                                                           \
    if (view == nullptr) return false;                                                  \
    view->field = static_cast<type>(convert(v));                                        \
    if (cull) GR_InvalidateCullBounds();                                                \
    return true;                                                                        \
  }
// Rows with true are the view's rectangle, angle and port. Visibility, borders, speeds, the
// followed object, surface and camera pass false. Positions and sizes in the room keep fractions
// as floats, while port values are integers.
VIEW_FIELD(view_visible, visible, BuiltinVar_Flag, bool, false)
VIEW_FIELD(view_xview, x, BuiltinVar_Single, float, true)
VIEW_FIELD(view_yview, y, BuiltinVar_Single, float, true)
VIEW_FIELD(view_wview, width, BuiltinVar_Single, float, true)
VIEW_FIELD(view_hview, height, BuiltinVar_Single, float, true)
VIEW_FIELD(view_angle, angle, BuiltinVar_Single, float, true)
VIEW_FIELD(view_xport, portX, BuiltinVar_Integer, int32_t, true)
VIEW_FIELD(view_yport, portY, BuiltinVar_Integer, int32_t, true)
VIEW_FIELD(view_wport, portWidth, BuiltinVar_Integer, int32_t, true)
VIEW_FIELD(view_hport, portHeight, BuiltinVar_Integer, int32_t, true)
VIEW_FIELD(view_hborder, hborder, BuiltinVar_Integer, int32_t, false)
VIEW_FIELD(view_vborder, vborder, BuiltinVar_Integer, int32_t, false)
VIEW_FIELD(view_hspeed, hspeed, BuiltinVar_Integer, int32_t, false)
VIEW_FIELD(view_vspeed, vspeed, BuiltinVar_Integer, int32_t, false)
VIEW_FIELD(view_object, object, BuiltinVar_Integer, int32_t, false)
VIEW_FIELD(view_surface_id, surface, BuiltinVar_Integer, int32_t, false)
VIEW_FIELD(view_camera, camera, BuiltinVar_Integer, int32_t, false)
#undef VIEW_FIELD

#define RW(name) {#name, &Get_##name, &Set_##name}
const BuiltinVariableDef kDefs[] = {
    RW(view_enabled), {"view_current", &Get_view_current, nullptr}, RW(view_visible), RW(view_xview),
    RW(view_yview), RW(view_wview), RW(view_hview), RW(view_xport), RW(view_yport), RW(view_wport),
    RW(view_hport), RW(view_angle), RW(view_hborder), RW(view_vborder), RW(view_hspeed), RW(view_vspeed),
    RW(view_object), RW(view_surface_id), RW(view_camera),
};
#undef RW

}  // namespace

// Hands out the table with a count taken from the array itself, so added rows are included. The
// table has static storage and is never rebuilt.
BuiltinVariableDefList BuiltinVariables_ViewDefs() {
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}
