// The ready-made lights that game code creates where it needs one: fast lights with fixed values
// (three of them bound to the life of the instance that made them), and two full Aura lights, the
// torch and the white point light whose alarms pulse its alpha and cycle its colour.
#include "game/lighting/NearWhiteTint.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, _draw_alpha, aura_light_alpha, aura_light_colour);
KW_BUILTIN_VARS(x, y, direction, sprite_index, sprite_width, image_xscale, image_yscale, image_angle, image_alpha, alarm);
KW_FUNCTIONS(instance_exists, instance_destroy, colour_get_hue, make_colour_hsv);
KW_SCRIPTS(Aura_Light_Init_Fast, Aura_Light_Init);

namespace {

constexpr double kWhite = 16777215;
constexpr double kYellow = 65535;
constexpr double kHoloSprite = 933;
constexpr double kPointLightWhiteSprite = 879;

// The instance's own scales, unrotated.
void FastLight(const Value& tint, const Value& alpha) { Aura_Light_Init_Fast(image_xscale, image_yscale, 0, tint, alpha); }

// A light bound to its maker goes once the maker is gone; the maker moves it if it must move.
void CreatorWatch() {
  if (!instance_exists(creator)) instance_destroy();
}

}  // namespace

KW_EVENT(obj_Aura_Checkpoint_Light, Create_0) { FastLight(kWhite, 0.8); }
KW_EVENT(obj_Aura_Checkpoint_Light, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Checkpoint_Light_Dim, Create_0) { FastLight(kWhite, 0.2); }
KW_EVENT(obj_Aura_Checkpoint_Light_Dim, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Mine, Create_0) { FastLight(kWhite, 1); }
KW_EVENT(obj_Aura_Fast_Light_Mine, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Circle, Create_0) { FastLight(kWhite, 0.8); }
KW_EVENT(obj_Aura_Fast_Light_Circle, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Item, Create_0) {
  creator = noone;
  FastLight(kWhite, 0.8);
}
KW_EVENT(obj_Aura_Fast_Light_Item, Step_0) { CreatorWatch(); }
KW_EVENT(obj_Aura_Fast_Light_Item, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Turret, Create_0) {
  creator = noone;
  FastLight(kWhite, 0.8);
}
KW_EVENT(obj_Aura_Fast_Light_Turret, Step_0) { CreatorWatch(); }
KW_EVENT(obj_Aura_Fast_Light_Turret, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Holo, Create_0) {
  sprite_index = kHoloSprite;
  image_xscale = 0.25;
  image_yscale = 0.25;
  FastLight(kWhite, 0.8);
}
KW_EVENT(obj_Aura_Fast_Light_Holo, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Fan, Create_0) { FastLight(kWhite, 0.8); }
KW_EVENT(obj_Aura_Fast_Light_Fan, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Square, Create_0) { FastLight(kYellow, 1); }
KW_EVENT(obj_Aura_Fast_Light_Square, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Square_Big, Create_0) { FastLight(aura_near_white_tint(), 0.9); }
KW_EVENT(obj_Aura_Fast_Light_Square_Big, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Square_Small, Create_0) { FastLight(aura_near_white_tint(), 0.9); }
KW_EVENT(obj_Aura_Fast_Light_Square_Small, Other_0) { instance_destroy(); }

// Named yellow, but it takes the same near-white tint as the big square; only its alpha differs.
KW_EVENT(obj_Aura_Fast_Light_Square_Big_Yellow, Create_0) { FastLight(aura_near_white_tint(), 0.8); }
KW_EVENT(obj_Aura_Fast_Light_Square_Big_Yellow, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Black, Create_0) { FastLight(kWhite, 0.6); }
KW_EVENT(obj_Aura_Fast_Light_Black, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Laser, Create_0) { FastLight(kWhite, 0.8); }
KW_EVENT(obj_Aura_Fast_Light_Laser, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Fast_Light_Bullet_Laser, Create_0) {
  creator = noone;
  Aura_Light_Init_Fast(1, 1, 0, kWhite, 1);
}
// Sits on its projectile, scaled and turned like it, and fades with the projectile's drawn alpha.
KW_EVENT(obj_Aura_Fast_Light_Bullet_Laser, Step_0) {
  if (!instance_exists(creator)) {
    instance_destroy();
    return;
  }
  const Value owner = creator;
  x = x.of(owner);
  y = y.of(owner);
  image_xscale = image_xscale.of(owner);
  image_yscale = image_yscale.of(owner);
  image_alpha = _draw_alpha.of(owner);
  direction = direction.of(owner);
  image_angle = image_angle.of(owner);
}
KW_EVENT(obj_Aura_Fast_Light_Bullet_Laser, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_Torch_Light, Create_0) { Aura_Light_Init(sprite_width, kWhite, 0.8, 1); }

KW_EVENT(obj_Aura_Point_Light_White, Create_0) {
  sprite_index = kPointLightWhiteSprite;
  Aura_Light_Init(sprite_width, kWhite, 0.2, 1);
}

// A sawtooth from 0.2 up to 1 in steps of 0.05, once set going from outside.
KW_EVENT(obj_Aura_Point_Light_White, Alarm_0) {
  if (aura_light_alpha < Value(1)) {
    aura_light_alpha += Value(0.05);
  } else {
    aura_light_alpha = 0.2;
  }
  alarm[0] = 1;
}

KW_EVENT(obj_Aura_Point_Light_White, Alarm_1) {
  Value hue = colour_get_hue(aura_light_colour) + Value(1);
  if (hue > Value(255)) hue -= Value(255);
  aura_light_colour = make_colour_hsv(hue, 255, 255);
  alarm[1] = 1;
}

}  // namespace xyl
