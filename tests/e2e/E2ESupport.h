#pragma once
// Running the real executables from end-to-end tests: a scratch folder, and one process run with
// a time limit so a hanging game fails its test instead of the whole run.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_Record.h"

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

// Runs `commandLine` inside `dir` until it ends by itself or `stop` answers true for the output so
// far (asked every 100 ms and at each new output); then the game gets SIGTERM, which it takes as
// the window being closed, and shuts down normally. `limitSeconds` bounds the whole run: past it
// the game is killed and exitCode stays -1.
inline RunResult RunUntil(const std::filesystem::path& dir, const std::string& commandLine,
                          const std::function<bool(const std::string&)>& stop, int limitSeconds = 120) {
  RunResult result;
  int out[2];
  if (pipe(out) != 0) return result;
  const std::string command = "cd '" + dir.string() + "' && exec " + commandLine;
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  close(out[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  bool stopped = false;
  bool killed = false;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;  // the game closed its output: it is ending
      result.output.append(buffer, static_cast<size_t>(n));
    }
    if (!stopped && stop(result.output)) {
      kill(-pid, SIGTERM);
      stopped = true;
    }
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      killed = true;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

// Key presses for "-playback": each key goes down at `step` (counted from 0), is held for `held`
// steps and is released in the step after.
struct KeyPress {
  int step;
  int key;
  int held = 1;
};

// The pointer put at (x, y) of the window from `step` on (until a later move).
struct MouseMove {
  int step;
  int x, y;
};

// Mouse button `button` (0 left, 1 right, 2 middle) held like a key press.
struct MouseClick {
  int step;
  int button;
  int held = 1;
};

// A played-back input: keys, pointer moves and mouse buttons.
struct Recording {
  std::vector<KeyPress> keys;
  std::vector<MouseMove> moves;
  std::vector<MouseClick> clicks;
};

// The playback record of one step (counted from 0) of the recording.
inline void PlaybackRecord(int step, const Recording& input, uint8_t* out) {
  auto tables = std::make_unique<InputTables>();
  for (const KeyPress& press : input.keys) {
    if (press.key < 0 || press.key >= kIO_Keys) continue;
    if (step >= press.step && step < press.step + press.held) {
      tables->keyDown[press.key] = 1;
      tables->currentKey = tables->lastKey = press.key;
      if (step == press.step) tables->keyPressed[press.key] = 1;
    } else if (step == press.step + press.held) {
      tables->keyReleased[press.key] = 1;
    }
  }
  int movedAt = -1;
  for (const MouseMove& move : input.moves) {
    if (move.step > step || move.step < movedAt) continue;
    movedAt = move.step;
    tables->mouseX = move.x;
    tables->mouseY = move.y;
  }
  for (const MouseClick& click : input.clicks) {
    if (click.button < 0 || click.button >= kIO_MouseButtons) continue;
    if (step >= click.step && step < click.step + click.held) {
      tables->mouseDown[0][click.button] = 1;
      tables->mouseButton[0] = tables->mouseLastButton[0] = click.button + 1;
      if (step == click.step) tables->mousePressed[0][click.button] = 1;
    } else if (step == click.step + click.held) {
      tables->mouseReleased[0][click.button] = 1;
    }
  }
  IO_EncodeRecord(*tables, out);
}

inline void PlaybackRecord(int step, const std::vector<KeyPress>& presses, uint8_t* out) {
  PlaybackRecord(step, Recording{presses, {}, {}}, out);
}

// `steps` playback records of nothing but the given presses.
inline std::vector<uint8_t> PlaybackRecords(int steps, const std::vector<KeyPress>& presses) {
  std::vector<uint8_t> bytes(kIO_RecordSize * static_cast<size_t>(steps));
  for (int step = 0; step < steps; ++step) PlaybackRecord(step, presses, bytes.data() + kIO_RecordSize * static_cast<size_t>(step));
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The lines the fixture built-ins wrote ("fixture: ..."), whole and in order.
inline std::vector<std::string> FixtureLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("fixture: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The fixture lines of a run without the " room=..." each ends with: what the games said, in order.
inline std::vector<std::string> FixtureSays(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : FixtureLines(text)) lines.push_back(line.substr(0, line.find(" room=")));
  return lines;
}

using ScratchDir = testkit::ScratchDir;

// The python3 json module's verdict on a settings or save file: empty when it reads it as JSON.
// The game saves its whole text buffer, whose growth leaves zero bytes after the text: the text
// ends at the first zero byte and only zero bytes may follow.
inline std::string JsonProblem(const std::filesystem::path& file) {
  const std::string command =
      "python3 -c 'import json,sys; t=open(sys.argv[1],\"rb\").read(); n=t.find(b\"\\0\"); n=len(t) if n<0 else n; "
      "assert t[n:].count(0)==len(t)-n, \"bytes after the text\"; json.loads(t[:n].decode(\"utf-8\"))' '" +
      file.string() + "' 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "python3 did not start";
  char buffer[512];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? std::string() : out + " (exit)";
}

}  // namespace e2e
