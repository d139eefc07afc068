// obj_dodor: Dodor's Create turns his stored stats, bought upgrades and talents into the working
// values of the player step and his own abilities, makes his companions and his sprite lists.
#include "game/player/CharacterSetUp.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Everything happens in one Create event, and its order matters. Base values come first, then the
// upgrade flags replace some of them, then the talents scale what is there. The companions follow
// once the stats are final, and the sprite lists come last because the first sprite is taken from
// one of them. Health, energy, ammunition and item counts are read from globals, while the list of
// targets is a global made anew here.
KW_GLOBALS(dodor_hp_def, dodor_hp, dodor_energy_max, dodor_energy, dodor_ammo_clip, dodor_ammo_clip_size,
           dodor_ammo_capacity, dodor_grenade_amount, medkit_amount, dodor_talent_grid, dodor_q1_flag,
           dodor_q2_flag, dodor_e1_flag, dodor_e2_flag, dodor_f2_flag, dodor_p1_flag, target_list);
KW_INSTANCE_VARS(character, max_hp, hp, energy_max, energy, e_energy_cost, f_energy_cost, q_energy_cost,
                 ranged_damage, damage, move_speed_def, move_speed_stealth, move_speed, image_speed_def,
                 image_speed_stealth, kills, shadow_x_scale, shadow_y_scale, shadow_y, allow_grenade, allow_reload,
                 allow_shoot, allow_medkit, allow_targeting, allow_deadeye, allow_electro, ammo_clip, ammo_clip_size,
                 ammo_capacity, reloading, bullet_cooldown_def, bullet_cooldown, bullet_spread, bullet_amount,
                 bullet_loudness, bullet_shake, shoot_height, hitbox_height, health_y, shoot_sprite_frames,
                 shoot_sprite_speed, shoot_sprite_index, shoot_sprite_flag, melee_sprite_frames, melee_sprite_speed,
                 melee_sprite_index, melee_sprite_flag, melee_sprite_duration, grenade_sprite_frames,
                 grenade_sprite_speed, grenade_sprite_index, grenade_sprite_flag, grenade_sprite_duration, can_crit,
                 crit_cooldown, combat_stabilizer, combat_stabilizer_damage, combat_stabilizer_duration, can_medkit,
                 medkit_heal, medkit_activation, medkit_cooldown, medkit_amount_max, medkit_step, medkit_threshold,
                 can_target, target_damage, target_cooldown, target_duration, target_max, target_stun, grenade_type,
                 grenade_amount_max, grenade_amount, grenade_damage, damage_threshold, grenade_duration,
                 grenade_cooldown, grenade_scale, hitbox, creator,
                 sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_idle, sprite_list_idle_sneak,
                 sprite_list_stim, sprite_list_walk, sprite_list_run, sprite_list_cinema_walk, sprite_list_base_melee,
                 sprite_list_base_sneak_melee, sprite_list_walk_melee, sprite_list_run_melee, sprite_list_melee_body,
                 sprite_list_melee_sneak_body, sprite_list_base_shoot, sprite_list_base_sneak_shoot,
                 sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot, sprite_list_arm_sneak_shoot,
                 sprite_list_grenade, melee_right_switch, melee_up_switch, melee_left_switch, melee_down_switch,
                 move_angle);
// The name is also declared as a global above: the plain name is Dodor's own count, and global::
// reads the carried stock.
KW_INSTANCE_VARS(medkit_amount);
KW_BUILTIN_VARS(x, y, id, room_speed, sprite_index);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_find_value, ds_list_destroy, ds_exists, variable_global_exists,
             instance_exists, instance_create_layer);
KW_CONSTANTS(ds_type_list);
KW_OBJECTS(obj_targetting_controller, obj_ammo_controller);

namespace {

// The higher rank's column comes first: talent(3, 1, 0) looks in tree 0 for the second rank in
// column 3 and the first rank in column 1.
CharacterTalent talent(int rank_two, int rank_one, int tree) {
  return {global::dodor_talent_grid, rank_two, rank_one, tree};
}
Value sprite_list(std::initializer_list<int> sprites) { return character_new_list(sprites); }

}  // namespace

