#pragma once
// The display manager's font half: the steps its Create and Step events run at their places
// (self is the manager).

namespace xyl {

// Create: every family handle to -1, text scale 0, English, the neutral Latin slots.
void display_fonts_at_create_handles();
void display_fonts_at_create_scale();
void display_fonts_at_create_language();
// Step, after the GUI alignment: families by language, the text scale keys, the scaled slots.
void display_fonts_step();

}  // namespace xyl
