// RegExp objects over PCRE and the String pattern methods: flags, exec and lastIndex, test,
// toString, match, replace with its $ forms and functions, search and split.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/Function.h"
#include "runner/Code/VM.h"
#include "runner/Javascript/JS_Standard.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"
#include "tools/datafile/Bytecode.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_reg_exp_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Obj;
using jstest::Str;
using ::testing::HasSubstr;

class JSRegExpTest : public JSTest {
 protected:
  // new RegExp(pattern, flags) (no flags when null).
  TBObjectBase* Re(const char* pattern, const char* flags = nullptr) {
    Str p(pattern);
    std::vector<RValue> args{*p};
    Str f(flags != nullptr ? flags : "");
    if (flags != nullptr) args.push_back(*f);
    New("RegExp", args, &held_.emplace_back());
    return held_.back().Object();
  }
  TBObjectBase* Text(const char* text) {
    Str s(text);
    New("String", {*s}, &held_.emplace_back());
    return held_.back().Object();
  }
  // The elements of an Array as texts joined with '|' ('~' for undefined), or "null".
  static std::string Dump(const Held& h) {
    if (h.Kind() == VALUE_NULL) return "null";
    TBObjectBase* store = JS_ElementStore(h.Object());
    if (store == nullptr) return "?";
    std::string out;
    for (int32_t i = 0; i < store->slotCount; ++i) {
      if (i > 0) out += "|";
      if (RValue_Kind(&store->slots[i]) == VALUE_UNDEFINED) {
        out += "~";
      } else {
        Held t;
        JS_ToString(&t.v, &store->slots[i]);
        out += t.Text();
      }
    }
    return out;
  }
  std::string Exec(TBObjectBase* re, const char* text) {
    Str s(text);
    Held out;
    CallMethod(re, "exec", {*s}, &out);
    return Dump(out);
  }
  std::string Replace(const char* text, RValue pattern, RValue replacement) {
    Held out;
    CallMethod(Text(text), "replace", {pattern, replacement}, &out);
    return out.Text();
  }
  std::string Split(const char* text, std::vector<RValue> args) {
    Held out;
    CallMethod(Text(text), "split", std::move(args), &out);
    return Dump(out);
  }
  std::list<Held> held_;
};

TEST_F(JSRegExpTest, FlagsAndConstruction) {
  for (const char* flags : {"gim", "mig", "i", ""}) {
    EXPECT_NE(Re("a", flags), nullptr) << flags;
    EXPECT_TRUE(LastError().empty()) << flags << LastError();
  }
  for (const char* flags : {"gg", "x"}) {
    Re("a", flags);
    EXPECT_THAT(TakeError(), HasSubstr("SyntaxError: malformed flags in RegExp")) << flags;
  }
  Re("(a");
  EXPECT_THAT(TakeError(), HasSubstr("SyntaxError: missing )"));

  TBObjectBase* r = Re("a+", "mi");
  Held text;
  CallMethod(r, "toString", {}, &text);
  EXPECT_EQ(text.Text(), "/a+/im");
  Held copy;
  New("RegExp", {Obj(r)}, &copy);
  Held copyText;
  CallMethod(copy.Object(), "toString", {}, &copyText);
  EXPECT_EQ(copyText.Text(), "/a+/im");
  Str g("g");
  Held refused;
  New("RegExp", {Obj(r), *g}, &refused);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: flags is not undefined at RegExp construction"));
  // Called as a function it also makes a new object.
  Held constructor;
  JS_Get(global_, &constructor.v, "RegExp");
  Held called;
  RValue rv = Obj(r);
  JS_CallFunction(nullptr, &called.v, constructor.Object(), 1, &rv);
  EXPECT_NE(called.Object(), r);
  EXPECT_STREQ(called.Object()->className, "RegExp");
}

TEST_F(JSRegExpTest, ExecWalksAGlobalExpression) {
  TBObjectBase* r = Re("a(\\d)", "g");
  EXPECT_EQ(Exec(r, "a1 a2"), "a1|1");
  EXPECT_EQ(GetNumber(r, "lastIndex"), 2.0);
  EXPECT_EQ(Exec(r, "a1 a2"), "a2|2");
  EXPECT_EQ(Exec(r, "a1 a2"), "null");
  EXPECT_EQ(GetNumber(r, "lastIndex"), 0.0);

  TBObjectBase* once = Re("b");
  EXPECT_EQ(Exec(once, "abcb"), "b");
  EXPECT_EQ(GetNumber(once, "lastIndex"), 2.0);  // left at the end of the match
  EXPECT_EQ(Exec(once, "abcb"), "b");
  EXPECT_EQ(GetNumber(once, "lastIndex"), 2.0);  // still from 0

  Str b("b");
  Held match;
  CallMethod(Re("(a)|(b)"), "exec", {*b}, &match);
  EXPECT_EQ(Dump(match), "b||b");
  EXPECT_EQ(GetNumber(match.Object(), "index"), 0.0);
  EXPECT_EQ(GetText(match.Object(), "input"), "b");
  Held groupsAbove;
  CallMethod(Re("(a)|(b)"), "exec", {*Str("a").operator&()}, &groupsAbove);
  EXPECT_EQ(Dump(groupsAbove), "a|a|~");  // groups above the highest that took part

  // A dot matches one byte of a two-byte character.
  Held dot;
  Str e("\xC3\xA9");
  CallMethod(Re("^.$"), "exec", {*e}, &dot);
  EXPECT_EQ(Dump(dot), "null");
  CallMethod(Re("^..$"), "exec", {*e}, &dot);
  EXPECT_EQ(dot.Kind(), VALUE_OBJECT);

  TBObjectBase* t = Re("a", "g");
  Held yes;
  CallMethod(t, "test", {*Str("xa").operator&()}, &yes);
  EXPECT_EQ(yes.v.val, 1.0);
  EXPECT_EQ(GetNumber(t, "lastIndex"), 0.0);  // test leaves lastIndex alone
}

