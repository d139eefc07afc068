#include "runner/Room/LayerScripts.h"

#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"

CInstance* LayerScript_Instance() {
  if (LayerScriptInstance == nullptr) LayerScriptInstance = new CInstance(0, 0, 0, -1, false);
  return LayerScriptInstance;
}

void LayerScript_Run(const CLayer* layer, int32_t script) {
  if (layer == nullptr || script == -1) return;
  RValue result;
  RValue_InitUnset(&result);
  if (g_GameFile.objectModel) {
    CInstance* global = Variable_ObjectInstance(Variable_Global_Instance());
    if (global != nullptr) Script_Execute(script, global, global, 0, &result, nullptr);
  } else {
    CInstance* self = LayerScript_Instance();
    self->layer = layer->id;
    Script_Execute(script, self, self, 0, &result, nullptr);
    self->layer = -1;
  }
  RValue_Free(&result);
}
