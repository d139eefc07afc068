/*
 * Implements the script members that read and write the properties of a room's layers, and
 * registers the whole layer family with the function table. A call usually runs the same path:
 * store a failure result, check the argument count, fetch the target room, resolve the layer from
 * the first argument, then read or write one field. Because the failure result is stored first, an
 * early return needs no further work. The target room index and the forced draw depth are globals
 * that persist between calls until set again or reset. The handlers are reached through the row
 * table near the end.
 */
#include "runner/Function/Function_Layer.h"

#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_LayerSupport.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomLayers.h"

// Puts the globals into the state they need before a script runs. The -1 matches what
// layer_reset_target_room stores, so start and reset mean the same thing.
void LayerBuiltins_Reset() {
  LayerDrawDepthForced = false;
  LayerForcedDrawDepth = 0;
  LayerTargetRoomIndex = -1;
}

namespace {

void Real(RValue* result, double d) { RValue_SetReal(result, d); }

// The common opening of a member: its initial result, the count check, the addressed room.
CRoomClass* Open(RValue* result, double init, int argc, int want, const char* name) {
  // The result is written before any check, so each caller can simply return on failure and the
  // script still gets the member's own failure value.
  Real(result, init);
  // A wrong count and a missing room both come back as nullptr. Callers cannot tell them apart and
  // treat both as a reason to stop.
  if (!Layer_CountIs(argc, want, name)) return nullptr;
  return RoomLayers_GetTargetRoom();
}

// ---- properties ---------------------------------------------------------------------------------

KW_BUILTIN(F_layer_get_id) {
  CRoomClass* room = Open(result, -1, argc, 1, "layer_get_id");
  if (room == nullptr) return;
  const char* name = Arg_GetString(args, 0);
  // Searches by name only, unlike the members that resolve their argument through Layer_FromArg.
  // An unknown name leaves the -1.
  CLayer* layer = RoomLayers_FindLayerByName(room, name);
  if (layer != nullptr) Real(result, layer->id);
}

KW_BUILTIN(F_layer_get_name) {
  Real(result, -1);
  if (argc != 1) {
    Layer_CountError("layer_get_name() - takes a layer name or ID");
    return;
  }
  CLayer* layer = Layer_FromArg(RoomLayers_GetTargetRoom(), args, 0);
  // The result type depends on the outcome: a string when the layer is found, the number -1 when
  // it is not. A layer without a name gives an empty string, so null never reaches the string
  // result.
  if (layer != nullptr) RValue_SetString(result, layer->name != nullptr ? layer->name : "");
}

KW_BUILTIN(F_layer_exists) {
  CRoomClass* room = Open(result, 0, argc, 1, "layer_exists");
  if (Layer_FromArg(room, args, 0) != nullptr) Real(result, 1);
}

KW_BUILTIN(F_layer_get_depth) {
  CRoomClass* room = Open(result, -1, argc, 1, "layer_get_depth");
  if (room == nullptr) return;
  if (CLayer* layer = Layer_FromArg(room, args, 0)) {
    Real(result, layer->depth);
  } else {
    // A layer may really have depth -1, so the returned number alone does not prove a miss; this
    // debug line is what tells the two apart.
    Layer_DebugLine("layer_get_depth() - layer not found in current room\n");
  }
}

// Getters of one float field, 0 when the layer is missing.
#define KW_LAYER_FLOAT_GET(fn, field, name)                        \
  KW_BUILTIN(fn) {                                                 \
    CRoomClass* room = Open(result, 0, argc, 1, name);             \
    if (CLayer* layer = Layer_FromArg(room, args, 0)) Real(result, layer->field); \
  }
// Setters of one float field; the result stays -1. The value is read before the layer is looked
// up: an object's valueOf may destroy the layer.
#define KW_LAYER_FLOAT_SET(fn, field, name)                        \
  KW_BUILTIN(fn) {                                                 \
    CRoomClass* room = Open(result, -1, argc, 2, name);            \
    if (room == nullptr) return;                                   \
    const float value = Arg_GetFloat(args, 1);                     \
    if (CLayer* layer = Layer_FromArg(room, args, 0)) layer->field = value; \
  }

// Names without "get" are the setters. Getters answer 0 for a missing layer, which looks the same
// as a stored 0. Setters answer -1 even when they succeed, so a script learns nothing from their
// result.
KW_LAYER_FLOAT_GET(F_layer_get_x, x, "layer_get_x")
KW_LAYER_FLOAT_GET(F_layer_get_y, y, "layer_get_y")
KW_LAYER_FLOAT_SET(F_layer_x, x, "layer_x")
KW_LAYER_FLOAT_SET(F_layer_y, y, "layer_y")
KW_LAYER_FLOAT_GET(F_layer_get_hspeed, hspeed, "layer_get_hspeed")
KW_LAYER_FLOAT_GET(F_layer_get_vspeed, vspeed, "layer_get_vspeed")
KW_LAYER_FLOAT_SET(F_layer_hspeed, hspeed, "layer_hspeed")
KW_LAYER_FLOAT_SET(F_layer_vspeed, vspeed, "layer_vspeed")

KW_BUILTIN(F_layer_get_visible) {
  CRoomClass* room = Open(result, 0, argc, 1, "layer_get_visible");
  if (room == nullptr) return;
  if (CLayer* layer = Layer_FromArg(room, args, 0)) {
    // A missing layer keeps the initial 0 and therefore reads as hidden; only the debug line shows
    // the difference.
    Real(result, layer->visible ? 1 : 0);
  } else {
    Layer_DebugLine("layer_get_visible() - could not find specified layer in current room\n");
  }
}

KW_BUILTIN(F_layer_set_visible) {
  CRoomClass* room = Open(result, -1, argc, 2, "layer_set_visible");
  if (room == nullptr) return;
  if (CLayer* layer = Layer_FromArg(room, args, 0)) {
    layer->visible = Arg_GetBool(args, 1);
  } else {
    Layer_DebugLine("layer_set_visible() - could not find specified layer in current room\n");
  }
}

KW_BUILTIN(F_layer_get_shader) {
  CRoomClass* room = Open(result, -1, argc, 1, "layer_get_shader");
  if (CLayer* layer = Layer_FromArg(room, args, 0)) Real(result, layer->shader);
}

KW_BUILTIN(F_layer_shader) {
  CRoomClass* room = Open(result, -1, argc, 2, "layer_shader");
  if (room == nullptr) return;
  // Converted before the layer is looked up, because the conversion may run script code that
  // destroys the layer and would leave the pointer dangling.
  const int32_t shader = Arg_GetInt32(args, 1);
  if (CLayer* layer = Layer_FromArg(room, args, 0)) layer->shader = shader;
}

KW_BUILTIN(F_layer_get_script_begin) {
  CRoomClass* room = Open(result, -1, argc, 1, "layer_get_script_begin");
  if (CLayer* layer = Layer_FromArg(room, args, 0)) Real(result, layer->beginScript);
}

KW_BUILTIN(F_layer_get_script_end) {
  CRoomClass* room = Open(result, -1, argc, 1, "layer_get_script_end");
  if (CLayer* layer = Layer_FromArg(room, args, 0)) Real(result, layer->endScript);
}

// The instance layer scripts run as: made the first time a layer gets a script.
void EnsureScriptInstance(int32_t script) {
  // A script of -1 stands for "none", so clearing a layer's script does not create the instance.
  // The call is made for its side effect and its return value is dropped.
  if (script != -1) LayerScript_Instance();
}

KW_BUILTIN(F_layer_script_begin) {
  CRoomClass* room = Open(result, -1, argc, 2, "layer_script_begin");
  if (room == nullptr) return;
  // Read ahead of the lookup for the same reason as in the other setters: converting an object may
  // destroy the layer.
  const int32_t script = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) return;
  layer->beginScript = script;
  // Reached only once a layer was found, so a bad layer argument never creates the script
  // instance.
  EnsureScriptInstance(layer->beginScript);
}

