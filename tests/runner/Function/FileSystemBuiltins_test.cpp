// Existence, deletion, renaming, copying, directories, the wildcard search, attributes and the
// file-name built-ins through the registry, on a fixture of bundle and save-area files.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FileBuiltinFixture.h"
#include "testkit/ChildProcess.h"

namespace file_system_builtins_test {

namespace fs = std::filesystem;
using FileSystem = FileBuiltinTest;

TEST_F(FileSystem, ExistsDeleteRenameAndCopy) {
  Put(Game("shipped.txt"), "S");
  Put(Save("saved.txt"), "V");
  EXPECT_EQ(Call("file_exists", {"shipped.txt"}).num(), 1);
  EXPECT_EQ(Call("file_exists", {"saved.txt"}).num(), 1);
  EXPECT_EQ(Call("file_exists", {"none.txt"}).num(), 0);
  // A folder with the right name does not count as a file, even in the save area.
  fs::create_directories(Save("folder"));
  EXPECT_EQ(Call("file_exists", {"folder"}).num(), 0);

  // Only the save area is ever changed.
  EXPECT_EQ(Call("file_delete", {"shipped.txt"}).num(), 0);
  EXPECT_TRUE(Exists(Game("shipped.txt")));
  EXPECT_EQ(Call("file_rename", {"shipped.txt", "moved.txt"}).num(), 0);
  EXPECT_TRUE(Exists(Game("shipped.txt")));

  // The results differ between these built-ins: file_copy gives 0 for success and -1 for failure,
  // while file_delete and file_rename give 1 for success and 0 for failure. The copy also makes
  // the missing folder "copies".
  EXPECT_EQ(Call("file_copy", {"shipped.txt", "copies/a.txt"}).num(), 0);
  EXPECT_EQ(Slurp(Save("copies/a.txt")), "S");
  // Copying replaces an existing target, in contrast to the rename further down, which refuses
  // one.
  EXPECT_EQ(Call("file_copy", {"saved.txt", "copies/a.txt"}).num(), 0);
  EXPECT_EQ(Slurp(Save("copies/a.txt")), "V");
  EXPECT_EQ(Call("file_copy", {"none.txt", "b.txt"}).num(), -1);
  EXPECT_EQ(console.Debug(), "Unable to open source file none.txt\n");
  console.Clear();
  const std::string outside = root + "/elsewhere/c.txt";
  EXPECT_EQ(Call("file_copy", {"saved.txt", outside.c_str()}).num(), -1);
  // Searched for and not compared whole, because the console may hold other text besides this
  // line.
  EXPECT_NE(console.Debug().find("Unable to open destination file " + outside + "\n"), std::string::npos);
  EXPECT_FALSE(Exists(outside));

  EXPECT_EQ(Call("file_rename", {"saved.txt", "renamed.txt"}).num(), 1);
  EXPECT_EQ(Slurp(Save("renamed.txt")), "V");
  EXPECT_FALSE(Exists(Save("saved.txt")));
  // A rename onto an existing file keeps both.
  EXPECT_EQ(Call("file_rename", {"renamed.txt", "copies/a.txt"}).num(), 0);
  EXPECT_EQ(Slurp(Save("renamed.txt")), "V");

  EXPECT_EQ(Call("file_delete", {"renamed.txt"}).num(), 1);
  EXPECT_FALSE(Exists(Save("renamed.txt")));
  EXPECT_EQ(Call("file_delete", {"renamed.txt"}).num(), 0);
}

// A file too large to read whole in one block (2 GiB and more) is copied all the same, piece by
// piece; the source here is sparse, and so is its copy.
TEST_F(FileSystem, CopyOfAFileTooLargeToReadWhole) {
  // Four bytes more than 2 GiB, so that "tail" starts at offset 2,147,483,648. A copy that stopped
  // at the 2 GiB mark would lose exactly these bytes.
  constexpr uintmax_t kLarge = (uintmax_t{1} << 31) + 4;
  Put(Save("big.bin"), "");
  fs::resize_file(Save("big.bin"), kLarge);
  {
    // Opening for both input and output keeps the contents and the size; output alone would empty
    // the file. The inner block closes the stream, so the bytes are on disk before the copy
    // starts.
    std::fstream file(Save("big.bin"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(7);
    file << "head";
    file.seekp(static_cast<std::streamoff>(kLarge - 4));
    file << "tail";
  }
  EXPECT_EQ(Call("file_copy", {"big.bin", "copies/big.bin"}).num(), 0);
  EXPECT_EQ(console.Debug(), "");
  ASSERT_EQ(fs::file_size(Save("copies/big.bin")), kLarge);
  std::ifstream copy(Save("copies/big.bin"), std::ios::binary);
  std::string head(12, '?');
  std::string tail(4, '?');
  copy.read(head.data(), 12);
  copy.seekg(static_cast<std::streamoff>(kLarge - 4));
  copy.read(tail.data(), 4);
  // The 12 bytes are the seven zeros in front of offset 7, the four letters and one more zero, so
  // a shifted copy would show as well.
  EXPECT_EQ(head, std::string(7, '\0') + "head" + '\0');
  EXPECT_EQ(tail, "tail");
}

TEST_F(FileSystem, Directories) {
  // One call makes all three levels, and it makes them in the save area.
  EXPECT_EQ(Call("directory_create", {"a/b/c"}).num(), 1);
  EXPECT_TRUE(fs::is_directory(Save("a/b/c")));
  EXPECT_EQ(Call("directory_exists", {"a/b"}).num(), 1);
  fs::create_directories(Game("shipped_dir"));
  EXPECT_EQ(Call("directory_exists", {"shipped_dir"}).num(), 1);
  EXPECT_EQ(Call("directory_exists", {"nothing"}).num(), 0);
  // Only an empty folder goes.
  Call("directory_destroy", {"a/b"});
  // The folder still holds "c", so it stays; once "c" is named itself, it is empty and goes.
  EXPECT_TRUE(fs::is_directory(Save("a/b")));
  Call("directory_destroy", {"a/b/c"});
  EXPECT_FALSE(Exists(Save("a/b/c")));
  // A file of that name is not a folder.
  Put(Save("file"), "x");
  Call("directory_destroy", {"file"});
  EXPECT_TRUE(Exists(Save("file")));
  const std::string outside = root + "/elsewhere/made";
  EXPECT_EQ(Call("directory_create", {outside.c_str()}).num(), 0);
  EXPECT_FALSE(Exists(outside));
}

// An empty answer marks the end of a search. The search is not closed here: the next
// file_find_first replaces its list.
std::vector<std::string> FindAll(const char* mask, int attributes) {
  std::vector<std::string> names;
  for (std::string name = Call("file_find_first", {mask, attributes}).str(); !name.empty();
       name = Call("file_find_next", {}).str()) {
    names.push_back(name);
  }
  return names;
}

TEST_F(FileSystem, FindWithMasksAndAttributes) {
  Put(Save("a.txt"), "");
  Put(Save(".hidden.txt"), "");
  Put(Save("b.dat"), "");
  fs::create_directories(Save("sub"));
  Put(Game("a.txt"), "");  // in both areas: listed once
  Put(Game("c.TXT"), "");
  Put(Game("ro.txt"), "");
  // With no write permission left for anyone, the file counts as read-only, which the attribute 1
  // looks for.
  fs::permissions(Game("ro.txt"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  struct Case {
    const char* mask;
    int attributes;
    std::vector<std::string> expect;
  };
  // Save-area names come first and bundle names after them, each group sorted, which is why "sub"
  // stands ahead of "c.TXT". Attribute 0 lists every file, hidden and read-only ones included, but
  // no folders; 16 adds the folders. The values 1 and 2 narrow the list to read-only and to hidden
  // files. Masks ignore case, so "*.txt" finds "c.TXT".
  const std::vector<Case> cases = {
      {"*", 0, {".hidden.txt", "a.txt", "b.dat", "c.TXT", "ro.txt"}},
      {"*.*", 0, {".hidden.txt", "a.txt", "b.dat", "c.TXT", "ro.txt"}},
      {"*", 16, {".hidden.txt", "a.txt", "b.dat", "sub", "c.TXT", "ro.txt"}},
      {"*", 2, {".hidden.txt"}},
      {"*", 1, {"ro.txt"}},
      {"*.txt", 0, {".hidden.txt", "a.txt", "c.TXT", "ro.txt"}},
      {"?.dat", 0, {"b.dat"}},
      {"*.none", 0, {}},
      {"sub", 0, {}},
      {"sub", 16, {"sub"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(c.mask, c.attributes), c.expect) << c.mask << " " << c.attributes;

  // Past the end the answer stays empty; after close, too.
  EXPECT_EQ(Call("file_find_first", {"*.none", 0}).str(), "");
  EXPECT_EQ(Call("file_find_next", {}).str(), "");
  EXPECT_EQ(Call("file_find_first", {"b.dat", 0}).str(), "b.dat");
  EXPECT_EQ(Call("file_find_next", {}).str(), "");
  EXPECT_EQ(Call("file_find_next", {}).str(), "");
  Call("file_find_close", {});
  EXPECT_EQ(Call("file_find_next", {}).str(), "");

  // The bits add up: 1 for read-only or 2 for a name with a leading dot, plus the 32 that both
  // files carry. A missing file has none at all.
  EXPECT_EQ(Call("file_attributes", {"ro.txt", 0}).num(), 1 + 32);
  EXPECT_EQ(Call("file_attributes", {".hidden.txt", 0}).num(), 2 + 32);
  EXPECT_EQ(Call("file_attributes", {"none.txt", 0}).num(), 0);
  fs::permissions(Game("ro.txt"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(FileSystem, FileNames) {
  // A name with a folder in it is cut as text, whether or not it exists. A bare name is looked up
  // first: "here.txt" gives the save folder because the file is there, "nowhere.txt" gives
  // nothing.
  Put(Save("here.txt"), "");
  struct Case {
    const char* function;
    const char* name;
    const char* extension;  // filename_change_ext only
    std::string expect;
  };
  // Changing an extension cuts the name at its last dot and puts the new text there as it is, so
  // "a.b.c" with "x" becomes "a.bx". Only a name without an extension gets a dot added: "save"
  // with "dat" becomes "save.dat". Dots in the folder part do not count, as "dir.d/file" shows.
  const std::vector<Case> cases = {
      {"filename_name", "C:\\games\\save.dat", nullptr, "save.dat"},
      {"filename_name", "dir/sub/file", nullptr, "file"},
      {"filename_name", "plain", nullptr, "plain"},
      {"filename_path", "C:\\games\\save.dat", nullptr, "C:\\games\\"},
      {"filename_path", "dir/sub/file", nullptr, "dir/sub/"},
      {"filename_path", "nowhere.txt", nullptr, ""},
      {"filename_path", "here.txt", nullptr, root + "/save/"},
      {"filename_dir", "C:\\games\\save.dat", nullptr, "C:\\games"},
      {"filename_dir", "dir/sub/file", nullptr, "dir/sub"},
      {"filename_dir", "here.txt", nullptr, root + "/save"},
      {"filename_dir", "nowhere.txt", nullptr, ""},
      {"filename_drive", "C:\\games\\save.dat", nullptr, "C:"},
      {"filename_drive", "/home/x", nullptr, ""},
      {"filename_ext", "archive.tar.gz", nullptr, ".gz"},
      {"filename_ext", "noext", nullptr, ""},
      {"filename_ext", "dir.d/noext", nullptr, ""},
      {"filename_change_ext", "save", "dat", "save.dat"},
      {"filename_change_ext", "save", ".dat", "save.dat"},
      {"filename_change_ext", "save", "", "save"},
      {"filename_change_ext", "a.b.c", ".x", "a.b.x"},
      {"filename_change_ext", "a.b.c", "x", "a.bx"},
      {"filename_change_ext", "dir.d/file", ".txt", "dir.d/file.txt"},
  };
  for (const Case& c : cases) {
    const std::string got = c.extension != nullptr ? Call(c.function, {c.name, c.extension}).str()
                                                    : Call(c.function, {c.name}).str();
    EXPECT_EQ(got, c.expect) << c.function << "(" << c.name << ")";
  }
  EXPECT_EQ(console.Main(), "");
}

TEST_F(FileSystem, FileNameFolderOfNothingIsFatal) {
  for (const char* function : {"filename_path", "filename_dir"}) {
    console.Clear();
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(function, &index));
    Val result;
    // Calls the built-in with no arguments and a null argument array, the case in which it has no
    // name to work on.
    CallBuiltinByIndex(nullptr, nullptr, result.get(), 0, index, nullptr);
    EXPECT_TRUE(Reported(std::string("null string passed to ") + function)) << console.Main();
    EXPECT_TRUE(Reported("FATAL")) << console.Main();
    // The fatal error leaves this flag set in the shared state; it is cleared so that the second
    // function and later tests do not run as part of an ending game.
    g_ErrorState.endingByError = false;
  }
}

// A script's folder name may be of any depth: it is made level by level with little memory, as far
// as the system takes it.
TEST_F(FileSystem, DirectoryCreateOfAVeryDeepPathNeedsLittleMemory) {
  std::string deep;
  for (int i = 0; i < 40000; ++i) deep += "a/";
  // The call runs in a child process, so running out of memory or stack ends only the child and is
  // seen in its result. The exit code is the built-in's own return value.
  const testkit::ChildResult run =
      testkit::RunInChild([&] { return static_cast<int>(Call("directory_create", {deep.c_str()}).num()); });
  EXPECT_FALSE(run.overMemory);
  EXPECT_EQ(run.signal, 0) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;  // far longer than any path the system takes
  // The call reports 0 for the 80,000-character path, yet the levels made before the system
  // refused stay in place.
  EXPECT_TRUE(fs::is_directory(Save("a/a/a")));
}

// Every file built-in that writes, moves or removes, called with names made of hostile pieces
// (links out of the save area, one pointing at nothing, "..", separators of both kinds, absolute
// paths into the bundle and elsewhere): the bundle and every place outside the save area stay
// exactly as they were.
TEST_F(FileSystem, NoBuiltinChangesAnythingOutsideTheSaveArea) {
  Put(Game("shipped.txt"), "S");
  Put(Game("sub/deep.txt"), "D");
  Put(root + "/elsewhere/f.txt", "E");
  Put(Save("saved.txt"), "V");
  // The link "out" leads from either area to a real folder elsewhere. "dangling" has no target
  // yet, so writing through it would create elsewhere/planted, which the snapshot would then list.
  fs::create_directory_symlink(root + "/elsewhere", Save("out"));
  fs::create_directory_symlink(root + "/elsewhere", Game("out"));
  fs::create_symlink(root + "/elsewhere/planted", Save("dangling"));
  const auto snapshot = [this] {
    std::vector<std::string> lines;
    for (const char* top : {"/game", "/elsewhere"}) {
      for (const auto& entry : fs::recursive_directory_iterator(root + top)) {
        // The status is that of the link itself and not of its target, so a link replaced by a
        // file or folder is noticed. The save area is left out because the calls may change it.
        const fs::file_status status = fs::symlink_status(entry.path());
        lines.push_back(entry.path().string() + " " + std::to_string(static_cast<int>(status.type())) + " " +
                        (fs::is_regular_file(status) ? Slurp(entry.path().string()) : std::string()));
      }
    }
    // The order in which a folder is walked is not fixed; without sorting, two equal trees could
    // compare as different.
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  const std::vector<std::string> before = snapshot();
  // The last piece is root without its leading slash. Behind a "/" it forms an absolute path: "/",
  // that piece, "elsewhere" and "f.txt" name the real file outside the save area.
  const std::vector<std::string> pieces = {"..", ".", "", "sub", "out", "dangling", "shipped.txt", "saved.txt",
                                           "deep.txt", "f.txt", "game", "elsewhere", "new", "\\", root.substr(1)};
  // A fixed seed with plain remainders gives the same names and calls on every run, so a failure
  // can be repeated.
  std::mt19937 random(20270104);
  const auto name = [&] {
    std::string text = random() % 3 == 0 ? "/" : "";
    for (unsigned k = 1 + random() % 4; k > 0; --k) {
      text += pieces[random() % pieces.size()];
      if (k > 1) text += random() % 4 == 0 ? '\\' : '/';
    }
    return text;
  };
  for (int i = 0; i < 600; ++i) {
    const std::string a = name();
    const std::string b = name();
    switch (random() % 9) {
      case 0: {
        // The handle is not checked on purpose of coverage: after a refused open, the write and
        // the close still run with whatever came back and must change nothing either.
        const double h = Call("file_text_open_write", {a.c_str()}).num();
        Call("file_text_write_string", {h, "w"});
        Call("file_text_close", {h});
        break;
      }
      case 1: {
        const double h = Call("file_text_open_append", {a.c_str()}).num();
        Call("file_text_write_string", {h, "a"});
        Call("file_text_close", {h});
        break;
      }
      case 2: {
        // Picks mode 1 or 2, the two that allow writing.
        const double h = Call("file_bin_open", {a.c_str(), static_cast<double>(1 + random() % 2)}).num();
        Call("file_bin_write_byte", {h, 66});
        Call("file_bin_close", {h});
        break;
      }
      case 3: Call("file_copy", {a.c_str(), b.c_str()}); break;
      case 4: Call("file_rename", {a.c_str(), b.c_str()}); break;
      case 5: Call("file_delete", {a.c_str()}); break;
      case 6: Call("directory_create", {a.c_str()}); break;
      case 7: Call("directory_destroy", {a.c_str()}); break;
      default:
        Call("ini_open", {a.c_str()});
        Call("ini_write_string", {"s", "k", "v"});
        Call("ini_close", {});
        break;
    }
  }
  // A single comparison covers all 600 rounds: it shows what changed but not which call did it.
  EXPECT_EQ(snapshot(), before);
}

}  // namespace file_system_builtins_test
