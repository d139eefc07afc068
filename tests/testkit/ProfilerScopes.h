#pragma once
// Stands in for the profiler's scope hooks and records what the code under test opens: the
// runner phases in the order they open, each with the number of scopes (of any kind) around it.
// With `active` the profiler counts as recording for the recorder's life; without it, whatever
// switches the profiler on decides.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/ProfilerScope.h"

namespace testkit {

class ProfilerScopes {
 public:
  struct Phase {
    std::string name;
    int depth;
    bool operator==(const Phase&) const = default;
  };

  explicit ProfilerScopes(bool active = true) : saved_(Code_Seams()), wasActive_(g_ProfilerActive) {
    current_ = this;
    Code_Seams().profilerEnter = [](int32_t category, int32_t index) {
      ProfilerScopes& s = *current_;
      const char* name = category == kProfileCategoryPhase ? Profiler_PhaseName(index) : nullptr;
      if (name != nullptr) s.phases_.push_back({name, static_cast<int>(s.open_.size())});
      s.open_.push_back(name != nullptr ? name : "");
    };
    Code_Seams().profilerLeave = [] {
      if (!current_->open_.empty()) current_->open_.pop_back();
    };
    if (active) g_ProfilerActive = true;
  }
  ~ProfilerScopes() {
    Code_Seams() = saved_;
    g_ProfilerActive = wasActive_;
    current_ = nullptr;
  }
  ProfilerScopes(const ProfilerScopes&) = delete;
  ProfilerScopes& operator=(const ProfilerScopes&) = delete;

  // The recorder in force (for hooks of the test that cannot capture it).
  static ProfilerScopes& Current() { return *current_; }

  const std::vector<Phase>& Phases() const { return phases_; }
  // The phase names in the order each first opened.
  std::vector<std::string> FirstSeen() const {
    std::vector<std::string> out;
    for (const Phase& p : phases_) {
      bool seen = false;
      for (const std::string& name : out) seen = seen || name == p.name;
      if (!seen) out.push_back(p.name);
    }
    return out;
  }
  // The scopes open now, outermost first ("" for a scope that is not a phase).
  const std::vector<std::string>& Open() const { return open_; }

 private:
  static inline ProfilerScopes* current_ = nullptr;
  CodeSeams saved_;
  bool wasActive_;
  std::vector<Phase> phases_;
  std::vector<std::string> open_;
};

}  // namespace testkit
