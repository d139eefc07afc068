// obj_blur_effect: a fading copy of a fast character's frame; its maker gives it the sprite.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(image_alpha);
KW_FUNCTIONS(instance_destroy);

KW_EVENT(obj_blur_effect, Create_0) { image_alpha = 0.4; }

KW_EVENT(obj_blur_effect, Step_0) {
  if (image_alpha > 0) {
    image_alpha = image_alpha - 0.1;
  } else {
    instance_destroy();
  }
}

}  // namespace xyl
