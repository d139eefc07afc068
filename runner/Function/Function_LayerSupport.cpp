/*
 * Turns script arguments into layers and elements, reports wrong argument counts, and removes
 * elements by id. The built-in at the end chains these steps: count check, target room, then
 * removal. The two lookups return null when there is no room, so callers test one pointer for both
 * cases.
 */
#include "runner/Function/Function_LayerSupport.h"

#include <cstdio>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/CRoom.h"

bool Layer_CountIs(int argc, int want, const char* name) {
  if (argc == want) return true;
  char text[160];
  std::snprintf(text, sizeof text, "%s() - wrong number of arguments", name);
  Error_Show(text, false);
  return false;
}

void Layer_CountError(const char* message) { Error_Show(message, false); }

CLayer* Layer_FromArg(CRoomClass* room, RValue* args, int index) {
  if (room == nullptr) return nullptr;
  if (RValue_Kind(&args[index]) == VALUE_STRING) {
    const char* name = RValue_GetText(&args[index]);
    return name != nullptr ? RoomLayers_FindLayerByName(room, name) : nullptr;
  }
  return RoomLayers_FindLayerById(room, Arg_GetInt32(args, index));
}

CLayerElementBase* Layer_ElementFromArg(CRoomClass* room, RValue* args, int index, CLayer** layer) {
  CLayer* ignored = nullptr;
  if (room == nullptr) return nullptr;
  return RoomLayers_FindElement(room, Arg_GetInt32(args, index), layer != nullptr ? layer : &ignored);
}

void Layer_DebugLine(const char* text) { DebugConsole->Output("%s", text); }

void Layer_DestroyElementById(CRoomClass* room, int32_t elementId) {
  CLayer* layer = nullptr;
  CLayerElementBase* element = RoomLayers_FindElement(room, elementId, &layer);
  if (element == nullptr || layer == nullptr) return;
  RoomLayers_RemoveElement(room, layer, element, false);
  // Tested after the removal, so the element is no longer counted: an automatic layer that held 1
  // element now holds 0 and goes too.
  if (layer->automatic && layer->elements.count == 0) RoomLayers_DestroyLayer(room, layer->id, false);
}

KW_BUILTIN(Layer_F_element_destroy) {
  RValue_SetReal(result, -1);
  const BuiltinFunctionEntry* row = Code_Function_Current();
  // Several script names share this function, so the message takes its name from the row being
  // called; the literal serves only when there is no current row.
  if (!Layer_CountIs(argc, 1, row != nullptr ? row->name : "layer_background_destroy")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  Layer_DestroyElementById(room, Arg_GetInt32(args, 0));
}
