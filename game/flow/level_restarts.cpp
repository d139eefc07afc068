// The two restarts: back to the last checkpoint of the room (or the room's start) and back to the
// level's first room. Each copies a committed progress tier over the live one and goes through the
// reload room, which leads on to `current_room`.
#include "game/flow/CharacterStats.h"

namespace xyl {

KW_GLOBALS(objective_grid, objective_grid_room, objective_grid_checkpoint, objective_grid_checkpoint_temp, key,
           key_temp, lore_count_temp, lore_count_level, alert_flag_temp, alert_flag_level, invincible_flag_temp,
           invincible_flag_level, expert_flag_temp, expert_flag_level, checkpoint, current_room, current_level,
           targetting);
KW_INSTANCE_VARS(activated, active);
KW_BUILTIN_VARS(room, alarm);
KW_FUNCTIONS(instance_exists, ds_grid_copy, room_goto);
KW_SCRIPTS(blood_reset);
KW_OBJECTS(obj_player_parent, obj_targetting_controller, obj_charge_controller, obj_pause_menu, obj_persist);

namespace {

constexpr int kReloadRoom = 143;

// An activated checkpoint of this room: ids of other rooms' checkpoints name no instance here.
bool checkpoint_activated() {
  if (global::checkpoint == -1) return false;
  if (!(instance_exists(global::checkpoint) > Value(0.5))) return false;
  return activated.of(global::checkpoint) > Value(0.5);
}

void end_targeting() {
  if (instance_exists(obj_targetting_controller) > Value(0.5)) {
    alarm.of(obj_targetting_controller)[0] = -1;
    global::targetting = 0;
  }
}

}  // namespace

KW_SCRIPT(scr_reset_checkpoint) {
  if (!(instance_exists(obj_player_parent) > Value(0.5))) return 0;
  ds_grid_copy(global::objective_grid_checkpoint_temp, global::objective_grid_checkpoint);
  global::lore_count_temp = 0;
  global::alert_flag_temp = 0;
  global::invincible_flag_temp = 0;  // the expert flag stays: targeting is not forgiven
  global::key_temp = global::key;
  const bool restore = checkpoint_activated();
  end_targeting();
  if (instance_exists(obj_pause_menu) > Value(0.5) && active.of(obj_pause_menu) == 1) active.of(obj_pause_menu) = 0;
  global::current_room = room;
  room_goto(kReloadRoom);
  // The persistent controller puts the captured state back once the room is rebuilt.
  if (restore) alarm.of(obj_persist)[0] = 3;
  return 0;
}

KW_SCRIPT(scr_reset_level) {
  ds_grid_copy(global::objective_grid_checkpoint_temp, global::objective_grid);
  ds_grid_copy(global::objective_grid_checkpoint, global::objective_grid);
  ds_grid_copy(global::objective_grid_room, global::objective_grid);
  blood_reset();
  global::key = 0;
  global::key_temp = 0;
  global::lore_count_level = 0;
  global::lore_count_temp = 0;
  global::alert_flag_level = 0;
  global::alert_flag_temp = 0;
  global::invincible_flag_level = 0;
  global::invincible_flag_temp = 0;
  global::expert_flag_level = 0;
  global::expert_flag_temp = 0;
  for (const CharacterStats& c : kCharacters) {
    if (!(instance_exists(c.object) > Value(0.5))) continue;
    refill_character(c);
    if (&c.object == &obj_dodor) {
      global::targetting = 0;
      if (instance_exists(obj_targetting_controller) > Value(0.5)) alarm.of(obj_targetting_controller)[0] = -1;
    } else if (&c.object == &obj_ziv) {
      if (instance_exists(obj_charge_controller) > Value(0.5)) {
        alarm.of(obj_charge_controller)[0] = -1;
        global::targetting = 0;
      }
    }
    c.kills_temp_room = 0;
    c.kills_temp = 0;
    global::current_room = global::current_level;
    room_goto(kReloadRoom);
  }
  return 0;
}

}  // namespace xyl
