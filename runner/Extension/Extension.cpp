// The extension packages: the "EXTN" chunk, the function tables built at prepare time, calls by
// id and the init and final functions.
#include "runner/Extension/Extension.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Extension/ExtensionRecords.h"
#include "runner/Extension/ExternalCall.h"
#include "runner/Script/Script.h"
#include "runner/Support/DataView.h"
#include "runner/Support/RunState.h"

namespace {

// Owns the packages, in chunk order. Null holds the place of a missing or dropped one, so indexes
// stay put and code that looks inside an entry must test it first.
std::vector<CExtensionPackage*> g_Packages;
// By function id: the definition index, the kind (0 library function, -1 none) and the record.
std::vector<int32_t> g_Definitions;
// Kind 0 goes to each function that has a slot, even when its definition came back as -1.
std::vector<int32_t> g_Kinds;
// Borrowed pointers: the packages own these records, so an entry lasts only as long as its
// package.
std::vector<CExtensionFunction*> g_Records;

// The fixed part of a function record: name offset, id, kind, return type, external name offset
// and argument count. The argument types follow from byte 24.
constexpr uint32_t kFunctionRecordWords = 6;
// Function ids index tables made at prepare time; a larger one is a damaged chunk.
constexpr int32_t kMaxFunctionId = 1 << 20;

// 0 is no text.
bool ReadText(DataView& view, uint32_t offset, const char** out) {
  *out = nullptr;
  // A zero offset succeeds with null; only a nonzero offset that yields no text counts as damage.
  if (offset == 0) return true;
  *out = view.Text(offset);
  return *out != nullptr;
}

// A list of `count` words at `at` must lie inside the image.
bool ListFits(DataView& view, uint64_t at, uint32_t count) { return view.Contains(at, uint64_t{count} * 4); }

// The records and their lists lie side by side in the chunk, so together they take no more bytes
// than it has: each record read spends its size from `room`, and lists that name one record many
// times (which would multiply the records level by level) run out of it.
bool SpendRecordRoom(uint64_t* room, uint64_t bytes) {
  // A function with 2 arguments spends 24 + 8 = 32 bytes. With 40 bytes of room it is paid for
  // once; a second list entry naming the same record finds 8 left and fails.
  if (bytes > *room) {
    DebugConsole->Output("EXTN chunk names more records than its bytes can hold\n");
    return false;
  }
  *room -= bytes;
  return true;
}

// Each size check comes before the reads it covers: first the fixed part, then the argument list.
// A false return can leave the record half filled, which is harmless because Extension_LoadChunk
// then drops all packages.
bool ReadFunction(DataView& view, uint32_t at, CExtensionFunction* f, uint64_t* room) {
  if (!view.Contains(at, kFunctionRecordWords * 4)) return false;
  const char* name = nullptr;
  const char* external = nullptr;
  if (!ReadText(view, view.U32(at), &name) || !ReadText(view, view.U32(at + 16), &external)) return false;
  f->SetName(name);
  const int32_t id = view.I32(at + 4);
  // Extension_Prepare sizes its tables by the largest id, so this bound keeps them to 1 << 20
  // entries. Negative ids pass here and are skipped there.
  if (id >= kMaxFunctionId) return false;
  f->SetId(id);
  f->SetKind(view.I32(at + 8));
  f->SetReturnType(view.I32(at + 12) == 1 ? 1 : 2);
  f->SetExternalName(external);
  const uint32_t argCount = view.U32(at + 20);
  if (!ListFits(view, uint64_t{at} + 24, argCount)) return false;
  if (!SpendRecordRoom(room, kFunctionRecordWords * 4 + uint64_t{argCount} * 4)) return false;
  f->SetArgCount(static_cast<int32_t>(argCount));
  // Only 16 types are kept while the count stays whole: a function declaring 20 arguments keeps
  // the count 20, and defining it later fails on the argument limit.
  for (uint32_t i = 0; i < argCount && i < 16; ++i) f->SetArgType(static_cast<int32_t>(i), view.I32(at + 24 + i * 4) == 1 ? 1 : 2);
  return true;
}

bool ReadFile(DataView& view, uint32_t at, CExtensionFile* file, uint64_t* room) {
  if (!view.Contains(at, 20)) return false;
  const char* texts[3] = {};
  for (uint32_t i = 0; i < 3; ++i) {
    if (!ReadText(view, view.U32(at + i * 4), &texts[i])) return false;
  }
  file->SetFileName(texts[0]);
  // The record lists the final function before the init function, so the second text is the final
  // name and the third the init name.
  file->SetFinalName(texts[1]);
  file->SetInitName(texts[2]);
  file->SetKind(view.I32(at + 12));
  const uint32_t count = view.U32(at + 16);
  if (!ListFits(view, uint64_t{at} + 20, count)) return false;
  // Room is paid before SetFunctionCount, because that call allocates a record for each entry; the
  // count is thus bounded by the bytes left before memory is spent on it.
  if (!SpendRecordRoom(room, 20 + uint64_t{count} * 4)) return false;
  file->SetFunctionCount(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = view.U32(at + 20 + i * 4);
    // A function record must exist: there is nothing to read through 0.
    if (offset == 0 || !ReadFunction(view, offset, file->GetFunction(static_cast<int32_t>(i)), room)) return false;
  }
  return true;
}

bool ReadPackage(DataView& view, uint32_t at, CExtensionPackage* package, uint64_t* room) {
  if (!view.Contains(at, 16)) return false;
  const char* texts[3] = {};
  for (uint32_t i = 0; i < 3; ++i) {
    if (!ReadText(view, view.U32(at + i * 4), &texts[i])) return false;
  }
  // Without a name text the package keeps the "temp%d" name from its constructor.
  if (texts[0] != nullptr) package->SetName(texts[0]);
  package->SetSecondText(texts[1]);
  package->SetThirdText(texts[2]);
  const uint32_t count = view.U32(at + 12);
  if (!ListFits(view, uint64_t{at} + 16, count)) return false;
  if (!SpendRecordRoom(room, 16 + uint64_t{count} * 4)) return false;
  package->SetFileCount(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = view.U32(at + 16 + i * 4);
    // The file that SetFileCount made stays in place with no names and no functions, so later
    // passes find nothing in it to run or define.
    if (offset == 0) continue;  // an empty file entry
    if (!ReadFile(view, offset, package->GetFile(static_cast<int32_t>(i)), room)) return false;
  }
  return true;
}

// The three tables share one index and are cleared together. The library definitions they refer to
// live in ExternalCall.cpp and stay until DLL_Reset.
void FreeTables() {
  g_Definitions.clear();
  g_Kinds.clear();
  g_Records.clear();
}

// Gives the data file's directory with its trailing separator: "/games/demo/data.win" yields
// "/games/demo/". With no path or no separator the result is empty, so library names are used as
// they stand.
std::string GameDirectory() {
  const char* path = g_RunnerState.dataFilePath;
  if (path == nullptr) return {};
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  // Both separators may occur in one path; the later of the two ends the directory.
  if (back != nullptr && (slash == nullptr || back > slash)) slash = back;
  return slash == nullptr ? std::string() : std::string(path, static_cast<size_t>(slash - path + 1));
}

// Walks packages and files in load order and runs the init or final function each file names. A
// name that can't be found or a script that fails is reported and ends the walk; files without a
// name are passed over.
bool CallEach(CInstance* self, bool initialising) {
  for (CExtensionPackage* package : g_Packages) {
    if (package == nullptr) continue;
    for (int32_t f = 0; f < package->GetFileCount(); ++f) {
      const CExtensionFile* file = package->GetFile(f);
      const char* name = initialising ? file->GetInitName() : file->GetFinalName();
      if (name == nullptr || *name == 0) continue;
      RValue result{};
      RValue_SetUndefined(&result);
      // A script takes precedence over an extension function of the same name.
      const int32_t script = Script_Find(name);
      if (script >= 0) {
        const bool ok = Script_Execute(script, self, self, 0, &result, nullptr);
        RValue_SetUndefined(&result);
        if (!ok) {
          Error_Show(Error_GetLast() != nullptr ? Error_GetLast() : "", true);
          return false;
        }
        continue;
      }
      // The search covers this package only, so a file can't name a function of another package.
      const CExtensionFunction* function = package->FindFunction(name);
      if (function == nullptr) {
        char text[1024];
        std::snprintf(text, sizeof text,
                      initialising ? "Could not locate initialization function %s" : "Could not locate finalization function %s",
                      name);
        Error_Show(text, true);
        return false;
      }
      // The return value isn't examined: only a missing name or a failing script stops the walk.
      Extension_CallFunction(function->GetId(), 0, nullptr, &result);
      RValue_SetUndefined(&result);
    }
  }
  return true;
}

}  // namespace

