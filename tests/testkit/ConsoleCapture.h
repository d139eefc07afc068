/*
 * Turns each print to a runner console into stored text that a test can compare. A ConsoleCapture
 * owns three capturing consoles and points the global console pointers at them; code that prints
 * through those globals then lands in the matching member. Captures may be nested if the inner one
 * ends first, because each puts back the pointers it found.
 */
#pragma once
// Swaps the three runner consoles for capturing ones for the life of the object and restores them.
// Header-only so every test area can include it ("testkit/ConsoleCapture.h").
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/Code/Console.h"

class CapturingConsole : public tagIConsole {
 public:
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its va_list, so it gets a copy and args stays fresh for the pass
    // that writes.
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length > 0) {
      // One byte more for the terminator: "abc" measures 3, needs 4, and 3 are kept.
      std::vector<char> buffer(static_cast<size_t>(length) + 1);
      std::vsnprintf(buffer.data(), buffer.size(), format, args);
      text_.append(buffer.data(), static_cast<size_t>(length));
      lines_.emplace_back(buffer.data(), static_cast<size_t>(length));
    } else if (length == 0) {
      // An empty print adds an entry but no text; a negative length, a formatting error, adds
      // neither.
      lines_.emplace_back();
    }
    va_end(args);
  }
  // Everything printed, concatenated.
  const std::string& Text() const { return text_; }
  // One entry per Output call.
  const std::vector<std::string>& Outputs() const { return lines_; }
  void Clear() {
    text_.clear();
    lines_.clear();
  }

 private:
  std::string text_;
  std::vector<std::string> lines_;
};

class ConsoleCapture {
 public:
  ConsoleCapture() : savedDebug_(DebugConsole), savedMain_(MainConsole), savedSilent_(SilentConsole) {
    DebugConsole = &debug_;
    MainConsole = &main_;
    SilentConsole = &silent_;
  }
  ~ConsoleCapture() {
    DebugConsole = savedDebug_;
    MainConsole = savedMain_;
    SilentConsole = savedSilent_;
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  const std::string& Debug() const { return debug_.Text(); }
  const std::string& Main() const { return main_.Text(); }
  const std::string& Silent() const { return silent_.Text(); }
  CapturingConsole& DebugConsoleCapture() { return debug_; }
  CapturingConsole& MainConsoleCapture() { return main_; }
  CapturingConsole& SilentConsoleCapture() { return silent_; }
  void Clear() {
    debug_.Clear();
    main_.Clear();
    silent_.Clear();
  }

 private:
  CapturingConsole debug_;
  CapturingConsole main_;
  CapturingConsole silent_;
  tagIConsole* savedDebug_;
  tagIConsole* savedMain_;
  tagIConsole* savedSilent_;
};
