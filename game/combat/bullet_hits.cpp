// obj_bullet's three hitbox collisions. A hit that counts hurts (or, for a stun bolt, stuns) the
// hitbox's owner, shows its number, blood and bursts, and ends the bullet; one that does not count
// changes nothing and the bullet flies on. Only enemy shots carry creator_id, so only they hurt the
// player, even after their shooter has died.
#include "game/combat/CombatShared.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em, fnt_24, deadeye_text, stun_text, dodor_p2_flag, invincible_flag_temp);
KW_INSTANCE_VARS(creator, creator_id, damage, lethal, bullet_shake, sound_list_impact_flesh, state, armor,
                 hit_rect_flag, hp, life_type, character, designation, hit, shake, can_crit, allow_deadeye,
                 crit_cooldown, combat_stabilizer, combat_stabilizer_duration, target_stun, draw_font, draw_color,
                 blood_flag, kills, blast_kill_list, hit_by_bolter, attacked, prev_state, base_state, taser_hit,
                 draw_stun_numbers, _obj_stun_sight, height, investigating);
KW_BUILTIN_VARS(x, y, depth, id, alarm, room_speed);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, clamp, audio_play_sound_on, ds_list_find_index,
             ds_list_add, ds_list_size, variable_instance_exists);
KW_SCRIPTS(scr_spawn_blood, scr_spawn_effect, scr_stunned, scr_create_sound, achievement_set);
KW_OBJECTS(obj_ziv, obj_dodor, obj_player_parent, obj_player_camera, obj_hit_effect, obj_stun_sight);

namespace {

constexpr int kOther = -2;
constexpr int kDodgeState = 2;
constexpr int kAggroState = 35;
constexpr int kAttackState = 36;
constexpr int kInvestigateState = 34;
constexpr int kStunnedState = 177;
constexpr int kDeadeyeSound = 45;

// Impact bursts at the bullet, just in front of the struck hitbox.
void bursts(const Value& least, const Value& most, const Value& spread, const Value& colour) {
  scr_spawn_effect(x, y, least, most, spread, obj_hit_effect, depth.of(kOther) - 100, colour);
}

// Flesh bleeds red, robots black, anything else not at all.
void bleed(const Value& target) {
  if (life_type.of(target) == "human") {
    scr_spawn_blood(x.of(target), y.of(target), kFleshBlood);
  } else if (life_type.of(target) == "robot") {
    scr_spawn_blood(x.of(target), y.of(target), 0);
  }
}

bool counts_against(const Value& target, const Value& shooter) {
  return instance_exists(target) && instance_exists(shooter) && designation.of(target) != designation.of(shooter);
}

// Dodor's cooldown cut for a finished enemy, with the upgrade bought.
void cut_cooldown() {
  if (instance_exists(obj_dodor) && global::dodor_p2_flag && alarm.of(obj_dodor)[0] != -1) {
    alarm.of(obj_dodor)[0] = alarm.of(obj_dodor)[0] - room_speed * 2;
    // Left at 0 the alarm would run out without firing, and the critical hit would never return.
    if (alarm.of(obj_dodor)[0] <= 0) alarm.of(obj_dodor)[0] = 1;
  }
}

void credit_kill(const Value& T, const Value& S) {
  blood_flag.of(T) = 1;
  if (life_type.of(T) != "robot" && !instance_exists(obj_ziv)) kills.of(S) = kills.of(S) + 1;
  if (instance_exists(obj_ziv)) {
    const Value list = blast_kill_list.of(obj_ziv);
    if (ds_list_find_index(list, id.of(T)) == -1) {
      ds_list_add(list, id.of(T));
      if (life_type.of(T) != "robot") kills.of(S) = kills.of(S) + 1;
    }
    if (ds_list_size(list) >= 2) achievement_set("double_kill");
  }
}

// Run as the struck enemy, for as long as Dodor's stun bolts last.
void take_stun_bolt() {
  attacked = 0;
  prev_state = state;
  const bool fighting = state == kAggroState || state == kAttackState;
  base_state = fighting ? kAggroState : kInvestigateState;
  // The stun ends any walk to an investigation point: the enemy is to search where it wakes, not
  // wait for the end of a walk that no longer goes on.
  if (!fighting) investigating = 0;
  state = kStunnedState;
  if (instance_exists(obj_player_parent)) scr_stunned(target_stun.of(obj_dodor));
  hit = 1;
  taser_hit = 1;
  draw_stun_numbers = 1;
  combat_label(id, global::stun_text, 0, 0);
  _obj_stun_sight = instance_create_layer(x, y, "Instances", obj_stun_sight);
  alarm.of(_obj_stun_sight)[0] = target_stun.of(obj_dodor);
}

}  // namespace

