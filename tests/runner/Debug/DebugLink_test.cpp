// The debugger link driven by a debugger client written in Python from the packet format
// (debug_peer.py): login, pause, state, container reads and writes, instances, a batch, a step,
// the game structure; broken streams; and ProcessDebugPacket on damaged packets.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/DebugHandles.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Object/ObjectSeams.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Debug/DebugWatch.h"
#include "runner/Debug/DebugWriters.h"
#include "runner/Debug/Debugger.h"
#include "runner/Debug/Profiler.h"
#include "runner/Function/Function_Dialog.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Path/Path.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/GameFile.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Support/RunState.h"
#include "runner/Script/Script.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Run/RunSeams.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/IO/Gesture.h"
#include "runner/Graphics/Window.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "runner/Room/RoomWorld.h"
#include "testkit/ScratchDir.h"
#include "tools/datafile/Bytecode.h"

namespace debug_link_test {

namespace fs = std::filesystem;

// A parsed JSON document the test reads by path.
class Json {
 public:
  explicit Json(const std::string& text) : root_(json_tokener_parse(text.c_str())) {}
  ~Json() { json_object_put(root_); }
  Json(const Json&) = delete;
  Json& operator=(const Json&) = delete;
  json_object* root() const { return root_; }

 private:
  json_object* root_;
};

json_object* At(json_object* o, const char* key) {
  json_object* out = nullptr;
  return o != nullptr && json_object_object_get_ex(o, key, &out) ? out : nullptr;
}
json_object* Item(json_object* o, size_t i) {
  return o != nullptr && json_object_is_type(o, json_type_array) && i < json_object_array_length(o)
             ? json_object_array_get_idx(o, i)
             : nullptr;
}
double Num(json_object* o) { return o != nullptr ? json_object_get_double(o) : -12345; }
std::string Str(json_object* o) { return o != nullptr ? json_object_get_string(o) : "<absent>"; }
size_t Len(json_object* o) {
  return o != nullptr && json_object_is_type(o, json_type_array) ? json_object_array_length(o) : 0;
}

class DebugLinkTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("obj_player"), Obj("obj_wall")});
    Variable_BuiltIn_RegisterAll(&Variable_BuiltIn_RegisterInstance);
    // Globals and instance variables with names, as the code chunks give them.
    Code_Variable_Init(kSlots, kSlots);
    global_ = TBObjectBase_Alloc(kSlots, VALUE_UNSET, true);
    Variable_Global_SetInstance(global_, kSlots);
    Object_Seams().instanceVariableCount = [] { return kSlots; };
    Code_Variable_Register("score", VARIABLE_SCOPE_GLOBAL, 1);
    Code_Variable_Register("hp", VARIABLE_SCOPE_SELF, 2);
    Code_Variable_Register("spin", VARIABLE_SCOPE_GLOBAL, 3);
    RValue_SetReal(&global_->slots[1], 250);
    saved_ = g_GameFile.header;
    savedDebug_ = g_CommandLine.debug;
    g_GameFile.header.debuggerDisabled = 0;
    g_GameFile.header.debuggerPort = 0;  // the system picks a free port
    g_GameFile.header.majorVersion = 1;
    g_CommandLine.debug = true;
    g_RunnerGlobals.debuggerPaused = false;
    savedMainThread_ = g_RunnerState.mainThreadId;
    Runner_RecordMainThread();
  }
  void TearDown() override {
    g_RunnerState.mainThreadId = savedMainThread_;
    Debugger_Shutdown();
    Debug_ClearMessages();
    DS_DestroyAll();
    g_GameFile.header = saved_;
    g_CommandLine.debug = savedDebug_;
    g_RunnerGlobals.debuggerPaused = false;
    g_VMStepRequest = VMStepRequest{};
    ReleaseRoom();
    delete global_;
    Variable_Global_SetInstance(nullptr, 0);
    Variable_BuiltIn_Free();
    Code_Variable_Init(0, 0);
    RoomWorldTest::TearDown();
  }

  // Starts the peer against the link; returns the file it writes its findings to.
  std::string LaunchPeer(const char* scenario, const std::string& argument) {
    Debugger_InitRemoteInterface();
    EXPECT_GT(Debugger_Port(), 0);
    const std::string out = scratch_.File(std::string(scenario) + ".json");
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string command = python + " '" KW_DEBUG_PEER "' " + std::to_string(Debugger_Port()) + " " + scenario +
                                " '" + out + "' '" + argument + "' >'" + out + ".log' 2>&1 &";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return out;
  }

  // Serves the link, as the frame would, until the peer has logged in.
  void TickUntilConnected() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Debug_IsConnected() && std::chrono::steady_clock::now() < end) {
      Debugger_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Debug_IsConnected());
  }

  // Runs the peer against the link, ticking the link as the frame would, until it has written
  // its findings.
  std::string RunPeer(const char* scenario, int32_t instanceId = 0, bool tick = true) {
    return CollectPeer(LaunchPeer(scenario, std::to_string(instanceId)), tick);
  }

  std::string CollectPeer(const std::string& out, bool tick) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < end) {
      if (tick) Debugger_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The peer's last packets (resume, quit) arrive after it wrote its findings.
    for (int i = 0; i < 50 && tick; ++i) {
      Debugger_Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static constexpr int32_t kSlots = 8;
  testkit::ScratchDir scratch_{"debuglink"};
  TBObjectBase* global_ = nullptr;
  GameHeader saved_;
  bool savedDebug_ = false;
  uint64_t savedMainThread_ = 0;
};

TEST_F(DebugLinkTest, APeerDrivesASession) {
  // Containers the peer reads and writes: list 0, stack 0, queue 0 and a 4 x 3 grid 0.
  const int32_t list = DsList_Create();
  CDS_List* l = DsList_Get(list);
  l->Add(Val(1).get());
  l->Add(Val("abc").get());
  const int32_t stack = DsStack_Create();
  const int32_t queue = DS_AllocIndex(DS_KIND_QUEUE);
  DS_SetSlot(DS_KIND_QUEUE, queue, new CDS_Queue);
  for (int v : {1, 2, 3}) {
    DsStack_Lookup(stack)->Push(Val(v).get());
    DsQueue_Lookup(queue)->Enqueue(Val(v).get());
  }
  const int32_t grid = DS_AllocIndex(DS_KIND_GRID);
  auto* g = new CDS_Grid;
  g->SetSize(4, 3);
  g->SetCell(3, 1, Val(31).get());
  DS_SetSlot(DS_KIND_GRID, grid, g);
  ASSERT_EQ(list, 0);
  ASSERT_EQ(stack, 0);
  ASSERT_EQ(queue, 0);
  ASSERT_EQ(grid, 0);
  CInstance* player = Spawn(0, 0, 12, 34);
  RValue_SetReal(player->GetSlot(2), 17);
  Spawn(1);

  const std::string text = RunPeer("session", player->id);
  Json json(text);
  json_object* r = json.root();
  ASSERT_NE(r, nullptr) << text;
  ASSERT_EQ(At(r, "error"), nullptr) << Str(At(r, "error"));

  EXPECT_EQ(Str(At(r, "greeting")).substr(0, 10), "Loamwright");
  EXPECT_EQ(Num(At(r, "ack_length")), 12);
  EXPECT_NE(consoles.Main().find("Debugger connected\n"), std::string::npos);

  json_object* update = At(r, "update");
  EXPECT_EQ(Num(At(update, "command")), 1);
  EXPECT_EQ(Num(At(update, "paused")), 0);
  EXPECT_EQ(Num(At(update, "echo")), 4242);
  EXPECT_EQ(Str(At(update, "console")), "");

  // Paused outside any script: no frame, then the sections the flags asked for.
  json_object* paused = At(r, "paused_state");
  EXPECT_EQ(Num(At(paused, "command")), 11);
  EXPECT_EQ(Num(At(paused, "paused")), 1);
  EXPECT_EQ(Num(At(paused, "second")), 0);
  EXPECT_EQ(Len(At(paused, "instances")), 2u);
  EXPECT_EQ(Num(Item(Item(At(paused, "instances"), 0), 0)), player->id);
  EXPECT_EQ(Num(Item(Item(At(paused, "instances"), 1), 1)), 1);
  EXPECT_EQ(Num(At(paused, "render_words")), 38);
  EXPECT_EQ(Str(At(paused, "pending")), "");
  EXPECT_EQ(Num(At(paused, "left")), 0);
  // The list table's slots: its high-water mark, which earlier containers may have raised.
  int32_t listSlots = 0;
  DS_GetTable(DS_KIND_LIST, &listSlots);
  EXPECT_GE(listSlots, 1);
  EXPECT_EQ(Num(Item(At(paused, "ds_counts"), 0)), listSlots);
  ASSERT_EQ(Len(At(paused, "globals")), 1u);
  EXPECT_EQ(Num(At(Item(At(paused, "globals"), 0), "key")), 1);
  EXPECT_EQ(Num(At(Item(At(paused, "globals"), 0), "value")), 250);

  json_object* ds = At(r, "ds");
  ASSERT_EQ(Len(ds), 5u);
  EXPECT_EQ(Num(At(Item(ds, 0), "total")), 2);
  EXPECT_EQ(Num(Item(At(Item(ds, 0), "items"), 0)), 1);
  EXPECT_EQ(Str(Item(At(Item(ds, 0), "items"), 1)), "abc");
  EXPECT_EQ(Num(At(Item(ds, 0), "start")), 0);  // -1 goes back as 0
  // The stack top first, the queue's oldest first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Num(Item(At(Item(ds, 1), "items"), i)), 3 - i);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Num(Item(At(Item(ds, 2), "items"), i)), 1 + i);
  // Grid start 3: column 3 alone.
  EXPECT_EQ(Num(At(Item(ds, 3), "columns")), 1);
  EXPECT_EQ(Num(Item(At(Item(ds, 3), "cells"), 1)), 31);
  EXPECT_NE(At(Item(ds, 4), "missing"), nullptr);

  json_object* sets = At(r, "sets");
  EXPECT_EQ(Num(Item(sets, 0)), 1);
  EXPECT_EQ(Num(Item(sets, 1)), 0);  // position 5 of a two-item list
  EXPECT_EQ(Num(Item(sets, 2)), 1);
  EXPECT_STREQ(RValue_GetText(l->ItemAt(0)), "zz");
  EXPECT_EQ(g->Cell(1, 2)->val, 6.5);

  json_object* instances = At(r, "instances");
  ASSERT_EQ(Len(instances), 2u);
  json_object* record = At(Item(instances, 0), "record");
  EXPECT_EQ(Num(At(record, "id")), player->id);
  EXPECT_EQ(Num(At(record, "object_index")), 0);
  EXPECT_EQ(Num(At(record, "x")), 12);
  EXPECT_EQ(Num(At(record, "y")), 34);
  // No time line: index -1, speed and position -1.0.
  EXPECT_EQ(Num(At(record, "timeline_index")), -1);
  EXPECT_EQ(Num(At(record, "timeline_speed")), -1.0);
  EXPECT_EQ(Num(At(record, "timeline_position")), -1.0);
  ASSERT_EQ(Len(At(record, "variables")), 1u);
  EXPECT_EQ(Num(Item(Item(At(record, "variables"), 0), 0)), 100002);
  EXPECT_EQ(Num(Item(Item(At(record, "variables"), 0), 1)), 17);
  EXPECT_EQ(Num(At(Item(instances, 1), "present")), 0);
  EXPECT_EQ(Num(At(r, "instances_left")), 0);

  // Two reads in one reply whose length word is its size.
  json_object* batch = At(r, "batch");
  EXPECT_EQ(Num(At(batch, "command")), 19);
  EXPECT_EQ(Num(At(batch, "count")), 2);
  EXPECT_EQ(Num(Item(At(batch, "first"), 0)), 15);
  EXPECT_EQ(Num(Item(At(batch, "first"), 1)), -1);
  EXPECT_EQ(Num(At(batch, "second_command")), 13);
  EXPECT_EQ(Num(At(Item(At(batch, "second"), 0), "total")), 2);
  EXPECT_EQ(Num(At(batch, "left")), 0);

  // A step leaves the held state.
  EXPECT_EQ(Num(At(At(r, "after_step"), "paused")), 0);
  EXPECT_EQ(Num(At(At(r, "after_step"), "left")), 0);

  json_object* structure = At(r, "structure");
  EXPECT_EQ(Num(At(structure, "command")), 2);
  EXPECT_EQ(Num(At(structure, "length")), Num(At(structure, "received")));
  EXPECT_EQ(Num(At(structure, "version")), 9);
  EXPECT_EQ(Num(At(structure, "left")), 0);
  const char* tags[] = {"VER_", "CODE", "OBJ_", "SCRT", "FUNC", "CCOD", "TMLN"};
  ASSERT_EQ(Len(At(structure, "tags")), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Str(Item(At(structure, "tags"), i)), tags[i]);
  ASSERT_EQ(Len(At(structure, "objects")), 2u);
  EXPECT_EQ(Str(At(Item(At(structure, "objects"), 1), "name")), "obj_wall");
  EXPECT_EQ(Len(At(Item(At(structure, "objects"), 1), "groups")), 15u);
  EXPECT_EQ(Num(At(structure, "timelines")), 0);
  EXPECT_NE(Str(At(structure, "globals")).find("\"score\""), std::string::npos);
  EXPECT_NE(Str(At(structure, "instance_variables")).find("[ 100002, \"hp\" ]"), std::string::npos)
      << Str(At(structure, "instance_variables"));
  EXPECT_NE(consoles.Debug().find("Debug_SendGameStructure: packet size "), std::string::npos);

  EXPECT_EQ(Num(Item(At(r, "picked"), 0)), 15);
  EXPECT_NE(consoles.Main().find("ProcessDebugPacket called with unknown command 5\n"), std::string::npos);
  // No debug-data file: the packet holds a lone 0 word.
  EXPECT_EQ(Len(At(r, "debug_data")), 4u);
  EXPECT_NE(consoles.Main().find("Got Debugger quit command\n"), std::string::npos);
  EXPECT_NE(consoles.Main().find("Debugger disconnected\n"), std::string::npos);
  EXPECT_NE(consoles.Main().find("Killing debug server\n"), std::string::npos);
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_FALSE(g_RunnerGlobals.debuggerPaused);
}

// The record's time-line numbers are what the variables read: -1.0 without a block, else the
// block's, also when no time line is set.
TEST_F(DebugLinkTest, AnInstanceRecordSendsTheTimeLineNumbersTheVariablesRead) {
  struct Case {
    const char* name;
    bool block;
    float speed, position;
  };
  const Case cases[] = {{"no block", false, -1.0f, -1.0f}, {"a block, no time line", true, 2.5f, 0.0f}};
  for (const Case& k : cases) {
    CInstance* i = Spawn(0);
    if (k.block) Path_SetInstanceField(i, kPathField_TimelineSpeed, 2.5);
    const int32_t index = Buffer_Create(64, eBuffer_Grow, 1);
    IBuffer* reply = Buffer_Get(index);
    Debug_WriteInstance(reply, i);
    // The record ends: speed, position, loop (u32), [layer], then the variable count (u32, none here).
    const int32_t layer = g_GameFile.header.majorVersion >= 2 ? 4 : 0;
    const uint8_t* end = reply->m_pData + reply->m_Position;
    float speed, position;
    std::memcpy(&speed, end - 16 - layer, 4);
    std::memcpy(&position, end - 12 - layer, 4);
    EXPECT_EQ(speed, k.speed) << k.name;
    EXPECT_EQ(position, k.position) << k.name;
    Buffer_DeleteByIndex(index);
  }
}

// A second-generation record ends with the layer as the variable reads it: an automatic layer's
// id stays hidden (-1), a layer of the room's own shows its id.
TEST_F(DebugLinkTest, AnInstanceRecordSendsTheLayerTheVariableReads) {
  g_GameFile.secondGeneration = true;
  g_GameFile.header.majorVersion = 2;
  enum Place { kAutomatic, kNamed, kNone };
  struct Case {
    const char* name;
    Place place;
  };
  const Case cases[] = {{"automatic layer", kAutomatic}, {"named layer", kNamed}, {"no layer", kNone}};
  CLayer* named = RoomLayers_CreateLayer(room, 70, "named");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CInstance* i = Make(0, 50);
    RoomLayers_RemoveInstance(room, i);
    if (k.place == kAutomatic) RoomLayers_AddInstanceToLayer(room, RoomLayers_CreateAutomaticLayer(room, 50), i);
    if (k.place == kNamed) RoomLayers_AddInstanceToLayer(room, named, i);
    const float expected = k.place == kNamed ? static_cast<float>(named->id) : -1.0f;
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    Debug_WriteInstance(&reply, i);
    // The layer, then the variable count (u32, none here).
    float layer = 0;
    std::memcpy(&layer, reply.m_pData + reply.m_Position - 8, 4);
    EXPECT_EQ(layer, expected);
  }
}

