// The String methods that count UTF-16 units or cut and search text, on random texts of one- to
// four-byte characters, against a model Python computes from the texts' own UTF-16 form.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Javascript/JS_Standard.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_string_reference_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;

// Hex digits of bytes, both ways: the cases carry any text on one line.
std::string FromHex(const std::string& hex) {
  std::string out;
  // Two digits make one byte, so "c3a9" gives the bytes C3 A9. An odd last digit is ignored, which
  // also turns a lone "-" into an empty text. A pair that does not start with a hex digit makes
  // std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}
// The answer has the form the Python helper hx writes, so expected and actual results can be
// compared as plain strings. A change to the digits' case or to the mark for an empty text has to
// be made on both sides.
std::string ToHex(const std::string& text) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  // The bytes are read as unsigned: a signed char of 0x80 or more would be negative, and its shift
  // would index before the start of kHex.
  for (unsigned char c : text) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  // An empty text becomes "-" so that it still shows up as a field of a line and as an element of
  // a joined array.
  return out.empty() ? "-" : out;
}

// Turns one case line into a call on a String object and the call's result back into the text form
// of the line's last field. The test then needs one string comparison, whichever method is called.
class JSStringReferenceTest : public JSTest {
 protected:
  // this.method(args) on a new String of `text`: a number's text or the hex of a text answer.
  std::string Answer(const std::string& text, const std::string& method, const std::vector<std::string>& words) {
    Str s(text.c_str());
    Held object;
    New("String", {*s}, &object);
    // A list, because its elements stay where they are as it grows, and it outlives the call
    // below. The values in args are taken from these Str objects, and a vector could move them
    // while later arguments are added.
    std::list<Str> texts;
    std::vector<RValue> args;
    for (const std::string& w : words) {
      // The first letter gives the argument's type: "n-3" is the number -3, "s6162" the text "ab",
      // and a bare "s" the empty text. The words come from a split at whitespace, so none is empty
      // and w[0] exists.
      if (w[0] == 'n') {
        args.push_back(Num(std::stod(w.substr(1))));
      } else {
        args.push_back(*texts.emplace_back(FromHex(w.substr(1)).c_str()));
      }
    }
    Held out;
    CallMethod(object.Object(), method.c_str(), args, &out);
    // The stream prints whole numbers of up to six digits without a point or exponent, as Python's
    // %d does. The largest answer here is a code unit, at most 65535, so 0xD83D comes out as
    // "55357" on both sides.
    if (out.Kind() == VALUE_REAL) {
      std::ostringstream number;
      number << out.v.val;
      return number.str();
    }
    if (out.Kind() == VALUE_STRING) return ToHex(out.Text());
    if (out.Kind() == VALUE_OBJECT) {  // split's Array: its elements' hex, comma-separated
      std::string joined;
      const double length = GetNumber(out.Object(), "length");
      for (int i = 0; i < static_cast<int>(length); ++i) {
        // An empty piece is written as "-", so "a" split at "a" reads "[-,-]", while an array
        // without elements, as from a limit of 0, reads "[]".
        joined += (i > 0 ? "," : "") + ToHex(GetText(out.Object(), std::to_string(i).c_str()));
      }
      return "[" + joined + "]";
    }
    // No expected answer is "?", so a call that ends in another kind of value, or leaves none,
    // fails the comparison.
    return "?";
  }
};

