// obj_body_controller: the invisible handle of a knocked-out or dead body. It carries the body
// (one step behind the player while carried), knows whether it lies in shadow or smoke, and offers
// the body to the player as a pickup candidate while in reach.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(picked_up, hidden, in_smoke, creator, pickup_range, item_grid);
KW_BUILTIN_VARS(x, y, depth, id);
KW_FUNCTIONS(instance_exists, place_meeting, distance_to_object, ds_grid_height, ds_grid_resize, ds_grid_set);
KW_OBJECTS(obj_smoke_new, obj_shadow, obj_player_parent);

KW_EVENT(obj_body_controller, Create_0) {
  picked_up = 0;
  hidden = 0;
  in_smoke = 0;
}

KW_EVENT(obj_body_controller, Step_1) {
  if (instance_exists(obj_smoke_new) && place_meeting(x, y, obj_smoke_new) == 1) {
    in_smoke = 1;
  } else {
    in_smoke = 0;
  }
}

KW_EVENT(obj_body_controller, Step_0) {
  depth = -9999;
  // The body moves before the controller does, so a carried body trails the player by a step.
  const Value body = creator;
  x.of(body) = x;
  y.of(body) = y;
  // Carried with no player left, the controller keeps its place.
  if (picked_up == 1 && instance_exists(obj_player_parent)) {
    const Value px = x.of(obj_player_parent);
    const Value py = y.of(obj_player_parent);
    x = px;
    y = py;
  }
  hidden = place_meeting(x, y, obj_shadow) ? 1 : 0;
  const Value d = distance_to_object(obj_player_parent);
  if (d < pickup_range.of(body)) {
    const Value g = item_grid.of(obj_player_parent);
    const Value h = ds_grid_height(g);
    ds_grid_resize(g, 2, h + 1);
    ds_grid_set(g, 0, h, id.of(body));
    ds_grid_set(g, 1, h, d);
  }
}

KW_EVENT(obj_body_controller, Draw_0) {}

}  // namespace xyl
