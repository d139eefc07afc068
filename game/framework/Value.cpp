#include "game/framework/Value.h"

#include <climits>

#include "runner/Code/CountedArray.h"
#include "runner/Code/ValueConvert.h"

namespace xyl {

Value::Value(const char* text) {
  Clear(VALUE_UNSET);
  RValue_CreateString(&v_, text != nullptr ? text : "");
  v_.flags = 0;
}

namespace {

// row * 32000 + column stays within 32 bits (row and column not negative).
bool FitsPackedIndex(int32_t row, int32_t column) { return row <= (INT32_MAX - column) / ARRAY_INDEX_STRIDE; }

}  // namespace

double Value::real() const { return RValue_ToReal(&v_); }
int32_t Value::int32() const { return RValue_ToInt32(&v_); }
int64_t Value::int64() const { return RValue_ToInt64(&v_); }

Value Value::at(int32_t index) const {
  const RValue* element = RValue_ArrayElementRef(const_cast<RValue*>(&v_), index);
  return element != nullptr && element != &v_ ? Value(*element) : Value();
}

Value Value::at(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || column >= ARRAY_INDEX_STRIDE) {
    // Out of any array: let the runtime word the report.
    RValue_ArrayElementRef(const_cast<RValue*>(&v_), row < 0 ? -ARRAY_INDEX_STRIDE : ARRAY_INDEX_STRIDE - 1);
    return Value();
  }
  if (!FitsPackedIndex(row, column)) {
    // Past every row an array can have: reported with the row as given.
    RValue_ArrayElementRefAt(const_cast<RValue*>(&v_), row, column);
    return Value();
  }
  return at(row * ARRAY_INDEX_STRIDE + column);
}

void Value::set_at(int32_t index, const Value& v) { RValue_ArraySetElement(&v_, v.raw(), index); }

void Value::set_at(int32_t row, int32_t column, const Value& v) {
  if (row < 0 || column < 0 || column >= ARRAY_INDEX_STRIDE || !FitsPackedIndex(row, column)) return;
  set_at(row * ARRAY_INDEX_STRIDE + column, v);
}

void Value::ClearOwner(const RValue* from) {
  if (v_.pArray != nullptr && v_.pArray->owner == from) v_.pArray->owner = nullptr;
}

bool Value::SlowTruth() const { return RValue_ToBool(&v_); }

Value& Value::SlowIncrement() {
  RValue before;
  RValue_PostIncrement(&before, &v_);
  RValue_Free(&before);
  return *this;
}

Value operator%(const Value& a, const Value& b) {
  Value r(Value::Raw{});
  RValue_Mod(&r.v_, &a.v_, &b.v_);
  return r;
}

Value operator-(const Value& a) {
  if (a.is_number()) return Value(-a.v_.val);
  Value r(Value::Raw{});
  RValue_IntSub(&r.v_, 0, &a.v_);
  return r;
}

}  // namespace xyl
