// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Run/SaveGame.h"

bool SaveGame_LoadPending() { return false; }
