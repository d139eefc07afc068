/*
 * Checks how a text of arguments is split and how a program is started with them. The splitting
 * tests compare whole argument lists, and the execution tests run a real script whose output file
 * shows what it received.
 */
#include "runner/Runner/Programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testkit/ScratchDir.h"

namespace programs_test {

TEST(Programs, ArgumentTextSplitsAtBlanksWithQuotedStretches) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  };
  // Quotes group without ending an argument, so x"y z"w gives "xy zw", and a bare pair gives one
  // empty argument where empty text gives none. Single quotes are plain characters.
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"\"", {""}},
      {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
      {"; $(rm -rf x) `id` 'q r'", {";", "$(rm", "-rf", "x)", "`id`", "'q", "r'"}},
      {"\"unterminated", {"unterminated"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Program_SplitArguments(c.text), c.args) << (c.text ? c.text : "null");
}

// Only blanks and tabs part arguments, so a name holding a line break stays one argument; a run
// of backslashes is literal unless a quote follows it, then each pair is one backslash and an odd
// one makes the quote part of the text.
TEST(Programs, ArgumentTextKeepsLineBreaksAndReadsBackslashesBeforeQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  };
  // In the last case three backslashes precede a quote: the first pair gives one backslash, the
  // odd one keeps the quote as text, and the result is q\"r.
  const Case cases[] = {
      {"level\none.txt -x", {"level\none.txt", "-x"}},
      {"a\nb c", {"a\nb", "c"}},
      {"cr\r\nlf", {"cr\r\nlf"}},
      {"\"two\nlines\"", {"two\nlines"}},
      {"a\\b c\\\\d", {"a\\b", "c\\\\d"}},
      {"a\\\"b", {"a\"b"}},
      {"\"C:\\dir\\\\\" next", {"C:\\dir\\", "next"}},
      {"x\\\\\"y z\"", {"x\\y z"}},
      {"q\\\\\\\"r", {"q\\\"r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Program_SplitArguments(c.text), c.args) << c.text;
}

TEST(Programs, ExecuteProgramWaitsAndNeverGoesThroughAShell) {
  testkit::ScratchDir dir("exec");
  const std::string program = dir.File("run me; $(touch pwned).sh");
  // The temporary stream closes at the end of this statement, before the script is run. The sleep
  // delays args.txt, so a call that did not wait would leave nothing to read below.
  std::ofstream(program) << "#!/bin/sh\nsleep 0.2\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  ASSERT_TRUE(Win32_ExecuteProgram(program.c_str(), "\"a b\" ; $(touch pwned2)", dir.path().c_str(), true));
  std::ifstream in(dir.File("args.txt"));
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "a b\n;\n$(touch\npwned2)\n");
  // A shell expanding the program name or the arguments would have created these files in the
  // working directory.
  EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("pwned2")));
}

TEST(Programs, ExecuteProgramFailures) {
  EXPECT_FALSE(Win32_ExecuteProgram(nullptr, "x", nullptr, false));
  EXPECT_FALSE(Win32_ExecuteProgram("kw-no-such-program-anywhere", nullptr, nullptr, true));
}

}  // namespace programs_test
