// The test programs' main. An area whose suites share one costly set-up between their tests (a
// game played once, its pictures checked by several tests) is split into shards by whole suites:
// with KW_SUITE_SHARDS and KW_SUITE_SHARD set, each suite runs in one shard only, so no two shards
// repeat the same set-up, as Google Test's own sharding (by test) would.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Parses a whole decimal number; false for anything else.
bool ParseCount(const char* text, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 1 << 20) return false;
  *out = static_cast<int>(value);
  return true;
}

// Narrows the filter to this shard's suites; false when the shard settings make no sense.
bool KeepSuitesTogether() {
  const char* total = std::getenv("KW_SUITE_SHARDS");
  const char* index = std::getenv("KW_SUITE_SHARD");
  if (total == nullptr && index == nullptr) return true;
  int shards = 0, shard = 0;
  if (total == nullptr || index == nullptr || !ParseCount(total, &shards) || !ParseCount(index, &shard) ||
      shard >= shards) {
    std::fprintf(stderr, "KW_SUITE_SHARDS and KW_SUITE_SHARD must both be set, with 0 <= shard < shards\n");
    return false;
  }
  // A filter given by hand picks its own tests: the shard would have to intersect with it.
  if (GTEST_FLAG_GET(filter) != "*") return true;
  // Every shard makes the same split: the suites with the most tests first, each to the shard
  // with the fewest tests so far (the lowest such shard on a tie).
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::vector<int> suites(static_cast<size_t>(unit.total_test_suite_count()));
  for (size_t i = 0; i < suites.size(); ++i) suites[i] = static_cast<int>(i);
  std::stable_sort(suites.begin(), suites.end(), [&](int a, int b) {
    return unit.GetTestSuite(a)->total_test_count() > unit.GetTestSuite(b)->total_test_count();
  });
  std::vector<int> load(static_cast<size_t>(shards), 0);
  std::string filter;
  for (const int suite : suites) {
    const auto least = std::min_element(load.begin(), load.end());
    *least += unit.GetTestSuite(suite)->total_test_count();
    if (least - load.begin() != shard) continue;
    if (!filter.empty()) filter += ':';
    filter += unit.GetTestSuite(suite)->name();
    filter += ".*";
  }
  // More shards than suites: this one runs nothing.
  GTEST_FLAG_SET(filter, filter.empty() ? "-*" : filter);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  if (!KeepSuitesTogether()) return 1;
  return RUN_ALL_TESTS();
}