TEST_F(DebugLinkTest, BrokenStreamsDropTheConnectionAndTheServerTakesTheNext) {
  const std::string text = RunPeer("drops");
  Json json(text);
  ASSERT_NE(json.root(), nullptr) << text;
  ASSERT_EQ(At(json.root(), "error"), nullptr) << Str(At(json.root(), "error"));
  EXPECT_TRUE(json_object_get_boolean(At(json.root(), "total_below_header")));
  EXPECT_TRUE(json_object_get_boolean(At(json.root(), "oversized")));
  EXPECT_EQ(Num(Item(At(json.root(), "split_packet"), 0)), 15);
  EXPECT_NE(consoles.Debug().find("malformed packet refused, connection dropped."), std::string::npos);
  EXPECT_NE(consoles.Debug().find("oversized packet refused, connection dropped."), std::string::npos);
}

// A reply cut short by a peer that does not read leaves its stream inside a packet: the peer is
// dropped rather than sent more after the cut.
TEST_F(DebugLinkTest, APeerThatStopsReadingIsDroppedWhenAReplyGoesOutInPart) {
  const std::vector<uint8_t> saved = g_GameFile.debugImage;
  g_GameFile.debugImage.assign(size_t{32} << 20, 0x5A);
  const std::string text = RunPeer("stalls");
  g_GameFile.debugImage = saved;
  Json json(text);
  ASSERT_NE(json.root(), nullptr) << text;
  ASSERT_EQ(At(json.root(), "error"), nullptr) << Str(At(json.root(), "error"));
  EXPECT_EQ(Num(At(json.root(), "magic")), kNet_DebugMagic);
  EXPECT_EQ(Num(At(json.root(), "length")), 8 + (32 << 20));
  EXPECT_LT(Num(At(json.root(), "received")), 8 + (32 << 20));
  EXPECT_TRUE(json_object_get_boolean(At(json.root(), "ended")));
  EXPECT_FALSE(Debug_IsConnected());
  EXPECT_NE(consoles.Debug().find("did not go out whole, the debugger is dropped"), std::string::npos);
}

TEST_F(DebugLinkTest, TheDebuggerThreadServesTheLinkWhileTheMainThreadWaits) {
  Debugger_InitRemoteInterface();
  Debug_StartThread();
  // The main thread never ticks the link here: only the thread can answer.
  const std::string text = RunPeer("ping", 0, false);
  Debug_StopThread();
  Json json(text);
  ASSERT_NE(json.root(), nullptr) << text;
  EXPECT_EQ(Num(Item(At(json.root(), "picked"), 0)), 15);
  EXPECT_EQ(Num(Item(At(json.root(), "picked"), 1)), -1);
}

