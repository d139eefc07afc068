// Test scripts of the perception tests (PerceptionGame.h): recorders in place of the neighbours'
// marks, noises and investigation walk, and sight tests that answer what the test set in globals
// (`perception_test_<test>` 1 or 0) and, on a positive answer, write what the real test would
// (`seen_object` from `perception_test_<test>_target`).
#include "game/enemies/PerceptionGame.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(perception_test_stun, perception_test_holo, perception_test_blood, perception_test_body,
           perception_test_player, perception_test_hear, perception_test_stun_target, perception_test_holo_target,
           perception_test_body_target);
KW_INSTANCE_VARS(seen_object, holo_x, holo_y, investigate_x, investigate_y);
KW_BUILTIN_VARS(alarm, x, y, id);

namespace test {

std::vector<PerceptionCall>& PerceptionCalls() {
  static std::vector<PerceptionCall> calls;
  return calls;
}

}  // namespace test

#define KW_PERCEPTION_RECORDER_(recorded)                                                  \
  KW_SCRIPT(perception_test_record_##recorded) {                                           \
    test::PerceptionCall call{#recorded, {}};                                              \
    for (int i = 0; i < argument.count(); ++i) call.arguments.push_back(argument[i]);     \
    test::PerceptionCalls().push_back(call);                                               \
    return 0;                                                                              \
  }                                                                                        \
  static_assert(true)

KW_PERCEPTION_RECORDER_(scr_spawn_mark);
KW_PERCEPTION_RECORDER_(scr_create_sound);
KW_PERCEPTION_RECORDER_(scr_investigate);

#undef KW_PERCEPTION_RECORDER_

namespace {

Value answer(const char* test, const Value& given) {
  test::PerceptionCalls().push_back({test, {}});
  return given;
}

}  // namespace

KW_SCRIPT(perception_test_see_stun) {
  if (!answer("scr_see_stun", global::perception_test_stun)) return 0;
  seen_object = global::perception_test_stun_target;
  return 1;
}

KW_SCRIPT(perception_test_see_holo) {
  if (!answer("scr_see_holo", global::perception_test_holo)) return 0;
  const Value holo = global::perception_test_holo_target;
  seen_object = holo;
  holo_x = x.of(holo);
  holo_y = y.of(holo);
  return 1;
}

KW_SCRIPT(perception_test_see_blood) { return answer("scr_see_blood", global::perception_test_blood); }

KW_SCRIPT(perception_test_see_body) {
  if (!answer("scr_see_body", global::perception_test_body)) return 0;
  const Value body = global::perception_test_body_target;
  seen_object = body;
  investigate_x = x.of(body);
  investigate_y = y.of(body);
  return 1;
}

KW_SCRIPT(perception_test_see_player) { return answer("scr_see_player", global::perception_test_player); }

KW_SCRIPT(perception_test_hear_player) { return answer("scr_hear_player", global::perception_test_hear); }

// The first instance of the object that a with block visits.
KW_SCRIPT(perception_test_first_visited) {
  with (argument[0]) return id;
  return noone;
}

KW_SCRIPT(perception_test_alarm) { return alarm[argument[0]]; }

KW_SCRIPT(perception_test_set_alarm) {
  alarm[argument[0]] = argument[1];
  return 0;
}

}  // namespace xyl