KW_BUILTIN(F_layer_script_end) {
  CRoomClass* room = Open(result, -1, argc, 2, "layer_script_end");
  if (room == nullptr) return;
  const int32_t script = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) return;
  // Begin and end scripts are separate fields but share one instance, so setting either is enough
  // to have it made.
  layer->endScript = script;
  EnsureScriptInstance(layer->endScript);
}

KW_BUILTIN(F_layer_get_all) {
  Real(result, -1);
  if (argc != 0) {
    Layer_CountError("layer_get_all() - doesn't take any arguments");
    return;
  }
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  std::vector<int32_t> ids;
  for (CLayer* l = RoomLayers_State(room)->first; l != nullptr; l = l->next) {
    // Automatic layers are left out here and in F_layer_get_id_at_depth; a script that lists
    // layers does not see them.
    if (!l->automatic) ids.push_back(l->id);
  }
  // A room with nothing to list gives an array call of length 0. The plain number -1 is kept for a
  // wrong count or a missing room.
  RValue_SetRealArray(result, ids.data(), static_cast<int32_t>(ids.size()));
}

KW_BUILTIN(F_layer_get_id_at_depth) {
  const int32_t none = -1;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  // This member answers with an array on every path, failures included, so a script can index the
  // result without testing its type. The room is checked before the count, so without a room no
  // count error is raised.
  if (room == nullptr) {
    RValue_SetRealArray(result, &none, 1);
    return;
  }
  if (argc != 1) {
    Layer_CountError("layer_get_id_at_depth() - takes a single argument");
    RValue_SetRealArray(result, &none, 1);
    return;
  }
  const int32_t depth = Arg_GetInt32(args, 0);
  std::vector<int32_t> ids;
  for (CLayer* l = RoomLayers_State(room)->first; l != nullptr; l = l->next) {
    // Depths are compared as exact integers. With layers 1, 2 and 3 at depths 100, 0 and 100,
    // asking for 100 gives [1, 3] and asking for 50 gives [-1].
    if (!l->automatic && l->depth == depth) ids.push_back(l->id);
  }
  if (ids.empty()) ids.push_back(-1);
  RValue_SetRealArray(result, ids.data(), static_cast<int32_t>(ids.size()));
}