// A hold suspends the profiler: the frame it holds records nothing more, and the next frame
// records again. A wait that does not hold (off the main thread) leaves the profiler alone.
TEST_F(DebugLinkTest, TheProfilerRecordsNothingWhileTheGameIsHeld) {
  Debugger_InitRemoteInterface();  // a server without a debugger: the hold ends after one round
  struct Case {
    const char* what;
    bool mainThread;
    bool activeAfter;
  };
  const Case cases[] = {{"held", true, false}, {"not held, off the main thread", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Profiler_Init(nullptr, 0, false);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    ASSERT_TRUE(g_ProfilerActive);
    if (!c.mainThread) g_RunnerState.mainThreadId += 1;
    EXPECT_FALSE(Debug_WaitWhilePaused());
    Runner_RecordMainThread();
    EXPECT_EQ(g_ProfilerActive, c.activeAfter);
    EXPECT_FALSE(g_RunnerGlobals.debuggerPaused);
    Profiler_FrameEnd();
    Profiler_FrameBegin();
    EXPECT_TRUE(g_ProfilerActive);
    Profiler_FrameEnd();
    Profiler_SetEnabled(false);
    Profiler_Free();
  }
}

TEST_F(DebugLinkTest, OnlyWithDebugAndAllowedByTheGame) {
  g_CommandLine.debug = false;
  Debugger_InitRemoteInterface();
  EXPECT_EQ(Debugger_Port(), -1);
  g_CommandLine.debug = true;
  g_GameFile.header.debuggerDisabled = 1;
  Debugger_InitRemoteInterface();
  EXPECT_EQ(Debugger_Port(), -1);
}

// ---- ProcessDebugPacket on packets built here --------------------------------------------

std::vector<uint8_t> Packet(int32_t command, const std::vector<uint32_t>& words, int32_t statedExtra = 0) {
  std::vector<uint8_t> p(16 + words.size() * 4);
  Net_WriteU32(p.data(), kNet_DebugMagic);
  Net_WriteU32(p.data() + 4, 44);
  Net_WriteU32(p.data() + 8, static_cast<uint32_t>(static_cast<int32_t>(p.size()) + statedExtra));
  Net_WriteU32(p.data() + 12, static_cast<uint32_t>(command));
  for (size_t i = 0; i < words.size(); ++i) Net_WriteU32(p.data() + 16 + i * 4, words[i]);
  return p;
}

// Assembled code as a code entry of its own, its bytes kept to compare with what they were.
struct AssembledEntry {
  AssembledEntry(int32_t index, const char* source)
      : code(datafile::AssembleBytecode(source)), bytes(code.bytes), unit(index, 0) {
    EXPECT_TRUE(code.ok()) << code.error;
    unit.codeBytes = bytes.data();
    unit.codeLength = static_cast<uint32_t>(bytes.size());
  }
  datafile::AssembledCode code;
  std::vector<uint8_t> bytes;
  CCode unit;
};

// A peer's breakpoint list of one entry: set (or clear) the breakpoint at a code handle plus offset.
void SendBreakpoint(uint64_t at, uint32_t set = 1) {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(9, {1, static_cast<uint32_t>(at), static_cast<uint32_t>(at >> 32), set});
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
}

TEST_F(DebugLinkTest, DamagedPacketsAreRefusedWithALine) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packet;
    int32_t length;  // -1: the packet's size
    const char* line;
  };
  std::vector<uint8_t> header = Packet(15, {});
  std::vector<Case> cases = {
      {"truncated header", header, 12, "ProcessDebugPacket: packet of 12 bytes is too short, ignored\n"},
      {"stated length beyond the data", Packet(15, {}, 8), -1,
       "ProcessDebugPacket: packet states 24 bytes but holds 16, ignored\n"},
      {"unknown command", Packet(5, {}), -1, "ProcessDebugPacket called with unknown command 5\n"},
      {"unknown command 99", Packet(99, {}), -1, "ProcessDebugPacket called with unknown command 99\n"},
      {"instance count beyond the data", Packet(7, {1000000, 1}), -1,
       "ProcessDebugPacket: command 7 is truncated or malformed, ignored\n"},
      {"update without its flags", Packet(1, {5}), -1,
       "ProcessDebugPacket: command 1 is truncated or malformed, ignored\n"},
      {"set data with a text longer than the packet", Packet(17, {0, 0, 0, 0, 1, 0x7FFFFFFF}), -1,
       "ProcessDebugPacket: command 17 is truncated or malformed, ignored\n"},
      {"batch count beyond the data", Packet(19, {0x40000000}), -1,
       "ProcessDebugPacket: command 19 is truncated or malformed, ignored\n"},
      {"batch entry cut short", Packet(19, {2, 15, 13}), -1,
       "ProcessDebugPacket: command 19 is truncated or malformed, ignored\n"},
      {"breakpoint list cut short", Packet(9, {3, 1, 2}), -1,
       "ProcessDebugPacket: command 9 is truncated or malformed, ignored\n"},
      {"buffer count beyond the data", Packet(16, {0xFFFFFFFF}), -1,
       "ProcessDebugPacket: command 16 is truncated or malformed, ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    consoles.Clear();
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    const int32_t length = c.length < 0 ? static_cast<int32_t>(c.packet.size()) : c.length;
    ProcessDebugPacket(nullptr, &reply, c.packet.data(), length);
    EXPECT_EQ(consoles.Main() + consoles.Debug(), c.line);
    EXPECT_EQ(reply.m_Position, 0);  // nothing half-built is left to send
  }
}

// The interpreter knows the step kinds into, over and out: any other kind, once recorded, would
// never stop and would have every instruction tested for it. It is refused and the game stays held.
TEST_F(DebugLinkTest, AStepOfAnUnknownKindIsRefusedAndTheGameStaysHeld) {
  for (const int32_t kind : {3, 7, -2, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(kind);
    consoles.Clear();
    g_RunnerGlobals.debuggerPaused = true;
    g_VMStepRequest = VMStepRequest{};
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    const std::vector<uint8_t> p = Packet(6, {static_cast<uint32_t>(kind)});
    ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
    EXPECT_EQ(consoles.Debug(), "ProcessDebugPacket: command 6 is truncated or malformed, ignored\n");
    EXPECT_EQ(g_VMStepRequest.mode, -1);
    EXPECT_TRUE(g_RunnerGlobals.debuggerPaused);
  }
  // A kind it knows is recorded and lets the game go.
  consoles.Clear();
  const std::vector<uint8_t> p = Packet(6, {2});
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  EXPECT_EQ(consoles.Debug(), "");
  EXPECT_EQ(g_VMStepRequest.mode, 2);
  EXPECT_FALSE(g_RunnerGlobals.debuggerPaused);
}

// A newer-format list whose second entry runs past the packet: nothing of it is used, and the game
// still waits for a list it can use.
TEST_F(DebugLinkTest, ADamagedBreakpointListChangesNothing) {
  g_GameFile.header.majorVersion = 2;
  Debugger_InitRemoteInterface();
  ASSERT_TRUE(Debugger_WaitsAtStart());
  alignas(4) uint8_t bytes[8] = {0, 0, 0x01, 0x40, 0xAA, 0xAA, 0xAA, 0xAA};
  CCode unit(700, 0);
  unit.codeBytes = bytes;
  unit.codeLength = sizeof bytes;
  const uint64_t handle = Debug_CodeHandle(700);
  const auto low = static_cast<uint32_t>(handle), high = static_cast<uint32_t>(handle >> 32);
  // Entries {handle, set, condition length}: a sound one, then one whose condition runs past the end.
  const std::vector<uint8_t> p = Packet(9, {2, low, high, 1, 0, low, high, 1, 0x7FFFFFFF});
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  EXPECT_EQ(consoles.Debug(), "ProcessDebugPacket: command 9 is truncated or malformed, ignored\n");
  EXPECT_FALSE(Debugger_BreakpointsReceived());
  EXPECT_EQ(VM_FindBreakpoint(bytes), nullptr);
  Debug_ClearBreakpoints();
}

TEST_F(DebugLinkTest, AnUnknownReadInsideABatchIsLoggedAndTheRestAnswered) {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(19, {2, 42, 15});
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  EXPECT_EQ(consoles.Debug(), "Debug_ReadCommand: unknown command 42\n");
  ASSERT_EQ(reply.m_Position, 12 + 4 + 4 + 4 + 4);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 4), 28u);  // the length word is the reply's size
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 12), 2u);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 16), 42u);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 20), 15u);
  EXPECT_EQ(static_cast<int32_t>(Net_ReadU32(reply.m_pData + 24)), -1);
}

TEST_F(DebugLinkTest, BreakpointsNameInstructionsOfKnownCodeOnly) {
  // A handle with no code behind it, and a raw-looking address: both refused with a line.
  const uint64_t handles[] = {Debug_CodeHandle(4000) + 8, 0x00007FFF12345678ull};
  for (uint64_t h : handles) {
    consoles.Clear();
    SendBreakpoint(h);
    EXPECT_NE(consoles.Debug().find("names no instruction, ignored"), std::string::npos);
    EXPECT_EQ(VM_FindBreakpoint(reinterpret_cast<const uint8_t*>(h)), nullptr);
  }
}

TEST_F(DebugLinkTest, ABreakpointIsACodeHandlePlusTheOffsetOfAnInstruction) {
  // Two instructions: one with a 4-byte operand at 0, one bare word at 8.
  alignas(4) uint8_t bytes[12] = {0, 0, 0x01, 0x40, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0, 0};
  CCode unit(700, 0);
  unit.codeBytes = bytes;
  unit.codeLength = sizeof bytes;
  const uint64_t handle = Debug_CodeHandle(700);
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  auto send = [&](std::vector<std::pair<uint32_t, uint32_t>> entries) {
    std::vector<uint32_t> words = {static_cast<uint32_t>(entries.size())};
    for (auto [offset, set] : entries) {
      const uint64_t h = handle + offset;
      words.insert(words.end(), {static_cast<uint32_t>(h), static_cast<uint32_t>(h >> 32), set});
    }
    const std::vector<uint8_t> p = Packet(9, words);
    ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  };
  send({{0, 1}, {4, 1}, {8, 1}, {12, 1}});
  EXPECT_NE(VM_FindBreakpoint(bytes), nullptr);
  EXPECT_NE(VM_FindBreakpoint(bytes + 8), nullptr);
  EXPECT_EQ(VM_FindBreakpoint(bytes + 4), nullptr);  // inside an operand
  size_t refused = 0;
  for (size_t at = consoles.Debug().find("names no instruction"); at != std::string::npos;
       at = consoles.Debug().find("names no instruction", at + 1)) {
    ++refused;
  }
  EXPECT_EQ(refused, 2u);
  send({{0, 0}});
  EXPECT_EQ(VM_FindBreakpoint(bytes), nullptr);
  EXPECT_NE(VM_FindBreakpoint(bytes + 8), nullptr);
  Debug_ClearBreakpoints();
  EXPECT_EQ(VM_FindBreakpoint(bytes + 8), nullptr);
}

