// The filled shape built-ins and script primitives on the GL back end (SDL's offscreen driver)
// against a reading of their vertex rules written in Python: random rectangles, triangles, circles,
// ellipses, round rectangles, wide lines, health bars, buttons and triangle lists, strips and fans
// (several begun one after another), in random draw colours, alphas and circle precisions. Python
// works out each shape's triangles in single precision, fills the pixel centres they cover over
// black and blends them in order; every pixel must agree but those whose centre lies on an edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "testkit/PythonRaster.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace draw_shapes_against_python_gl_test {

// Python makes random shape calls, the GL back end draws them, and Python then works out the same
// pictures on its own and compares them. In write mode the program puts 600 cases into a file, one
// per line. Draw plays each line through the script built-ins and returns the screen in hex, and
// the second mode reads cases and pictures side by side. A case carries its own colour, alpha and
// circle precision, so none depends on the one before. The program needs math, triangle_pixels and
// wrong_pixels from the text joined in front of it.
const char* const kModel = R"PY(
import random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
S = 32
rng = random.Random(20270105)

def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def coord():
    k = rng.random()
    if k < 0.3: return float(rng.randint(-3, 34))
    if k < 0.45: return rng.randint(-3, 34) + 0.5
    return f32(rng.uniform(-4, 36))
def colour(): return float(rng.choice([0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, rng.randrange(1 << 24)]))

def make_case():
    name = rng.choice(['draw_rectangle', 'draw_rectangle_colour', 'draw_triangle', 'draw_triangle_colour',
                       'draw_circle', 'draw_circle_colour', 'draw_ellipse', 'draw_ellipse_colour', 'draw_roundrect',
                       'draw_roundrect_ext', 'draw_roundrect_colour', 'draw_roundrect_colour_ext', 'draw_line_width',
                       'draw_line_width_colour', 'draw_healthbar', 'draw_button', 'primitive', 'primitive'])
    c = [coord() for _ in range(6)]
    r = f32(rng.uniform(0, 20))
    radii = [f32(rng.uniform(-2, 40)), f32(rng.uniform(-2, 40))]
    a = {'draw_rectangle': c[:4] + [0],
         'draw_rectangle_colour': c[:4] + [colour() for _ in range(4)] + [0],
         'draw_triangle': c + [0],
         'draw_triangle_colour': c + [colour() for _ in range(3)] + [0],
         'draw_circle': c[:2] + [r, 0],
         'draw_circle_colour': c[:2] + [r, colour(), colour(), 0],
         'draw_ellipse': c[:4] + [0],
         'draw_ellipse_colour': c[:4] + [colour(), colour(), 0],
         'draw_roundrect': c[:4] + [0],
         'draw_roundrect_ext': c[:4] + radii + [0],
         'draw_roundrect_colour': c[:4] + [colour(), colour(), 0],
         'draw_roundrect_colour_ext': c[:4] + radii + [colour(), colour(), 0],
         'draw_line_width': c[:4] + [f32(rng.uniform(0, 12))],
         'draw_line_width_colour': c[:4] + [f32(rng.uniform(0, 12)), colour(), colour()],
         'draw_healthbar': c[:4] + [rng.choice([0, 50, 100, 150, -5, f32(rng.uniform(0, 100))]), colour(), colour(),
                                    colour(), rng.choice([0, 1, 2, 3, 7]), rng.randint(0, 1), 0],
         'draw_button': c[:4] + [rng.randint(0, 1)]}.get(name)
    if name == 'primitive':
        # Groups of (kind, count, then x, y, colour or -1 for the draw colour, alpha per vertex).
        a = []
        for _ in range(rng.randint(1, 3)):
            n = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 9])
            a += [rng.choice([4, 5, 6]), n]
            for _ in range(n):
                a += [coord(), coord(), rng.choice([-1, -1, colour()]), rng.choice([1.0, 0.5, 2.0, -1.0, f32(rng.random())])]
    precision = rng.choice([4, 8, 24, 30, 64, rng.randint(1, 100)])
    return name, colour(), rng.choice([1.0, 1.0, 0.5, f32(rng.random())]), precision, a

def alpha_byte(alpha):
    alpha = min(alpha, 1.0)
    return int(f32(f32(alpha) * 255.0)) if alpha >= 0 else 0

