/*
 * Turns ds containers into hexadecimal text and back. Each writer puts a version, the sizes and
 * the values into a DsStream, a growing byte buffer, and ToHex makes the text. Each reader decodes
 * the text with FromHex, accepts the current version or the one before it, checks the sizes with
 * CanHold before it allocates, and reads the values into new storage. The container adopts that
 * storage only when everything was read, so a failed read leaves its contents alone; the map
 * differs, as it is cleared first. Maps also accept an older text that has no version.
 */
#include "runner/Support/DS_TextForm.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/TextHelpers.h"

namespace {

// A zero-filled array of n values (the number 0 each); null for n = 0.
RValue* NewValues(int64_t n) {
  if (n <= 0) return nullptr;
  return static_cast<RValue*>(MemAllocClear(sizeof(RValue) * static_cast<size_t>(n)));
}

// Also right for an array that was only partly read: the slots not reached are still the zero
// numbers that NewValues made.
void FreeValues(RValue* values, int64_t n) {
  if (values == nullptr) return;
  for (int64_t i = 0; i < n; ++i) RValue_Free(&values[i]);
  MemFree(values);
}

// Reads n values into a new array; null and false when the bytes are corrupt.
bool ReadValues(DsStream* stream, int64_t n, DsReadMode mode, RValue** out) {
  *out = nullptr;
  RValue* values = NewValues(n);
  for (int64_t i = 0; i < n; ++i) {
    if (!stream->ReadValue(&values[i], mode)) {
      FreeValues(values, n);
      return false;
    }
  }
  *out = values;
  // With n = 0 this succeeds with a null array, so callers have to go by the result and not by the
  // pointer.
  return true;
}

// The caller's legacy flag wins over the version in the text. Without it, a version other than the
// current one is the one just below, since OpenRecord lets no other through.
DsReadMode ModeFor(bool legacy, int32_t version, int32_t current) {
  if (legacy) return DS_READ_LEGACY;
  return version == current ? DS_READ_CURRENT : DS_READ_EARLIER;
}

// Decodes the text and reads the version; false when it is neither the current one nor the one below.
bool OpenRecord(DsStream* stream, const char* text, int32_t current, int32_t* version) {
  stream->FromHex(text);
  *version = stream->ReadInt32();
  return *version == current || *version == current - 1;
}

// The text form of values in order, as lists and stacks keep them: version, count, the values.
char* WriteCountedValues(int32_t version, const RValue* items, int32_t count) {
  DsStream s;
  s.WriteInt32(version);
  s.WriteInt32(count);
  for (int32_t i = 0; i < count; ++i) s.WriteValue(&items[i]);
  return s.ToHex();
}

// Reads that form back: a new array of *count values.
bool ReadCountedValues(const char* text, bool legacy, int32_t current, RValue** values, int32_t* count) {
  DsStream s;
  int32_t version = 0;
  if (!OpenRecord(&s, text, current, &version)) return false;
  const int32_t n = s.ReadInt32();
  if (!s.CanHold(n) || !ReadValues(&s, n, ModeFor(legacy, version, current), values)) return false;
  *count = n;
  return true;
}

}  // namespace

// ---- stream ---------------------------------------------------------------------------------

DsStream::~DsStream() {
  if (data_ != nullptr) MemFree(data_);
}

void DsStream::Reserve(size_t extra) {
  // Makes room for extra bytes after size_ but does not advance size_; the caller does that once
  // the bytes are in place.
  if (size_ + extra <= capacity_) return;
  // Capacity doubles from 64 until the request fits: 200 bytes into an empty stream go 64, 128,
  // 256.
  size_t capacity = capacity_ == 0 ? 64 : capacity_ * 2;
  while (capacity < size_ + extra) capacity *= 2;
  data_ = static_cast<uint8_t*>(MemRealloc(data_, capacity));
  capacity_ = capacity;
}

void DsStream::WriteBytes(const void* data, size_t n) {
  // An empty write can come with a null pointer, as from WriteText, and memcpy must not be given
  // one even for zero bytes.
  if (n == 0) return;
  Reserve(n);
  std::memcpy(data_ + size_, data, n);
  size_ += n;
}