// An entry inside bytes another entry starts has that entry's identity (the lowest code index should
// two start them); an entry whose bytes no entry starts keeps its own, and takes breakpoints by it.
TEST_F(DebugLinkTest, AnEntryInsideSharedBytesHasTheIdentityOfTheEntryThatStartsThem) {
  datafile::AssembledCode code = datafile::AssembleBytecode("push.d 1\nret.d\npush.d 2\nret.d");
  ASSERT_TRUE(code.ok()) << code.error;
  std::vector<uint8_t> shared = code.bytes;
  std::vector<uint8_t> alone = code.bytes;
  auto unit = [](int32_t index, std::vector<uint8_t>& bytes, int32_t entry) {
    auto u = std::make_unique<CCode>(index, 0);
    u->codeBytes = bytes.data();
    u->codeLength = static_cast<uint32_t>(bytes.size());
    u->entryOffset = entry;
    return u;
  };
  const auto second = unit(712, shared, 0);
  const auto child = unit(713, shared, 16);
  const auto first = unit(711, shared, 0);
  const auto orphan = unit(714, alone, 16);
  struct Case {
    const char* what;
    const CCode* unit;
    uint64_t identity;
  };
  const Case cases[] = {
      {"an entry at offset 0", first.get(), Debug_CodeHandle(711)},
      {"a second entry at offset 0 of the same bytes", second.get(), Debug_CodeHandle(712)},
      {"an entry inside them", child.get(), Debug_CodeHandle(711)},
      {"an entry inside bytes no entry starts", orphan.get(), Debug_CodeHandle(714)},
      {"no unit", nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Debug_CodeIdentity(c.unit), c.identity) << c.what;
  for (uint64_t h : {Debug_CodeHandle(711) + 16, Debug_CodeHandle(714) + 16}) SendBreakpoint(h);
  EXPECT_NE(VM_FindBreakpoint(shared.data() + 16), nullptr);
  EXPECT_NE(VM_FindBreakpoint(alone.data() + 16), nullptr);
  // The entry inside has no identity of its own to name them by.
  consoles.Clear();
  SendBreakpoint(Debug_CodeHandle(713) + 32);
  EXPECT_NE(consoles.Debug().find("0x2ca00000020 names no instruction"), std::string::npos) << consoles.Debug();
  Debug_ClearBreakpoints();
}

// The "Debugger Thread" serves the link with the patches applied: a list that comes then is
// checked against the real instruction words, not against the break words standing in the code.
TEST_F(DebugLinkTest, BreakpointsSentWhilePatchesAreAppliedAreCheckedAgainstTheRealWords) {
  // push.d 1 at 0, ret.d at 12, push.d 2 at 16, push.d 3 at 28, add.d.d at 40, ret.d at 44.
  AssembledEntry entry(701, "push.d 1\nret.d\npush.d 2\npush.d 3\nadd.d.d\nret.d");
  const std::vector<uint8_t>& bytes = entry.bytes;
  auto send = [](uint32_t offset) { SendBreakpoint(Debug_CodeHandle(701) + offset); };
  // Armed over an instruction with operands, and over the first one.
  send(16);
  send(0);
  ASSERT_NE(VM_FindBreakpoint(bytes.data() + 16), nullptr);
  VM_ApplyBreakpointPatches();
  struct Case {
    uint32_t offset;
    bool instruction;
  };
  const Case cases[] = {
      {28, true},  {40, true},  {44, true},  {12, true},   // after the patched words
      {20, false}, {24, false}, {4, false},  {8, false},   // the patched instructions' operands
      {32, false}, {36, false},                            // an operand after them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    send(c.offset);
    EXPECT_EQ(VM_FindBreakpoint(bytes.data() + c.offset) != nullptr, c.instruction) << consoles.Debug();
  }
  // Armed once more and put back: every break word stood on an instruction.
  VM_ApplyBreakpointPatches();
  VM_RemoveBreakpointPatches();
  EXPECT_EQ(bytes, entry.code.bytes);
  Debug_ClearBreakpoints();
}

// A peer that leaves while the break words stand (the debugger thread serves it with the patches
// applied) leaves the code as it was.
TEST_F(DebugLinkTest, ClearingTheBreakpointsWhileArmedPutsTheInstructionsBack) {
  AssembledEntry entry(702, "push.d 1\nret.d\npush.d 2\nret.d");
  const std::vector<uint8_t>& bytes = entry.bytes;
  for (uint32_t offset : {0u, 16u}) SendBreakpoint(Debug_CodeHandle(702) + offset);
  ASSERT_NE(VM_FindBreakpoint(bytes.data() + 16), nullptr);
  VM_ApplyBreakpointPatches();
  ASSERT_NE(bytes, entry.code.bytes);
  Debug_ClearBreakpoints();
  EXPECT_EQ(bytes, entry.code.bytes);
  EXPECT_EQ(VM_FindBreakpoint(bytes.data()), nullptr);
}

// The debug-data packet carries the debug-data file the start-up loaded, unchanged; without one
// (or with an empty one) a lone 0 word.
TEST_F(DebugLinkTest, TheDebugDataPacketCarriesTheLoadedFile) {
  const std::vector<uint8_t> saved = g_GameFile.debugImage;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint8_t> body;
  };
  const std::vector<uint8_t> file = {'D', 'B', 'U', 'G', 4, 0, 0, 0, 1, 2, 3, 4, 5};
  const Case cases[] = {
      {"a loaded file", file, file},
      {"no file", {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    consoles.Clear();
    g_GameFile.debugImage = c.file;
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    const std::vector<uint8_t> p = Packet(21, {});
    ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
    const auto size = static_cast<uint32_t>(8 + c.body.size());
    ASSERT_EQ(reply.m_Position, static_cast<int32_t>(size));
    EXPECT_EQ(Net_ReadU32(reply.m_pData), kNet_DebugMagic);
    EXPECT_EQ(Net_ReadU32(reply.m_pData + 4), size);
    EXPECT_EQ(std::vector<uint8_t>(reply.m_pData + 8, reply.m_pData + size), c.body);
    EXPECT_NE(consoles.Debug().find("Debug_SendTBDebug: packet size " + std::to_string(size) + "\n"),
              std::string::npos);
  }
  g_GameFile.debugImage = saved;
}

// ---- the writers --------------------------------------------------------------------------

std::vector<uint8_t> Written(const IBuffer& b) { return {b.m_pData, b.m_pData + b.m_Position}; }

TEST_F(DebugLinkTest, ValuesAndRangesAsTheClientReadsThem) {
  struct Case {
    const char* what;
    Val value;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"undefined", Val(), {5, 0, 0, 0}},
      {"string", Val("abc"), {1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"int32 -2", Val::Int32(-2), {7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"number 1", Val(1), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer_Standard reply(8, eBuffer_Grow, 1);
    Debug_WriteValue(&reply, c.value.get());
    EXPECT_EQ(Written(reply), c.bytes);
  }
  struct Range {
    int32_t total, start, n, used;
  };
  const Range ranges[] = {{50, -1, 50, 0}, {51, -1, 0, 0}, {51, 40, 11, 40}, {51, 60, 0, 60}, {3, 0, 3, 0}};
  for (const Range& r : ranges) {
    Buffer_Standard reply(8, eBuffer_Grow, 1);
    int32_t start = r.start;
    EXPECT_EQ(Debug_WriteRangeHeader(&reply, r.total, &start), r.n) << r.total << " from " << r.start;
    EXPECT_EQ(start, r.used);
  }
}

TEST_F(DebugLinkTest, WholeGridsUpTo400CellsAndMapValuesByPosition) {
  const int32_t index = DS_AllocIndex(DS_KIND_GRID);
  auto* grid = new CDS_Grid;
  grid->SetSize(20, 20);
  DS_SetSlot(DS_KIND_GRID, index, grid);
  Buffer_Standard reply(8, eBuffer_Grow, 1);
  Debug_WriteDsGrid(&reply, index, -1);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 8), 20u);
  grid->SetSize(20, 21);
  reply.m_Position = 0;
  Debug_WriteDsGrid(&reply, index, -1);
  EXPECT_EQ(reply.m_Position, 12);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 8), 0u);
  reply.m_Position = 0;
  Debug_WriteDsGrid(&reply, index, 20);
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 8), 0u);

  const int32_t map = DsMap_Create();
  DsMap_Lookup(map)->Set(Val("k").get(), Val(1).get(), nullptr);
  EXPECT_TRUE(Debug_SetDsMapValue(map, 0, Val(9).get()));
  EXPECT_EQ(DsMap_Lookup(map)->Find(Val("k").get())->value.val, 9);
  EXPECT_FALSE(Debug_SetDsMapValue(map, 1, Val(9).get()));
  EXPECT_FALSE(Debug_SetDsQueueItem(0, 0, Val(1).get()));
}

// The numbers a ranged container section sends after its header, each sent as a number value.
std::vector<double> RangedNumbers(const IBuffer& reply, int32_t stride) {
  std::vector<double> out;
  const uint32_t n = Net_ReadU32(reply.m_pData + 4);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* item = reply.m_pData + 8 + i * stride;
    EXPECT_EQ(Net_ReadU32(item), static_cast<uint32_t>(VALUE_REAL));
    double d = 0;
    std::memcpy(&d, item + 4, sizeof d);
    out.push_back(d);
  }
  EXPECT_EQ(reply.m_Position, 8 + static_cast<int32_t>(n) * stride);
  return out;
}

