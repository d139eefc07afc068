#include "runner/Room/LayerScripts.h"

#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"

CInstance* LayerScript_Instance() {
  if (LayerScriptInstance == nullptr) LayerScriptInstance = new CInstance(0, 0, 0, -1, false);
  return LayerScriptInstance;
}

void LayerScript_Run(const CLayer* layer, int32_t script, int32_t type, int32_t subtype) {
  if (layer == nullptr || script == -1) return;
  const EventDispatchState saved = g_EventState;
  g_EventState.object = layer->id;
  g_EventState.type = type;
  g_EventState.number = subtype;
  RValue result;
  RValue_InitUnset(&result);
  if (g_GameFile.objectModel) {
    CInstance* global = Variable_ObjectInstance(Variable_Global_Instance());
    if (global != nullptr) Script_Execute(script, global, global, 0, &result, nullptr);
  } else {
    CInstance* self = LayerScript_Instance();
    // The script reads `layer` as the layer it runs for.
    const int32_t layerId = layer->id;
    self->layer = layerId;
    self->instanceFlags |= INSTANCE_ON_LAYER;
    Script_Execute(script, self, self, 0, &result, nullptr);
    // The script may have ended the room and with it the shared instance.
    if (LayerScriptInstance == self) {
      // Moved to another layer by the script (its `layer` variable), the shared instance would
      // stay there as an element that no instance list knows.
      if (self->HasFlag(INSTANCE_ON_LAYER) && self->layer != layerId) RoomLayers_RemoveInstance(CurrentRoom, self);
      self->instanceFlags &= ~INSTANCE_ON_LAYER;
      self->layer = -1;
    }
  }
  RValue_Free(&result);
  g_EventState.type = saved.type;
  g_EventState.number = saved.number;
  g_EventState.object = saved.object;
}
