// The file sandbox: both resolvers as one table of (name, place, current directory) -> path or
// refusal, the allow lists, the whole-file functions and the write that a kill cannot tear.
#include "runner/Platform/FileSandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/fs/AtomicFile.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/Paths.h"
#include "testkit/ChildProcess.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace file_sandbox_test {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// root/game holds the data file, root/save is the save area, root/elsewhere is neither.
class FileSandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    for (const char* folder : {"game", "save", "save2", "elsewhere"}) fs::create_directories(dir.path() / folder);
    root = fs::weakly_canonical(dir.path()).string();
    Paths_SetDataFilePath((root + "/game/data.win").c_str());
    Paths_SetSavePrePend((root + "/save/").c_str());
    g_Options.bits &= ~kOption_FileSandbox;
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    Whitelist_Clear(&FileReadWhitelist);
    Whitelist_Clear(&FileWriteWhitelist);
    File_SetParentSaveDirectory(nullptr);
    g_Options.bits &= ~kOption_FileSandbox;
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }
  std::string Bundle(const std::string& name) {
    std::string out = "junk";
    EXPECT_EQ(File_ResolveBundlePath(out, name.c_str()), 0);
    return out;
  }
  std::string Save(const std::string& name) {
    std::string out = "junk";
    EXPECT_EQ(File_ResolveSavePath(out, name.c_str()), 0);
    return out;
  }
  std::string Refusal(const std::string& fullPath) const {
    return "Error! not allowing file operation with filename '" + fullPath + "'.\n";
  }

  testkit::ScratchDir dir{"sandbox"};
  fs::path oldCwd;
  std::string root;
  ConsoleCapture console;
};

TEST_F(FileSandboxTest, ResolverTable) {
  enum Place { kBundle, kSave };
  struct Case {
    const char* cwd;  // below root
    Place place;
    std::string name;    // "@" stands for root
    std::string expect;  // "" refused
    std::string message;  // the full path a save refusal names, "" none
  };
  const std::string R = "@";
  const std::vector<Case> cases = {
      // Relative names from the game's folder.
      {"game", kBundle, "data/level.txt", "@/game/data/level.txt", ""},
      {"game", kSave, "data/level.txt", "@/save/data/level.txt", ""},
      {"game", kBundle, "data\\level.txt", "@/game/data/level.txt", ""},
      {"game", kSave, "data\\level.txt", "@/save/data/level.txt", ""},
      {"game", kSave, "./a/./b/../c.txt", "@/save/a/c.txt", ""},
      // From anywhere else, relative names still land in the bundle and the save area.
      {"elsewhere", kBundle, "data/level.txt", "@/game/data/level.txt", ""},
      {"elsewhere", kSave, "settings.json", "@/save/settings.json", ""},
      {"elsewhere", kBundle, "../game/data.win", "@/game/data.win", ""},
      // Absolute names inside the areas.
      {"elsewhere", kBundle, "@/game/sub/f.bin", "@/game/sub/f.bin", ""},
      {"elsewhere", kSave, "@/game/sub/f.bin", "@/save/sub/f.bin", ""},
      {"elsewhere", kSave, "@/save/slot1.json", "@/save/slot1.json", ""},
      {"save", kSave, "@/save/slot1.json", "@/save/slot1.json", ""},
      // From the folder above the game's, a game file keeps its place in the game's folder.
      {"", kSave, "@/game/sub/f.bin", "@/save/sub/f.bin", ""},
      {"", kSave, "game/sub/f.bin", "@/save/sub/f.bin", ""},
      {"", kSave, "settings.json", "@/save/settings.json", ""},
      {"", kBundle, "sub/f.bin", "@/game/sub/f.bin", ""},
      {"game/sub", kSave, "f.bin", "@/save/f.bin", ""},
      {"game", kSave, "@\\save\\win\\style.json", "@/save/win/style.json", ""},
      // The bundle resolver knows no save area.
      {"elsewhere", kBundle, "@/save/slot1.json", "", ""},
      // Climbing out, and absolute names outside every place.
      {"game", kBundle, "../elsewhere/f", "", ""},
      {"game", kSave, "../elsewhere/f", "", "@/elsewhere/f"},
      {"game", kSave, "a/../../../../../../../../etc/passwd", "", "/etc/passwd"},
      {"game", kSave, "..\\..\\..\\..\\..\\..\\..\\etc\\passwd", "", "/etc/passwd"},
      {"elsewhere", kBundle, "/etc/passwd", "", ""},
      {"elsewhere", kSave, "/etc/passwd", "", "/etc/passwd"},
      // Containment is decided at folder boundaries: save2 is not inside save.
      {"elsewhere", kSave, "@/save2/x", "", "@/save2/x"},
      {"elsewhere", kBundle, "@/game2/x", "", ""},
  };
  fs::create_directories(root + "/game/sub");
  for (const Case& c : cases) {
    auto expand = [&](std::string text) {
      if (text.rfind(R, 0) == 0) text.replace(0, 1, root);
      return text;
    };
    fs::current_path(root + "/" + c.cwd);
    console.Clear();
    const std::string got = c.place == kBundle ? Bundle(expand(c.name)) : Save(expand(c.name));
    SCOPED_TRACE(std::string(c.cwd) + (c.place == kBundle ? " bundle " : " save ") + c.name);
    EXPECT_EQ(got, expand(c.expect));
    EXPECT_EQ(console.Debug(), c.message.empty() ? "" : Refusal(expand(c.message)));
  }
}