void Extension_Free() {
  for (CExtensionPackage* package : g_Packages) delete package;
  g_Packages.clear();
  FreeTables();
}

// Offsets in the chunk count from the start of the image, not from the payload, so the view spans
// the whole image.
bool Extension_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  Extension_Free();
  DataView view(image, imageEnd);
  uint64_t start = 0;
  // The size test must precede the read of the count word and the subtraction below, which would
  // wrap for a size under 4.
  if (!view.OffsetOf(payload, &start) || !view.Contains(start, size) || size < 4) return false;
  const uint32_t count = view.U32(start);
  // Dividing avoids overflow: a 20-byte chunk has space for (20 - 4) / 4 = 4 package offsets.
  if (uint64_t{count} > (size - 4) / 4) return false;
  // What remains after the count and the offset list is shared by all packages; 100 bytes with 2
  // packages leave 88.
  uint64_t room = size - 4 - uint64_t{count} * 4;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = view.U32(start + 4 + uint64_t{i} * 4);
    if (offset == 0) {
      g_Packages.push_back(nullptr);
      continue;
    }
    auto* package = new CExtensionPackage();
    // The package is listed before it is read, so that Extension_Free also deletes it when reading
    // fails halfway.
    g_Packages.push_back(package);
    if (!ReadPackage(view, offset, package, &room)) {
      Extension_Free();
      return false;
    }
  }
  return true;
}

