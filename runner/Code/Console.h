#pragma once
// The runner's text consoles. Every module prints through one of the three console pointers.

struct tagIConsole {
  virtual ~tagIConsole() = default;
  virtual bool Check() { return true; }
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Diagnostics and warnings of the runtime and the world model.
extern tagIConsole* DebugConsole;
// Error texts ("ERROR!!! :: %s\n") and show_debug_message.
extern tagIConsole* MainConsole;
// Start-up progress lines: discarded unless "-debugoutput" gives it a real console.
extern tagIConsole* SilentConsole;
