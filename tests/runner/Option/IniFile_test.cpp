/*
 * Checks an INI reader and writer mostly through text held in memory: a string is parsed into
 * linked lists of sections and keys, read or changed, flushed back to text and often parsed again.
 * New entries go to the front of both lists, so a flush gives the reverse of the order in which
 * they were read or written, and several expectations rest on that. Fixed cases pin down single
 * rules of the grammar. Broken and random texts then test that parsing survives bad input, and a
 * Python model of the grammar checks whole documents byte for byte.
 */
#include "runner/Base/IniFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace ini_file_test {

// One row of the parse table. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct IniCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // null: missing
};

class IniFileParse : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniFileParse, Reads) {
  const IniCase& c = GetParam();
  IniFile ini;
  IniFile_LoadFromString(&ini, c.text);
  // The null default tells a missing key from one whose value is empty, which would come back as
  // "".
  const char* value = IniFile_ReadString(&ini, c.section, c.key, nullptr);
  if (c.expected == nullptr) {
    EXPECT_EQ(value, nullptr);
  } else {
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, c.expected);
  }
}

// EmptyValueDropsKey: skipping blanks after "k=" runs past the line end, so k is dropped and
// reading goes on at j. UnclosedSectionEnds: "[b" has no "]" anywhere after it, so the parse stops
// there, keeping what it has already read. BeforeFirstSectionIgnored: reading starts at the first
// "[", so the k before it is not seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileParse,
    ::testing::Values(IniCase{"InlineComment", "[Video]\nwidth = 1280 ; pixels\n", "Video", "width", "1280"},
                      IniCase{"QuotedKeepsSemicolon", "[a]\nname = \"Dodor ; the first\" # c\n", "a", "name",
                              "Dodor ; the first"},
                      IniCase{"SingleQuotes", "[a]\nk='v w'\n", "a", "k", "v w"},
                      IniCase{"CommentLineThenKey", "[a]\n# note\nk=1\n", "a", "k", "1"},
                      IniCase{"CrLf", "[a]\r\n; note\r\nk=2\r\n", "a", "k", "2"},
                      IniCase{"EmptyValueDropsKey", "[a]\nk=\nj=3\n", "a", "k", nullptr},
                      IniCase{"CaseSensitive", "[a]\nWidth=1\n", "a", "width", nullptr},
                      IniCase{"LaterKeyWins", "[a]\nk=1\nk=2\n", "a", "k", "2"},
                      IniCase{"ByteOrderMark", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "1"},
                      IniCase{"BeforeFirstSectionIgnored", "k=1\n[a]\n", "a", "k", nullptr},
                      IniCase{"UnclosedSectionEnds", "[a]\nk=1\n[b\nj=2\n", "a", "k", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, ReadNumber) {
  IniFile ini;
  // The fraction of 3.7 is cut off, and -12abc gives the number it starts with. The word gives 0
  // and not the default 5, because the default stands in only for a key that is missing.
  IniFile_LoadFromString(&ini, "[a]\nx = 3.7\ny = -12abc\nz = word\n");
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "x", 0), 3);
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "y", 0), -12);
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "z", 5), 0);
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "missing", 5), 5);
}

TEST(IniFile, MissingFileIsEmpty) {
  // A path that cannot be opened leaves an object with no sections, which a caller can go on using
  // like an empty file.
  IniFile ini("/nonexistent/options.ini", true);
  EXPECT_EQ(ini.sections, nullptr);
}

TEST(IniFile, FlushListsSectionsAndKeysNewestFirst) {
  IniFile ini;
  IniFile_LoadFromString(&ini, "[a]\nx=1\ny=2\n[b]\nz=3\n");
  const std::string text = IniFile_Flush(&ini);
  // Sections and keys both come out in reverse, values gain double quotes and lines end in CR LF
  // whatever the input had. The size must match this text exactly: two section lines of 5 bytes
  // and three key lines of 7 make 31.
  EXPECT_EQ(text, "[b]\r\nz=\"3\"\r\n[a]\r\ny=\"2\"\r\nx=\"1\"\r\n");
  EXPECT_EQ(IniFile_TextSize(&ini), text.size());
}

