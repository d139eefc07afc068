// Test objects of the checkpoint game: a zone parent whose Destroy event wakes the enemies (as a
// deactivation zone's does), and a title menu whose own Create does nothing, so that its parent's
// Alarm 0 (Continue) runs without the title screen's set-up.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(instance_activate_object);
KW_OBJECTS(obj_enemy_parent);

KW_EVENT(obj_capture_test_zone, Destroy_0) { instance_activate_object(obj_enemy_parent); }

KW_EVENT(obj_capture_test_title, Create_0) {}

}  // namespace xyl
