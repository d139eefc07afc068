// The external function table and the calls into native libraries.
#include "runner/Extension/ExternalCall.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/os/ForeignCall.h"
#include "host/os/SharedLibrary.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/RValue.h"
#include "runner/Extension/Extension.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/RunState.h"

namespace {

constexpr size_t kPathMax = 1023;

struct ExternalFunction {
  std::string libraryPath;
  void* module = nullptr;
  std::string name;
  void* entry = nullptr;
  int32_t decorated = 0;
  int32_t callType = 0;
  int32_t argCount = 0;
  int32_t argTypes[kExternalMaxArgs] = {};
  int32_t resultType = 0;
};

std::vector<ExternalFunction> g_Functions;

// ---- the callbacks a library receives ------------------------------------------------------

extern "C" void Callback_PostEvent(int mapIndex, int subType) { Async_PostEvent(mapIndex, subType); }

// count, then count triples (key text, number, text or null).
extern "C" int Callback_CreateMapFromPairs(int count, ...) {
  if (count < 0) count = 0;
  std::vector<DsMapPair> pairs(static_cast<size_t>(count));
  va_list args;
  va_start(args, count);
  for (DsMapPair& pair : pairs) {
    pair.key = va_arg(args, const char*);
    pair.number = va_arg(args, double);
    pair.text = va_arg(args, const char*);
  }
  va_end(args);
  return DsMap_CreateFromPairs(count, pairs.data());
}

extern "C" void Callback_AddReal(int mapIndex, const char* key, double number) {
  DsMap_AddRealByIndex(mapIndex, key, number);
}

// A map the game has destroyed since is skipped, as the number adder skips it: no script error
// is raised from a call the library may make on a thread of its own.
extern "C" void Callback_AddString(int mapIndex, const char* key, const char* text) {
  RValue k{};
  RValue v{};
  RValue_SetString(&k, key);
  RValue_SetString(&v, text);
  {
    DsLockGuard lock;
    if (CDS_Map* map = DsMap_Lookup(mapIndex); map != nullptr) {
      bool inserted = false;
      map->Insert(&k, &v, &inserted);
    }
  }
  RValue_SetUndefined(&k);
  RValue_SetUndefined(&v);
}

using RegisterCallbacksFn = void (*)(void*, void*, void*, void*);

// Never cut short: a shortened path would name some other file.
std::string ResolvePath(const char* library) {
  std::string resolved = File_ExistingPath(library);
  if (resolved.empty()) resolved = library;
  return resolved;
}

// A library the game ships is taken from the bundle only: the save area holds what scripts and
// downloads wrote, and a file planted there must never be loaded as code.
std::string ResolveShippedPath(const char* library) {
  std::string resolved = File_BundlePath(library);
  if (!File_CanOpenForReading(resolved.c_str())) resolved = library;
  return resolved;
}

// The live definitions of one path share the one load made for it; two paths naming one file
// are two loads of it. So each path gives its load back once.
void Unload(ExternalFunction& f, std::vector<std::string>* unloadedPaths) {
  if (f.module == nullptr) return;
  bool seen = false;
  for (const std::string& p : *unloadedPaths) seen = seen || p == f.libraryPath;
  if (!seen) {
    unloadedPaths->push_back(f.libraryPath);
    host::SharedLibrary_Close(f.module);
  }
  f.module = nullptr;
  f.entry = nullptr;
}

bool IsNumberKind(const RValue* v) {
  const uint32_t k = RValue_Kind(v);
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

}  // namespace

namespace {

int32_t DefineExternalFunction(const char* library, bool shipped, const char* name, int32_t callType, int32_t argCount,
                               const bool* types, bool resultIsText) {
  if (name == nullptr) name = "";
  if (library == nullptr) library = "";
  if (argCount > kExternalMaxArgs) {
    DebugConsole->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n", name,
                         argCount);
    return -1;
  }
  if (argCount < 0) argCount = 0;
  if (argCount > kExternalMaxMixedArgs) {
    for (int32_t i = 0; i < argCount; ++i) {
      if (types[i]) {
        DebugConsole->Output(
            "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n", name);
        return -1;
      }
    }
  }
  ExternalFunction f;
  f.libraryPath = shipped ? ResolveShippedPath(library) : ResolvePath(library);
  if (f.libraryPath.size() > kPathMax) {
    MainConsole->Output("LoadLibraryA failed with error code %d\n", ENAMETOOLONG);
    return -1;
  }
  // The last definition from the same path shares its module.
  for (auto it = g_Functions.rbegin(); it != g_Functions.rend(); ++it) {
    if (it->libraryPath == f.libraryPath) {
      f.module = it->module;
      break;
    }
  }
  const bool loadedHere = f.module == nullptr;
  if (loadedHere) {
    int error = 0;
    f.module = host::SharedLibrary_OpenInItsDirectory(f.libraryPath.c_str(), &error);
    if (f.module == nullptr) {
      MainConsole->Output("LoadLibraryA failed with error code %d\n", error);
      return -1;
    }
  }
  f.name = name;
  f.entry = host::SharedLibrary_Symbol(f.module, name, nullptr);
  if (f.entry == nullptr) {
    int32_t bytes = 0;
    for (int32_t i = 0; i < argCount; ++i) bytes += types[i] ? 4 : 8;
    char decorated[1100];
    std::snprintf(decorated, sizeof decorated, "_%s@%d", name, static_cast<int>(bytes));
    f.entry = host::SharedLibrary_Symbol(f.module, decorated, nullptr);
    f.decorated = 1;
  }
  if (f.entry == nullptr) {
    // A load made for this definition goes back, even when another path holds the same file.
    if (loadedHere) host::SharedLibrary_Close(f.module);
    return -1;
  }
  f.callType = callType;
  f.argCount = argCount;
  for (int32_t i = 0; i < argCount; ++i) f.argTypes[i] = types[i] ? 1 : 0;
  f.resultType = resultIsText ? 1 : 0;
  g_Functions.push_back(f);
  const auto index = static_cast<int32_t>(g_Functions.size() - 1);
  if (std::strstr(name, "RegisterCallbacks") != nullptr) {
    auto registerCallbacks = reinterpret_cast<RegisterCallbacksFn>(f.entry);
    registerCallbacks(reinterpret_cast<void*>(&Callback_PostEvent),
                      reinterpret_cast<void*>(&Callback_CreateMapFromPairs),
                      reinterpret_cast<void*>(&Callback_AddReal), reinterpret_cast<void*>(&Callback_AddString));
  }
  return index;
}

}  // namespace

