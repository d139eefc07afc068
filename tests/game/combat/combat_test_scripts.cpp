// Recorders that take the place of the neighbours' scripts that the combat code calls by name
// (CombatGame.h), each keeping its arguments and the instance that ran it.
#include "game/combat/CombatGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(id, x, y, xprevious, yprevious, depth, speed, direction, image_xscale, image_yscale, image_alpha,
                image_blend, image_angle, image_speed, sprite_index);

namespace test {

std::vector<CombatScriptCall>& CombatScriptCalls() {
  static std::vector<CombatScriptCall> calls;
  return calls;
}

}  // namespace test

#define KW_COMBAT_RECORDER_(recorded)                                                \
  KW_SCRIPT(combat_record_##recorded) {                                                \
    test::CombatScriptCall call;                                                     \
    call.script = #recorded;                                                         \
    for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]); \
    call.self = id.get().real();                                                     \
    test::CombatScriptCalls().push_back(call);                                       \
    return 0;                                                                        \
  }                                                                                  \
  static_assert(true)

KW_COMBAT_RECORDER_(scr_stunned);
KW_COMBAT_RECORDER_(scr_create_sound);
KW_COMBAT_RECORDER_(achievement_set);
KW_COMBAT_RECORDER_(draw_trail_scripts);
KW_COMBAT_RECORDER_(draw_trail_scripts_static);

// The named built-in variable of self; with a second argument it is set first.
KW_SCRIPT(combat_test_builtin) {
  const Value name = argument[0];
  const bool set = argument.count() > 1;
#define KW_COMBAT_BUILTIN_(variable) \
  if (name == #variable) {           \
    if (set) variable = argument[1]; \
    return variable;                 \
  }
  KW_COMBAT_BUILTIN_(x)
  KW_COMBAT_BUILTIN_(y)
  KW_COMBAT_BUILTIN_(xprevious)
  KW_COMBAT_BUILTIN_(yprevious)
  KW_COMBAT_BUILTIN_(depth)
  KW_COMBAT_BUILTIN_(speed)
  KW_COMBAT_BUILTIN_(direction)
  KW_COMBAT_BUILTIN_(image_xscale)
  KW_COMBAT_BUILTIN_(image_yscale)
  KW_COMBAT_BUILTIN_(image_alpha)
  KW_COMBAT_BUILTIN_(image_blend)
  KW_COMBAT_BUILTIN_(image_angle)
  KW_COMBAT_BUILTIN_(image_speed)
  KW_COMBAT_BUILTIN_(sprite_index)
#undef KW_COMBAT_BUILTIN_
  return Value();
}

}  // namespace xyl