int32_t Extension_PackageCount() { return static_cast<int32_t>(g_Packages.size()); }

CExtensionPackage* Extension_Package(int32_t index) {
  if (index < 0 || index >= Extension_PackageCount()) return nullptr;
  return g_Packages[static_cast<size_t>(index)];
}

bool Extension_Prepare() {
  for (CExtensionPackage*& package : g_Packages) {
    // Dropping comes before the tables are built; otherwise they would define this package's
    // functions and point at deleted records.
    if (package != nullptr && package->GetName() != nullptr && std::strcmp(package->GetName(), "TambleGames") == 0) {
      delete package;
      package = nullptr;
    }
  }
  // Starting from 0 gives the tables at least one slot, even with no functions. Ids 3 and 7 make 8
  // slots, of which the other six stay at -1 and null.
  int32_t maxId = 0;
  for (const CExtensionPackage* package : g_Packages) {
    if (package == nullptr) continue;
    for (int32_t f = 0; f < package->GetFileCount(); ++f) {
      const CExtensionFile* file = package->GetFile(f);
      for (int32_t i = 0; i < file->GetFunctionCount(); ++i) {
        const int32_t id = file->GetFunction(i)->GetId();
        if (id > maxId) maxId = id;
      }
    }
  }
  // Ids are the data file's: a negative one has no slot.
  g_Definitions.assign(static_cast<size_t>(maxId) + 1, -1);
  g_Kinds.assign(static_cast<size_t>(maxId) + 1, -1);
  g_Records.assign(static_cast<size_t>(maxId) + 1, nullptr);
  const std::string base = GameDirectory();
  for (CExtensionPackage* package : g_Packages) {
    if (package == nullptr) continue;
    for (int32_t f = 0; f < package->GetFileCount(); ++f) {
      const CExtensionFile* file = package->GetFile(f);
      const std::string library = base + (file->GetFileName() != nullptr ? file->GetFileName() : "");
      for (int32_t i = 0; i < file->GetFunctionCount(); ++i) {
        CExtensionFunction* function = file->GetFunction(i);
        function->SetPackage(package);
        const int32_t id = function->GetId();
        if (id < 0) continue;
        // When two functions carry the same id, the later one takes the slot, and calls to either
        // name reach its definition.
        g_Records[static_cast<size_t>(id)] = function;
        bool textArgs[17];
        // Turns the stored types into text flags: 1 is text, anything else a number. The last
        // element is always false because only 16 types exist.
        for (int32_t j = 0; j < 17; ++j) textArgs[j] = j < 16 && function->GetArgType(j) == 1;
        const int32_t definition =
            DLL_DefineShipped(library.c_str(), function->GetExternalName(), function->GetKind() == 12 ? 0 : 1,
                              function->GetArgCount(), textArgs, function->GetReturnType() == 1);
        g_Definitions[static_cast<size_t>(id)] = definition;
        // Set whether or not the definition succeeded. A call to a failed one still counts as
        // made, and DLL_Call leaves the number 0 as its result.
        g_Kinds[static_cast<size_t>(id)] = 0;
      }
    }
  }
  return true;
}

// Goes by the records, not the tables, so it finds names even before Extension_Prepare has run.
int Extension_FindFunction(const char* name) {
  for (const CExtensionPackage* package : g_Packages) {
    if (package == nullptr) continue;
    const CExtensionFunction* function = package->FindFunction(name);
    if (function != nullptr) return function->GetId();
  }
  return -1;
}

// Until Extension_Prepare fills the table, every id gives -1 and Extension_CallFunction refuses
// the call.
int Extension_FunctionKind(int n) {
  if (n < 0 || n >= static_cast<int>(g_Kinds.size())) return -1;
  return g_Kinds[static_cast<size_t>(n)];
}

int Extension_FunctionDefinition(int n) {
  if (n < 0 || n >= static_cast<int>(g_Definitions.size())) return -1;
  return g_Definitions[static_cast<size_t>(n)];
}

// On false `result` is left untouched. On true DLL_Call has set it, with 0 standing for a call
// that could not be carried out.
bool Extension_CallFunction(int n, int argc, RValue* args, RValue* result) {
  if (Extension_FunctionKind(n) != 0) return false;
  DLL_Call(Extension_FunctionDefinition(n), argc, args, result);
  return true;
}

bool Extension_Initialise(CInstance* self) { return CallEach(self, true); }
// Final functions run in the same order as the init functions, not in reverse.
bool Extension_Finalise(CInstance* self) { return CallEach(self, false); }
