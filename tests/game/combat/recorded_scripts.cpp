// The recorders of RecordedScripts.h, and a test parent that gives the missile's blast stand-in its light.
#include "game/combat/RecordedScripts.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(id);
KW_INSTANCE_VARS(_light);
KW_FUNCTIONS(instance_create_layer);
KW_OBJECTS(obj_sound_source, obj_combat_test_light);

namespace test {

std::vector<RecordedCall>& RecordedCalls() {
  static std::vector<RecordedCall> calls;
  return calls;
}

namespace {

void record(const char* script, const Arguments& argument) {
  RecordedCall call;
  call.script = script;
  for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]);
  call.self = id.get().real();
  RecordedCalls().push_back(call);
}

}  // namespace
}  // namespace test

KW_SCRIPT(combat_test_scr_create_sound) {
  test::record("scr_create_sound", argument);
  return instance_create_layer(argument[1], argument[2], "controllers", obj_sound_source);
}

#define KW_COMBAT_RECORDER_(script)       \
  KW_SCRIPT(combat_test_##script) {       \
    test::record(#script, argument);      \
    return 0;                             \
  }                                       \
  static_assert(true)

KW_COMBAT_RECORDER_(scr_stunned);
KW_COMBAT_RECORDER_(achievement_set);
KW_COMBAT_RECORDER_(scr_spawn_blood);
KW_COMBAT_RECORDER_(scr_spawn_effect);
KW_COMBAT_RECORDER_(draw_trail_scripts);
KW_COMBAT_RECORDER_(draw_trail_scripts_static);

// The blast as its own Create leaves it: with a light of its own.
KW_EVENT(obj_combat_test_explosion_parent, Create_0) {
  _light = instance_create_layer(0, 0, "Instances", obj_combat_test_light);
}

}  // namespace xyl
