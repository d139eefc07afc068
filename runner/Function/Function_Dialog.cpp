#include "runner/Function/Function_Dialog.h"

#include <cstdlib>
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueText.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Debug/Debugger.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Runner/DialogsAsync.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/TextHelpers.h"

namespace {

// The argument's text form (numbers accepted), with '#' line breaks in first-generation games.
std::string DialogText(const RValue* v) {
  size_t capacity = 16;
  char* start = static_cast<char*>(MemAlloc(capacity));
  start[0] = '\0';
  char* position = start;
  RValue_ToText(&position, &start, &capacity, v);
  Dialog_HashToNewline(start, g_GameFile.secondGeneration);
  std::string text = start;
  MemFree(start);
  return text;
}

const char* Caption() { return Window_GetCaption(); }

std::string Text(RValue* args, int index) {
  const char* text = Arg_GetString(args, index);
  return text != nullptr ? text : "";
}

// While a debugger is connected the "Debugger Thread" serves its link as long as the dialog holds
// the main thread.
class DebuggerServedDialog {
 public:
  explicit DebuggerServedDialog(bool announce) : connected_(Debug_IsConnected()) {
    if (!connected_) return;
    if (announce && GameFile_TellsDebugger()) {
      Debug_QueueMessage(kDebugMessageScript, "%s", "Show modal dialog");
    }
    Debug_StartThread();
  }
  ~DebuggerServedDialog() {
    if (connected_) Debug_StopThread();
  }
  DebuggerServedDialog(const DebuggerServedDialog&) = delete;
  DebuggerServedDialog& operator=(const DebuggerServedDialog&) = delete;