// The platform is little-endian, like the records.
void DsStream::WriteInt32(int32_t v) { WriteBytes(&v, sizeof v); }
void DsStream::WriteInt64(int64_t v) { WriteBytes(&v, sizeof v); }
void DsStream::WriteDouble(double v) { WriteBytes(&v, sizeof v); }

void DsStream::WriteText(const char* text, int32_t length) {
  // Missing text is written as length 0 with no bytes after it. The length stands in front, so no
  // terminator is stored.
  if (text == nullptr || length < 0) length = 0;
  WriteInt32(length);
  WriteBytes(text, static_cast<size_t>(length));
}

void DsStream::WriteValue(const RValue* value) { WriteValueAt(value, 0); }

// Writes the kind as an int32 and then a payload whose size depends on the kind, so ReadValueAt
// must consume exactly the same bytes. A real takes 4 + 8 bytes, an int32 4 + 4, undefined just
// the 4 of its kind.
void DsStream::WriteValueAt(const RValue* value, int32_t depth) {
  const uint32_t kind = RValue_Kind(value);
  switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      WriteInt32(static_cast<int32_t>(kind));
      WriteDouble(value->val);
      return;
    case VALUE_STRING: {
      WriteInt32(static_cast<int32_t>(kind));
      const CountedString* s = value->pString;
      if (s == nullptr || s->text == nullptr) {
        WriteText(nullptr, 0);
      } else {
        WriteText(s->text, s->length);
      }
      return;
    }
    case VALUE_ARRAY: {
      WriteInt32(static_cast<int32_t>(kind));
      const CountedArray* array = value->pArray;
      // An array that holds itself would nest forever (and, held twice, double at every level): it
      // is cut to no rows where it comes round again, and any array below the depth limit.
      if (array == nullptr || depth >= DS_MAX_ARRAY_DEPTH || std::find(path_, path_ + depth, array) != path_ + depth) {
        WriteInt32(0);
        return;
      }
      // path_ holds the arrays that are open from the outermost one down to this depth. Nothing is
      // removed afterwards: a sibling at the same depth overwrites the entry, and the search looks
      // only below its own depth. An array held twice side by side is therefore written in full
      // both times.
      path_[depth] = array;
      // Rows may differ in length, so each carries its own: rows of 3 and 0 items are written as
      // 2, then 3 and three values, then 0.
      WriteInt32(array->rowCount);
      for (int32_t r = 0; r < array->rowCount; ++r) {
        const ArrayRow& row = array->rows[r];
        WriteInt32(row.length);
        for (int32_t i = 0; i < row.length; ++i) WriteValueAt(&row.items[i], depth + 1);
      }
      return;
    }
    case VALUE_PTR:
      WriteInt32(static_cast<int32_t>(kind));
      WriteInt64(value->v64);
      return;
    case VALUE_UNDEFINED:
      WriteInt32(static_cast<int32_t>(kind));
      return;
    case VALUE_INT32:
      WriteInt32(static_cast<int32_t>(kind));
      WriteInt32(value->v32);
      return;
    case VALUE_INT64:
      WriteInt32(static_cast<int32_t>(kind));
      WriteInt64(value->v64);
      return;
    default:
      // Such a value is its kind word alone. The reader takes no payload for it either, so the
      // values after it stay in step.
      WriteInt32(static_cast<int32_t>(kind));
      DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int32_t>(value->kind));
      return;
  }
}

// Two digits per byte, high half first: the int32 1, stored low byte first, becomes 01000000. An
// empty stream gives an empty text. The new text belongs to the caller.
char* DsStream::ToHex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  auto* text = static_cast<char*>(MemAlloc(size_ * 2 + 1));
  for (size_t i = 0; i < size_; ++i) {
    text[2 * i] = kDigits[data_[i] >> 4];
    text[2 * i + 1] = kDigits[data_[i] & 0xF];
  }
  text[size_ * 2] = '\0';
  return text;
}

// Starts the stream afresh but keeps its buffer. Decoding stops at the first pair that is not two
// hex digits, so 0A1 gives the single byte 0A and a null text gives none. The second digit is
// looked at only if the first is valid, which keeps the scan from passing the terminator.
void DsStream::FromHex(const char* text) {
  size_ = 0;
  position_ = 0;
  announced_ = 0;
  corrupt = false;
  if (text == nullptr) return;
  size_t pairs = 0;
  while (HexDigitValue(text[2 * pairs]) >= 0 && HexDigitValue(text[2 * pairs + 1]) >= 0) ++pairs;
  Reserve(pairs);
  for (size_t i = 0; i < pairs; ++i) {
    data_[i] = static_cast<uint8_t>(HexDigitValue(text[2 * i]) << 4 | HexDigitValue(text[2 * i + 1]));
  }
  size_ = pairs;
}