// A stack goes out from the top, a queue from its oldest item even after items left its front,
// a priority queue as its pairs; the setters reach the element the section shows at that place.
TEST_F(DebugLinkTest, StacksQueuesAndPrioritiesGoOutInTheOrderTheirSettersUse) {
  const int32_t stack = DsStack_Create();
  const int32_t queue = DS_AllocIndex(DS_KIND_QUEUE);
  DS_SetSlot(DS_KIND_QUEUE, queue, new CDS_Queue);
  const int32_t priority = DS_AllocIndex(DS_KIND_PRIORITY);
  DS_SetSlot(DS_KIND_PRIORITY, priority, new CDS_Priority);
  for (int v : {1, 2, 3}) DsStack_Lookup(stack)->Push(Val(v).get());
  for (int v : {0, 1, 2, 3}) DsQueue_Lookup(queue)->Enqueue(Val(v).get());
  DsQueue_Lookup(queue)->Dequeue();
  DsPriority_Lookup(priority)->Add(Val(10).get(), Val(5).get());
  DsPriority_Lookup(priority)->Add(Val(20).get(), Val(2).get());
  using Writer = void (*)(IBuffer*, int32_t, int32_t);
  struct Case {
    const char* what;
    Writer write;
    int32_t index, start;
    std::vector<double> items;
  };
  const Case cases[] = {
      {"stack", Debug_WriteDsStack, stack, -1, {3, 2, 1}},
      {"stack from 1", Debug_WriteDsStack, stack, 1, {2, 1}},
      {"queue", Debug_WriteDsQueue, queue, -1, {1, 2, 3}},
      {"queue from 2", Debug_WriteDsQueue, queue, 2, {3}},
      {"queue past its end", Debug_WriteDsQueue, queue, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer_Standard reply(8, eBuffer_Grow, 1);
    c.write(&reply, c.index, c.start);
    EXPECT_EQ(Net_ReadU32(reply.m_pData), 3u);
    EXPECT_EQ(RangedNumbers(reply, 12), c.items);
  }
  Buffer_Standard pairs(8, eBuffer_Grow, 1);
  Debug_WriteDsPriority(&pairs, priority, -1);
  EXPECT_EQ(RangedNumbers(pairs, 20), (std::vector<double>{10, 20}));
  double second = 0;
  std::memcpy(&second, pairs.m_pData + 8 + 20 + 12, sizeof second);
  EXPECT_EQ(second, 2);

  struct Set {
    const char* what;
    bool (*set)(int32_t, int32_t, const RValue*);
    int32_t index, position;
    bool replaced;
  };
  const Set sets[] = {
      {"stack top", Debug_SetDsStackItem, stack, 0, true},
      {"stack past its bottom", Debug_SetDsStackItem, stack, 3, false},
      {"queue front", Debug_SetDsQueueItem, queue, 0, true},
      {"queue at its count", Debug_SetDsQueueItem, queue, 3, false},
      {"queue before its front", Debug_SetDsQueueItem, queue, -1, false},
      {"second pair", Debug_SetDsPriorityItem, priority, 1, true},
      {"pair past the end", Debug_SetDsPriorityItem, priority, 2, false},
      {"no such priority queue", Debug_SetDsPriorityItem, priority + 1, 0, false},
  };
  for (const Set& s : sets) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.set(s.index, s.position, Val(9).get()), s.replaced);
  }
  const struct {
    const char* what;
    Writer write;
    int32_t index;
    std::vector<double> items;
  } after[] = {
      {"stack", Debug_WriteDsStack, stack, {9, 2, 1}},
      {"queue", Debug_WriteDsQueue, queue, {9, 2, 3}},
  };
  for (const auto& a : after) {
    SCOPED_TRACE(a.what);
    Buffer_Standard reply(8, eBuffer_Grow, 1);
    a.write(&reply, a.index, -1);
    EXPECT_EQ(RangedNumbers(reply, 12), a.items);
  }
  Buffer_Standard changed(8, eBuffer_Grow, 1);
  Debug_WriteDsPriority(&changed, priority, -1);
  EXPECT_EQ(RangedNumbers(changed, 20), (std::vector<double>{10, 9}));
  std::memcpy(&second, changed.m_pData + 8 + 20 + 12, sizeof second);
  EXPECT_EQ(second, 2);
  Buffer_Standard missing(8, eBuffer_Grow, 1);
  Debug_WriteDsPriority(&missing, priority + 1, -1);
  EXPECT_EQ(Written(missing), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// The members of an object without slots, keyed 0 to 7 so that neighbouring table positions are
// used, as the member lists send them: every member once, whatever its position.
TEST_F(DebugLinkTest, MemberListsSendEveryEntryOfAMemberHash) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  ASSERT_EQ(object->slots, nullptr);
  constexpr int32_t kMembers = 8;
  for (int32_t id = 0; id < kMembers; ++id) RValue_SetReal(object->GetOrCreateVar(id), id * 10);
  ASSERT_NE(object->memberHash, nullptr);
  struct Case {
    const char* what;
    void (*write)(IBuffer*, TBObjectBase*);
    int32_t idOffset;
  };
  const Case cases[] = {
      {"locals", [](IBuffer* r, TBObjectBase* o) { Debug_WriteLocals(r, o, true); }, 0},
      {"instance variables",
       [](IBuffer* r, TBObjectBase* o) { Debug_WriteInstanceVariables(r, o, true, kVariableSlotBase); },
       kVariableSlotBase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer_Standard reply(8, eBuffer_Grow, 1);
    c.write(&reply, object);
    ASSERT_EQ(Net_ReadU32(reply.m_pData), static_cast<uint32_t>(kMembers));
    ASSERT_EQ(reply.m_Position, 4 + kMembers * (4 + 12));
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kMembers; ++i) {
      const uint8_t* entry = reply.m_pData + 4 + i * 16;
      const auto id = static_cast<int32_t>(Net_ReadU32(entry)) - c.idOffset;
      double value = 0;
      std::memcpy(&value, entry + 8, sizeof value);
      EXPECT_EQ(value, id * 10);
      ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
  delete object;
}

TEST_F(DebugLinkTest, GlobalNamesGoOutOnceUntilTheFlagsAreReset) {
  DebugGameData_ResetSent(4);
  EXPECT_TRUE(DebugGameData_MarkSent(2));
  EXPECT_FALSE(DebugGameData_MarkSent(2));
  EXPECT_TRUE(DebugGameData_MarkSent(100000));
  EXPECT_TRUE(DebugGameData_MarkSent(100000));
  EXPECT_TRUE(DebugGameData_MarkSent(500));  // grown on demand
  DebugGameData_ResetSent(4);
  EXPECT_TRUE(DebugGameData_MarkSent(2));
  Buffer_Standard reply(8, eBuffer_Grow, 1);
  Buffer_WriteCountedString(&reply, "");
  DebugGameData_WriteBytes(&reply, reinterpret_cast<const uint8_t*>("hello"), 5);
  EXPECT_EQ(Written(reply), (std::vector<uint8_t>{1, 0, 0, 0, 0, 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
}

TEST_F(DebugLinkTest, ASecondGenerationGlobalCarriesItsNameOnlyTheFirstTime) {
  g_GameFile.header.majorVersion = 2;
  DebugGameData_ResetSent(kSlots);
  Buffer_Standard reply(8, eBuffer_Grow, 1);
  Debug_WriteGlobals(&reply, true);
  EXPECT_EQ(Written(reply), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 's', 'c', 'o', 'r', 'e', 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x6F, 0x40}));
  EXPECT_EQ(consoles.Debug(), "Sending global name: varind:1 name:score\n");
  reply.m_Position = 0;
  Debug_WriteGlobals(&reply, true);
  EXPECT_EQ(reply.m_Position, 4 + 4 + 4 + 12);  // the name field is a u32 0 now
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 8), 0u);
  reply.m_Position = 0;
  Debug_WriteGlobals(&reply, false);
  EXPECT_EQ(Written(reply), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(DebugLinkTest, TheHeldStateCarriesTheErrorTextOnce) {
  g_RunnerGlobals.debuggerPaused = true;
  Debug_SetPendingText("ERROR in action number 1");
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(11, {0});
  auto lastText = [&]() {
    ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
    // Flags 0: paused, memory, u64 0, code -1, empty globals, console text, six counts, empty
    // instance list, render state 0, surface list 0, then the pending text.
    DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
    EXPECT_EQ(in.U32(), 1u);
    in.U32();
    EXPECT_EQ(in.U64(), 0u);
    EXPECT_EQ(in.U64(), ~uint64_t{0});
    EXPECT_EQ(in.U32(), 0u);
    std::string text;
    EXPECT_TRUE(in.Text(&text));
    EXPECT_EQ(text, "");
    for (int i = 0; i < 6 + 3; ++i) in.U32();
    EXPECT_TRUE(in.Text(&text));
    EXPECT_EQ(in.Remaining(), 0);
    return text;
  };
  EXPECT_EQ(lastText(), "ERROR in action number 1");
  EXPECT_EQ(lastText(), "");
}

// An error while a step is still under way (a step over a call that fails, or any step of a game
// whose code never reaches the interpreter) holds the game like any other: the debugger reads the
// error text, and its resume lets the game go on without the old step.
TEST_F(DebugLinkTest, AStepStillUnderWayDoesNotCutTheErrorHoldShort) {
  struct Case {
    const char* what;
    int32_t mode;
  };
  const Case cases[] = {{"no step", -1}, {"into", 0}, {"over", 1}, {"out", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = LaunchPeer("held", "0");
    ASSERT_NO_FATAL_FAILURE(TickUntilConnected());
    g_VMStepRequest = VMStepRequest{};
    g_VMStepRequest.mode = c.mode;
    Debugger_ShowError("ERROR in action number 1");
    EXPECT_FALSE(g_RunnerGlobals.debuggerPaused);
    EXPECT_EQ(g_VMStepRequest.mode, -1);
    Json json(CollectPeer(out, true));
    ASSERT_NE(json.root(), nullptr);
    ASSERT_EQ(At(json.root(), "error"), nullptr) << Str(At(json.root(), "error"));
    EXPECT_EQ(Num(At(json.root(), "paused")), 1);
    EXPECT_EQ(Str(At(json.root(), "pending")), "ERROR in action number 1");
    Debugger_Shutdown();
  }
}

TEST_F(DebugLinkTest, BufferPagesPastTheEndMoveBackToTheLastPageWithData) {
  const int32_t index = Buffer_Create(3000, eBuffer_Fixed, 1);
  IBuffer* buffer = Buffer_Get(index);
  for (int32_t i = 0; i < 3000; ++i) buffer->m_pData[i] = static_cast<uint8_t>(i * 7);
  struct Case {
    uint32_t page, offset, bytes;
  };
  for (const Case& c : {Case{5, 2048, 952}, Case{1, 1024, 1024}, Case{2, 2048, 952}, Case{0xFFFFFFFF, 2048, 952}}) {
    SCOPED_TRACE(c.page);
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    const std::vector<uint8_t> p = Packet(16, {2, static_cast<uint32_t>(index), c.page, 77, 0});
    ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
    DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
    EXPECT_EQ(in.U32(), 2u);
    EXPECT_EQ(in.S32(), index);
    EXPECT_EQ(in.U32(), 3000u);          // size
    EXPECT_EQ(in.U32(), 0u);             // fixed
    EXPECT_EQ(in.U32(), 1u);             // alignment
    EXPECT_EQ(in.U32(), 0u);             // position
    EXPECT_EQ(in.U32(), c.offset);
    ASSERT_EQ(in.U32(), c.bytes);
    const uint8_t* bytes = nullptr;
    ASSERT_TRUE(in.Bytes(c.bytes, &bytes));
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(c.offset * 7));
    EXPECT_EQ(in.S32(), 77);             // no buffer 77
    EXPECT_EQ(in.U32(), kDebugMissing);
    EXPECT_EQ(in.Remaining(), 0);
  }
  Buffer_DeleteByIndex(index);
}

TEST_F(DebugLinkTest, ARequestWhoseReplyWouldPassTheLimitIsRefusedWhole) {
  // A few bytes a page ask for a kilobyte of reply each: enough of them pass the reply limit. The
  // reply is neither sent nor left half-built, and the next request is answered as usual.
  constexpr int32_t pageBytes = 1024;
  const int32_t index = Buffer_Create(pageBytes, eBuffer_Fixed, 1);
  const uint32_t perEntry = 4 + 6 * 4 + pageBytes;
  const uint32_t entries = static_cast<uint32_t>(kDebugReplyLimit) / perEntry + 1;
  std::vector<uint32_t> words = {entries};
  for (uint32_t i = 0; i < entries; ++i) words.insert(words.end(), {static_cast<uint32_t>(index), 0});
  const std::vector<uint8_t> many = Packet(16, words);
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  ProcessDebugPacket(nullptr, &reply, many.data(), static_cast<int32_t>(many.size()));
  EXPECT_EQ(consoles.Debug(), "ProcessDebugPacket: the reply to command 16 passes " +
                                  std::to_string(kDebugReplyLimit) + " bytes, not sent\n");
  EXPECT_EQ(reply.m_Position, 0);
  EXPECT_LT(reply.m_Size, 2 * int64_t{kDebugReplyLimit});  // it grew no further than the limit asks

  const std::vector<uint8_t> one = Packet(16, {1, static_cast<uint32_t>(index), 0});
  ProcessDebugPacket(nullptr, &reply, one.data(), static_cast<int32_t>(one.size()));
  EXPECT_EQ(reply.m_Position, static_cast<int32_t>(12 + 4 + perEntry));
  EXPECT_EQ(Net_ReadU32(reply.m_pData + 4), 12 + 4 + perEntry);
  Buffer_DeleteByIndex(index);
}

TEST_F(DebugLinkTest, QueuedMessagesGoOutWithTheNewerUpdateAndAreCleared) {
  g_GameFile.header.majorVersion = 2;
  Debug_QueueMessage(2, "Room switch from %s to %s", "a", "b");
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(1, {7, 0});
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  EXPECT_EQ(in.U32(), 0u);       // running
  EXPECT_EQ(in.U32(), 7u);       // echo
  EXPECT_EQ(in.U32(), 0u);       // no samples yet
  in.S32();                      // frames per second
  in.U32();                      // memory
  EXPECT_EQ(in.U64(), 0u);
  const uint8_t* raw = nullptr;
  ASSERT_TRUE(in.Bytes(4, &raw));
  EXPECT_EQ(raw[0] | raw[1] << 8, 1);   // one message
  EXPECT_EQ(raw[2] | raw[3] << 8, 2);   // of kind 2
  std::string text;
  ASSERT_TRUE(in.Text(&text));
  EXPECT_EQ(text, "Room switch from a to b");
  EXPECT_EQ(Debug_QueuedMessageCount(), 0);
}

// ---- console text for the debugger --------------------------------------------------------------

// The console field of the held-state reply (read 11 with no sections asked for, outside any code).
std::string HeldConsoleText() {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(11, {0});
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  EXPECT_EQ(in.U32(), 1u);  // held
  in.U32();                 // memory
  EXPECT_EQ(in.U64(), 0u);
  EXPECT_EQ(in.U64(), ~uint64_t{0});  // no code
  EXPECT_EQ(in.U32(), 0u);            // no globals asked for
  std::string text;
  EXPECT_TRUE(in.Text(&text));
  return text;
}

// The console field of the running-state update (read 1, older format).
std::string UpdateConsoleText() {
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(1, {3, 0});
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  for (int i = 0; i < 4; ++i) in.U32();  // paused, echo, frame time, memory
  in.U64();
  std::string text;
  EXPECT_TRUE(in.Text(&text));
  return text;
}

TEST_F(DebugLinkTest, ConsoleTextWhileADebuggerIsConnectedGoesWithTheNextHeldStateReply) {
  const CodeSeams savedSeams = Code_Seams();
  // Wired as the runner wires it: every console text passes to the link.
  Code_Seams().debuggerText = Debug_AppendOutput;
  TConsole console(false);
  console.Output("before the debugger came\n");
  Debug_SetConnected(true);
  g_RunnerGlobals.debuggerPaused = true;
  EXPECT_EQ(HeldConsoleText(), "");

  console.Output("hp %d\n", 5);
  console.Output("%s", "second line\n");
  // The running state's field stays empty and leaves the text for the held state.
  EXPECT_EQ(UpdateConsoleText(), "");
  EXPECT_EQ(HeldConsoleText(), "hp 5\nsecond line\n");
  EXPECT_EQ(HeldConsoleText(), "");  // emptied by the reply

  // At most the block: the rest is dropped, and a cut never splits a character.
  const std::string piece(4000, 'x');
  for (size_t sent = 0; sent < kDebugConsoleTextMax + 8000; sent += piece.size()) Debug_AppendOutput(piece.c_str());
  EXPECT_EQ(HeldConsoleText(), std::string(kDebugConsoleTextMax, 'x'));
  Debug_AppendOutput(std::string(kDebugConsoleTextMax - 1, 'y').c_str());
  Debug_AppendOutput("\xC3\xA9 and more");
  Debug_AppendOutput("z");
  EXPECT_EQ(HeldConsoleText(), std::string(kDebugConsoleTextMax - 1, 'y') + "z");

  // Gone with the debugger; nothing gathers until the next one comes.
  console.Output("kept for no one\n");
  Debug_SetConnected(false);
  console.Output("after it left\n");
  Debug_SetConnected(true);
  EXPECT_EQ(HeldConsoleText(), "");
  Debug_SetConnected(false);
  Code_Seams() = savedSeams;
}

// ---- handles of arrays and objects ------------------------------------------------------------

// The u64 a value goes out as.
uint64_t HandleOf(const RValue* value) {
  Buffer_Standard reply(16, eBuffer_Grow, 1);
  Debug_WriteValue(&reply, value);
  DebugPacketReader in(reply.m_pData, reply.m_Position, 4);
  return in.U64();
}

std::vector<uint32_t> HandleWords(uint64_t handle) {
  return {static_cast<uint32_t>(handle), static_cast<uint32_t>(handle >> 32)};
}

// Read 12 for one handle: row count, first row, rows sent, the first value of the first row sent
// (-1 when none) and the bytes left over.
struct ArrayReply {
  uint32_t rows, first, sent;
  double firstValue;
  int32_t left;
};
ArrayReply ReadArray(uint64_t handle, int32_t first) {
  std::vector<uint32_t> words = {1};
  for (uint32_t w : HandleWords(handle)) words.push_back(w);
  words.push_back(static_cast<uint32_t>(first));
  const std::vector<uint8_t> p = Packet(12, words);
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  EXPECT_EQ(in.U32(), 1u);
  EXPECT_EQ(in.U64(), handle);
  ArrayReply out{in.U32(), in.U32(), in.U32(), -1, 0};
  for (uint32_t r = 0; r < out.sent && !in.Failed(); ++r) {
    const uint32_t length = in.U32();
    for (uint32_t i = 0; i < length && !in.Failed(); ++i) {
      EXPECT_EQ(in.U32(), VALUE_REAL);
      const double d = in.F64();
      if (r == 0 && i == 0) out.firstValue = d;
    }
  }
  EXPECT_FALSE(in.Failed());
  out.left = in.Remaining();
  return out;
}

// Read 8 for one handle: present, then the members as "name=value" texts.
std::string ReadObject(uint64_t handle) {
  std::vector<uint32_t> words = {1};
  for (uint32_t w : HandleWords(handle)) words.push_back(w);
  const std::vector<uint8_t> p = Packet(8, words);
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  EXPECT_EQ(in.U32(), 1u);
  EXPECT_EQ(in.U64(), handle);
  if (in.U32() == 0) return in.Remaining() == 0 ? "missing" : "missing with bytes after";
  std::string out;
  const uint32_t count = in.U32();
  for (uint32_t i = 0; i < count && !in.Failed(); ++i) {
    std::string name;
    in.Text(&name);
    EXPECT_EQ(in.U32(), VALUE_REAL);
    out += name + "=" + std::to_string(static_cast<int>(in.F64())) + ";";
  }
  EXPECT_EQ(in.Remaining(), 0);
  return out;
}

// An array of `rows` rows of two numbers, row r holding r * 10 and r * 10 + 1.
void FillArray(RValue* array, int32_t rows) {
  RValue_InitUnset(array);
  RValue_SetNewArray(array);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < 2; ++c) RValue_SetReal(RValue_ArrayElementForWrite(array, r * ARRAY_INDEX_STRIDE + c), r * 10 + c);
  }
}

TEST_F(DebugLinkTest, ArraysAndObjectsAreReadThroughTheHandlesTheRepliesGave) {
  RValue big, small;
  FillArray(&big, 30);
  FillArray(&small, 3);
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  object->AddValueMember("hp", Val(5).get(), 0);
  RValue objectValue{};
  objectValue.kind = VALUE_OBJECT;
  objectValue.pObject = object;
  const uint64_t bigHandle = HandleOf(&big);
  const uint64_t smallHandle = HandleOf(&small);
  const uint64_t objectHandle = HandleOf(&objectValue);
  EXPECT_EQ(HandleOf(&big), bigHandle);  // the same handle while it lives
  EXPECT_EQ(bigHandle >> 48, VALUE_ARRAY);
  EXPECT_EQ(objectHandle >> 48, VALUE_OBJECT);
  // No address goes out: the handle is a kind and a small serial.
  EXPECT_NE(bigHandle & 0xFFFFFFFFFFFFull, reinterpret_cast<uintptr_t>(big.pArray) & 0xFFFFFFFFFFFFull);

  struct Case {
    const char* what;
    uint64_t handle;
    int32_t first;
    ArrayReply expected;
  };
  const Case cases[] = {
      {"rows 15 to 24 of 30", bigHandle, 15, {30, 15, 10, 150, 0}},
      {"the last rows", bigHandle, 27, {30, 27, 3, 270, 0}},
      {"a first row past the end", bigHandle, 30, {30, 30, 0, -1, 0}},
      {"a negative first row of 30 rows", bigHandle, -1, {30, 0, 0, -1, 0}},
      {"a negative first row of 3 rows", smallHandle, -1, {3, 0, 3, 0, 0}},
      {"an object's handle", objectHandle, 0, {0, 0, 0, -1, 0}},
      {"a made-up serial", bigHandle + 1000, 0, {0, 0, 0, -1, 0}},
      {"a kind without a serial", uint64_t{VALUE_ARRAY} << 48, 0, {0, 0, 0, -1, 0}},
      {"the array's address", reinterpret_cast<uintptr_t>(big.pArray), 0, {0, 0, 0, -1, 0}},
      {"zero", 0, 0, {0, 0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArrayReply r = ReadArray(c.handle, c.first);
    EXPECT_EQ(r.rows, c.expected.rows);
    EXPECT_EQ(r.first, c.expected.first);
    EXPECT_EQ(r.sent, c.expected.sent);
    EXPECT_EQ(r.firstValue, c.expected.firstValue);
    EXPECT_EQ(r.left, 0);
  }

  struct ObjectCase {
    const char* what;
    uint64_t handle;
    const char* expected;
  };
  const ObjectCase objects[] = {
      {"the object", objectHandle, "hp=5;"},
      {"an array's handle", bigHandle, "missing"},
      {"a made-up serial", objectHandle + 7, "missing"},
      {"the object's address", reinterpret_cast<uintptr_t>(object), "missing"},
      {"the object's serial under the array kind", (objectHandle & 0xFFFFFFFFFFFFull) | uint64_t{VALUE_ARRAY} << 48,
       "missing"},
  };
  for (const ObjectCase& c : objects) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadObject(c.handle), c.expected);
  }

  // Freed things: their handles name nothing, even when new things take their memory.
  RValue_Free(&big);
  delete object;
  EXPECT_EQ(ReadArray(bigHandle, 0).rows, 0u);
  EXPECT_EQ(ReadObject(objectHandle), "missing");
  RValue again;
  FillArray(&again, 4);
  EXPECT_NE(HandleOf(&again), bigHandle);
  EXPECT_EQ(ReadArray(bigHandle, 0).rows, 0u);
  EXPECT_EQ(ReadArray(HandleOf(&again), 0).rows, 4u);
  // An object outside the object table goes out with a handle that names nothing.
  auto* loose = new TBObjectBase(0, VALUE_UNSET);
  RValue looseValue{};
  looseValue.kind = VALUE_OBJECT;
  looseValue.pObject = loose;
  EXPECT_EQ(HandleOf(&looseValue), uint64_t{VALUE_OBJECT} << 48);
  EXPECT_EQ(ReadObject(HandleOf(&looseValue)), "missing");
  delete loose;
  // The debugger went away: the handles it held name nothing any more.
  Debug_ForgetHandles();
  EXPECT_EQ(ReadArray(smallHandle, -1).rows, 0u);
  EXPECT_EQ(g_DebugHandleCount.load(), 0);
  RValue_Free(&small);
  RValue_Free(&again);
}

// ---- the interpreter serves the link; watches ------------------------------------------------

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::vector<uint8_t> Assemble(const char* text) {
  datafile::AssembledCode code = datafile::AssembleBytecode(text);
  EXPECT_TRUE(code.ok()) << code.error;
  return code.bytes;
}

TEST_F(DebugLinkTest, APeerPausesALongScriptLoopFromInsideAndEvaluatesWatches) {
  const CodeSeams savedSeams = Code_Seams();
  Code_Seams().debuggerConnected = Debug_IsConnected;
  // The loop runs while the global "spin" is not 0; only a watch sets it to 0.
  RValue_SetReal(&global_->slots[3], 1);
  const std::vector<uint8_t> loop = Assemble("loop:\npush.v -5:100003\npush.d 0\nset.ne.d.v\nbt loop\npush.d 7\nret.v\n");
  CCode unit(900, 0);
  unit.codeBytes = loop.data();
  unit.codeLength = static_cast<uint32_t>(loop.size());
  unit.name = "gml_Script_spin";

  // Watches as the debugger compiles them: the pop's variable (at 12) and the string push (its
  // operand at 4) are fixed up by the runner.
  const std::string scenario = std::string("{\"watches\": [") +
      "{\"code\": \"" + Hex(Assemble("push.d 0\npop.v.d -5:0\npush.d 42\nret.v")) +
      "\", \"variables\": [[\"spin\", [[0, 12]]]]}," +
      "{\"code\": \"" + Hex(Assemble("word 0\nword 0\nret.v")) + "\", \"strings\": [\"hello\"], \"string_sites\": [4]}," +
      "{\"code\": \"" + Hex(Assemble("push.d 1\nret.v")) + "\", \"functions\": [[\"no_such_function\", [0]]]}," +
      "{\"code\": \"" + Hex(Assemble("again:\nb again")) + "\"}," +
      "{\"code\": \"" + Hex(Assemble("push.d 1\nret.v")) + "\", \"variables\": [[\"spin\", [[0, 4000]]]]}," +
      "{\"code\": \"0000\"}]}";
  const std::string scenarioFile = scratch_.File("loop-scenario.json");
  std::ofstream(scenarioFile) << scenario;

  const std::string out = LaunchPeer("loop", scenarioFile);
  // The link is served until the peer has logged in; from then on only the interpreter serves it.
  ASSERT_NO_FATAL_FAILURE(TickUntilConnected());
  // Should the link never be served from inside the loop, the loop is ended after a minute.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done.load()) global_->slots[3].val = 0;
  });
  RValue result;
  RValue_InitUnset(&result);
  VM_ExecCode(&unit, nullptr, nullptr, &result);
  done = true;
  watchdog.join();
  EXPECT_EQ(result.val, 7);

  const std::string text = CollectPeer(out, true);
  Code_Seams() = savedSeams;
  Json json(text);
  json_object* r = json.root();
  ASSERT_NE(r, nullptr) << text;
  ASSERT_EQ(At(r, "error"), nullptr) << Str(At(r, "error"));
  EXPECT_EQ(Num(At(At(r, "update"), "command")), 1);
  EXPECT_EQ(Num(At(At(r, "update"), "echo")), 77);
  EXPECT_EQ(Num(At(At(r, "update"), "paused")), 0);
  // Held inside the loop: the frame is the loop's code, at one of its instructions.
  json_object* held = At(r, "held");
  EXPECT_EQ(Num(At(held, "paused")), 1);
  EXPECT_EQ(static_cast<uint64_t>(json_object_get_int64(At(held, "code"))), Debug_CodeHandle(900));
  EXPECT_LT(Num(At(held, "pc")), loop.size());

  json_object* watches = At(At(r, "watches"), "items");
  ASSERT_EQ(Len(watches), 6u);
  EXPECT_EQ(Num(Item(Item(watches, 0), 0)), 100);
  EXPECT_EQ(Num(At(Item(Item(watches, 0), 1), "v")), 42);
  EXPECT_EQ(Num(At(Item(Item(watches, 1), 1), "kind")), VALUE_STRING);
  EXPECT_EQ(Str(At(Item(Item(watches, 1), 1), "v")), "hello");
  // An unknown function, a loop without end, a fixup outside the code, a cut word.
  for (size_t i = 2; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Num(Item(Item(watches, i), 0)), 100 + static_cast<double>(i));
    EXPECT_EQ(Str(At(Item(Item(watches, i), 1), "v")), "Unable to evaluate");
  }
  EXPECT_EQ(Num(At(At(r, "watches"), "left")), 0);
  // No surface 99, no texture page 5.
  json_object* images = At(r, "images");
  ASSERT_EQ(Len(images), 3u);
  EXPECT_EQ(Num(Item(images, 0)), -1);
  EXPECT_EQ(Num(Item(images, 1)), -1);
  EXPECT_EQ(Num(Item(images, 2)), 0);
  EXPECT_EQ(global_->slots[3].val, 0);
  // The evaluations left no trace in the error state, and nothing was reported.
  EXPECT_FALSE(g_ErrorState.suppressed);
  EXPECT_EQ(consoles.Main().find("ERROR"), std::string::npos);
  EXPECT_NE(consoles.Main().find("Got Debugger quit command\n"), std::string::npos);
}