 private:
  bool connected_;
};

KW_BUILTIN(F_ShowMessage) {
  KW_NEED_ARGS(1);
  const std::string text = DialogText(&args[0]);
  {
    DebuggerServedDialog served(true);
    ShowErrorMessageBox(text.c_str());
  }
  IO_Clear();
}

// The runner's error report; with abort the game ends through the error path.
KW_BUILTIN(F_ShowError) {
  KW_NEED_ARGS(2);
  const std::string text = Text(args, 0);
  Error_ReportRuntime(text.c_str(), Arg_GetBool(args, 1));
  if (GameFile_TellsDebugger()) Debug_QueueMessage(kDebugMessageScript, "%s", "Show error");
}

KW_BUILTIN(F_ShowQuestion) {
  KW_NEED_ARGS(1);
  const std::string text = DialogText(&args[0]);
  bool yes;
  {
    DebuggerServedDialog served(true);
    yes = Dialog_QuestionModal(Caption(), text.c_str());
  }
  RValue_SetReal(result, yes ? 1 : 0);
  IO_Clear();
}

// The modal query of get_integer and get_string (prompt, default text); false when cancelled.
bool InputQuery(RValue* args, std::string* typed) {
  const std::string prompt = Text(args, 0);
  const std::string defaultText = DialogText(&args[1]);
  DebuggerServedDialog served(false);
  return Dialog_InputQueryModal(Caption(), prompt.c_str(), defaultText.c_str(), typed);
}

KW_BUILTIN(F_GetInteger) {
  KW_NEED_ARGS(2);
  std::string typed;
  if (InputQuery(args, &typed)) {
    RValue_SetReal(result, std::atof(typed.c_str()));
  } else {
    RValue_SetUndefined(result);
  }
  IO_Clear();
}

KW_BUILTIN(F_GetString) {
  KW_NEED_ARGS(2);
  std::string typed;
  const bool entered = InputQuery(args, &typed);
  RValue_SetString(result, entered ? typed.c_str() : "");
  IO_Clear();
}

// A chosen file may then be read (open) or written (save) even outside the save area.
void FileChooser(RValue* result, int argc, RValue* args, bool save) {
  const std::string filter = Text(args, 0);
  const std::string name = Text(args, 1);
  const std::string directory = argc >= 4 ? Text(args, 2) : "";
  const std::string title = argc >= 4 ? Text(args, 3) : "";
  std::string path;
  const bool chosen = save ? Dialog_GetSaveFileName(filter.c_str(), name.c_str(), directory.c_str(), title.c_str(), &path)
                           : Dialog_GetOpenFileName(filter.c_str(), name.c_str(), directory.c_str(), title.c_str(), &path);
  if (chosen) Whitelist_Add(save ? &FileWriteWhitelist : &FileReadWhitelist, path.c_str(), false);
  RValue_SetString(result, chosen ? path.c_str() : "");
  IO_Clear();
}

KW_BUILTIN(F_GetOpenFilename) {
  KW_NEED_ARGS(2);
  FileChooser(result, 2, args, false);
}
KW_BUILTIN(F_GetOpenFilenameExt) {
  KW_NEED_ARGS(4);
  FileChooser(result, 4, args, false);
}
KW_BUILTIN(F_GetSaveFilename) {
  KW_NEED_ARGS(2);
  FileChooser(result, 2, args, true);
}
KW_BUILTIN(F_GetSaveFilenameExt) {
  KW_NEED_ARGS(4);
  FileChooser(result, 4, args, true);
}

// ---- asynchronous dialogs ------------------------------------------------------------------

KW_BUILTIN(F_GetStringAsync) {
  KW_NEED_ARGS(2);
  const std::string prompt = Text(args, 0);
  const std::string defaultText = DialogText(&args[1]);
  RValue_SetReal(result, Dialog_InputQueryAsync(Caption(), prompt.c_str(), defaultText.c_str()));
}

KW_BUILTIN(F_ShowQuestionAsync) {
  KW_NEED_ARGS(1);
  const std::string text = DialogText(&args[0]);
  RValue_SetReal(result, Dialog_QuestionAsync(Caption(), text.c_str()));
  IO_Clear();
}

KW_BUILTIN(F_ShowMessageAsync) {
  KW_NEED_ARGS(1);
  const std::string text = DialogText(&args[0]);
  RValue_SetReal(result, Dialog_MessageAsync(Caption(), text.c_str()));
  IO_Clear();
}

KW_BUILTIN(F_GetLoginAsync) {
  KW_NEED_ARGS(2);
  const std::string user = Text(args, 0);
  const std::string password = Text(args, 1);
  RValue_SetReal(result, Dialog_LoginAsync(user.c_str(), password.c_str()));
}

// ---- legacy built-ins without effect on this platform ------------------------------------------

enum class Answer { kNone, kZero, kOne, kEmptyString };

void Legacy(RValue* result, const char* line, Answer answer, bool clearsInput) {
  if (line != nullptr) DebugConsole->Output("%s", line);
  switch (answer) {
    case Answer::kNone: break;
    case Answer::kZero: RValue_SetReal(result, 0); break;
    case Answer::kOne: RValue_SetReal(result, 1); break;
    case Answer::kEmptyString: RValue_SetString(result, ""); break;
  }
  if (clearsInput) IO_Clear();
}

#define KW_LEGACY(name, line, answer, clears) \
  KW_BUILTIN(F_##name) { Legacy(result, line, Answer::answer, clears); }
KW_LEGACY(get_color, "get_color(def) is not implemented\n", kZero, true)
KW_LEGACY(get_directory, "get_directory(dname) not implemented.\n", kEmptyString, true)
KW_LEGACY(get_directory_alt, "get_directory_alt(capt,root) not implemented.\n", kEmptyString, true)
KW_LEGACY(show_menu, "show_menu(str,default) not implemented.\n", kZero, true)
KW_LEGACY(show_menu_pos, "show_menu_pos(X,Y,str,default) not implemented.\n", kZero, true)
KW_LEGACY(show_message_ext, "show_message_ext(str,but1,but2,but3) not impleneted\n", kOne, true)
KW_LEGACY(show_info, "show_info(str) not supported\n", kNone, true)
KW_LEGACY(load_info, "load_info(str) not supported\n", kZero, false)
KW_LEGACY(message_background, "message_background(back) not impleneted\n", kNone, false)
KW_LEGACY(message_button, "message_button(spr) not impleneted\n", kNone, false)
KW_LEGACY(message_alpha, "message_alpha(alpha) not impleneted\n", kNone, false)
KW_LEGACY(message_text_font, "message_text_font(name,size,color,style) not impleneted\n", kNone, false)
KW_LEGACY(message_button_font, "message_button_font(name,size,color,style) not impleneted\n", kNone, false)
KW_LEGACY(message_input_font, "message_input_font(name,size,color,style) not impleneted\n", kNone, false)
KW_LEGACY(message_mouse_color, "message_mouse_color(col) not impleneted\n", kNone, false)
KW_LEGACY(message_input_color, "message_input_color(col) not impleneted\n", kNone, false)
KW_LEGACY(message_position, "message_position(x,y) not impleneted\n", kNone, false)
KW_LEGACY(message_size, "message_size(w,h)not impleneted\n", kNone, false)
KW_LEGACY(message_caption, "message_caption(show,str) not impleneted\n", kNone, false)
KW_LEGACY(show_image, nullptr, kNone, true)
KW_LEGACY(show_video, nullptr, kNone, true)
KW_LEGACY(show_text, nullptr, kNone, true)
KW_LEGACY(splash_show_image, nullptr, kNone, true)
KW_LEGACY(splash_show_video, nullptr, kNone, true)
KW_LEGACY(splash_show_text, nullptr, kNone, true)
KW_LEGACY(splash_setter, nullptr, kNone, false)
#undef KW_LEGACY

const BuiltinRow kRows[] = {
    {"show_message", F_ShowMessage, 1},
    {"show_error", F_ShowError, 2},
    {"show_question", F_ShowQuestion, 1},
    {"get_integer", F_GetInteger, 2},
    {"get_string", F_GetString, 2},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4},
    {"get_integer_async", F_GetStringAsync, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_color", F_get_color, 1},
    {"get_directory", F_get_directory, 1},
    {"get_directory_alt", F_get_directory_alt, 2},
    {"show_menu", F_show_menu, 2},
    {"show_menu_pos", F_show_menu_pos, 4},
    {"show_message_ext", F_show_message_ext, 4},
    {"show_info", F_show_info, 0},
    {"load_info", F_load_info, 1},
    {"message_background", F_message_background, 1},
    {"message_button", F_message_button, 1},
    {"message_alpha", F_message_alpha, 1},
    {"message_text_font", F_message_text_font, 4},
    {"message_button_font", F_message_button_font, 4},
    {"message_input_font", F_message_input_font, 4},
    {"message_mouse_color", F_message_mouse_color, 1},
    {"message_input_color", F_message_input_color, 1},
    {"message_position", F_message_position, 2},
    {"message_size", F_message_size, 2},
    {"message_caption", F_message_caption, 2},
    {"splash_set_caption", F_splash_setter, 1},
    {"splash_set_fullscreen", F_splash_setter, 1},
    {"splash_set_border", F_splash_setter, 1},
    {"splash_set_size", F_splash_setter, 2},
    {"splash_set_adapt", F_splash_setter, 1},
    {"splash_set_top", F_splash_setter, 1},
    {"splash_set_color", F_splash_setter, 1},
    {"splash_set_main", F_splash_setter, 1},
    {"splash_set_scale", F_splash_setter, 1},
    {"splash_set_cursor", F_splash_setter, 1},
    {"splash_set_interrupt", F_splash_setter, 1},
    {"splash_set_stop_key", F_splash_setter, 1},
    {"splash_set_stop_mouse", F_splash_setter, 1},
    {"splash_show_video", F_splash_show_video, 2},
    {"splash_show_image", F_splash_show_image, 2},
    {"splash_show_text", F_splash_show_text, 2},
    {"show_image", F_show_image, 3},
    {"show_video", F_show_video, 3},
    {"show_text", F_show_text, 4},
};

}  // namespace

void Dialog_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
