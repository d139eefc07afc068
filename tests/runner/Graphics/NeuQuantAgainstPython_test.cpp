/*
 * Runs the C++ quantiser and an independent Python model over the same twelve pixel sets and
 * compares their printed results as text. The embedded script has two modes: with 'write' it puts
 * one case on each line of a file, otherwise it recomputes each case and compares it with the line
 * the C++ side produced. Between the two, the lambda turns one case line into one result line by
 * constructing the quantiser, giving it the pixels, running it, and then reading the map and the
 * lookups. Both sides must therefore agree on the line layout as well as on the numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Graphics/NeuQuant.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace neuquant_against_python_test {

// The quantiser of the GIF frames against a reading of the self-organising map written in Python
// from the algorithm's steps: training (the reserved black, white and first-pixel entries, the
// biased contest, the shrinking neighbourhood and learning rate, the prime step through the
// pixels), unbiasing, the green sort with its index, and the nearest-colour search. The sorted
// map and the entry of every pixel must agree exactly.
TEST(NeuQuantAgainstPython, SortedMapAndEveryLookupAgree) {
  testkit::ScratchDir scratch("neuquant_python");
  // The generator is seeded with a constant, so the random cases are the same whenever the script
  // is called, and the comparing mode can work from the file alone. The sizes steer the choice of
  // step: 499 x 2 gives 998 pixels, 998 % 499 is 0, so the walk uses 491 instead. With 400 pixels
  // and factor 10 there are 40 samples, 40 // 100 is 0, and delta falls back to 1.
  const char* const script = R"PY(
import random, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(20270105)

def cases():
    out = []
    # (width, height, sampling factor, pixels as 0xBBGGRR words)
    out.append((32, 32, 10, [0] * 1024))                      # only the reserved black
    out.append((30, 20, 1, [0xFFFFFF] * 600))                 # only the reserved white
    out.append((20, 20, 10, [rng.randrange(1 << 24) for _ in range(400)]))   # below 503 pixels
    out.append((499, 2, 1, [rng.randrange(1 << 24) for _ in range(998)]))    # 499 divides the count
    out.append((1, 1, 1, [0xABCDEF]))
    out.append((64, 48, 10, [(x * 4) | ((y * 5) << 8) | (((x ^ y) * 3 & 255) << 16)
                              for y in range(48) for x in range(64)]))
    for factor in (1, 10, 30):
        pal = [rng.randrange(1 << 24) for _ in range(rng.randint(2, 9))]
        w, h = rng.randint(20, 70), rng.randint(20, 50)
        out.append((w, h, factor, [rng.choice(pal) for _ in range(w * h)]))
        w, h = rng.randint(20, 70), rng.randint(20, 50)
        out.append((w, h, factor, [rng.randrange(1 << 24) for _ in range(w * h)]))
    return out

def quantise(w, h, factor, pixels):
    n = len(pixels)
    net = [[0.0, 0.0, 0.0], [255.0, 255.0, 255.0], [0.0, 0.0, 0.0]]
    net += [[(i - 3) * 255.0 / 253] * 3 for i in range(3, 256)]
    freq = [1.0 / 256] * 256
    bias = [0.0] * 256
    def move(a, i, p):
        for c in range(3): net[i][c] -= a * (net[i][c] - p[c])
    def contest(p):
        best = bestb = -1
        dbest = dbestb = 1e30
        for i in range(3, 256):
            d = sum(abs(net[i][c] - p[c]) for c in range(3))
            if d < dbest: dbest, best = d, i
            if d - bias[i] < dbestb: dbestb, bestb = d - bias[i], i
            freq[i] -= freq[i] / 1024
            bias[i] += freq[i]
        freq[best] += 1 / 1024
        bias[best] -= 1.0
        return bestb
    samples = n // factor
    delta = samples // 100 or 1
    alpha, brad = 1024, 2048
    rad = brad >> 6 if brad >> 6 > 1 else 0
    alphadec = 30 + (factor - 1) // 3
    step = next((s for s in (499, 491, 487, 503) if n % s), 503)
    pos = 0
    for i in range(samples):
        q = pixels[pos]
        p = [float((q >> 16) & 255), float((q >> 8) & 255), float(q & 255)]
        if i == 0: net[2] = list(p)
        win = next((j for j in range(3) if net[j] == p), -1)
        if win < 0: win = contest(p)
        if win >= 3:
            a = alpha / 1024
            move(a, win, p)
            if rad > 0:
                hi, lo, k = min(win + rad, 256), max(win - rad, 2), 0
                while win + 1 + k < hi or win - 1 - k > lo:
                    f = a * (rad * rad - k * k) / (rad * rad)
                    if win + 1 + k < hi: move(f, win + 1 + k, p)
                    if win - 1 - k > lo: move(f, win - 1 - k, p)
                    k += 1
        pos = (pos + step) % n
        if (i + 1) % delta == 0:
            alpha -= alpha // alphadec
            brad -= brad // 30
            rad = brad >> 6 if brad >> 6 > 1 else 0
    cmap = [[min(255, max(0, int(net[i][c] + 0.5))) for c in range(3)] + [i] for i in range(256)]
    index = [0] * 256
    prev = start = 0
    for i in range(256):
        m = min(range(i, 256), key=lambda j: (cmap[j][1], j))
        cmap[i], cmap[m] = cmap[m], cmap[i]
        g = cmap[i][1]
        if g != prev:
            index[prev] = (start + i) >> 1
            for v in range(prev + 1, g): index[v] = i
            prev, start = g, i
    index[prev] = (start + 255) >> 1
    for v in range(prev + 1, 256): index[v] = 255
    def lookup(b, g, r):
        bestd, best = 1000, -1
        up, down = index[g], index[g] - 1
        while up < 256 or down >= 0:
            if up < 256:
                if cmap[up][1] - g >= bestd: up = 256
                else:
                    d = abs(cmap[up][1] - g) + abs(cmap[up][0] - b) + abs(cmap[up][2] - r)
                    if d < bestd: bestd, best = d, up
                    up += 1
            if down >= 0:
                if g - cmap[down][1] >= bestd: down = -1
                else:
                    d = abs(cmap[down][1] - g) + abs(cmap[down][0] - b) + abs(cmap[down][2] - r)
                    if d < bestd: bestd, best = d, down
                    down -= 1
        return best
    looks = [lookup((q >> 16) & 255, (q >> 8) & 255, q & 255) for q in pixels]
    return ' '.join(str(v) for row in cmap for v in row) + ' | ' + ' '.join(map(str, looks))

if mode == 'write':
    with open(docs_path, 'w') as f:
        for w, h, factor, pixels in cases():
            f.write('%d %d %d %s\n' % (w, h, factor, ' '.join(map(str, pixels))))
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for doc, mine in zip(d, o):
        v = list(map(int, doc.split()))
        want = quantise(v[0], v[1], v[2], v[3:])
        if mine.rstrip('\n') != want:
            bad += 1
            print('differs for %dx%d, factor %d' % (v[0], v[1], v[2]))
sys.exit(1 if bad else 0)
)PY";
  // Gets one line as the script wrote it, without needing to know which case it is, and returns
  // the text that the script compares with its own result for the same line. The order of lines
  // matters, because the script pairs cases and answers by position.
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    std::istringstream in(line);
    int w = 0, h = 0, factor = 0;
    in >> w >> h >> factor;
    std::vector<uint32_t> pixels;
    // Reads decimal words until extraction fails at the end of the line, so the pixel count comes
    // from the text and not from w * h.
    for (uint32_t p = 0; in >> p;) pixels.push_back(p);
    NeuQuant quantiser(factor);
    quantiser.SetPixels(pixels.data(), w, h);
    quantiser.Run();
    std::string out;
    // Prints the map in its sorted order. The fourth number of an entry is the index it had before
    // the sort, so two entries of equal green that end up swapped are a difference even if their
    // colours match.
    for (int i = 0; i < NeuQuant::kNetSize; ++i) {
      for (int c = 0; c < 4; ++c) out += std::to_string(quantiser.Colour(i)[c]) + " ";
    }
    // The last number already left a space behind it and each lookup starts with one, which
    // together give the " | " the script joins with.
    out += "|";
    for (uint32_t p : pixels) {
      // Splits the word into blue, green and red, the order Lookup takes: 0xABCDEF becomes 171,
      // 205, 239.
      out += " " + std::to_string(quantiser.Lookup((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
    return out;
  });
  // Six fixed cases plus two for each of the three factors make 12. The script's zip stops at the
  // shorter file without complaint, so the count is what shows that no case was dropped.
  EXPECT_EQ(count, 12);
}

}  // namespace neuquant_against_python_test
