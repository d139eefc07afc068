#pragma once
// Shared helpers of the memory manager tests: scoped seams.
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "testkit/ConsoleCapture.h"
#include "runner/Platform/MemoryManager.h"

// Switches the pools on or off for one scope and restores the earlier state.
class ScopedPools {
 public:
  explicit ScopedPools(bool on) : was_(MemoryManager_EnablePools(on)) {}
  ~ScopedPools() { MemoryManager_EnablePools(was_); }

 private:
  bool was_;
};

// Records every failure report for one scope.
class ScopedFailureHandler {
 public:
  ScopedFailureHandler() : old_(MemoryManager_FailureHandler) {
    reports().clear();
    MemoryManager_FailureHandler = [](const char* text, int kind) {
      reports().push_back(std::to_string(kind) + ":" + text);
    };
  }
  ~ScopedFailureHandler() { MemoryManager_FailureHandler = old_; }
  static std::vector<std::string>& reports() {
    static std::vector<std::string> list;
    return list;
  }

 private:
  MemoryManagerFailureHandlerFn old_;
};
