// Seeded programs of the random built-ins and the list and grid shuffles, checked draw for draw
// against a Python model of the generator: ranges, either argument order, the shuffles' order of
// draws and the number of words each call takes from the shared sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Function/Function_Math.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace random_draw_order_test {

// Each program runs against one shared sequence of random words, so the fixture only has to make
// the built-ins callable beforehand and put the generator's variant back afterwards.
class RandomDrawOrderTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    int index = -1;
    // One name of the maths family stands for the whole family: it is registered only when the
    // lookup misses, so a second test in the same process does not register it again.
    if (!Code_Function_Find("angle_difference", &index)) Math_RegisterBuiltins();
  }
  void TearDown() override {
    // A program may end just after "old 1", and the variant would carry over to later tests.
    Random_SetVariant(false);
    DsTest::TearDown();
  }
};

// Seventeen significant digits bring a double back exactly, so the Python side can compare with
// plain equality instead of a tolerance.
std::string Number(double d) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", d);
  return text;
}

// One operation of a program: its name and numeric operands; the answer is its result as text.
std::string Answer(const std::string& op, std::istringstream& in) {
  // Each branch must read exactly its own operands, because the caller takes the next token as an
  // operation name. From "random_range -3.5 1 irandom 5" the branch takes -3.5 and 1 and leaves
  // "irandom".
  double a = 0, b = 0;
  if (op == "seed") {
    in >> a;
    Call("random_set_seed", {a});
    // The answer is the seed read back, not the operand: the model expects it cut to 32 bits, so
    // -1 gives 4294967295, 2.7 gives 2 and 5e9 gives 705032704.
    return Number(Call("random_get_seed", {}).num());
  }
  if (op == "old") {
    in >> a;
    Call("random_use_old_version", {a});
    // The dash parses to None in the model, which keeps the answers aligned by position. The
    // model's sequence does not move here.
    return "-";
  }
  if (op == "random" || op == "irandom") {
    in >> a;
    // In the model "random" takes one word and "irandom" two, even for irandom 0, whose answer can
    // only be 0. A negative operand counts down: -3.7 is cut to -3 and gives 0 to -3.
    return Number(Call(op.c_str(), {a}).num());
  }
  if (op == "random_range" || op == "irandom_range") {
    in >> a >> b;
    // The operands go in as written, since the model accepts either order: irandom_range 5 -2 is
    // -2 plus a remainder of 8, so both ends can come up.
    return Number(Call(op.c_str(), {a, b}).num());
  }
  if (op == "choose") {
    int count = 0;
    in >> count;
    std::vector<Val> values;
    for (int i = 0; i < count; ++i) values.emplace_back(100 + i);
    std::vector<RValue*> pointers;
    // Addresses are collected only once the vector is full, because growing it may move its
    // elements.
    for (Val& v : values) pointers.push_back(v.get());
    Val result;
    int index = -1;
    Code_Function_Find("choose", &index);
    CallBuiltinByIndex(nullptr, nullptr, result.get(), count, index, pointers.data());
    return Number(result.num());
  }
  if (op == "list") {
    int count = 0;
    in >> count;
    const Val list = Call("ds_list_create", {});
    for (int i = 0; i < count; ++i) Call("ds_list_add", {list, i});
    // The list holds its own positions, so the result is the permutation itself. The model makes 8
    // swaps per item at two words each: 3 items take 48 words, and an empty list takes none.
    Call("ds_list_shuffle", {list});
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + Number(Call("ds_list_find_value", {list, i}).num());
    Call("ds_list_destroy", {list});
    return text + "]";
  }
  if (op == "grid") {
    int width = 0, height = 0;
    in >> width >> height;
    const Val grid = Call("ds_grid_create", {width, height});
    for (int y = 0; y < height; ++y) {
      // A cell holds its row-order index, as in the model: with width 3, x 1 and y 2 it is 7.
      for (int x = 0; x < width; ++x) Call("ds_grid_set", {grid, x, y, y * width + x});
    }
    // Each swap draws both columns before both rows; a 2 by 3 grid makes 48 swaps and takes 192
    // words.
    Call("ds_grid_shuffle", {grid});
    std::string text = "[";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) text += (x || y ? "," : "") + Number(Call("ds_grid_get", {grid, x, y}).num());
    }
    Call("ds_grid_destroy", {grid});
    return text + "]";
  }
  ADD_FAILURE() << "no such operation " << op;
  return "?";
}

// The last operation of each program draws from 0 to 1000000, so a call that gave the right result
// but took the wrong number of words still shows up there. The Python generator has a fixed seed,
// so each run checks the same programs.
TEST_F(RandomDrawOrderTest, SeededProgramsFollowTheGeneratorModel) {
  testkit::ScratchDir scratch("random_draw_order");
  const std::string script = R"PY(
import random, sys
mode, docs_path, ours_path = sys.argv[1:4]
M = 0xFFFFFFFF

class Well:
    def __init__(self, seed):
        t = seed & M
        self.s = []
        for _ in range(16):
            v = (t * 214013 + 2531011) & M
            if v & 0x80000000: v -= 1 << 32
            t = (v >> 16) & 0x7FFFFFFF
            self.s.append(t)
        self.i = 0
    def next(self):
        s, i = self.s, self.i
        a = s[i]; c = s[(i + 13) & 15]
        b = (a ^ c ^ (a << 16) ^ (c << 15)) & M
        c = s[(i + 9) & 15]; c = (c ^ (c >> 11)) & M
        a = s[i] = (b ^ c) & M
        d = (a ^ ((a << 5) & 0xDA442D24)) & M
        self.i = (i + 15) & 15
        a = s[self.i]
        s[self.i] = (a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28)) & M
        return s[self.i]
    def below(self, n): return self.next() % n
    def real(self): return self.next() * (1.0 / 4294967296.0)
    def int64(self, m):
        first = self.next(); second = self.next()
        r = ((second & 0x7FFFFFFF) << 32) | first
        return r % m if m > 0 else -(r % -m)

