#pragma once
// The runner's text consoles. Every module prints through one of the three console pointers.

struct tagIConsole {
  virtual ~tagIConsole() = default;
  virtual bool Check() { return true; }
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Prints to standard output, the debugger link, the system debug output and the output file.
struct TConsole : tagIConsole {
  constexpr explicit TConsole(bool debug) : debugFlag(debug) {}
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool debugFlag;
};

// Discards its text until "-debugoutput" promotes it to the TConsole behaviour.
struct DummyConsole : tagIConsole {
  constexpr explicit DummyConsole(bool debug) : debugFlag(debug) {}
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool debugFlag;
  bool promoted = false;
};

// Diagnostics and warnings of the runtime and the world model.
extern tagIConsole* DebugConsole;
// Error texts ("ERROR!!! :: %s\n") and show_debug_message.
extern tagIConsole* MainConsole;
// Start-up progress lines: discarded unless "-debugoutput" gives it a real console.
extern tagIConsole* SilentConsole;

// "-output": the main console appends every text to this file (null switches it off).
void Console_SetOutputFile(const char* path);
// "-debugoutput": the debug console appends to this file and the silent console starts printing.
void Console_SetDebugOutputFile(const char* path);
// The loaded data file's header major version; below 2 the consoles print their text raw.
void Console_SetHeaderMajorVersion(int major);
// debug_event "OutputDebugOn" / "OutputDebugOff".
void Console_SetOutputDebugOn(bool on);

// Every text also goes to the debugger link, and to the system debug output while it is switched
// on: both through Code_Seams() (runner/Code/CodeSeams.h).

// Restores the routing above to its start-up state (no files, silent console silent).
void Console_ResetRouting();