KW_EVENT(obj_bullet, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  const Value T = creator.of(kOther);
  if (!instance_exists(T)) return;
  if (state.of(T) == kDodgeState || creator_id == noone || creator_id == T) return;
  combat_play_one_of(sound_list_impact_flesh, 10);
  combat_damage_number(T, damage);
  if (instance_exists(obj_ziv)) {
    if (armor.of(T) < damage && damage > 1) hit_rect_flag.of(T) = 1;
    const Value through = clamp(damage - armor.of(T), 0, 1000);
    hp.of(T) = hp.of(T) - through;
    armor.of(T) = clamp(armor.of(T) - damage, 0, 1000);
  } else {
    hp.of(T) = hp.of(T) - damage;
    if (damage > 1) hit_rect_flag.of(T) = 1;
  }
  if (lethal == 1) bleed(T);
  shake.of(obj_player_camera) = bullet_shake;
  global::invincible_flag_temp = 1;
  with (T) hit = 1;
  bursts(4, 20, 10, lethal != 1 ? Value(kCyan) : Value(kDarkRed));
  instance_destroy();
}

KW_EVENT(obj_bullet, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) {
  const Value T = creator.of(kOther);
  const Value S = creator;
  if (!counts_against(T, S)) return;
  const Value N = combat_damage_number(T, damage);

  // Deadeye only where the plain hit would not kill.
  if (instance_exists(obj_dodor) && can_crit.of(obj_dodor) && lethal && allow_deadeye.of(obj_dodor) &&
      hp.of(T) - damage > 0) {
    damage = damage * 2;
    can_crit.of(obj_dodor) = 0;
    alarm.of(obj_dodor)[0] = crit_cooldown.of(obj_dodor);
    draw_font.of(N) = global::fnt_24;
    draw_color.of(N) = kGoldenColour;
    damage.of(N) = damage;
    combat_label(T, global::deadeye_text, 0, 5);
    audio_play_sound_on(global::sound_em, kDeadeyeSound, false, 120);
    if (combat_stabilizer.of(obj_dodor)) alarm.of(obj_dodor)[4] = combat_stabilizer_duration.of(obj_dodor);
  }
  hp.of(T) = hp.of(T) - damage;

  if (hp.of(T) <= 0) {
    if (lethal == 1) {
      credit_kill(T, S);
    } else {
      blood_flag.of(T) = 0;
    }
    cut_cooldown();
  }

  if (lethal == 1) {
    if (life_type.of(T) == "human") {
      scr_spawn_blood(x.of(T), y.of(T), kFleshBlood);
      bursts(4, 20, 10, kDarkRed);
    } else if (character.of(T) == "turret") {
      bursts(2, 10, 6, 0);
    } else if (life_type.of(T) == "robot" || character.of(T) == "mine") {
      scr_spawn_blood(x.of(T), y.of(T), 0);
      bursts(4, 20, 10, 0);
    }
    const Value noise_maker = creator_id;
    with (T) scr_create_sound(150, x, y, 2, noise_maker, 1, 1);
  } else {
    bursts(4, 20, 10, kCyan);
    hit_by_bolter.of(T) = 1;
    // The stun's length is Dodor's: a bolt still in flight after he has gone hurts without
    // stunning, rather than leaving the enemy stunned with no timer to end it.
    if (instance_exists(obj_dodor)) {
      with (T) take_stun_bolt();
    }
  }
  instance_destroy();
}

KW_EVENT(obj_bullet, Collision_607573a0_48ec_4d24_9fe0_58f660d854b2) {
  const Value T = creator.of(kOther);
  const Value S = creator;
  if (!counts_against(T, S)) return;
  const bool alive = hp.of(T) > 0;
  hp.of(T) = hp.of(T) - damage;
  if (hp.of(T) <= 0 && lethal == 1) {
    blood_flag.of(T) = 1;
    // Only the player characters keep a kill count: a guard's shot that kills a bystander credits
    // no one, rather than stopping the game on the guard's missing count. A figure dies once: the
    // other pellets of the spread and the later shots that meet the body credit nothing more.
    if (alive && variable_instance_exists(S, "kills")) kills.of(S) = kills.of(S) + 1;
  }
  if (lethal == 1) {
    bleed(T);
    bursts(4, 20, 10, kDarkRed);
  }
  instance_destroy();
}

}  // namespace xyl
