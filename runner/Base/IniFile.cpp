/*
 * Keeps an INI document as linked lists of sections and keys. Parse builds the lists from a file
 * or a string, the find functions walk them for the read, write and delete calls, and
 * IniFile_Flush turns them back into text. New entries go to the front and searches stop at the
 * first match, so the newest of several equal names wins. Edits only mark the document dirty; the
 * file changes when a flush runs, and destroying the document does not flush it.
 */
#include "runner/Base/IniFile.h"

#include <cstring>
#include <string_view>

#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/FileHelpers.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Parser {
  std::string_view text;
  size_t pos = 0;
  int32_t lines = 0;
  bool AtEnd() const { return pos >= text.size(); }
  // Has no bounds check: callers test AtEnd first.
  char Peek() const { return text[pos]; }

  // Skips blanks and comments; true when a line feed was passed.
  bool SkipBlanks() {
    bool passedLineEnd = false;
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '#' || c == ';') {
        while (!AtEnd() && Peek() != '\n') ++pos;
        // The comment skip stops on the line feed itself, so the next round counts it and reports
        // the line end.
        continue;
      }
      if (!IsBlank(c)) break;
      if (c == '\n') {
        passedLineEnd = true;
        ++lines;
      }
      ++pos;
    }
    return passedLineEnd;
  }
};

void Parse(IniFile* file, std::string_view text) {
  // Drops a UTF-8 byte order mark. The casts matter where char is signed, since 0xEF would then
  // compare as a negative number. The parser is made after this, so its positions and those found
  // in text agree.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    text.remove_prefix(3);
  }
  Parser p{text};
  // Everything before the first '[' is ignored, and a text without one leaves the document as it
  // was.
  const size_t firstSection = text.find('[');
  if (firstSection == std::string_view::npos) return;
  p.pos = firstSection;
  IniSection* section = nullptr;
  while (!p.AtEnd()) {
    p.SkipBlanks();
    if (p.AtEnd()) break;
    if (p.Peek() == '[') {
      const size_t close = text.find(']', p.pos + 1);
      // A header without its ']' ends the parse; the sections and keys read so far stay.
      if (close == std::string_view::npos) break;
      // A repeated header starts a new section rather than joining the earlier one, which lookups
      // then no longer reach.
      section = new IniSection;
      section->name = std::string(text.substr(p.pos + 1, close - p.pos - 1));
      section->next = file->sections;
      file->sections = section;
      p.pos = close + 1;
      continue;
    }
    const size_t equals = text.find('=', p.pos);
    if (equals == std::string_view::npos) break;
    size_t nameEnd = equals;
    // Trims the name from the right: "speed = 5" gives "speed".
    while (nameEnd > p.pos && (IsBlank(text[nameEnd - 1]) || text[nameEnd - 1] == '#' || text[nameEnd - 1] == ';'))
      --nameEnd;
    std::string name(text.substr(p.pos, nameEnd - p.pos));
    // A line without '=' becomes part of the next key's name, so the line feeds inside the name
    // are counted here; SkipBlanks never passes them.
    for (size_t i = p.pos; i < equals; ++i)
      if (text[i] == '\n') ++p.lines;
    p.pos = equals + 1;
    if (p.SkipBlanks() || p.AtEnd()) continue;  // nothing on the key's line: the key is dropped
    std::string value;
    const char first = p.Peek();
    // A quoted value ends at the same kind of quote or at the line's end, and the rest of the line
    // is skipped. Quotes let a value hold '#', ';' or outer blanks, and name="" keeps a key with
    // an empty value.
    if (first == '"' || first == '\'') {
      ++p.pos;
      const size_t start = p.pos;
      while (!p.AtEnd() && p.Peek() != first && p.Peek() != '\r' && p.Peek() != '\n') ++p.pos;
      value = std::string(text.substr(start, p.pos - start));
      while (!p.AtEnd() && p.Peek() != '\n') ++p.pos;
    } else {
      const size_t start = p.pos;
      while (!p.AtEnd() && p.Peek() != '\r' && p.Peek() != '\n' && p.Peek() != '#' && p.Peek() != ';') ++p.pos;
      // An unquoted value stops at a comment sign and loses its trailing blanks: "5 ; fast" gives
      // "5".
      size_t end = p.pos;
      while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
      value = std::string(text.substr(start, end - start));
    }
    if (section == nullptr) continue;
    IniKey* key = new IniKey;
    key->name = std::move(name);
    key->value = std::move(value);
    key->next = section->keys;
    section->keys = key;
  }
  file->line = p.lines;
}

}  // namespace

