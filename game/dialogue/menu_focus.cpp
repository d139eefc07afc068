// The menu test the dialogue windows share (see MenuFocus.h).
#include "game/dialogue/MenuFocus.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(active);
KW_FUNCTIONS(instance_exists);
KW_OBJECTS(obj_menu_parent, obj_info_menu, obj_objective_menu);

bool menu_has_focus() {
  bool found = false;
  with (obj_menu_parent) {
    if (active == 1) found = true;
  }
  return found;
}

bool menu_in_front() {
  return menu_has_focus() || instance_exists(obj_info_menu) || instance_exists(obj_objective_menu);
}

}  // namespace xyl
