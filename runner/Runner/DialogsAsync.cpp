#include "runner/Runner/DialogsAsync.h"

#include <cstdlib>
#include <deque>
#include <string>

#include "host/dialogs/Dialogs.h"
#include "runner/Code/Console.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/Thread.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Support/CDS_Map.h"

namespace {

constexpr int32_t kDialogEvent = 63;

enum class DialogKind { kTextEntry = 0, kQuestion = 1, kMessage = 2, kLogin = 3 };

int32_t DialogProcess(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);
void DialogPoll(HTTP_REQ_CONTEXT* record);

struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  explicit DIALOG_REQ_CONTEXT(DialogKind k)
      : HTTP_REQ_CONTEXT(nullptr, 0, &DialogProcess, nullptr, nullptr, false), kind(k) {
    poll = &DialogPoll;
  }
  DialogKind kind;
  uint64_t serial = 0;  // never repeats in the process, whatever happens to request ids
  host::dialogs::Request request;
  bool ok = false;
  std::string answer;      // typed text; the log-in's user name and password joined by '#'
  size_t userLength = 0;   // the log-in's user-name length within the answer
};

// Under HttpMutex: the serials of the waiting dialogs, oldest first; the first is on screen while
// `showing` is set. The dialog runs on a thread of its own, which only ever touches the list
// under the lock and finds its record by serial (a record may be gone by then).
std::deque<uint64_t> g_queue;
bool g_showing = false;
Thread* g_thread = nullptr;
host::dialogs::Request g_onScreen;
uint64_t g_onScreenSerial = 0;
uint64_t g_nextSerial = 1;

DIALOG_REQ_CONTEXT* Find(uint64_t serial) {
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
    if (r->process == &DialogProcess && static_cast<DIALOG_REQ_CONTEXT*>(r)->serial == serial) {
      return static_cast<DIALOG_REQ_CONTEXT*>(r);
    }
  }
  return nullptr;
}

void Complete(DIALOG_REQ_CONTEXT* record, const host::dialogs::Answer& answer) {
  record->ok = answer.ok;
  if (record->kind == DialogKind::kLogin) {
    // Each field is read as the text-entry field is, then kept within the text buffer.
    auto field = [&answer](const std::string& text) {
      return answer.ok ? Dialog_CutText(Dialog_ThroughField(text).c_str(), kDialogTextBytes - 1) : std::string();
    };
    const std::string user = field(answer.text);
    const std::string password = field(answer.password);
    record->userLength = user.size();
    record->answer = user + "#" + password;
  } else if (answer.ok) {
    record->answer = Dialog_ThroughField(answer.text);
  }
  record->status = kRequest_Complete;
}

int32_t ShowOnItsThread(Thread*) {
  host::dialogs::Answer answer;
  Dialog_Show(g_onScreen, &answer);
  Http_Lock();
  DIALOG_REQ_CONTEXT* record = Find(g_onScreenSerial);
  if (record != nullptr) {
    Complete(record, answer);
  } else {
    g_showing = false;  // its request was dropped; the next call shows the next dialog
  }
  Http_Unlock();
  return 0;
}

void JoinFinishedThread() {
  if (g_thread == nullptr) return;
  Thread_Join(g_thread);
  delete g_thread;
  g_thread = nullptr;
}

// Under HttpMutex: puts the oldest waiting dialog on screen when none is.
void ShowNext() {
  while (!g_showing && !g_queue.empty()) {
    DIALOG_REQ_CONTEXT* record = Find(g_queue.front());
    if (record == nullptr) {
      g_queue.pop_front();
      continue;
    }
    JoinFinishedThread();
    g_onScreen = record->request;
    g_onScreenSerial = record->serial;
    g_showing = true;
    g_thread = new Thread;
    if (!Thread_Start(g_thread, &ShowOnItsThread, nullptr, "Dialog", 1)) {
      // No thread for it: the dialog counts as cancelled.
      JoinFinishedThread();
      Complete(record, host::dialogs::Answer{});
    }
  }
}

int32_t Enqueue(DialogKind kind, host::dialogs::Request request) {
  Http_Lock();
  auto* record = new DIALOG_REQ_CONTEXT(kind);
  record->request = std::move(request);
  record->serial = g_nextSerial++;
  const int32_t id = record->id;
  g_queue.push_back(record->serial);
  ShowNext();
  Http_Unlock();
  return id;
}

