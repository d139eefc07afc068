// The placed light pools: steady fast lights whose shape is their sprite and whose size is the scale
// the room layout gave them. Each takes its own near-white tint; nothing changes them afterwards.
#include "game/lighting/NearWhiteTint.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(image_xscale, image_yscale);
KW_FUNCTIONS(random_range, floor, make_colour_rgb, instance_destroy);
KW_SCRIPTS(Aura_Light_Init_Fast);

Value aura_near_white_tint() {
  // The draws stay in this order (blue, green, red): a seeded run repeats its tints.
  const Value blue = floor(random_range(240, 255));
  const Value green = floor(random_range(240, 255));
  const Value red = floor(random_range(240, 255));
  return make_colour_rgb(red, green, blue);
}

namespace {

void PlacedLightCreate() {
  const Value tint = aura_near_white_tint();
  Aura_Light_Init_Fast(image_xscale, image_yscale, 0, tint, 0.9);
}

}  // namespace

KW_EVENT(obj_window_light_floor_aura, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_window_light_floor_aura, Step_0) {}
KW_EVENT(obj_window_light_floor_aura, Other_0) { instance_destroy(); }

KW_EVENT(obj_window_light_floor_part_aura, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_window_light_floor_part_aura, Step_0) {}
KW_EVENT(obj_window_light_floor_part_aura, Other_0) { instance_destroy(); }

KW_EVENT(obj_1024_square_light, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_1024_square_light, Step_0) {}
KW_EVENT(obj_1024_square_light, Other_0) { instance_destroy(); }

KW_EVENT(obj_club_light_big, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_club_light_big, Step_0) {}
KW_EVENT(obj_club_light_big, Other_0) { instance_destroy(); }

KW_EVENT(obj_240_square_light, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_240_square_light, Step_0) {}
KW_EVENT(obj_240_square_light, Other_0) { instance_destroy(); }

KW_EVENT(obj_Aura_point_light, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_Aura_point_light, Step_0) {}
KW_EVENT(obj_Aura_point_light, Other_0) { instance_destroy(); }

KW_EVENT(obj_120_square_light, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_120_square_light, Step_0) {}
KW_EVENT(obj_120_square_light, Other_0) { instance_destroy(); }

KW_EVENT(obj_128_circle_light, Create_0) { PlacedLightCreate(); }
KW_EVENT(obj_128_circle_light, Step_0) {}
KW_EVENT(obj_128_circle_light, Other_0) { instance_destroy(); }

}  // namespace xyl
