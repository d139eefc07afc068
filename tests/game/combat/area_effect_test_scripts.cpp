// Recorders that take the place of the neighbours' noise and stun scripts in the area-effect
// tests (AreaEffectGame.h). The noise recorder makes a real noise instance, as the script does.
#include "game/combat/AreaEffectGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(id);
KW_FUNCTIONS(instance_create_layer);
KW_OBJECTS(obj_sound_source);

namespace test {

std::vector<AreaScriptCall>& AreaEffectScriptCalls() {
  static std::vector<AreaScriptCall> calls;
  return calls;
}

namespace {

void record(const char* script, const Arguments& argument) {
  AreaScriptCall call;
  call.script = script;
  for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]);
  call.self = id.get().real();
  AreaEffectScriptCalls().push_back(call);
}

}  // namespace
}  // namespace test

KW_SCRIPT(area_effect_test_scr_create_sound) {
  test::record("scr_create_sound", argument);
  return instance_create_layer(argument[1], argument[2], "controllers", obj_sound_source);
}

KW_SCRIPT(area_effect_test_scr_stunned) {
  test::record("scr_stunned", argument);
  return 0;
}

}  // namespace xyl