TEST(IniFile, WritesAndDeletions) {
  IniFile ini;
  IniFile_LoadFromString(&ini, "[a]\nk=1\n[a]\nk=2\n");
  // Loading adds entries too but must not mark the file as changed; only the write below does.
  EXPECT_FALSE(ini.dirty);
  // The first section of the name (the later one in the text) takes the write.
  EXPECT_TRUE(IniFile_WriteString(&ini, "a", "k", "3"));
  EXPECT_TRUE(ini.dirty);
  // Sections of the same name are not merged. The write turned 2 into 3 in the section listed
  // first, and the older one still holds 1.
  EXPECT_EQ(IniFile_Flush(&ini), "[a]\r\nk=\"3\"\r\n[a]\r\nk=\"1\"\r\n");
  // A null value is stored as an empty text. The key then exists, so the read below gives "" and
  // not its default.
  EXPECT_TRUE(IniFile_WriteString(&ini, "new", "n", nullptr));
  EXPECT_STREQ(IniFile_ReadString(&ini, "new", "n", "missing"), "");
  // A null section or key name is refused with false, unlike a null value.
  EXPECT_FALSE(IniFile_WriteString(&ini, nullptr, "n", "v"));
  EXPECT_FALSE(IniFile_WriteString(&ini, "s", nullptr, "v"));
  // The command section is never stored.
  EXPECT_TRUE(IniFile_WriteString(&ini, "SYSTEM_COMMAND", "OTHER", "x"));
  EXPECT_EQ(IniFile_FindSection(&ini, "SYSTEM_COMMAND"), nullptr);

  EXPECT_TRUE(IniFile_DeleteKey(&ini, "a", "k"));
  EXPECT_STREQ(IniFile_ReadString(&ini, "a", "k", "-"), "-");  // only the first section of a name is looked in
  EXPECT_FALSE(IniFile_DeleteKey(&ini, "a", "missing"));
  EXPECT_FALSE(IniFile_DeleteKey(&ini, "missing", "k"));
  // Each call removes one section of the name, the first in the list. The first call takes the one
  // emptied above, the second the one still holding k=1, and the third finds none.
  EXPECT_TRUE(IniFile_DeleteSection(&ini, "a"));
  EXPECT_TRUE(IniFile_DeleteSection(&ini, "a"));
  EXPECT_FALSE(IniFile_DeleteSection(&ini, "a"));
  EXPECT_EQ(IniFile_Flush(&ini), "[new]\r\nn=\"\"\r\n");
}

// Quotes inside a value are written as they are, without an escape. The line is k="say "hi" now",
// so the reader stops at the second quote, keeps the blank before it and skips the rest of the
// line.
TEST(IniFile, AWrittenQuoteCutsTheValueOnTheNextRead) {
  IniFile ini;
  IniFile_WriteString(&ini, "s", "k", "say \"hi\" now");
  IniFile again;
  IniFile_LoadFromString(&again, IniFile_Flush(&ini).c_str());
  EXPECT_STREQ(IniFile_ReadString(&again, "s", "k", nullptr), "say ");
}

