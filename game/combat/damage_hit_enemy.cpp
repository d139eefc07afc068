// obj_damage's End Step: the nearest enemy hitbox gathered so far takes the whole melee hit
// (stabilizer bonus, sneak attack, Dodor's deadeye, Ziv's stim, bursts, shake, finishing blow and
// the stun). Nothing clears the rows, so every later End Step of the volume resolves again, from
// the damage this one left.
#include "game/combat/CombatShared.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, sneak_attack_text, deadeye_text, fnt_24, dodor_p2_flag);
KW_INSTANCE_VARS(enemy_hit, enemy_grid, damage, creator, sneak_attack_flag, stun_enemy, designation, move_angle,
                 life_type, hp, cy, enemy_type, state, character, hp_1_flag, aggro_speed, melee_stun_duration_enemy,
                 hit_by_baton, blood_flag, attacked, prev_state, hit, base_state, activate_aggro, attack_angle,
                 sound_list_melee_impact, melee_stun_duration, combat_stabilizer, combat_stabilizer_damage,
                 combat_stabilizer_duration, can_crit, allow_deadeye, crit_cooldown, stim, invisible, draw_color,
                 draw_font, shake);
KW_BUILTIN_VARS(x, depth, id, alarm, room_speed);
KW_FUNCTIONS(instance_exists, ds_grid_sort, ds_grid_get, angle_difference, audio_play_sound_on);
KW_SCRIPTS(scr_spawn_effect, scr_stunned, achievement_set);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider, obj_player_parent, obj_player_camera, obj_hit_effect);

