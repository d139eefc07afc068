// Animated pieces of tiled scenery: each takes the depth of a tile layer once, at creation, so it
// draws among that layer's tiles.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(depth);
KW_FUNCTIONS(layer_get_depth);

KW_EVENT(obj_tile_animation, Create_0) { depth = layer_get_depth("tile_walls3"); }

KW_EVENT(obj_tile_anim_parent, Create_0) { depth = layer_get_depth("tile_walls4"); }

}  // namespace xyl