// When too few bytes are left, the rest is given up as well: with 2 bytes left, an int32 reads as
// 0 and so does each later field. corrupt is not set for this.
bool DsStream::ReadBytes(void* out, size_t n) {
  if (Remaining() < n) {
    // A field cut short reads as zero; nothing beyond the decoded bytes is touched.
    std::memset(out, 0, n);
    position_ = size_;
    return false;
  }
  std::memcpy(out, data_ + position_, n);
  position_ += n;
  return true;
}

int32_t DsStream::ReadInt32() {
  // No initial value is needed, because ReadBytes fills v on success and on failure alike.
  int32_t v;
  ReadBytes(&v, sizeof v);
  return v;
}

int64_t DsStream::ReadInt64() {
  int64_t v;
  ReadBytes(&v, sizeof v);
  return v;
}

double DsStream::ReadDouble() {
  double v;
  ReadBytes(&v, sizeof v);
  return v;
}

char* DsStream::ReadText(int32_t* length) {
  *length = 0;
  const int32_t count = ReadInt32();
  // Only a negative length gives null, which callers treat as failure; an empty text is a real,
  // terminated string.
  if (count < 0) {
    corrupt = true;
    return nullptr;
  }
  // A length beyond the end is cut to what is left: 100 with 12 bytes remaining gives a text of
  // 12.
  const size_t n = static_cast<size_t>(count) < Remaining() ? static_cast<size_t>(count) : Remaining();
  auto* text = static_cast<char*>(MemAlloc(n + 1));
  if (n > 0) std::memcpy(text, data_ + position_, n);
  text[n] = '\0';
  position_ += n;
  *length = static_cast<int32_t>(n);
  return text;
}

bool DsStream::ReadValue(RValue* value, DsReadMode mode) { return ReadValueAt(value, mode, 0); }

bool DsStream::ReadArray(RValue* value, DsReadMode mode, int32_t depth) {
  // The array is attached to the value before anything is read, so after a failure the part
  // already built is released together with the value.
  RValue_SetNewArray(value);
  const int32_t rows = ReadInt32();
  // At the depth limit the writer cuts an array to no rows; only rows there are refused.
  if (!CanHold(rows) || (depth >= DS_MAX_ARRAY_DEPTH && rows != 0)) {
    corrupt = true;
    return false;
  }
  CountedArray* array = value->pArray;
  if (!CountedArray_GrowRows(array, rows)) {
    corrupt = true;
    return false;
  }
  // announced_ tallies the rows and items that counts have promised and that are not yet begun.
  // With 2 rows it rises by 2, drops to 1 as the first row starts, rises to 4 for a length of 3
  // and drops to 3 at the first item. A fully read array leaves it where it was.
  announced_ += rows;
  const DsReadMode itemMode = mode == DS_READ_EARLIER ? DS_READ_EARLIER : DS_READ_CURRENT;
  for (int32_t r = 0; r < rows; ++r) {
    --announced_;
    const int32_t length = ReadInt32();
    if (!CanHold(length)) {
      corrupt = true;
      return false;
    }
    if (!CountedArray_GrowRow(&array->rows[r], length)) {
      corrupt = true;
      return false;
    }
    announced_ += length;
    for (int32_t i = 0; i < length; ++i) {
      --announced_;
      if (!ReadValueAt(&array->rows[r].items[i], itemMode, depth + 1)) return false;
    }
  }
  return !corrupt;
}

