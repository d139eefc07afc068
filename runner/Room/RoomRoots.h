#pragma once
// The world's roots for the collector of script objects.
#include "runner/Code/GC.h"

// The current room's active then deactivated instances, the layer scripts' shared instance,
// then the instances kept by the other running (persistent) rooms.
void Room_VisitCollectorRoots(GC_ObjectVisitor visit, void* context);
