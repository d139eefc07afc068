#pragma once
// A fresh folder under the temporary directory, removed again with everything in it at the end of
// the scope. Names carry the process id and a counter, so shards and fixtures never share one.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace testkit {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag)
      : path_(std::filesystem::temp_directory_path() /
              ("kw_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(NextNumber()))) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A file or folder name inside, as a text.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  static int NextNumber() {
    static std::atomic<int> n{0};
    return ++n;
  }
  std::filesystem::path path_;
};

}  // namespace testkit
