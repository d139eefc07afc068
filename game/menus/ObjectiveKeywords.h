#pragma once
// The journal page's keywords: the layout of every keyword of the keyword table in the wrapped
// story text and of its tooltip box (built once per opening and language change, stored in the
// table), and the per-frame highlights, tooltips and hover fades drawn from it.

namespace xyl {

class Value;

// What the journal's header hands to the keyword passes in the same frame.
struct StoryLayout {
  const Value& text;  // the story text as drawn
  const Value& font;
  const Value& x;
  const Value& y;
  const Value& line_sep;
  const Value& tooltip_divisor;
  double tooltip_padding;
  const char* newline;
};

// Lays every row of the table out against the page's `new_string` when `first_step` is 1, then
// clears it; leaves the story font set.
void objective_keyword_layout(const StoryLayout& story);
// The highlight pass, then the tooltip pass, with the pointer in GUI pixels.
void objective_keyword_draw(const StoryLayout& story, double gui_mouse_x, double gui_mouse_y);

}  // namespace xyl
