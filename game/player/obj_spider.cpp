// obj_spider: Vudodu's Create turns her stored stats, bought upgrades and talents into her working
// values (battery, cloak, hologram), makes her companions, her sprite lists and her sound lists.
#include "game/player/CharacterSetUp.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(spider_hp_def, spider_hp, spider_energy_max, spider_energy, spider_ammo_clip, spider_ammo_clip_size,
           spider_ammo_capacity, spider_grenade_amount, spider_invisibility_amount, spider_talent_grid,
           spider_p2_flag, spider_q1_flag, spider_q2_flag, spider_e2_flag, spider_f2_flag);
KW_INSTANCE_VARS(character, max_hp, hp, energy_max, energy, e_energy_cost, f_energy_cost, q_energy_cost,
                 ranged_damage, damage, move_speed_def, move_speed_stealth, move_speed, image_speed_def,
                 image_speed_stealth, kills, dialogue_kill_shoot_threshold, allow_grenade, allow_reload, allow_shoot,
                 allow_holo, allow_datalink, allow_invis, ammo_clip, ammo_clip_size, ammo_capacity, reloading,
                 bullet_cooldown_def, bullet_cooldown, bullet_spread, bullet_amount, bullet_loudness, bullet_shake,
                 shoot_height, hitbox_height, shadow_x_scale, shadow_y_scale, shadow_x, shadow_y, health_y,
                 melee_sprite_frames, melee_sprite_speed, melee_sprite_index, melee_sprite_flag, grenade_sprite_frames,
                 grenade_sprite_speed, grenade_sprite_index, grenade_sprite_flag, grenade_sprite_duration,
                 battery_cooldown, battery_index, battery_recharge, power_surge_duration, power_surge_speed_mult,
                 can_invisibility, invisibility_duration, invisibility_cooldown, invisibility_amount_max,
                 invisibility_amount, shadow_strike, can_holo, holo_duration, holo_cooldown, holo_x, holo_y,
                 grenade_type, grenade_amount_max, grenade_amount, grenade_stun_duration, grenade_cooldown,
                 sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_idle,
                 sprite_list_idle_sneak, sprite_list_stim, sprite_list_walk, sprite_list_run, sprite_list_cinema_walk,
                 sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_walk_melee, sprite_list_run_melee,
                 sprite_list_melee_body, sprite_list_melee_sneak_body, sprite_list_base_shoot,
                 sprite_list_base_sneak_shoot, sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot,
                 sprite_list_arm_sneak_shoot, sprite_list_grenade, melee_right_switch, melee_up_switch,
                 melee_left_switch, melee_down_switch, death_sprite, sound_list_melee_impact, sound_list_shoot,
                 sound_shoot_first, sound_shoot_tail, sound_grenade_activate);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(ds_list_destroy, instance_exists, instance_create_layer);
KW_OBJECTS(obj_ammo_controller);

namespace {

// Bundles the talent grid with the places of both ranks and the tree, second rank first. In the
// calls below, talent A takes places 0 and 2 and talent B places 1 and 3, so talent(3, 1, 2) is
// talent B of tree 2: rank two at 3, rank one at 1.
CharacterTalent talent(int rank_two, int rank_one, int tree) {
  return {global::spider_talent_grid, rank_two, rank_one, tree};
}
// Each call makes a list that lives until it is destroyed. CleanUp_0 names her sprite lists one by
// one, so a sprite list added to Create has to be added there too.
Value new_list(std::initializer_list<int> entries) { return character_new_list(entries); }

}  // namespace