bool DsStream::ReadValueAt(RValue* value, DsReadMode mode, int32_t depth) {
  // Undefined is the result wherever nothing is stored below, as for an unsupported kind. Such a
  // kind still returns true; false is for bytes that cannot be followed any further.
  RValue_SetUndefined(value);
  const int32_t kindWord = ReadInt32();
  if (mode == DS_READ_LEGACY) {
    // A legacy value has a number and a text whatever its kind. The number is read only to get
    // past it, and the result is a string even where the kind word says otherwise.
    ReadDouble();
    int32_t length = 0;
    char* text = ReadText(&length);
    if (text == nullptr) return false;
    RValue_SetStringTakeText(value, text, length);
    return true;
  }
  // Nested marks are never part of a text: a marked kind word from an edited text is read unmarked.
  const uint32_t kind = static_cast<uint32_t>(kindWord) & VALUE_KIND_MASK;
  switch (kind) {
    case VALUE_REAL:
      RValue_SetReal(value, ReadDouble());
      return true;
    case VALUE_STRING: {
      int32_t length = 0;
      char* text = ReadText(&length);
      if (text == nullptr) return false;
      RValue_SetStringTakeText(value, text, length);
      return true;
    }
    case VALUE_ARRAY:
      return ReadArray(value, mode, depth);
    default:
      break;
  }
  if (mode == DS_READ_EARLIER) {
    // Older records carry no payload for the other kinds: the kind stays, the payload is zero.
    if (kind <= VALUE_ITERATOR || kind == VALUE_UNSET) {
      // Reals, strings and arrays were dealt with above, so this is for the rest: a bool from an
      // older record comes back as false. A kind outside the accepted range stays undefined.
      value->v64 = 0;
      value->flags = 0;
      value->kind = kind;
    }
    return true;
  }
  switch (kind) {
    case VALUE_BOOL:
      // The payload is a double, as WriteValueAt stores it for bools too. The fields can be set
      // directly because the value is undefined here and holds nothing to release.
      value->val = ReadDouble();
      value->kind = VALUE_BOOL;
      return true;
    case VALUE_PTR:
      value->v64 = ReadInt64();
      value->kind = VALUE_PTR;
      return true;
    case VALUE_UNDEFINED:
      return true;
    case VALUE_INT32:
      RValue_SetInt32(value, ReadInt32());
      return true;
    case VALUE_INT64:
      RValue_SetInt64(value, ReadInt64());
      return true;
    default:
      DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", kindWord);
      return true;
  }
}

// ---- stack ----------------------------------------------------------------------------------

char* CDS_Stack::WriteToString() const { return WriteCountedValues(DS_VERSION_STACK, items, count); }

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
  RValue* values = nullptr;
  int32_t n = 0;
  if (!ReadCountedValues(text, legacy, DS_VERSION_STACK, &values, &n)) return false;
  AdoptItems(values, n);
  return true;
}

// ---- queue ----------------------------------------------------------------------------------

char* CDS_Queue::WriteToString() const {
  DsStream s;
  s.WriteInt32(DS_VERSION_QUEUE);
  // The whole array is written, not just the part between head and tail, so both positions stay
  // valid on reading: head 2, tail 5 and capacity 8 give eight values.
  s.WriteInt32(tail);
  s.WriteInt32(head);
  s.WriteInt32(capacity);
  for (int32_t i = 0; i < capacity; ++i) s.WriteValue(&items[i]);
  return s.ToHex();
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
  DsStream s;
  int32_t version = 0;
  if (!OpenRecord(&s, text, DS_VERSION_QUEUE, &version)) return false;
  // Read in the order written, tail before head. The numbers 3, 5, 8 thus mean head 5 beyond tail
  // 3 and are refused.
  const int32_t newTail = s.ReadInt32();
  const int32_t newHead = s.ReadInt32();
  const int32_t newCapacity = s.ReadInt32();
  // head <= tail <= capacity, or the queue would read and write outside its array.
  if (newHead < 0 || newHead > newTail || newTail > newCapacity || !s.CanHold(newCapacity)) return false;
  RValue* values = nullptr;
  if (!ReadValues(&s, newCapacity, ModeFor(legacy, version, DS_VERSION_QUEUE), &values)) return false;
  AdoptItems(values, newTail, newHead, newCapacity);
  return true;
}

// ---- list -----------------------------------------------------------------------------------

char* CDS_List::WriteToString() const { return WriteCountedValues(DS_VERSION_LIST, items, count); }

bool CDS_List::ReadFromString(const char* text, bool legacy) {
  RValue* values = nullptr;
  int32_t n = 0;
  if (!ReadCountedValues(text, legacy, DS_VERSION_LIST, &values, &n)) return false;
  AdoptItems(values, n);
  return true;
}

