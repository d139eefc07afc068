#pragma once
// The frame the in-game tab pages share in their Draw GUI End: the page's own surface made the
// target, the pointer in GUI pixels, the row of tab headers with its hand-over on a click or the
// accept input, cycling with the left and right inputs, the title, and at the end the surface on
// the GUI layer and the page gone when it handed over. Runs with the page as self.

namespace xyl {

class Value;

// What the frame's opening leaves for the page's content and for its closing.
struct TabFrame {
  double gui_mouse_x = 0;
  double gui_mouse_y = 0;
  bool close_page = false;  // this page made another one in this event
};

// The tab order: 0 character, 1 objective journal, 2 area map.
constexpr int kTabInfo = 0;
constexpr int kTabObjective = 1;
constexpr int kTabMap = 2;
// The sound a page plays when it opens.
constexpr int kTabOpenSound = 203;

// Clears the GUI layer, makes and targets the page's surface, draws the tab row of `this_tab` and
// handles the tab clicks and the cycling inputs. The draw state it leaves: alpha 1, colour white.
TabFrame tab_page_frame_open(int this_tab);
// The page title centred at (w_width / 2, `title_y`) in the title font; answers its height as drawn.
Value tab_page_title(const Value& title_y);
// The page on the GUI layer (when the surface is still the target), the page gone when it handed
// over, then the cursor.
void tab_page_frame_close(const TabFrame& frame);
// Clean Up of every tab page: the surface released.
void tab_page_clean_up();

// A page text in the current language, by the localisation table; unchanged when the table has
// no translation of it.
Value tab_page_translated(const Value& text);
// Escape, Tab or the pad's select pressed.
bool tab_page_close_requested();
// The player's state, `pause` and the audio given back, the closing sound, `current_menu` set to
// `this_tab`, and the page gone.
void tab_page_close(int this_tab);

}  // namespace xyl