// A read takes a value only up to its line's end; the text holds no more of it, so the keys
// written after it in the text (the older ones) are not taken into the next key's name.
TEST(IniFile, AWrittenLineBreakEndsTheValueAndLeavesTheOtherKeys) {
  struct Case {
    const char* value;
    const char* readBack;
  };
  // The fourth row meets both cuts: the line break drops "there" from the text, then the inner
  // quote ends the read after "say ". The last row is written as text="", and the quotes keep the
  // key, where a bare "text=" would lose it.
  const Case cases[] = {
      {"line one\nline two", "line one"},
      {"line one\r\nline two", "line one"},
      {"a\rb", "a"},
      {"say \"hi\"\nthere", "say "},
      {"\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    IniFile ini;
    // The flush puts section t first, then s with newer, text and older in that order. So "older"
    // stands right behind the broken value and is the key that leftover text would spoil.
    IniFile_WriteString(&ini, "s", "older", "kept");
    IniFile_WriteString(&ini, "s", "text", c.value);
    IniFile_WriteString(&ini, "s", "newer", "also");
    IniFile_WriteString(&ini, "t", "other", "too");
    const std::string text = IniFile_Flush(&ini);
    // The size has to be counted with the same cut at the line break as the text, or the two drift
    // apart.
    EXPECT_EQ(IniFile_TextSize(&ini), text.size());
    IniFile again;
    IniFile_LoadFromString(&again, text.c_str());
    EXPECT_STREQ(IniFile_ReadString(&again, "s", "older", nullptr), "kept") << text;
    EXPECT_STREQ(IniFile_ReadString(&again, "s", "newer", nullptr), "also") << text;
    EXPECT_STREQ(IniFile_ReadString(&again, "t", "other", nullptr), "too") << text;
    EXPECT_STREQ(IniFile_ReadString(&again, "s", "text", nullptr), c.readBack) << text;
  }
}

// Arbitrary bytes, and every prefix of a well-formed document, parse without a fault and give
// text that parses again.
TEST(IniFile, MalformedTextNeverFaults) {
  // Packs many odd forms into one text: a byte order mark, a quoted value holding comment
  // characters, a quote left open, an empty key name, a line without an equals sign, an empty
  // value and a section left open.
  const std::string sample = "\xEF\xBB\xBF; c\n[s p]\r\n a = \"q;#\" ; c\nb='x\n[t]\n=v\nno equals\nc=\n[u";
  // The bound is inclusive, so both the empty text and the whole sample are tried.
  for (size_t n = 0; n <= sample.size(); ++n) {
    IniFile ini;
    IniFile_LoadFromString(&ini, sample.substr(0, n).c_str());
    IniFile round;
    // Nothing is compared here: the loop passes if both parses and the flush return.
    IniFile_LoadFromString(&round, IniFile_Flush(&ini).c_str());
  }
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  const char alphabet[] = "[]=;#\"'\r\n \tab";
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 64);
    for (int j = 0; j < length; ++j) {
      // About one character in four is any byte from 1 to 255, the others come from the grammar's
      // own characters. Zero is left out because c_str() would end the text there, and the "- 1"
      // keeps the alphabet's closing zero out too.
      text += (random() % 4 == 0) ? static_cast<char>(1 + random() % 255) : alphabet[random() % (sizeof alphabet - 1)];
    }
    IniFile ini;
    IniFile_LoadFromString(&ini, text.c_str());
    for (IniSection* s = ini.sections; s != nullptr; s = s->next) {
      // Even a value whose quote is left open ends at its line, so no value may hold a line feed.
      for (IniKey* k = s->keys; k != nullptr; k = k->next) EXPECT_EQ(k->value.find('\n'), std::string::npos);
    }
  }
}

