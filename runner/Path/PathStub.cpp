// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Path/Path.h"

void Path_ResetNameTable() {}
bool Path_IsFollowing(CInstance* instance) {
  (void)instance;
  return false;
}
void Path_SavePosition(CInstance* instance) { (void)instance; }
bool Path_Advance(CInstance* instance) {
  (void)instance;
  return false;
}
void Path_FreeAll() {}
