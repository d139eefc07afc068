#pragma once
// A profiler scope around one run of a code unit that starts outside the interpreter's call
// levels (a function object called through the object model), named by the unit's code index as
// a script call level's scope is.
class CCode;

class ProfileCodeScope {
 public:
  explicit ProfileCodeScope(const CCode* unit);
  ~ProfileCodeScope();
  ProfileCodeScope(const ProfileCodeScope&) = delete;
  ProfileCodeScope& operator=(const ProfileCodeScope&) = delete;

 private:
  bool open_;
};
