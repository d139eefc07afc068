// The persistent controller's key name maps for the controls menus' tests, without the rest of
// its Create.
#include "game/state/PersistSections.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_SCRIPT(controls_test_key_names) {
  persist_key_name_tables();
  return 0;
}

}  // namespace xyl
