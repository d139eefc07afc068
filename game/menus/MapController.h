#pragma once
// What the checkpoints and the persistent controller's restore do to the area map controller.

namespace xyl {

// The controller's marker list becomes the game's (global object_list, the same list); the list
// it held goes, unless it is that one: nothing else names a controller's own list.
void map_controller_take_game_markers();

}  // namespace xyl
