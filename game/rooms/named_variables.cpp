// The instance variables that families write by name (dim flags, HUD switches, ability flags and
// the single overrides), so that an entry lists them in its own order.
#include <cstring>

#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(dim_music_flag, dim_music_flag_2, dim_music_flag_3, dim_sound_flag, dim_ambience_flag, q_draw, e_draw,
                 f_draw, p_draw, gun_draw, menu_draw, allow_healthbar, allow_dodge, allow_stealth, allow_attack,
                 allow_pickup, allow_grenade, allow_reload, allow_shoot, allow_vision, allow_targeting, allow_medkit,
                 allow_deadeye, allow_electro, allow_charge, allow_stim, allow_holo, allow_invis, allow_info,
                 allow_objective, allow_battery, allow_dermal, heal_health, damage, cinematic_flag, create_snap,
                 dialogue_teleport);

// Where a name no family uses would go: a variable of its own, never one of the game's.
KW_INSTANCE_VAR_AS(unknown_family_variable, family_variable_not_known);

InstanceVariable& NamedVariable(const char* name) {
  static InstanceVariable* const kAll[] = {
      &dim_music_flag, &dim_music_flag_2, &dim_music_flag_3, &dim_sound_flag, &dim_ambience_flag, &q_draw, &e_draw,
      &f_draw, &p_draw, &gun_draw, &menu_draw, &allow_healthbar, &allow_dodge, &allow_stealth, &allow_attack,
      &allow_pickup, &allow_grenade, &allow_reload, &allow_shoot, &allow_vision, &allow_targeting, &allow_medkit,
      &allow_deadeye, &allow_electro, &allow_charge, &allow_stim, &allow_holo, &allow_invis, &allow_info,
      &allow_objective, &allow_battery, &allow_dermal, &heal_health, &damage, &cinematic_flag, &create_snap,
      &dialogue_teleport};
  for (InstanceVariable* v : kAll) {
    if (std::strcmp(v->name(), name) == 0) return *v;
  }
  return unknown_family_variable;
}

}  // namespace xyl
