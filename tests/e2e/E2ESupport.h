#pragma once
// Running the real executables from end-to-end tests: a scratch folder, and one process run with
// a time limit so a hanging game fails its test instead of the whole run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testkit/ScratchDir.h"

namespace e2e {

struct RunResult {
  int exitCode = -1;  // -1 when the process did not end by itself
  std::string output;  // standard output and error together
};

// Runs `commandLine` (a shell command line) inside `dir`.
inline RunResult RunIn(const std::filesystem::path& dir, const std::string& commandLine) {
  const std::string command = "cd '" + dir.string() + "' && timeout -k 5 120 " + commandLine + " 2>&1";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

using ScratchDir = testkit::ScratchDir;

}  // namespace e2e