IniFile::IniFile() = default;

IniFile::IniFile(const char* path, bool) {
  if (path == nullptr) return;
  // The name is kept even when no file is found, so a later flush can create it. A document read
  // from the bundle is likewise written to the save area.
  fileName = path;
  int64_t size = 0;
  uint8_t* bytes = File_SaveExists(path) ? File_ReadSaveFile(path, &size) : File_ReadBundleFile(path, &size);
  if (bytes == nullptr) {
    // A file in the save area that cannot be read whole (too large, no permission) would be
    // replaced by the few keys written into the empty document: such a document is never written.
    if (File_Exists(File_SavePath(path).c_str())) fileName.clear();
    return;
  }
  Parse(this, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
  // Parse has copied every name and value into strings of its own, so the bytes can go.
  MemFree(bytes);
}

IniFile::~IniFile() { IniFile_Reset(this); }

// Unsaved edits are discarded along with the lists, but fileName stays. Each next pointer is read
// before its owner is deleted.
void IniFile_Reset(IniFile* file) {
  for (IniSection* s = file->sections; s != nullptr;) {
    for (IniKey* k = s->keys; k != nullptr;) {
      IniKey* next = k->next;
      delete k;
      k = next;
    }
    IniSection* next = s->next;
    delete s;
    s = next;
  }
  file->sections = nullptr;
  file->line = 0;
  file->dirty = false;
}

void IniFile_LoadFromString(IniFile* file, const char* text) {
  if (file == nullptr || text == nullptr) return;
  // Adds to whatever the document already holds and leaves dirty alone, since loading is not an
  // edit.
  Parse(file, std::string_view(text, std::strlen(text)));
}

IniSection* IniFile_FindSection(const IniFile* file, const char* section) {
  if (file == nullptr || section == nullptr) return nullptr;
  for (IniSection* s = file->sections; s != nullptr; s = s->next)
    if (s->name == section) return s;
  return nullptr;
}

IniKey* IniFile_FindKey(const IniFile* file, const char* section, const char* key) {
  // Only the first section of that name is searched; a key found solely in an older section of the
  // same name counts as missing.
  IniSection* s = IniFile_FindSection(file, section);
  if (s == nullptr || key == nullptr) return nullptr;
  for (IniKey* k = s->keys; k != nullptr; k = k->next)
    if (k->name == key) return k;
  return nullptr;
}

const char* IniFile_ReadString(const IniFile* file, const char* section, const char* key, const char* fallback) {
  const IniKey* k = IniFile_FindKey(file, section, key);
  // The pointer belongs to the key's string, so it must not be used after that key is rewritten or
  // deleted, or the document is reset.
  return k != nullptr ? k->value.c_str() : fallback;
}

int32_t IniFile_ReadNumber(const IniFile* file, const char* section, const char* key, int32_t fallback) {
  const IniKey* k = IniFile_FindKey(file, section, key);
  if (k == nullptr) return fallback;
  // A key that is present but holds no digits gives 0, not the fallback.
  const char* p = k->value.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Capped at each digit so that long numbers cannot overflow. The cap is one above the largest
    // int32_t because the negative range reaches that far: "-99999999999" gives -2147483648, while
    // the positive form is lowered to 2147483647 below.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int32_t>(value);
}

namespace {

constexpr const char* kCommandSection = "SYSTEM_COMMAND";

template <typename T>
void FreeList(T* item) {
  while (item != nullptr) {
    T* next = item->next;
    delete item;
    item = next;
  }
}

}  // namespace

bool IniFile_WriteString(IniFile* file, const char* section, const char* key, const char* value) {
  if (file == nullptr || section == nullptr || key == nullptr) return false;
  // Set before the command check, so a flush command writes a named file even when no key has
  // changed.
  file->dirty = true;
  if (std::strcmp(section, kCommandSection) == 0) {
    if (std::strcmp(key, "INI_FILE_FLUSH") == 0 && value != nullptr && std::strcmp(value, "NOW") == 0) {
      IniFile_Flush(file);
    }
    return true;
  }
  if (IniKey* existing = IniFile_FindKey(file, section, key)) {
    // A null value is stored as empty text; it does not delete the key.
    existing->value = value != nullptr ? value : "";
    return true;
  }
  IniSection* s = IniFile_FindSection(file, section);
  if (s == nullptr) {
    s = new IniSection;
    s->name = section;
    s->next = file->sections;
    file->sections = s;
  }
  IniKey* k = new IniKey;
  k->name = key;
  k->value = value != nullptr ? value : "";
  k->next = s->keys;
  s->keys = k;
  return true;
}

bool IniFile_DeleteKey(IniFile* file, const char* section, const char* key) {
  IniSection* s = IniFile_FindSection(file, section);
  if (s == nullptr || key == nullptr) return false;
  // link points at the pointer that leads to the current key, either the list head or the previous
  // key's next, so removing the first key needs no special case. One key goes per call, and an
  // older duplicate becomes visible again.
  for (IniKey** link = &s->keys; *link != nullptr; link = &(*link)->next) {
    if ((*link)->name != key) continue;
    IniKey* gone = *link;
    *link = gone->next;
    delete gone;
    file->dirty = true;
    return true;
  }
  return false;
}

bool IniFile_DeleteSection(IniFile* file, const char* section) {
  if (file == nullptr || section == nullptr) return false;
  for (IniSection** link = &file->sections; *link != nullptr; link = &(*link)->next) {
    if ((*link)->name != section) continue;
    IniSection* gone = *link;
    *link = gone->next;
    // The section does not free its keys when deleted, so they are released first.
    FreeList(gone->keys);
    delete gone;
    file->dirty = true;
    return true;
  }
  return false;
}

namespace {

// The part of a value the text holds: a read ends the value at its line's end, so what follows
// a line break would only merge with the next key's name and lose that key.
std::string_view WrittenValue(const std::string& value) {
  // With no line break the search gives npos and substr keeps the whole value. The view points
  // into value and must not outlive it.
  return std::string_view(value).substr(0, value.find_first_of("\r\n"));
}

}  // namespace

size_t IniFile_TextSize(const IniFile* file) {
  size_t size = 0;
  if (file == nullptr) return size;
  for (const IniSection* s = file->sections; s != nullptr; s = s->next) {
    // The 4 is for the brackets and CR LF; the 5 below is for '=', two quotes and CR LF. Section
    // "a" with x="1" takes 5 + 7 = 12 characters. These must change together with the text built
    // in IniFile_Flush.
    size += s->name.size() + 4;
    for (const IniKey* k = s->keys; k != nullptr; k = k->next) {
      size += k->name.size() + WrittenValue(k->value).size() + 5;
    }
  }
  return size;
}

std::string IniFile_Flush(IniFile* file) {
  std::string text;
  if (file == nullptr) return text;
  text.reserve(IniFile_TextSize(file));
  // The lists run newest first, so sections read as A, B are written as B, A.
  for (const IniSection* s = file->sections; s != nullptr; s = s->next) {
    text += '[';
    text += s->name;
    text += "]\r\n";
    for (const IniKey* k = s->keys; k != nullptr; k = k->next) {
      text += k->name;
      // Values are quoted even when empty, because a reload drops a key with nothing after its
      // '='.
      text += "=\"";
      text += WrittenValue(k->value);
      text += "\"\r\n";
    }
  }
  if (file->dirty && !file->fileName.empty()) {
    // The save-area writer creates the folders and replaces the file whole. A failed write leaves
    // the document changed, so the next flush (the close) tries again.
    const auto length = static_cast<int64_t>(text.size());
    if (File_WriteSaveFile(file->fileName.c_str(), text.data(), length)) file->dirty = false;
  }
  // The text is returned whether or not it was written; a write that failed shows only in dirty
  // staying set.
  return text;
}
