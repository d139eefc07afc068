// The buffer built-ins through the registry: the table, the fatal and non-fatal errors with
// their exact texts, typed access, copies, files in the save area and the bundle, digests and
// compression.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "testkit/ScratchDir.h"

namespace buffer_builtins_test {

class BufferBuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorState.headless = true;
    int index = -1;
    // Registers the built-ins just once per process: later tests find buffer_create and go
    // straight to emptying the table.
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    Buffer_FreeAll();
    console.Clear();
  }
  void TearDown() override {
    Buffer_FreeAll();
    // The two paths are global to the process. Clearing them here keeps a test that set its own
    // folders from sending the next one there.
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }

  // Lets the next fatal error report again, and forgets what was printed.
  void NextError() {
    g_ErrorState.endingByError = false;
    console.Clear();
  }
  bool Reported(const std::string& text) const { return console.Main().find(text) != std::string::npos; }
  // Creates through the built-in, as a script would, so the tests work with the index it returns;
  // a refused creation gives -1.
  int32_t Create(int size, int type, int alignment) {
    return static_cast<int32_t>(Call("buffer_create", {size, type, alignment}).num());
  }

  ErrorCapture errors;
  ConsoleCapture console;
};

// Deleting index 0 and creating again gives 0, not 2, so the lowest free slot is reused. Indices 0
// to 31 fill the first 32 slots; the 33rd buffer gets index 32 and doubles the capacity to 64.
TEST_F(BufferBuiltinsTest, IndicesAreReusedAndTheTableDoubles) {
  EXPECT_EQ(Create(4, eBuffer_Fixed, 1), 0);
  EXPECT_EQ(Create(4, eBuffer_Fixed, 1), 1);
  Call("buffer_delete", {0});
  EXPECT_EQ(Create(4, eBuffer_Grow, 1), 0);
  EXPECT_EQ(Buffer_TableCapacity(), 32);
  for (int i = 2; i < 32; ++i) Create(1, eBuffer_Fixed, 1);
  EXPECT_EQ(Buffer_TableCapacity(), 32);
  EXPECT_EQ(Create(1, eBuffer_Fixed, 1), 32);
  EXPECT_EQ(Buffer_TableCapacity(), 64);
  EXPECT_EQ(Buffer_CountLive(), 33);
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST_F(BufferBuiltinsTest, CreateChecksSizeAlignmentAndType) {
  struct Case {
    int size, type, alignment;
    const char* error;  // null: accepted
    // What buffer_get_alignment must answer for an accepted buffer, which can differ from the
    // request: 3 is rounded up to 4, while 512 and 1024 are accepted but read back as 1. Refused
    // rows do not use it.
    int alignmentGiven;
  };
  const Case cases[] = {
      {0, eBuffer_Grow, 1, nullptr, 1},
      {8, eBuffer_Fixed, 3, nullptr, 4},
      {8, eBuffer_Fixed, 512, nullptr, 1},
      {8, eBuffer_Fixed, 1024, nullptr, 1},
      {8, eBuffer_Fixed, 0, "buffer_create: Illegal alignment size 0", 0},
      {8, eBuffer_Fixed, 1025, "buffer_create: Illegal alignment size 1025", 0},
      {-1, eBuffer_Fixed, 1, "buffer_create: Illegal size -1", 0},
      {8, 5, 1,
       "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer", 0},
  };
  for (const Case& c : cases) {
    // Packs size and alignment into one number that tells the rows apart in a failure message, for
    // example 80003 for size 8 and alignment 3.
    SCOPED_TRACE(c.size * 10000 + c.alignment);
    NextError();
    // Empties the table so that an accepted buffer gets index 0 in every round, the index the
    // checks below ask about.
    Buffer_FreeAll();
    const Val r = Call("buffer_create", {c.size, c.type, c.alignment});
    if (c.error == nullptr) {
      EXPECT_EQ(r.num(), 0);
      EXPECT_EQ(Call("buffer_get_alignment", {0}).num(), c.alignmentGiven);
      EXPECT_EQ(console.Main(), "");
    } else {
      EXPECT_EQ(r.num(), -1);
      EXPECT_TRUE(Reported(c.error)) << console.Main();
      EXPECT_TRUE(Reported("FATAL"));
      EXPECT_EQ(Buffer_CountLive(), 0);  // an unknown type leaves no half-made slot
      EXPECT_FALSE(Call("buffer_exists", {0}).num());
    }
  }
  // NextError does not clear the exit codes, so they add up over the loop: the four refused rows
  // ended the game once each, the four accepted ones not at all.
  EXPECT_EQ(errors.ExitCodes().size(), 4u);
}

TEST_F(BufferBuiltinsTest, DeleteRefusesABufferInUse) {
  const int32_t b = Create(4, eBuffer_Fixed, 1);
  // Setting the count by hand stands in for two users of the buffer. The refusal quotes this
  // number, and the buffer must still exist afterwards.
  Buffer_Get(b)->m_UseCount = 2;
  Call("buffer_delete", {b});
  EXPECT_TRUE(Reported("Cannot delete buffer, it's in use by 2 others"));
  EXPECT_TRUE(Call("buffer_exists", {b}).num());
  NextError();
  // The count has to go back to 0 first, or the second delete would be refused like the first.
  Buffer_Get(b)->m_UseCount = 0;
  Call("buffer_delete", {b});
  EXPECT_FALSE(Call("buffer_exists", {b}).num());
  Call("buffer_delete", {b});  // a bad index does nothing
  Call("buffer_delete", {-4});
  EXPECT_EQ(console.Main(), "");
}

TEST_F(BufferBuiltinsTest, BadIndicesAreFatalWithTheirFixedResults) {
  // Puts a live buffer at index 0, so 7 is refused because nothing is there and not because the
  // table is empty. The buffer_copy checks below also need 0 to be valid.
  Create(4, eBuffer_Fixed, 1);
  struct Case {
    const char* name;
    std::vector<Val> args;
    // When this is true the call must return undefined and `result` is ignored; otherwise `result`
    // is the fixed number that scripts get back.
    bool undefinedResult;
    double result;
  };
  const std::vector<Case> cases = {
      {"buffer_write", {Val(7), Val(eBuffer_U8), Val(1)}, false, -1},
      {"buffer_read", {Val(7), Val(eBuffer_U8)}, false, 0},
      {"buffer_poke", {Val(7), Val(0), Val(eBuffer_U8), Val(1)}, true, 0},
      {"buffer_peek", {Val(7), Val(0), Val(eBuffer_U8)}, true, 0},
      {"buffer_seek", {Val(7), Val(0), Val(0)}, false, -1},
      {"buffer_save", {Val(7), Val("x")}, false, 0},
      {"buffer_get_size", {Val(7)}, false, -1},
      {"buffer_tell", {Val(7)}, false, -1},
      {"buffer_resize", {Val(7), Val(2)}, true, 0},
      {"buffer_md5", {Val(-1), Val(0), Val(-1)}, true, 0},
      {"buffer_fill", {Val(7), Val(0), Val(eBuffer_U8), Val(1), Val(1)}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextError();
    Val r;
    // Call is given a braced list, whose length is fixed where it is written, so the argument
    // count picks the matching line. A case with more than five arguments would need another line
    // here.
    if (c.args.size() == 1) r = Call(c.name, {c.args[0]});
    if (c.args.size() == 2) r = Call(c.name, {c.args[0], c.args[1]});
    if (c.args.size() == 3) r = Call(c.name, {c.args[0], c.args[1], c.args[2]});
    if (c.args.size() == 4) r = Call(c.name, {c.args[0], c.args[1], c.args[2], c.args[3]});
    if (c.args.size() == 5) r = Call(c.name, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
    // The expected text is built from the index passed in: the md5 row uses -1, the others 7.
    const int index = c.args[0].num() < 0 ? -1 : 7;
    EXPECT_TRUE(Reported("Illegal Buffer Index " + std::to_string(index))) << console.Main();
    EXPECT_EQ(r.undefined(), c.undefinedResult);
    if (!c.undefinedResult) {
      EXPECT_EQ(r.num(), c.result);
    }
  }
  // buffer_copy names the side that is wrong; the same buffer twice is refused.
  NextError();
  // The arguments are source, source offset, size, destination, destination offset. With 9 first
  // and 0 fourth, just the source is bad; the next call swaps the two.
  EXPECT_EQ(Call("buffer_copy", {9, 0, 1, 0, 0}).num(), 0);
  EXPECT_TRUE(Reported("Illegal Source Buffer Index 9"));
  NextError();
  Call("buffer_copy", {0, 0, 1, 9, 0});
  EXPECT_TRUE(Reported("Illegal Destination Buffer Index 9"));
  NextError();
  Call("buffer_copy", {0, 0, 1, 0, 0});
  EXPECT_TRUE(Reported("Source and Destination buffers can't be the same"));
  // Compression reports a bad index without ending the game.
  NextError();
  // The fatal calls above have already left exit codes, so the count is taken here and compared
  // after the two compression calls, which must add none.
  const size_t exits = errors.ExitCodes().size();
  EXPECT_EQ(Call("buffer_compress", {9, 0, -1}).num(), -1);
  EXPECT_TRUE(Reported("Error in buffer_compress(): Illegal Buffer Index"));
  EXPECT_FALSE(Reported("FATAL"));
  NextError();
  EXPECT_EQ(Call("buffer_decompress", {9}).num(), -1);
  EXPECT_TRUE(Reported("Error in buffer_decompress(): Illegal Buffer Index"));
  EXPECT_EQ(errors.ExitCodes().size(), exits);
}

TEST_F(BufferBuiltinsTest, ReadingOutsideTheBufferIsFatal) {
  const int32_t b = Create(2, eBuffer_Fixed, 1);
  // 513 is 0x0201 and fills both bytes, leaving the position at 2. The u8 read that follows would
  // need offset 2, one past the last byte.
  EXPECT_EQ(Call("buffer_write", {b, eBuffer_U16, 513}).num(), 0);
  const Val r = Call("buffer_read", {b, eBuffer_U8});
  EXPECT_TRUE(Reported("Attempting to read from outside the buffer, returning 0"));
  EXPECT_EQ(r.kind(), VALUE_REAL);
  EXPECT_EQ(r.num(), 0);
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
  // An unknown type fails quietly with 0.
  NextError();
  // Goes back to 0 so that data is available and the 0 below comes from the unknown type, not from
  // the position.
  Call("buffer_seek", {b, eBuffer_SeekStart, 0});
  EXPECT_EQ(Call("buffer_read", {b, 99}).num(), 0);
  EXPECT_EQ(console.Main(), "");
  // A fast buffer past its end answers 0 without an error.
  const int32_t fast = Create(1, eBuffer_Fast, 1);
  // Seeking to the end puts the position at 1 in a one-byte buffer, so the next u8 lies outside
  // it.
  Call("buffer_seek", {fast, eBuffer_SeekEnd, 0});
  EXPECT_EQ(Call("buffer_read", {fast, eBuffer_U8}).num(), 0);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(BufferBuiltinsTest, TypedRoundTripThroughTheBuiltins) {
  const int32_t b = Create(1, eBuffer_Grow, 1);
  struct Item {
    int type;
    Val value;
    double back;
  };
  // The values sit at or near the limits of their types, such as 65535 for u16 and -32768 for s16.
  // F16 and f32 get 0.5 and 1.5, which binary floats hold exactly; 0.1 goes to f64, since a
  // narrower type would not give the same double back.
  const std::vector<Item> items = {
      {eBuffer_U8, Val(200), 200},       {eBuffer_S8, Val(-100), -100},     {eBuffer_U16, Val(65535), 65535},
      {eBuffer_S16, Val(-32768), -32768}, {eBuffer_U32, Val(4294967295.0), 4294967295.0},
      {eBuffer_S32, Val(-5), -5},         {eBuffer_F16, Val(0.5), 0.5},      {eBuffer_F32, Val(1.5), 1.5},
      {eBuffer_F64, Val(0.1), 0.1},       {eBuffer_Bool, Val(1), 1},         {eBuffer_U64, Val::Int64(1LL << 40), 1099511627776.0},
  };
  for (const Item& item : items) EXPECT_EQ(Call("buffer_write", {b, item.type, item.value}).num(), 0);
  Call("buffer_write", {b, eBuffer_String, "{\"volume\":0.8}"});
  // The items take 1+1+2+2+4+4+2+4+8+1+8 = 37 bytes, and alignment 1 adds no padding. The string
  // has 14 characters and a terminating zero, so the position is 37 + 15 = 52. Doubling from one
  // byte, the first size that holds 52 is 64.
  EXPECT_EQ(Call("buffer_tell", {b}).num(), 52);
  EXPECT_EQ(Call("buffer_get_size", {b}).num(), 64);
  EXPECT_EQ(Call("buffer_seek", {b, eBuffer_SeekStart, 0}).num(), 0);
  for (const Item& item : items) {
    const Val r = Call("buffer_read", {b, item.type});
    // Small integers come back as int32, and u32 and u64 as int64, so the payload is read by its
    // kind before the comparison as a double.
    const double got = r.kind() == VALUE_INT32   ? r.get()->v32
                       : r.kind() == VALUE_INT64 ? static_cast<double>(r.get()->v64)
                                                 : r.num();
    EXPECT_EQ(got, item.back) << item.type;
  }
  EXPECT_EQ(Call("buffer_read", {b, eBuffer_String}).str(), "{\"volume\":0.8}");
  EXPECT_EQ(Call("buffer_peek", {b, 0, eBuffer_U8}).get()->v32, 200);
  Call("buffer_poke", {b, 0, eBuffer_U8, 7});
  EXPECT_EQ(Call("buffer_peek", {b, 0, eBuffer_U8}).get()->v32, 7);
  // Offset 64 is one past the last byte. Unlike buffer_read, a peek there gives undefined and, as
  // the empty console at the end shows, reports nothing.
  EXPECT_TRUE(Call("buffer_peek", {b, 64, eBuffer_U8}).undefined());
  EXPECT_EQ(Call("buffer_get_type", {b}).num(), eBuffer_Grow);
  const Val address = Call("buffer_get_address", {b});
  EXPECT_EQ(address.kind(), VALUE_PTR);
  EXPECT_EQ(address.get()->ptr, Buffer_Get(b)->m_pData);
  Call("buffer_resize", {b, 2});
  EXPECT_EQ(Call("buffer_get_size", {b}).num(), 2);
  // A size of -1 fills to the end of the buffer, now 2 bytes long, so offset 1 holds 9 too.
  Call("buffer_fill", {b, 0, eBuffer_U8, 9, -1});
  EXPECT_EQ(Call("buffer_peek", {b, 1, eBuffer_U8}).get()->v32, 9);
  EXPECT_EQ(console.Main(), "");
}

TEST_F(BufferBuiltinsTest, ExistsAndTheQueriesNeverReport) {
  // The first buffer gets index 0. Wrap and alignment 8 differ from the type and alignment of the
  // deleted one, so an answer taken from the wrong slot shows up.
  const int32_t b = Create(4, eBuffer_Wrap, 8);
  const int32_t gone = Create(4, eBuffer_Fixed, 1);
  Call("buffer_delete", {gone});
  struct Case {
    Val arg;
    bool exists;
  };
  // Conversions that come out as 0 find the buffer: 0.7 truncates and "0" parses, but "zero" does
  // not match it. The int64 2^40 must not be cut to its low 32 bits, which are 0 and would wrongly
  // name the live buffer.
  const std::vector<Case> cases = {
      {Val(), false},          {Val(-1), false},          {Val(gone), false},  {Val(b), true},
      {Val(0.7), true},        {Val("0"), true},          {Val("zero"), false}, {Val::Int32(0), true},
      {Val::Int64(0), true},   {Val::Int64(1LL << 40), false}, {Val(1e300), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call("buffer_exists", {c.arg}).num() != 0, c.exists) << c.arg.str();
    EXPECT_EQ(Call("buffer_get_type", {c.arg}).num(), c.exists ? eBuffer_Wrap : -1);
    EXPECT_EQ(Call("buffer_get_alignment", {c.arg}).num(), c.exists ? 8 : -1);
  }
  EXPECT_EQ(Call("buffer_exists", {Val()}).kind(), VALUE_BOOL);
  EXPECT_EQ(console.Main(), "");
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST_F(BufferBuiltinsTest, SizeOf) {
  // The position in this array is the type number passed to buffer_sizeof, so renumbering the
  // types breaks the test.
  const int sizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0, 0};
  for (int type = 0; type < 15; ++type) EXPECT_EQ(Call("buffer_sizeof", {type}).num(), sizes[type]) << type;
}

TEST_F(BufferBuiltinsTest, CopyClampsGrowsAndWraps) {
  const int32_t source = Create(4, eBuffer_Fixed, 1);
  for (int i = 0; i < 4; ++i) Call("buffer_write", {source, eBuffer_U8, i + 1});
  const int32_t grow = Create(2, eBuffer_Grow, 1);
  // From offset 1, size -1 takes the rest of the source, 2, 3, 4. Placed at 3 they end at 6, and
  // the grow buffer becomes exactly 6 bytes instead of doubling.
  Call("buffer_copy", {source, 1, -1, grow, 3});
  EXPECT_EQ(Call("buffer_get_size", {grow}).num(), 6);
  const int32_t wrap = Create(3, eBuffer_Wrap, 1);
  Call("buffer_copy", {source, 0, 4, wrap, 2});
  const int32_t fixed = Create(3, eBuffer_Fixed, 1);
  // The offset -5 counts as 0 and the size 100 is cut to what exists. From offset 1 the 3-byte
  // target has room for two bytes, so 1 and 2 arrive and the rest is dropped.
  Call("buffer_copy", {source, -5, 100, fixed, 1});
  auto bytes = [&](int32_t b) {
    IBuffer* buffer = Buffer_Get(b);
    return std::vector<uint8_t>(buffer->m_pData, buffer->m_pData + buffer->m_Size);
  };
  EXPECT_EQ(bytes(grow), (std::vector<uint8_t>{0, 0, 0, 2, 3, 4}));
  EXPECT_EQ(bytes(wrap), (std::vector<uint8_t>{2, 3, 4}));  // 1 at 2, then 2, 3, 4 from 0: 4 overwrote 1
  EXPECT_EQ(bytes(fixed), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(Buffer_Get(fixed)->m_UsedSize, 3);
  EXPECT_EQ(Buffer_Get(wrap)->m_UsedSize, 3);
}

TEST_F(BufferBuiltinsTest, DigestsAndBase64) {
  const int32_t b = Create(8, eBuffer_Grow, 1);
  Call("buffer_write", {b, eBuffer_Text, "abc"});
  // Both digests are the published test values for "abc". The length 3 keeps the five unused bytes
  // of the 8-byte buffer out of them.
  EXPECT_EQ(Call("buffer_md5", {b, 0, 3}).str(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Call("buffer_sha1", {b, 0, 3}).str(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Size -1 stops at the used size here: three bytes encode to "YWJj", while the full 8 bytes
  // would give a longer text.
  EXPECT_EQ(Call("buffer_base64_encode", {b, 0, -1}).str(), "YWJj");
  const Val decoded = Call("buffer_base64_decode", {"YWJjZA=="});
  // Stops the test when decoding fails, since the checks after it use the result as an index.
  ASSERT_GE(decoded.num(), 0);
  EXPECT_EQ(Call("buffer_get_size", {decoded}).num(), 4);
  EXPECT_EQ(Call("buffer_read", {decoded, eBuffer_Text}).str(), "abcd");
  const int32_t live = Buffer_CountLive();
  EXPECT_EQ(Call("buffer_base64_decode", {"!!"}).num(), -1);
  EXPECT_EQ(Buffer_CountLive(), live);  // the failed buffer is gone
  Call("buffer_base64_decode_ext", {b, "WFk=", 1});
  // "WFk=" decodes to XY, written at offset 1. Read as a little-endian u16, X is the low byte and
  // Y the high one.
  EXPECT_EQ(Call("buffer_peek", {b, 1, eBuffer_U16}).get()->v32, 'X' | ('Y' << 8));
}

TEST_F(BufferBuiltinsTest, CompressionRoundTrip) {
  const int32_t b = Create(16, eBuffer_Grow, 1);
  const char* json = "{\"slots\":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],\"name\":\"Kestrune\"}";
  Call("buffer_write", {b, eBuffer_String, json});
  const Val packed = Call("buffer_compress", {b, 0, -1});
  ASSERT_GE(packed.num(), 0);
  EXPECT_EQ(Call("buffer_get_type", {packed}).num(), eBuffer_Fixed);
  // The long run of equal slots is what lets the text shrink; a short or varied text might not get
  // below this limit.
  EXPECT_LT(Call("buffer_get_size", {packed}).num(), 60);
  const Val unpacked = Call("buffer_decompress", {packed});
  ASSERT_GE(unpacked.num(), 0);
  EXPECT_EQ(Call("buffer_read", {unpacked, eBuffer_String}).str(), json);
  // The buffer holds plain text, not zlib data. It begins with the bytes 0x7B 0x22, and 0x7B22 =
  // 31522 is no multiple of 31, which a zlib header must be. The reason goes to the debug console.
  EXPECT_EQ(Call("buffer_decompress", {b}).num(), -1);
  EXPECT_NE(console.Debug().find("inflate failed with error:-3 incorrect header check\n"), std::string::npos);
  // Nothing was written here, so the used size is 0 although the buffer has 4 bytes. Size -1 then
  // leaves nothing to compress, and the call gives -1.
  const int32_t empty = Create(4, eBuffer_Fixed, 1);
  EXPECT_EQ(Call("buffer_compress", {empty, 0, -1}).num(), -1);
}

class BufferFilesTest : public BufferBuiltinsTest {
 protected:
  void SetUp() override {
    // The base part comes first, as it registers the built-ins and empties the table. Its TearDown
    // is inherited and clears the two paths set below.
    BufferBuiltinsTest::SetUp();
    std::filesystem::create_directories(dir.path() / "save");
    std::filesystem::create_directories(dir.path() / "game");
    // The save path is a prefix put before file names, so it needs the closing slash. The data
    // path names a file instead, and bundled files are looked for in its folder; data.win itself
    // is not created.
    Paths_SetSavePrePend((dir.path() / "save").string().append("/").c_str());
    Paths_SetDataFilePath((dir.path() / "game" / "data.win").string().c_str());
  }
  // A file that cannot be opened gives an empty string, so comparing with a non-empty text also
  // proves that the file exists.
  std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the built-in under test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  testkit::ScratchDir dir{"buffer_files"};
};

TEST_F(BufferFilesTest, SaveWritesTheUsedBytesAtomically) {
  const int32_t b = Create(64, eBuffer_Fixed, 1);
  Call("buffer_write", {b, eBuffer_Text, "{\"music\":1}"});
  // Just the 11 used bytes of the 64 are saved. The settings folder does not exist yet, so the
  // save has to create it.
  EXPECT_EQ(Call("buffer_save", {b, "settings/options.json"}).num(), 0);
  EXPECT_EQ(Slurp(dir.File("save/settings/options.json")), "{\"music\":1}");
  // Offset 2 skips the brace and the quote, and five bytes from there are "music".
  Call("buffer_save_ext", {b, "part.txt", 2, 5});
  EXPECT_EQ(Slurp(dir.File("save/part.txt")), "music");
  // Replacing a file leaves no temporary beside it.
  Call("buffer_save_ext", {b, "part.txt", 0, 1});
  EXPECT_EQ(Slurp(dir.File("save/part.txt")), "{");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "save")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"part.txt", "settings"}));
  // A name that climbs out of the save area is refused.
  Call("buffer_save", {b, "../escape.txt"});
  EXPECT_FALSE(std::filesystem::exists(dir.File("escape.txt")));
  // The refusal names the full path the name stands for.
  const std::string full = (std::filesystem::current_path().parent_path() / "escape.txt").string();
  EXPECT_NE(console.Debug().find("Error! not allowing file operation with filename '" + full + "'."),
            std::string::npos);
}

TEST_F(BufferFilesTest, LoadPrefersTheSaveAreaThenTheBundle) {
  Put(dir.File("game/level.json"), "bundle");
  Put(dir.File("save/slot.json"), "saved!");
  // The same name lies in both places with different text and length, so the size 6 and "saved!"
  // show that the save area won.
  Put(dir.File("game/slot.json"), "old");
  const Val fromSave = Call("buffer_load", {"slot.json"});
  ASSERT_GE(fromSave.num(), 0);
  EXPECT_EQ(Call("buffer_get_type", {fromSave}).num(), eBuffer_Grow);
  EXPECT_EQ(Call("buffer_get_size", {fromSave}).num(), 6);
  // The file has no terminating zero, so the string read must stop at the end of the buffer.
  EXPECT_EQ(Call("buffer_read", {fromSave, eBuffer_String}).str(), "saved!");
  const Val fromBundle = Call("buffer_load", {"level.json"});
  EXPECT_EQ(Call("buffer_read", {fromBundle, eBuffer_String}).str(), "bundle");
  const int32_t live = Buffer_CountLive();
  EXPECT_EQ(Call("buffer_load", {"missing.json"}).num(), -1);
  EXPECT_EQ(console.Debug(), "ERROR!!! :: Failed to open file: missing.json for buffer_load()\n");
  EXPECT_EQ(Call("buffer_load", {"http://example.com/x"}).num(), -1);
  // Neither failed load may leave a slot behind, so the live count is what it was before them.
  EXPECT_EQ(Buffer_CountLive(), live);
  // Into existing buffers: a fixed one keeps what fits, a grow one grows to fit exactly.
  const int32_t fixed = Create(4, eBuffer_Fixed, 1);
  // From offset 1 a 4-byte buffer has room for three of the six bytes, "sav", so offset 3 holds v.
  Call("buffer_load_ext", {fixed, "slot.json", 1});
  EXPECT_EQ(Call("buffer_peek", {fixed, 1, eBuffer_U8}).get()->v32, 's');
  EXPECT_EQ(Call("buffer_peek", {fixed, 3, eBuffer_U8}).get()->v32, 'v');
  const int32_t grow = Create(1, eBuffer_Grow, 1);
  // Three bytes from file offset 2 of "saved!" are "ved". Stored at offset 1 they end at 4, and
  // the one-byte buffer grows to exactly that.
  Call("buffer_load_partial", {grow, "slot.json", 2, 3, 1});
  EXPECT_EQ(Call("buffer_get_size", {grow}).num(), 4);
  Call("buffer_seek", {grow, eBuffer_SeekStart, 1});
  EXPECT_EQ(Call("buffer_read", {grow, eBuffer_String}).str(), "ved");
  EXPECT_EQ(console.Main(), "");
}

TEST_F(BufferFilesTest, AnEmptyFileLoadsAsABufferWithNoBytesThatTakesWrites) {
  Put(dir.File("save/empty.bin"), "");
  const Val empty = Call("buffer_load", {"empty.bin"});
  ASSERT_GE(empty.num(), 0);
  EXPECT_EQ(Call("buffer_get_size", {empty}).num(), 0);
  // Such a buffer has no block at all: an empty text writes nothing, and then a text grows it.
  EXPECT_EQ(Call("buffer_write", {empty, eBuffer_Text, ""}).num(), 0);
  EXPECT_EQ(Call("buffer_tell", {empty}).num(), 0);
  // Growth has to cope with a size of 0, which doubling alone would leave at 0; the two bytes
  // written give a size of 2.
  EXPECT_EQ(Call("buffer_write", {empty, eBuffer_Text, "ab"}).num(), 0);
  EXPECT_EQ(Call("buffer_get_size", {empty}).num(), 2);
  EXPECT_EQ(Call("buffer_peek", {empty, 1, eBuffer_U8}).get()->v32, 'b');
  EXPECT_TRUE(errors.ExitCodes().empty());
}

}  // namespace buffer_builtins_test
