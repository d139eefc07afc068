// The three playable characters' statistics: the level-start loadout (`_def`, for energy
// `_energy_max`), the current values copied from it, talent grids, upgrade flags and points,
// experience points and kill counters.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

// Gives each of the three characters fresh starting statistics through one shared routine. The
// public function binds a character's globals into a `Character` record, pairs it with a `Loadout`
// of numbers and passes both to `SetUp`, which writes straight through to the globals. Level-start
// values go in first and the current values are then copied from them, so the two sets agree when
// the function returns. Both records are filled by position, so the order of their members is part
// of the contract with the three calls.
KW_GLOBALS(current_level,
           dodor_ammo_clip_def, dodor_ammo_clip_size_def, dodor_ammo_capacity_def, dodor_hp_def,
           dodor_grenade_amount_def, medkit_amount_def, dodor_energy_max, dodor_energy, dodor_talent_grid,
           dodor_exp_points, dodor_q1_flag, dodor_q2_flag, dodor_e1_flag, dodor_e2_flag, dodor_f1_flag, dodor_f2_flag,
           dodor_p1_flag, dodor_p2_flag, dodor_upgrade_points, dodor_ammo_clip, dodor_ammo_clip_size,
           dodor_ammo_capacity, dodor_hp, dodor_grenade_amount, medkit_amount, dodor_kills_temp, dodor_kills_temp_room,
           spider_ammo_clip_def, spider_ammo_clip_size_def, spider_ammo_capacity_def, spider_hp_def,
           spider_grenade_amount_def, spider_invisibility_amount_def, spider_energy_max, spider_energy,
           spider_talent_grid, spider_exp_points, spider_q1_flag, spider_q2_flag, spider_e1_flag, spider_e2_flag,
           spider_f1_flag, spider_f2_flag, spider_p1_flag, spider_p2_flag, spider_upgrade_points, spider_ammo_clip,
           spider_ammo_clip_size, spider_ammo_capacity, spider_hp, spider_grenade_amount, spider_invisibility_amount,
           spider_kills_temp, spider_kills_temp_room,
           ziv_ammo_clip_def, ziv_ammo_clip_size_def, ziv_ammo_capacity_def, ziv_hp_def, ziv_grenade_amount_def,
           stim_amount_def, ziv_energy_max, ziv_energy, ziv_talent_grid, ziv_exp_points, ziv_q1_flag, ziv_q2_flag,
           ziv_e1_flag, ziv_e2_flag, ziv_f1_flag, ziv_f2_flag, ziv_p1_flag, ziv_p2_flag, ziv_upgrade_points,
           ziv_ammo_clip, ziv_ammo_clip_size, ziv_ammo_capacity, ziv_hp, ziv_grenade_amount, stim_amount,
           ziv_kills_temp, ziv_kills_temp_room);
KW_FUNCTIONS(ds_grid_create);

namespace {

// One character's globals, in the order section 14 sets them.
struct Character {
  // References, so the record owns no values and assigning to a member changes the global itself,
  // even through a const `Character`. The consumable slot is medkits for Dodor, invisibility for
  // the spider globals and stims for Ziv.
  GlobalVariable &clipDef, &clipSizeDef, &capacityDef, &hpDef, &grenadesDef, &consumableDef;
  GlobalVariable &energyMax, &energy, &talentGrid, &expPoints;
  // Pointers because C++ has no arrays of references. All eight must be supplied: a shorter list
  // would leave null entries, which `SetUp` dereferences.
  GlobalVariable* flags[8];  // q1 q2 e1 e2 f1 f2 p1 p2
  GlobalVariable &upgradePoints, &clip, &clipSize, &capacity, &hp, &grenades, &consumable, &killsTemp, &killsTempRoom;
};

struct Loadout {
  // All plain ints, so the compiler won't notice two swapped numbers in a call.
  int clip, clipSize, capacity, hp, grenades, consumable, upgradePoints;
};

void SetUp(const Character& c, const Loadout& l) {
  c.clipDef = l.clip;
  c.clipSizeDef = l.clipSize;
  c.capacityDef = l.capacity;
  c.hpDef = l.hp;
  c.grenadesDef = l.grenades;
  c.consumableDef = l.consumable;
  // The same for all three characters, hence not part of `Loadout`. It must be set before the next
  // line reads it.
  c.energyMax = 10;
  c.energy = c.energyMax;
  // Makes a new grid on every call and overwrites the old handle without destroying it, so this
  // relies on running once.
  c.talentGrid = ds_grid_create(4, 4);
  c.expPoints = 0;
  for (GlobalVariable* flag : c.flags) *flag = 0;
  // Set directly, with no level-start copy to fall back on.
  c.upgradePoints = l.upgradePoints;
  // From here the current values are read back from the globals written above, so those writes
  // must come first. For Dodor, `clipDef` became 6, so `clip` becomes 6 as well.
  c.clip = c.clipDef;
  c.clipSize = c.clipSizeDef;
  c.capacity = c.capacityDef;
  c.hp = c.hpDef;
  c.grenades = c.grenadesDef;
  c.consumable = c.consumableDef;
  c.killsTemp = 0;
  c.killsTempRoom = 0;
  // Shared rather than per character: each call stores the same 4, so the order of the calls
  // doesn't affect it.
  global::current_level = 4;
}

}  // namespace

