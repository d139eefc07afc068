/*
 * Turns a command line into the parameter list and the option values in g_CommandLine. One text is
 * first cut up by Runner_NextToken, while ready-made arguments skip that step; both ways start
 * with ResetParsedOptions and end in ApplyOptions. Some options also write to the runner state,
 * the error state, the timing or the console. CommandLine_Quote is the inverse of the tokenizer,
 * so a change to the backslash rules of one must be matched in the other.
 */
#include "runner/Runner/CommandLine.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Support/Timing.h"

namespace {

std::vector<std::string>& Parameters() {
  static std::vector<std::string> list;
  return list;
}

// One byte more than the longest token, for the closing zero.
char g_Token[kTokenMax + 1];

constexpr const char kLaunchScheme[] = "deverezi:";
constexpr const char kLaunchSchemeSlashes[] = "deverezi://";

bool Is(const char* token, const char* option) { return std::strcmp(token, option) == 0; }

// Expects a token that starts with the short scheme, which the caller has tested. The form with
// slashes is tried first because it begins with the short one. One trailing slash is dropped, so a
// rest of "play/" becomes "play".
void SetLaunchArgument(const char* token) {
  const size_t skip = std::strncmp(token, kLaunchSchemeSlashes, sizeof kLaunchSchemeSlashes - 1) == 0
                          ? sizeof kLaunchSchemeSlashes - 1
                          : sizeof kLaunchScheme - 1;
  std::string argument(token + skip);
  if (!argument.empty() && argument.back() == '/') argument.pop_back();
  g_CommandLine.launchArgument = argument;
}

}  // namespace

size_t ParameterList_Count() { return Parameters().size(); }

// The pointer belongs to the list and must not be kept across a call that clears or extends it.
const char* ParameterList_Get(size_t index) {
  return index < Parameters().size() ? Parameters()[index].c_str() : nullptr;
}

void ParameterList_Clear() { Parameters().clear(); }

const char* Runner_Token() { return g_Token; }

size_t Runner_NextToken(size_t position, const char* text) {
  g_Token[0] = '\0';
  if (text == nullptr || text[position] == '\0') return position;
  while (text[position] != '\0' && static_cast<unsigned char>(text[position]) <= 32) ++position;
  // When only blanks are left, nothing is added to the list. A quoted empty token, "", does get
  // that far and is added as an empty entry.
  if (text[position] == '\0') return position;
  size_t length = 0;
  // Past the limit the rest of the token is read and dropped, so it cannot become a token.
  auto put = [&length](char c) {
    if (length < kTokenMax) g_Token[length++] = c;
  };
  bool quoted = false;
  // The unsigned cast keeps UTF-8 bytes above 127 from comparing as negative and ending the token
  // like a blank.
  for (unsigned char c; (c = static_cast<unsigned char>(text[position])) != '\0' && (c > 32 || quoted); ++position) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == '\\') {
      // Backslashes are plain text unless a quote follows them: then each pair is one
      // backslash, and an odd one makes the quote plain text too.
      size_t run = 0;
      while (text[position + run] == '\\') ++run;
      if (text[position + run] != '"') {
        for (size_t i = 0; i < run; ++i) put('\\');
        // One less than the run, because the loop's own step takes the last backslash.
        position += run - 1;
        continue;
      }
      for (size_t i = 0; i < run / 2; ++i) put('\\');
      position += run;  // at the quote
      // Three backslashes and a quote give one backslash and a plain quote; two and a quote give
      // one backslash and switch quoting. The loop's step then passes the quote.
      if (run % 2 == 1) {
        put('"');
      } else {
        quoted = !quoted;
      }
      continue;
    }
    put(static_cast<char>(c));
  }
  g_Token[length] = '\0';
  // A full list drops the token, but it stays in g_Token, so the parse loop still sees it as a
  // possible option.
  if (Parameters().size() < kParameterListMax) Parameters().emplace_back(g_Token);
  return position;
}

int32_t CommandLine_ToInt(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value at 2147483648 prevents overflow on long digit strings and still lets the
    // smallest int through: "-2147483648" is exact, while "3000000000" ends as 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int32_t>(value);
}