TEST_F(FileSandboxTest, LinksOutOfAnAreaAreRefused) {
  fs::create_symlink(root + "/elsewhere", root + "/save/out");
  fs::create_symlink(root + "/elsewhere", root + "/game/out");
  fs::create_directories(root + "/save/real");
  fs::create_symlink(root + "/save/real", root + "/save/in");
  fs::current_path(root + "/game");
  EXPECT_EQ(Save("out/x.txt"), "");
  EXPECT_EQ(console.Debug(), Refusal(root + "/game/out/x.txt"));
  EXPECT_EQ(Bundle("out/x.txt"), "");
  // A link that stays inside the area is fine.
  EXPECT_EQ(Save("in/x.txt"), root + "/save/in/x.txt");
  EXPECT_FALSE(File_WriteSaveFile("out/x.txt", "no", 2));
  EXPECT_FALSE(fs::exists(root + "/elsewhere/x.txt"));
  EXPECT_TRUE(File_WriteSaveFile("in/x.txt", "ok", 2));
  EXPECT_EQ(Slurp(root + "/save/real/x.txt"), "ok");

  // With the sandbox off nothing is refused, but names still map into their area: the link is
  // followed from there, and no file or folder lands in the game's folder instead.
  g_Options.bits |= kOption_FileSandbox;
  fs::remove(root + "/game/out");
  console.Clear();
  EXPECT_EQ(Save("out/x.txt"), root + "/save/out/x.txt");
  EXPECT_EQ(Save("out/sub/y.txt"), root + "/save/out/sub/y.txt");
  EXPECT_TRUE(File_WriteSaveFile("out/sub/y.txt", "off", 3));
  EXPECT_EQ(Slurp(root + "/elsewhere/sub/y.txt"), "off");
  EXPECT_FALSE(fs::exists(root + "/game/out"));
  EXPECT_TRUE(File_SaveExists("out/sub/y.txt"));
  fs::create_symlink(root + "/elsewhere", root + "/game/out");
  EXPECT_EQ(Bundle("out/sub/y.txt"), root + "/game/out/sub/y.txt");
  EXPECT_EQ(console.Debug(), "");
}

// A link in the save area that points out of it at nothing yet cannot be followed to where it
// points, so names through it resolve; every writer then replaces or removes the link itself, and
// nothing appears outside the area.
TEST_F(FileSandboxTest, DanglingLinksOutOfTheSaveAreaAreNeverWrittenThrough) {
  fs::current_path(root + "/game");
  Put(root + "/game/shipped.txt", "S");
  const std::string outside = root + "/elsewhere/planted";
  struct Case {
    const char* what;
    std::function<bool()> act;  // through the name "link"
    bool linkStays;             // the link itself is still there afterwards
  };
  const std::vector<Case> cases = {
      {"write", [] { return File_WriteSaveFile("link", "w", 1); }, false},
      {"private write", [] { return File_WriteSaveFileOwnerOnly("link", "k", 1); }, false},
      {"copy",
       [this] {
         return File_CopyToSaveFile((root + "/game/shipped.txt").c_str(), "link") == host::fs::CopyStatus::kCopied;
       },
       false},
      {"delete", [] { return File_DeleteSaveFile("link"); }, false},
      {"write below", [] { return !File_WriteSaveFile("link/x.txt", "w", 1); }, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(root + "/save/link");
    fs::create_symlink(outside, root + "/save/link");
    EXPECT_TRUE(c.act()) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << c.what;
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(root + "/save/link")), c.linkStays) << c.what;
  }
}

