#pragma once
// Python helpers for pixel models of the GL back end, put before a model's own source: which pixel
// centres of an S x S target a triangle lights, with their weights, and the comparison of the pixels
// drawn with the model's image.

namespace testkit {

inline constexpr const char* kPythonRaster = R"PY(
import math

# The pixels whose centres the triangle may light: (px, py, w), w the centre's weights, or None when
# the centre lies within EDGE of an edge (the target may go either way there). A flat triangle lights
# none.
def triangle_pixels(p0, p1, p2, S, EDGE):
    area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p1[1] - p0[1]) * (p2[0] - p0[0])
    if abs(area) < 1e-6: return
    xs, ys = [p0[0], p1[0], p2[0]], [p0[1], p1[1], p2[1]]
    for py in range(max(0, math.floor(min(ys)) - 1), min(S - 1, math.ceil(max(ys)) + 1) + 1):
        for px in range(max(0, math.floor(min(xs)) - 1), min(S - 1, math.ceil(max(xs)) + 1) + 1):
            x, y = px + 0.5, py + 0.5
            inside, near = True, False
            for a, b in ((p0, p1), (p1, p2), (p2, p0)):
                ex, ey = b[0] - a[0], b[1] - a[1]
                length = math.hypot(ex, ey)
                if length == 0: continue
                d = (ex * (y - a[1]) - ey * (x - a[0])) / length * (1 if area > 0 else -1)
                near = near or abs(d) < EDGE
                inside = inside and d >= 0
            if near:
                yield px, py, None
                continue
            if not inside: continue
            w0 = ((p1[0] - x) * (p2[1] - y) - (p1[1] - y) * (p2[0] - x)) / area
            w1 = ((p2[0] - x) * (p0[1] - y) - (p2[1] - y) * (p0[0] - x)) / area
            yield px, py, (w0, w1, 1 - w0 - w1)

# The pixels of the drawn RGBA target (hex) that differ from the model's image, past 1.6 levels a
# channel, 3 where the colour is shaded across the triangle; pixels left unknown are not compared.
def wrong_pixels(img, unknown, shaded, got_hex, S):
    px = bytes.fromhex(got_hex)
    wrong = []
    for y in range(S):
        for x in range(S):
            if unknown[y][x]: continue
            have = px[(y * S + x) * 4:(y * S + x) * 4 + 3]
            want = img[y][x]
            if any(abs(have[k] - want[k]) > (3 if shaded[y][x] else 1.6) for k in range(3)):
                wrong.append((x, y, tuple(have), tuple(round(v, 1) for v in want)))
    return wrong
)PY";

}  // namespace testkit
