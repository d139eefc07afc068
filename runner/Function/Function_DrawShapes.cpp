// The primitive shape built-ins, draw_path and draw_primitive.
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/Colour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"

namespace {

// Turns script calls for points, lines, filled or outlined shapes, paths and hand-built primitives
// into GR_ drawing calls. The one-letter helpers read an argument by index as a float, a colour or
// a flag, which leaves the handlers as little more than argument orders. The shape handlers stand
// alone, whereas the primitive ones form a sequence of begin, any number of vertices, then end,
// with the batch held behind the GR_Primitive functions. kRows maps script names to handlers for
// DrawShapes_RegisterBuiltins.
float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
// Converts through int32 and keeps the bits, so a colour with its top byte set passes on whole.
uint32_t C(RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
// Leaves the decision of what counts as true to Arg_GetBool. It is not interchangeable with
// Above0, which compares the number with 0 itself, so swapping them in a handler can change how
// scripts draw.
bool B(RValue* args, int i) { return Arg_GetBool(args, i); }
// An outline read as a number: true above 0.
bool Above0(RValue* args, int i) { return Arg_GetFloat(args, i) > 0.0f; }

KW_BUILTIN(F_DrawPoint) {
  KW_NEED_ARGS(2);
  GR_Draw_Point(F(args, 0), F(args, 1));
}
KW_BUILTIN(F_DrawPointColour) {
  KW_NEED_ARGS(3);
  GR_Draw_PointColour(F(args, 0), F(args, 1), C(args, 2));
}
KW_BUILTIN(F_DrawLine) {
  KW_NEED_ARGS(4);
  GR_Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
KW_BUILTIN(F_DrawLineColour) {
  KW_NEED_ARGS(6);
  // Coordinates come first, then one colour for each end.
  GR_Draw_LineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}
KW_BUILTIN(F_DrawLineWidth) {
  KW_NEED_ARGS(5);
  GR_Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_DrawLineWidthColour) {
  KW_NEED_ARGS(7);
  // The width sits at index 4, between the coordinates and the colours, so the colours are one
  // place later than in draw_line_colour.
  GR_Draw_LineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), C(args, 6));
}
KW_BUILTIN(F_DrawRectangle) {
  KW_NEED_ARGS(5);
  GR_Draw_Rectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}
KW_BUILTIN(F_DrawRectangleColour) {
  KW_NEED_ARGS(9);
  GR_Draw_RectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), C(args, 6),
                          C(args, 7), B(args, 8));
}
KW_BUILTIN(F_DrawRoundRect) {
  KW_NEED_ARGS(5);
  // Corner sizes are fixed at 10 by 10. In the ext form the script supplies them at indexes 4 and
  // 5, which moves the outline flag from 4 to 6.
  GR_Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10.0f, 10.0f, B(args, 4));
}
KW_BUILTIN(F_DrawRoundRectExt) {
  KW_NEED_ARGS(7);
  // The outline goes through Above0 here but through B in draw_roundrect: 0.25 gives an outline
  // and -1 does not.
  GR_Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Above0(args, 6));
}
KW_BUILTIN(F_DrawRoundRectColour) {
  KW_NEED_ARGS(7);
  GR_Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10.0f, 10.0f, C(args, 4), C(args, 5),
                          B(args, 6));
}
KW_BUILTIN(F_DrawRoundRectColourExt) {
  KW_NEED_ARGS(9);
  GR_Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                          C(args, 7), B(args, 8));
}
KW_BUILTIN(F_DrawTriangle) {
  KW_NEED_ARGS(7);
  // Uses the Above0 rule for the outline, while draw_triangle_colour uses B for its flag at index
  // 9.
  GR_Draw_Triangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Above0(args, 6));
}
KW_BUILTIN(F_DrawTriangleColour) {
  KW_NEED_ARGS(10);
  GR_Draw_TriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                         C(args, 7), C(args, 8), B(args, 9));
}
KW_BUILTIN(F_DrawCircle) {
  KW_NEED_ARGS(4);
  GR_Draw_Circle(F(args, 0), F(args, 1), F(args, 2), B(args, 3));
}
KW_BUILTIN(F_DrawCircleColour) {
  KW_NEED_ARGS(6);
  GR_Draw_CircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}
KW_BUILTIN(F_DrawEllipse) {
  KW_NEED_ARGS(5);
  GR_Draw_Ellipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}
