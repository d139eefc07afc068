// The creation-code section of the game-structure packet: every placed instance with creation
// code, named in turn from the debug-data file's table of creation-code names ("<null>" for an
// entry without a name, one that points outside the file, and past the table's end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Debug/DebugWriters.h"
#include "runner/Debug/Debugger.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/LoadGame.h"
#include "runner/Support/GameFile.h"

namespace debug_game_structure_test {

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A debug-data file of one INST chunk whose entries point at `names` (null: entry 0; a name of
// "outside": an offset past the file's end).
std::vector<uint8_t> DebugFile(const std::vector<const char*>& names) {
  std::vector<uint8_t> payload(4 + 4 * names.size(), 0);
  constexpr size_t kPayloadAt = 16;  // header 8, chunk tag and size 8
  PutU32(payload, 0, static_cast<uint32_t>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    uint32_t offset = 0;
    if (names[k] != nullptr && std::strcmp(names[k], "outside") == 0) {
      offset = 0xFFFFFF00u;
    } else if (names[k] != nullptr) {
      offset = static_cast<uint32_t>(kPayloadAt + payload.size());
      payload.insert(payload.end(), names[k], names[k] + std::strlen(names[k]) + 1);
    }
    PutU32(payload, 4 + 4 * k, offset);
  }
  while (payload.size() % 4 != 0) payload.push_back(0);
  std::vector<uint8_t> file(kPayloadAt, 0);
  std::memcpy(file.data(), "DBUG", 4);
  std::memcpy(file.data() + 8, "INST", 4);
  PutU32(file, 12, static_cast<uint32_t>(payload.size()));
  file.insert(file.end(), payload.begin(), payload.end());
  PutU32(file, 4, static_cast<uint32_t>(file.size() - 8));
  return file;
}

// Reads the packet's fields in order.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}
  uint32_t U32() {
    EXPECT_LE(at_ + 4, size_);
    if (at_ + 4 > size_) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{data_[at_ + static_cast<size_t>(i)]} << (8 * i);
    at_ += 4;
    return v;
  }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | uint64_t{U32()} << 32;
  }
  std::string Text() {
    const uint32_t length = U32();
    EXPECT_GE(length, 1u);
    if (length == 0 || at_ + length > size_) return "<bad>";
    std::string text(reinterpret_cast<const char*>(data_ + at_), length - 1);
    EXPECT_EQ(data_[at_ + length - 1], 0);
    at_ += length;
    return text;
  }
  size_t At() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_;
};

struct Placed {
  uint32_t code;
  uint64_t identity;
  std::string name;
  uint32_t id;
};

class DebugGameStructureTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    savedMajor_ = g_GameFile.header.majorVersion;
    g_GameFile.header.majorVersion = 2;
    // Code indices 0 and 1 have units; 2 has none.
    ASSERT_EQ(Code_AddCode(0, 0), 0);
    ASSERT_EQ(Code_AddCode(1, 0), 1);
    ASSERT_EQ(Code_AddCode(-1, 0), 2);
    ASSERT_NE(Code_GetByIndex(1), nullptr);
    ASSERT_EQ(Code_GetByIndex(2), nullptr);
  }
  void TearDown() override {
    ForgetDebugData();
    g_GameFile.header.majorVersion = savedMajor_;
    RoomWorldTest::TearDown();
  }
  static void ForgetDebugData() {
    g_GameFile.debugImage.clear();
    g_GameFile.debugDbgi = g_GameFile.debugDbgiSize = 0;
    g_GameFile.debugScpt = g_GameFile.debugScptSize = 0;
    g_GameFile.debugInst = g_GameFile.debugInstSize = 0;
    g_GameFile.debugInstCount = 0;
  }
  static void UseDebugFile(const std::vector<uint8_t>& file, uint32_t entries) {
    g_GameFile.debugImage = file;
    ASSERT_TRUE(DebugData_Scan(g_GameFile.debugImage.data(), g_GameFile.debugImage.size()));
    ASSERT_EQ(g_GameFile.debugInstCount, entries);
  }
  // Two rooms: what each placed instance has as creation code.
  static void PlaceInstances() {
    struct Record {
      int32_t room, id, code;
    };
    const Record records[] = {
        {0, 100001, 0},  // named by entry 0
        {0, 100002, -1},  // no creation code: not sent
        {0, -1, 1},      // no id: not sent
        {1, 100003, 1},  // entry 1
        {1, 100004, 2},  // a code index without a unit: not sent
        {1, 100005, 0},  // entry 2
        {1, 100006, 1},  // entry 3
        {1, 100007, 0},  // past the table
    };
    ASSERT_EQ(Room_AddNew(), 0);
    ASSERT_EQ(Room_AddNew(), 1);
    for (const Record& r : records) {
      RoomInstanceRecord record;
      record.id = r.id;
      record.creationCode = r.code;
      Room_Get(r.room)->instanceRecords.push_back(record);
    }
  }
  // The instances of each room as the CCOD section lists them.
  static std::vector<std::vector<Placed>> CreationSection() {
    IBuffer reply(256, eBuffer_Grow, 1);
    Debug_SendGameStructure(nullptr, &reply);
    const uint8_t* data = reply.m_pData;
    const size_t size = static_cast<size_t>(reply.m_Position);
    // Without time lines the packet ends with the TMLN tag and a 0: CCOD is the last tag before it.
    EXPECT_GE(size, 16u);
    EXPECT_EQ(std::memcmp(data + size - 8, "NLMT", 4), 0);
    size_t at = size - 8;
    while (at >= 4 && std::memcmp(data + at - 4, "DOCC", 4) != 0) --at;
    EXPECT_GE(at, 4u);
    Reader read(data, size, at);
    std::vector<std::vector<Placed>> rooms(read.U32());
    for (std::vector<Placed>& room : rooms) {
      read.Text();
      EXPECT_EQ(read.U32(), 0xFFFFFFFFu);  // no room creation code
      room.resize(read.U32());
      for (Placed& p : room) {
        p.code = read.U32();
        p.identity = read.U64();
        p.name = read.Text();
        p.id = read.U32();
      }
    }
    EXPECT_EQ(read.At(), size - 8);
    return rooms;
  }

 private:
  decltype(g_GameFile.header.majorVersion) savedMajor_{};
};

