#pragma once
// The begin and end scripts of layers, run around a layer's drawing.
#include <cstdint>

struct CInstance;
struct CLayer;

// The shared instance layer scripts run as (at (0, 0), id 0, object -1, in no list), made on
// first need; room teardown deletes it.
CInstance* LayerScript_Instance();
// Runs `script` (-1: nothing) for `layer`: as the shared instance with its layer id set to the
// layer's for the call, or, in games with the object model, as the global object.
void LayerScript_Run(const CLayer* layer, int32_t script);