KW_BUILTIN(F_DrawEllipseColour) {
  KW_NEED_ARGS(7);
  GR_Draw_EllipseColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), B(args, 6));
}
KW_BUILTIN(F_DrawArrow) {
  KW_NEED_ARGS(5);
  GR_Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_DrawButton) {
  KW_NEED_ARGS(5);
  GR_Draw_Button(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}
KW_BUILTIN(F_DrawHealthbar) {
  KW_NEED_ARGS(11);
  // Kept in locals because each is used again for the blend below. Reading them once also avoids a
  // second conversion, which could run script.
  const uint32_t minColour = C(args, 6), maxColour = C(args, 7);
  // The script gives two bar colours, but the drawing function takes three: the middle one is an
  // even blend of the two. With 255 (red) and 65280 (green) it is about half of each. Index 5 is a
  // separate colour passed ahead of them, and index 8 is an integer, not a flag.
  GR_Draw_Healthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), minColour,
                    Colour_Merge(minColour, maxColour, 0.5f), maxColour, Arg_GetInt32(args, 8), B(args, 9),
                    B(args, 10));
}
KW_BUILTIN(F_DrawPath) {
  KW_NEED_ARGS(4);
  // Every argument is read before the path is looked up: a conversion may run script that deletes it.
  const int32_t index = Arg_GetInt32(args, 0);
  const float x = F(args, 1), y = F(args, 2);
  // Chooses whether x and y count. draw_path(p, 100, 50, true) ends as Draw(0, 0, true), and with
  // false as Draw(100, 50, false).
  const bool absolute = B(args, 3);
  // The pointer is used straight away, with no argument conversion between lookup and drawing.
  // Keep it so, because deleting the path in between would leave it dangling.
  const CPathClass* path = Path_Get(index);
  // An unknown index is reported and nothing is drawn; without the return, the call below would go
  // through a null pointer.
  if (path == nullptr) {
    Error_ReportRuntime("Trying to drawn non-existing path.", false);
    return;
  }
  // Drawn where it lies: the position is read but not used.
  path->Draw(absolute ? 0.0f : x, absolute ? 0.0f : y, absolute);
}

KW_BUILTIN(F_DrawPrimitiveBegin) {
  KW_NEED_ARGS(1);
  // The -1 stands in the texture place for a primitive without one.
  GR_Primitive_Begin(Arg_GetInt32(args, 0), -1);
}
KW_BUILTIN(F_DrawPrimitiveBeginTexture) {
  KW_NEED_ARGS(2);
  // Read in its own statement so that the kind is converted before the texture; C++ sets no order
  // between the arguments of a single call.
  const int32_t kind = Arg_GetInt32(args, 0);
  // The texture may arrive as a pointer or as a number, and both are carried in an int64. A false
  // return means the batch was not accepted and is reported as an error.
  if (!GR_Primitive_Begin(kind, static_cast<int64_t>(Arg_GetPtrOrNumber(args, 1))))
    Error_ReportRuntime("Illegal texture supplied.", true);
}
KW_BUILTIN(F_DrawPrimitiveEnd) { GR_Primitive_End(); }
KW_BUILTIN(F_DrawVertex) {
  KW_NEED_ARGS(2);
  GR_Primitive_Vertex(F(args, 0), F(args, 1));
}
KW_BUILTIN(F_DrawVertexColour) {
  KW_NEED_ARGS(4);
  // The colour is followed by its alpha as a float, so index 3 is not a second colour.
  GR_Primitive_VertexColour(F(args, 0), F(args, 1), C(args, 2), F(args, 3));
}
KW_BUILTIN(F_DrawVertexTexture) {
  KW_NEED_ARGS(4);
  GR_Primitive_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
KW_BUILTIN(F_DrawVertexTextureColour) {
  KW_NEED_ARGS(6);
  // Combines the two forms above: position, texture coordinates at 2 and 3, then colour and alpha
  // at 4 and 5.
  GR_Primitive_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), F(args, 5));
}

// The counts equal the KW_NEED_ARGS values in the handlers and must be changed together. Names
// with color and colour are listed separately but lead to one handler.
const BuiltinRow kRows[] = {
    {"draw_point", F_DrawPoint, 2},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_roundrect", F_DrawRoundRect, 5},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_path", F_DrawPath, 4},
    {"draw_point_color", F_DrawPointColour, 3},
    {"draw_point_colour", F_DrawPointColour, 3},
    {"draw_line_color", F_DrawLineColour, 6},
    {"draw_line_colour", F_DrawLineColour, 6},
    {"draw_line_width_color", F_DrawLineWidthColour, 7},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7},
    {"draw_rectangle_color", F_DrawRectangleColour, 9},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9},
    {"draw_triangle_color", F_DrawTriangleColour, 10},
    {"draw_triangle_colour", F_DrawTriangleColour, 10},
    {"draw_circle_color", F_DrawCircleColour, 6},
    {"draw_circle_colour", F_DrawCircleColour, 6},
    {"draw_ellipse_color", F_DrawEllipseColour, 7},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_color", F_DrawVertexColour, 4},
    {"draw_vertex_colour", F_DrawVertexColour, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
};

}  // namespace

// Both kRows and the handlers are local to this file, so the same names in other files do not
// clash with them.
void DrawShapes_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