// Every step while a dialog waits: when the dialog on screen lost its request (the list was
// emptied while it was open), the next one goes on screen once that dialog has closed.
void DialogPoll(HTTP_REQ_CONTEXT*) { ShowNext(); }

std::string Text(const char* text) { return text != nullptr ? text : ""; }

int32_t DialogProcess(HTTP_REQ_CONTEXT* base, void*, int32_t* mapIndex) {
  auto* record = static_cast<DIALOG_REQ_CONTEXT*>(base);
  const double id = record->id;
  const double status = record->ok ? 1 : 0;
  switch (record->kind) {
    case DialogKind::kTextEntry: {
      const DsMapPair pairs[] = {{"id", id, nullptr},
                                 {"status", status, nullptr},
                                 {"result", 0, record->answer.c_str()},
                                 {"value", std::atof(record->answer.c_str()), nullptr}};
      *mapIndex = DsMap_CreateFromPairs(4, pairs);
      break;
    }
    case DialogKind::kQuestion: {
      DebugConsole->Output(record->ok ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
      const DsMapPair pairs[] = {{"id", id, nullptr},
                                 {"status", status, nullptr},
                                 {"result", 0, record->ok ? "1" : ""},
                                 {"value", status, nullptr}};
      *mapIndex = DsMap_CreateFromPairs(4, pairs);
      break;
    }
    case DialogKind::kMessage: {
      const DsMapPair pairs[] = {{"id", id, nullptr}, {"status", status, nullptr}};
      *mapIndex = DsMap_CreateFromPairs(2, pairs);
      break;
    }
    case DialogKind::kLogin: {
      const std::string user = record->answer.substr(0, record->userLength);
      const std::string password = record->answer.substr(record->userLength + 1);
      const double loginStatus = record->ok && record->userLength > 0 ? static_cast<double>(record->userLength + 1) : 0;
      const DsMapPair pairs[] = {{"id", id, nullptr},
                                 {"username", 0, user.c_str()},
                                 {"password", 0, password.c_str()},
                                 {"status", loginStatus, nullptr}};
      *mapIndex = DsMap_CreateFromPairs(4, pairs);
      break;
    }
  }
  // The dispatcher holds HttpMutex: the next dialog goes on screen.
  if (!g_queue.empty() && g_queue.front() == record->serial) {
    g_queue.pop_front();
    g_showing = false;
  }
  ShowNext();
  return kDialogEvent;
}

host::dialogs::Request MakeRequest(host::dialogs::Kind kind, const char* caption, const char* prompt) {
  host::dialogs::Request request;
  request.kind = kind;
  request.caption = Text(caption);
  request.prompt = Text(prompt);
  return request;
}

}  // namespace

int32_t Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText) {
  host::dialogs::Request request = MakeRequest(host::dialogs::Kind::kTextEntry, caption, prompt);
  request.defaultText = Dialog_CutText(defaultText, kDialogTextBytes - 1);
  return Enqueue(DialogKind::kTextEntry, std::move(request));
}

int32_t Dialog_QuestionAsync(const char* caption, const char* prompt) {
  return Enqueue(DialogKind::kQuestion, MakeRequest(host::dialogs::Kind::kQuestion, caption, prompt));
}

int32_t Dialog_MessageAsync(const char* caption, const char* prompt) {
  return Enqueue(DialogKind::kMessage, MakeRequest(host::dialogs::Kind::kMessage, caption, prompt));
}

int32_t Dialog_LoginAsync(const char* userName, const char* password) {
  host::dialogs::Request request = MakeRequest(host::dialogs::Kind::kLogin, "Login", "");
  request.defaultText = Dialog_CutText(userName, kDialogTextBytes - 1);
  request.password = Dialog_CutText(password, kDialogTextBytes - 1);
  return Enqueue(DialogKind::kLogin, std::move(request));
}

void Dialog_AsyncReset() {
  // The thread takes HttpMutex to finish: wait for it outside the lock.
  Http_Lock();
  Thread* thread = g_thread;
  g_thread = nullptr;
  Http_Unlock();
  if (thread != nullptr) {
    Thread_Join(thread);
    delete thread;
  }
  Http_Lock();
  g_queue.clear();
  g_showing = false;
  g_onScreenSerial = 0;
  Http_Unlock();
}

bool Dialog_AsyncAnswerWaiting() {
  Http_Lock();
  const DIALOG_REQ_CONTEXT* record = g_showing ? Find(g_onScreenSerial) : nullptr;
  const bool waiting = record != nullptr && record->status == kRequest_Complete;
  Http_Unlock();
  return waiting;
}
