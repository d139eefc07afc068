// Layer structure: creating, destroying and re-depthing layers, moving and listing elements, and
// the instances that layers hold.
#include <cstdio>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Function/Function_LayerSupport.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Run/Run_Instance.h"

namespace {

// Local to this file through the unnamed namespace; the other layer files have their own copy.
void Real(RValue* result, double d) { RValue_SetReal(result, d); }

// Count check for members whose error text is a full sentence. Layer_CountIs is used where the
// member's name is enough.
bool CountOr(int argc, int want, const char* message) {
  if (argc == want) return true;
  Layer_CountError(message);
  return false;
}

// Gives the live instance behind an element, or nullptr for an element of another kind. It can
// also be nullptr for an instance element, because those of a stored room are never built, so
// callers must test the result.
CInstance* InstanceOf(CLayerElementBase* e) {
  if (e == nullptr || e->kind != eLayerElement_Instance) return nullptr;
  return static_cast<CLayerInstanceElement*>(e)->instance;
}

KW_BUILTIN(F_layer_create) {
  Real(result, -1);
  // Accepts one argument or more, which is why the usual exact count check is not used. The second
  // argument, the name, is optional.
  if (argc < 1) {
    Layer_CountError("layer_create() - must have at least 1 argument");
    return;
  }
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  const int32_t depth = Arg_GetInt32(args, 0);
  const char* name = argc >= 2 ? Arg_GetString(args, 1) : nullptr;
  CLayer* layer = RoomLayers_CreateLayer(room, depth, name);
  if (layer == nullptr) {
    Error_ReportRuntime("layer_create() - can't create layer", false);
    return;
  }
  if (argc < 2) {
    char generated[32];
    // The name is built from the new id in hexadecimal, so it can only be made after the layer
    // exists: id 26 gives "_layer_1a". The longest result is 7 characters plus 8 hex digits and
    // the terminator, 16 bytes, which fits the buffer.
    std::snprintf(generated, sizeof generated, "%s_%x", "_layer", static_cast<unsigned>(layer->id));
    RoomLayers_SetLayerName(layer, generated);
  }
  Real(result, layer->id);
}

KW_BUILTIN(F_layer_destroy) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "layer_destroy")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_destroy() - layer not found in current room\n");
    return;
  }
  // The layer is handed over by id, so the pointer found above is not used again after the layer
  // is gone. The result stays -1 on success too.
  RoomLayers_DestroyLayer(room, layer->id, true);
}

KW_BUILTIN(F_layer_depth) {
  Real(result, -1);
  if (!CountOr(argc, 2, "layer_depth() - wrong number of parameters")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t depth = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_depth() - can't find specified layer\n");
    return;
  }
  // An unchanged depth ends here, so the layer is not repositioned and its instances are not
  // queued for nothing.
  if (depth == layer->depth) return;
  RoomLayers_SetLayerDepth(room, layer, depth, false);
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
    if (CInstance* instance = InstanceOf(e)) {
      // Instances carry their own copy of the depth, as a float, and it must follow the layer.
      // Elements without a live instance are passed over.
      instance->depth = static_cast<float>(depth);
      // Records the instance as having changed depth. AppendOnce keeps it from being listed twice
      // when several changes happen before the list is processed.
      InstanceDepthChangeList.AppendOnce(instance);
    }
  }
}

KW_BUILTIN(F_layer_destroy_instances) {
  Real(result, -1);
  if (!CountOr(argc, 1, "layer_destroy_instances() - takes one argument")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_destroy_instances() - can't find specified layer\n");
    return;
  }
  // Destroy events may change the layer; the walk takes the instance elements by id and looks
  // each up again, so it never visits an element that has left the layer.
  std::vector<int32_t> ids;
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
    if (e->kind == eLayerElement_Instance) ids.push_back(e->id);
  }
  // Kept as a number because the layer pointer may no longer be valid once the first removal has
  // run its events.
  const int32_t layerId = layer->id;
  for (int32_t id : ids) {
    CLayer* now = RoomLayers_FindLayerById(room, layerId);
    // The layer itself has been destroyed along the way, so the remaining ids have nothing left to
    // be found in.
    if (now == nullptr) break;
    CLayerElementBase* e = RoomLayers_FindElementInLayer(now, id);
    // The kind is tested again because the element was looked up anew. An id no longer on this
    // layer gives nullptr and is skipped.
    if (e != nullptr && e->kind == eLayerElement_Instance) RoomLayers_RemoveElement(room, now, e, true);
  }
}