// Section 14, once (inside the guard "sound_em"): Dodor, Vudodu, Ziv.
void persist_character_statistics() {
  using namespace global;
  // Clip 6 of 6, capacity 12, 50 hp, 2 grenades, 2 medkits, 2 upgrade points.
  SetUp({dodor_ammo_clip_def, dodor_ammo_clip_size_def, dodor_ammo_capacity_def, dodor_hp_def, dodor_grenade_amount_def,
         medkit_amount_def, dodor_energy_max, dodor_energy, dodor_talent_grid, dodor_exp_points,
         {&dodor_q1_flag, &dodor_q2_flag, &dodor_e1_flag, &dodor_e2_flag, &dodor_f1_flag, &dodor_f2_flag,
          &dodor_p1_flag, &dodor_p2_flag},
         dodor_upgrade_points, dodor_ammo_clip, dodor_ammo_clip_size, dodor_ammo_capacity, dodor_hp,
         dodor_grenade_amount, medkit_amount, dodor_kills_temp, dodor_kills_temp_room},
        {6, 6, 12, 50, 2, 2, 2});
  // The larger clip, 28 with capacity 56, and the only character starting with 0 upgrade points.
  SetUp({spider_ammo_clip_def, spider_ammo_clip_size_def, spider_ammo_capacity_def, spider_hp_def,
         spider_grenade_amount_def, spider_invisibility_amount_def, spider_energy_max, spider_energy,
         spider_talent_grid, spider_exp_points,
         {&spider_q1_flag, &spider_q2_flag, &spider_e1_flag, &spider_e2_flag, &spider_f1_flag, &spider_f2_flag,
          &spider_p1_flag, &spider_p2_flag},
         spider_upgrade_points, spider_ammo_clip, spider_ammo_clip_size, spider_ammo_capacity, spider_hp,
         spider_grenade_amount, spider_invisibility_amount, spider_kills_temp, spider_kills_temp_room},
        {28, 28, 56, 50, 2, 2, 0});
  // Dodor's numbers except for the consumable: 3 stims.
  SetUp({ziv_ammo_clip_def, ziv_ammo_clip_size_def, ziv_ammo_capacity_def, ziv_hp_def, ziv_grenade_amount_def,
         stim_amount_def, ziv_energy_max, ziv_energy, ziv_talent_grid, ziv_exp_points,
         {&ziv_q1_flag, &ziv_q2_flag, &ziv_e1_flag, &ziv_e2_flag, &ziv_f1_flag, &ziv_f2_flag, &ziv_p1_flag,
          &ziv_p2_flag},
         ziv_upgrade_points, ziv_ammo_clip, ziv_ammo_clip_size, ziv_ammo_capacity, ziv_hp, ziv_grenade_amount,
         stim_amount, ziv_kills_temp, ziv_kills_temp_room},
        {6, 6, 12, 50, 2, 3, 2});
}

}  // namespace xyl
