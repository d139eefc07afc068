// Recorders that take the place of the neighbours' scripts in the state tests (EnemyStatesGame.h),
// and a reader and writer of an instance's alarms.
#include "game/enemies/EnemyStatesGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(state, px, py);
KW_BUILTIN_VARS(id, alarm);

namespace test {

EnemyStatesWorld& StatesWorld() {
  static EnemyStatesWorld world;
  return world;
}

}  // namespace test

namespace {

void record(const char* script, const Arguments& argument) {
  test::StateScriptCall call;
  call.script = script;
  for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]);
  call.self = id.get().real();
  test::StatesWorld().calls.push_back(call);
}

}  // namespace

KW_SCRIPT(enemy_states_test_scr_perceive) {
  record("scr_perceive", argument);
  if (test::StatesWorld().perceiveTo >= 0) state = test::StatesWorld().perceiveTo;
  return 0;
}

KW_SCRIPT(enemy_states_test_scr_perceive_player) {
  record("scr_perceive_player", argument);
  if (test::StatesWorld().perceiveTo >= 0) state = test::StatesWorld().perceiveTo;
  return 0;
}

KW_SCRIPT(enemy_states_test_scr_find_player_hitbox) {
  record("scr_find_player_hitbox", argument);
  px = test::StatesWorld().hitboxX;
  py = test::StatesWorld().hitboxY;
  return 0;
}

KW_SCRIPT(enemy_states_test_scr_spawn_mark) {
  record("scr_spawn_mark", argument);
  return 0;
}

KW_SCRIPT(enemy_states_test_scr_check_collisions) {
  record("scr_check_collisions", argument);
  return 0;
}

// alarm[n] of self; with a second argument it is set first.
KW_SCRIPT(enemy_states_test_alarm) {
  const int n = argument[0].int32();
  if (argument.count() > 1) alarm[n] = argument[1];
  return alarm[n];
}

}  // namespace xyl