// The inherited Create runs first, so the values set here replace the parent's. Defaults come
// next, then the bought upgrades that overwrite some of them, then the talents; a default moved
// below its upgrade would undo it. The spider globals have to be filled in before she is created.
KW_EVENT(obj_spider, Create_0) {
  event_inherited();
  character = "spider";
  // Maximum and current health come from separate globals, so she can start below her maximum;
  // energy works the same way.
  max_hp = global::spider_hp_def;
  hp = global::spider_hp;
  energy_max = global::spider_energy_max;
  energy = global::spider_energy;

  // Costs are checked against energy plus battery_index, and a full battery pays one unit. With a
  // full battery the hologram therefore takes no energy (1 - 1 = 0) and the cloak takes 3 (4 - 1).
  e_energy_cost = 1;
  f_energy_cost = 3;
  q_energy_cost = 4;
  ranged_damage = 5;
  damage = 15;
  move_speed_def = 1.75;
  move_speed_stealth = 1.2;
  move_speed = move_speed_def;
  image_speed_def = 0.6;
  image_speed_stealth = 0.35;
  kills = 0;
  dialogue_kill_shoot_threshold = 2;
  allow_grenade = 1;
  allow_reload = 1;
  allow_shoot = 1;
  allow_holo = 1;
  allow_datalink = 1;
  // Step_2 sets allow_holo and allow_datalink back to 1 every step but leaves this gate alone, so
  // whatever closes it must also open it again.
  allow_invis = 1;

  ammo_clip = global::spider_ammo_clip;
  ammo_clip_size = global::spider_ammo_clip_size;
  ammo_capacity = global::spider_ammo_capacity;
  reloading = 0;
  bullet_cooldown_def = 4;
  bullet_cooldown = 0;
  bullet_spread = 2;
  bullet_amount = 1;
  bullet_loudness = 275;
  bullet_shake = 3;
  shoot_height = 25;
  hitbox_height = 20;

  shadow_x_scale = 0.8;
  shadow_y_scale = 0.6;
  shadow_x = 0;
  shadow_y = 0;
  health_y = 100;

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
  // 6 * 3 = 18 steps; throwing the hologram loads this into alarm 11.
  grenade_sprite_duration = grenade_sprite_speed * grenade_sprite_frames;

  // Multiplying by room_speed turns seconds into steps, the unit alarms count in. At 60 steps a
  // second this is 600.
  battery_cooldown = 10 * room_speed;
  battery_index = 1;
  // The share of the battery regained per step, which Step_2 adds until battery_index is back at
  // 1. It needs battery_index to be 1 already: at 60 steps a second, 1 / 600. Starting from 0 here
  // would give a battery that never refills.
  battery_recharge = battery_index / battery_cooldown;
  power_surge_duration = 5 * room_speed;
  power_surge_speed_mult = 1.15;

  can_invisibility = 1;
  // Alarm 4 counts the cloak's duration and only its end starts the cooldown on alarm 5, so a
  // cloak that runs its full time is ready again 3 + 10 = 13 seconds after it began.
  invisibility_duration = 3 * room_speed;
  invisibility_cooldown = 10 * room_speed;
  invisibility_amount_max = global::spider_invisibility_amount;
  invisibility_amount = invisibility_amount_max;
  shadow_strike = 0;

  if (global::spider_p2_flag) {
    battery_cooldown = 5 * room_speed;
    // The rate was worked out from the old cooldown, so it has to be worked out again; otherwise
    // the battery would still take 10 seconds to fill.
    battery_recharge = battery_index / battery_cooldown;
  }
  if (global::spider_q1_flag) q_energy_cost = 3;
  // With this set, Alarm_6 leaves the cloak up after a melee attack, and it runs on until alarm 4.
  if (global::spider_q2_flag) shadow_strike = 1;

  can_holo = 1;
  holo_duration = 4 * room_speed;
  holo_cooldown = 8 * room_speed;
  // Placeholders until a throw, which overwrites both with the mouse position.
  holo_x = 0;
  holo_y = 0;
  if (global::spider_e2_flag) {
    holo_duration = 6 * room_speed;
    holo_cooldown = 6 * room_speed;
  }

  grenade_type = 15;
  grenade_amount_max = global::spider_grenade_amount;
  grenade_amount = 999;
  grenade_stun_duration = 3 * room_speed;
  grenade_cooldown = 8 * room_speed;
  if (global::spider_f2_flag) grenade_stun_duration = 4 * room_speed;

  // Talents: per tree, B then A; the second rank replaces the first. Trees 0 and 1, talent B, have
  // nothing to set up here.
  character_talent_reload(talent(2, 0, 0));
  character_talent_energy(talent(2, 0, 1));
  character_talent_perception(talent(3, 1, 2));
  character_talent_stealth_speed(talent(2, 0, 2));
  character_talent_swing_speed(talent(3, 1, 3));
  character_talent_walk_speed(talent(2, 0, 3));

  // Made only when none exists, so creating her again does not add a second controller. The room
  // needs a layer named "controllers" for this call.
  if (!instance_exists(obj_ammo_controller)) instance_create_layer(0, 0, "controllers", obj_ammo_controller);
  character_make_hitbox();

  // The entries are sprite asset indexes written as plain numbers, so they must be kept in step
  // with the project's assets. Position carries meaning in these lists: keep the order as written,
  // even where it does not ascend, as in 135, 137, 136, 138.
  sprite_list_pickup_idle = new_list({167, 168, 169, 170});
  sprite_list_pickup_move = new_list({171, 172, 173, 174});
  // Position 1 has its own sprite, while positions 0, 2 and 3 share 180.
  sprite_list_cinema_walk = new_list({180, 179, 180, 180});
  sprite_list_idle_sneak = new_list({159, 160, 161, 162});
  sprite_list_base_sneak_shoot = new_list({135, 137, 136, 138});
  sprite_list_arm_sneak_shoot = new_list({147, 150, 148, 149});
  sprite_list_idle = new_list({155, 156, 157, 158});
  sprite_list_stim = new_list({270, 271, 272, 273});
  sprite_list_walk = new_list({97, 98, 96, 95});
  sprite_list_run = new_list({163, 164, 165, 166});
  sprite_list_base_melee = new_list({99, 100, 101, 102});
  sprite_list_base_sneak_melee = new_list({103, 104, 105, 106});
  sprite_list_walk_melee = new_list({107, 108, 109, 110});
  sprite_list_run_melee = new_list({1102, 1103, 1104, 1105});
  // The two body lists hold eight sprites instead of four, so a position worked out for a
  // four-entry list does not carry over to them.
  sprite_list_melee_body = new_list({111, 112, 117, 118, 113, 114, 115, 116});
  sprite_list_melee_sneak_body = new_list({119, 120, 125, 126, 121, 122, 123, 124});
  melee_right_switch = 0;
  melee_up_switch = 0;
  melee_left_switch = 0;
  melee_down_switch = 0;
  sprite_list_base_shoot = new_list({131, 133, 132, 134});
  sprite_list_walk_shoot = new_list({139, 141, 140, 142});
  sprite_list_run_shoot = new_list({151, 153, 152, 154});
  sprite_list_arm_shoot = new_list({143, 146, 144, 145});
  sprite_list_grenade = new_list({175, 176, 177, 178});

  death_sprite = 181;
  // The parent's two lists under these names are not read again.
  ds_list_destroy(sound_list_melee_impact);
  // A list variable holds only a handle, so the old list has to be destroyed before the name is
  // given a new one, or nothing could free it afterwards. This relies on the inherited Create
  // having made both lists.
  ds_list_destroy(sound_list_shoot);
  sound_list_melee_impact = new_list({74, 75, 76});
  sound_list_shoot = new_list({60, 61, 62, 63, 64, 65, 66, 67});
  sound_shoot_first = 59;
  sound_shoot_tail = 69;
  sound_grenade_activate = 70;
}

}  // namespace xyl