KW_EVENT(obj_dodor, Create_0) {
  // Runs first so that the values below override inherited ones. The talents also change
  // melee_stun_duration and reload_time, which this event does not set, so both must exist before
  // those calls.
  event_inherited();
  character = "dodor";
  max_hp = global::dodor_hp_def;
  hp = global::dodor_hp;
  energy_max = global::dodor_energy_max;
  energy = global::dodor_energy;
  e_energy_cost = 1;
  f_energy_cost = 3;
  q_energy_cost = 4;
  ranged_damage = 25;
  damage = 15;
  move_speed_def = 1.75;
  move_speed_stealth = 1.2;
  move_speed = move_speed_def;
  image_speed_def = 0.6;
  image_speed_stealth = 0.6;
  kills = 0;
  shadow_x_scale = 1;
  shadow_y_scale = 0.7;
  shadow_y = 2;
  // These permissions are starting values. An active obj_ability_allow that the player stands in
  // overwrites them with its own flags, zeros included.
  allow_grenade = 1;
  allow_reload = 1;
  allow_shoot = 1;
  allow_medkit = 1;
  allow_targeting = 1;
  allow_deadeye = 1;

  ammo_clip = global::dodor_ammo_clip;
  ammo_clip_size = global::dodor_ammo_clip_size;
  ammo_capacity = global::dodor_ammo_capacity;
  reloading = 0;
  bullet_cooldown_def = 23;
  bullet_cooldown = 0;
  bullet_spread = 0;
  bullet_amount = 1;
  bullet_loudness = 275;
  bullet_shake = 6;
  shoot_height = 25;
  hitbox_height = 20;
  health_y = 110;

  // Needs bullet_cooldown_def from above; the fire rate talent repeats the call after shortening
  // the cooldown.
  character_shoot_timing();
  melee_sprite_frames = 9;
  melee_sprite_speed = 3;
  melee_sprite_index = 0;
  melee_sprite_flag = 0;
  character_melee_duration();
  grenade_sprite_frames = 3;
  grenade_sprite_speed = 6;
  grenade_sprite_index = 0;
  grenade_sprite_flag = 0;
  // 6 * 3 = 18. It is computed once, so a later change to either factor would need it computed
  // again.
  grenade_sprite_duration = grenade_sprite_speed * grenade_sprite_frames;

  can_crit = 1;
  // room_speed is the number of steps in a second, so the times written this way are in seconds:
  // 10 here.
  crit_cooldown = 10 * room_speed;

  combat_stabilizer = 0;
  combat_stabilizer_damage = 10;
  combat_stabilizer_duration = 5 * room_speed;
  if (global::dodor_p1_flag) combat_stabilizer = 1;

  can_medkit = 1;
  medkit_heal = 20;
  medkit_activation = 2 * room_speed;
  medkit_cooldown = 6 * room_speed;
  medkit_amount_max = global::medkit_amount;
  medkit_amount = medkit_amount_max;
  medkit_step = 0;
  // The activation time in steps per point healed. At a room_speed of 60 that is 120 / 20 = 6.
  medkit_threshold = medkit_activation / medkit_heal;
  if (global::dodor_q1_flag) {
    medkit_heal = 30;
    // The threshold does not follow medkit_heal by itself. With 30 points it becomes 120 / 30 = 4
    // at the same room_speed, so the larger heal still fits the same two seconds.
    medkit_threshold = medkit_activation / medkit_heal;
  }
  if (global::dodor_q2_flag) medkit_cooldown = 5 * room_speed;

  can_target = 1;
  target_damage = 0;
  target_cooldown = 10 * room_speed;
  target_duration = 5 * room_speed;
  // Only this global holds the previous Dodor's list: replaced, it would stay behind every room.
  if (variable_global_exists("target_list") && ds_exists(global::target_list, ds_type_list)) {
    // Reached only when the global exists and its handle still names a list, so neither a first
    // Dodor nor a list already destroyed gets this far.
    ds_list_destroy(global::target_list);
  }
  global::target_list = ds_list_create();
  target_max = 1;
  target_stun = 4 * room_speed;
  allow_electro = 1;
  if (global::dodor_e1_flag) {
    // Without this upgrade the damage stays 0 and only the stun is set.
    target_damage = 15;
    target_stun = 5 * room_speed;
  }
  if (global::dodor_e2_flag) target_cooldown = 8 * room_speed;

  grenade_type = 13;
  grenade_amount_max = global::dodor_grenade_amount;
  grenade_amount = grenade_amount_max;
  grenade_damage = 0;
  damage_threshold = 24;
  grenade_duration = 4 * room_speed;
  grenade_cooldown = 10 * room_speed;
  grenade_scale = 2.5;
  if (global::dodor_f2_flag) {
    grenade_duration = 6 * room_speed;
    grenade_damage = 1;
    damage_threshold = 32;
  }

  // Talents: per tree, B then A; the second rank replaces the first.
  character_talent_melee_stun(talent(3, 1, 0));
  // Must follow the melee timing above, since it shortens melee_sprite_speed and recomputes the
  // duration from it.
  character_talent_swing_speed(talent(2, 0, 0));
  // The stealth speed of 1.2 becomes 1.32 or 1.44, and its image speed of 0.6 becomes 0.66 or
  // 0.72.
  character_talent_stealth_speed(talent(3, 1, 1));
  character_talent_perception(talent(2, 0, 1));
  character_talent_reload(talent(3, 1, 2));
  // The cooldown of 23 becomes 20.7 or 18.4. The shooting frame time rounds to 5 at both ranks,
  // from 5.175 and 4.6, so the ranks differ in cooldown but not in frame time.
  character_talent_fire_rate(talent(2, 0, 2));
  character_talent_health(talent(3, 1, 3));
  // Tree 3 talent A has nothing to set up here.

  if (!instance_exists(obj_targetting_controller)) instance_create_layer(0, 0, "controllers", obj_targetting_controller);
  // A new instance runs its Create at once, so at that moment it finds the stats above set but the
  // sprite lists below not yet made. The test keeps a controller that is already there from being
  // doubled.
  if (!instance_exists(obj_ammo_controller)) instance_create_layer(0, 0, "controllers", obj_ammo_controller);
  character_make_hitbox();

  // In the four-entry lists the position stands for the facing, with entry 3 facing down. Lists
  // swapped for one another by facing must agree on this, so keep the entries in place even where
  // the asset numbers do not rise.
  sprite_list_pickup_idle = sprite_list({72, 74, 73, 75});
  sprite_list_pickup_move = sprite_list({76, 78, 77, 79});
  sprite_list_idle = sprite_list({68, 70, 69, 71});
  sprite_list_idle_sneak = sprite_list({1090, 1091, 1092, 1093});
  // The same sprites as the idle list but a list of its own, so changing one leaves the other
  // alone.
  sprite_list_stim = sprite_list({68, 70, 69, 71});
  sprite_list_walk = sprite_list({2, 3, 4, 5});
  sprite_list_run = sprite_list({1086, 1087, 1088, 1089});
  sprite_list_base_melee = sprite_list({10, 12, 11, 13});
  sprite_list_base_sneak_melee = sprite_list({14, 16, 15, 17});
  sprite_list_walk_melee = sprite_list({18, 19, 20, 21});
  sprite_list_run_melee = sprite_list({30, 31, 32, 33});
  // Eight entries rather than four, so a facing from 0 to 3 does not reach all of them.
  sprite_list_melee_body = sprite_list({22, 23, 26, 27, 24, 25, 28, 29});
  sprite_list_melee_sneak_body = sprite_list({34, 35, 38, 39, 36, 37, 40, 41});
  melee_right_switch = 0;
  melee_up_switch = 0;
  melee_left_switch = 0;
  melee_down_switch = 0;
  sprite_list_base_shoot = sprite_list({42, 43, 44, 45});
  sprite_list_base_sneak_shoot = sprite_list({46, 47, 48, 49});
  sprite_list_walk_shoot = sprite_list({58, 59, 60, 61});
  sprite_list_run_shoot = sprite_list({62, 63, 64, 65});
  sprite_list_arm_shoot = sprite_list({56, 57, 55, 54});
  sprite_list_arm_sneak_shoot = sprite_list({50, 51, 52, 53});
  sprite_list_grenade = sprite_list({81, 82, 83, 84});
  sprite_list_cinema_walk = sprite_list({6, 7, 8, 9});

  // 270 degrees points down, matching the down-facing entry 3 used for the first sprite. Change
  // the two together.
  move_angle = 270;
  sprite_index = ds_list_find_value(sprite_list_idle, 3);
}

}  // namespace xyl