// A watch can open a modal dialog (show_message), which holds the link's own work: the packet in
// hand and its reply half built. The debugger thread the dialog starts answers nothing more until
// the dialog closes: the pick sent while it is up comes after the whole batch reply.
TEST_F(DebugLinkTest, AWatchThatOpensADialogKeepsTheLinkUntilItCloses) {
  Dialog_RegisterBuiltins();
  const bool savedHeadless = g_ErrorState.headless;
  g_ErrorState.headless = false;
  ErrorDialog_Seams().showMessageBox = [](const char*, const char*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  };
  const std::vector<uint8_t> code = Assemble("push.d 7\nconv.d.v\ncall.i 0 1\nret.v");
  uint32_t call = 0;
  while (call + 4 <= code.size() && code[call + 3] != 0xD9) call += 4 + VM_OperandSize(Net_ReadU32(code.data() + call));
  ASSERT_LT(call + 4, code.size());
  const std::string scenarioFile = scratch_.File("dialog-scenario.json");
  std::ofstream(scenarioFile) << "{\"watch\": {\"code\": \"" << Hex(code) << "\", \"functions\": [[\"show_message\", ["
                          << call << "]]]}}";
  const std::string out = LaunchPeer("dialog", scenarioFile);
  ASSERT_NO_FATAL_FAILURE(TickUntilConnected());
  const std::string text = CollectPeer(out, true);
  g_ErrorState.headless = savedHeadless;
  ErrorDialog_ResetSeams();
  Code_Function_Free();
  Json json(text);
  ASSERT_NE(json.root(), nullptr) << text;
  ASSERT_EQ(At(json.root(), "error"), nullptr) << Str(At(json.root(), "error"));
  json_object* replies = At(json.root(), "replies");
  ASSERT_EQ(Len(replies), 2u);
  json_object* batch = Item(replies, 0);
  EXPECT_EQ(Num(At(batch, "command")), 19);
  EXPECT_EQ(Num(At(batch, "count")), 2);
  EXPECT_EQ(Num(At(batch, "read")), 10);
  EXPECT_EQ(Num(At(batch, "id")), 7);
  EXPECT_EQ(Num(At(batch, "second")), 15);
  EXPECT_EQ(Num(At(batch, "picked")), -1);
  EXPECT_EQ(Num(At(batch, "left")), 0);
  json_object* pick = Item(replies, 1);
  EXPECT_EQ(Num(At(pick, "command")), 15);
  EXPECT_EQ(Num(At(pick, "picked")), -1);
  EXPECT_EQ(Num(At(pick, "left")), 0);
  EXPECT_NE(consoles.Main().find("7\n"), std::string::npos);
}

