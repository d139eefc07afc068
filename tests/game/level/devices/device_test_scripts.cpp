// Sight scripts of the device tests: they answer what the test set in its globals and name the
// seen instance the way the real ones do.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(test_see_player, test_see_body, test_see_holo, test_seen_object);
KW_INSTANCE_VARS(seen_object);

KW_SCRIPT(device_test_scr_see_player) { return global::test_see_player; }

KW_SCRIPT(device_test_scr_see_body) {
  if (global::test_see_body) seen_object = global::test_seen_object;
  return global::test_see_body;
}

KW_SCRIPT(device_test_scr_see_holo) {
  if (global::test_see_holo) seen_object = global::test_seen_object;
  return global::test_see_holo;
}

}  // namespace xyl
