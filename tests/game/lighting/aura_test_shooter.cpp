// A shooter for the flash-light tests: the shooters' own events are other work, so this object
// keeps only the shot-light protocol: it makes its light dark at (100, 100) on "lights_point" and
// claims it, and each Step in which `fire` is 1 lights it for the light's `duration` and asks for
// its shadows to be redrawn.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(shoot_light, fire, creator, duration, aura_light_alpha, aura_light_update);
KW_BUILTIN_VARS(id, alarm);
KW_FUNCTIONS(instance_create_layer, instance_exists);
KW_OBJECTS(obj_Aura_Bullet_Light);

KW_EVENT(obj_aura_test_shooter, Create_0) {
  fire = 0;
  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;
}

KW_EVENT(obj_aura_test_shooter, Step_0) {
  if (fire == 1 && instance_exists(shoot_light)) {
    const Value light = shoot_light;
    aura_light_alpha.of(light) = 1;
    alarm.of(light)[0] = duration.of(light);
    aura_light_update.of(light) = 1;
  }
  fire = 0;
}

}  // namespace xyl
