#pragma once
// Starting other programs and opening documents for the execute_* built-ins.
#include <string>
#include <vector>

// Splits an argument text at blanks; a double-quoted stretch stays one argument (quotes removed)
// and \" inside quotes is a quote. Nothing else is special: no shell reads these texts.
std::vector<std::string> Program_SplitArguments(const char* arguments);

// Starts `program` with the arguments of `arguments` in `directory` (null or empty: the current
// one). With `wait` the window keeps answering until the program ends. False for a null
// program or when it cannot be started.
bool Win32_ExecuteProgram(const char* program, const char* arguments, const char* directory, bool wait);

// Opens a document or folder with the desktop's handler ("xdg-open"), passing the file as one
// argument. The parameters are passed after it when given.
bool Win32_ShellOpen(const char* file, const char* parameters, const char* directory);
