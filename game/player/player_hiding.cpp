// The hiding check, during a mission: a shadow hides the instance and makes it fainter; smoke
// draws it in front and slightly faint but does not hide it. Outside a mission nothing changes.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(in_mission);
KW_INSTANCE_VARS(hidden);
KW_BUILTIN_VARS(x, y, image_alpha, depth);
KW_FUNCTIONS(place_meeting);
KW_OBJECTS(obj_smoke_new, obj_shadow);

namespace {

constexpr double kShadowAlpha = 0.6;
constexpr double kSmokeAlpha = 0.8;
constexpr double kSmokeDepth = -14997;  // in front of the smoke cloud

}  // namespace

KW_SCRIPT(scr_check_hidden) {
  if (global::in_mission != 1) return 0;
  if (place_meeting(x, y, obj_smoke_new)) {
    hidden = 0;
    image_alpha = kSmokeAlpha;
    depth = kSmokeDepth;
  }
  if (place_meeting(x, y, obj_shadow)) {
    hidden = 1;
    image_alpha = kShadowAlpha;
  }
  // In neither, seen again at full alpha; in both, the shadow above wins and hides.
  if (!place_meeting(x, y, obj_smoke_new) && !place_meeting(x, y, obj_shadow)) {
    hidden = 0;
    image_alpha = 1;
  }
  return 0;
}

}  // namespace xyl
