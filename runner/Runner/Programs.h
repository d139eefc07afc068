#pragma once
// Starting other programs and opening documents for the execute_* built-ins.
#include <string>
#include <vector>

// Splits an argument text at blanks and tabs; a double-quoted stretch stays one argument (quotes
// removed). Backslashes before a quote halve, an odd one making the quote a character; elsewhere
// they are plain. Nothing else is special: no shell reads these texts.
std::vector<std::string> Program_SplitArguments(const char* arguments);

// Starts `program` with the arguments of `arguments` in `directory` (null or empty: the current
// one). With `wait` the window keeps answering until the program ends. False for a null
// program or when it cannot be started.
bool Win32_ExecuteProgram(const char* program, const char* arguments, const char* directory, bool wait);

// Opens a file as the shell does: a program (an executable file, or a bare name found on PATH
// when no such file is there) is started with the parameters; an address ("https:", "mailto:") or a
// document that is there goes to the desktop's handler ("xdg-open") as its one argument, without
// the parameters. False for a document that is not there.
bool Win32_ShellOpen(const char* file, const char* parameters, const char* directory);