// A breakpoint's condition runs with errors suppressed and stepping off; a break in the code it
// runs (a breakpoint in a script it calls) passes: holding there would show the debugger the
// condition's insides, with every watch unable to run. The next real hold is the one it sees.
TEST_F(DebugLinkTest, ABreakInsideABreakpointsConditionDoesNotHoldTheGame) {
  const CodeSeams savedSeams = Code_Seams();
  Code_Seams().debuggerConnected = Debug_IsConnected;
  const std::string out = LaunchPeer("held", "0");
  ASSERT_NO_FATAL_FAILURE(TickUntilConnected());
  // The condition's text, code, and no fixups, strings or string sites.
  const std::vector<uint8_t> code = Assemble("word 0xFFFF0000\npush.d 0\nret.v");
  std::vector<uint8_t> condition(8 + code.size() + 16, 0);
  Net_WriteU32(condition.data() + 4, static_cast<uint32_t>(code.size()));
  std::copy(code.begin(), code.end(), condition.begin() + 8);
  EXPECT_FALSE(Debug_EvaluateCondition(condition.data(), static_cast<int32_t>(condition.size())));
  EXPECT_FALSE(g_RunnerGlobals.debuggerPaused);
  Debugger_ShowError("ERROR in action number 1");
  Code_Seams() = savedSeams;
  Json json(CollectPeer(out, true));
  ASSERT_NE(json.root(), nullptr);
  ASSERT_EQ(At(json.root(), "error"), nullptr) << Str(At(json.root(), "error"));
  EXPECT_EQ(Str(At(json.root(), "pending")), "ERROR in action number 1");
}

TEST_F(DebugLinkTest, AGameStartedForDebuggingWaitsInItsPreparationForTheBreakpoints) {
  const std::string out = LaunchPeer("breakpoints", "0");
  ASSERT_TRUE(Debugger_WaitsAtStart());
  EXPECT_FALSE(Debugger_BreakpointsReceived());
  // Should the list never come, the wait is ended as a quit would end it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done.load()) g_RunnerState.quitRequested = true;
  });
  Debugger_WaitForBreakpoints();
  done = true;
  watchdog.join();
  EXPECT_FALSE(g_RunnerState.quitRequested);
  EXPECT_TRUE(Debugger_BreakpointsReceived());
  EXPECT_TRUE(Debug_IsConnected());
  // The wait served only the link: the game is still waiting for the debugger to let it run.
  EXPECT_TRUE(Debugger_WaitsAtStart());
  Json json(CollectPeer(out, true));
  ASSERT_NE(json.root(), nullptr);
  EXPECT_EQ(Num(Item(At(json.root(), "picked"), 0)), 15);
}

