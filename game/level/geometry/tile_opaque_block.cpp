// obj_tile_opaque_block, the wall block for walls that never fade: while something is behind it, it
// draws its stored tiles at full alpha at its own depth and lifts the items and its partners that
// overlap it to just in front of itself.
#include "game/level/geometry/TileBlocks.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(draw_alpha, fade_in, entered, wall_fade_inst, reset_tiles);
KW_BUILTIN_VARS(x, y, id, depth, image_alpha, image_yscale);
KW_FUNCTIONS(place_meeting);
KW_OBJECTS(obj_item_parent, obj_smoke_new);

namespace {

constexpr int kOther = -2;
constexpr int kSmokeDepth = -15998;

// Self is the lifted instance.
void smoke_lift() {
  if (place_meeting(x, y, obj_smoke_new)) {
    image_alpha = 0.8;
    depth = kSmokeDepth;
  }
}

}  // namespace

KW_EVENT(obj_tile_opaque_block, Create_0) { tile_blocks::create(false); }

KW_EVENT(obj_tile_opaque_block, Step_1) {
  fade_in = 0;
  depth = -y - image_yscale * Value(16);
}

KW_EVENT(obj_tile_opaque_block, Step_2) {
  if (wall_fade_inst != noone) entered = entered.of(wall_fade_inst) ? 1 : 0;
  if (place_meeting(x, y, obj_item_parent) && entered) {
    const Value me = id;
    // Every item, not only those that meet the block.
    with (obj_item_parent) {
      depth = depth.of(me) - Value(1);
      smoke_lift();
    }
  }
}

// Runs before the End Step: `entered` is the previous step's.
KW_EVENT(obj_tile_opaque_block, Collision_be49647e_91e7_4c46_9070_7a74e2c87216) {
  if (entered) {
    depth.of(kOther) = depth - Value(1);
    with (kOther) smoke_lift();
  }
}

KW_EVENT(obj_tile_opaque_block, Draw_0) {
  if (entered || draw_alpha != 1) {
    reset_tiles = 0;
    tile_blocks::walk_both(false);
  } else if (!reset_tiles) {
    tile_blocks::walk_both(false);
    reset_tiles = 1;
  }
}

KW_EVENT(obj_tile_opaque_block, CleanUp_0) { tile_blocks::clean_up(); }

}  // namespace xyl
