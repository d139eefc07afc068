/*
 * Carries out the parts of Value that lean on the runtime: text construction, conversions, array
 * elements and the operators' slower paths. Element reads hand back copies, so changing a result
 * leaves the array alone. Writes by row and column are packed into one index first.
 */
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

double Value::real() const { return RValue_ToReal(&v_); }
int32_t Value::int32() const { return RValue_ToInt32(&v_); }
int64_t Value::int64() const { return RValue_ToInt64(&v_); }

Value Value::at(int32_t index) const {
  const RValue* element = RValue_ArrayElementRef(const_cast<RValue*>(&v_), index);
  // A lookup that answers with the value itself found no element; copying it would return the
  // whole value.
  return element != nullptr && element != &v_ ? Value(*element) : Value();
}

// By row and column, not packed: a read outside the array is reported with both as given.
Value Value::at(int32_t row, int32_t column) const {
  const RValue* element = RValue_ArrayElementRefAt(const_cast<RValue*>(&v_), row, column);
  return element != nullptr && element != &v_ ? Value(*element) : Value();
}

void Value::set_at(int32_t index, const Value& v) { RValue_ArraySetElement(&v_, v.raw(), index); }

void Value::set_at(int32_t row, int32_t column, const Value& v) {
  const int32_t index = ElementIndex2D(row, column);
  // A pair that packs to -1 is dropped without a report.
  if (index >= 0) set_at(index, v);
}

int32_t ElementIndex2D(int32_t row, int32_t column) {
  // Dividing the limit keeps the product from overflowing: with stride 32000, row 67108 takes
  // columns up to 27647, and [2, 5] gives 64005.
  const bool packs = row >= 0 && column >= 0 && column < ARRAY_INDEX_STRIDE &&
                     row <= (INT32_MAX - column) / ARRAY_INDEX_STRIDE;
  return packs ? row * ARRAY_INDEX_STRIDE + column : -1;
}

void Value::ClearOwner(const RValue* from) {
  // An array owned by another address keeps its owner.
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
