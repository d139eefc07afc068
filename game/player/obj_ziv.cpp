// obj_ziv: Ziv's Create turns his stored stats, bought upgrades and talents into his working
// values (armour, stim, charge), makes his companions, his sound lists and his sprite lists.
#include "game/player/CharacterSetUp.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Runs once per Ziv instance and leaves behind the state that his step, alarm, draw and clean-up
// events work on. The parent's set-up comes first, then plain base values, then the bought
// upgrades that override some of them, then the talents, and last the sound and sprite lists.
// Times are stored as counts of steps, seconds times room_speed, because they are later loaded
// into alarms. The lists belong to the instance and are freed again in the Clean Up events.
KW_GLOBALS(ziv_hp_def, ziv_hp, ziv_energy_max, ziv_energy, ziv_ammo_clip, ziv_ammo_clip_size, ziv_ammo_capacity,
           ziv_grenade_amount, stim_amount, ziv_talent_grid, ziv_f1_flag, ziv_p1_flag, ziv_p2_flag, ziv_q2_flag,
           ziv_e1_flag, ziv_e2_flag);
KW_INSTANCE_VARS(character, max_hp, hp, energy_max, energy, e_energy_cost, f_energy_cost, q_energy_cost,
                 ranged_damage, damage, move_speed_def, move_speed_stealth, move_speed, image_speed_def,
                 image_speed_stealth, kills, blast_kill_list, shadow_x_scale, shadow_y_scale, shadow_y, allow_grenade,
                 allow_reload, allow_shoot, allow_charge, allow_stim, ammo_clip, ammo_clip_size, ammo_capacity,
                 reloading, bullet_cooldown_def, bullet_cooldown, bullet_spread, bullet_amount, bullet_loudness,
                 bullet_shake, shoot_height, hitbox_height, health_y, armor_def, armor, armor_prev, armor_cooldown,
                 reactive_armor_amount, reactive_armor_index, reactive_armor_speed, armor_light, creator,
                 melee_sprite_frames, melee_sprite_speed, melee_sprite_index, melee_sprite_flag, grenade_sprite_frames,
                 grenade_sprite_speed, grenade_sprite_index, grenade_sprite_flag, grenade_sprite_duration, can_stim,
                 stim, stim_speed_def, stim_duration, stim_cooldown, stim_damage, stim_damage_bonus, stim_amount_max,
                 stim_color, stim_shake, can_charge, charge_duration, charge_cooldown, charge_stun, charge_damage,
                 charge_start_x, charge_start_y, charge_shake, boxing, target_duration, target_cooldown, can_target,
                 allow_targeting, momentum_duration, grenade_type, grenade_amount_max, grenade_amount,
                 grenade_stun_duration, grenade_cooldown, reload_sound, sound_list_shoot,
                 sound_list_melee_impact, death_sprite, sprite_list_pickup_idle, sprite_list_pickup_move,
                 sprite_list_idle, sprite_list_idle_sneak, sprite_list_stim, sprite_list_walk, sprite_list_run,
                 sprite_list_cinema_walk, sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_walk_melee,
                 sprite_list_run_melee, sprite_list_melee_body, sprite_list_melee_sneak_body, sprite_list_base_shoot,
                 sprite_list_base_sneak_shoot, sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot,
                 sprite_list_arm_sneak_shoot, sprite_list_grenade, melee_right_switch, melee_up_switch,
                 melee_left_switch, melee_down_switch, sound_grenade_activate);
// This name exists twice: global::stim_amount is the stored count, while the bare name is this
// instance's own count, which start_stim lowers by one without touching the global.
KW_INSTANCE_VARS(stim_amount);
KW_BUILTIN_VARS(id, room_speed, image_alpha);
KW_FUNCTIONS(ds_list_create, ds_list_destroy, instance_exists, instance_create_layer, make_colour_rgb);
KW_OBJECTS(obj_charge_controller, obj_ammo_controller, obj_Aura_Armor_Light);

namespace {

// The second rank comes before the first: talent(3, 1, 0) passes 3 for rank two, 1 for rank one
// and 0 for the tree.
CharacterTalent talent(int rank_two, int rank_one, int tree) {
  return {global::ziv_talent_grid, rank_two, rank_one, tree};
}
Value new_list(std::initializer_list<int> entries) { return character_new_list(entries); }

}  // namespace

