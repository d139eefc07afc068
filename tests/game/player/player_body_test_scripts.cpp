// Recorders that take the place of neighbours' scripts in the body's tests (PlayerBodyGame.h).
#include "game/player/PlayerBodyGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

// The recorders below read the built-in id through this declaration, to note which instance ran
// the script.
KW_BUILTIN_VARS(id);

namespace test {

// One list shared by the recorders and the tests. Being a function-local static, it is built on
// the first call, and it comes back by reference so that a test can clear it between cases.
std::vector<RecordedScriptCall>& PlayerBodyScriptCalls() {
  static std::vector<RecordedScriptCall> calls;
  return calls;
}

}  // namespace test

// #recorded gives the name that tests search for: the script player_body_test_scr_draw_hud is
// logged as "scr_draw_hud". The closing static_assert(true) takes the semicolon written after each
// use.
#define KW_TEST_RECORDER_(recorded)                                          \
  KW_SCRIPT(player_body_test_##recorded) {                                   \
    test::RecordedScriptCall call;                                         \
    call.script = #recorded;                                                 \
    for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]); \
    call.self = id.get().real();                                           \
    test::PlayerBodyScriptCalls().push_back(call);                         \
    return 0;                                                              \
  }                                                                        \
  static_assert(true)

KW_TEST_RECORDER_(scr_shoot_sprite_dodor);
KW_TEST_RECORDER_(scr_shoot_sprite_ziv);
KW_TEST_RECORDER_(scr_shoot_sprite_spider);
KW_TEST_RECORDER_(scr_melee_sprite_dodor);
KW_TEST_RECORDER_(scr_melee_sprite_ziv);
KW_TEST_RECORDER_(scr_melee_sprite_spider);
KW_TEST_RECORDER_(scr_grenade_sprite_dodor);
KW_TEST_RECORDER_(scr_grenade_sprite_ziv);
KW_TEST_RECORDER_(scr_grenade_sprite_spider);
KW_TEST_RECORDER_(scr_draw_hud);
KW_TEST_RECORDER_(scr_stunned);
KW_TEST_RECORDER_(scr_spawn_mark);

}  // namespace xyl
