/*
 * Keeps a Python program as a string constant, to be run outside the C++ code as a second
 * computation of the same answers. In it, f() rounds a value to single precision, and polar and
 * cartesian keep the two forms of a Mover's motion in step after a change to either. Path turns
 * given points into computed ones with running lengths, and Follow.step moves a Mover along them
 * by way of Path.at. A test ends the text with a call to check, which either writes seeded cases
 * or compares one answer line with each case line.
 */
#pragma once
// A model of the instance motion relations and of paths (the computed points, their lookup by
// position and the step along a path), written in Python from the rules rather than from our
// code. Every operation is rounded to single precision on its own, as the runner does it; sines,
// cosines, arc tangents, square roots and remainders are taken in double precision and rounded.
// The tests append their own case writer and checker to it.

namespace motion_model_python {

// Changing the grouping of f() calls changes results, because same() wants exact equality; only
// NaN matches NaN, and string tokens compare as text. Path.cum has one entry per computed point,
// which lets at() find the segment holding a distance. Points are (x, y, speed), with a speed of
// 100 meaning the full rate. A Follow whose index is -1 no longer moves: step returns False at
// once. With end 3, a step reaching 1.25 is folded back to 2 - 1.25 = 0.75 and the speed turns
// negative. An empty case file fails, since compare exits 1 on a count of 0.
inline constexpr const char kModel[] = R"PY(
import ctypes, math, random, sys

def f(x): return ctypes.c_float(x).value
PI = f(3.1415927)
INF = float('inf')

def fdiv(a, b):
    if b == 0:
        if a == 0 or math.isnan(a): return float('nan')
        return math.copysign(INF, a) * math.copysign(1.0, b)
    return f(a / b)
def rad(d): return f(f(d * PI) / 180)
def away(v): return math.copysign(math.floor(abs(v) + 0.5), v)
def snap(v):
    w = f(away(v))
    return w if abs(f(v - w)) < f(0.0001) else v

class Mover:
    def __init__(s): s.x = s.y = s.h = s.v = s.speed = s.dir = 0.0
def polar(s):
    if s.h == 0:
        s.dir = 270.0 if s.v > 0 else (90.0 if s.v < 0 else 0.0)
    else:
        d = f(f(f(math.atan2(s.v, s.h)) * 180) / PI)
        s.dir = -d if d <= 0 else f(360 - d)
    s.dir = f(math.fmod(snap(s.dir), 360.0))
    s.speed = snap(f(math.sqrt(f(f(s.h * s.h) + f(s.v * s.v)))))
def cartesian(s):
    r = rad(s.dir)
    s.h = snap(f(f(math.cos(r)) * s.speed))
    s.v = snap(-f(f(math.sin(r)) * s.speed))
def set_h(s, v):
    if v != s.h: s.h = v; polar(s)
def set_v(s, v):
    if v != s.v: s.v = v; polar(s)
def set_speed(s, v):
    if v != s.speed: s.speed = v; cartesian(s)
def set_dir(s, v): s.dir = f(math.fmod(v, 360.0)); cartesian(s)
def add_motion(s, d, l):
    r = rad(d)
    s.h = f(s.h + f(f(math.cos(r)) * l)); s.v = f(s.v - f(f(math.sin(r)) * l)); polar(s)
def friction_gravity(s, friction, gravity, gdir):
    if friction != 0 and s.speed != 0:
        n = f(s.speed - friction) if s.speed > 0 else f(s.speed + friction)
        if (s.speed > 0 and n < 0) or (s.speed < 0 and n > 0): s.speed = 0.0; cartesian(s)
        elif n != s.speed: s.speed = n; cartesian(s)
    if gravity != 0:
        r = rad(gdir)
        s.h = f(s.h + f(f(math.cos(r)) * gravity)); s.v = f(s.v - f(f(math.sin(r)) * gravity)); polar(s)

def mid(a, b): return tuple(f(f(a[i] + b[i]) / 2) for i in range(3))
class Path:
    def __init__(p, kind, closed, precision, points):
        p.points = []
        n = len(points)
        if kind != 1:
            p.points = list(points) + ([points[0]] if n and closed else [])
        elif n:
            if not closed: p.points.append(points[0])
            for i in range(1, (n if closed else n - 2) + 1):
                c = points[i % n]
                p.subdivide(min(precision, 8), mid(points[i - 1], c), c, mid(c, points[(i + 1) % n]))
            if not closed: p.points.append(points[-1])
            elif p.points: p.points.append(p.points[0])
        p.cum, p.length, p.time = [], 0.0, 0.0
        for i, b in enumerate(p.points):
            if i:
                a = p.points[i - 1]
                dx, dy = f(b[0] - a[0]), f(b[1] - a[1])
                seg = f(math.sqrt(f(f(dx * dx) + f(dy * dy))))
                p.length = f(p.length + seg)
                p.time = f(p.time + fdiv(seg, f(f(f(a[2] + b[2]) * f(0.5)) / 100)))
            p.cum.append(p.length)
    def subdivide(p, depth, a, k, b):
        if depth <= 0: return
        m = tuple(f(f(f(a[i] + f(2 * k[i])) + b[i]) / 4) for i in range(3))
        ax, ay = f(k[0] - a[0]), f(k[1] - a[1])
        if f(f(ax * ax) + f(ay * ay)) > 16: p.subdivide(depth - 1, a, mid(a, k), m)
        p.points.append(m)
        bx, by = f(k[0] - b[0]), f(k[1] - b[1])
        if f(f(bx * bx) + f(by * by)) > 16: p.subdivide(depth - 1, m, mid(k, b), b)
    def at(p, position):
        c = p.points
        if not c: return (0.0, 0.0, 100.0)
        if len(c) == 1 or p.length == 0 or not position > 0: return c[0]
        if position >= 1: return c[-1]
        d = f(p.length * position)
        i = 0
        while i < len(c) - 2 and d >= p.cum[i + 1]: i += 1
        if p.cum[i] == p.cum[i + 1]: return c[i]
        along, span = f(d - p.cum[i]), f(p.cum[i + 1] - p.cum[i])
        return tuple(f(c[i][k] + f(f(f(c[i + 1][k] - c[i][k]) * along) / span)) for k in range(3))

def clamp(v): return v if 0 < v < 1 else (1.0 if v >= 1 else 0.0)
class Follow:
    def __init__(s, mover, path, speed, scale, orientation, relative, end):
        s.path, s.index, s.speed, s.scale, s.orientation, s.end = path, 0, 0.0, 0.0, 0.0, 0
        s.position = s.ox = s.oy = 0.0
        if not path.length > 0: s.index = -1; return
        s.speed, s.position, s.scale = speed, (0.0 if speed >= 0 else 1.0), scale
        if scale < 0: s.index = -1; return
        s.orientation, s.end = orientation, end
        if relative: s.ox, s.oy = mover.x, mover.y; return
        mover.x, mover.y = path.at(1.0 if speed < 0 else 0.0)[:2]
        s.ox, s.oy = path.at(0.0)[:2]
    def turned(s, px, py):
        o = rad(s.orientation); c, sn = f(math.cos(o)), f(math.sin(o))
        return f(f(f(sn * py) + f(c * px)) * s.scale), f(f(f(c * py) - f(sn * px)) * s.scale)
    def step(s, m):
        p = s.path
        if s.index < 0 or not p.length > 0: return False
        factor = fdiv(p.at(s.position)[2], f(s.scale * 100))
        n = f(fdiv(f(s.speed * factor), p.length) + s.position)
        if math.isnan(n): n = 0.0
        s.position = clamp(n)
        reached = False
        if n >= 1 or n <= 0:
            reached = s.speed != 0
            before = n < 0 or (n == 0 and s.speed < 0)
            after = n > 1 or (n == 1 and s.speed > 0)
            if s.end == 0:
                if before or after: s.position, s.index = (0.0 if before else 1.0), -1
            elif s.end == 1:
                if before: s.position = clamp(f(n + 1))
                if after: s.position = clamp(f(n - 1))
            elif s.end == 2:
                first, last = p.at(0.0), p.at(1.0)
                ex, ey = s.turned(f(last[0] - first[0]), f(last[1] - first[1]))
                if before: s.position, s.ox, s.oy = clamp(f(n + 1)), f(s.ox - ex), f(s.oy - ey)
                elif after: s.position, s.ox, s.oy = clamp(f(n - 1)), f(s.ox + ex), f(s.oy + ey)
            elif s.end == 3:
                if before: s.position, s.speed = clamp(-n), abs(s.speed)
                elif after: s.position, s.speed = clamp(f(2 - n)), -abs(s.speed)
            else:
                s.position, s.index = 1.0, -1
        at, first = p.at(s.position), p.at(0.0)
        px, py = s.turned(f(at[0] - first[0]), f(at[1] - first[1]))
        tx, ty = f(px + s.ox), f(py + s.oy)
        if f(tx - m.x) != m.h: m.h = f(tx - m.x); polar(m)
        if f(ty - m.y) != m.v: m.v = f(ty - m.y); polar(m)
        if m.speed != 0 or m.h != 0 or m.v != 0: m.speed = 0.0; cartesian(m)
        m.x, m.y = tx, ty
        return reached

def same(want, got):
    if isinstance(want, str): return want == got
    try: g = float.fromhex(got)
    except ValueError: return False
    return g == want or (math.isnan(g) and math.isnan(want))
def compare(docs_path, ours_path, expect):
    bad = count = 0
    with open(docs_path) as d, open(ours_path) as o:
        for n, (doc, mine) in enumerate(zip(d, o)):
            count += 1
            want, got = expect(doc.split()), mine.split()
            if len(want) != len(got) or not all(same(w, g) for w, g in zip(want, got)):
                bad += 1
                if bad <= 5:
                    at = next((i for i, (w, g) in enumerate(zip(want, got)) if not same(w, g)), min(len(want), len(got)))
                    print('case', n, doc.strip()[:300])
                    print('  token', at, 'want', [w if isinstance(w, str) else w.hex() for w in want[at:at + 4]], 'got', got[at:at + 4])
    sys.exit(1 if bad or count == 0 else 0)
# The test's two modes: "write DOCS OURS" writes COUNT cases drawn from SEED, "check DOCS OURS"
# compares our answers with what the model expects of each.
def check(seed, count, case, expect):
    mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
    if mode == 'write':
        rng = random.Random(seed)
        with open(docs_path, 'w') as out:
            for _ in range(count): out.write(case(rng) + '\n')
        sys.exit(0)
    compare(docs_path, ours_path, expect)
def hexes(values): return ' '.join(v if isinstance(v, str) else f(v).hex() for v in values)
)PY";

}  // namespace motion_model_python
