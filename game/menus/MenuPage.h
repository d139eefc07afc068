#pragma once
// The frame of a menu page's Draw GUI: the text layout for where the page is shown, and the page's
// own surface, painted at GUI size and put on the GUI layer over the whole window.

namespace xyl {

class Value;

// Over a running level the rows are spaced a tenth of the height apart in the large fonts; on the
// title screen a fifteenth, in the small ones. `menu_shift` places the panel in each case.
void menu_page_layout(const Value& shift_in_level, const Value& shift_on_title);
// The page's surface rebuilt at GUI size, made the target and cleared to transparent.
void menu_surface_begin();
// The surface, while it is still the target, stretched over the window on the GUI layer.
void menu_surface_present();

}  // namespace xyl