// ---- priority -------------------------------------------------------------------------------

char* CDS_Priority::WriteToString() const {
  DsStream s;
  s.WriteInt32(DS_VERSION_PRIORITY);
  s.WriteInt32(count);
  // The priorities come first as a block, then the values; a pair is matched by position alone.
  for (int32_t i = 0; i < count; ++i) s.WriteValue(&priorities[i]);
  for (int32_t i = 0; i < count; ++i) s.WriteValue(&values[i]);
  return s.ToHex();
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
  DsStream s;
  int32_t version = 0;
  if (!OpenRecord(&s, text, DS_VERSION_PRIORITY, &version)) return false;
  const int32_t n = s.ReadInt32();
  // There are two arrays of n values, and the product is taken in 64 bits because 1500000000 * 2
  // does not fit in 32.
  if (!s.CanHold(int64_t{n} * 2)) return false;
  const DsReadMode mode = ModeFor(legacy, version, DS_VERSION_PRIORITY);
  RValue* newPriorities = nullptr;
  RValue* newValues = nullptr;
  if (!ReadValues(&s, n, mode, &newPriorities)) return false;
  if (!ReadValues(&s, n, mode, &newValues)) {
    FreeValues(newPriorities, n);
    return false;
  }
  // AdoptItems takes the values first, the reverse of the order in the text.
  AdoptItems(newValues, newPriorities, n);
  return true;
}

// ---- grid -----------------------------------------------------------------------------------

char* CDS_Grid::WriteToString() const {
  DsStream s;
  s.WriteInt32(DS_VERSION_GRID);
  s.WriteInt32(width);
  s.WriteInt32(height);
  // A grid without rows has no cells however wide it is (a text can say 2^31 columns).
  for (int32_t x = 0; height > 0 && x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) s.WriteValue(Cell(x, y));
  }
  return s.ToHex();
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
  DsStream s;
  int32_t version = 0;
  if (!OpenRecord(&s, text, DS_VERSION_GRID, &version)) return false;
  const int32_t w = s.ReadInt32();
  const int32_t h = s.ReadInt32();
  // The product needs 64 bits: 65536 by 65536 would come out as 0 in 32.
  if (!SizeIsValid(w, h) || !s.CanHold(int64_t{w} * h)) return false;
  const DsReadMode mode = ModeFor(legacy, version, DS_VERSION_GRID);
  const int64_t n = int64_t{w} * h;
  RValue* newCells = NewValues(n);
  for (int32_t x = 0; h > 0 && x < w; ++x) {
    for (int32_t y = 0; y < h; ++y) {
      // The text runs down each column, while the cells lie row by row. In a grid 2 wide and 3
      // high, the third value is (0, 2) and goes to cell 4, and the fourth is (1, 0) and goes to
      // cell 1.
      if (!s.ReadValue(&newCells[x + int64_t{y} * w], mode)) {
        FreeValues(newCells, n);
        return false;
      }
    }
  }
  AdoptCells(newCells, w, h);
  return true;
}

// ---- map ------------------------------------------------------------------------------------

char* CDS_Map::WriteToString() const {
  DsStream s;
  s.WriteInt32(DS_VERSION_MAP);
  s.WriteInt32(table->count);
  // mask is the highest bucket number, hence the <=. Pairs come out in bucket order, and their
  // number must match the count written above, which the reader relies on.
  for (int32_t b = 0; b <= table->mask; ++b) {
    for (DsHashNode* node = table->buckets[b].first; node != nullptr; node = node->next) {
      s.WriteValue(&node->entry.key);
      s.WriteValue(&node->entry.value);
    }
  }
  return s.ToHex();
}

