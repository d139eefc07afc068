#pragma once
// What every layer built-in shares: the argument-count check and its message, layer arguments by
// name or id, element arguments by id, debug-console lines and the id-array results.
#include <cstdint>

#include "runner/Code/Function.h"

struct RValue;
struct CRoomClass;
struct CLayer;
struct CLayerElementBase;

// True when argc is want; otherwise reports "<name>() - wrong number of arguments" (non-fatal).
bool Layer_CountIs(int argc, int want, const char* name);
// Reports a count message of the member's own wording (non-fatal).
void Layer_CountError(const char* message);
// A string names a layer (first in layer order, letter case ignored); anything else is an id.
CLayer* Layer_FromArg(CRoomClass* room, RValue* args, int index);
// The element whose id the argument holds, through the room's element cache; its layer in *layer.
CLayerElementBase* Layer_ElementFromArg(CRoomClass* room, RValue* args, int index, CLayer** layer);
// A missing layer or element is no runtime error: one line on the debug console.
void Layer_DebugLine(const char* text);
// The destroy body shared by the element destroy members: any kind; an automatic layer left
// without elements goes with it.
void Layer_DestroyElementById(CRoomClass* room, int32_t elementId);
// layer_background_destroy, layer_sprite_destroy, layer_tile_destroy, layer_tilemap_destroy.
KW_BUILTIN(Layer_F_element_destroy);