// Random texts from the grammar's own characters, read by a Python rendering of the grammar: every
// section and key, in list order, with its exact bytes.
TEST(IniFile, ParseAgreesWithAPythonModel) {
  testkit::ScratchDir scratch("ini_model");
  // The script has two modes: "write" makes 5000 documents from a fixed seed, one hex line each,
  // and the other mode parses them with the model and compares the answers. In the model a name
  // runs to the next "=" even across lines, so "no equals\nc=1" gives one key named "no
  // equals\nc". The first "[" either opens a section or ends the parse, so "current" is set before
  // a key is added. The listing is reversed to match the newest-first lists.
  const char* const script = R"PY(
import random, sys
def parse(b):
    if b[:3] == b'\xef\xbb\xbf': b = b[3:]
    n, pos, sections, current = len(b), b.find(b'['), [], None
    def skip(i):
        passed = False
        while i < n:
            c = b[i:i + 1]
            if c in (b'#', b';'):
                while i < n and b[i:i + 1] != b'\n': i += 1
                continue
            if c not in (b' ', b'\t', b'\r', b'\n'): break
            passed = passed or c == b'\n'
            i += 1
        return i, passed
    if pos < 0: return sections
    while pos < n:
        pos, _ = skip(pos)
        if pos >= n: break
        if b[pos:pos + 1] == b'[':
            close = b.find(b']', pos + 1)
            if close < 0: break
            current = (b[pos + 1:close], [])
            sections.append(current)
            pos = close + 1
            continue
        equals = b.find(b'=', pos)
        if equals < 0: break
        name = b[pos:equals].rstrip(b' \t\r\n#;')
        pos, passed = skip(equals + 1)
        if passed or pos >= n: continue
        quote = b[pos:pos + 1]
        if quote in (b'"', b"'"):
            start = pos = pos + 1
            while pos < n and b[pos:pos + 1] not in (quote, b'\r', b'\n'): pos += 1
            value = b[start:pos]
            while pos < n and b[pos:pos + 1] != b'\n': pos += 1
        else:
            start = pos
            while pos < n and b[pos:pos + 1] not in (b'\r', b'\n', b'#', b';'): pos += 1
            value = b[start:pos].rstrip(b' \t')
        current[1].append((name, value))
    return sections
def listing(sections):
    out = []
    for name, keys in reversed(sections):
        out.append('[' + name.hex() + ']')
        out += [k.hex() + '=' + v.hex() for k, v in reversed(keys)]
    return ' '.join(out)
mode, docs, ours = sys.argv[1:4]
if mode == 'write':
    rng = random.Random(20270103)
    pieces = [b'[', b']', b'=', b'#', b';', b'"', b"'", b' ', b'\t', b'\r', b'\n', b'\r\n', b'a', b'b', b'1',
              b'\xef\xbb\xbf']
    with open(docs, 'w') as f:
        for _ in range(5000):
            text = b''.join(rng.choice(pieces) for _ in range(rng.randint(0, 30)))
            f.write(((b'[s]\n' if rng.random() < 0.5 else b'') + text).hex() + '\n')
    sys.exit(0)
wrong = 0
for doc, answer in zip(open(docs).read().splitlines(), open(ours).read().split('\n')):
    want = listing(parse(bytes.fromhex(doc)))
    if want != answer:
        wrong += 1
        if wrong <= 10: print(repr(bytes.fromhex(doc)), 'want', want, 'got', answer)
sys.exit(1 if wrong else 0)
)PY";
  // Hex keeps line breaks, blanks and brackets inside names from upsetting the one-line answers.
  // The digits must be lower case, as Python's hex() gives them, and the unsigned loop variable
  // keeps bytes above 127 from making a negative index.
  const auto hex = [](const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
    return out;
  };
  // Turns one hex line back into a document, parses it and answers in the script's format:
  // "[a]\nk=1" gives "[61] 6b=31". An empty line is an empty document and gives an empty answer.
  const int documents = testkit::CheckAgainstPython(scratch, script, [&](const std::string& line) {
    std::string text;
    for (size_t i = 0; i + 1 < line.size(); i += 2) {
      text += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    }
    IniFile ini;
    IniFile_LoadFromString(&ini, text.c_str());
    std::string listing;
    for (const IniSection* s = ini.sections; s != nullptr; s = s->next) {
      listing += (listing.empty() ? "[" : " [") + hex(s->name) + "]";
      for (const IniKey* k = s->keys; k != nullptr; k = k->next) listing += " " + hex(k->name) + "=" + hex(k->value);
    }
    return listing;
  });
  // Must equal the count in the script's write mode; it keeps a run that compared no documents
  // from passing.
  EXPECT_EQ(documents, 5000);
}

// Written values are quoted, so the grammar's own characters in a value (comments, equals signs,
// brackets, the other quote, blanks at either end) come back unchanged after a flush and a new
// parse; so do section names starting with a comment character or "[", inner blanks in key names
// and an empty key name.
TEST(IniFile, WrittenEntriesSurviveAFlushAndANewParse) {
  struct Entry {
    const char* section;
    const char* key;
    const char* value;
  };
  // Section names may start with "#", ";" or "[" because after the opening bracket everything up
  // to "]" belongs to the name. For the same reason no name here holds a "]".
  const Entry entries[] = {
      {"a", "semicolon", "x ; not a comment"},
      {"a", "hash", "#start"},
      {"a", "equals", "k=v=w"},
      {"a", "brackets", "[b]"},
      {"a", "single", "it's 'quoted'"},
      {"a", "padded", "  \tinner\t  "},
      {"a", "empty", ""},
      {"a", "key two", "spaced name"},
      {"a", "", "empty name"},
      {"#h", "k", "hash section"},
      {";s", "k", "semicolon section"},
      {"[x", "k", "bracket section"},
      {"a b=c", "k", "equals section"},
      {"", "k", "empty section"},
  };
  IniFile ini;
  for (const Entry& e : entries) ASSERT_TRUE(IniFile_WriteString(&ini, e.section, e.key, e.value));
  const std::string text = IniFile_Flush(&ini);
  IniFile again;
  IniFile_LoadFromString(&again, text.c_str());
  for (const Entry& e : entries) {
    // With a null default, the entry whose value is "" passes only if the key itself was kept.
    EXPECT_STREQ(IniFile_ReadString(&again, e.section, e.key, nullptr), e.value)
        << "[" << e.section << "] " << e.key << "\n" << text;
  }
  // Each parse reverses the lists, so a second round restores the first text.
  IniFile third;
  IniFile_LoadFromString(&third, IniFile_Flush(&again).c_str());
  EXPECT_EQ(IniFile_Flush(&third), text);
}

}  // namespace ini_file_test
