// Test scripts of the device tests: sight scripts that answer what the test set in its globals and
// name the seen instance the way the real ones do, a noise counter and a lightning recorder.
#include <vector>

#include "game/level/devices/DeviceGame.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(test_see_player, test_see_body, test_see_holo, test_seen_object);
KW_INSTANCE_VARS(seen_object);

KW_SCRIPT(device_test_nothing) { return 0; }

KW_SCRIPT(device_test_scr_see_player) { return global::test_see_player; }

KW_SCRIPT(device_test_scr_see_body) {
  if (global::test_see_body) seen_object = global::test_seen_object;
  return global::test_see_body;
}

KW_SCRIPT(device_test_scr_see_holo) {
  if (global::test_see_holo) seen_object = global::test_seen_object;
  return global::test_see_holo;
}

}  // namespace xyl

namespace xyl {

KW_GLOBALS(test_sounds, test_sound_level, test_sound_type, test_sound_creator);

// Counts the noises made and keeps the last one's level, type and maker. Like the real script it
// answers with a number for the noise it made, never 0.
KW_SCRIPT(device_test_scr_create_sound) {
  global::test_sounds = global::test_sounds + Value(1);
  global::test_sound_level = argument[0];
  global::test_sound_type = argument[3];
  global::test_sound_creator = argument[4];
  return Value(900000) + global::test_sounds;
}

}  // namespace xyl


namespace xyl::test {

std::vector<std::vector<double>>& DeviceLightning() {
  static std::vector<std::vector<double>> calls;
  return calls;
}

}  // namespace xyl::test

namespace xyl {

KW_SCRIPT(device_test_scr_draw_lightning) {
  std::vector<double> call;
  for (int k = 0; k < argument.count(); ++k) call.push_back(argument[k].real());
  test::DeviceLightning().push_back(call);
  return 0;
}

}  // namespace xyl