// A lookahead that gives the pattern its first character consumes nothing: a required
// character equal to it may be that same character (answers checked against node).
TEST_F(JSRegExpTest, ALookaheadFirstCharacterCanBeTheRequiredOne) {
  struct Case {
    const char* pattern;
    const char* flags;
    const char* text;
    const char* match;  // exec's elements, or "null"
    double at;          // search's answer
  };
  const Case cases[] = {
      {"(?=a)b?a", "", "a", "a", 0},
      {"(?=a)[ab]{0,2}a", "", "abc b", "a", 0},
      {"(?=a)\\w{0,2}a+?", "", "cc ab", "a", 3},
      {"(?=a)b?A", "i", "xA", "A", 1},
      {"(?=ab)a?b", "", "ab", "ab", 0},
      {"a.*a", "", "xaba", "aba", 1},
      {"a.*a", "", "ab", "null", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    EXPECT_EQ(Exec(Re(c.pattern, c.flags), c.text), c.match);
    Held at;
    CallMethod(Text(c.text), "search", {Obj(Re(c.pattern, c.flags))}, &at);
    EXPECT_EQ(at.v.val, c.at);
  }
  Str dash("-");
  EXPECT_EQ(Replace("cc ab", Obj(Re("(?=a)\\w{0,2}a+?", "g")), *dash), "cc -b");
  EXPECT_EQ(Split("bab", {Obj(Re("(?=a)b?a"))}), "b|b");
}

// A pattern whose answer hangs on where a search starts (\G matches only there; (*COMMIT) ends the
// library's whole walk, (*SKIP) jumps over starts) is searched again from each later byte by exec,
// test, match, replace and split; search asks the library once.
TEST_F(JSRegExpTest, AStartBoundPatternIsSearchedFromEachLaterByte) {
  struct Case {
    const char* pattern;
    const char* flags;
    const char* text;
    const char* match;    // exec's elements, or "null"
    const char* matches;  // match's elements
    const char* replaced;
    const char* pieces;  // split's elements
    double at;           // search's answer
  };
  const Case cases[] = {
      {"\\Ga", "", "ba", "a", "a", "bX", "b|", -1},
      {"a(*COMMIT)b", "", "acab", "ab", "ab", "acX", "ac|", -1},
      {"\\Ga", "g", "babab", "a", "a|a", "bXbXb", "b|b|b", -1},
      {"a(*COMMIT)b", "g", "acabab", "ab", "ab|ab", "acXX", "ac||", -1},
      {"\\Gb", "", "aaa", "null", "null", "aaa", "aaa", -1},
      {"aa(*SKIP)x|a", "", "aab", "a", "a", "aXb", "a|b", -1},
  };
  Str x("X");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    EXPECT_EQ(Exec(Re(c.pattern, c.flags), c.text), c.match);
    Held found;
    Str s(c.text);
    TBObjectBase* re = Re(c.pattern, c.flags);
    CallMethod(re, "test", {*s}, &found);
    EXPECT_EQ(found.v.val, std::string(c.match) == "null" ? 0.0 : 1.0);
    EXPECT_EQ(GetNumber(re, "lastIndex"), 0.0);
    Held matched;
    CallMethod(Text(c.text), "match", {Obj(Re(c.pattern, c.flags))}, &matched);
    EXPECT_EQ(Dump(matched), c.matches);
    EXPECT_EQ(Replace(c.text, Obj(Re(c.pattern, c.flags)), *x), c.replaced);
    EXPECT_EQ(Split(c.text, {Obj(Re(c.pattern, c.flags))}), c.pieces);
    Held at;
    CallMethod(Text(c.text), "search", {Obj(Re(c.pattern, c.flags))}, &at);
    EXPECT_EQ(at.v.val, c.at);
  }
}