// Takes the eight methods in turn, 375 cases each, from a fixed seed. For the methods with
// positions the script works on a list of code units, so a cut may fall inside a surrogate pair:
// the first unit of U+1F600 is expected as the three bytes eda0bd. In a text of five units
// slice(-2) starts at 5 - 2 = 3, while substring takes negative positions as 0 and swaps its ends
// when they are reversed.
TEST_F(JSStringReferenceTest, AgreesWithAUtf16ModelOnRandomTexts) {
  testkit::ScratchDir scratch("string_python");
  // Each line holds four fields between tabs: the text in hex, the method, the arguments separated
  // by spaces, and the expected answer.
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import random, sys
rng = random.Random(20270101)
alphabet = ['a', 'b', 'c', ' ', '\t', '\u00e9', '\u20ac', '\U0001F600', '\U00010348', '\u2028', '\u00a0', '\v']
def units(s):
    b = s.encode('utf-16-le')
    return [b[i] | (b[i + 1] << 8) for i in range(0, len(b), 2)]
def text(us):
    b = b''.join(bytes([u & 255, u >> 8]) for u in us)
    return b.decode('utf-16-le', 'surrogatepass').encode('utf-8', 'surrogatepass')
def hx(b):
    return b.hex() if b else '-'
def rand_text(n):
    return ''.join(rng.choice(alphabet) for _ in range(rng.randint(0, n)))
with open(sys.argv[1], 'w') as f:
    for n in range(3000):
        s = rand_text(8)
        u = units(s)
        L = len(u)
        kind = n % 8
        if kind in (0, 1):
            t = rand_text(2) if rng.random() < 0.8 else s[rng.randint(0, len(s)):][:2]
            tu = units(t)
            m = len(tu)
            args = ['s' + t.encode().hex()]
            if kind == 0:
                pos = 0
                if rng.random() < 0.7:
                    pos = rng.randint(-3, L + 3)
                    args.append('n%d' % pos)
                p = min(max(pos, 0), L)
                ans = p if m == 0 else next((i for i in range(p, L - m + 1) if u[i:i + m] == tu), -1)
                method = 'indexOf'
            else:
                start = L - m
                if rng.random() < 0.7:
                    pos = rng.randint(-3, L + 3)
                    args.append('n%d' % pos)
                    start = min(start, pos)
                ans = next((i for i in range(start, -1, -1) if u[i:i + m] == tu), -1)
                method = 'lastIndexOf'
            f.write('%s\t%s\t%s\t%d\n' % (hx(s.encode()), method, ' '.join(args), ans))
        elif kind in (2, 3):
            a = rng.randint(-L - 3, L + 3)
            args = ['n%d' % a]
            b = None
            if rng.random() < 0.7:
                b = rng.randint(-L - 3, L + 3)
                args.append('n%d' % b)
            if kind == 2:
                rel = lambda v: max(L + v, 0) if v < 0 else min(v, L)
                start = rel(a)
                end = L if b is None else rel(b)
                piece = u[start:end] if end > start else []
                method = 'slice'
            else:
                cl = lambda v: min(max(v, 0), L)
                start = cl(a)
                end = L if b is None else cl(b)
                start, end = min(start, end), max(start, end)
                piece = u[start:end]
                method = 'substring'
            f.write('%s\t%s\t%s\t%s\n' % (hx(s.encode()), method, ' '.join(args), hx(text(piece))))
        elif kind == 4:
            i = rng.randint(-2, L + 2)
            f.write('%s\tcharCodeAt\tn%d\t%d\n' % (hx(s.encode()), i, u[i] if 0 <= i < L else 0))
        elif kind == 5:
            sep = rng.choice(['a', 'b', ' ', '\u20ac', 'ab', '\U0001F600'])
            pieces = s.encode().split(sep.encode())
            args = ['s' + sep.encode().hex()]
            if rng.random() < 0.5:
                lim = rng.randint(0, 4)
                args.append('n%d' % lim)
                pieces = pieces[:lim]
            f.write('%s\tsplit\t%s\t[%s]\n' % (hx(s.encode()), ' '.join(args), ','.join(hx(p) for p in pieces)))
        elif kind == 6:
            t = rng.choice(['a', 'b', '\u00e9', 'c ', '\U0001F600', ''])
            r = rng.choice(['', 'X', '\u20ac\u20ac', 'yy'])
            out = s.replace(t, r, 1) if s else s
            f.write('%s\treplace\ts%s s%s\t%s\n' % (hx(s.encode()), t.encode().hex(), r.encode().hex(),
                                                  hx(out.encode())))
        else:
            out = s.strip('\t\n\f\r \u00a0\u2028\u2029')
            f.write('%s\ttrim\t\t%s\n' % (hx(s.encode()), hx(out.encode())))
)PY");
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // getline keeps an empty field between two tabs, which trim's missing arguments need, but
    // drops an empty one at the end of the line. The answer is therefore never written as an empty
    // string.
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // Stops the test at a malformed line, before the fields are indexed below.
    ASSERT_EQ(fields.size(), 4u) << line;
    std::vector<std::string> words;
    std::istringstream argText(fields[2]);
    // An empty argument field gives no words, so trim is called without arguments.
    for (std::string w; argText >> w;) words.push_back(w);
    const std::string text = fields[0] == "-" ? std::string() : FromHex(fields[0]);
    EXPECT_EQ(Answer(text, fields[1], words), fields[3]) << line;
  }
  // Without this check the test would pass if the script gave no lines, since the loop would then
  // compare nothing.
  EXPECT_EQ(lines.size(), 3000u);
}

