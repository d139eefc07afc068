// json_encode, json_decode, zip_unzip and load_csv.
#include <cstdio>
#include <string>

#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Arguments.h"
#include "runner/Function/Function_Data.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Run/ZipExtract.h"
#include "runner/Support/Csv.h"
#include "runner/Support/Json.h"

namespace {

double AsNumber(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return 0.0;
  }
}

KW_BUILTIN(F_json_encode) {
  KW_NEED_ARGS(1);
  char* text = Json_EncodeMap(Arg_GetInt32(args, 0));
  RValue_SetString(result, text);  // no map: a string without text
  if (text != nullptr) MemFree(text);
}

KW_BUILTIN(F_json_decode) {
  KW_NEED_ARGS(1);
  const char* given = RValue_Kind(&args[0]) == VALUE_STRING ? RValue_GetText(&args[0]) : nullptr;
  std::string text;
  // An empty text is still text: it comes back as an empty "default" string, not as a number.
  if (given != nullptr) {
    text = given;
  } else {
    char number[400];
    std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", AsNumber(&args[0]));
    text = number;
  }
  RValue_SetReal(result, Json_DecodeText(text.c_str()));
}

// The archive is read from the save area, else from the bundle; it is unpacked into the save area.
KW_BUILTIN(F_zip_unzip) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0);
  const char* name = Arg_GetString(args, 0);
  const char* target = Arg_GetString(args, 1);
  const std::string archive = File_ResolveReadChoice(name);
  std::string folder;
  File_ResolveSavePath(folder, target);
  RValue_SetReal(result, Zip_ExtractAll(archive.c_str(), folder.c_str(), 0, 0, nullptr));
}

KW_BUILTIN(F_load_csv) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1);
  if (RValue_Kind(&args[0]) != VALUE_STRING) {
    Error_ReportRuntime("load_csv - parameter should be a filename", false);
    return;
  }
  RValue_SetReal(result, Csv_Load(RValue_GetText(&args[0])));
}

const BuiltinRow kRows[] = {
    {"json_encode", F_json_encode, 1},
    {"json_decode", F_json_decode, 1},
    {"zip_unzip", F_zip_unzip, 2},
    {"load_csv", F_load_csv, 1},
};

}  // namespace

void DataFiles_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