namespace {

constexpr int kSneakSound = 13;
constexpr int kDeadeyeSound = 45;
constexpr int kAggroState = 35;
constexpr int kChargeState = 37;
constexpr int kStunnedState = 177;

bool dodor_may_crit() {
  return instance_exists(obj_dodor) && can_crit.of(obj_dodor) && allow_deadeye.of(obj_dodor);
}

// The deadeye spends Dodor's critical until his alarm 0 gives it back, and opens the stabilizer's
// window when he has the upgrade.
void spend_crit() {
  can_crit.of(obj_dodor) = 0;
  alarm.of(obj_dodor)[0] = crit_cooldown.of(obj_dodor);
}
void open_stabilizer() {
  if (combat_stabilizer.of(obj_dodor)) alarm.of(obj_dodor)[4] = combat_stabilizer_duration.of(obj_dodor);
}

// The player's share of a melee stun; without a player character it adds nothing.
Value player_melee_stun() {
  return instance_exists(obj_player_parent) ? melee_stun_duration.of(obj_player_parent) : Value(0);
}

// Run as the enemy: it comes out of the stun aggressive.
void stun_self() {
  attacked = 0;
  prev_state = state;
  state = kStunnedState;
  if (instance_exists(obj_player_parent)) scr_stunned(melee_stun_duration.of(obj_player_parent) + melee_stun_duration_enemy);
  hit = 1;
  base_state = kAggroState;
}

void resolve(const Value& T, const Value& E) {
  if (instance_exists(obj_dodor) && combat_stabilizer.of(obj_dodor) == 1 && alarm.of(obj_dodor)[4] != -1) {
    damage = damage + combat_stabilizer_damage.of(obj_dodor);
  }
  const Value N = combat_damage_number(E, damage);

  const bool player_struck = instance_exists(creator) && instance_exists(obj_player_parent) &&
                             id.of(creator) == id.of(obj_player_parent);
  if (player_struck) combat_play_one_of(sound_list_melee_impact.of(obj_player_parent), 10);
  // An attacker gone since the gathering counts as no side: the hit goes on.
  if (instance_exists(creator) && designation.of(E) == designation.of(creator)) return;

  // Facing away from an attack that points within 60 degrees of the enemy's own heading.
  bool from_behind = false;
  if (instance_exists(obj_player_parent)) {
    const Value turn = angle_difference(move_angle.of(E), attack_angle.of(obj_player_parent));
    from_behind = turn > -60 && turn < 60 && life_type.of(E) != "robot" && sneak_attack_flag == 1;
  }
  if (from_behind) {
    if (hp.of(E) - damage * 2 > 0 && instance_exists(obj_dodor)) {
      if (dodor_may_crit()) {
        damage = damage * 4;
        spend_crit();
        draw_color.of(N) = kGoldenColour;
        damage.of(N) = damage;
        combat_label(E, global::sneak_attack_text, -5, 5);
        audio_play_sound_on(global::sound_em, kSneakSound, false, 10);
        combat_label(E, global::deadeye_text, 5, 10);
        audio_play_sound_on(global::sound_em, kDeadeyeSound, false, 10);
        open_stabilizer();
      }
    } else {
      damage = damage * 2;
      draw_color.of(N) = kGoldenColour;
      damage.of(N) = damage;
      combat_label(E, global::sneak_attack_text, 0, 5);
      audio_play_sound_on(global::sound_em, kSneakSound, false, 120);
    }
  } else if (dodor_may_crit() && hp.of(E) - damage > 0) {
    damage = damage * 2;
    spend_crit();
    draw_font.of(N) = global::fnt_24;
    draw_color.of(N) = kGoldenColour;
    damage.of(N) = damage;
    combat_label(E, global::deadeye_text, 0, 5);
    audio_play_sound_on(global::sound_em, kDeadeyeSound, false, 120);
    open_stabilizer();
  }
  if (instance_exists(obj_ziv) && stim.of(obj_ziv)) {
    draw_color.of(N) = kGoldenColour;
    damage.of(N) = damage;
  }

  hit_by_baton.of(E) = 1;
  hp.of(E) = hp.of(E) - damage;
  if (instance_exists(obj_dodor) || instance_exists(obj_spider)) {
    scr_spawn_effect(x.of(T), cy.of(E), 4, 20, 10, obj_hit_effect, depth.of(T) - 10, kCyan);
  } else if (instance_exists(obj_ziv)) {
    scr_spawn_effect(x.of(T), cy.of(E), 4, 20, 10, obj_hit_effect, depth.of(T) - 10, kDarkRed);
  }
  shake.of(obj_player_camera) = 4;

  if (hp.of(E) <= 0) {
    if (instance_exists(obj_spider) && invisible.of(obj_spider) == 1) achievement_set("caught_unawares");
    blood_flag.of(E) = 0;
    if (instance_exists(obj_dodor) && global::dodor_p2_flag && alarm.of(obj_dodor)[0] != -1) {
      alarm.of(obj_dodor)[0] = alarm.of(obj_dodor)[0] - room_speed * 2;
      // Left at 0 the alarm would run out without firing, and the critical hit would never return.
      if (alarm.of(obj_dodor)[0] <= 0) alarm.of(obj_dodor)[0] = 1;
    }
  }

  if (stun_enemy != 1) return;
  if (enemy_type.of(E) == "charge") {
    if (alarm.of(E)[1] != -1 || state.of(E) == kChargeState) {
      attacked.of(E) = 0;
      hit.of(E) = 1;
    } else {
      with (E) stun_self();
    }
    return;
  }
  with (E) {
    stun_self();
    if (character == "turret" && !(hp <= 0 && hp_1_flag == 1)) {
      activate_aggro = 1;
      alarm[0] = aggro_speed + player_melee_stun() + melee_stun_duration_enemy;
    }
  }
}

}  // namespace

KW_EVENT(obj_damage, Step_2) {
  if (!enemy_hit) return;
  ds_grid_sort(enemy_grid, 1, true);
  const Value T = ds_grid_get(enemy_grid, 0, 0);
  if (!instance_exists(T)) return;
  const Value E = creator.of(T);
  if (!instance_exists(E)) return;
  if (designation.of(E) != "enemy") return;
  resolve(T, E);
}

}  // namespace xyl