TEST_F(JSRegExpTest, ManyGroupsFitTheirVector) {
  // Forty groups: more than the fixed 32 a 100-integer vector holds.
  std::string pattern;
  std::string text;
  for (int i = 0; i < 40; ++i) {
    pattern += "(.)";
    text += static_cast<char>('A' + (i % 26));
  }
  Held m;
  Str s(text.c_str());
  CallMethod(Re(pattern.c_str()), "exec", {*s}, &m);
  EXPECT_EQ(GetNumber(m.Object(), "length"), 41.0);
  EXPECT_EQ(GetText(m.Object(), "40"), std::string(1, 'A' + 39 % 26));
  Str rep("<$11>");
  EXPECT_EQ(Replace(text.c_str(), Obj(Re(pattern.c_str())), *rep), "<K>");
}

TEST_F(JSRegExpTest, ALibraryFailureEndsTheSearchOnce) {
  // A repeated group over a long text needs more recursion than the library is allowed: the
  // search fails (one console line) instead of running the stack out or retrying each position.
  std::string text(200000, 'a');
  Str s(text.c_str());
  Held m;
  consoles_.DebugConsoleCapture().Clear();
  CallMethod(Re("(a|b)*c"), "exec", {*s}, &m);
  EXPECT_EQ(m.Kind(), VALUE_NULL);
  EXPECT_EQ(consoles_.Debug(), "unkown error\n");
  Held at;
  consoles_.DebugConsoleCapture().Clear();
  CallMethod(Text(text.c_str()), "search", {Obj(Re("(a|b)*c"))}, &at);
  EXPECT_EQ(at.v.val, -1.0);
  EXPECT_EQ(consoles_.Debug(), "unknown error\n");
}

TEST_F(JSRegExpTest, ReplaceWithARegExp) {
  Str twice("$&$&");
  EXPECT_EQ(Replace("aXbXc", Obj(Re("X", "g")), *twice), "aXXbXXc");
  EXPECT_EQ(Replace("aXbXc", Obj(Re("X")), *twice), "aXXbXc");
  EXPECT_EQ(Replace("abc", Obj(Re("z", "g")), *twice), "abc");
  Str dash("-");
  EXPECT_EQ(Replace("ab", Obj(Re("x*", "g")), *dash), "-a-b-");
  struct Case {
    const char* replacement;
    const char* expected;
  };
  const Case forms[] = {
      {"[$$]", "a[$]c"},  {"[$`]", "a[a]c"}, {"[$']", "a[c]c"}, {"[$1]", "a[b]c"},
      {"[$0]", "a[b]c"},  {"[$2]", "a[]c"},  {"[$x]", "a[$x]c"}, {"[$", "a[$c"},
      {"[$11]", "a[b1]c"},  // fewer than ten pairs: group 1, then the digit
  };
  for (const Case& f : forms) {
    Str r(f.replacement);
    EXPECT_EQ(Replace("abc", Obj(Re("(b)")), *r), f.expected) << f.replacement;
  }
  // Answers node gives too.
  const struct {
    const char* text;
    const char* pattern;
    const char* flags;
    const char* replacement;
    const char* expected;
  } replacements[] = {
      {"John Smith", "(\\w+)\\s(\\w+)", "", "$2, $1", "Smith, John"},
      {"xaxa", "a", "g", "[$`|$'|$&]", "x[x|xa|a]x[xax||a]"},
      {"aaa", "a*?", "g", "-", "-a-a-a-"},
      {"abc", "b*", "g", "-", "-a--c-"},
      {"aaaa", "aa", "g", "b", "bb"},
      {"abc", "(b)(c)", "", "[$2$1]", "a[cb]"},
      {"abc", "b", "", "$&$", "ab$c"},
      {"abc", "b", "", "$$$", "a$$c"},
      {"abc", "$", "", "!", "abc!"},
      {"abc", "^", "g", "!", "!abc"},
      {"abc", "B", "gi", "_", "a_c"},
      {"abc", "", "g", "-", "-a-b-c-"},
  };
  for (const auto& c : replacements) {
    Str r(c.replacement);
    EXPECT_EQ(Replace(c.text, Obj(Re(c.pattern, c.flags)), *r), c.expected) << c.text << " " << c.pattern;
  }
  // Eleven groups that all matched: $11 is group 11.
  Str eleven("$11");
  EXPECT_EQ(Replace("abcdefghijk", Obj(Re("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)")), *eleven), "k");

  // More than a hundred matches: the ones after the hundredth stay.
  std::string many(150, 'x');
  Str y("y");
  const std::string replaced = Replace(many.c_str(), Obj(Re("x", "g")), *y);
  EXPECT_EQ(replaced, std::string(100, 'y') + std::string(50, 'x'));

  // A replacement of any length (no fixed buffer).
  std::string big(100000, 'z');
  Str bigText(big.c_str());
  EXPECT_EQ(Replace("a_b", Obj(Re("_")), *bigText).size(), 100002u);
}

