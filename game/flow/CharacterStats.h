/*
 * Binds each playable character to its live stat globals, their defaults and its kill counters, so
 * that level-flow code can loop over rows instead of repeating itself per character. The rows hold
 * references, so a write through a `const CharacterStats&` changes the real global. Leaving a room
 * stores the running instance's values through a row, while a level change or level restart copies
 * the defaults over them with `refill_character`. The table sits in an unnamed namespace, so each
 * source file that includes it gets its own copy, but all copies refer to the same globals.
 */
#pragma once
// The three characters' stat globals, their defaults and their kill tiers, as one table, for the
// level-flow scripts that refill, carry or clear them character by character. Included by game
// code only, after every other header (it brings the game-code form).
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dodor_ammo_clip, dodor_ammo_clip_size, dodor_ammo_capacity, dodor_hp, dodor_energy, dodor_grenade_amount,
           medkit_amount, dodor_ammo_clip_def, dodor_ammo_clip_size_def, dodor_ammo_capacity_def, dodor_hp_def,
           dodor_energy_max, dodor_grenade_amount_def, medkit_amount_def, dodor_kills_temp_room, dodor_kills_temp,
           ziv_ammo_clip, ziv_ammo_clip_size, ziv_ammo_capacity, ziv_hp, ziv_energy, ziv_grenade_amount, stim_amount,
           ziv_ammo_clip_def, ziv_ammo_clip_size_def, ziv_ammo_capacity_def, ziv_hp_def, ziv_energy_max,
           ziv_grenade_amount_def, stim_amount_def, ziv_kills_temp_room, ziv_kills_temp, spider_ammo_clip,
           spider_ammo_clip_size, spider_ammo_capacity, spider_hp, spider_energy, spider_grenade_amount,
           spider_invisibility_amount, spider_ammo_clip_def, spider_ammo_clip_size_def, spider_ammo_capacity_def,
           spider_hp_def, spider_energy_max, spider_grenade_amount_def, spider_invisibility_amount_def,
           spider_kills_temp_room, spider_kills_temp);
// `medkit_amount` and `stim_amount` name both a global and an instance variable; the `global::`
// prefix in the table rows tells them apart.
KW_INSTANCE_VARS(medkit_amount, stim_amount, invisibility_amount);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider);

namespace {

// One character's globals; `extra_var` is the instance variable its extra global mirrors.
struct CharacterStats {
  // Callers tell characters apart by this reference's address (`&c.object == &obj_dodor`), so it
  // must stay bound to the shared asset, not to a copy.
  const Asset& object;
  // In this room `scr_next_level` adds no kills to the chapter list, yet still zeroes the
  // counters.
  const char* epilogue_room;
  // Rows are filled by position and these members share one type, so swapping two compiles
  // silently and mixes up stats.
  GlobalVariable& ammo_clip;
  GlobalVariable& ammo_clip_size;
  GlobalVariable& ammo_capacity;
  // `scr_next_room` stores health less the talent bonus, so this can be negative: 0 health with a
  // bonus of 10 is raised to 1, then stored as -9.
  GlobalVariable& hp;
  GlobalVariable& energy;
  GlobalVariable& grenade_amount;
  GlobalVariable& extra;
  GlobalVariable& ammo_clip_def;
  GlobalVariable& ammo_clip_size_def;
  GlobalVariable& ammo_capacity_def;
  GlobalVariable& hp_def;
  GlobalVariable& energy_max;
  GlobalVariable& grenade_amount_def;
  GlobalVariable& extra_def;
  GlobalVariable& kills_temp_room;
  // Sums the kills of rooms already left: 3 and 4 here plus 2 on the live instance add 9 to the
  // chapter.
  GlobalVariable& kills_temp;
  // Read inside `with`, so it yields the visited instance's value.
  InstanceVariable& extra_var;
};

// In the order the scripts visit them: Dodor, Ziv, Vudodu.
[[maybe_unused]] const CharacterStats kCharacters[] = {
    {obj_dodor, "rm_epilogue_dodor", global::dodor_ammo_clip, global::dodor_ammo_clip_size,
     global::dodor_ammo_capacity, global::dodor_hp, global::dodor_energy, global::dodor_grenade_amount,
     global::medkit_amount, global::dodor_ammo_clip_def, global::dodor_ammo_clip_size_def,
     global::dodor_ammo_capacity_def, global::dodor_hp_def, global::dodor_energy_max, global::dodor_grenade_amount_def,
     global::medkit_amount_def, global::dodor_kills_temp_room, global::dodor_kills_temp, medkit_amount},
    {obj_ziv, "rm_epilogue_ziv", global::ziv_ammo_clip, global::ziv_ammo_clip_size, global::ziv_ammo_capacity,
     global::ziv_hp, global::ziv_energy, global::ziv_grenade_amount, global::stim_amount, global::ziv_ammo_clip_def,
     global::ziv_ammo_clip_size_def, global::ziv_ammo_capacity_def, global::ziv_hp_def, global::ziv_energy_max,
     global::ziv_grenade_amount_def, global::stim_amount_def, global::ziv_kills_temp_room, global::ziv_kills_temp,
     stim_amount},
    {obj_spider, "rm_epilogue_spider", global::spider_ammo_clip, global::spider_ammo_clip_size,
     global::spider_ammo_capacity, global::spider_hp, global::spider_energy, global::spider_grenade_amount,
     global::spider_invisibility_amount, global::spider_ammo_clip_def, global::spider_ammo_clip_size_def,
     global::spider_ammo_capacity_def, global::spider_hp_def, global::spider_energy_max,
     global::spider_grenade_amount_def, global::spider_invisibility_amount_def, global::spider_kills_temp_room,
     global::spider_kills_temp, invisibility_amount},
};

// Every stat global of the character takes its default.
[[maybe_unused]] void refill_character(const CharacterStats& c) {
  // Only globals change here; a live instance keeps its own values. The kill counters are left
  // alone, which lets `scr_next_level` refill first and still count them afterwards.
  c.ammo_clip = c.ammo_clip_def;
  c.ammo_clip_size = c.ammo_clip_size_def;
  c.ammo_capacity = c.ammo_capacity_def;
  c.hp = c.hp_def;
  c.energy = c.energy_max;
  c.grenade_amount = c.grenade_amount_def;
  c.extra = c.extra_def;
}

}  // namespace

}  // namespace xyl
