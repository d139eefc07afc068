#pragma once
// What the two controls screens (the pad's and the keyboard-and-mouse one) share: the grids of
// their cells, the bindings read back from the settings, the hand-over from one screen to the other
// and the texts in the current language.
#include <span>

namespace xyl {

class GlobalVariable;
class Value;

// One action: its cell, label, default binding, settings key and global binding.
struct ControlsCell {
  int x;
  int y;
  const char* label;
  const char* default_name;
  const char* key;
  GlobalVariable& binding;
};

// text_grid with the labels, key_grid_def with the defaults and key_grid a copy of it, each
// `columns` x 4.
void controls_menu_make_grids(std::span<const ControlsCell> cells, int columns);
// Each cell of key_grid from the settings: a key not stored (or stored as -1) keeps the default;
// anything else is taken as it stands.
void controls_menu_read_stored(std::span<const ControlsCell> cells);
// The key code a keyboard-and-mouse cell binds; an empty cell binds nothing (-1).
Value controls_menu_key_code(const Value& name);
// The three grids, those that still exist.
void controls_menu_free_grids();
// Tutorial panels on screen name the new bindings.
void controls_menu_refresh_tutorials();
// Control goes to the other screen (`other`), pointer-driven on its button row with its second
// button chosen; then the tutorials and the switch sound.
void controls_menu_switch_to(const Value& other);
// Once the language has changed: the labels of text_grid's `columns` x 4 cells, the title and the
// three button texts.
void controls_menu_translate_texts(int columns);

}  // namespace xyl