def circle_tables(n):
    n = (max(4, min(64, n)) // 4) * 4
    angles = [f32(f32(f32(2 * i) * f32(3.1415927)) / f32(n)) for i in range(n + 1)]
    return n, [f32(math.cos(t)) for t in angles], [f32(math.sin(t)) for t in angles]

# The triangles a shape writes, each vertex (x, y, packed colour), worked out from the shape's
# vertex rules with the primitive offset of 1 and single-precision arithmetic.
def triangles(name, draw_colour, alpha, precision, a):
    A = alpha_byte(alpha)
    def WA(c): return (int(c) & 0xFFFFFF) | (A << 24)
    DC = WA(draw_colour)
    tris = []
    def fan(vs): tris.extend((vs[0], vs[k], vs[k + 1]) for k in range(1, len(vs) - 1))
    def tri_list(vs): tris.extend((vs[k], vs[k + 1], vs[k + 2]) for k in range(0, len(vs) - 2, 3))
    def nudge(v): return f32(v + 0.01) if v == math.floor(v) else v
    def rect(x1, y1, x2, y2):
        x1, x2 = min(x1, x2), max(x1, x2)
        y1, y2 = min(y1, y2), max(y1, y2)
        r, b = f32(x2 + 1), f32(y2 + 1)
        tri_list([(x1, y1, DC), (r, y1, DC), (r, b, DC), (r, b, DC), (x1, b, DC), (x1, y1, DC)])
    def rect4(x1, y1, x2, y2, c1, c2, c3, c4):
        x2, y2 = f32(x2 + 1), f32(y2 + 1)
        x1, x2 = min(x1, x2), nudge(max(x1, x2))
        y1, y2 = min(y1, y2), nudge(max(y1, y2))
        fan([(x1, y1, WA(c1)), (x2, y1, WA(c2)), (x2, y2, WA(c3)), (x1, y2, WA(c4)), (x1, y1, WA(c1))])
    def tri(x1, y1, x2, y2, x3, y3, c1, c2, c3):
        tri_list([(f32(x1 + 1), f32(y1 + 1), c1), (f32(x2 + 1), f32(y2 + 1), c2), (f32(x3 + 1), f32(y3 + 1), c3)])
    def ellipse(x1, y1, x2, y2, centre, edge):
        n, cs, sn = circle_tables(precision)
        cx = f32(f32(f32(x1 + 1) + f32(x2 + 1)) / 2); cy = f32(f32(f32(y1 + 1) + f32(y2 + 1)) / 2)
        rx = f32(abs(f32(x1 - x2)) / 2); ry = f32(abs(f32(y1 - y2)) / 2)
        pts = [(f32(f32(cs[i] * rx) + cx), f32(f32(sn[i] * ry) + cy), edge) for i in range(n + 1)]
        tris.extend(((cx, cy, centre), pts[i], pts[i + 1]) for i in range(n))
    def circle(x, y, r, centre, edge): ellipse(f32(x - r), f32(y - r), f32(x + r), f32(y + r), centre, edge)
    def roundrect(x1, y1, x2, y2, radx, rady, centre, edge):
        x1, x2 = min(x1, x2), nudge(max(x1, x2))
        y1, y2 = min(y1, y2), nudge(max(y1, y2))
        n, cs, sn = circle_tables(precision)
        X1, X2, Y1, Y2 = f32(x1 + 1), f32(x2 + 1), f32(y1 + 1), f32(y2 + 1)
        cx = f32(f32(X1 + X2) / 2); cy = f32(f32(Y1 + Y2) / 2)
        w, h = abs(f32(X2 - X1)), abs(f32(Y2 - Y1))
        rx, ry = min(radx, w), min(rady, h)
        dx = f32(f32(w / 2) - f32(rx / 2)); dy = f32(f32(h / 2) - f32(ry / 2))
        ax = [f32(cx + dx), f32(cx - dx), f32(cx - dx), f32(cx + dx)]
        ay = [f32(cy + dy), f32(cy + dy), f32(cy - dy), f32(cy - dy)]
        vs = [(cx, cy, centre)]
        for q in range(4):
            for i in range(q * n // 4, (q + 1) * n // 4 + 1):
                vs.append((f32(f32(f32(cs[i] * rx) / 2) + ax[q]), f32(f32(f32(sn[i] * ry) / 2) + ay[q]), edge))
        fan(vs + [vs[1]])
    def wide_line(x1, y1, x2, y2, width, c1, c2):
        dx, dy = f32(x2 - x1), f32(y2 - y1)
        length = f32(math.sqrt(f32(f32(dx * dx) + f32(dy * dy))))
        if not length > 0: return
        h = f32(width / 2)
        nx, ny = f32(f32(-dy * h) / length), f32(f32(dx * h) / length)
        fan([(f32(f32(x1 + 1) + nx), f32(f32(y1 + 1) + ny), c1), (f32(f32(x2 + 1) + nx), f32(f32(y2 + 1) + ny), c2),
             (f32(f32(x2 + 1) - nx), f32(f32(y2 + 1) - ny), c2), (f32(f32(x1 + 1) - nx), f32(f32(y1 + 1) - ny), c1)])
    def merge(c1, c2, t):
        out = 0
        for shift in (0, 8, 16):
            m = f32(f32(((c1 >> shift) & 255) * f32(1 - t)) + f32(((c2 >> shift) & 255) * t))
            out |= (round(m) & 255) << shift
        return out
    if name == 'draw_rectangle': rect(*a[:4])
    elif name == 'draw_rectangle_colour': rect4(*a[:8])
    elif name == 'draw_triangle': tri(*a[:6], DC, DC, DC)
    elif name == 'draw_triangle_colour': tri(*a[:6], WA(a[6]), WA(a[7]), WA(a[8]))
    elif name == 'draw_circle': circle(*a[:3], DC, DC)
    elif name == 'draw_circle_colour': circle(*a[:3], WA(a[3]), WA(a[4]))
    elif name == 'draw_ellipse': ellipse(*a[:4], DC, DC)
    elif name == 'draw_ellipse_colour': ellipse(*a[:4], WA(a[4]), WA(a[5]))
    elif name == 'draw_roundrect': roundrect(*a[:4], 10.0, 10.0, DC, DC)
    elif name == 'draw_roundrect_ext': roundrect(*a[:6], DC, DC)
    elif name == 'draw_roundrect_colour': roundrect(*a[:4], 10.0, 10.0, WA(a[4]), WA(a[5]))
    elif name == 'draw_roundrect_colour_ext': roundrect(*a[:6], WA(a[6]), WA(a[7]))
    elif name == 'draw_line_width': wide_line(*a[:5], DC, DC)
    elif name == 'draw_line_width_colour': wide_line(*a[:5], WA(a[5]), WA(a[6]))
    elif name == 'draw_healthbar':
        x1, y1, x2, y2, amount, back, low, high, direction, show_back, _ = a
        back, low, high = int(back), int(low), int(high)
        mid = merge(low, high, 0.5)
        if show_back: rect4(x1, y1, x2, y2, back, back, back, back)
        amount = min(f32(amount), 100.0)
        if amount > 0:
            f = f32(amount / 100)
            if direction == 1: x1 = f32(x2 - f32(f32(x2 - x1) * f))
            elif direction == 2: y2 = f32(y1 + f32(f32(y2 - y1) * f))
            elif direction == 3: y1 = f32(y2 - f32(f32(y2 - y1) * f))
            else: x2 = f32(x1 + f32(f32(x2 - x1) * f))
            c = merge(mid, high, f32(f32(amount - 50) / 50)) if amount > 50 else merge(low, mid, f32(amount / 50))
            rect4(x1, y1, x2, y2, c, c, c, c)
    elif name == 'draw_button':
        x1, y1, x2, y2, up = a
        lit, shade = (0xFFFFFF, 0x808080) if up else (0x808080, 0xFFFFFF)
        tri(x1, y1, x2, y1, x1, y2, WA(lit), WA(lit), WA(lit))
        tri(x1, y2, x2, y1, x2, y2, WA(shade), WA(shade), WA(shade))
        rect(f32(x1 + 2), f32(y1 + 2), f32(x2 - 2), f32(y2 - 2))
    elif name == 'primitive':
        k = 0
        while k < len(a):
            kind, n = int(a[k]), int(a[k + 1]); k += 2
            vs = []
            for _ in range(n):
                x, y, c, al = a[k:k + 4]; k += 4
                vs.append((x, y, DC if c == -1 else (int(c) & 0xFFFFFF) | (alpha_byte(al) << 24)))
            if kind == 4: tri_list(vs)
            elif kind == 5: tris.extend((vs[i], vs[i + 1], vs[i + 2]) for i in range(len(vs) - 2))
            else: fan(vs)
    return tris

# Pixel centres inside each triangle, blended in order over black: a pixel whose centre lies within
# EDGE of an edge is left out, as is the alpha channel.
EDGE = 0.03
def render(tris):
    img = [[(0.0, 0.0, 0.0)] * S for _ in range(S)]
    unknown = [[False] * S for _ in range(S)]
    shaded = [[False] * S for _ in range(S)]
    for p0, p1, p2 in tris:
        for px, py, w in triangle_pixels(p0, p1, p2, S, EDGE):
            if w is None:
                unknown[py][px] = True
                continue
            shaded[py][px] = shaded[py][px] or len({p0[2], p1[2], p2[2]}) > 1
            ch = [sum(((p[2] >> s) & 255) * wk for p, wk in zip((p0, p1, p2), w)) for s in (0, 8, 16, 24)]
            al = ch[3] / 255.0
            old = img[py][px]
            mixed = [ch[k] * al + old[k] * (1 - al) for k in range(3)]
            # The target keeps 8 bits a channel between blends.
            img[py][px] = tuple(mixed if shaded[py][px] else [float(round(v)) for v in mixed])
    return img, unknown, shaded

if mode == 'write':
    with open(docs_path, 'w') as out:
        for _ in range(600):
            name, dc, alpha, precision, a = make_case()
            out.write('%s;%r;%r;%d;%s\n' % (name, dc, float(alpha), precision, ','.join(repr(float(v)) for v in a)))
    sys.exit(0)
bad = 0
for line, got in zip(open(docs_path).read().splitlines(), open(ours_path).read().splitlines()):
    name, dc, alpha, precision, args = line.split(';')
    img, unknown, shaded = render(triangles(name, float(dc), float(alpha), int(precision),
                                            [float(v) for v in args.split(',')] if args else []))
    wrong = wrong_pixels(img, unknown, shaded, got, S)
    if wrong:
        bad += 1
        if bad <= 5: print('wrong pixels', line, len(wrong), wrong[:4])
print('shapes', bad, 'wrong')
sys.exit(1 if bad else 0)
)PY";

// Turns one line of the case file into calls of the built-ins and a picture. The display stays up
// for the whole run, so Draw has to undo what the previous case left: queued vertices, pixels,
// colour and alpha.
class DrawShapesAgainstPythonGlTest : public surfacegl::SurfaceGlTest {
 protected:
  void SetUp() override {
    surfacegl::SurfaceGlTest::SetUp();
    // A skip in the base SetUp returns only from there, and what follows needs the display.
    if (IsSkipped()) return;
    int index = -1;
    // The colour probe covers the setters Draw calls before each shape, the rectangle probe the
    // shapes and script primitives. Each family is registered only if its probe is missing from
    // the table.
    if (!Code_Function_Find("draw_set_colour", &index)) DrawColour_RegisterBuiltins();
    if (!Code_Function_Find("draw_rectangle", &index)) DrawShapes_RegisterBuiltins();
    // Shapes of the textured layout draw with the white texture the device start-up makes.
    disptest::ResetGlDrawing();
  }
  void TearDown() override {
    // After a skipped SetUp there is no display, and so nothing to flush or free.
    if (window_ != nullptr) {
      // Flushed before the white texture is freed, because queued vertices may still draw with it.
      // Both steps come before the base class tears down.
      FlushVertexBatch();
      GR_Draw_InitDefaults();
      GR_FreeWhiteTexture();
    }
    surfacegl::SurfaceGlTest::TearDown();
  }

  // One case ("name;draw colour;alpha;circle precision;arguments"): the screen's bytes in hex.
  std::string Draw(const std::string& line) {
    // A line such as draw_circle;255.0;0.5;24;10.0,12.0,5.0,0.0 gives five parts. getline yields
    // no part after a closing semicolon, so parts[4] exists only if the case has arguments. The
    // generator sees to that: a primitive has at least one kind and count, and the other shapes
    // have five or more numbers.
    std::vector<std::string> parts;
    std::stringstream fields(line);
    for (std::string p; std::getline(fields, p, ';');) parts.push_back(p);
    std::vector<double> a;
    std::stringstream numbers(parts[4]);
    // Python writes each number with repr, which has enough digits for strtod to get the same
    // double back. Both sides therefore start from identical values, which matters for corners
    // close to a pixel centre.
    for (std::string p; std::getline(numbers, p, ',');) a.push_back(std::strtod(p.c_str(), nullptr));
    // Flushed before the clear, so that vertices left from the previous case cannot land on this
    // picture.
    FlushVertexBatch();
    Display_BindScreenTarget();
    // Opaque black is what the Python side starts its own picture from. EXPECT is used because
    // ASSERT returns without a value and does not compile in a function that returns a string.
    EXPECT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    // The defaults go in before the three settings below; the other way round they would overwrite
    // the case's colour and alpha.
    GR_Draw_InitDefaults();
    // The precision is passed as generated, 1 to 100. The Python side limits it to 4 to 64 and
    // rounds down to a multiple of 4, so 30 must draw like 28, 100 like 64 and 1 like 4.
    Call("draw_set_circle_precision", {Real(std::atoi(parts[3].c_str()))});
    Call("draw_set_colour", {Real(std::strtod(parts[1].c_str(), nullptr))});
    // The expected alpha byte is cut off, not rounded: 0.5 * 255 = 127.5 gives 127, so white over
    // black should come out as 127.
    Call("draw_set_alpha", {Real(std::strtod(parts[2].c_str(), nullptr))});
    // This name belongs to the case file and is no built-in: such a case is spread over several
    // begin, vertex and end calls.
    if (parts[0] == "primitive") {
      // Groups of kind, count and per vertex x, y, colour (-1: draw_vertex in the draw colour), alpha.
      for (size_t k = 0; k + 1 < a.size();) {
        // A group takes 2 + 4 * count numbers. With a count of 3 at k = 0, the vertices start at 2
        // and the next group at 14.
        const int count = static_cast<int>(a[k + 1]);
        // The Python side reads kind 4 as a triangle list, 5 as a strip and 6 as a fan. Seven
        // vertices should give 2, 5 and 5 triangles, the list dropping its odd vertex, and counts
        // of 0 to 2 should draw nothing.
        Call("draw_primitive_begin", {Real(a[k])});
        // Steps over kind and count first, because the vertex loop indexes from k.
        k += 2;
        for (int i = 0; i < count; ++i, k += 4) {
          // Generated colours are never negative, so -1 cannot be mistaken for one. Such a vertex
          // still fills four numbers; its alpha is skipped and the draw alpha applies. Explicit
          // alphas are passed on unclamped, and the Python side expects 2.0 to act as 1 and -1.0
          // as 0.
          if (a[k + 2] == -1)
            Call("draw_vertex", {Real(a[k]), Real(a[k + 1])});
          else
            Call("draw_vertex_colour", {Real(a[k]), Real(a[k + 1]), Real(a[k + 2]), Real(a[k + 3])});
        }
        // Called for groups without vertices too, so that every begin has its end before the next
        // group. All groups land on the same screen and blend over each other in order.
        Call("draw_primitive_end", {});
      }
    } else {
      // The numbers are handed over in file order, trailing flags included, so the lists in
      // make_case must follow the parameter order of each built-in. A new shape there also needs
      // its built-in registered in SetUp.
      std::vector<RValue*> args;
      for (double v : a) args.push_back(Real(v));
      Call(parts[0].c_str(), args);
    }
    // The string has no line break of its own, since the Python side pairs line n of the pictures
    // with line n of the cases. It takes the screen to be S = 32 pixels wide and high.
    std::string hex;
    // Room for two hex digits and the closing zero that snprintf writes.
    char byte[3];
    for (uint8_t b : Screen()) {
      // The leading zero is needed: 5 must become 05, or every later byte would be read from the
      // wrong place.
      std::snprintf(byte, sizeof byte, "%02x", b);
      hex += byte;
    }
    return hex;
  }
};

// As a worked case, draw_rectangle from (4, 4) to (9, 9) becomes two triangles reaching to 10,
// which contain the centres 4.5 to 9.5 and so light pixels 4 to 9. Centres within 0.03 of an edge
// are left out, because rounding may put them on either side, and alpha is not compared. The
// generator has a fixed seed, so a wrong line printed by Python comes up again in the next run.
TEST_F(DrawShapesAgainstPythonGlTest, RandomFilledShapesAndPrimitivesLightThePixelsOfTheirTriangles) {
  testkit::ScratchDir scratch("draw_shapes_against_python");
  // The raster helpers come first because the model calls them. The lambda runs once per case line
  // and captures the fixture, whose window and batch Draw uses.
  const int cases = testkit::CheckAgainstPython(scratch, std::string(testkit::kPythonRaster) + kModel, [&](const std::string& line) { return Draw(line); });
  // Must match the number of cases the write mode produces. The comparison in Python stops at the
  // shorter of the two files, so missing pictures would not show up there.
  EXPECT_EQ(cases, 600);
  // Checked apart from the pixels: a built-in that fails draws nothing, which would still agree
  // with the expected picture for a shape that lies off the screen.
  EXPECT_EQ(Errors(), "");
}

}  // namespace draw_shapes_against_python_gl_test
