// Test scripts of the enemies' signals: recorders in place of the marks' spawner and the ring
// drawing (which belong to other work) and the alarms of an instance.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(signals_marks, signals_rings);
KW_BUILTIN_VARS(alarm);
KW_FUNCTIONS(ds_list_add, draw_get_alpha);

KW_SCRIPT(signals_test_spawn_mark) {
  for (int i = 0; i < 5; ++i) ds_list_add(global::signals_marks, argument[i]);
  return 0;
}

KW_SCRIPT(signals_test_circle_bar) {
  for (int i = 0; i < 11; ++i) ds_list_add(global::signals_rings, argument[i]);
  ds_list_add(global::signals_rings, draw_get_alpha());
  return 0;
}

KW_SCRIPT(signals_test_set_alarm) {
  alarm[argument[0]] = argument[1];
  return 0;
}

KW_SCRIPT(signals_test_alarm) { return alarm[argument[0]]; }

}  // namespace xyl
