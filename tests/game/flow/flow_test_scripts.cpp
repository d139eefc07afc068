// Small scripts the level-flow tests read and change built-in state of an instance with.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(alarm, id, room);
KW_FUNCTIONS(instance_destroy);

KW_SCRIPT(flow_test_alarm) { return alarm[argument[0]]; }

KW_SCRIPT(flow_test_set_alarm) {
  alarm[argument[0]] = argument[1];
  return 0;
}

KW_SCRIPT(flow_test_id) { return id; }

KW_SCRIPT(flow_test_room) { return room; }

KW_SCRIPT(flow_test_destroy) {
  instance_destroy();
  return 0;
}

}  // namespace xyl
