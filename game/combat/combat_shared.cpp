// The sound, number and label helpers of the combat hits (CombatShared.h).
#include "game/combat/CombatShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(creator, damage, height, x_mod, y_mod, collision);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(audio_play_sound_on, ds_list_find_value, ds_list_size, irandom_range, instance_create_layer);
KW_OBJECTS(obj_dmg_number);

void combat_play_one_of(const Value& list, const Value& priority) {
  // Both ends of irandom_range are inclusive, hence the size less 1: three sounds give index 0 to
  // 2. The list needs at least one entry.
  const Value sound = ds_list_find_value(list, irandom_range(0, ds_list_size(list) - 1));
  audio_play_sound_on(global::sound_em, sound, false, priority);
}

Value combat_damage_number(const Value& target, const Value& shown) {
  // y grows downwards, so subtracting the height moves the number up. Callers keep the returned
  // number to rewrite its damage and colour when a critical hit raises the damage afterwards.
  const Value number = instance_create_layer(x.of(target), y.of(target) - height.of(target), "Instances", obj_dmg_number);
  creator.of(number) = target;
  damage.of(number) = shown;
  return number;
}

Value combat_label(const Value& target, const Value& text, const Value& dx, const Value& rise) {
  // With y 100 and height 40, a rise of 5 gives 55 and a rise of 10 gives 50, so two labels from
  // one hit do not coincide.
  const Value label =
      instance_create_layer(x.of(target) + dx, y.of(target) - height.of(target) - rise, "Instances", obj_dmg_number);
  creator.of(label) = id.of(target);
  damage.of(label) = text;
  // Set after creation, so these zeros replace anything the Create event assigned.
  x_mod.of(label) = 0;
  y_mod.of(label) = 0;
  collision.of(label) = 0;
  return label;
}

}  // namespace xyl