def trunc(x): return int(x)

def answer(w, op, a):
    if op == 'seed': w.__init__(int(a[0]) & M); return int(a[0]) & M
    if op == 'old': return None
    if op == 'random': return w.real() * a[0]
    if op == 'random_range':
        lo, hi = min(a), max(a)
        return lo + w.real() * (hi - lo)
    if op == 'irandom':
        n = trunc(a[0])
        return float(w.int64(n + 1 if n >= 0 else n - 1))
    if op == 'irandom_range':
        x, y = trunc(a[0]), trunc(a[1])
        return float(min(x, y) + w.int64(abs(x - y) + 1))
    if op == 'choose': return 100.0 + w.below(int(a[0]))
    if op == 'list':
        n = int(a[0]); items = list(range(n))
        for _ in range(8 * n):
            p = w.below(n); q = w.below(n)
            items[p], items[q] = items[q], items[p]
        return items
    if op == 'grid':
        wd, ht = int(a[0]), int(a[1]); cells = list(range(wd * ht))
        for _ in range(8 * wd * ht):
            x1 = w.below(wd); x2 = w.below(wd); y1 = w.below(ht); y2 = w.below(ht)
            p, q = y1 * wd + x1, y2 * wd + x2
            cells[p], cells[q] = cells[q], cells[p]
        return cells

def operation(rng):
    op = rng.choice(['random', 'random_range', 'irandom', 'irandom_range', 'choose', 'list', 'grid', 'old'])
    if op == 'random': return [op, rng.choice([1, 10, -7.5, 0, 360, 1e6])]
    if op == 'random_range':
        return [op, rng.uniform(-500, 500), rng.choice([rng.uniform(-500, 500), 0, 1, -1])]
    if op == 'irandom': return [op, rng.choice([0, 1, 2, 5, 50, -1, -3, -3.7, 3.9, 1000000, -999999])]
    if op == 'irandom_range':
        return [op, rng.choice([rng.randint(-20, 20), rng.uniform(-20, 20)]), rng.choice([rng.randint(-20, 20), rng.uniform(-20, 20), 5])]
    if op == 'choose': return [op, rng.randint(1, 12)]
    if op == 'list': return [op, rng.choice([0, 1, 2, 3, rng.randint(4, 40)])]
    if op == 'grid': return [op, rng.randint(1, 7), rng.randint(1, 7)]
    return [op, rng.randint(0, 1)]

if mode == 'write':
    rng = random.Random(51)
    with open(docs_path, 'w') as f:
        for _ in range(300):
            seed = rng.choice([0, 1, 12345, 4294967295, -1, -5, 2.7, 5e9, rng.randint(0, 4294967295)])
            program = [['seed', seed]] + [operation(rng) for _ in range(rng.randint(1, 12))]
            program.append(['irandom_range', 0, 1000000])  # the word after the last call
            f.write(' '.join(repr(t) if isinstance(t, float) else str(t) for op in program for t in op) + '\n')
    sys.exit(0)

def parse(text):
    if text == '-': return None
    if text.startswith('['): return [int(float(v)) for v in text[1:-1].split(',') if v]
    return float(text)

bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for n, (doc, mine) in enumerate(zip(d, o)):
        tokens = doc.split(); got = mine.split(); want = []
        w = Well(0); k = 0
        while k < len(tokens):
            op = tokens[k]; k += 1
            count = {'seed': 1, 'old': 1, 'random': 1, 'irandom': 1, 'choose': 1, 'list': 1,
                     'random_range': 2, 'irandom_range': 2, 'grid': 2}[op]
            args = [float(t) for t in tokens[k:k + count]]; k += count
            want.append(answer(w, op, args))
        mine_values = [parse(t) for t in got]
        if mine_values != want:
            bad += 1
            if bad < 5: print('program', n, doc.strip(), '\n  want', want, '\n  got ', mine_values)
sys.exit(1 if bad else 0)
)PY";
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    std::istringstream in(line);
    std::string answers;
    // Answers are joined by single spaces and hold none themselves, since the Python side splits
    // the line on whitespace.
    for (std::string op; in >> op;) answers += (answers.empty() ? "" : " ") + Answer(op, in);
    return answers;
  });
  // The comparison in Python stops at the shorter file, so the count is what shows that all 300
  // programs were answered.
  EXPECT_EQ(count, 300);
  EXPECT_TRUE(errors.ExitCodes().empty());
  EXPECT_FALSE(Reported("Error"));
}

}  // namespace random_draw_order_test