std::string g_Args;
void RecordArgs(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  g_Args.clear();
  for (int i = 0; i < argc; ++i) {
    Held t;
    JS_ToString(&t.v, &args[i]);
    g_Args += (i > 0 ? "," : "") + t.Text();
  }
  RValue_SetReal(result, 1);
}

TEST_F(JSRegExpTest, ReplaceWithAFunctionOrAPlainString) {
  RValue f = Obj(JS_NewNativeFunction(&RecordArgs, 0));
  Str b("b");
  EXPECT_EQ(Replace("abc", *b, f), "a1c");
  EXPECT_EQ(g_Args, "b,1,abc");
  EXPECT_EQ(Replace("abc", Obj(Re("(b)(x)?")), f), "a1c");
  EXPECT_EQ(g_Args, "b,b,1,abc");  // up to the highest group that matched
  struct Case {
    const char* replacement;
    const char* expected;
  };
  const Case forms[] = {{"[$&$&]", "a[bb]c"}, {"[$`$']", "a[ac]c"}, {"$$", "a$c"}, {"$1", "a$1c"}, {"x$", "ax$c"}};
  for (const Case& c : forms) {
    Str r(c.replacement);
    EXPECT_EQ(Replace("abc", *b, *r), c.expected) << c.replacement;
  }
  Str none("q");
  Str dash("-");
  EXPECT_EQ(Replace("abc", *none, *dash), "abc");
  Str empty("");
  EXPECT_EQ(Replace("abc", *empty, *dash), "-abc");
  EXPECT_EQ(Replace("", *empty, *dash), "");
  // A plain replacement longer than 32 KiB is not cut.
  std::string big(40000, 'z');
  Str bigText(big.c_str());
  EXPECT_EQ(Replace("abc", *b, *bigText).size(), 40002u);
}

TEST_F(JSRegExpTest, MatchAndSearch) {
  Held all;
  CallMethod(Text("a1b22c"), "match", {Obj(Re("\\d", "g"))}, &all);
  EXPECT_EQ(Dump(all), "1|2|2");
  Held empties;
  CallMethod(Text("ab"), "match", {Obj(Re("x*", "g"))}, &empties);
  EXPECT_EQ(Dump(empties), "||");  // one empty match at each position, the last at the end
  // Answers node gives too.
  Held runs;
  CallMethod(Text("a1b22c"), "match", {Obj(Re("\\d+", "g"))}, &runs);
  EXPECT_EQ(Dump(runs), "1|22");
  Held lines;
  CallMethod(Text("a\nb\nc"), "match", {Obj(Re("^\\w", "gm"))}, &lines);
  EXPECT_EQ(Dump(lines), "a|b|c");
  Held lazy;
  CallMethod(Text("aaa"), "match", {Obj(Re("a*?", "g"))}, &lazy);
  EXPECT_EQ(Dump(lazy), "|||");
  Held none;
  CallMethod(Text("abc"), "match", {Obj(Re("\\d", "g"))}, &none);
  EXPECT_EQ(none.Kind(), VALUE_NULL);
  Held fromText;
  Str pattern("b(c)");
  CallMethod(Text("abc"), "match", {*pattern}, &fromText);
  EXPECT_EQ(Dump(fromText), "bc|c");

  Held at;
  Str e("\xC3\xA9");
  CallMethod(Text("a\xC3\xA9"), "search", {*e}, &at);
  EXPECT_EQ(at.v.val, 1.0);
  CallMethod(Text("\xC3\xA9x"), "search", {*Str("x").operator&()}, &at);
  EXPECT_EQ(at.v.val, 2.0);  // a byte offset
  CallMethod(Text("abc"), "search", {Obj(Re("z"))}, &at);
  EXPECT_EQ(at.v.val, -1.0);
}