int32_t DLL_Define(const char* library, const char* name, int32_t callType, int32_t argCount,
                   const bool* types, bool resultIsText) {
  return DefineExternalFunction(library, false, name, callType, argCount, types, resultIsText);
}

int32_t DLL_DefineShipped(const char* library, const char* name, int32_t callType, int32_t argCount,
                          const bool* types, bool resultIsText) {
  return DefineExternalFunction(library, true, name, callType, argCount, types, resultIsText);
}

void DLL_Call(int definition, int argc, RValue* args, RValue* result) {
  RValue_SetReal(result, 0.0);
  if (definition < 0 || definition >= static_cast<int>(g_Functions.size())) return;
  const ExternalFunction& f = g_Functions[static_cast<size_t>(definition)];
  if (argc != f.argCount || f.module == nullptr) return;
  if (g_CommandLine.extensionCallsOff) return;
  double numbers[kExternalMaxArgs + 1] = {};
  const char* texts[kExternalMaxArgs + 1] = {};
  for (int i = 0; i < argc; ++i) {
    RValue* v = &args[i];
    if (IsNumberKind(v)) numbers[i] = Arg_GetReal(args, i);
    // Texts come only from string values: no other kind (a number, or a ptr value to some other
    // object) becomes a pointer the library would read text through.
    if (RValue_Kind(v) == VALUE_STRING) texts[i] = RValue_GetText(v);
  }
  host::ForeignCallResult out;
  if (!host::ForeignCall(f.entry, argc, f.argTypes, numbers, texts, f.resultType == 1, &out)) return;
  if (f.resultType == 1) {
    RValue_SetString(result, out.text);
  } else {
    RValue_SetReal(result, out.number);
  }
}

void DLL_Free(const char* path) {
  if (path == nullptr) return;
  // Definitions keep the path the name resolved to: the name a script defined with must match too.
  const std::string resolved = ResolvePath(path);
  std::vector<std::string> unloaded;
  for (ExternalFunction& f : g_Functions) {
    if (f.libraryPath == path || f.libraryPath == resolved) Unload(f, &unloaded);
  }
}

void DLL_Reset() {
  std::vector<std::string> unloaded;
  for (ExternalFunction& f : g_Functions) Unload(f, &unloaded);
  g_Functions.clear();
}

int32_t DLL_DefinitionCount() { return static_cast<int32_t>(g_Functions.size()); }

int32_t DLL_Decorated(int32_t index) {
  if (index < 0 || index >= DLL_DefinitionCount()) return -1;
  return g_Functions[static_cast<size_t>(index)].decorated;
}

int32_t DLL_CallType(int32_t index) {
  if (index < 0 || index >= DLL_DefinitionCount()) return -1;
  return g_Functions[static_cast<size_t>(index)].callType;
}

bool DLL_Loaded(int32_t index) {
  if (index < 0 || index >= DLL_DefinitionCount()) return false;
  return g_Functions[static_cast<size_t>(index)].module != nullptr;
}

void Extension_CallFunctionByIndex(int, int, RValue*, RValue*) {
  // Extension code of kind 2 has no runner of its own here: the result stays as the caller set it.
}
