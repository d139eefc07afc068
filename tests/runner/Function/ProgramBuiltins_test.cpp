// The environment, parameter and program built-ins through the registry. Programs start from an
// argument vector: the fake programs below record the arguments they were given one per line.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "FileBuiltinFixture.h"
#include "runner/Runner/CommandLine.h"
#include "testkit/ScopedEnv.h"

namespace program_builtins_test {

namespace fs = std::filesystem;

class ProgramBuiltins : public FileBuiltinTest {
 protected:
  void TearDown() override {
    CommandLine_ResetAll();
    FileBuiltinTest::TearDown();
  }
  // An executable script that writes its arguments, one per line, to `record`; the file appears
  // whole (renamed into place), so a test waiting for a program it did not wait for reads all of it.
  std::string FakeProgram(const std::string& name, const std::string& record) {
    const std::string path = root + "/elsewhere/" + name;
    Put(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\n/bin/mv '" + record +
                  ".part' '" + record + "'\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // What a program started without waiting recorded; it runs on its own, and a loaded machine may
  // take a while to start it.
  static std::string Awaited(const std::string& record) {
    for (int i = 0; i < 3000 && !Exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Slurp(record);
  }
};

TEST_F(ProgramBuiltins, EnvironmentVariables) {
  ScopedEnv set("KW_FILE_TEST_VARIABLE", "caf\xC3\xA9 value");
  ScopedEnv unset("KW_FILE_TEST_UNSET", nullptr);
  EXPECT_EQ(Call("environment_get_variable", {"KW_FILE_TEST_VARIABLE"}).str(), "caf\xC3\xA9 value");
  const Val missing = Call("environment_get_variable", {"KW_FILE_TEST_UNSET"});
  EXPECT_EQ(missing.kind(), VALUE_STRING);
  EXPECT_EQ(missing.str(), "");
  // No variable's name holds '=': such a name is never the front of another variable's entry.
  ScopedEnv pair("KW_FILE_TEST_PAIR", "left=right");
  for (const char* name : {"KW_FILE_TEST_PAIR=left", "KW_FILE_TEST_PAIR=", "="}) {
    EXPECT_EQ(Call("environment_get_variable", {name}).str(), "") << name;
  }
  EXPECT_EQ(Call("environment_get_variable", {"KW_FILE_TEST_PAIR"}).str(), "left=right");
}

TEST_F(ProgramBuiltins, ParametersComeFromTheCommandLine) {
  Runner_ParseArguments({"/opt/kestrune", "-game", "my data.win", "level=3", "\"quoted\""});
  const int count = static_cast<int>(Call("parameter_count", {}).num());
  ASSERT_EQ(count, 5);
  EXPECT_EQ(Call("parameter_string", {0}).str(), "/opt/kestrune");
  EXPECT_EQ(Call("parameter_string", {2}).str(), "my data.win");
  EXPECT_EQ(Call("parameter_string", {3}).str(), "level=3");
  EXPECT_EQ(Call("parameter_string", {count}).str(), "");
  EXPECT_EQ(Call("parameter_string", {-1}).str(), "");
  EXPECT_EQ(Call("parameter_string", {1e300}).str(), "");
}

TEST_F(ProgramBuiltins, ExecuteProgramPassesArgumentsWithoutAShell) {
  const std::string record = root + "/elsewhere/args.txt";
  const std::string program = FakeProgram("tool; $(touch pwned)", record);
  EXPECT_EQ(Call("execute_program", {program.c_str(), "one \"two words\" ; $(touch pwned2)", 1}).num(), 0);
  EXPECT_EQ(Slurp(record), "one\ntwo words\n;\n$(touch\npwned2)\n");
  EXPECT_FALSE(Exists(root + "/game/pwned"));
  EXPECT_FALSE(Exists(root + "/game/pwned2"));

  EXPECT_EQ(Call("execute_program", {"kw-no-such-program-anywhere", "", 0}).num(), -1);
  EXPECT_EQ(console.Debug(), "Cannot execute kw-no-such-program-anywhere\n");
}

TEST_F(ProgramBuiltins, ExecuteShellHandsTheFileToTheDesktopOpener) {
  // The desktop's opener is found on PATH; this one records what it was asked to open.
  const std::string record = root + "/elsewhere/opened.txt";
  const std::string bin = root + "/elsewhere/bin";
  fs::create_directories(bin);
  FakeProgram("bin/xdg-open", record);
  ScopedEnv path("PATH", bin.c_str());
  EXPECT_EQ(Call("execute_shell", {"", "ignored"}).num(), 0);
  EXPECT_FALSE(Exists(record));
  EXPECT_EQ(Call("execute_shell", {"https://example.org/a b", ""}).num(), 0);
  EXPECT_EQ(Awaited(record), "https://example.org/a b\n");
  fs::remove(record);
  EXPECT_EQ(Call("execute_shell", {"mailto:ann@example.org", ""}).num(), 0);
  EXPECT_EQ(Awaited(record), "mailto:ann@example.org\n");
  fs::remove(record);

  // A document that is not there is a failure, as the shell reports it; nothing is started.
  Put(root + "/game/there.txt", "text");
  // A drive letter reads like a one-letter address, but it names a file, and no such file is here.
  for (const char* missing : {"absent.txt", "sub/absent.txt", "/kw-no-such-folder/absent.txt", "C:\\absent.txt",
                              "c:/absent.txt"}) {
    console.Clear();
    EXPECT_EQ(Call("execute_shell", {missing, ""}).num(), -1) << missing;
    EXPECT_EQ(console.Debug(), std::string("Cannot execute ") + missing + "\n");
  }
  EXPECT_EQ(Call("execute_shell", {"there.txt", ""}).num(), 0);
  EXPECT_EQ(Awaited(record), "there.txt\n");
  fs::remove(record);
  // Documents whose names look like the opener's options or like addresses reach it as documents.
  for (const char* name : {"-notes.txt", "--help", "--version", "level:1.txt"}) {
    Put(root + "/game/" + name, "text");
    EXPECT_EQ(Call("execute_shell", {name, ""}).num(), 0) << name;
    EXPECT_EQ(Awaited(record), std::string("./") + name + "\n");
    fs::remove(record);
  }

  // Without the opener even a document that is there cannot be opened.
  ScopedEnv nowhere("PATH", (root + "/elsewhere/empty").c_str());
  Put(root + "/game/doc.txt", "text");
  console.Clear();
  EXPECT_EQ(Call("execute_shell", {"doc.txt", ""}).num(), -1);
  EXPECT_EQ(console.Debug(), "Cannot execute doc.txt\n");
}

// The opener takes one document or address and fails on anything after it; a program takes the
// parameters, as the shell's "open" gives them to one.
TEST_F(ProgramBuiltins, ExecuteShellGivesTheParametersToProgramsOnly) {
  const std::string bin = root + "/elsewhere/bin";
  fs::create_directories(bin);
  const std::string opened = root + "/elsewhere/opened.txt";
  FakeProgram("bin/xdg-open", opened);
  const std::string onPath = root + "/elsewhere/on-path.txt";
  FakeProgram("bin/kw-shell-tool", onPath);
  const std::string direct = root + "/elsewhere/direct.txt";
  const std::string tool = FakeProgram("tool", direct);
  Put(root + "/game/kw-shell-tool", "a document that shares the program's name");
  ScopedEnv path("PATH", bin.c_str());
  struct Case {
    std::string file;
    const char* parameters;
    std::string record;
    std::string expected;
  };
  const Case cases[] = {
      {"https://example.org/a b", "--x y", opened, "https://example.org/a b\n"},
      {"kw-shell-tool", "--page 3", opened, "kw-shell-tool\n"},
      {tool, "one \"two words\"", direct, "one\ntwo words\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call("execute_shell", {c.file.c_str(), c.parameters}).num(), 0) << c.file;
    EXPECT_EQ(Awaited(c.record), c.expected) << c.file;
    fs::remove(c.record);
  }
  fs::remove(root + "/game/kw-shell-tool");
  EXPECT_EQ(Call("execute_shell", {"kw-shell-tool", "a b"}).num(), 0);
  EXPECT_EQ(Awaited(onPath), "a\nb\n");
}

}  // namespace program_builtins_test