// Global match and replace as a standard JavaScript engine answers them (taking the four-byte
// character whole): an empty match is found once, and the search after it steps over one whole
// character, never into one.
TEST_F(JSRegExpTest, EmptyMatchesAreFoundOnce) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* flags;
    const char* replacement;
    const char* replaced;
    const char* matched;
  };
  const Case cases[] = {
      {"1234567", "\\B(?=(\\d{3})+(?!\\d))", "g", ",", "1,234,567", "|"},
      {"x", "$", "g", "!", "x!", ""},
      {"abc", "(?=c)", "g", "-", "ab-c", ""},
      {"abc", "", "g", "-", "-a-b-c-", "|||"},
      {"ab", "x*", "g", "-", "-a-b-", "||"},
      {"aaa", "a*", "g", "-", "--", "aaa|"},
      {"abc", "\\b", "g", "|", "|abc|", "|"},
      {"a b", "\\b", "g", "|", "|a| |b|", "|||"},
      {"\xC3\xA9", "(?:)", "g", "-", "-\xC3\xA9-", "|"},
      {"\xC3\xA9x\xC3\xA9", "x*", "g", "-", "-\xC3\xA9--\xC3\xA9-", "|x||"},
      {"a\xC3\xA9" "b", "(?=b)", "g", "-", "a\xC3\xA9-b", ""},
      {"\xC3\xA9", "$", "g", "!", "\xC3\xA9!", ""},
      {"a\xC3\xA9", "(?=\xC3\xA9)", "g", "-", "a-\xC3\xA9", ""},
      {"abc", "^", "g", ">", ">abc", ""},
      {"a\nb", "^", "gm", ">", ">a\n>b", "|"},
      {"a\nb", "$", "gm", "<", "a<\nb<", "|"},
      {"a\nb", "$", "g", "<", "a\nb<", ""},
      {"abc", "(?=b)|c", "g", "-", "a-b-", "|c"},
      {"abab", "a|(?:)", "g", "-", "--b--b-", "a||a||"},
      {"baaab", "a*?", "g", "-", "-b-a-a-a-b-", "|||||"},
      {"aXbX", "X|", "g", "-", "-a--b--", "|X||X|"},
      {"", "(?:)", "g", "-", "-", ""},
      {"aaa", "(?=a)", "g", "-", "-a-a-a", "||"},
      {"ab\xC3\xA9", "b*", "g", "-", "-a--\xC3\xA9-", "|b||"},
      {"x\xC3\xA9y", "\xC3\xA9|", "g", "-", "-x--y-", "|\xC3\xA9||"},
      {"aab", "a*(?=b)", "g", "-", "--b", "aa|"},
      {"abc", "(?:)", "", "-", "-abc", ""},
      {"abc", "(?=c)", "", "-", "ab-c", ""},
      {"a1b2", "\\d*", "g", "<$&>", "<>a<1><>b<2><>", "|1||2|"},
      {"a\xE2\x82\xAC" "b", "(?:)", "g", "-", "-a-\xE2\x82\xAC-b-", "|||"},
      {"xyz", "$|y", "g", "!", "x!z!", "y|"},
      {"abc", "c|$", "g", "!", "ab!!", "c|"},
      {"abc", "(?=c)|(?=$)", "g", "!", "ab!c!", "|"},
      {"\xF0\x9F\x98\x80", "(?:)", "g", "-", "-\xF0\x9F\x98\x80-", "|"},
      {"\xF0\x9F\x98\x80x\xF0\x9F\x98\x80", "x*", "g", "-", "-\xF0\x9F\x98\x80--\xF0\x9F\x98\x80-", "|x||"},
      {"a\xF0\x9F\x98\x80", "$", "g", "!", "a\xF0\x9F\x98\x80!", ""},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "(?=\xF0\x9F\x98\x80)", "g", "-", "-\xF0\x9F\x98\x80-\xF0\x9F\x98\x80", "|"},
      {"\xF0\x9F\x98\x80" "b", "b*", "g", "-", "-\xF0\x9F\x98\x80--", "|b|"},
  };
  for (const Case& c : cases) {
    const std::string which = std::string(c.text) + " ~ /" + c.pattern + "/" + c.flags;
    Str r(c.replacement);
    EXPECT_EQ(Replace(c.text, Obj(Re(c.pattern, c.flags)), *r), c.replaced) << which;
    Held matched;
    CallMethod(Text(c.text), "match", {Obj(Re(c.pattern, c.flags))}, &matched);
    EXPECT_EQ(Dump(matched), c.matched) << which;
  }
}

// \K in an assertion moves the start the library reports: after the end in a lookahead, before
// the search's start in a lookbehind. The start is kept between the two, so no text is repeated
// and a global search goes on past such a match.
TEST_F(JSRegExpTest, AMatchStartIsKeptBetweenTheSearchStartAndTheEnd) {
  Str dash("-");
  EXPECT_EQ(Replace("xab", Obj(Re("(?=a\\K)")), *dash), "x-ab");
  EXPECT_EQ(Split("xab", {Obj(Re("(?=a\\K)"))}), "x|ab");
  TBObjectBase* r = Re("(?=a\\K)");
  Str xab("xab");
  Held found;
  CallMethod(r, "exec", {*xab}, &found);
  ASSERT_NE(found.Object(), nullptr);
  EXPECT_EQ(GetNumber(found.Object(), "index"), 1.0);
  EXPECT_EQ(GetText(found.Object(), "0"), "");
  EXPECT_EQ(GetNumber(r, "lastIndex"), 1.0);
  Held searched;
  CallMethod(Text("xab"), "search", {Obj(Re("(?=a\\K)"))}, &searched);
  EXPECT_EQ(searched.v.val, 1.0);
  // A global search from 1 finds [0, 1) again unless its start is held at 1.
  TBObjectBase* behind = Re("(?<=\\Ka)", "g");
  EXPECT_EQ(Exec(behind, "ab"), "a");
  EXPECT_EQ(Exec(behind, "ab"), "");
  EXPECT_EQ(GetNumber(behind, "lastIndex"), 1.0);
  // The global forms below ended only when the text ran out of such matches (match also grew
  // its Array without bound).
  EXPECT_EQ(Replace("xaba", Obj(Re("(?=a\\K)", "g")), *dash), "x-ab-a");
  EXPECT_EQ(Split("ab", {Obj(Re("(?<=\\Ka)"))}), "|b");
  EXPECT_EQ(Replace("ab", Obj(Re("(?<=\\Ka)", "g")), *dash), "--b");
  for (const char* pattern : {"(?=a\\K)", "(?<=\\Ka)"}) {
    Held matched;
    CallMethod(Text("xaba"), "match", {Obj(Re(pattern, "g"))}, &matched);
    EXPECT_EQ(GetNumber(matched.Object(), "length"), pattern[2] == '=' ? 2.0 : 4.0) << pattern;
  }
}

