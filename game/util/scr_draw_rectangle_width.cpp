// The outline of a rectangle in lines of a chosen width, in the draw colour and alpha in force: the
// menus frame their boxes and highlights with it. The strokes are centred on the edges; the upright
// ones reach half a width past the corners so they cover them.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(draw_line_width);

KW_SCRIPT(scr_draw_rectangle_width) {
  const Value x1 = argument[0];
  const Value y1 = argument[1];
  const Value x2 = argument[2];
  const Value y2 = argument[3];
  const Value w = argument[4];
  const Value h = w / 2;
  draw_line_width(x1 + h, y1, x2 - h, y1, w);
  draw_line_width(x2, y1 - h, x2, y2 + h, w);
  draw_line_width(x1 + h, y2, x2 - h, y2, w);
  draw_line_width(x1, y1 - h, x1, y2 + h, w);
  return 0;
}

}  // namespace xyl
