// The in-place quicksort behind Array.prototype.sort and its two comparisons: the default one
// (undefined last, the rest by their text) and the caller's comparison function.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "runner/Javascript/JS_Standard.h"

namespace {

void Swap(RValue* values, int32_t a, int32_t b) {
  if (a != b) std::swap(values[a], values[b]);
}

}  // namespace

int32_t JS_QuickSort(RValue* values, int32_t first, int32_t last, void* context, JS_SortCompare compare) {
  // The ranges still to sort, the next one on top. Sorting the lower range before the upper one
  // keeps the comparisons in the order of the recursive form, while an input that partitions
  // badly (every element equal to the pivot) grows this list instead of the machine stack.
  std::vector<std::pair<int32_t, int32_t>> pending;
  pending.emplace_back(first, last);
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    while (lo < hi) {
      Swap(values, lo + (hi - lo) / 2, lo);
      int32_t i = lo;
      for (int32_t j = lo + 1; j <= hi; ++j) {
        const int32_t answer = compare(context, &values[j], &values[lo]);
        if (answer == JS_SORT_CONVERSION_FAILED || answer == JS_SORT_EXCEPTION) return answer;
        if (answer < 0) Swap(values, ++i, j);
      }
      Swap(values, lo, i);
      if (i + 1 < hi) pending.emplace_back(i + 1, hi);
      hi = i - 1;
    }
  }
  return 0;
}

int32_t JS_SortCompareDefault(void*, const RValue* a, const RValue* b) {
  // Missing elements go after the undefined ones, which go after every value.
  if (RValue_Kind(a) == VALUE_UNSET) return 1;
  if (RValue_Kind(b) == VALUE_UNSET) return -1;
  if (RValue_Kind(a) == VALUE_UNDEFINED) return 1;
  if (RValue_Kind(b) == VALUE_UNDEFINED) return -1;
  JS_Temp x;
  JS_Temp y;
  int32_t answer = JS_ToString(&x.v, a);
  if (answer == JS_DONE) answer = JS_ToString(&y.v, b);
  if (answer == JS_EXCEPTION) return JS_SORT_EXCEPTION;
  if (answer != JS_DONE) return JS_SORT_CONVERSION_FAILED;
  const int order = std::strcmp(x.Text(), y.Text());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int32_t JS_SortCompareUser(void* context, const RValue* a, const RValue* b) {
  TBObjectBase* function = JS_AsObject(static_cast<const RValue*>(context));
  if (!JS_IsFunctionObject(function)) return JS_SORT_CONVERSION_FAILED;
  // A missing element is no value the function could be handed: missing ones go last, as in the
  // default comparison, without a call.
  if (RValue_Kind(a) == VALUE_UNSET) return 1;
  if (RValue_Kind(b) == VALUE_UNSET) return -1;
  // Undefined ones go after every value, before the missing ones, also without a call: a function
  // over numbers answers NaN for them, which would leave them (and values past them) anywhere.
  if (RValue_Kind(a) == VALUE_UNDEFINED) return 1;
  if (RValue_Kind(b) == VALUE_UNDEFINED) return -1;
  RValue args[2];
  RValue_CopyConstruct(&args[0], a);
  RValue_CopyConstruct(&args[1], b);
  JS_Temp answer;
  RValue_SetUndefined(&answer.v);
  const int32_t called = JS_CallChecked(nullptr, &answer.v, function, 2, args);
  RValue_Free(&args[0]);
  RValue_Free(&args[1]);
  if (called == JS_EXCEPTION) return JS_SORT_EXCEPTION;
  JS_Temp number;
  const int32_t converted = JS_ToNumber(&number.v, &answer.v);
  if (converted == JS_EXCEPTION) return JS_SORT_EXCEPTION;
  if (converted != JS_DONE || RValue_Kind(&number.v) != VALUE_REAL) return JS_SORT_CONVERSION_FAILED;
  const double d = number.v.val;
  if (std::isnan(d)) return -1;
  const double truncated = std::trunc(d);
  return truncated < 0 ? -1 : (truncated > 0 ? 1 : 0);
}
