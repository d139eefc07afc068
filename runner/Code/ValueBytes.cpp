/*
 * Flattens a script value into typed stream fields and rebuilds it, and supplies a growable memory
 * block that serves as such a stream. A value is its 32-bit kind word followed by the payload that
 * kind selects; arrays recurse through rows and items, so writer and reader must agree field by
 * field. The writer carries the list of arrays it is inside to stop cycles, while the reader
 * carries only a depth and leaves the reason for a failure in the stream. The memory stream
 * appends at its end and reads from a separate position, so written data can be read back from the
 * start.
 */
#include "runner/Code/ValueBytes.h"

#include <cstring>

#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the encoding is little-endian");

// ---- memory stream ------------------------------------------------------------------------

ValueMemoryStream::ValueMemoryStream(const uint8_t* data, size_t size) { Append(data, size); }

ValueMemoryStream::~ValueMemoryStream() {
  if (data_ != nullptr) MemoryManager_Free(data_);
}

// Capacity starts at 64 and doubles until the new bytes fit. With 60 bytes held in 64, adding 100
// needs 160, so it goes 128, then 256.
void ValueMemoryStream::Append(const void* bytes, size_t count) {
  if (count == 0) return;
  if (size_ + count > capacity_) {
    size_t grown = capacity_ < 64 ? 64 : capacity_ * 2;
    while (grown < size_ + count) grown *= 2;
    data_ = static_cast<uint8_t*>(MemoryManager_Realloc(data_, grown, __FILE__, __LINE__));
    capacity_ = grown;
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

// A read that does not fit also moves the position to the end, so later reads fail too instead of
// resuming in the middle of a field.
bool ValueMemoryStream::Take(void* bytes, size_t count) {
  if (count > Remaining()) {
    readPos_ = size_;
    return false;
  }
  std::memcpy(bytes, data_ + readPos_, count);
  readPos_ += count;
  return true;
}

void ValueMemoryStream::WriteS32(int32_t n) { Append(&n, sizeof n); }
void ValueMemoryStream::WriteF64(double d) { Append(&d, sizeof d); }
void ValueMemoryStream::WriteS64(int64_t n) { Append(&n, sizeof n); }
void ValueMemoryStream::WriteString(const char* text) {
  // A missing text is written as the one-character text 0x04, as buffers do.
  static const char kMissing[] = "\x04";
  if (text == nullptr) text = kMissing;
  Append(text, std::strlen(text) + 1);
}
bool ValueMemoryStream::ReadS32(int32_t* n) { return Take(n, sizeof *n); }
bool ValueMemoryStream::ReadF64(double* d) { return Take(d, sizeof *d); }
bool ValueMemoryStream::ReadS64(int64_t* n) { return Take(n, sizeof *n); }
// The text is not copied: it points into the block, so an append that reallocates the block
// invalidates it.
bool ValueMemoryStream::ReadString(const char** text) {
  // The search stops at the last byte held, so a text without its NUL fails instead of running
  // past the data.
  const void* nul = Remaining() > 0 ? std::memchr(data_ + readPos_, 0, Remaining()) : nullptr;
  if (nul == nullptr) {
    readPos_ = size_;
    return false;
  }
  *text = reinterpret_cast<const char*>(data_ + readPos_);
  readPos_ = static_cast<size_t>(static_cast<const uint8_t*>(nul) - data_) + 1;
  return true;
}

// ---- value encoding -----------------------------------------------------------------------

namespace {

// The arrays being written, outermost first: path[d] holds the array at depth d.
using WritePath = const CountedArray* [VALUE_ARRAY_NESTING_LIMIT];

// Compares identity, and only with the arrays enclosing this one. An array held twice side by side
// is no cycle and is written in full both times.
bool OnWritePath(const WritePath& path, int depth, const CountedArray* array) {
  for (int d = 0; d < depth; ++d)
    if (path[d] == array) return true;
  return false;
}

void WriteValue(const RValue* v, IValueStream* stream, WritePath& path, int depth) {
  // What the reader would refuse is not written, so a saved value always loads back; an array
  // inside itself is cut at once (a cycle held twice would otherwise double at every level).
  if (v->kind == VALUE_ARRAY &&
      (depth >= VALUE_ARRAY_NESTING_LIMIT || (v->pArray != nullptr && OnWritePath(path, depth, v->pArray)))) {
    stream->WriteS32(static_cast<int32_t>(VALUE_UNDEFINED));
    return;
  }
  // The whole kind word selects the payload: a marked number writes nothing more.
  stream->WriteS32(static_cast<int32_t>(v->kind));
  switch (v->kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      stream->WriteF64(v->val);
      break;
    case VALUE_STRING:
      stream->WriteString(RValue_GetText(v));
      break;
    case VALUE_ARRAY: {
      const CountedArray* array = v->pArray;
      // A null array is written as one with zero rows, so it reads back as an empty array.
      const int32_t rows = array != nullptr ? array->rowCount : 0;
      stream->WriteS32(rows);
      // The limit check above keeps this index in range. Siblings overwrite the entry, which is
      // fine because only entries below the current depth are searched.
      path[depth] = array;
      for (int32_t r = 0; r < rows; ++r) {
        const ArrayRow& row = array->rows[r];
        stream->WriteS32(row.length);
        for (int32_t i = 0; i < row.length; ++i) WriteValue(&row.items[i], stream, path, depth + 1);
      }
      break;
    }
    case VALUE_PTR:
      stream->WriteS64(static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr)));
      break;
    case VALUE_INT32:
      stream->WriteS32(v->v32);
      break;
    case VALUE_INT64:
      stream->WriteS64(v->v64);
      break;
    // Other kinds are the kind word alone; the reader's default case likewise consumes nothing
    // more, which keeps the two in step.
    default:
      break;
  }
}

}  // namespace