namespace {

// Options not named here, such as traceExecution, headless and the file names, keep their values
// through a new parse.
void ResetParsedOptions() {
  CommandLineOptions& o = g_CommandLine;
  o.debug = false;
  o.debugFlags = 0;
  o.extensionCallsOff = false;
  o.recordInput = false;
  o.playbackInput = false;
  o.codeExecutionOn = true;
  o.noAudio = false;
  o.inAWindow = false;
  ParameterList_Clear();
}

// Applies the options among the tokens, in order; an option's argument is the token after it.
void ApplyOptions(const std::vector<std::string>& tokens) {
  CommandLineOptions& o = g_CommandLine;
  size_t i = 0;
  // Reads the option's argument; a missing one reads as the empty text.
  auto next = [&]() -> std::string { return i + 1 < tokens.size() ? tokens[++i] : std::string(); };

  for (; i < tokens.size(); ++i) {
    if (tokens[i].empty()) continue;
    const std::string token = tokens[i];
    const char* t = token.c_str();
    if (Is(t, "-debug")) {
      // Ignored once a data file path is set, so the order of -debug and -game on the line
      // matters.
      if (g_RunnerState.dataFilePath == nullptr) {
        o.debug = true;
        o.debugFlags = 2;
        Physics_InstallAssertHandler();
      }
    } else if (Is(t, "-trace")) {
      o.traceExecution = true;
    } else if (Is(t, "-vmtrace")) {
      o.vmTrace = true;
    } else if (Is(t, "-ext")) {
      o.extensionCallsOff = true;
    } else if (Is(t, "-noerrors")) {
      g_ErrorState.dialogsEnabled = false;
    } else if (Is(t, "-oldexec")) {
      o.codeExecutionOn = false;
    } else if (Is(t, "-noaudio")) {
      o.noAudio = true;
    } else if (Is(t, "-inawindow")) {
      o.inAWindow = true;
    } else if (Is(t, "-game")) {
      Runner_SetText(&g_RunnerState.dataFilePath, next().c_str());
    } else if (Is(t, "-exit")) {
      o.exitGameFile = next();
    } else if (Is(t, "-dir")) {
      o.dirPath = next();
    } else if (Is(t, "-tbdebugpath")) {
      o.tbDebugPath = next();
    } else if (Is(t, "-record")) {
      o.recordInput = true;
      o.inputFile = next();
    } else if (Is(t, "-steam")) {
      o.steam = true;
    } else if (Is(t, "-software") || Is(t, "-intel") || Is(t, "-vanillaGFX") || Is(t, "-compresstextures")) {
      // Accepted for compatibility; nothing to change on this platform.
    } else if (Is(t, "-audiodebug")) {
      o.debugFlags |= 0x10;
    } else if (Is(t, "-networkdebug")) {
      o.networkDebug = true;
    } else if (Is(t, "-playback")) {
      o.playbackInput = true;
      o.inputFile = next();
    } else if (Is(t, "-output")) {
      o.outputFile = next();
      Console_SetOutputFile(o.outputFile.c_str());
    } else if (Is(t, "-debugoutput")) {
      o.debugOutputFile = next();
      Console_SetDebugOutputFile(o.debugOutputFile.c_str());
    } else if (Is(t, "-headless")) {
      o.headless = true;
      g_ErrorState.headless = true;
    } else if (Is(t, "-profiledump")) {
      // Takes two arguments, the file first and then the frame count. Each next() moves i on, so
      // these two statements cannot be swapped.
      o.profileDumpFile = next();
      o.profileDumpFrames = CommandLine_ToInt(next().c_str());
      o.profileDumpArmed = true;
    } else if (std::strncmp(t, kLaunchScheme, sizeof kLaunchScheme - 1) == 0) {
      SetLaunchArgument(t);
    } else if (Is(t, "-sleepmargin")) {
      o.sleepMargin = CommandLine_ToInt(next().c_str());
      o.sleepMarginGiven = true;
      Timing_SleepMargin = o.sleepMargin;
    } else if (Is(t, "-multivb")) {
      o.multiVB = true;
    } else if (Is(t, "-novb")) {
      o.noVB = true;
    } else if (Is(t, "-manualvsync")) {
      o.manualVSync = true;
    } else if (Is(t, "-nodirectinput")) {
      o.noDirectInput = true;
    }
    // Anything else stays in the parameter list for the scripts.
  }
}

}  // namespace

void Runner_ParseCommandLine(const char* text) {
  if (text == nullptr) return;
  // Has to run before the first token is read, because it empties the list that Runner_NextToken
  // fills.
  ResetParsedOptions();
  std::vector<std::string> tokens;
  for (size_t position = 0;;) {
    position = Runner_NextToken(position, text);
    // An empty token alone is not the end, since "" produces one in mid-line; the text must be
    // used up as well. An empty last token is not passed on, but a missing argument reads as empty
    // text anyway.
    if (g_Token[0] == '\0' && text[position] == '\0') break;
    tokens.emplace_back(g_Token);
  }
  ApplyOptions(tokens);
}

void Runner_ParseArguments(const std::vector<std::string>& arguments) {
  ResetParsedOptions();
  for (const std::string& argument : arguments) {
    // The limit applies to the list alone; ApplyOptions gets every argument.
    if (Parameters().size() < kParameterListMax) Parameters().push_back(argument);
  }
  ApplyOptions(arguments);
}

std::string CommandLine_Quote(const std::string& text) {
  std::string quoted = "\"";
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < text.size() && text[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i == text.size()) {
      // These backslashes stand before the closing quote, so they are doubled to keep that quote
      // from being read as text.
      quoted.append(2 * backslashes, '\\');
      break;
    }
    if (text[i] == '"') {
      // Doubling keeps the backslashes and the extra one makes the quote plain: one backslash and
      // a quote are written as three and a quote, which Runner_NextToken reads back as the
      // original two characters.
      quoted.append(2 * backslashes + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    quoted += text[i];
  }
  quoted += '"';
  return quoted;
}

// Covers the option struct, the list and the token buffer. What options have set elsewhere, such
// as Timing_SleepMargin or the g_ErrorState switches, is not undone here.
void CommandLine_ResetAll() {
  g_CommandLine = CommandLineOptions{};
  ParameterList_Clear();
  g_Token[0] = '\0';
}
