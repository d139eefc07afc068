/*
 * Builds a request for each kind of modal dialog, shows it through a replaceable back end and
 * turns the answer into a bool and a text. All requests, including those passed to Dialog_Show, go
 * through Run, which answers headless runs itself and passes texts through UTF-16 first. Null
 * captions, prompts and filters become empty strings. Output strings are written only when the
 * call returns true, so a cancelled dialog leaves the caller's value alone.
 */
#include "runner/Runner/Dialogs.h"

#include "host/dialogs/Dialogs.h"
#include "runner/Code/Console.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Utf16.h"

namespace {

void PlatformShow(const host::dialogs::Request& request, host::dialogs::Answer* answer) {
  *answer = host::dialogs::Show(request);
}

DialogSeams MakeDefaults() { return DialogSeams{&PlatformShow}; }
DialogSeams g_seams = MakeDefaults();

// The texts as the dialog's UTF-16 controls hold them: a malformed byte shows as U+FFFD.
host::dialogs::Request AsShown(host::dialogs::Request request) {
  for (std::string* text : {&request.caption, &request.prompt, &request.defaultText, &request.password,
                            &request.filter, &request.directory}) {
    *text = Utf8ThroughUtf16(text->c_str());
  }
  return request;
}

host::dialogs::Answer Run(const host::dialogs::Request& request) {
  // Left as constructed, the answer counts as cancelled. Comparing the seam with PlatformShow lets
  // an installed replacement still answer in a headless run.
  host::dialogs::Answer answer;
  // Nobody is there to answer a headless run: it must never wait on a dialog.
  if (g_CommandLine.headless && g_seams.show == &PlatformShow) return answer;
  g_seams.show(AsShown(request), &answer);
  return answer;
}

bool FileDialog(host::dialogs::Kind kind, const char* filter, const char* fileName, const char* directory,
                const char* title, std::string* path) {
  host::dialogs::Request request;
  request.kind = kind;
  request.filter = filter != nullptr ? filter : "";
  request.defaultText = Dialog_CutText(fileName, kDialogFileNameBytes - 1);
  request.directory = directory != nullptr ? directory : "";
  request.prompt = title != nullptr ? title : "";
  const host::dialogs::Answer answer = Run(request);
  // Confirming with an empty name counts as cancelling, unlike text entry, where an empty text is
  // a valid answer.
  if (!answer.ok || answer.text.empty()) return false;
  *path = answer.text;
  if (kind == host::dialogs::Kind::kSaveFile) {
    // A name typed without an extension gets the filter's. One holding a separator is a path, not
    // an extension: added, it would name a file (and a folder) the user never chose.
    const std::string ext = Dialog_DefaultExtension(filter);
    // Only the last path component is checked for a dot: "/a.b/save" with the filter "Text|*.txt"
    // becomes "/a.b/save.txt". A filter of "*.*" yields the extension "*", which is rejected, so
    // the name stays as typed.
    const size_t slash = path->find_last_of('/');
    const std::string leaf = slash == std::string::npos ? *path : path->substr(slash + 1);
    if (!ext.empty() && ext.find_first_of("*/\\") == std::string::npos && leaf.find('.') == std::string::npos) {
      *path += "." + ext;
    }
  }
  // The path comes back through the dialog's UTF-16 field, the extension it added included.
  *path = Utf8ThroughUtf16(path->c_str());
  return true;
}

}  // namespace

// Returns the live seams, so a replaced show function serves every later dialog until
// Dialog_ResetSeams.
DialogSeams& Dialog_Seams() { return g_seams; }

void Dialog_Show(const host::dialogs::Request& request, host::dialogs::Answer* answer) { *answer = Run(request); }

std::string Dialog_ThroughField(const std::string& text) {
  return Utf16ToUtf8(Utf8ToUtf16(text.c_str(), kDialogFieldUnits));
}
void Dialog_ResetSeams() { g_seams = MakeDefaults(); }

std::string Dialog_CutText(const char* text, size_t maxBytes) {
  if (text == nullptr) return std::string();
  std::string out = text;
  if (out.size() <= maxBytes) return out;
  // Backs up while the first byte to be dropped is a continuation byte. Cutting 61 C3 A9 to 2
  // bytes finds A9 at index 2, steps back to C3 and keeps only 61, rather than leaving half a
  // character.
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
  out.resize(end);
  return out;
}

bool Dialog_InputQueryModal(const char* caption, const char* prompt, const char* defaultText, std::string* out) {
  host::dialogs::Request request;
  request.kind = host::dialogs::Kind::kTextEntry;
  request.caption = caption != nullptr ? caption : "";
  request.prompt = prompt != nullptr ? prompt : "";
  request.defaultText = Dialog_CutText(defaultText, kDialogTextBytes - 1);
  const host::dialogs::Answer answer = Run(request);
  // Only the ok flag decides: an empty text that was confirmed is returned as true.
  if (!answer.ok) return false;
  *out = Dialog_ThroughField(answer.text);
  return true;
}

bool Dialog_QuestionModal(const char* caption, const char* prompt) {
  host::dialogs::Request request;
  request.kind = host::dialogs::Kind::kQuestion;
  request.caption = caption != nullptr ? caption : "";
  request.prompt = prompt != nullptr ? prompt : "";
  // A headless run without a replaced seam therefore answers no, and still logs IDCANCEL.
  const bool yes = Run(request).ok;
  DebugConsole->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
  return yes;
}

bool Dialog_GetOpenFileName(const char* filter, const char* fileName, const char* directory, const char* title,
                            std::string* path) {
  return FileDialog(host::dialogs::Kind::kOpenFile, filter, fileName, directory, title, path);
}

bool Dialog_GetSaveFileName(const char* filter, const char* fileName, const char* directory, const char* title,
                            std::string* path) {
  return FileDialog(host::dialogs::Kind::kSaveFile, filter, fileName, directory, title, path);
}

std::string Dialog_DefaultExtension(const char* filter) {
  if (filter == nullptr) return std::string();
  const std::string text = filter;
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return std::string();
  // Starting after the bar skips dots in the label: "Text (*.a)|*.txt;*.log" gives "txt".
  const size_t dot = text.find('.', bar + 1);
  if (dot == std::string::npos) return std::string();
  // A second dot does not end the extension, so "Archive|*.tar.gz" gives "tar.gz"; with no
  // separator left it runs to the end of the filter.
  const size_t end = text.find_first_of("|;", dot + 1);
  return text.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
}
