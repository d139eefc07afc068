/*
 * Declares a tree of records that is built from the top down. Setting a count creates that many
 * default records, which the loader then fetches by index and fills in place. Functions, unlike
 * the other records, also point back to their package, a link that Extension_Prepare sets after
 * loading. Destroying a record destroys everything below it, so pointers handed out by the getters
 * are borrowed.
 */
#pragma once
// The records the extension loader fills from the data file: packages hold files, files hold
// functions and constants. Texts are tracked copies owned by the record.
#include <cstdint>

// Declared ahead because a function record points to the package class, which is defined last.
class CExtensionPackage;

// One callable library function: the name scripts know, the symbol to look up in the library, and
// the types needed to pass arguments.
class CExtensionFunction {
 public:
  CExtensionFunction();
  virtual ~CExtensionFunction();
  // A copy would hold the same text pointers, and both destructors would free them; the other
  // records forbid copying for the same reason.
  CExtensionFunction(const CExtensionFunction&) = delete;
  CExtensionFunction& operator=(const CExtensionFunction&) = delete;

  void SetName(const char* name);
  // The pointer is valid until the next SetName or the record's end.
  const char* GetName() const { return name_; }
  void SetExternalName(const char* name);
  const char* GetExternalName() const { return externalName_; }
  void SetKind(int32_t kind) { kind_ = kind; }
  int32_t GetKind() const { return kind_; }
  void SetId(int32_t id) { id_ = id; }
  int32_t GetId() const { return id_; }
  void SetArgCount(int32_t count) { argCount_ = count; }
  int32_t GetArgCount() const { return argCount_; }
  // Slots 0 to 15 only; 1 text, 2 number.
  void SetArgType(int32_t i, int32_t type);
  int32_t GetArgType(int32_t i) const;
  void SetReturnType(int32_t type) { returnType_ = type; }
  int32_t GetReturnType() const { return returnType_; }
  // Stores a borrowed pointer; the record neither deletes the package nor outlives it while that
  // package owns it.
  void SetPackage(CExtensionPackage* package) { package_ = package; }
  CExtensionPackage* GetPackage() const { return package_; }

 private:
  char* name_ = nullptr;
  char* externalName_ = nullptr;
  int32_t kind_ = 0;
  // Index into the tables of Extension_Prepare; a negative id gets no slot there and can't be
  // called.
  int32_t id_ = 0;
  int32_t argCount_ = -1;  // variable
  // Has no initialiser here: the constructor fills it with 2.
  int32_t argTypes_[16];
  // Same coding as the argument types: 1 text, 2 number.
  int32_t returnType_ = 2;
  CExtensionPackage* package_ = nullptr;
};

// A name and value pair, both kept as text and replaced together.
class CExtensionConstant {
 public:
  CExtensionConstant() = default;
  virtual ~CExtensionConstant();
  CExtensionConstant(const CExtensionConstant&) = delete;
  CExtensionConstant& operator=(const CExtensionConstant&) = delete;
  void Set(const char* name, const char* value);
  const char* GetName() const { return name_; }
  const char* GetValue() const { return value_; }

 private:
  char* name_ = nullptr;
  char* value_ = nullptr;
};

// One library file of a package with the functions it provides. Its init and final names may refer
// to a script or to a function anywhere in the same package.
class CExtensionFile {
 public:
  CExtensionFile() = default;
  virtual ~CExtensionFile();
  CExtensionFile(const CExtensionFile&) = delete;
  CExtensionFile& operator=(const CExtensionFile&) = delete;

  void SetFileName(const char* name);
  const char* GetFileName() const { return fileName_; }
  void SetInitName(const char* name);
  const char* GetInitName() const { return initName_; }
  void SetFinalName(const char* name);
  const char* GetFinalName() const { return finalName_; }
  void SetKind(int32_t kind) { kind_ = kind; }
  int32_t GetKind() const { return kind_; }

  // Resizing keeps the first entries, makes new ones and deletes those past the new count.
  void SetFunctionCount(int32_t n);
  int32_t GetFunctionCount() const { return functionCount_; }
  // Null when the index is negative or not below the count.
  CExtensionFunction* GetFunction(int32_t i) const;
  void SetConstantCount(int32_t n);
  int32_t GetConstantCount() const { return constantCount_; }
  CExtensionConstant* GetConstant(int32_t i) const;

 private:
  char* fileName_ = nullptr;
  int32_t kind_ = 0;
  char* initName_ = nullptr;
  char* finalName_ = nullptr;
  // An owned array with exactly functionCount_ entries, none of them null; the two change only
  // together, through SetFunctionCount.
  CExtensionFunction** functions_ = nullptr;
  int32_t functionCount_ = 0;
  CExtensionConstant** constants_ = nullptr;
  int32_t constantCount_ = 0;
};

class CExtensionPackage {
 public:
  CExtensionPackage();
  virtual ~CExtensionPackage();
  CExtensionPackage(const CExtensionPackage&) = delete;
  CExtensionPackage& operator=(const CExtensionPackage&) = delete;

  // Frees the texts and files; the name goes back to a fresh "temp%d".
  void Clear();
  void SetName(const char* name);
  const char* GetName() const { return name_; }
  void SetSecondText(const char* text);
  const char* GetSecondText() const { return secondText_; }
  void SetThirdText(const char* text);
  const char* GetThirdText() const { return thirdText_; }

  void SetFileCount(int32_t n);
  int32_t GetFileCount() const { return fileCount_; }
  CExtensionFile* GetFile(int32_t i) const;
  // The first function named exactly `name`, over the files and their functions in order.
  CExtensionFunction* FindFunction(const char* name) const;

 private:
  // Called by the constructor and Clear, so a package has a name even if the data file gives none.
  void DefaultName();

  char* secondText_ = nullptr;
  char* name_ = nullptr;
  char* thirdText_ = nullptr;
  // Owned in the same way as a file's functions, and resized through SetFileCount only.
  CExtensionFile** files_ = nullptr;
  int32_t fileCount_ = 0;
};
