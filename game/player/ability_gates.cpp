// The ability gates: obj_ability_allow hands the room's actions and abilities to the character that
// stands in it (and every flag it allows to all the room's gates), sets the HUD slots to match, and
// may start the cutscene walk into a conversation; obj_ability_allow_trigger opens attack and
// shooting at the gates marked for it, once; obj_player_walk only has an empty contact.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(allow_dodge, allow_stealth, allow_attack, allow_pickup, allow_grenade, allow_reload, allow_shoot,
                 allow_vision, allow_targeting, allow_medkit, allow_deadeye, allow_electro, allow_healthbar,
                 allow_charge, allow_stim, allow_holo, allow_invis, allow_info, allow_objective, allow_battery,
                 allow_dermal, trigger, cinematic_flag, active, p_draw, e_draw, f_draw, q_draw, gun_draw, state,
                 dialogue_kill);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(place_meeting, instance_exists, instance_destroy);
KW_OBJECTS(obj_ability_allow, obj_player_parent, obj_dodor, obj_ziv, obj_spider, o_speech_collide);

namespace {

constexpr int kDialogueState = 8;
constexpr int kNothingState = 178;
constexpr int kShootState = 5;
constexpr int kCinematicWalkState = 10;

// The flags a gate hands on and carries onto the player, in the order it handles them
// (allow_dermal only ever lights Ziv's slot).
InstanceVariable* const kCarried[] = {
    &allow_healthbar, &allow_dodge,    &allow_stealth, &allow_attack, &allow_pickup,
    &allow_grenade,   &allow_reload,   &allow_shoot,   &allow_vision, &allow_targeting,
    &allow_medkit,    &allow_deadeye,  &allow_electro, &allow_charge, &allow_stim,
    &allow_holo,      &allow_invis,    &allow_info,    &allow_objective, &allow_battery,
};

bool player_in_gate() { return place_meeting(x, y, obj_player_parent) > Value(0.5); }

Value shown(const InstanceVariable& flag) { return flag == 1 ? 1 : 0; }

// The five HUD switches of one character, from the gate's flags for its slots.
void show_slots(const Value& character, const InstanceVariable& p, const InstanceVariable& e,
                const InstanceVariable& q) {
  if (!(instance_exists(character) > Value(0.5))) return;
  p_draw.of(character) = shown(p);
  e_draw.of(character) = shown(e);
  f_draw.of(character) = shown(allow_grenade);
  q_draw.of(character) = shown(q);
  gun_draw.of(character) = shown(allow_shoot);
}

}  // namespace

KW_EVENT(obj_ability_allow, Create_0) {
  allow_dodge = 0;
  allow_stealth = 0;
  allow_attack = 0;
  allow_pickup = 0;
  allow_grenade = 0;
  allow_reload = 0;
  allow_shoot = 0;
  allow_vision = 0;
  allow_targeting = 0;
  allow_medkit = 0;
  allow_deadeye = 0;
  allow_electro = 0;
  allow_healthbar = 0;
  allow_charge = 0;
  allow_stim = 0;
  allow_holo = 0;
  allow_invis = 0;
  allow_info = 0;
  allow_objective = 0;
  allow_battery = 0;
  allow_dermal = 0;
  trigger = -1;
  cinematic_flag = 0;
  active = 1;
}

KW_EVENT(obj_ability_allow, Alarm_0) { active = 1; }

KW_EVENT(obj_ability_allow, Step_1) {
  if (active != 1) return;
  if (!player_in_gate()) return;
  // A flag once allowed stays allowed at every gate of the room; a 0 is never handed on.
  for (InstanceVariable* flag : kCarried) {
    if (*flag == 1) flag->of(obj_ability_allow) = 1;
  }
  for (InstanceVariable* flag : kCarried) flag->of(obj_player_parent) = flag->get();
  show_slots(obj_dodor, allow_deadeye, allow_electro, allow_medkit);
  show_slots(obj_ziv, allow_dermal, allow_charge, allow_stim);
  show_slots(obj_spider, allow_battery, allow_holo, allow_invis);
}

// The cutscene walk into a conversation; it does not look at `active`.
KW_EVENT(obj_ability_allow, Step_0) {
  if (cinematic_flag != 1) return;
  if (!player_in_gate()) return;
  if (!(instance_exists(o_speech_collide) > Value(0.5))) return;
  with (obj_player_parent) {
    if (state != kDialogueState && state != kNothingState && state != kShootState && dialogue_kill == 0) {
      state = kCinematicWalkState;
    }
  }
}

KW_EVENT(obj_ability_allow_trigger, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  with (obj_ability_allow) {
    if (trigger == 1) {
      allow_attack = 1;
      allow_shoot = 1;
    }
  }
  instance_destroy();
}

KW_EVENT(obj_player_walk, Collision_e0e95724_74ce_45b9_b194_08049127678d) {}

}  // namespace xyl