KW_BUILTIN(F_layer_element_move) {
  Real(result, -1);
  if (!CountOr(argc, 2, "layer_element_move() - takes two parameters")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) {
    Layer_DebugLine("layer_element_move() - room is invalid\n");
    return;
  }
  // Read before the element is looked up: an object's valueOf may destroy the element.
  const int32_t targetId = Arg_GetInt32(args, 1);
  CLayerElementBase* element = Layer_ElementFromArg(room, args, 0, nullptr);
  if (element == nullptr) {
    Layer_DebugLine("layer_element_move() - can't find specified element\n");
    return;
  }
  // The target is found by number only; a layer name is not accepted here, although other members
  // take one through Layer_FromArg.
  CLayer* target = RoomLayers_FindLayerById(room, targetId);
  if (target == nullptr) {
    Layer_DebugLine("layer_element_move() - can't find target layer\n");
    return;
  }
  RoomLayers_MoveElement(room, element, target);
}

KW_BUILTIN(F_layer_get_all_elements) {
  Real(result, -1);
  if (!CountOr(argc, 1, "layer_get_all_elements() - takes one argument")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_get_all_elements() - can't find specified layer\n");
    return;
  }
  std::vector<int32_t> ids;
  // Takes elements of every kind, in list order. An empty layer gives an array call of length 0,
  // while -1 is kept for the failures above.
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) ids.push_back(e->id);
  RValue_SetRealArray(result, ids.data(), static_cast<int32_t>(ids.size()));
}

KW_BUILTIN(F_layer_get_element_layer) {
  Real(result, -1);
  if (!CountOr(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) {
    Layer_DebugLine("layer_get_element_layer() - room is invalid\n");
    return;
  }
  CLayer* layer = nullptr;
  // The lookup also reports the owning layer through its last parameter; the members that do not
  // need it pass nullptr.
  if (Layer_ElementFromArg(room, args, 0, &layer) == nullptr) {
    Layer_DebugLine("layer_get_element_layer() - can't find specified element\n");
    return;
  }
  // The element and its layer are tested separately, because layer was set to nullptr beforehand
  // and is read below.
  if (layer == nullptr) {
    Layer_DebugLine("layer_get_element_layer() - element is not on a valid layer\n");
    return;
  }
  Real(result, layer->id);
}

KW_BUILTIN(F_layer_get_element_type) {
  Real(result, -1);
  if (!CountOr(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) {
    Layer_DebugLine("layer_get_element_type() - room is invalid\n");
    return;
  }
  CLayerElementBase* element = Layer_ElementFromArg(room, args, 0, nullptr);
  if (element == nullptr) {
    Layer_DebugLine("layer_get_element_type() - can't find specified element\n");
    return;
  }
  // The enum value goes to the script as it is, so renumbering the element kinds would change what
  // existing scripts see.
  Real(result, element->kind);
}

KW_BUILTIN(F_layer_add_instance) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, "layer_add_instance")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t id = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Error_ReportRuntime("layer_add_instance() - could not find specified layer in current room", false);
    return;
  }
  // The current room has live instances, so the id must belong to one and the move acts on the
  // object itself. For another room only the stored record is edited.
  if (room == CurrentRoom) {
    CInstance* instance = InstanceIdMap_Find(id);
    // An instance marked dead is treated like an unknown id, so one on its way out is not put on a
    // layer.
    if (instance == nullptr || instance->HasFlag(INSTANCE_DEAD)) {
      Error_ReportRuntime("layer_add_instance() - could not find specified instance", false);
      return;
    }
    RoomLayers_MoveInstanceToLayer(room, instance, layer->id);
    return;
  }
  // A stored definition: only the instance element of the record is moved; nothing is built. An
  // element already on the layer stays: removing it could destroy the layer it would go back to.
  const int32_t layerId = layer->id;
  // The value -1 means the id is on no layer of this room, in which case there is nothing to
  // remove and the element is simply added.
  const int32_t previousLayer = RoomLayers_LayerIdOfInstance(room, id);
  if (previousLayer == layerId) return;
  if (previousLayer != -1) RoomLayers_RemoveInstanceIdFromLayer(room, RoomLayers_FindLayerById(room, previousLayer), id);
  // Looked up again because the removal above may have destroyed layers, which would leave the
  // earlier pointer dangling. If the target is gone, the id is left on no layer.
  layer = RoomLayers_FindLayerById(room, layerId);
  if (layer == nullptr) return;
  auto* element = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
  // The element needs a fresh id of its own, separate from the instance id it carries: the first
  // names the element within the room, the second the instance it stands for.
  element->id = RoomLayers_NewElementId(room);
  element->instanceId = id;
  RoomLayers_LinkElement(room, layer, element, false);
}

