// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics_API/RenderState.h"

void RenderState_InitDefaults() {}
void RenderState_ApplyDefaults() {}
void RenderState_ApplyAll() {}
void RenderState_Reapply() {}
void RenderState_SetWorldIdentity() {}
void StateManager_DirtyAll() {}
void StateManager_Release() {}
