// Recorders that take the place of neighbours' scripts in the body's tests (PlayerBodyGame.h), and
// a reader and writer of the runtime's own variables of an instance.
#include "game/player/PlayerBodyGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(id, x, y, depth, sprite_index, image_index, image_angle, image_alpha, image_blend, hspeed, vspeed);

namespace test {

std::vector<RecordedScriptCall>& PlayerBodyScriptCalls() {
  static std::vector<RecordedScriptCall> calls;
  return calls;
}

}  // namespace test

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

// The named built-in variable of self; with a second argument it is set first.
KW_SCRIPT(player_body_test_builtin) {
  const Value name = argument[0];
  const bool set = argument.count() > 1;
#define KW_TEST_BUILTIN_(variable)         \
  if (name == #variable) {                 \
    if (set) variable = argument[1];       \
    return variable;                       \
  }
  KW_TEST_BUILTIN_(x)
  KW_TEST_BUILTIN_(y)
  KW_TEST_BUILTIN_(depth)
  KW_TEST_BUILTIN_(sprite_index)
  KW_TEST_BUILTIN_(image_index)
  KW_TEST_BUILTIN_(image_angle)
  KW_TEST_BUILTIN_(image_alpha)
  KW_TEST_BUILTIN_(image_blend)
  KW_TEST_BUILTIN_(hspeed)
  KW_TEST_BUILTIN_(vspeed)
#undef KW_TEST_BUILTIN_
  if (name == "id") return id;
  return Value();
}

}  // namespace xyl
