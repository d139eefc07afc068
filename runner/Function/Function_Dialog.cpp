#include "runner/Function/Function_Dialog.h"

#include <cstdlib>
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueText.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/Dialogs.h"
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

KW_BUILTIN(F_ShowQuestion) {
  KW_NEED_ARGS(1);
  const std::string text = DialogText(&args[0]);
  RValue_SetReal(result, Dialog_QuestionModal(Caption(), text.c_str()) ? 1 : 0);
  IO_Clear();
}

KW_BUILTIN(F_GetInteger) {
  KW_NEED_ARGS(2);
  const std::string prompt = Text(args, 0);
  const std::string defaultText = DialogText(&args[1]);
  std::string typed;
  if (Dialog_InputQueryModal(Caption(), prompt.c_str(), defaultText.c_str(), &typed)) {
    RValue_SetReal(result, std::atof(typed.c_str()));
  } else {
    RValue_SetUndefined(result);
  }
  IO_Clear();
}

KW_BUILTIN(F_GetString) {
  KW_NEED_ARGS(2);
  const std::string prompt = Text(args, 0);
  const std::string defaultText = DialogText(&args[1]);
  std::string typed;
  RValue_SetString(result, Dialog_InputQueryModal(Caption(), prompt.c_str(), defaultText.c_str(), &typed)
                               ? typed.c_str()
                               : "");
  IO_Clear();
}

void FileChooser(RValue* result, int argc, RValue* args, bool save) {
  const std::string filter = Text(args, 0);
  const std::string name = Text(args, 1);
  const std::string directory = argc >= 4 ? Text(args, 2) : "";
  const std::string title = argc >= 4 ? Text(args, 3) : "";
  std::string path;
  const bool chosen = save ? Dialog_GetSaveFileName(filter.c_str(), name.c_str(), directory.c_str(), title.c_str(), &path)
                           : Dialog_GetOpenFileName(filter.c_str(), name.c_str(), directory.c_str(), title.c_str(), &path);
  RValue_SetString(result, chosen ? path.c_str() : "");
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

const BuiltinRow kRows[] = {
    {"show_question", F_ShowQuestion, 1},
    {"get_integer", F_GetInteger, 2},
    {"get_string", F_GetString, 2},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4},
};

}  // namespace

void Dialog_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