KW_BUILTIN(F_layer_has_instance) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, "layer_has_instance")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t value = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_has_instance() - could not find specified layer in current room\n");
    return;
  }
  // One argument serves two meanings. Numbers below kInstanceIdBase are object indexes and ask for
  // any instance of that object; the rest are instance ids and ask for that one.
  if (value < kInstanceIdBase) {
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
      CInstance* instance = InstanceOf(e);
      if (instance == nullptr) continue;
      // Descendants count as well: if object 5 has ancestor 2, an instance of 5 on the layer
      // answers a query for 2. The first match ends the walk.
      if (instance->object_index == value || (instance->object != nullptr && instance->object->HasAncestor(value))) {
        Real(result, 1);
        return;
      }
    }
    // No match keeps the initial -1, so the negative answer is -1 and not 0.
    return;
  }
  CInstance* instance = InstanceIdMap_Find(value);
  if (instance == nullptr || instance->HasFlag(INSTANCE_DEAD)) {
    Layer_DebugLine("layer_has_instance() - could not find specified instance\n");
    return;
  }
  // The layer field is trusted only together with the flag, so a number left in it does not count
  // as membership when the flag is off.
  if (instance->HasFlag(INSTANCE_ON_LAYER) && instance->layer == layer->id) Real(result, 1);
}

KW_BUILTIN(F_layer_instance_get_instance) {
  // The failure value here is -4, unlike the -1 of the members around it.
  Real(result, -4);
  if (!Layer_CountIs(argc, 1, "layer_instance_get_instance")) return;
  CLayerElementBase* e = Layer_ElementFromArg(RoomLayers_GetTargetRoom(), args, 0, nullptr);
  if (e != nullptr && e->kind == eLayerElement_Instance) {
    // The element's own id field: an element of a stored definition is never built.
    Real(result, static_cast<CLayerInstanceElement*>(e)->instanceId);
  }
}

KW_BUILTIN(F_instance_deactivate_layer) {
  Real(result, 0);
  if (!Layer_CountIs(argc, 1, "instance_deactivate_layer")) return;
  CLayer* layer = Layer_FromArg(RoomLayers_GetTargetRoom(), args, 0);
  if (layer == nullptr) return;
  // Active instances lead the layer's list: the walk ends at the first deactivated one.
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
    CInstance* instance = InstanceOf(e);
    // Backgrounds, sprites and the like are passed over without ending the walk; only the state of
    // an instance can end it.
    if (instance == nullptr) continue;
    if (instance->HasFlag(INSTANCE_DEACTIVATED)) break;
    Instance_SetActive(instance, false);
  }
}

KW_BUILTIN(F_instance_activate_layer) {
  Real(result, 0);
  if (!Layer_CountIs(argc, 1, "instance_activate_layer")) return;
  CLayer* layer = Layer_FromArg(RoomLayers_GetTargetRoom(), args, 0);
  if (layer == nullptr) return;
  // Runs from the back because the deactivated instances sit behind the active ones in the list.
  for (CLayerElementBase* e = layer->elements.last; e != nullptr; e = e->previous) {
    CInstance* instance = InstanceOf(e);
    if (instance == nullptr) continue;
    // The first active instance from the end marks the boundary, so the rest of the list need not
    // be visited. This relies on the same ordering as F_instance_deactivate_layer; code that links
    // instances must keep it.
    if (!instance->HasFlag(INSTANCE_DEACTIVATED)) break;
    Instance_SetActive(instance, true);
  }
}

}  // namespace

// layer_create has -1 in place of a count because its number of arguments varies; its handler does
// the checking. The other rows give the exact count that their handlers test.
extern const BuiltinRow kLayerStructureRows[] = {
    {"layer_create", F_layer_create, -1},
    {"layer_destroy", F_layer_destroy, 1},
    {"layer_add_instance", F_layer_add_instance, 2},
    {"layer_has_instance", F_layer_has_instance, 2},
    {"layer_depth", F_layer_depth, 2},
    {"layer_destroy_instances", F_layer_destroy_instances, 1},
    {"layer_element_move", F_layer_element_move, 2},
    {"layer_get_all_elements", F_layer_get_all_elements, 1},
    {"layer_get_element_layer", F_layer_get_element_layer, 1},
    {"layer_get_element_type", F_layer_get_element_type, 1},
};
// Computed beside the table, where its full size is known, and used by
// RoomLayers_RegisterBuiltins.
extern const int kLayerStructureRowCount = static_cast<int>(sizeof kLayerStructureRows / sizeof kLayerStructureRows[0]);

// Registered after the element members, then the tilemap and tile members.
extern const BuiltinRow kLayerInstanceRows[] = {
    {"instance_activate_layer", F_instance_activate_layer, 1},
    {"instance_deactivate_layer", F_instance_deactivate_layer, 1},
};
// A table of its own so that it can be registered last. The header fixes its bound at 1 and that
// of kLayerInstanceRows at 2, so adding a row to either means changing the header as well, or the
// declarations conflict.
extern const BuiltinRow kLayerInstanceGetRow[] = {
    {"layer_instance_get_instance", F_layer_instance_get_instance, 1},
};