TEST_F(DebugGameStructureTest, InstanceCreationCodeIsNamedFromTheDebugDataInTurn) {
  PlaceInstances();
  UseDebugFile(DebugFile({"cc_first", nullptr, "outside", "cc_fourth"}), 4);
  const std::vector<std::vector<Placed>> rooms = CreationSection();
  ASSERT_EQ(rooms.size(), 2u);
  ASSERT_EQ(rooms[0].size(), 1u);
  ASSERT_EQ(rooms[1].size(), 4u);
  const struct {
    size_t room, i;
    uint32_t code;
    const char* name;
    uint32_t id;
  } want[] = {
      {0, 0, 0, "cc_first", 100001}, {1, 0, 1, "<null>", 100003},    {1, 1, 0, "<null>", 100005},
      {1, 2, 1, "cc_fourth", 100006}, {1, 3, 0, "<null>", 100007},
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.id);
    const Placed& p = rooms[w.room][w.i];
    EXPECT_EQ(p.code, w.code);
    EXPECT_EQ(p.identity, Debug_CodeHandle(static_cast<int32_t>(w.code)));
    EXPECT_EQ(p.name, w.name);
    EXPECT_EQ(p.id, w.id);
  }
}

TEST_F(DebugGameStructureTest, WithoutDebugDataEveryNameIsNull) {
  PlaceInstances();
  const std::vector<std::vector<Placed>> rooms = CreationSection();
  ASSERT_EQ(rooms.size(), 2u);
  size_t sent = 0;
  for (const std::vector<Placed>& room : rooms) {
    for (const Placed& p : room) {
      EXPECT_EQ(p.name, "<null>") << p.id;
      ++sent;
    }
  }
  EXPECT_EQ(sent, 5u);
}

TEST_F(DebugGameStructureTest, ATableLongerThanItsChunkReadsNothingPastIt) {
  PlaceInstances();
  std::vector<uint8_t> file = DebugFile({"cc_first"});
  PutU32(file, 16, 50);  // claims 50 entries in a chunk that holds one
  UseDebugFile(file, 50);
  const std::vector<std::vector<Placed>> rooms = CreationSection();
  ASSERT_EQ(rooms.size(), 2u);
  ASSERT_EQ(rooms[0].size(), 1u);
  EXPECT_EQ(rooms[0][0].name, "cc_first");
  for (const Placed& p : rooms[1]) EXPECT_EQ(p.name, "<null>") << p.id;
}

// Every event an object has goes out once in its type's group, with its sub-type and code.
TEST_F(DebugGameStructureTest, AnObjectSendsEveryOneOfItsEvents) {
  std::vector<datafile::EventDef> events;
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> want(15);
  for (int32_t sub = 0; sub < 6; ++sub) {
    events.push_back(Ev(3, sub, sub & 1));
    want[3].emplace_back(sub, sub & 1);
  }
  for (int32_t sub = 10; sub < 16; ++sub) {
    events.push_back(Ev(7, sub, 1));
    want[7].emplace_back(sub, 1);
  }
  events.push_back(Ev(0, 0, 0));
  want[0].emplace_back(0, 0);
  LoadAndBuild({Obj("obj_busy", -1, events)});
  IBuffer reply(256, eBuffer_Grow, 1);
  Debug_SendGameStructure(nullptr, &reply);
  const uint8_t* data = reply.m_pData;
  const size_t size = static_cast<size_t>(reply.m_Position);
  size_t at = 24;
  while (at + 4 <= size && std::memcmp(data + at, "_JBO", 4) != 0) ++at;
  ASSERT_LT(at + 4, size);
  Reader read(data, size, at + 4);
  ASSERT_EQ(read.U32(), 1u);
  EXPECT_EQ(read.U32(), 0u);  // object index
  for (int i = 0; i < 5; ++i) read.U32();
  EXPECT_EQ(read.Text(), "obj_busy");
  for (uint32_t type = 0; type < 15; ++type) {
    SCOPED_TRACE(type);
    std::vector<std::pair<uint32_t, uint32_t>> got(read.U32());
    for (auto& [sub, code] : got) {
      sub = read.U32();
      code = read.U32();
      EXPECT_EQ(read.U64(), Debug_CodeHandle(static_cast<int32_t>(code)));
      read.Text();
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want[type]);
  }
  EXPECT_EQ(std::memcmp(data + read.At(), "TRCS", 4), 0);
}

}  // namespace debug_game_structure_test
