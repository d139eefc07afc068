// The hand-over of a structure to a global, shared by the checkpoint's capture and Continue.
#include "game/state/GlobalHandOver.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(variable_global_exists, ds_exists, ds_grid_destroy, ds_list_destroy);
KW_CONSTANTS(ds_type_grid);

void global_hand_over(GlobalVariable& global, const Value& mine, const Value& kind) {
  Value old = -1;
  if (variable_global_exists(global.name())) old = global;
  global = mine;
  if (!old.is_number() || old < 0 || old == mine || !ds_exists(old, kind)) return;
  if (kind == ds_type_grid) {
    ds_grid_destroy(old);
  } else {
    ds_list_destroy(old);
  }
}

}  // namespace xyl