TEST_F(JSRegExpTest, Split) {
  EXPECT_EQ(Split("a1b2c", {Obj(Re("(\\d)"))}), "a|1|b|2|c");
  EXPECT_EQ(Split("a1b2c", {Obj(Re("(\\d)")), Num(2)}), "a|1");
  EXPECT_EQ(Split("", {Obj(Re("x*"))}), "");
  EXPECT_EQ(Split("", {Obj(Re("x"))}), "");  // one empty string
  Held one;
  CallMethod(Text(""), "split", {Obj(Re("x"))}, &one);
  EXPECT_EQ(GetNumber(one.Object(), "length"), 1.0);
  EXPECT_EQ(Split("ab", {Obj(Re("x*"))}), "a|b");
  EXPECT_EQ(Split("ab", {Obj(Re("$"))}), "ab");
  Str empty("");
  Str comma(",");
  EXPECT_EQ(Split("ab", {*empty}), "a|b");
  EXPECT_EQ(Split("\xC3\xA9", {*empty}), "\xC3|\xA9");  // cut into its bytes
  EXPECT_EQ(Split("a,b,,c", {*comma}), "a|b||c");
  EXPECT_EQ(Split("a,b,c", {*comma, Num(2)}), "a|b");
  EXPECT_EQ(Split("a,b", {*comma, Num(0)}), "");
  EXPECT_EQ(Split("a,b", {}), "a,b");
  EXPECT_EQ(Split("a,b", {jstest::Undefined(), Num(0)}), "a,b");
  // Answers node gives too.
  EXPECT_EQ(Split("a, b ,c", {Obj(Re("\\s*,\\s*"))}), "a|b|c");
  EXPECT_EQ(Split("abc", {Obj(Re("(b)(c)?"))}), "a|b|c|");
  EXPECT_EQ(Split("abc", {Obj(Re("(?:)")), Num(2)}), "a|b");
  EXPECT_EQ(Split(",a,", {*comma}), "|a|");
  Str aa("aa");
  EXPECT_EQ(Split("aaa", {*aa}), "|a");
  EXPECT_EQ(Split("a,b,c", {*comma, Num(4294967297.0)}), "a");
  EXPECT_EQ(Split("a,b,c", {*comma, Num(-1)}), "a|b|c");
  Held blank;
  CallMethod(Text(""), "split", {*empty}, &blank);
  EXPECT_EQ(GetNumber(blank.Object(), "length"), 0.0);
}

// A plain search text is found only where it starts and ends on characters of the text: a lone
// byte split off a character is no character of a text that holds the whole one.
TEST_F(JSRegExpTest, ReplacePlainMatchesWholeCharacters) {
  Str empty("");
  Held bytes;
  CallMethod(Text("\xC3\xA9"), "split", {*empty}, &bytes);
  ASSERT_EQ(Dump(bytes), "\xC3|\xA9");
  Held second;
  JS_Get(bytes.Object(), &second.v, "1");
  Str dash("-");
  EXPECT_EQ(Replace("\xC3\xA9", second.v, *dash), "\xC3\xA9");

  struct Case {
    const char* text;
    const char* search;
    const char* expected;
  };
  const Case cases[] = {
      {"\xC3\xA9", "\xC3", "\xC3\xA9"},                            // starts on the character, ends inside it
      {"x\xC3\xA9y", "\xA9y", "x\xC3\xA9y"},                       // starts inside a character
      {"\xC3\xA9\xA9", "\xA9", "\xC3\xA9-"},                       // the hit inside is passed over, the lone byte taken
      {"\xA9", "\xA9", "-"},                                       // a lone byte is a character of its own
      {"\xA9xy", "x", "\xA9-y"},                                   // and leads nothing after it
      {"\xC3\xC3\xA9", "\xC3\xA9", "\xC3-"},                       // a lead without its continuation byte
      {"a\xE2\x82\xAC\xC3\xA9", "\xAC", "a\xE2\x82\xAC\xC3\xA9"},  // inside a three-byte character
      {"a\xE2\x82\xAC\xC3\xA9", "\xC3\xA9", "a\xE2\x82\xAC-"},
      {"a\xF0\x9F\x98\x80z", "\x98\x80z", "a\xF0\x9F\x98\x80z"},  // inside a four-byte character
      {"\xC3\xA9\xC3\xA9", "\xC3\xA9", "-\xC3\xA9"},              // the first of two
      {"\xC3\xA9", "", "-\xC3\xA9"},                              // an empty search text at the start
  };
  for (const Case& c : cases) {
    Str search(c.search);
    EXPECT_EQ(Replace(c.text, *search, *dash), c.expected) << c.text << " / " << c.search;
  }
  // The function receives the byte offset of the character match.
  RValue f = Obj(JS_NewNativeFunction(&RecordArgs, 0));
  Str a9("\xA9");
  EXPECT_EQ(Replace("\xC3\xA9\xA9", *a9, f), std::string("\xC3\xA9") + "1");
  EXPECT_EQ(g_Args, "\xA9,2,\xC3\xA9\xA9");
}

