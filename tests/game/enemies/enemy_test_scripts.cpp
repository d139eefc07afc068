// Scripts the enemy tests put in place of neighbours' scripts while a test runs (EnemyGame.h):
// recorders of the calls, a state script that does what the test tells it, and a room-to-GUI
// conversion with a fixed offset.
#include "game/enemies/EnemyGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(state, path, test_dx, test_next_state, test_state_runs);
KW_BUILTIN_VARS(id, x);
KW_FUNCTIONS(path_start);

namespace test {

std::vector<EnemyScriptCall>& EnemyScriptCalls() {
  static std::vector<EnemyScriptCall> calls;
  return calls;
}

}  // namespace test

#define KW_ENEMY_TEST_RECORDER_(recorded)                                             \
  KW_SCRIPT(enemy_test_record_##recorded) {                                           \
    test::EnemyScriptCall call;                                                       \
    call.script = #recorded;                                                          \
    for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]); \
    call.self = id.get().real();                                                      \
    test::EnemyScriptCalls().push_back(call);                                         \
    return 0;                                                                         \
  }                                                                                   \
  static_assert(true)

KW_ENEMY_TEST_RECORDER_(achievement_set);
KW_ENEMY_TEST_RECORDER_(scr_create_sound);
KW_ENEMY_TEST_RECORDER_(scr_spawn_mark);
KW_ENEMY_TEST_RECORDER_(scr_enemy_smoke);
KW_ENEMY_TEST_RECORDER_(scr_draw_healthbar_new);
KW_ENEMY_TEST_RECORDER_(scr_perceive_player);

// A state: counts its runs, moves by `test_dx` and hands over to `test_next_state` when given.
KW_SCRIPT(enemy_test_state) {
  test_state_runs = test_state_runs.is_set() ? test_state_runs + 1 : Value(1);
  if (test_dx.is_set()) x = x + test_dx;
  if (test_next_state.is_set()) state = test_next_state;
  return 0;
}

// Starts the instance's own `path` at that speed, from its first point, stopping at the end.
KW_SCRIPT(enemy_test_start_path) {
  path_start(path, argument[0], 0, 1);
  return 0;
}

// A state that does nothing.
KW_SCRIPT(enemy_test_idle_state) { return 0; }

// A GUI position 1000 to the right of and 2000 below the room position.
KW_SCRIPT(enemy_test_world_to_gui) {
  Value gui;
  gui.set_at(0, argument[0] + 1000);
  gui.set_at(1, argument[1] + 2000);
  return gui;
}

}  // namespace xyl
