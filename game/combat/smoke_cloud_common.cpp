// The parts of a smoke cloud that every cloud kind runs.
#include "game/combat/SmokeCloud.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause);
KW_INSTANCE_VARS(fade, image_alpha_max, scale_factor, scale_now, damage_counter, creator, damage, height,
                 grenade_duration, grenade_damage, damage_threshold, grenade_scale);
KW_BUILTIN_VARS(alarm, image_xscale, image_yscale, image_alpha, depth, x, y, id);
KW_FUNCTIONS(min, sin, clamp, instance_destroy, instance_exists, instance_create_layer, variable_instance_exists);
KW_OBJECTS(obj_dodor, obj_dmg_number);
KW_CONSTANTS(pi);

namespace {

constexpr int kOther = -2;
constexpr double kCloudDepth = -9995;
constexpr double kInFront = 9999;

}  // namespace

void smoke_cloud_step(bool grows, double fade_rate) {
  // The life timer waits while the world stands still; growth and fading do not.
  if ((global::targetting == 1 || global::pause == 1) && alarm[0] > 0) alarm[0] = alarm[0] + 1;
  if (grows) {
    scale_factor = min(scale_factor + 0.02, 1);
    scale_now = sin(scale_factor * pi / 2);
    image_xscale = scale_now;
    image_yscale = scale_now;
    image_xscale = clamp(image_xscale, 0, 1);
    image_yscale = clamp(image_yscale, 0, 1);
  }
  depth = kCloudDepth;
  if (!(fade == 1)) {
    image_alpha = image_alpha + 0.02;
  } else {
    image_alpha = image_alpha - fade_rate;
  }
  if (image_alpha < 0) instance_destroy();
  if (image_alpha > image_alpha_max) image_alpha = image_alpha_max;
  damage_counter += 1;
}

Value smoke_dodor_value(DodorGrenade value) {
  if (!instance_exists(obj_dodor)) return 0;
  switch (value) {
    case DodorGrenade::Duration:
      return grenade_duration.of(obj_dodor);
    case DodorGrenade::Damage:
      return grenade_damage.of(obj_dodor);
    case DodorGrenade::DamageThreshold:
      return damage_threshold.of(obj_dodor);
    case DodorGrenade::Scale:
      return grenade_scale.of(obj_dodor);
  }
  return 0;
}

Value smoke_label(const Value& owner, const Value& shown) {
  const Value label = instance_create_layer(x.of(owner), y.of(owner) - height.of(owner), "Instances", obj_dmg_number);
  creator.of(label) = owner;
  damage.of(label) = shown;
  return label;
}

void smoke_bring_other_forward() {
  // The partner is itself a cloud: one fading out is left to fade, or two overlapping clouds would
  // hold each other at 0.8 for good.
  if (variable_instance_exists(id.of(kOther), "fade") && fade.of(kOther) == 1) return;
  image_alpha.of(kOther) = 0.8;
  depth.of(kOther) = Value(0) - y.of(kOther) - kInFront;
}

}  // namespace xyl