// exec answers no match when writing "lastIndex" throws, as it does on a frozen expression.
TEST_F(JSRegExpTest, ExecOnAFrozenExpressionThrowsAndAnswersNull) {
  for (const char* flags : {"g", ""}) {
    TBObjectBase* r = Re("a", flags);
    Held frozen;
    CallOn("Object", "freeze", {Obj(r)}, &frozen);
    EXPECT_EQ(Exec(r, "xa"), "null") << flags;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError")) << flags;
    EXPECT_EQ(GetNumber(r, "lastIndex"), 0.0) << flags;
    // Without a match nothing is written with the throw flag: no error.
    EXPECT_EQ(Exec(r, "xyz"), "null") << flags;
    Held none;
    CallMethod(Text("xyz"), "match", {Obj(r)}, &none);
    EXPECT_EQ(none.Kind(), VALUE_NULL) << flags;
    Str dash("-");
    EXPECT_EQ(Replace("xyz", Obj(r), *dash), "xyz") << flags;
    EXPECT_EQ(Split("xay", {Obj(r)}), "x|y") << flags;  // split leaves "lastIndex" alone
    EXPECT_EQ(TakeError(), "") << flags;
  }
}

// A "lastIndex" whose conversion throws ends exec and test before any search: the exception goes
// on alone, "lastIndex" keeps the object, and exec answers no match array.
void RegExpTestThrows(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("inside"); }

TEST_F(JSRegExpTest, AThrowingLastIndexEndsExecAndTest) {
  TBObjectBase* thrower = NewObject();
  JS_DefineMethod(thrower, "valueOf", &RegExpTestThrows, 0);
  for (const char* method : {"exec", "test"}) {
    TBObjectBase* r = Re("a", "g");
    RValue start = Obj(thrower);
    ASSERT_TRUE(JS_Put(r, &start, "lastIndex", true));
    const uint32_t before = JS_ThrowCount();
    Held out;
    CallMethod(r, method, {*Str("aaa").operator&()}, &out);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << method;
    EXPECT_NE(out.Kind(), VALUE_OBJECT) << method;
    Held after;
    Get(r, "lastIndex", &after);
    EXPECT_EQ(after.Object(), thrower) << method;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside")) << method;
  }
}

// A replacement function whose answer's toString throws ends replace at that match: the
// function is not called for the later matches and no text is answered.
int g_ThrowingTextReplacements = 0;
void ReplacementAnswersAThrowingText(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ++g_ThrowingTextReplacements;
  TBObjectBase* answer = JS_AllocObject(0);
  JS_InitStandardObject(answer);
  JS_DefineMethod(answer, "toString", &RegExpTestThrows, 0);
  RValue_SetObject(result, answer);
}

TEST_F(JSRegExpTest, AReplacementWhoseTextThrowsEndsReplace) {
  g_ThrowingTextReplacements = 0;
  RValue replacement = Obj(JS_NewNativeFunction(&ReplacementAnswersAThrowingText, 0));
  const uint32_t before = JS_ThrowCount();
  Held out;
  CallMethod(Text("aaa"), "replace", {Obj(Re("a", "g")), replacement}, &out);
  EXPECT_EQ(JS_ThrowCount() - before, 1u);
  EXPECT_EQ(g_ThrowingTextReplacements, 1);
  EXPECT_EQ(out.Kind(), VALUE_UNSET);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside"));
}

// Script code that calls match or replace inside a try block whose catch answers the thrown value.
TBObjectBase* g_TryPattern = nullptr;
TBObjectBase* g_TrySubject = nullptr;
RValue g_TryReplacement;
const char* g_TryMethod = "";
int32_t g_TryCallAnswer = -1;
int g_TryReplacementCalls = 0;

void CountReplacement(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ++g_TryReplacementCalls;
  RValue_SetReal(result, 1);
}

void PatternArrayLiteralStandIn(RValue*, CInstance*, CInstance*, int, RValue*) {}

