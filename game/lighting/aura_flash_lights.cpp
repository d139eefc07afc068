// The flash lights: the shot light that every shooter owns and lights at each shot, Ziv's armour
// light, and two flash lights that nothing in the game makes (an enemy shot light and a club light
// that fades out). The owner sets `creator` right after making the light; until then it is
// noone, so a light nobody claimed goes (shot light) or stays put (the others) instead of reading
// a variable that was never set.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, duration, shoot_height, light_alpha, light_decay, aura_light_alpha);
KW_BUILTIN_VARS(x, y, sprite_index, sprite_width, image_xscale, image_yscale, image_alpha);
KW_FUNCTIONS(instance_exists, instance_destroy);
KW_SCRIPTS(Aura_Light_Init, Aura_Light_Init_Fast);

namespace {

constexpr double kWhite = 16777215;
constexpr double kFlashSprite = 881;
constexpr double kEnemyFlashSprite = 933;

void FlashSprite(double sprite) {
  sprite_index = sprite;
  image_xscale = 0.75;
  image_yscale = 0.75;
}

}  // namespace

KW_EVENT(obj_Aura_Bullet_Light, Create_0) {
  creator = noone;
  duration = 5;
  FlashSprite(kFlashSprite);
  Aura_Light_Init(sprite_width, kWhite, 1, 1);
}
KW_EVENT(obj_Aura_Bullet_Light, Alarm_0) { aura_light_alpha = 0; }
KW_EVENT(obj_Aura_Bullet_Light, Step_0) {
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator);
  } else {
    instance_destroy();
  }
}

KW_EVENT(obj_Aura_Armor_Light, Create_0) {
  creator = noone;
  FlashSprite(kFlashSprite);
  Aura_Light_Init_Fast(0.75, 0.75, 0, kWhite, 0.8);
}
KW_EVENT(obj_Aura_Armor_Light, Alarm_0) { image_alpha = 0; }
// At the gun's height above Ziv's feet.
KW_EVENT(obj_Aura_Armor_Light, Step_0) {
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator) - shoot_height.of(creator);
  }
}

KW_EVENT(obj_Aura_Bullet_Light_Enemy, Create_0) {
  creator = noone;
  FlashSprite(kEnemyFlashSprite);
  Aura_Light_Init_Fast(0.75, 0.75, 0, kWhite, 0.8);
}
// A fast light is drawn with its image alpha: that is what ends its flash.
KW_EVENT(obj_Aura_Bullet_Light_Enemy, Alarm_0) { image_alpha = 0; }
KW_EVENT(obj_Aura_Bullet_Light_Enemy, Step_0) {
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator);
  }
}
KW_EVENT(obj_Aura_Bullet_Light_Enemy, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Club_Light, Create_0) {
  image_xscale = 1;
  image_yscale = 1;
  light_alpha = 1;
  light_decay = 0.05;
  Aura_Light_Init(sprite_width, kWhite, light_alpha, 1);
}
// An Aura light is drawn with its record's alpha: the fade goes there.
KW_EVENT(obj_Aura_Club_Light, Step_0) {
  aura_light_alpha = light_alpha;
  if (light_alpha <= Value(0)) {
    instance_destroy();
  } else {
    light_alpha -= light_decay;
  }
}

}  // namespace xyl
