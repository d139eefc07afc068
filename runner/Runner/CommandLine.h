#pragma once
// The command-line parser; the option values it sets live in runner/Support/RunState.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Support/RunState.h"

constexpr size_t kParameterListMax = 100;
constexpr size_t kTokenMax = 4095;

// The tokens of the command line, the executable's path first; at most 100.
size_t ParameterList_Count();
// Null outside 0..count-1.
const char* ParameterList_Get(size_t index);
void ParameterList_Clear();

// Reads one token from position into the token buffer and appends it to the parameter list.
// Returns the position after it.
size_t Runner_NextToken(size_t position, const char* text);
// The token read last.
const char* Runner_Token();

// Parses the UTF-8 command line; null does nothing. For a line that really is one text: the
// rebuilt line of a restart or a game change.
void Runner_ParseCommandLine(const char* text);
// Parses the process's own arguments, the executable's path first: each is one token whatever
// characters it holds, so a quote or a blank in a file name cannot make another option.
void Runner_ParseArguments(const std::vector<std::string>& arguments);

// The text that reads back, through the command-line parser, as exactly one token holding text,
// whatever characters it holds: the text between double quotes, a quote written as \" and the
// backslashes just before a quote (or the closing one) doubled.
std::string CommandLine_Quote(const std::string& text);

// The runtime's string-to-integer reading: leading digits, 0 when none.
int32_t CommandLine_ToInt(const char* text);

// Puts every option, kept values included, back to the process start-up state.
void CommandLine_ResetAll();