// The window closed while the game waits for the debugger's breakpoints: the wait ends, and the
// quit still ends the game once the start has set the run flag again.
TEST_F(DebugLinkTest, AQuitDuringTheWaitForTheBreakpointsStillEndsTheGame) {
  Debugger_InitRemoteInterface();
  ASSERT_TRUE(Debugger_WaitsAtStart());
  const bool running = g_RunnerState.running;
  Win32_PostQuit();  // the close, as the wait's message pump meets it
  Debugger_WaitForBreakpoints();
  EXPECT_FALSE(Debugger_BreakpointsReceived());
  EXPECT_TRUE(g_RunnerState.quitRequested);
  g_RunnerState.running = true;  // as the start does before the frames begin
  Win32_PumpMessages();
  EXPECT_FALSE(g_RunnerState.running);
  g_RunnerState.running = running;
  g_RunnerState.quitRequested = false;
  Win32_ClearPostedQuit();
}

// In an object-reference game started for debugging, the scripts' preparation holds until the
// debugger's breakpoints have come, so that they stand before the top-level scripts run.
TEST_F(DebugLinkTest, AnObjectReferenceGameWaitsInItsScriptPreparationForTheBreakpoints) {
  const std::string out = LaunchPeer("breakpoints", "0");
  ASSERT_TRUE(Debugger_WaitsAtStart());
  // The runner's wiring, with the world's tables as the fixture set them.
  const CodeSeams code = Code_Seams();
  const ObjectSeams object = Object_Seams();
  const RoomSeams room = Room_Seams();
  const RunSeams run = Run_Seams();
  Runner_InstallSubsystems();
  Code_Seams() = code;
  Object_Seams() = object;
  Room_Seams() = room;
  Run_Seams() = run;
  Script_Free();
  const bool objectModel = g_GameFile.objectModel;
  g_GameFile.objectModel = true;
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done.load()) g_RunnerState.quitRequested = true;
  });
  EXPECT_TRUE(Script_Prepare());
  done = true;
  watchdog.join();
  g_GameFile.objectModel = objectModel;
  Script_ResetSeams();
  Window_ResetSeams();
  Gesture_ResetSeams();
  Gamepad_ResetSeams();
  ErrorDialog_ResetSeams();
  EXPECT_FALSE(g_RunnerState.quitRequested);
  EXPECT_TRUE(Debugger_BreakpointsReceived());
  EXPECT_TRUE(Debugger_WaitsAtStart());
  Json json(CollectPeer(out, true));
  ASSERT_NE(json.root(), nullptr);
  EXPECT_EQ(Num(Item(At(json.root(), "picked"), 0)), 15);
}

// Packets of random words, and batches and watch lists of random entries, with the game held and
// running, in both formats: every reply that is built is one whole packet whose length word is its
// size, nothing is left half-built, and no evaluation leaves errors suppressed. The words come from
// the sizes, indices, handles and instruction words the commands read (no call: a random built-in
// could do anything), and from anywhere.
TEST_F(DebugLinkTest, RandomPacketsAreAnsweredWholeOrRefused) {
  const int32_t list = DsList_Create();
  DsList_Lookup(list)->Add(Val("x").get());
  const int32_t map = DsMap_Create();
  DsMap_Lookup(map)->Set(Val("k").get(), Val(1).get(), nullptr);
  const int32_t gridIndex = DS_AllocIndex(DS_KIND_GRID);
  auto* grid = new CDS_Grid;
  grid->SetSize(3, 4);
  DS_SetSlot(DS_KIND_GRID, gridIndex, grid);
  const int32_t buffer = Buffer_Create(3000, eBuffer_Fixed, 1);
  RValue array;
  FillArray(&array, 12);
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  object->AddValueMember("hp", Val(5).get(), 0);
  RValue objectValue{};
  objectValue.kind = VALUE_OBJECT;
  objectValue.pObject = object;
  const uint64_t arrayHandle = HandleOf(&array);
  const uint64_t objectHandle = HandleOf(&objectValue);
  const uint32_t pool[] = {0, 1, 2, 3, 4, 5, 9, 10, 12, 15, 16, 19, 100, 1024, 1025, 0x7FFFFFFF, 0x80000000u,
                           0xFFFFFFFFu, 0x40000000u, static_cast<uint32_t>(list), static_cast<uint32_t>(map),
                           static_cast<uint32_t>(gridIndex), static_cast<uint32_t>(buffer),
                           static_cast<uint32_t>(arrayHandle), static_cast<uint32_t>(arrayHandle >> 32),
                           static_cast<uint32_t>(objectHandle), static_cast<uint32_t>(objectHandle >> 32),
                           0xC0070000u, 0xFFFF0000u, 0x84000000u, 0x9C000000u, 0x45000000u};
  // Every command but restart, which would end the test's game.
  const int32_t commands[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 99};
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
  };
  auto word = [&] {
    const uint32_t pick = next() % 4;
    return pick == 0 ? next() : pick == 1 ? next() % 8 : pool[next() % std::size(pool)];
  };
  // A compiled watch with a few random code words and at most one fixup of each kind.
  auto watch = [&](std::vector<uint32_t>* w) {
    w->push_back(next());
    w->push_back(0);
    const uint32_t codeWords = next() % 8;
    w->push_back(codeWords * 4 + (next() % 5 == 0 ? next() % 4 : 0));
    for (uint32_t c = 0; c < codeWords; ++c) w->push_back(word());
    const bool variable = next() % 3 == 0;
    w->push_back(variable ? 1 : 0);
    if (variable) w->insert(w->end(), {0, 1, next() % 5, word()});
    w->push_back(0);
    const bool string = next() % 2 == 0;
    w->push_back(string ? 1 : 0);
    if (string) w->push_back(0);
    const bool site = next() % 2 == 0;
    w->push_back(site ? 1 : 0);
    if (site) w->push_back(word());
  };
  for (int i = 0; i < 20000; ++i) {
    SCOPED_TRACE(i);
    g_GameFile.header.majorVersion = next() % 2 == 0 ? 2 : 1;
    g_RunnerGlobals.debuggerPaused = next() % 3 == 0;
    const int32_t command = commands[next() % std::size(commands)];
    std::vector<uint32_t> words;
    if (command == 19 || (command == 10 && next() % 2 == 0)) {
      const uint32_t count = next() % 4;
      words.push_back(count);
      for (uint32_t e = 0; e < count; ++e) {
        if (command == 19) words.push_back(static_cast<uint32_t>(commands[next() % std::size(commands)]));
        if (command == 10 || next() % 3 == 0) {
          watch(&words);
        } else {
          for (uint32_t k = next() % 8; k > 0; --k) words.push_back(word());
        }
      }
    } else {
      for (uint32_t k = next() % 24; k > 0; --k) words.push_back(word());
    }
    // A word that could become a call in code a watch runs loses its opcode.
    for (uint32_t& w : words) {
      if ((w & 0xBF000000u) == 0x99000000u) w &= 0x00FFFFFFu;
    }
    std::vector<uint8_t> p = Packet(command, words);
    auto length = static_cast<int32_t>(p.size());
    // Now and then the packet ends early, its length word saying so.
    if (next() % 8 == 0 && length > 16) {
      length = std::max<int32_t>(16, length - 1 - static_cast<int32_t>(next() % 4));
      Net_WriteU32(p.data() + 8, static_cast<uint32_t>(length));
    }
    Buffer_Standard reply(64, eBuffer_Grow, 1);
    ProcessDebugPacket(nullptr, &reply, p.data(), length);
    if (reply.m_Position > 0) {
      ASSERT_GE(reply.m_Position, 12) << "command " << command;
      EXPECT_EQ(Net_ReadU32(reply.m_pData), kNet_DebugMagic);
      ASSERT_EQ(Net_ReadU32(reply.m_pData + 4), static_cast<uint32_t>(reply.m_Position)) << "command " << command;
    }
    ASSERT_FALSE(g_ErrorState.suppressed);
    ASSERT_FALSE(Debug_Evaluating());
    g_VMStepRequest = VMStepRequest{};
  }
  Debug_ClearBreakpoints();
  Buffer_DeleteByIndex(buffer);
  RValue_Free(&array);
  delete object;
}

// A game that queues without end (a message every step, no update asking for them) keeps at most
// 4096 texts of at most 511 characters; the next update sends them all and ends the overflow.
TEST_F(DebugLinkTest, TheMessageQueueIsBoundedAndTheUpdateEmptiesIt) {
  g_GameFile.header.majorVersion = 2;
  const std::string longText(600, 'q');
  for (int i = 0; i < kDebugMessageLimit + 5; ++i) Debug_QueueMessage(1, "%s", longText.c_str());
  EXPECT_EQ(Debug_QueuedMessageCount(), kDebugMessageLimit);
  EXPECT_TRUE(Debug_MessagesOverflowed());
  Buffer_Standard reply(64, eBuffer_Grow, 1);
  const std::vector<uint8_t> p = Packet(1, {7, 0});
  ProcessDebugPacket(nullptr, &reply, p.data(), static_cast<int32_t>(p.size()));
  DebugPacketReader in(reply.m_pData, reply.m_Position, 12);
  in.U32();  // running
  EXPECT_EQ(in.U32(), 7u);
  EXPECT_EQ(in.U32(), 0u);  // no samples
  in.S32();                 // frames per second
  in.U32();                 // memory
  in.U64();
  const uint8_t* raw = nullptr;
  ASSERT_TRUE(in.Bytes(2, &raw));
  EXPECT_EQ(raw[0] | raw[1] << 8, kDebugMessageLimit);
  for (int i = 0; i < kDebugMessageLimit; ++i) {
    ASSERT_TRUE(in.Bytes(2, &raw));
    std::string text;
    ASSERT_TRUE(in.Text(&text));
    ASSERT_EQ(text, longText.substr(0, 511)) << "message " << i;
  }
  std::string console;
  EXPECT_TRUE(in.Text(&console));
  EXPECT_EQ(console, "");
  EXPECT_FALSE(Debug_MessagesOverflowed());
  EXPECT_EQ(Debug_QueuedMessageCount(), 0);
  Debug_QueueMessage(1, "%s", "after");
  EXPECT_EQ(Debug_QueuedMessageCount(), 1);
  EXPECT_FALSE(Debug_MessagesOverflowed());
}

}  // namespace debug_link_test