class JSRegExpTryTest : public JSRegExpTest {
 protected:
  void SetUp() override {
    JSRegExpTest::SetUp();
    Code_Function_Free();
    JS_RegisterInternalBuiltins(&PatternArrayLiteralStandIn);
    // t_pattern_call(): g_TrySubject[g_TryMethod](g_TryPattern, g_TryReplacement).
    RegisterBuiltinFunction("t_pattern_call", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      Held method;
      JS_Get(g_TrySubject, &method.v, g_TryMethod);
      RValue args[] = {Obj(g_TryPattern), g_TryReplacement};
      g_TryCallAnswer = JS_CallFunction(g_TrySubject, result, method.v.pObject, 2, args);
    }, 0);
    g_TryCallAnswer = -1;
    g_TryReplacementCalls = 0;
  }
  void TearDown() override {
    programs_.clear();
    Code_Function_Free();
    VM_Free();
    JSTest::TearDown();
  }
  // try { t_pattern_call(); return 1 } catch (e) { return e }
  RValue RunCaught() {
    const std::string head =
        "pushint -1\npushint 0\ncall.i @@try_hook@@ 2\npopz.v\ncall.i t_pattern_call 0\npopz.v\npush.d 1\nret.d";
    const size_t catchAt = datafile::AssembleBytecode(head, vmtest::RegisteredBuiltin).bytes.size();
    const std::string text = "pushint -1\npushint " + std::to_string(catchAt) + head.substr(head.find("\ncall.i")) +
                             "\ncall.i @@finish_catch@@ 0\npopz.v\nret.v";
    datafile::AssembledCode code = vmtest::AssembleWithBuiltins(text);
    programs_.push_back(std::make_unique<vmtest::Program>(code.bytes, "xyl_Script_js"));
    return vmtest::Execute(*programs_.back());
  }
  // text.method(global /a/ with "lastIndex" locked, replacement) inside the try: the TypeError
  // reaches the catch.
  void ExpectCaughtTypeError(const char* method, bool freeze, bool function) {
    TBObjectBase* r = Re("a", "g");
    Held locked;
    if (freeze) {
      CallOn("Object", "freeze", {Obj(r)}, &locked);
    } else {
      TBObjectBase* descriptor = NewObject();
      RValue no = jstest::Bool(false);
      JS_DefineValue(descriptor, "writable", &no, JS_ATTR_ALL);
      Str name("lastIndex");
      CallOn("Object", "defineProperty", {Obj(r), *name, Obj(descriptor)}, &locked);
    }
    ASSERT_EQ(TakeError(), "");
    Str dash("-");
    g_TryPattern = r;
    g_TrySubject = Text("aaa");
    g_TryMethod = method;
    g_TryReplacement = function ? Obj(JS_NewNativeFunction(&CountReplacement, 0)) : *dash;
    g_TryCallAnswer = -1;
    g_TryReplacementCalls = 0;
    Held caught;
    caught.v = RunCaught();
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(g_TryCallAnswer, JS_EXCEPTION);
    ASSERT_EQ(caught.Kind(), VALUE_OBJECT);
    EXPECT_EQ(GetText(caught.Object(), "name"), "TypeError");
    EXPECT_EQ(g_TryReplacementCalls, 0);
    EXPECT_EQ(GetNumber(r, "lastIndex"), 0.0);
    EXPECT_FALSE(g_JSException.pending);
  }
  std::vector<std::unique_ptr<vmtest::Program>> programs_;
};

// A global expression whose "lastIndex" cannot be written: the first match's write throws, and the
// method ends there with the TypeError for the catch, calling no replacement.
TEST_F(JSRegExpTryTest, AThrowingLastIndexEndsMatchAndReplace) {
  struct Case {
    const char* method;
    bool freeze;  // else "lastIndex" alone is made read-only
    bool function;
  };
  const Case cases[] = {
      {"match", true, false},    {"match", false, false}, {"replace", true, false},
      {"replace", false, false}, {"replace", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.freeze ? " frozen" : " read-only") + (c.function ? " function" : ""));
    ExpectCaughtTypeError(c.method, c.freeze, c.function);
  }
}


// split makes its Array before it takes the separator's text, which may run the collector.
void RegExpCollectThenComma(RValue* result, CInstance*, CInstance*, int, RValue*) {
  GC_CollectAll();
  JS_SetText(result, ",");
}
TEST_F(JSRegExpTest, SplitKeepsItsArrayAcrossTheSeparatorsConversion) {
  TBObjectBase* separator = NewObject();
  JS_DefineMethod(separator, "toString", &RegExpCollectThenComma, 0);
  TBObjectBase* text = Text("a,b");
  GC_SetEnabled(true);
  GC_Start(global_);
  {
    RValue roots[2] = {Obj(text), Obj(separator)};
    GC_RootValuesScope rooted(roots, 2);
    Held out;
    CallMethod(text, "split", {Obj(separator)}, &out);
    EXPECT_EQ(Dump(out), "a|b");
  }
  GC_SetEnabled(false);
  EXPECT_TRUE(LastError().empty()) << LastError();
}

}  // namespace js_reg_exp_test
