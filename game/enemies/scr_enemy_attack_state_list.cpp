// State 36, attack: the frame every kind shares (suspicion held at 0, the step count), the choice of
// attack by `attack_desig`, and the human melee guards' swing, which makes one damage volume once
// the animation reaches its third frame. The swing's end (Animation End) returns the guard to 35.
#include "game/enemies/EnemyAttackSections.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(see_time, attack_desig, character, attack_steps, swish_sound_flag, sound_list_swish, attacked, damage,
                 creator, xscale, yscale);
KW_BUILTIN_VARS(x, y, id, image_speed, image_index, sprite_index, sprite_height, image_xscale, image_yscale);
KW_FUNCTIONS(instance_exists, instance_create_layer, sprite_get_yoffset, floor, irandom_range, ds_list_size, ds_list_find_value,
             audio_play_sound_on);
KW_OBJECTS(obj_damage, obj_guard_m_range);

namespace {

constexpr int kStrikeSprite = 290;

void melee_strike() {
  image_speed = 1.33333333333333;
  const Value h = y - sprite_get_yoffset(sprite_index) + sprite_height / 2;
  if (swish_sound_flag == 1) {
    const Value k = irandom_range(0, ds_list_size(sound_list_swish) - 1);
    audio_play_sound_on(global::sound_em, ds_list_find_value(sound_list_swish, k), false, 100);
    swish_sound_flag = 0;
  }
  if (floor(image_index) >= 2 && attacked == 0) {
    const Value strike = instance_create_layer(x, h, "Instances", obj_damage);
    creator.of(strike) = id;
    damage.of(strike) = damage;
    sprite_index.of(strike) = kStrikeSprite;
    // Without a reach volume in the room the strike has no size.
    const bool reach = static_cast<bool>(instance_exists(obj_guard_m_range));
    image_xscale.of(strike) = reach ? xscale.of(obj_guard_m_range) : Value(0);
    image_yscale.of(strike) = reach ? yscale.of(obj_guard_m_range) : Value(0);
    attacked = 1;
  }
}

}  // namespace

KW_SCRIPT(scr_enemy_attack_state_list) {
  see_time = 0;
  bool cut_short = false;
  if (attack_desig == "melee") {
    melee_strike();
  } else if (attack_desig == "ranged") {
    cut_short = enemy_attack_ranged();
  } else if (attack_desig == "spiderbot_ranged" && character == "bigbot") {
    cut_short = enemy_attack_bigbot_missile();
  } else if (attack_desig == "spiderbot_ranged") {
    cut_short = enemy_attack_spiderbot_ranged();
  } else if (attack_desig == "spiderbot_melee") {
    cut_short = enemy_attack_spiderbot_melee();
  }
  if (!cut_short) attack_steps = attack_steps + 1;
  return 0;
}

}  // namespace xyl
