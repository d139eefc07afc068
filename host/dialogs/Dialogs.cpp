#include "host/dialogs/Dialogs.h"

#include <SDL.h>
#include <unistd.h>

#include <vector>

#include "host/dialogs/EntryWindow.h"
#include "host/dialogs/MessageBox.h"
#include "host/os/Process.h"

namespace host::dialogs {

namespace {

void PumpWindowEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_PumpEvents();
}

WaitHook g_waitHook = &PumpWindowEvents;

void WhileWaiting() { g_waitHook(); }

// SDL reads window events on the main thread only; on Linux its thread id is the process id. The
// asynchronous dialogs wait on a thread of their own and leave the events to the game.
WaitHook WaitHookHere() { return gettid() == getpid() ? &WhileWaiting : nullptr; }

// "name|pattern|name|pattern" as (name, pattern) pairs; a trailing name without pattern is dropped.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= filter.size() && !filter.empty()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

std::string StartPath(const Request& r) {
  if (r.directory.empty()) return r.defaultText;
  return r.directory + (r.directory.back() == '/' ? "" : "/") + r.defaultText;
}

std::string ChopLine(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The entry's label undoes backslash escapes and then takes "_x" as a mnemonic: both are doubled
// so that the prompt shows as given.
std::string EntryLabel(const std::string& prompt) {
  std::string out;
  for (char c : prompt) {
    if (c == '\\' || c == '_') out += c;
    out += c;
  }
  return out;
}

bool Zenity(const Request& r, Answer* a) {
  std::vector<std::string> args;
  args.push_back("--title=" + r.caption);
  switch (r.kind) {
    case Kind::kTextEntry:
      args.insert(args.end(), {"--entry", "--text=" + EntryLabel(r.prompt), "--entry-text=" + r.defaultText});
      break;
    // Questions and messages would read their text as Pango markup: a "<" or "&" in it left the
    // dialog without any text.
    case Kind::kQuestion:
      args.insert(args.end(), {"--question", "--no-markup", "--text=" + r.prompt});
      break;
    case Kind::kMessage:
      args.insert(args.end(), {"--info", "--no-markup", "--text=" + r.prompt});
      break;
    case Kind::kLogin:
      args.insert(args.end(), {"--password", "--username"});
      break;
    case Kind::kOpenFile:
    case Kind::kSaveFile:
      args.push_back("--file-selection");
      if (r.kind == Kind::kSaveFile) args.insert(args.end(), {"--save", "--confirm-overwrite"});
      if (!r.prompt.empty()) args[0] = "--title=" + r.prompt;
      if (!StartPath(r).empty()) args.push_back("--filename=" + StartPath(r));
      for (const auto& [name, pattern] : SplitFilter(r.filter)) {
        std::string patterns = pattern;
        for (char& c : patterns) c = c == ';' ? ' ' : c;
        args.push_back("--file-filter=" + name + " | " + patterns);
      }
      break;
  }
  std::string out;
  int code = -1;
  if (!os::RunCaptured("zenity", args, &out, &code, WaitHookHere())) return false;
  a->ok = code == 0;
  if (!a->ok) return true;
  out = ChopLine(out);
  if (r.kind == Kind::kLogin) {
    const size_t bar = out.find('|');
    a->text = out.substr(0, bar);
    a->password = bar == std::string::npos ? "" : out.substr(bar + 1);
  } else {
    a->text = out;
  }
  return true;
}

bool Kdialog(const Request& r, Answer* a) {
  std::vector<std::string> args = {"--title", r.caption};
  std::string filter;
  for (const auto& [name, pattern] : SplitFilter(r.filter)) {
    std::string patterns = pattern;
    for (char& c : patterns) c = c == ';' ? ' ' : c;
    filter += (filter.empty() ? "" : "\n") + patterns + "|" + name;
  }
  switch (r.kind) {
    // An option's own value is taken whatever it looks like, but the texts after it are read as
    // options until "--": a default text of "-5" failed the dialog and "--version" answered it.
    case Kind::kTextEntry:
      args.insert(args.end(), {"--inputbox", r.prompt, "--", r.defaultText});
      break;
    case Kind::kQuestion:
      args.insert(args.end(), {"--yesno", r.prompt});
      break;
    case Kind::kMessage:
      args.insert(args.end(), {"--msgbox", r.prompt});
      break;
    case Kind::kLogin:
      return false;  // no user-name field: the next back end answers
    case Kind::kOpenFile:
    case Kind::kSaveFile:
      // A file chooser's title comes as its prompt.
      if (!r.prompt.empty()) args[1] = r.prompt;
      args.insert(args.end(), {r.kind == Kind::kOpenFile ? "--getopenfilename" : "--getsavefilename", "--",
                               StartPath(r), filter});
      break;
  }
  std::string out;
  int code = -1;
  if (!os::RunCaptured("kdialog", args, &out, &code, WaitHookHere())) return false;
  a->ok = code == 0;
  if (a->ok) a->text = ChopLine(out);
  return true;
}

bool SdlBox(const Request& r, Answer* a) {
  if (r.kind == Kind::kQuestion) {
    const MessageBoxButton buttons[] = {{1, "Yes", true, false}, {0, "No", false, true}};
    const int pressed = ShowMessageBox(r.caption.c_str(), r.prompt.c_str(), MessageBoxIcon::kInformation, buttons, 2);
    if (pressed < 0) return false;
    a->ok = pressed == 1;
    return true;
  }
  if (r.kind == Kind::kMessage) {
    const MessageBoxButton buttons[] = {{1, "OK", true, true}};
    if (ShowMessageBox(r.caption.c_str(), r.prompt.c_str(), MessageBoxIcon::kInformation, buttons, 1) < 0)
      return false;
    a->ok = true;
    return true;
  }
  return false;
}

}  // namespace

void SetWaitHook(WaitHook hook) { g_waitHook = hook != nullptr ? hook : &PumpWindowEvents; }

Answer Show(const Request& request) {
  Answer answer;
  if (os::ProgramOnPath("zenity") && Zenity(request, &answer)) return answer;
  if (os::ProgramOnPath("kdialog") && Kdialog(request, &answer)) return answer;
  if (request.kind == Kind::kQuestion || request.kind == Kind::kMessage) {
    if (SdlBox(request, &answer)) return answer;
  } else if (ShowEntryWindow(request, &answer)) {
    return answer;
  }
  return Answer{};
}

}  // namespace host::dialogs
