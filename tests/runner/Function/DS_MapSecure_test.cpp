// The secured map files: the per-user identity header and its key file, the Base64 body, and
// foreign, truncated or corrupt files that load as -1 without reading past their data. A map
// that does not exist is written as the empty object "{ }".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "host/fs/AtomicFile.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_DS.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace ds_map_secure_test {

namespace fs = std::filesystem;

// Plays two users on one machine: alice and bob are folders in a scratch directory, and UseArea
// makes one of them the save area. Each case starts as alice.
class SecureMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int index = -1;
    if (!Code_Function_Find("ds_map_secure_save", &index)) DS_RegisterBuiltins();
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    fs::create_directories(dir.path() / "alice");
    fs::create_directories(dir.path() / "bob");
    UseArea("alice");
  }
  void TearDown() override {
    Buffer_FreeAll();
    // The save prefix is process-wide and would otherwise still point into this test's scratch
    // directory.
    Paths_SetSavePrePend("");
  }
  // The prefix ends in a slash so that a bare file name lands inside the user's folder.
  void UseArea(const std::string& user) { Paths_SetSavePrePend((dir.path() / user).string().append("/").c_str()); }
  // Reads in binary so the bytes compare unchanged. A file that cannot be opened gives an empty
  // string, which fails the size checks.
  std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the next load.
  void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  testkit::ScratchDir dir{"secure_map"};
  ConsoleCapture console;
};

TEST_F(SecureMapTest, TheFormIsTheIdentityHeaderThenBase64) {
  EXPECT_EQ(Call("ds_map_secure_save", {9999, "state.dat"}).num(), 0);
  const std::string form = Slurp(dir.File("alice/state.dat"));
  // 80 header characters plus 4 of body: the three bytes of "{ }" make exactly one Base64 group,
  // without padding.
  ASSERT_EQ(form.size(), 84u);
  EXPECT_EQ(form.substr(80), "eyB9");  // Base64 of "{ }"
  for (char c : form.substr(0, 80)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
  // The key lives in the save area, readable by its owner only, and stays the same.
  EXPECT_EQ(Slurp(dir.File("alice/secure_map.key")).size(), 32u);
  unsigned mode = 0;
  ASSERT_TRUE(host::fs::FileMode(dir.File("alice/secure_map.key").c_str(), &mode));
  EXPECT_EQ(mode, 0600u);
  // Saving under another name gives identical bytes, so the header depends on neither the file
  // name nor the moment of saving.
  Call("ds_map_secure_save", {9999, "again.dat"});
  EXPECT_EQ(Slurp(dir.File("alice/again.dat")), form);
  // Another user's key gives another header.
  UseArea("bob");
  Call("ds_map_secure_save", {9999, "state.dat"});
  const std::string bobs = Slurp(dir.File("bob/state.dat"));
  EXPECT_NE(bobs.substr(0, 80), form.substr(0, 80));
  // Only the header is bound to the user. The body is the same for both.
  EXPECT_EQ(bobs.substr(80), "eyB9");
}

TEST_F(SecureMapTest, ForeignTruncatedAndCorruptFilesLoadAsMinusOne) {
  Call("ds_map_secure_save", {9999, "state.dat"});
  const std::string form = Slurp(dir.File("alice/state.dat"));
  UseArea("bob");
  // The bytes are an exact copy of a file alice could load, so only the different key can make
  // this fail.
  Put(dir.File("bob/copied.dat"), form);
  EXPECT_EQ(Call("ds_map_secure_load", {"copied.dat"}).num(), -1);
  UseArea("alice");
  const std::string header = form.substr(0, 80);
  // Each row spoils one thing in a good file, so a failure points at one check. The NUL is built
  // with an explicit count, since a string literal would end at it. The altered header changes its
  // first digit to one that is certain to differ: 0 becomes 1, and anything else becomes 0.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short of the header", header.substr(0, 79)},
      {"header only", header},
      {"body not Base64", header + "!!!!"},
      {"body of a NUL", header + std::string(1, '\0') + "eyB9"},
      {"body not JSON", header + "bm90IGpzb24="},
      {"header altered", std::string(header[0] == '0' ? "1" : "0") + header.substr(1) + "eyB9"},
  };
  for (const auto& c : cases) {
    Put(dir.File("alice/bad.dat"), c.bytes);
    EXPECT_EQ(Call("ds_map_secure_load", {"bad.dat"}).num(), -1) << c.what;
  }
  EXPECT_EQ(Call("ds_map_secure_load", {"missing.dat"}).num(), -1);
  EXPECT_EQ(Call("ds_map_secure_load", {"/etc/passwd"}).num(), -1);
  // The whole debug text is compared, so the loads before this one must not have written there
  // either.
  EXPECT_EQ(console.Debug(), "Error! not allowing file operation with filename '/etc/passwd'.\n");
}