// replace, match and search with a RegExp, on random texts, against Python's re over the same
// bytes: patterns both libraries read alike, with global and caseless flags and group references.
TEST_F(JSStringReferenceTest, PatternMethodsAgreeWithPythonsRe) {
  testkit::ScratchDir scratch("pattern_python");
  // The function walk sets the order of global matches. For x* on "ax" it finds an empty match at
  // 0, "x" at 1 and an empty match at 2, written "[-,78,-]". After an empty match it also skips
  // UTF-8 continuation bytes, so no search starts inside a character. In a template, a group that
  // took no part or that the pattern lacks expands to nothing. The answer for search is a byte
  // offset: "a" in "éa" is at 2.
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import random, re, sys
rng = random.Random(20270102)
alphabet = ['a', 'b', 'c', 'x', 'A', ' ', '\u00e9', '\u20ac']
patterns = ['a', 'x*', 'a|b', '(a)(b)?', '[ab]+', 'b*?', '(x)|(a)', '.', 'a(?=b)', '(?:ab)+', '\\s', '^a',
            '(a|ab)(c|bcd)?', '([^ ]+) ([^ ]+)', '\\w+', '(?<=a)b', 'c|', '\u00e9', '[\u00e9]']
def hx(b):
    return b.hex() if b else '-'
# The matches a JavaScript global search finds: after an empty match the next search starts at the
# next character (Python's own would try the same place again for a longer match).
def walk(rx, text, every):
    out = []
    pos = 0
    while pos <= len(text):
        m = rx.search(text, pos)
        if not m:
            break
        out.append(m)
        if not every:
            break
        pos = m.end()
        if m.end() == m.start():
            pos += 1
            while pos < len(text) and 0x80 <= text[pos] < 0xC0:
                pos += 1
    return out
with open(sys.argv[1], 'w') as f:
    for n in range(2000):
        text = ''.join(rng.choice(alphabet) for _ in range(rng.randint(0, 10))).encode()
        pattern = rng.choice(patterns).encode()
        flags = rng.choice(['', 'g', 'i', 'gi'])
        rx = re.compile(pattern, re.I if 'i' in flags else 0)
        kind = n % 3
        if kind == 0:
            pieces = rng.choice([['-'], ['$&', '$&'], ['<', '$1', '>'], ['$2', '$1'], ['$$'],
                                 ['[', '$`', '|', "$'", ']']])
            repl = ''.join(pieces)
            # The same template in Python's form, over the groups the pattern has.
            groups = rx.groups
            def expand(m):
                out = b''
                i = 0
                r = repl.encode()
                while i < len(r):
                    c = r[i:i + 1]
                    if c == b'$' and i + 1 < len(r):
                        d = r[i + 1:i + 2]
                        if d == b'$': out += b'$'
                        elif d == b'&': out += m.group(0)
                        elif d == b'`': out += m.string[:m.start()]
                        elif d == b"'": out += m.string[m.end():]
                        elif d.isdigit() and int(d) <= groups: out += m.group(int(d)) or b''
                        elif d.isdigit(): pass
                        else: out += c + d
                        i += 2
                    else:
                        out += c
                        i += 1
                return out
            out = b''
            last = 0
            for m in walk(rx, text, 'g' in flags):
                out += text[last:m.start()] + expand(m)
                last = m.end()
            out += text[last:]
            f.write('%s\t%s\t%s\treplace\t%s\t%s\n' % (hx(text), hx(pattern), flags or '-', hx(repl.encode()), hx(out)))
        elif kind == 1:
            if 'g' not in flags:
                flags += 'g'
            found = [m.group(0) for m in walk(rx, text, True)]
            answer = '[' + ','.join(hx(x) for x in found) + ']' if found else 'null'
            f.write('%s\t%s\t%s\tmatch\t-\t%s\n' % (hx(text), hx(pattern), flags, answer))
        else:
            m = rx.search(text)
            f.write('%s\t%s\t%s\tsearch\t-\t%d\n' % (hx(text), hx(pattern), flags or '-', m.start() if m else -1))
)PY");
  for (const std::string& line : lines) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
    ASSERT_EQ(f.size(), 6u) << line;
    const auto hexText = [](const std::string& h) { return h == "-" ? std::string() : FromHex(h); };
    Str pattern(hexText(f[1]).c_str());
    // The flags travel as plain letters, not as hex, with "-" for none.
    Str flags(f[2] == "-" ? "" : f[2].c_str());
    Held regexp;
    New("RegExp", {*pattern, *flags}, &regexp);
    // A pattern that gives no RegExp object ends the test here, before its value is passed as an
    // argument.
    ASSERT_EQ(regexp.Kind(), VALUE_OBJECT) << line;
    Str text(hexText(f[0]).c_str());
    Held object;
    New("String", {*text}, &object);
    Str replacement(hexText(f[4]).c_str());
    std::vector<RValue> args = {regexp.v};
    // Only replace takes a second argument; for match and search the template field is just the
    // placeholder "-".
    if (f[3] == "replace") args.push_back(*replacement);
    Held out;
    CallMethod(object.Object(), f[3].c_str(), args, &out);
    // Stays empty for a result of any other kind, which matches no line, since an expected answer
    // has at least one character.
    std::string answer;
    if (out.Kind() == VALUE_REAL) {
      answer = std::to_string(static_cast<int>(out.v.val));
    } else if (out.Kind() == VALUE_STRING) {
      answer = ToHex(out.Text());
    } else if (out.Kind() == VALUE_NULL) {
      // A global match that finds nothing gives null rather than an empty array, and the script
      // writes the word for it.
      answer = "null";
    } else if (out.Kind() == VALUE_OBJECT) {
      std::string joined;
      const double length = GetNumber(out.Object(), "length");
      for (int i = 0; i < static_cast<int>(length); ++i) {
        joined += (i > 0 ? "," : "") + ToHex(GetText(out.Object(), std::to_string(i).c_str()));
      }
      answer = "[" + joined + "]";
    }
    EXPECT_EQ(answer, f[5]) << line;
  }
  // The three methods take turns, so the 2000 lines are 667 for replace, 667 for match and 666 for
  // search.
  EXPECT_EQ(lines.size(), 2000u);
}

}  // namespace js_string_reference_test