// The number is kept as given and stays in force for later calls, across scripts, until it is set
// again or reset.
KW_BUILTIN(F_layer_set_target_room) { LayerTargetRoomIndex = Arg_GetInt32(args, 0); }
KW_BUILTIN(F_layer_get_target_room) { Real(result, LayerTargetRoomIndex); }
KW_BUILTIN(F_layer_reset_target_room) { LayerTargetRoomIndex = -1; }

KW_BUILTIN(F_layer_force_draw_depth) {
  if (argc != 2) {
    Layer_CountError("layer_force_draw_depth() - takes two parameters");
    return;
  }
  // The flag and the depth are always stored together. Switching the override off still replaces
  // the depth, so layer_get_forced_depth can return a value that is not in force.
  LayerDrawDepthForced = Arg_GetBool(args, 0);
  float depth = static_cast<float>(Arg_GetInt32(args, 1));
  // Limits the depth to -16000 through 16000: 20000 becomes 16000 and -20000 becomes -16000. Whole
  // numbers in that range are exact in a float, so the value reads back unchanged.
  if (depth < -16000.0f) depth = -16000.0f;
  if (depth > 16000.0f) depth = 16000.0f;
  LayerForcedDrawDepth = depth;
}

KW_BUILTIN(F_layer_get_forced_depth) { Real(result, LayerForcedDrawDepth); }
KW_BUILTIN(F_layer_is_draw_depth_forced) { Real(result, LayerDrawDepthForced ? 1 : 0); }

}  // namespace

// Each row holds the script name, the handler and the argument count. The count must agree with
// the one the handler checks, so change both together.
extern const BuiltinRow kLayerPropertyRows[] = {
    {"layer_get_id", F_layer_get_id, 1},
    {"layer_get_id_at_depth", F_layer_get_id_at_depth, 1},
    {"layer_get_depth", F_layer_get_depth, 1},
    {"layer_get_name", F_layer_get_name, 1},
    {"layer_exists", F_layer_exists, 1},
    {"layer_x", F_layer_x, 2},
    {"layer_y", F_layer_y, 2},
    {"layer_get_x", F_layer_get_x, 1},
    {"layer_get_y", F_layer_get_y, 1},
    {"layer_hspeed", F_layer_hspeed, 2},
    {"layer_vspeed", F_layer_vspeed, 2},
    {"layer_get_hspeed", F_layer_get_hspeed, 1},
    {"layer_get_vspeed", F_layer_get_vspeed, 1},
    {"layer_script_begin", F_layer_script_begin, 2},
    {"layer_script_end", F_layer_script_end, 2},
    {"layer_shader", F_layer_shader, 2},
    {"layer_get_script_begin", F_layer_get_script_begin, 1},
    {"layer_get_script_end", F_layer_get_script_end, 1},
    {"layer_get_shader", F_layer_get_shader, 1},
    {"layer_set_target_room", F_layer_set_target_room, 1},
    {"layer_get_target_room", F_layer_get_target_room, 0},
    {"layer_reset_target_room", F_layer_reset_target_room, 0},
    {"layer_get_all", F_layer_get_all, 0},
    {"layer_set_visible", F_layer_set_visible, 2},
    {"layer_get_visible", F_layer_get_visible, 1},
    {"layer_force_draw_depth", F_layer_force_draw_depth, 2},
    {"layer_is_draw_depth_forced", F_layer_is_draw_depth_forced, 0},
    {"layer_get_forced_depth", F_layer_get_forced_depth, 0},
};
// Worked out here because sizeof needs the complete array; the header declares the table without a
// bound.
extern const int kLayerPropertyRowCount = static_cast<int>(sizeof kLayerPropertyRows / sizeof kLayerPropertyRows[0]);

// The order of these calls is the order of the list. The instance rows are split over two tables
// because one of them comes after the tile rows. Those two tables are passed without a count since
// the header states their bounds.
void RoomLayers_RegisterBuiltins() {
  RegisterBuiltinRows(kLayerPropertyRows, kLayerPropertyRowCount);
  RegisterBuiltinRows(kLayerStructureRows, kLayerStructureRowCount);
  RegisterBuiltinRows(kLayerElementRows, kLayerElementRowCount);
  RegisterBuiltinRows(kLayerInstanceRows);
  RegisterBuiltinRows(kLayerTilemapRows, kLayerTilemapRowCount);
  RegisterBuiltinRows(kLayerTileRows, kLayerTileRowCount);
  RegisterBuiltinRows(kLayerInstanceGetRow);
}