TEST_F(SecureMapTest, BuffersHoldTheSameForm) {
  Call("ds_map_secure_save", {9999, "state.dat"});
  const std::string form = Slurp(dir.File("alice/state.dat"));
  const auto b = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Grow, 1}).num());
  // One byte in front moves the position to 1, which shows that the save writes from the position
  // and not from the start. The buffer begins with 4 bytes and has to grow to take the 84.
  Call("buffer_write", {b, eBuffer_U8, 7});
  EXPECT_EQ(Call("ds_map_secure_save_buffer", {9999, b}).num(), 0);
  IBuffer* buffer = Buffer_Get(b);
  ASSERT_NE(buffer, nullptr);
  // Skips the 7 written first. The length is given because the data is not a terminated string.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->m_pData) + 1, 84), form);
  // Loading reads from the position: a buffer with fewer than 80 bytes left is refused.
  const auto shortBuffer = static_cast<int32_t>(Call("buffer_create", {40, eBuffer_Fixed, 1}).num());
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {shortBuffer}).num(), -1);
  // Puts the position back on the first header character, past the leading 7.
  Call("buffer_seek", {b, eBuffer_SeekStart, 1});
  const int32_t loaded = static_cast<int32_t>(Call("ds_map_secure_load_buffer", {b}).num());
  ASSERT_GE(loaded, 0);  // "{ }": a new empty map
  EXPECT_EQ(Call("ds_map_size", {loaded}).num(), 0);
  // An index without a buffer gives the same -1 as unreadable contents.
  EXPECT_EQ(Call("ds_map_secure_load_buffer", {12345}).num(), -1);
}

TEST_F(SecureMapTest, AMapComesBackWithItsContents) {
  const auto map = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {map, "name", "Wren"});
  Call("ds_map_add", {map, "level", 12});
  // A number JSON has no plain form for: the file held one it could not read back.
  Call("ds_map_add", {map, "best", -HUGE_VAL});
  EXPECT_EQ(Call("ds_map_secure_save", {map, "state.dat"}).num(), 0);
  const auto loaded = static_cast<int32_t>(Call("ds_map_secure_load", {"state.dat"}).num());
  ASSERT_GE(loaded, 0);
  // Loading makes a new map. The saved one still exists, so the two indices must differ.
  EXPECT_NE(loaded, map);
  EXPECT_EQ(Call("ds_map_find_value", {loaded, "name"}).str(), "Wren");
  EXPECT_EQ(Call("ds_map_find_value", {loaded, "level"}).num(), 12);
  EXPECT_EQ(Call("ds_map_find_value", {loaded, "best"}).num(), -HUGE_VAL);
  EXPECT_EQ(Call("ds_map_size", {loaded}).num(), 3);
}

// A number that is not finite must not make the whole file unreadable: it comes back with the rest.
TEST_F(SecureMapTest, NumbersThatAreNotFiniteComeBackWithTheRest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Every round writes and reads the same state.dat, so each save must replace the previous file.
  // The name entry stands for the rest of the map that must survive beside the odd number.
  for (const double odd : {nan, -nan, inf, -inf}) {
    SCOPED_TRACE(odd);
    const auto map = static_cast<int32_t>(Call("ds_map_create", {}).num());
    Call("ds_map_add", {map, "name", "Wren"});
    Call("ds_map_add", {map, "odd", odd});
    EXPECT_EQ(Call("ds_map_secure_save", {map, "state.dat"}).num(), 0);
    const auto loaded = static_cast<int32_t>(Call("ds_map_secure_load", {"state.dat"}).num());
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Call("ds_map_find_value", {loaded, "name"}).str(), "Wren");
    const double back = Call("ds_map_find_value", {loaded, "odd"}).num();
    // NaN is unequal even to itself, so it needs isnan, and its sign is not compared. The
    // infinities must come back with their sign.
    EXPECT_TRUE(std::isnan(odd) ? std::isnan(back) : back == odd) << back;
  }
}

}  // namespace ds_map_secure_test
