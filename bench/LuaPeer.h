#pragma once
// A Lua peer run as a child process: the source times its own work with os.clock and writes the
// seconds first, so the peer's start-up is not counted.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace bench {

// Seconds the peer reports for its own work, or nothing when it cannot be run. `program` may carry
// options ("luajit -joff"); the source must not hold double quotes.
inline std::optional<double> RunLuaPeer(const char* program, const char* source) {
  const std::string command = std::string(program) + " -e \"" + source + "\" 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  char buffer[128] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  const int status = pclose(pipe);
  if (status != 0 || n == 0) return std::nullopt;
  return std::strtod(buffer, nullptr);
}

}  // namespace bench
