// Test scripts of the robot test game: the robots' attack branches run as the attack state would
// run them, and stand-ins for the player hitbox points and the noise source (work not in this game
// yet).
#include "game/enemies/EnemyAttackSections.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(robot_test_sounds, robot_test_hitbox_calls, robot_test_half, robot_test_hidden_after);
KW_INSTANCE_VARS(attack_desig, character, px, py, px_br, py_br, px_tl, py_tl, px_tr, py_tr, px_bl, py_bl);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(ds_list_add, string);
KW_OBJECTS(obj_player_hitbox_dodor);

// The robot's branch of the attack state; 1 when its step ran to the end.
KW_SCRIPT(robot_test_attack) {
  if (attack_desig == "spiderbot_melee") return enemy_attack_spiderbot_melee() ? 0 : 1;
  if (character == "bigbot") return enemy_attack_bigbot_missile() ? 0 : 1;
  return enemy_attack_spiderbot_ranged() ? 0 : 1;
}

// The player hitbox's centre and its four corners, `robot_test_half` out; from the call after
// `robot_test_hidden_after` calls on, all five points are at (-500, -500), where a test can hide them.
KW_SCRIPT(robot_test_find_player_hitbox) {
  global::robot_test_hitbox_calls += 1;
  const bool hidden = global::robot_test_hitbox_calls > global::robot_test_hidden_after;
  px = hidden ? Value(-500) : x.of(obj_player_hitbox_dodor);
  py = hidden ? Value(-500) : y.of(obj_player_hitbox_dodor);
  const Value w = hidden ? Value(0) : global::robot_test_half.get();
  const Value h = w;
  px_br = px + w;
  py_br = py + h;
  px_tl = px - w;
  py_tl = py - h;
  px_tr = px + w;
  py_tr = py - h;
  px_bl = px - w;
  py_bl = py + h;
  return 0;
}

// A noise event: its seven arguments, one text per call.
KW_SCRIPT(robot_test_create_sound) {
  Value text = "";
  for (int i = 0; i < argument.count(); ++i) text = text + string(argument[i]) + ",";
  ds_list_add(global::robot_test_sounds, text);
  return 0;
}

}  // namespace xyl