// Names made of hostile pieces (links out of and between the areas, "..", separators of both
// kinds, malformed bytes), resolved from several current directories: whatever a resolver gives
// lies inside its own area once every link on the way is followed.
TEST_F(FileSandboxTest, NoNameResolvesOutsideItsArea) {
  fs::create_directories(root + "/game/sub");
  fs::create_directories(root + "/save/sub");
  fs::create_directories(root + "/elsewhere/deep");
  fs::create_directory_symlink(root + "/elsewhere", root + "/game/out");
  fs::create_directory_symlink(root + "/elsewhere", root + "/save/out");
  fs::create_directory_symlink(root + "/save", root + "/game/tosave");
  fs::create_directory_symlink(root + "/game", root + "/save/togame");
  fs::create_directory_symlink("..", root + "/save/up");
  fs::create_directory_symlink("../..", root + "/save/sub/up2");
  fs::create_symlink(root + "/elsewhere/f", root + "/save/flink");
  const auto physical = [](const std::string& path) {
    std::error_code error;
    std::string real = fs::weakly_canonical(path, error).string();
    if (error) real = path;
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    return real;
  };
  const auto inside = [](const std::string& path, const std::string& folder) {
    return path == folder || (path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
  };
  const std::vector<std::string> pieces = {"..", ".", "", "sub", "game", "save", "save2", "elsewhere", "out",
                                           "tosave", "togame", "up", "up2", "flink", "x", "\\", "\xC0\xAF",
                                           "\xFF", "a b", root.substr(1)};
  const std::string game = physical(root + "/game");
  const std::string save = physical(root + "/save");
  std::mt19937 random(20270103);
  for (const std::string& cwd : {root + "/game", root, root + "/elsewhere", std::string("/"), root + "/save/sub"}) {
    fs::current_path(cwd);
    for (int i = 0; i < 3000; ++i) {
      std::string name = random() % 3 == 0 ? "/" : "";
      for (unsigned k = 1 + random() % 6; k > 0; --k) {
        name += pieces[random() % pieces.size()];
        if (k > 1) name += random() % 4 == 0 ? '\\' : '/';
      }
      const std::string inBundle = Bundle(name);
      const std::string inSave = Save(name);
      EXPECT_TRUE(inBundle.empty() || inside(physical(inBundle), game)) << cwd << " " << name << " -> " << inBundle;
      EXPECT_TRUE(inSave.empty() || inside(physical(inSave), save)) << cwd << " " << name << " -> " << inSave;
    }
  }
}

TEST_F(FileSandboxTest, NullNamesAndAMissingSaveArea) {
  std::string out = "junk";
  EXPECT_EQ(File_ResolveBundlePath(out, nullptr), -1);
  EXPECT_EQ(out, "");
  out = "junk";
  EXPECT_EQ(File_ResolveSavePath(out, nullptr), -1);
  EXPECT_EQ(out, "");
  fs::current_path(root + "/game");
  Paths_SetSavePrePend("");
  Paths_SetHeaderGameName("");
  EXPECT_EQ(Save("settings.json"), "");
  EXPECT_EQ(console.Debug(), "");
}

TEST_F(FileSandboxTest, AllowListsAndTheSandboxSwitch) {
  fs::current_path(root + "/game");
  const std::string picked = root + "/elsewhere/Picked.txt";
  // A file the user chose: exact entries ignore letter case; no warning outside the areas.
  Whitelist_Add(&FileWriteWhitelist, picked.c_str(), false);
  EXPECT_EQ(Save(root + "/elsewhere/PICKED.TXT"), root + "/elsewhere/PICKED.TXT");
  EXPECT_EQ(console.Debug(), "");
  // Malformed bytes name other files, which stay refused: bytes that decode to character 0 are no
  // end of the name, and an overlong form is not the character it spells (C0 AF is no '/', so
  // that name is a file in the folder above; C1 A4 is no 'd').
  for (const std::string& name : {picked + "\xC0\x80" "evil", picked + "\x80@evil",
                                  root + "/elsewhere\xC0\xAF" "Picked.txt", root + "/elsewhere/Picke\xC1\xA4.txt"}) {
    EXPECT_EQ(Save(name), "") << name;
    EXPECT_EQ(console.Debug(), Refusal(name));
    console.Clear();
  }
  // A picked name that is itself malformed matches its own bytes only.
  const std::string odd = root + "/elsewhere/b\xFF.txt";
  Whitelist_Add(&FileWriteWhitelist, odd.c_str(), false);
  EXPECT_EQ(Save(odd), odd);
  EXPECT_EQ(Save(root + "/elsewhere/b\xFE.txt"), "");
  console.Clear();
  // Chosen inside the game's folder: still written into the save area, with the warning.
  Whitelist_Add(&FileWriteWhitelist, (root + "/game/chosen.txt").c_str(), false);
  EXPECT_EQ(Save(root + "/game/chosen.txt"), root + "/save/chosen.txt");
  EXPECT_EQ(console.Debug(), "Warning! Save location - redirected to: '" + root + "/save/chosen.txt'\n");
  // A folder entry matches with case, at folder boundaries only.
  console.Clear();
  Whitelist_Add(&FileWriteWhitelist, (root + "/elsewhere/tmp").c_str(), true);
  EXPECT_EQ(Save(root + "/elsewhere/tmp/f.bin"), root + "/elsewhere/tmp/f.bin");
  EXPECT_EQ(Save(root + "/elsewhere/TMP/f.bin"), "");
  EXPECT_EQ(Save(root + "/elsewhere/tmp2/f.bin"), "");
  EXPECT_EQ(console.Debug(), Refusal(root + "/elsewhere/TMP/f.bin") + Refusal(root + "/elsewhere/tmp2/f.bin"));
  EXPECT_TRUE(Whitelist_MatchesPrefix(&FileWriteWhitelist, (root + "/elsewhere/tmp/a").c_str()));
  EXPECT_FALSE(Whitelist_MatchesPrefix(&FileWriteWhitelist, picked.c_str()));
  // The read list opens files for the bundle resolver.
  EXPECT_EQ(Bundle(picked), "");
  Whitelist_Add(&FileReadWhitelist, picked.c_str(), false);
  EXPECT_EQ(Bundle(picked), picked);
  // The game may turn the sandbox off.
  console.Clear();
  g_Options.bits |= kOption_FileSandbox;
  EXPECT_EQ(Bundle("/etc/hostname"), "/etc/hostname");
  EXPECT_EQ(Save("/tmp/x"), "/tmp/x");
  EXPECT_EQ(console.Debug(), "");
}

TEST_F(FileSandboxTest, ParentGamesSaveArea) {
  fs::current_path(root + "/elsewhere");
  File_SetParentSaveDirectory((root + "/save2/").c_str());
  EXPECT_EQ(Save(root + "/save2/shared.json"), root + "/save2/shared.json");
  EXPECT_EQ(console.Debug(), "");
  Whitelist_Add(&FileWriteWhitelist, (root + "/save2").c_str(), true);
  EXPECT_EQ(Save(root + "/save2/shared.json"), root + "/save2/shared.json");
  EXPECT_EQ(console.Debug(), "Warning! Save location - redirected to  parent app working dir: '" + root +
                                 "/save2/shared.json'\n");
  File_SetParentSaveDirectory(nullptr);
  console.Clear();
  Whitelist_Clear(&FileWriteWhitelist);
  EXPECT_EQ(Save(root + "/save2/shared.json"), "");
}

TEST_F(FileSandboxTest, WholeFilesInBothPlaces) {
  fs::current_path(root + "/elsewhere");
  Put(root + "/game/level.txt", "bundle");
  EXPECT_TRUE(File_BundleExists("level.txt"));
  EXPECT_FALSE(File_SaveExists("level.txt"));
  int64_t size = -1;
  uint8_t* block = File_ReadBundleFile("level.txt", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), "bundle");  // terminated
  MemoryManager_Free(block);

  const mode_t oldMask = umask(022);  // a new file's mode depends on it
  EXPECT_TRUE(File_WriteSaveFile("deep/er/slot.json", "{}", 2));
  EXPECT_EQ(Slurp(root + "/save/deep/er/slot.json"), "{}");
  EXPECT_TRUE(File_SaveExists("deep/er/slot.json"));
  EXPECT_FALSE(File_BundleExists("deep/er/slot.json"));
  unsigned mode = 0;
  ASSERT_TRUE(host::fs::FileMode((root + "/save/deep/er/slot.json").c_str(), &mode));
  EXPECT_EQ(mode, 0644u);
  EXPECT_TRUE(File_WriteSaveFileOwnerOnly("key", "k", 1));
  ASSERT_TRUE(host::fs::FileMode((root + "/save/key").c_str(), &mode));
  EXPECT_EQ(mode, 0600u);
  umask(oldMask);
  EXPECT_TRUE(File_WriteSaveFile("empty.bin", nullptr, 0));
  EXPECT_EQ(Slurp(root + "/save/empty.bin"), "");
  // Folders are neither read nor deleted as files; missing files are no error.
  EXPECT_FALSE(File_SaveExists("deep"));
  EXPECT_EQ(File_ReadSaveFile("deep", &size), nullptr);
  EXPECT_FALSE(File_DeleteSaveFile("deep"));
  EXPECT_TRUE(File_DeleteSaveFile("deep/er/slot.json"));
  EXPECT_FALSE(File_DeleteSaveFile("deep/er/slot.json"));
  // Refused names fail like missing files.
  EXPECT_FALSE(File_WriteSaveFile("/etc/kw_never", "x", 1));
  EXPECT_FALSE(File_SaveExists("/etc/passwd"));
  EXPECT_EQ(File_ReadSaveFile("/etc/passwd", &size), nullptr);
  EXPECT_FALSE(File_DeleteSaveFile("../game/level.txt"));
  EXPECT_TRUE(fs::exists(root + "/game/level.txt"));
  // No temporary file is left behind by the writes.
  for (const auto& entry : fs::recursive_directory_iterator(root + "/save")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// A child rewrites one file over and over with one of two contents and is killed at a random
// moment: the file is always whole, one content or the other.
TEST_F(FileSandboxTest, AKilledWriterLeavesTheOldOrTheNewFile) {
  fs::current_path(root + "/game");
  const std::string a(200000, 'a');
  const std::string b(300000, 'b');
  ASSERT_TRUE(File_WriteSaveFile("slot/save.json", a.data(), static_cast<int64_t>(a.size())));
  std::mt19937 random(1234);
  int newContents = 0;
  const std::string ready = root + "/elsewhere/ready";
  // Unfinished temporary files beside the file show that kills landed inside writes.
  auto temporaries = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(root + "/save/slot")) {
      if (entry.path().filename().string().rfind("save.json.tmp", 0) == 0) ++n;
    }
    return n;
  };
  // At least 25 rounds; on a busy machine a kill may miss every write for a while, so more rounds
  // (up to 200) until one has landed inside a write.
  for (int round = 0; round < 200 && (round < 25 || temporaries() == 0); ++round) {
    fs::remove(ready);
    {
      testkit::ChildProcess child([&] {
        for (int i = 0;; ++i) {
          const std::string& text = i % 2 == 0 ? b : a;
          File_WriteSaveFile("slot/save.json", text.data(), static_cast<int64_t>(text.size()));
          if (i == 0) std::ofstream{ready};
        }
      });
      ASSERT_TRUE(child.Started());
      // Starting a sanitized child takes a while: wait (boundedly) until it is writing.
      for (int wait = 0; wait < 2000 && !fs::exists(ready); ++wait) {
        testkit::ChildProcess::Sleep(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(fs::exists(ready));
      testkit::ChildProcess::Sleep(std::chrono::microseconds(random() % 3000));
      child.KillAndWait();
    }
    const std::string now = Slurp(root + "/save/slot/save.json");
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    if (now == b) ++newContents;
  }
  // The child did get to write.
  EXPECT_GT(newContents, 0);
  EXPECT_GT(temporaries(), 0);
}

TEST(FileSandboxFolders, ParentDirectoriesOfAFile) {
  testkit::ScratchDir dir("parents");
  const fs::path cwd = fs::current_path();
  fs::current_path(dir.path());
  EXPECT_TRUE(File_CreateParentDirectories((dir.path() / "one/two/file.txt").string().c_str()));
  EXPECT_TRUE(fs::is_directory(dir.path() / "one/two"));
  EXPECT_FALSE(fs::exists(dir.path() / "one/two/file.txt"));
  // A bare name has no folder to make.
  EXPECT_TRUE(File_CreateParentDirectories("bare.txt"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "one/two"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  fs::current_path(cwd);
}

}  // namespace file_sandbox_test
