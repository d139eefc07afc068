#pragma once
// The begin and end scripts of layers, run around a layer's drawing.
#include <cstdint>

struct CInstance;
struct CLayer;

// The shared instance layer scripts run as (at (0, 0), id 0, object -1, in no list), made on
// first need; room teardown deletes it.
CInstance* LayerScript_Instance();
// Runs `script` (-1: nothing) for `layer` inside the draw event (type, subtype): while it runs,
// event_object names the layer and event_type / event_number the event. It runs as the shared
// instance, which carries the layer's id and the on-layer flag for the call, or, in games with
// the object model, as the global object.
void LayerScript_Run(const CLayer* layer, int32_t script, int32_t type, int32_t subtype);
