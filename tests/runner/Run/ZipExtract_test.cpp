#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/Run/ZipExtract.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace zip_extract_test {

namespace fs = std::filesystem;

// Runs a Python script that writes the archive named by its first argument (Python's zipfile
// stores entry names as given).
bool RunZipWriter(const fs::path& scriptPath, const std::string& script, const fs::path& archive) {
  std::ofstream(scriptPath) << script;
  return std::system(("python3 '" + scriptPath.string() + "' '" + archive.string() + "'").c_str()) == 0;
}

bool WriteArchive(const fs::path& path) {
  const std::string script =
      "import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1],'w')\n"
      "z.writestr('ok/a.txt','hello')\n"
      "z.writestr(zipfile.ZipInfo('dir/'),'')\n"
      "z.writestr('../escape.txt','out')\n"
      "z.writestr('sub/../../escape2.txt','out')\n"
      "z.writestr('/abs.txt','out')\n"
      "z.close()\n";
  return RunZipWriter(path.parent_path() / "make_zip.py", script, path);
}

TEST(ZipExtract, WritesEntriesInsideTheFolderOnlyAndCountsEveryEntry) {
  testkit::ScratchDir scratch("zip");
  const fs::path area = scratch.path() / "area";
  fs::create_directories(area / "unpack");
  const fs::path archive = scratch.path() / "in.zip";
  ASSERT_TRUE(WriteArchive(archive));
  Paths_SetSavePrePend((area.string() + "/").c_str());
  ConsoleCapture consoles;
  char names[3][32] = {};
  const int32_t count = Zip_ExtractAll(archive.string().c_str(), "unpack", 3, 32, &names[0][0]);
  Paths_SetSavePrePend(nullptr);

  EXPECT_EQ(count, 5);  // the folder entry counts though nothing is written for it
  std::ifstream a(area / "unpack" / "ok" / "a.txt");
  std::string text;
  a >> text;
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(fs::exists(area / "unpack" / "dir"));
  EXPECT_FALSE(fs::exists(area / "escape.txt"));
  EXPECT_FALSE(fs::exists(scratch.path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(scratch.path() / "escape2.txt"));
  EXPECT_FALSE(fs::exists(area / "escape2.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  EXPECT_STREQ(names[0], "unpack/ok/a.txt");
  EXPECT_STREQ(names[1], "unpack/dir/");
  EXPECT_STREQ(names[2], "unpack/../escape.txt");
  const std::string refused = "UNZIP: Failed to write compressed file entry :o\n";
  // The two ".." names are refused; a leading '/' only doubles the separator inside the folder.
  EXPECT_EQ(consoles.Debug(), refused + refused);
}

TEST(ZipExtract, AnArchiveThatDoesNotOpenGivesZero) {
  ConsoleCapture consoles;
  EXPECT_EQ(Zip_ExtractAll("/nonexistent/none.zip", "x", 0, 0, nullptr), 0);
  EXPECT_EQ(consoles.Debug(), "Unable to open /nonexistent/none.zip for decompression\n");
}

}  // namespace zip_extract_test

namespace zip_extract_test {

// A few kilobytes of deflated zeros that claim gigabytes: the sizes the archive declares are
// patched upwards in both headers, as a hand-made bomb would have them.
TEST(ZipExtract, AnArchiveThatUnpacksBeyondTheBoundIsRefused) {
  testkit::ScratchDir scratch("zip_bomb");
  const fs::path area = scratch.path() / "area";
  fs::create_directories(area);
  struct Case {
    const char* what;
    const char* script;
  };
  const Case cases[] = {
      {"one entry claiming 4 GB",
       "import zipfile,sys,struct\n"
       "p=sys.argv[1]\n"
       "z=zipfile.ZipFile(p,'w',zipfile.ZIP_DEFLATED)\n"
       "z.writestr('zeros.bin',bytes(100000))\n"
       "z.close()\n"
       "b=bytearray(open(p,'rb').read())\n"
       "i=b.find(b'PK\\x03\\x04'); struct.pack_into('<I',b,i+22,0xFFFFFFF0)\n"
       "i=b.find(b'PK\\x01\\x02'); struct.pack_into('<I',b,i+24,0xFFFFFFF0)\n"
       "open(p,'wb').write(bytes(b))\n"},
      {"many entries of 200 MB each",
       "import zipfile,sys,struct\n"
       "p=sys.argv[1]\n"
       "z=zipfile.ZipFile(p,'w',zipfile.ZIP_DEFLATED)\n"
       "[z.writestr('z%d.bin'%n,bytes(1000)) for n in range(6)]\n"
       "z.close()\n"
       "b=bytearray(open(p,'rb').read())\n"
       "i=b.find(b'PK\\x01\\x02')\n"
       "while i>=0:\n"
       "  struct.pack_into('<I',b,i+24,200<<20); i=b.find(b'PK\\x01\\x02',i+4)\n"
       "open(p,'wb').write(bytes(b))\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path archive = scratch.path() / "bomb.zip";
    ASSERT_TRUE(RunZipWriter(scratch.path() / "make_bomb.py", c.script, archive));
    Paths_SetSavePrePend((area.string() + "/").c_str());
    ConsoleCapture consoles;
    EXPECT_EQ(Zip_ExtractAll(archive.string().c_str(), "unpack", 0, 0, nullptr), 0);
    Paths_SetSavePrePend(nullptr);
    EXPECT_EQ(consoles.Debug(), "UNZIP: " + archive.string() + " would unpack beyond the size bound; nothing extracted\n");
    EXPECT_FALSE(fs::exists(area / "unpack"));
  }
}

// An entry named "." (alone or among empty parts) names the folder itself: written, it made the
// folder a file and every later entry failed to land in it.
TEST(ZipExtract, AnEntryNamingTheFolderItselfIsRefused) {
  testkit::ScratchDir scratch("zip_dot");
  const fs::path area = scratch.path() / "area";
  fs::create_directories(area);
  const fs::path archive = scratch.path() / "dot.zip";
  const std::string script = "import zipfile,sys\n"
                             "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                             "z.writestr('.','dot')\n"
                             "z.writestr('.//.','dots')\n"
                             "z.writestr('a.txt','a')\n"
                             "z.writestr('b/.','b')\n"
                             "z.close()\n";
  ASSERT_TRUE(RunZipWriter(scratch.path() / "make_dot.py", script, archive));
  Paths_SetSavePrePend((area.string() + "/").c_str());
  ConsoleCapture consoles;
  EXPECT_EQ(Zip_ExtractAll(archive.string().c_str(), "unpack", 0, 0, nullptr), 4);
  Paths_SetSavePrePend(nullptr);
  EXPECT_TRUE(fs::is_directory(area / "unpack"));
  std::string a, b;
  std::ifstream(area / "unpack" / "a.txt") >> a;
  std::ifstream(area / "unpack" / "b") >> b;
  EXPECT_EQ(a, "a");
  EXPECT_EQ(b, "b");  // "b/." is the file b inside the folder
  const std::string refused = "UNZIP: Failed to write compressed file entry :o\n";
  EXPECT_EQ(consoles.Debug(), refused + refused);
}

// Names longer than a fixed path buffer: each entry still lands at its own whole path.
TEST(ZipExtract, LongEntryNamesAreWrittenWhole) {
  testkit::ScratchDir scratch("zip_long");
  const fs::path area = scratch.path() / "area";
  fs::create_directories(area);
  const fs::path archive = scratch.path() / "long.zip";
  const std::string folders = "('d'*170+'/')*6";
  const std::string script = "import zipfile,sys\n"
                             "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                             "z.writestr(" + folders + "+'one.txt','one')\n"
                             "z.writestr(" + folders + "+'two.txt','two')\n"
                             "z.close()\n";
  ASSERT_TRUE(RunZipWriter(scratch.path() / "make_long.py", script, archive));
  Paths_SetSavePrePend((area.string() + "/").c_str());
  ConsoleCapture consoles;
  EXPECT_EQ(Zip_ExtractAll(archive.string().c_str(), "unpack", 0, 0, nullptr), 2);
  Paths_SetSavePrePend(nullptr);
  fs::path folder = area / "unpack";
  for (int i = 0; i < 6; ++i) folder /= std::string(170, 'd');
  for (const char* name : {"one", "two"}) {
    std::ifstream in(folder / (std::string(name) + ".txt"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, name);
  }
  EXPECT_EQ(consoles.Debug(), "");
}

}  // namespace zip_extract_test

namespace zip_extract_test {

// Entries whose bytes do not survive reading (a checksum that does not match, a deflated stream
// cut short by damage) or cannot be read at all (encrypted, a method the library lacks) are failed
// writes: the file already at that name is kept, as Python's zipfile refuses them with "Bad
// CRC-32", a decompression error, a password request or an unsupported method.
TEST(ZipExtract, DamagedEntryDataIsNotWritten) {
  testkit::ScratchDir scratch("zip_damaged");
  const fs::path area = scratch.path() / "area";
  struct Case {
    const char* what;
    const char* method;
    const char* content;  // Python bytes of the one entry
    const char* damage;   // Python that changes the bytes b of the archive
  };
  const Case cases[] = {
      {"stored entry with a changed byte", "ZIP_STORED", "b'hello world'+bytes(range(256))*16",
       "i=b.find(b'hello world'); b[i]=ord('j')\n"},
      {"deflated entry with its stream damaged", "ZIP_DEFLATED", "b'hello world, '*400",
       "i=b.find(b'PK\\x03\\x04')+30+len('f.txt'); b[i+8:i+40]=bytes(32)\n"},
      {"entry marked encrypted", "ZIP_STORED", "b'hello world'",
       "i=b.find(b'PK\\x03\\x04'); b[i+6]|=1; i=b.find(b'PK\\x01\\x02'); b[i+8]|=1\n"},
      {"entry of a method the library cannot unpack", "ZIP_STORED", "b'hello world'",
       "i=b.find(b'PK\\x03\\x04'); b[i+8]=98; i=b.find(b'PK\\x01\\x02'); b[i+10]=98\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(area);
    fs::create_directories(area / "unpack");
    std::ofstream(area / "unpack" / "f.txt") << "kept";
    const fs::path archive = scratch.path() / "damaged.zip";
    const std::string script = std::string("import zipfile,sys\n"
                                           "p=sys.argv[1]\n"
                                           "z=zipfile.ZipFile(p,'w',zipfile.") + c.method + ")\n"
                               "z.writestr('f.txt'," + c.content + ")\n"
                               "z.close()\n"
                               "b=bytearray(open(p,'rb').read())\n" + std::string(c.damage) +
                               "open(p,'wb').write(bytes(b))\n";
    ASSERT_TRUE(RunZipWriter(scratch.path() / "make_damaged.py", script, archive));
    Paths_SetSavePrePend((area.string() + "/").c_str());
    ConsoleCapture consoles;
    EXPECT_EQ(Zip_ExtractAll(archive.string().c_str(), "unpack", 0, 0, nullptr), 1);
    Paths_SetSavePrePend(nullptr);
    std::ifstream in(area / "unpack" / "f.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(consoles.Debug(), "UNZIP: Failed to write compressed file entry :o\n");
  }
}

}  // namespace zip_extract_test