KW_EVENT(obj_ziv, Create_0) {
  // Has to stay ahead of the list code below, which destroys two lists that the parent's Create
  // has made.
  event_inherited();
  character = "ziv";
  max_hp = global::ziv_hp_def;
  hp = global::ziv_hp;
  energy_max = global::ziv_energy_max;
  energy = global::ziv_energy;
  // Holds only until the first Step_1, which rewrites this cost every step: 0 while a stim runs
  // with its upgrade, otherwise 1.
  e_energy_cost = 1;
  f_energy_cost = 3;
  q_energy_cost = 1;
  if (global::ziv_f1_flag) f_energy_cost = 2;

  ranged_damage = 5;
  // Alarm_5 puts back a literal 15 when a stim ends, so a new base damage has to be entered there
  // too.
  damage = 15;
  move_speed_def = 1.75;
  move_speed_stealth = 1.2;
  move_speed = move_speed_def;
  image_speed_def = 0.6;
  image_speed_stealth = 0.6;
  kills = 0;
  blast_kill_list = ds_list_create();
  shadow_x_scale = 1;
  shadow_y_scale = 0.8;
  allow_grenade = 1;
  allow_reload = 1;
  allow_shoot = 1;
  // Step_0 drops the key press while this gate or allow_stim is 0, and Step_2 opens both again, so
  // a block lasts only if it is renewed each step.
  allow_charge = 1;
  allow_stim = 1;
  // Set only by the upgrades that use them; neutral here so that no read meets them unset.
  can_target = 0;
  allow_targeting = 0;
  momentum_duration = 0;
  armor_light = noone;

  ammo_clip = global::ziv_ammo_clip;
  ammo_clip_size = global::ziv_ammo_clip_size;
  ammo_capacity = global::ziv_ammo_capacity;
  reloading = 0;
  bullet_cooldown_def = 29;
  bullet_cooldown = 0;
  bullet_spread = 3;
  bullet_amount = 6;
  bullet_loudness = 275;
  bullet_shake = 8;
  shoot_height = 25;
  hitbox_height = 20;
  health_y = 118;
  shadow_y = 3;
  character_shoot_timing();

  armor_def = 10;
  armor = armor_def;
  // Step_1 bursts the reactive armour only when armor is at or below 0 and differs from this
  // value, so armour resting at 0 does not burst again each step.
  armor_prev = armor_def;
  // Step_2 loads this into alarm 0 whenever armour is below armor_def and the alarm is idle, and
  // each firing adds one point. Going from 0 to 10 therefore takes about ten seconds.
  armor_cooldown = 1 * room_speed;
  reactive_armor_amount = 3;
  reactive_armor_index = 0;
  reactive_armor_speed = 3;

  melee_sprite_frames = 9;
  melee_sprite_speed = 3;
  melee_sprite_index = 0;
  melee_sprite_flag = 0;
  character_melee_duration();
  grenade_sprite_frames = 3;
  grenade_sprite_speed = 6;
  grenade_sprite_index = 0;
  grenade_sprite_flag = 0;
  grenade_sprite_duration = grenade_sprite_speed * grenade_sprite_frames;

  if (global::ziv_p1_flag) {
    // Cap and current value rise together so that he starts full; with the cap alone he would
    // start at 10 of 15 and wait for the refill.
    armor_def = 15;
    armor = armor_def;
  }
  if (global::ziv_p2_flag) {
    armor_light = instance_create_layer(100, 100, "lights_big", obj_Aura_Armor_Light);
    // The light stays invisible until reactive_armor_blast raises its alpha to 0.8.
    image_alpha.of(armor_light) = 0;
    creator.of(armor_light) = id;
  }

  can_stim = 1;
  stim = 0;
  stim_speed_def = 1;
  stim_duration = 5 * room_speed;
  // Counted from the end of the stim, since Alarm_5 starts it: 5 + 6 = 11 seconds from one use to
  // the next, or 10 + 6 = 16 with the longer stim.
  stim_cooldown = 6 * room_speed;
  // The health a stim costs, not damage dealt: start_stim subtracts it from hp, and Step_0 demands
  // hp above it. At 0 the stim costs no health.
  stim_damage = 0;
  // Replaces the base damage instead of adding to it: a stimmed hit uses 25, not 15 + 25.
  stim_damage_bonus = 25;
  stim_amount_max = global::stim_amount;
  stim_amount = stim_amount_max;
  stim_color = make_colour_rgb(251, 73, 52);
  // A floor for the camera's shake during a stim; Step_2 lifts weaker shakes to it and leaves
  // stronger ones alone.
  stim_shake = 0.25;
  if (global::ziv_q2_flag) stim_duration = 10 * room_speed;

  can_charge = 1;
  // 0.4 seconds, for example 24 steps at a room_speed of 60.
  charge_duration = room_speed / Value(2.5);
  // In charge() this starts together with charge_duration, so about 5.6 of the 6 seconds remain
  // once a full charge is over.
  charge_cooldown = 6 * room_speed;
  charge_stun = 1 * room_speed;
  charge_damage = 15;
  charge_start_x = 0;
  charge_start_y = 0;
  charge_shake = 1;
  boxing = 0;
  target_duration = 5 * room_speed;
  target_cooldown = 5 * room_speed;
  // Needed with or without the targeting upgrade; the check keeps a second Create from adding
  // another controller.
  if (!instance_exists(obj_charge_controller)) instance_create_layer(0, 0, "controllers", obj_charge_controller);

  if (global::ziv_e1_flag) {
    can_target = 1;
    allow_targeting = 1;
    target_duration = 5 * room_speed;
    // Set again for the upgrade, so a change to the base charge_cooldown above does not reach a
    // Ziv who has it.
    charge_cooldown = 6 * room_speed;
  }
  if (global::ziv_e2_flag) momentum_duration = 5 * room_speed;

  grenade_type = 16;
  grenade_amount_max = global::ziv_grenade_amount;
  grenade_amount = grenade_amount_max;
  grenade_stun_duration = 0 * room_speed;
  grenade_cooldown = 8 * room_speed;

  // Talents: per tree, B then A; the second rank replaces the first.
  character_talent_melee_stun(talent(3, 1, 0));
  // The talent calls follow the base values on purpose: a base value assigned below them would
  // overwrite whatever a talent had set.
  character_talent_swing_speed(talent(2, 0, 0));
  character_talent_fire_rate(talent(2, 0, 1));
  character_talent_stealth_speed(talent(3, 1, 2));
  character_talent_walk_speed(talent(2, 0, 2));
  character_talent_energy(talent(3, 1, 3));
  character_talent_health(talent(2, 0, 3));

  if (!instance_exists(obj_ammo_controller)) instance_create_layer(0, 0, "controllers", obj_ammo_controller);
  character_make_hitbox();

  // cancel_reload stops the sound by this same number when a charge breaks off a reload.
  reload_sound = 57;
  // The parent's two lists under these names are not read again.
  ds_list_destroy(sound_list_shoot);
  ds_list_destroy(sound_list_melee_impact);
  // Lists are not freed when their variable is reassigned, hence the destroy calls before this.
  // The parent's Clean Up frees the new ones under the same names, so Ziv's own must not free them
  // again.
  sound_list_shoot = new_list({46, 47, 48, 49});
  sound_list_melee_impact = new_list({53, 54, 55});
  death_sprite = 282;

  // Ziv's CleanUp_0 destroys each sprite list by name; a list added here needs an entry there or
  // it leaks.
  sprite_list_pickup_idle = new_list({200, 201, 202, 203});
  sprite_list_pickup_move = new_list({204, 205, 206, 207});
  sprite_list_idle_sneak = new_list({192, 193, 194, 195});
  sprite_list_base_sneak_melee = new_list({209, 210, 211, 212});
  sprite_list_melee_sneak_body = new_list({229, 230, 233, 234, 231, 232, 235, 236});
  sprite_list_base_sneak_shoot = new_list({241, 242, 243, 244});
  sprite_list_idle = new_list({196, 197, 198, 199});
  sprite_list_stim = new_list({270, 271, 272, 273});
  // Deliberately left out of numeric order, as are the cinema walk and melee body lists; sorting
  // would change which sprite sits at each index.
  sprite_list_walk = new_list({185, 187, 186, 184});
  sprite_list_cinema_walk = new_list({190, 191, 189, 188});
  sprite_list_run = new_list({213, 214, 215, 216});
  sprite_list_base_melee = new_list({217, 218, 219, 220});
  sprite_list_walk_melee = new_list({1094, 1095, 1096, 1097});
  sprite_list_run_melee = new_list({1098, 1099, 1100, 1101});
  sprite_list_melee_body = new_list({221, 222, 225, 226, 223, 224, 227, 228});
  melee_right_switch = 0;
  melee_up_switch = 0;
  melee_left_switch = 0;
  melee_down_switch = 0;
  sprite_list_base_shoot = new_list({237, 238, 239, 240});
  sprite_list_walk_shoot = new_list({254, 255, 256, 257});
  sprite_list_run_shoot = new_list({258, 259, 260, 261});
  sprite_list_arm_shoot = new_list({247, 248, 249, 250, 251, 252});
  // Matches the standing arm list except for the last entry, 253 in place of 252.
  sprite_list_arm_sneak_shoot = new_list({247, 248, 249, 250, 251, 253});
  // draw_throw hands this to Ziv's grenade script along with the base, run and walk melee lists.
  sprite_list_grenade = new_list({274, 275, 276, 277});

  sound_grenade_activate = 52;
}

}  // namespace xyl
