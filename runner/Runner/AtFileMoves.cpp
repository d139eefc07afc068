/*
 * Moves files whose names spell a path with '@' into the folders they name. AtFiles_MoveAll picks
 * the candidates and AtFile_Move handles one of them: it splits and checks the name, lets
 * host::fs::MoveIntoFolders do the work on disk, and turns the outcome into an AtFileResult. A
 * name that fails the checks never reaches the file system.
 */
#include "runner/Runner/AtFileMoves.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/fs/Files.h"
#include "runner/Code/Console.h"

namespace {

constexpr size_t kMaxNameBytes = 2047;

// Each '@' opens a new part, so empty parts are kept: "a@@b" gives "a", "" and "b", and
// SafeComponent then refuses the empty one.
std::vector<std::string> SplitAt(const char* name) {
  std::vector<std::string> parts(1);
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '@') {
      parts.emplace_back();
    } else {
      parts.back() += *p;
    }
  }
  return parts;
}

bool SafeComponent(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

}  // namespace

AtFileResult AtFile_Move(const char* directory, const char* name) {
  if (std::strchr(name, '@') == nullptr) return AtFileResult::kNotAtNamed;
  const std::vector<std::string> parts = SplitAt(name);
  bool safe = std::strlen(name) <= kMaxNameBytes;
  for (const std::string& part : parts) safe = safe && SafeComponent(part);
  if (!safe) {
    DebugConsole->Output("Not moving \"%s\": the name does not spell a path inside the folder\n", name);
    return AtFileResult::kUnsafeName;
  }

  const host::fs::MoveOutcome outcome =
      host::fs::MoveIntoFolders(directory, name, parts.data(), parts.size() - 1, parts.back().c_str());
  switch (outcome.status) {
    case host::fs::MoveStatus::kMoved:
      break;
    case host::fs::MoveStatus::kNoDirectory:
      return AtFileResult::kFailed;
    case host::fs::MoveStatus::kLinkOnTheWay:
      // outcome.folder is an index into parts and picks the folder that stopped the move.
      DebugConsole->Output("Not moving \"%s\": \"%s\" is not a folder inside the working folder\n", name,
                           parts[outcome.folder].c_str());
      return AtFileResult::kOutsideFolder;
    case host::fs::MoveStatus::kFolderNotMade:
      DebugConsole->Output("Not moving \"%s\": cannot create folder \"%s\" (%s)\n", name,
                           parts[outcome.folder].c_str(), std::strerror(outcome.error));
      return AtFileResult::kFailed;
    case host::fs::MoveStatus::kTargetExists:
      DebugConsole->Output("Not moving \"%s\": a file of that path already exists\n", name);
      return AtFileResult::kTargetExists;
    case host::fs::MoveStatus::kFailed:
      DebugConsole->Output("Not moving \"%s\": %s\n", name, std::strerror(outcome.error));
      return AtFileResult::kFailed;
  }
  return AtFileResult::kMoved;
}

int AtFiles_MoveAll(const char* directory, const std::vector<std::string>& keep) {
  std::vector<std::string> names;
  for (std::string& name : host::fs::WritableFileNames(directory)) {
    if (name[0] == '.' || name.find('@') == std::string::npos) continue;  // hidden, or nothing to move
    if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    names.push_back(std::move(name));
  }
  int moved = 0;
  for (const std::string& name : names) {
    // A file that cannot be moved is not counted and does not stop the others.
    if (AtFile_Move(directory, name.c_str()) == AtFileResult::kMoved) ++moved;
  }
  return moved;
}
