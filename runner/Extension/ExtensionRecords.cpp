/*
 * Implements the ownership of the extension records: every text is a private copy and every list
 * an array of pointers to records made here. Two text helpers and one resize template do this work
 * for all the classes, and setters and destructors go through them. Destroying a package therefore
 * shrinks its file list to zero, which deletes the files, which in turn delete their functions and
 * constants. Texts and arrays are released with MemFree but records with delete, and the two must
 * not be mixed.
 */
#include "runner/Extension/ExtensionRecords.h"

#include <cstdio>
#include <cstring>

#include "runner/Base/Random.h"
#include "runner/Code/CountedString.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// The old copy is freed before the new one is made, so `text` must not point into the string the
// slot already holds.
void Replace(char** slot, const char* text) {
  if (*slot != nullptr) MemFree(*slot);
  *slot = String_Duplicate(text);
}

// Nulling the slot lets it be released or replaced again without a double free.
void Release(char** slot) {
  if (*slot != nullptr) MemFree(*slot);
  *slot = nullptr;
}

// Resizes an array of owned records: new slots get fresh records, dropped ones are deleted.
template <typename T>
void ResizeOwned(T*** items, int32_t* count, int32_t n) {
  // A negative count is treated as 0. Growing from 3 to 5 keeps records 0 to 2 and makes 3 and 4;
  // shrinking from 5 to 2 deletes 2, 3 and 4.
  if (n < 0) n = 0;
  for (int32_t i = n; i < *count; ++i) delete (*items)[i];
  if (n == 0) {
    if (*items != nullptr) MemFree(*items);
    *items = nullptr;
    *count = 0;
    return;
  }
  T** grown = static_cast<T**>(MemAllocClear(static_cast<size_t>(n) * sizeof(T*)));
  const int32_t kept = *count < n ? *count : n;
  // Only pointers move to the new array, so a record obtained earlier stays valid as long as its
  // index is below the new count.
  for (int32_t i = 0; i < kept; ++i) grown[i] = (*items)[i];
  // Every slot gets a record, so callers can use any entry below the count without a null test.
  for (int32_t i = kept; i < n; ++i) grown[i] = new T();
  if (*items != nullptr) MemFree(*items);
  *items = grown;
  *count = n;
}

}  // namespace

// ---- function ------------------------------------------------------------------------------

CExtensionFunction::CExtensionFunction() {
  // Arguments count as numbers until a type is set.
  for (int32_t& t : argTypes_) t = 2;
}

CExtensionFunction::~CExtensionFunction() {
  Release(&name_);
  Release(&externalName_);
}

void CExtensionFunction::SetName(const char* name) { Replace(&name_, name); }
void CExtensionFunction::SetExternalName(const char* name) { Replace(&externalName_, name); }

void CExtensionFunction::SetArgType(int32_t i, int32_t type) {
  if (i >= 0 && i < 16) argTypes_[i] = type;
}

int32_t CExtensionFunction::GetArgType(int32_t i) const {
  // Outside the 16 slots the answer is the default, number.
  if (i < 0 || i >= 16) return 2;
  return argTypes_[i];
}

// ---- constant ------------------------------------------------------------------------------

CExtensionConstant::~CExtensionConstant() {
  Release(&name_);
  Release(&value_);
}

void CExtensionConstant::Set(const char* name, const char* value) {
  Replace(&name_, name);
  Replace(&value_, value);
}

// ---- file ----------------------------------------------------------------------------------

CExtensionFile::~CExtensionFile() {
  // Shrinking to 0 deletes the records and frees the array in one step.
  SetFunctionCount(0);
  SetConstantCount(0);
  Release(&fileName_);
  Release(&initName_);
  Release(&finalName_);
}

void CExtensionFile::SetFileName(const char* name) { Replace(&fileName_, name); }
void CExtensionFile::SetInitName(const char* name) { Replace(&initName_, name); }
void CExtensionFile::SetFinalName(const char* name) { Replace(&finalName_, name); }
void CExtensionFile::SetFunctionCount(int32_t n) { ResizeOwned(&functions_, &functionCount_, n); }
void CExtensionFile::SetConstantCount(int32_t n) { ResizeOwned(&constants_, &constantCount_, n); }

CExtensionFunction* CExtensionFile::GetFunction(int32_t i) const {
  return i >= 0 && i < functionCount_ ? functions_[i] : nullptr;
}

CExtensionConstant* CExtensionFile::GetConstant(int32_t i) const {
  return i >= 0 && i < constantCount_ ? constants_[i] : nullptr;
}

// ---- package -------------------------------------------------------------------------------

CExtensionPackage::CExtensionPackage() { DefaultName(); }

CExtensionPackage::~CExtensionPackage() {
  SetFileCount(0);
  Release(&secondText_);
  Release(&name_);
  Release(&thirdText_);
}

void CExtensionPackage::DefaultName() {
  char text[32];
  // Names are drawn at random and may repeat, so a default name doesn't identify a package.
  std::snprintf(text, sizeof text, "temp%d", static_cast<int>(Random_IntBelow(999)));
  Replace(&name_, text);
}

// Leaves the object usable, unlike the destructor, and so must give it a name again. Pointers to
// its files and functions are invalid afterwards.
void CExtensionPackage::Clear() {
  SetFileCount(0);
  Release(&secondText_);
  Release(&thirdText_);
  DefaultName();
}

void CExtensionPackage::SetName(const char* name) { Replace(&name_, name); }
void CExtensionPackage::SetSecondText(const char* text) { Replace(&secondText_, text); }
void CExtensionPackage::SetThirdText(const char* text) { Replace(&thirdText_, text); }
void CExtensionPackage::SetFileCount(int32_t n) { ResizeOwned(&files_, &fileCount_, n); }

CExtensionFile* CExtensionPackage::GetFile(int32_t i) const {
  return i >= 0 && i < fileCount_ ? files_[i] : nullptr;
}

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
  if (name == nullptr) return nullptr;
  for (int32_t f = 0; f < fileCount_; ++f) {
    const CExtensionFile* file = files_[f];
    for (int32_t i = 0; i < file->GetFunctionCount(); ++i) {
      CExtensionFunction* function = file->GetFunction(i);
      // A function whose name was never set is skipped; strcmp must not be given null.
      if (function->GetName() != nullptr && std::strcmp(function->GetName(), name) == 0) return function;
    }
  }
  return nullptr;
}