namespace {

// One field of the oldest map text: up to the next ',' or ':' or the end.
struct OldField {
  const char* start;
  size_t length;
};

// The field points into the text and is not terminated, so length must be used. pos is left on the
// separator, and the caller steps over it.
OldField TakeField(const char* text, size_t* pos) {
  OldField f{text + *pos, 0};
  while (text[*pos] != '\0' && text[*pos] != ',' && text[*pos] != ':') ++*pos;
  f.length = static_cast<size_t>(text + *pos - f.start);
  return f;
}

// A number field: 16 hexadecimal digits, the double's most significant byte first.
bool DecodeOldNumber(const OldField& f, RValue* out) {
  // 3FF0000000000000 decodes to 1.0. The digits run from the high byte down, the opposite of the
  // doubles in a DsStream record.
  if (f.length != 16) return false;
  uint64_t bits = 0;
  for (size_t i = 0; i < 16; ++i) {
    const int d = HexDigitValue(f.start[i]);
    if (d < 0) return false;
    bits = bits << 4 | static_cast<uint64_t>(d);
  }
  double v;
  std::memcpy(&v, &bits, sizeof v);
  RValue_SetReal(out, v);
  return true;
}

bool DecodeOldString(const OldField& f, RValue* out) {
  // Two digits make one character, so 4142 is AB and an odd length is malformed. An empty field is
  // an empty string.
  if (f.length % 2 != 0) return false;
  auto* text = static_cast<char*>(MemAlloc(f.length / 2 + 1));
  for (size_t i = 0; i < f.length / 2; ++i) {
    const int hi = HexDigitValue(f.start[2 * i]);
    const int lo = HexDigitValue(f.start[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      MemFree(text);
      return false;
    }
    text[i] = static_cast<char>(hi << 4 | lo);
  }
  text[f.length / 2] = '\0';
  RValue_SetStringTakeText(out, text, static_cast<int32_t>(f.length / 2));
  return true;
}

// Entries without version: "type:key,value," ... ; a malformed entry ends the read.
bool ReadOldestMapText(CDS_Map* map, const char* text) {
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
  size_t pos = 0;
  bool ok = true;
  RValue key, value;
  RValue_InitUnset(&key);
  RValue_InitUnset(&value);
  while (text[pos] != '\0') {
    // Bit 0 of the digit says that the key is a string, bit 1 that the value is. In
    // 1:6162,3FF0000000000000, the key is the string ab and the value the number 1.
    const int type = text[pos] - '0';
    if (type < 0 || type > 3 || text[pos + 1] != ':') {
      ok = false;
      break;
    }
    pos += 2;
    const OldField keyField = TakeField(text, &pos);
    if (text[pos] != '\0') ++pos;
    const OldField valueField = TakeField(text, &pos);
    const bool keyOk = (type & 1) != 0 ? DecodeOldString(keyField, &key) : DecodeOldNumber(keyField, &key);
    const bool valueOk =
        (type & 2) != 0 ? DecodeOldString(valueField, &value) : DecodeOldNumber(valueField, &value);
    // Entries linked before the malformed one stay in the map although the result is false.
    if (!keyOk || !valueOk) {
      ok = false;
      break;
    }
    map->LinkNew(&key, &value, DsMap_HashKey(&key));
    if (text[pos] == '\0') break;
    ++pos;
  }
  RValue_Free(&key);
  RValue_Free(&value);
  return ok;
}

}  // namespace

bool CDS_Map::ReadFromString(const char* text, bool /*legacy*/) {
  Clear();
  // A colon in second place tells the oldest form apart, since a hexadecimal text has a digit
  // there.
  if (text != nullptr && text[0] != '\0' && text[1] == ':') return ReadOldestMapText(this, text);
  DsStream s;
  int32_t version = 0;
  if (!OpenRecord(&s, text, DS_VERSION_MAP, &version)) return false;
  const int32_t n = s.ReadInt32();
  if (!s.CanHold(int64_t{n} * 2)) return false;
  // Filled aside, so a corrupt text leaves the map empty rather than half read.
  CDS_Map scratch(table->mask + 1);
  RValue key, value;
  RValue_InitUnset(&key);
  RValue_InitUnset(&value);
  bool ok = true;
  for (int32_t i = 0; i < n && ok; ++i) {
    // Both accepted versions are read in the current layout here. A key that fails to read ends
    // the loop before its value is tried.
    ok = s.ReadValue(&key, DS_READ_CURRENT) && s.ReadValue(&value, DS_READ_CURRENT);
    if (ok) scratch.Insert(&key, &value, nullptr);
  }
  RValue_Free(&key);
  RValue_Free(&value);
  if (!ok) return false;
  // The map takes the filled table and scratch is left with the cleared one.
  std::swap(table, scratch.table);
  return true;
}
