// obj_damage against the player character and the NPCs: these hit at once, in the collision
// event, without the gathering the enemies get. An enemy's volume is spent by the first player
// hitbox it touches, whether it hurt or not; an NPC inside a volume is hurt in every step.
#include "game/combat/CombatShared.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Two collision events run as the damage volume, with the touched hitbox as `other`, and reach the
// victim through that hitbox's creator. The player event settles who may be hurt, then hands over
// to hurt_player, which takes energy, armor and health in turn and adds numbers, blood and a
// camera shake. The NPC event does its own shorter version, where neither armor nor an energy
// drain counts.
KW_GLOBALS(invincible_flag_temp);
KW_INSTANCE_VARS(creator, damage, energy_damage, spawn_blood, designation, state, sound_list_melee_impact, height,
                 draw_color, battery_index, energy, armor, hp, hit_rect_flag, life_type, character, hit, shake,
                 blood_flag);
KW_BUILTIN_VARS(x, y, depth);
KW_FUNCTIONS(instance_exists, instance_destroy, clamp);
KW_SCRIPTS(scr_spawn_blood, scr_spawn_effect);
KW_OBJECTS(obj_ziv, obj_spider, obj_dodor, obj_player_parent, obj_player_camera, obj_hit_effect);

namespace {

constexpr int kOther = -2;
constexpr int kDodgeState = 2;
constexpr int kEnergyColour = 0 + 222 * 256 + 253 * 65536;

// Reads the volume's creator for its sounds, so the caller must have checked that both creator and
// character exist.
void hurt_player(const Value& character_) {
  combat_play_one_of(sound_list_melee_impact.of(creator), 10);
  combat_damage_number(character_, damage);

  if (energy_damage > 0) {
    const Value drained = combat_damage_number(character_, energy_damage);
    // The number shows the full drain, even when a battery charge absorbs a point of it below.
    draw_color.of(drained) = kEnergyColour;
    // One of Vudodu's battery charges takes a point of the drain.
    if (instance_exists(obj_spider) && battery_index.of(character_) >= 1) {
      battery_index.of(character_) = battery_index.of(character_) - 1;
      // With energy 12, a drain of 5 and a charge left, energy falls to 8 and the charge is used
      // up; without a charge it falls to 7.
      energy.of(character_) = energy.of(character_) - (energy_damage - 1);
    } else {
      energy.of(character_) = energy.of(character_) - energy_damage;
    }
    energy.of(character_) = clamp(energy.of(character_), 0, 20);
  }

  if (instance_exists(obj_ziv)) {
    if (armor.of(character_) < damage) hit_rect_flag.of(character_) = 1;
    // Health must be worked out before armor is lowered, as both use the old armor. Damage 30 on
    // armor 20 costs 10 health and leaves armor 0; on armor 40 it costs no health, leaves armor 10
    // and does not set hit_rect_flag.
    const Value through = clamp(damage - armor.of(character_), 0, 1000);
    hp.of(character_) = hp.of(character_) - through;
    armor.of(character_) = clamp(armor.of(character_) - damage, 0, 1000);
  } else {
    hp.of(character_) = hp.of(character_) - damage;
    hit_rect_flag.of(character_) = 1;
  }

  if (spawn_blood == 1) {
    if (life_type.of(character_) == "human") {
      scr_spawn_blood(x.of(character_), y.of(character_), kFleshBlood);
    } else if (life_type.of(character_) == "robot" || character.of(character_) == "mine") {
      scr_spawn_blood(x.of(character_), y.of(character_), 0);
    }
    scr_spawn_effect(x, y, 4, 20, 10, obj_hit_effect, depth.of(kOther) - 100, kDarkRed);
  }
  shake.of(obj_player_camera) = 4;
  global::invincible_flag_temp = 1;
  with (character_) hit = 1;
}

}  // namespace

KW_EVENT(obj_damage, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  const Value character_ = creator.of(kOther);
  if (!instance_exists(character_) || !instance_exists(creator)) return;
  // True when the hit does no harm: a dodge, a victim that is not an ally, or a maker on the
  // victim's own side.
  const bool passes = state.of(character_) == kDodgeState || designation.of(character_) != "ally" ||
                      designation.of(character_) == designation.of(creator);
  if (!passes) hurt_player(character_);
  if (designation.of(creator) == "enemy") instance_destroy();
}

// Whoever made the volume.
KW_EVENT(obj_damage, Collision_607573a0_48ec_4d24_9fe0_58f660d854b2) {
  if (instance_exists(obj_player_parent)) combat_play_one_of(sound_list_melee_impact.of(obj_player_parent), 10);
  if (instance_exists(obj_dodor) || instance_exists(obj_spider)) {
    scr_spawn_effect(x.of(kOther), y.of(kOther) - 20, 4, 20, 10, obj_hit_effect, depth.of(kOther) - 100, kCyan);
  } else if (instance_exists(obj_ziv)) {
    scr_spawn_effect(x.of(kOther), y.of(kOther) - 20, 4, 20, 10, obj_hit_effect, depth.of(kOther) - 100, kDarkRed);
  }
  shake.of(obj_player_camera) = 4;
  const Value npc = creator.of(kOther);
  // Only the health change needs the NPC to exist; sound, burst and shake have already happened.
  if (instance_exists(npc)) {
    hp.of(npc) = hp.of(npc) - damage;
    if (hp.of(npc) <= 0) blood_flag.of(npc) = 0;
  }
}

}  // namespace xyl