void RValue_WriteToBuffer(const RValue* v, IValueStream* stream) {
  // Needs no initial values: each level sets its own entry before going deeper.
  WritePath path;
  WriteValue(v, stream, path, 0);
}

namespace {

bool Fail(IValueStream* stream, const char* why) {
  stream->failure = why;
  return false;
}

bool ReadValue(RValue* v, IValueStream* stream, int depth) {
  // Cleared first, so a kind without payload does not keep whatever v held before.
  v->v64 = 0;
  int32_t word = 0;
  if (!stream->ReadS32(&word)) {
    v->kind = VALUE_UNDEFINED;
    return Fail(stream, "value data ends early");
  }
  v->kind = static_cast<uint32_t>(word);
  switch (v->kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      if (!stream->ReadF64(&v->val)) return Fail(stream, "value data ends early");
      return true;
    case VALUE_STRING: {
      // The kind already says string, so the pointer must be null before RValue_SetString sees the
      // value.
      v->pString = nullptr;
      const char* text = nullptr;
      if (!stream->ReadString(&text)) {
        RValue_SetString(v, "");
        return Fail(stream, "value data ends early");
      }
      RValue_SetString(v, text);
      return true;
    }
    case VALUE_ARRAY: {
      CountedArray* array = CountedArray_Create(v);
      // Attached before anything else is read or checked, so that every failure below leaves the
      // partly filled array reachable from v.
      v->pArray = array;
      if (depth >= VALUE_ARRAY_NESTING_LIMIT) return Fail(stream, "value data nests arrays too deeply");
      // Counts are checked against the bytes left before the array grows: with 20 bytes left, at
      // most 5 rows are accepted.
      int32_t rows = 0;
      if (!stream->ReadS32(&rows)) return Fail(stream, "value data ends early");
      // Every row needs at least its 4-byte length.
      if (rows < 0 || static_cast<size_t>(rows) > stream->Remaining() / 4)
        return Fail(stream, "value data has a bad array row count");
      if (!CountedArray_GrowRows(array, rows)) return Fail(stream, "value data array cannot be held");
      for (int32_t r = 0; r < rows; ++r) {
        int32_t length = 0;
        if (!stream->ReadS32(&length)) return Fail(stream, "value data ends early");
        // Every item needs at least its 4-byte kind word.
        if (length < 0 || static_cast<size_t>(length) > stream->Remaining() / 4)
          return Fail(stream, "value data has a bad array row length");
        if (!CountedArray_GrowRow(&array->rows[r], length)) return Fail(stream, "value data array cannot be held");
        for (int32_t i = 0; i < length; ++i)
          if (!ReadValue(&array->rows[r].items[i], stream, depth + 1)) return false;
      }
      return true;
    }
    case VALUE_PTR: {
      // Saved addresses mean nothing in this process: never revive them.
      int64_t ignored = 0;
      // The eight bytes are still consumed, or the next field would be read from the wrong place.
      const bool ok = stream->ReadS64(&ignored);
      v->ptr = nullptr;
      return ok ? true : Fail(stream, "value data ends early");
    }
    case VALUE_INT32:
      if (!stream->ReadS32(&v->v32)) return Fail(stream, "value data ends early");
      return true;
    case VALUE_INT64:
      if (!stream->ReadS64(&v->v64)) return Fail(stream, "value data ends early");
      return true;
    default:
      return true;
  }
}

}  // namespace

bool RValue_ReadFromBuffer(RValue* v, IValueStream* stream) {
  stream->failure = nullptr;
  return ReadValue(v, stream, 0);
}
