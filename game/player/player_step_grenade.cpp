// The grenade block of the player's Step: the f binding throws the character's grenade towards the
// crosshair, or sets off the one already out. The throw costs energy; while Vudodu is in the room
// one point of it may come from her nanobattery.
#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, sound_em, expert_flag_temp);
KW_INSTANCE_VARS(grenade_key, character, state, grenade_type, energy, f_energy_cost, battery_index, invisible,
                 shadow_strike, invisibility_cooldown, speed_mult, reloading, reload_sound, sound_list_grenade_throw,
                 has_grenade, grenade_sprite_flag, grenade_sprite_duration, attack_x, attack_y, attack_angle,
                 stick_angle, shoot_height, grenade_speed, move_speed, creator);
KW_BUILTIN_VARS(x, y, id, image_index, alarm, mouse_x, mouse_y, direction, speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, point_direction, irandom_range, ds_list_size, ds_list_find_value,
             audio_play_sound_on, audio_stop_sound);
KW_SCRIPTS(scr_trigger_grenade);
KW_OBJECTS(obj_spider);

namespace {

constexpr int kStealthState = 3;  // scr_stealth_state
constexpr int kAttackState = 4;   // scr_attack_state

void throw_grenade(bool spider_present) {
  global::expert_flag_temp = 1;
  // The throw gives Vudodu's cloak away unless a shadow strike keeps it.
  if (spider_present && invisible && !shadow_strike) {
    invisible = 0;
    alarm[4] = -1;
    alarm[5] = invisibility_cooldown;
    speed_mult = 1;
  }
  if (reloading) {
    audio_stop_sound(reload_sound);
    reloading = 0;
    alarm[3] = -1;
  }
  const Value sound = ds_list_find_value(sound_list_grenade_throw,
                                         irandom_range(0, ds_list_size(sound_list_grenade_throw) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 100);
  has_grenade = 1;
  grenade_sprite_flag = 1;
  alarm[11] = grenade_sprite_duration;
  attack_x = mouse_x;
  attack_y = mouse_y;
  if (global::controller == 1) {
    attack_angle = stick_angle;
  } else {
    attack_angle = point_direction(x, y - shoot_height, attack_x, attack_y);
  }
  const Value grenade = instance_create_layer(x, y - shoot_height, "Instances", grenade_type);
  direction.of(grenade) = attack_angle;
  move_speed.of(grenade) = grenade_speed;
  speed.of(grenade) = grenade_speed;
  creator.of(grenade) = id;
  // One battery charge per throw at most, whatever the energy test counted on.
  if (spider_present && battery_index >= 1) {
    battery_index = battery_index - 1;
    energy = energy - (f_energy_cost - 1);
  } else {
    energy = energy - f_energy_cost;
  }
}

}  // namespace

void player_grenade_block() {
  if (!grenade_key) return;
  // Dodor applying a medkit: neither a throw nor a trigger.
  if (character == "dodor" && alarm[1] != -1) return;
  if (!(state == 0 || state == kStealthState || (state == kAttackState && image_index > 4))) return;

  const bool spider_present = static_cast<bool>(instance_exists(obj_spider));
  const Value energy_available = spider_present ? Value(energy + battery_index) : Value(energy);
  const bool grenade_out = static_cast<bool>(instance_exists(grenade_type));
  if (!grenade_out && energy_available - f_energy_cost >= 0 && alarm[8] == -1) {
    throw_grenade(spider_present);
  } else if (grenade_out) {
    scr_trigger_grenade();
  }
}

}  // namespace xyl
