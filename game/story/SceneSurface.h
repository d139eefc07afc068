#pragma once
// The scene surface of the story objects that draw on the GUI layer: rebuilt and cleared at the
// start of each Draw GUI, stretched over the application area (one column wider) at its end, and
// freed in Clean Up. The surface id is the calling instance's `menu_surface`.

namespace xyl {

void scene_surface_begin(double width, double height);
void scene_surface_end();
void scene_surface_clean_up();

}  // namespace xyl
