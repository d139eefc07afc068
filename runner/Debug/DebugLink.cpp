// The debugger link: the server, the runner's debugger state and the commands of the debugger's
// packets. Every count, size and offset in a packet comes from outside and is checked before use;
// code is named by the handles the game-structure packet gave, never by address.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/DebugHandles.h"
#include "runner/Code/Console.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Debug/DebugPacket.h"
#include "runner/Debug/DebugWatch.h"
#include "runner/Debug/DebugWriters.h"
#include "runner/Debug/Debugger.h"
#include "runner/Debug/Profiler.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/IO/IO_Input.h"
#include "runner/Networking/DebugLinkHooks.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Networking/tbServer.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Object/CInstance.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/Thread.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

namespace {

enum DebugCommand : int32_t {
  eCmd_Update = 1,
  eCmd_GameStructure = 2,
  eCmd_Pause = 3,
  eCmd_Resume = 4,
  eCmd_Step = 6,
  eCmd_Instances = 7,
  eCmd_Objects = 8,
  eCmd_Breakpoints = 9,
  eCmd_Watches = 10,
  eCmd_State = 11,
  eCmd_Arrays = 12,
  eCmd_DataStructures = 13,
  eCmd_Restart = 14,
  eCmd_Picked = 15,
  eCmd_Buffers = 16,
  eCmd_SetData = 17,
  eCmd_Images = 18,
  eCmd_Batch = 19,
  eCmd_Quit = 20,
  eCmd_DebugData = 21,
};

constexpr int32_t kPacketHeader = 16;  // magic, 44, total length, command
constexpr int32_t kSampleLimit = 128;
constexpr int32_t kBufferPage = 1024;
// Step kinds: none, into (0), over (1), out (2).
constexpr int32_t kStepNone = -1;
constexpr int32_t kStepOut = 2;
// The interpreter serves the link from inside a long run of code no more often than this.
constexpr uint64_t kServiceInterval = 500000;

struct Breakpoint {
  uint8_t* address;
  std::vector<uint8_t> condition;  // the VM keeps a pointer to these bytes
};

struct LinkState {
  std::unique_ptr<tbServer> server;
  tbSocket* connection = nullptr;
  tbSocket* cutShort = nullptr;  // a reply to it went out in part
  bool connected = false;
  bool quitRequested = false;
  bool startedForDebugging = false;
  bool breakpointsReceived = false;
  bool patchesPending = false;
  int32_t pickedInstance = -1;
  bool pickToggle = false;  // the left mouse button in the game window while the game is held
  uint64_t frameStart = 0;
  std::vector<float> samples;
  double frameTimeSum = 0;
  int32_t frameTimeCount = 0;
  std::string pendingText;
  // Console text since the last held-state reply; written from any thread that prints.
  std::mutex consoleLock;
  std::atomic<bool> gatherConsole{false};
  std::string consoleText;
  std::vector<Breakpoint> breakpoints;
  std::atomic<int32_t> servicing{0};  // inside the server's poll (on either thread)
  std::unique_ptr<Thread> thread;  // the "Debugger Thread" while a modal dialog holds the main thread
};
LinkState& Link() {
  static LinkState state;
  return state;
}

bool NewerFormat() { return g_GameFile.header.majorVersion >= 2; }

class Hooks final : public DebugLinkHooks {
 public:
  void OnLogin(tbSocket* client) override {
    Link().connection = client;
    Debug_DestroyPingSocket();
    Debug_SetConnected(true);
  }
  bool OnPacket(tbSocket* client, IBuffer* reply, const uint8_t* packet, int32_t length) override {
    ProcessDebugPacket(client, reply, packet, length);
    if (Link().cutShort != client) return true;
    Link().cutShort = nullptr;
    return false;
  }
  void OnDisconnect(tbSocket* client) override {
    if (Link().connection != client) return;
    Debug_ClearBreakpoints();
    Debug_SetPaused(false);
    Debug_SetConnected(false);
    Link().connection = nullptr;
  }
};
Hooks g_hooks;

void PollServer() {
  LinkState& link = Link();
  if (link.server == nullptr) return;
  ++link.servicing;
  link.server->Poll();
  --link.servicing;
}

// The server does not own its clients; a debugger client has no socket-table entry that would.
void CloseServer() {
  LinkState& link = Link();
  if (link.server == nullptr) return;
  if (ClientTable* clients = link.server->m_clients) {
    for (int32_t i = 0; i < clients->capacity; ++i) {
      tbSocket* client = clients->slots[i];
      if (client == nullptr || client == link.server->m_listen) continue;
      link.server->RemoveClient(client);
      client->Close();
      delete client;
    }
  }
  link.server.reset();
  link.connection = nullptr;
}

void BeginReply(IBuffer* reply, int32_t command) {
  DebugReply_Begin(reply);
  DebugReply_U32(reply, kNet_DebugMagic);
  DebugReply_U32(reply, 0);
  DebugReply_S32(reply, command);
}

// A reply that a write could not go into is incomplete: it is dropped with a line, not sent.
void SendReply(tbSocket* connection, IBuffer* reply, int32_t command) {
  if (DebugReply_Refused(reply)) {
    DebugConsole->Output("ProcessDebugPacket: the reply to command %d passes %d bytes, not sent\n", command,
                         kDebugReplyLimit);
    DebugReply_Begin(reply);
    return;
  }
  const int32_t size = reply->m_Position;
  DebugReply_PatchU32(reply, 4, static_cast<uint32_t>(size));
  Debug_SendReply(connection, reply, size);
}

int64_t MemoryInUse(IBuffer* reply) {
  int64_t total = static_cast<int64_t>(MemoryManager_TrackedTotal());
  if (reply != nullptr) total -= reply->m_Size;
  if (Link().server != nullptr) total -= static_cast<int64_t>(Link().server->m_receive.size());
  return total < 0 ? 0 : total;
}

void ClearStep() { g_VMStepRequest = VMStepRequest{}; }

void ClearConsoleText() {
  LinkState& link = Link();
  std::lock_guard<std::mutex> hold(link.consoleLock);
  link.consoleText.clear();
  link.consoleText.shrink_to_fit();
}

// A step starts where the held code is: its source, its line and its level depth as the
// interpreter measures them when it tests for the stop. Outside any code nothing is recorded.
void RecordStep(int32_t kind) {
  ClearStep();
  VMStepRequest& step = g_VMStepRequest;
  step.mode = kind;
  const VMFrame* frame = g_VMCurrentFrame;
  if (frame == nullptr) return;
  step.source = VM_FrameSource(frame);
  LineTablePair pair;
  step.line = LineTable_Find(VM_FrameLineTable(frame), frame->currentOffset, &pair)
                  ? Code_GetSourceLine(&pair, step.source, nullptr)
                  : -1;
  int32_t depth = 0;
  for (const VMFrame* f = frame; f != nullptr; f = f->parent) depth += f->depth + 1;
  step.depth = depth;
}

// An n-entry request: the count must be covered by the bytes that remain.
bool ReadCount(DebugPacketReader* in, int32_t entrySize, uint32_t* count) {
  *count = in->U32();
  if (in->Failed()) return false;
  if (*count > static_cast<uint32_t>(in->Remaining() / entrySize)) return false;
  return true;
}

// A value the debugger sends: type 1 a text, anything else an f64.
bool ReadClientValue(DebugPacketReader* in, uint32_t type, RValue* value) {
  if (type == 1) {
    std::string text;
    if (!in->Text(&text)) return false;
    RValue_CreateString(value, text.c_str());
    return true;
  }
  const double d = in->F64();
  if (in->Failed()) return false;
  RValue_SetReal(value, d);
  return true;
}

void WriteUpdate(DebugPacketReader* in, IBuffer* reply) {
  LinkState& link = Link();
  const uint32_t echo = in->U32();
  const int32_t flags = in->S32();
  if (in->Failed()) return;
  DebugReply_U32(reply, g_RunnerGlobals.debuggerPaused ? 1 : 0);
  DebugReply_U32(reply, echo);
  if (NewerFormat()) {
    DebugReply_U32(reply, static_cast<uint32_t>(link.samples.size()));
    for (float s : link.samples) DebugReply_F32(reply, s);
    link.samples.clear();
    DebugReply_S32(reply, g_FrameTimer.fps);
  } else {
    const int32_t average = link.frameTimeCount > 0 ? static_cast<int32_t>(link.frameTimeSum / link.frameTimeCount) : 0;
    DebugReply_S32(reply, average);
    link.frameTimeSum = 0;
    link.frameTimeCount = 0;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(MemoryInUse(reply)));
  DebugReply_U64(reply, 0);
  if (NewerFormat()) {
    const int32_t count = Debug_QueuedMessageCount();
    DebugReply_U16(reply, static_cast<uint16_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const DebugMessage* m = Debug_QueuedMessage(i);
      DebugReply_U16(reply, static_cast<uint16_t>(m->kind));
      Buffer_WriteCountedString(reply, m->text != nullptr ? m->text : "");
    }
    Debug_ClearMessages();
  }
  // The running state's console field stays empty: the text goes with the held state.
  Buffer_WriteCountedString(reply, "");
  Profiler_SetEnabled((flags & 1) != 0);
  g_FrameTimer.pacingOn = (flags & 2) == 0;
  Profiler_WriteToBuffer(reply);
}

bool WriteInstances(DebugPacketReader* in, IBuffer* reply) {
  uint32_t count = 0;
  if (!ReadCount(in, 4, &count)) return false;
  DebugReply_U32(reply, count);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t id = in->S32();
    DebugReply_S32(reply, id);
    CInstance* instance = InstanceIdMap_Find(id);
    if (instance == nullptr) {
      DebugReply_U32(reply, 0);
      continue;
    }
    DebugReply_U32(reply, 1);
    Debug_WriteInstance(reply, instance);
  }
  return !in->Failed();
}

// Objects and arrays are named by the handles the replies gave; a handle that names nothing now
// (freed, made up, of the other kind) is answered as missing. The handle table's lock is held
// while the thing is read, so a free on another thread waits for the reply.
bool WriteObjects(DebugPacketReader* in, IBuffer* reply) {
  uint32_t count = 0;
  if (!ReadCount(in, 8, &count)) return false;
  DebugReply_U32(reply, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t handle = in->U64();
    DebugReply_U64(reply, handle);
    DebugHandleLock lock;
    auto* object = static_cast<TBObjectBase*>(DebugHandle_Resolve(handle, VALUE_OBJECT));
    if (object == nullptr) {
      DebugReply_U32(reply, 0);
      continue;
    }
    DebugReply_U32(reply, 1);
    Debug_WriteStructMembers(reply, object, true);
  }
  return !in->Failed();
}

bool WriteArrays(DebugPacketReader* in, IBuffer* reply) {
  uint32_t count = 0;
  if (!ReadCount(in, 12, &count)) return false;
  DebugReply_U32(reply, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t handle = in->U64();
    const int32_t first = in->S32();
    if (in->Failed()) return false;
    DebugReply_U64(reply, handle);
    DebugHandleLock lock;
    Debug_WriteArrayRows(reply, static_cast<CountedArray*>(DebugHandle_Resolve(handle, VALUE_ARRAY)), first);
  }
  return true;
}

bool WriteState(DebugPacketReader* in, IBuffer* reply) {
  const int32_t flags = in->S32();
  if (in->Failed()) return false;
  const bool paused = g_RunnerGlobals.debuggerPaused;
  DebugReply_U32(reply, paused ? 1 : 0);
  if (!paused) {
    Debug_WriteRunningState(reply, flags);
    return true;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(MemoryInUse(reply)));
  DebugReply_U64(reply, 0);
  Debug_WritePausedState(reply, flags);
  return true;
}

bool WriteDataStructures(DebugPacketReader* in, IBuffer* reply) {
  uint32_t count = 0;
  if (!ReadCount(in, 12, &count)) return false;
  DebugReply_U32(reply, count);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t kind = in->S32();
    const int32_t index = in->S32();
    int32_t start = in->S32();
    if (in->Failed()) return false;
    DebugReply_S32(reply, kind);
    DebugReply_S32(reply, index);
    DebugReply_S32(reply, start < 0 ? 0 : start);
    switch (kind) {
      case eDebugDs_List: Debug_WriteDsList(reply, index, start); break;
      case eDebugDs_Map: Debug_WriteDsMap(reply, index, start); break;
      case eDebugDs_Stack: Debug_WriteDsStack(reply, index, start); break;
      case eDebugDs_Queue: Debug_WriteDsQueue(reply, index, start); break;
      case eDebugDs_Priority: Debug_WriteDsPriority(reply, index, start); break;
      case eDebugDs_Grid: Debug_WriteDsGrid(reply, index, start); break;
      default: DebugReply_U32(reply, kDebugMissing); break;
    }
  }
  return true;
}

bool WriteBuffers(DebugPacketReader* in, IBuffer* reply) {
  uint32_t count = 0;
  if (!ReadCount(in, 8, &count)) return false;
  DebugReply_U32(reply, count);
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t index = in->S32();
    const uint32_t page = in->U32();
    if (in->Failed()) return false;
    DebugReply_S32(reply, index);
    IBuffer* buffer = Buffer_Get(index);
    if (buffer == nullptr || buffer == reply || buffer->m_pData == nullptr) {
      DebugReply_U32(reply, kDebugMissing);
      continue;
    }
    DebugReply_S32(reply, buffer->m_Size);
    DebugReply_S32(reply, buffer->m_Type);
    DebugReply_S32(reply, buffer->m_Alignment);
    DebugReply_S32(reply, buffer->m_Position);
    int64_t offset = static_cast<int64_t>(page) * kBufferPage;
    const int64_t lastPage = buffer->m_Size > 0 ? (static_cast<int64_t>(buffer->m_Size) - 1) / kBufferPage * kBufferPage : 0;
    if (offset > lastPage) offset = lastPage;
    int64_t bytes = buffer->m_Size - offset;
    if (bytes > kBufferPage) bytes = kBufferPage;
    if (bytes < 0) bytes = 0;
    DebugReply_U32(reply, static_cast<uint32_t>(offset));
    DebugReply_U32(reply, static_cast<uint32_t>(bytes));
    DebugReply_Raw(reply, buffer->m_pData + offset, static_cast<int32_t>(bytes));
  }
  return true;
}

bool WriteSetData(DebugPacketReader* in, IBuffer* reply) {
  const int32_t kind = in->S32();
  const int32_t index = in->S32();
  const int32_t key = in->S32();
  const int32_t second = in->S32();
  const uint32_t type = in->U32();
  RValue value;
  RValue_InitUnset(&value);
  if (in->Failed() || !ReadClientValue(in, type, &value)) {
    RValue_Free(&value);
    return false;
  }
  bool set = false;
  switch (kind) {
    case eDebugDs_List: set = Debug_SetDsListItem(index, key, &value); break;
    case eDebugDs_Map: set = Debug_SetDsMapValue(index, key, &value); break;
    case eDebugDs_Stack: set = Debug_SetDsStackItem(index, key, &value); break;
    case eDebugDs_Queue: set = Debug_SetDsQueueItem(index, key, &value); break;
    case eDebugDs_Priority: set = Debug_SetDsPriorityItem(index, key, &value); break;
    case eDebugDs_Grid: set = Debug_SetDsGridCell(index, key, second, &value); break;
    default: break;
  }
  RValue_Free(&value);
  DebugReply_U32(reply, set ? 1 : 0);
  return true;
}

bool WriteWatches(DebugPacketReader* in, IBuffer* reply) {
  uint32_t count = 0;
  if (!ReadCount(in, 4, &count)) return false;
  DebugReply_U32(reply, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = in->U32();
    DebugCompiledCode compiled;
    if (in->Failed() || !DebugCompiledCode_Read(in, &compiled)) return false;
    DebugReply_U32(reply, id);
    RValue value;
    RValue_InitUnset(&value);
    if (!Debug_EvaluateCode(compiled, &value)) RValue_SetString(&value, "Unable to evaluate");
    Debug_WriteValue(reply, &value);
    RValue_Free(&value);
  }
  return true;
}

// The pixels of a surface (flag 0) or of a texture page of the data file (flag 1). Only the main
// thread drives the display device: read from the debugger thread (a modal dialog holds the main
// thread) they would come back wrong, and the flush before the read would lose the main thread's
// queued drawing, so there they are missing.
bool WriteImage(IBuffer* reply, int32_t id, bool texturePage) {
  if (!Runner_IsMainThread()) return false;
  int32_t texture = -1, surface = -1, width = 0, height = 0;
  uint32_t* pixels = nullptr;
  if (texturePage) {
    if (id < 0 || id >= TexturePage_Count()) return false;
    texture = TexturePage_TextureId(id);
    const TexturePageEntry* page = Texture_Exists(texture) ? Texture_GetPage(texture) : nullptr;
    GPUTexture* gpu = page != nullptr ? Texture_GetTexture(texture) : nullptr;
    if (gpu == nullptr) return false;
    width = page->width;
    height = page->height;
    if (width <= 0 || height <= 0) return false;
    pixels = GR_Texture_ReadPixels(gpu, 0, 0, width, height);
  } else {
    const SurfaceRecord* record = Surface_Get(id);
    if (record == nullptr || record->texture < 0 || record->width <= 0 || record->height <= 0) return false;
    surface = id;
    texture = record->texture;
    width = record->width;
    height = record->height;
    pixels = Surface_ReadPixels(id, 0, 0, width, height);
  }
  if (pixels == nullptr) return false;
  const int64_t bytes = int64_t{width} * height * 4;
  DebugReply_S32(reply, texture);
  DebugReply_S32(reply, surface);
  DebugReply_U32(reply, static_cast<uint32_t>(width));
  DebugReply_U32(reply, static_cast<uint32_t>(height));
  DebugReply_U32(reply, static_cast<uint32_t>(bytes));
  DebugReply_Raw(reply, pixels, static_cast<int32_t>(bytes));
  MemoryManager_Free(pixels);
  return true;
}

bool WriteImages(DebugPacketReader* in, IBuffer* reply) {
  const int32_t count = in->S32();
  if (in->Failed() || count < 0 || count > in->Remaining() / 8) return false;
  DebugReply_S32(reply, count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = in->S32();
    const uint32_t isTexture = in->U32();
    if (in->Failed()) return false;
    if (!WriteImage(reply, id, isTexture != 0)) DebugReply_S32(reply, -1);
  }
  return true;
}

// One read command's reply; false when its request is truncated or malformed.
bool ReadCommand(int32_t command, DebugPacketReader* in, IBuffer* reply) {
  switch (command) {
    case eCmd_Update: WriteUpdate(in, reply); return !in->Failed();
    case eCmd_Instances: return WriteInstances(in, reply);
    case eCmd_Objects: return WriteObjects(in, reply);
    case eCmd_Watches: return WriteWatches(in, reply);
    case eCmd_State: return WriteState(in, reply);
    case eCmd_Arrays: return WriteArrays(in, reply);
    case eCmd_DataStructures: return WriteDataStructures(in, reply);
    case eCmd_Picked: DebugReply_S32(reply, Link().pickedInstance); return true;
    case eCmd_Buffers: return WriteBuffers(in, reply);
    case eCmd_SetData: return WriteSetData(in, reply);
    case eCmd_Images: return WriteImages(in, reply);
    default:
      DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", command);
      return true;
  }
}

// A breakpoint address is a code identity plus a byte offset; it must land on an instruction of
// the bytes of the unit that identity names (the owner of bytes other entries share). The list
// can come while the patches are applied (the "Debugger Thread" serves the link without removing
// them), so the walk reads the real words.
uint8_t* BreakpointAddress(uint64_t handle) {
  const uint64_t high = handle >> 32;
  if (high == 0 || high > 0x7FFFFFFFu) return nullptr;
  const int32_t codeIndex = static_cast<int32_t>(high - 1);
  const uint32_t offset = static_cast<uint32_t>(handle);
  for (CCode* unit = Code_ListHead(); unit != nullptr; unit = unit->next) {
    if (unit->index != codeIndex || !unit->HasBytecode()) continue;
    if (Debug_CodeIdentity(unit) != Debug_CodeHandle(unit->index)) continue;
    if (offset > unit->codeLength - 4) return nullptr;
    uint32_t at = 0;
    while (at < offset) at += 4 + VM_OperandSize(VM_RealWord(unit->codeBytes + at));
    if (at != offset) return nullptr;
    return const_cast<uint8_t*>(unit->codeBytes) + offset;
  }
  return nullptr;
}

bool SetBreakpoints(DebugPacketReader* in) {
  LinkState& link = Link();
  const bool newer = NewerFormat();
  uint32_t count = 0;
  if (!ReadCount(in, newer ? 16 : 12, &count)) return false;
  // The whole list is read before any of it is used: a damaged list changes nothing.
  DebugPacketReader check = *in;
  for (uint32_t i = 0; i < count && !check.Failed(); ++i) {
    check.U64();
    check.U32();
    const uint8_t* bytes = nullptr;
    if (newer) check.Bytes(check.U32(), &bytes);
  }
  if (check.Failed()) return false;
  link.breakpointsReceived = true;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t handle = in->U64();
    const uint32_t set = in->U32();
    std::vector<uint8_t> condition;
    if (newer) {
      const uint32_t n = in->U32();
      const uint8_t* bytes = nullptr;
      if (!in->Bytes(n, &bytes)) return false;
      condition.assign(bytes, bytes + n);
    }
    if (in->Failed()) return false;
    uint8_t* address = BreakpointAddress(handle);
    if (address == nullptr) {
      DebugConsole->Output("Debugger: breakpoint at 0x%llx names no instruction, ignored\n",
                           static_cast<unsigned long long>(handle));
      continue;
    }
    VM_ClearBreakpoint(address);
    for (size_t b = 0; b < link.breakpoints.size(); ++b) {
      if (link.breakpoints[b].address == address) {
        link.breakpoints.erase(link.breakpoints.begin() + static_cast<std::ptrdiff_t>(b));
        break;
      }
    }
    if (set == 0) continue;
    link.breakpoints.push_back(Breakpoint{address, std::move(condition)});
    const Breakpoint& kept = link.breakpoints.back();
    VM_SetBreakpoint(address, kept.condition.empty() ? nullptr : kept.condition.data(),
                     static_cast<int32_t>(kept.condition.size()));
  }
  // The VM keeps pointers into the kept conditions: re-register after the vector moved.
  for (const Breakpoint& b : link.breakpoints) {
    VMBreakpoint* entry = VM_FindBreakpoint(b.address);
    if (entry != nullptr) entry->condition = b.condition.empty() ? nullptr : b.condition.data();
  }
  return true;
}

// Code running when the pause arrives (the interpreter serves the link from inside long runs)
// stops at its next instruction.
void Pause() {
  Profiler_SetSuspended(true);
  g_RunnerGlobals.debuggerPaused = true;
  ClearStep();
  g_VMStepRequest.pendingBreak = true;
}

void Resume() {
  Profiler_SetSuspended(false);
  g_RunnerGlobals.debuggerPaused = false;
  ClearStep();
  Window_BringToFront();
}

// While the game is held, a press of the left mouse button in the window picks the first live,
// active instance of the room whose mask holds the point under it.
void UpdatePick() {
  LinkState& link = Link();
  const bool on = IO_MessageSide.mouseDown[0][0] != 0;
  const bool changed = on != link.pickToggle;
  link.pickToggle = on;
  if (!changed || !on || CurrentRoom == nullptr) return;
  int roomX = 0, roomY = 0;
  // No step runs while held: the pointer is where the window's last mouse message put it.
  Window_ToRoomCoords(IO_MessageSide.mouseX, IO_MessageSide.mouseY, &roomX, &roomY);
  link.pickedInstance = -1;
  for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) {
    if (!i->Alive()) continue;
    if (Instance_ContainsPoint(i, static_cast<float>(roomX), static_cast<float>(roomY), true)) {
      link.pickedInstance = i->id;
      return;
    }
  }
}

void Restart() {
  VM_RemoveBreakpointPatches();
  Link().patchesPending = true;
  Game_RequestRestart();
  if (g_RunnerGlobals.debuggerPaused) Resume();
}

void WaitHandler() { Debug_WaitWhilePaused(); }

int32_t DebuggerThreadLoop(Thread* thread) {
  while (thread->stopRequest.load() == 0) {
    PollServer();
    if (thread->stopRequest.load() != 0) break;
    Thread_SleepMilliseconds(16);
  }
  return 0;
}

}  // namespace

void ProcessDebugPacket(tbSocket* connection, IBuffer* reply, const uint8_t* packet, int32_t length) {
  if (packet == nullptr || length < kPacketHeader) {
    DebugConsole->Output("ProcessDebugPacket: packet of %d bytes is too short, ignored\n", length);
    return;
  }
  DebugPacketReader in(packet, length, 0);
  in.U32();
  in.U32();
  const uint32_t stated = in.U32();
  const int32_t command = in.S32();
  if (stated != static_cast<uint32_t>(length)) {
    DebugConsole->Output("ProcessDebugPacket: packet states %u bytes but holds %d, ignored\n", stated, length);
    return;
  }
  LinkState& link = Link();
  bool ok = true;
  switch (command) {
    case eCmd_GameStructure:
      Debug_SendGameStructure(connection, reply);
      return;
    case eCmd_Pause:
      Pause();
      return;
    case eCmd_Resume:
      Resume();
      return;
    case eCmd_Step: {
      const int32_t kind = in.S32();
      // A kind the interpreter does not know would stay recorded and never stop.
      if (in.Failed() || kind < kStepNone || kind > kStepOut) {
        ok = false;
        break;
      }
      RecordStep(kind);
      g_RunnerGlobals.debuggerPaused = false;
      return;
    }
    case eCmd_Breakpoints:
      ok = SetBreakpoints(&in);
      break;
    case eCmd_Restart:
      Restart();
      return;
    case eCmd_Picked:
      BeginReply(reply, eCmd_Picked);
      DebugReply_S32(reply, link.pickedInstance);
      SendReply(connection, reply, eCmd_Picked);
      return;
    case eCmd_Batch: {
      BeginReply(reply, command);
      const int32_t count = in.S32();
      if (in.Failed() || count < 0 || count > in.Remaining() / 4) {
        ok = false;
        break;
      }
      DebugReply_S32(reply, count);
      for (int32_t i = 0; i < count && ok; ++i) {
        const int32_t read = in.S32();
        if (in.Failed()) {
          ok = false;
          break;
        }
        DebugReply_S32(reply, read);
        ok = ReadCommand(read, &in, reply);
      }
      if (ok) SendReply(connection, reply, command);
      break;
    }
    case eCmd_Quit:
      link.quitRequested = true;
      MainConsole->Output("Got Debugger quit command\n");
      return;
    case eCmd_DebugData:
      Debug_SendTBDebug(connection, reply);
      return;
    case eCmd_Update:
    case eCmd_Instances:
    case eCmd_Objects:
    case eCmd_Watches:
    case eCmd_State:
    case eCmd_Arrays:
    case eCmd_DataStructures:
    case eCmd_Buffers:
    case eCmd_SetData:
    case eCmd_Images:
      BeginReply(reply, command);
      ok = ReadCommand(command, &in, reply);
      if (ok) SendReply(connection, reply, command);
      break;
    default:
      MainConsole->Output("ProcessDebugPacket called with unknown command %d\n", command);
      return;
  }
  if (!ok || in.Failed()) {
    DebugConsole->Output("ProcessDebugPacket: command %d is truncated or malformed, ignored\n", command);
    DebugReply_Begin(reply);
  }
}

void Debugger_InitRemoteInterface() {
  Debug_InitHook();
  LinkState& link = Link();
  if (!g_CommandLine.debug || g_GameFile.header.debuggerDisabled != 0 || link.server != nullptr) return;
  auto server = std::make_unique<tbServer>(false);
  if (server->Create(eSocket_TCP, g_GameFile.header.debuggerPort, 1, true) != 0) {
    DebugConsole->Output("Debugger: cannot listen on port %d\n", g_GameFile.header.debuggerPort);
    return;
  }
  server->m_debugHooks = &g_hooks;
  link.server = std::move(server);
  link.startedForDebugging = true;
  VM_SetBreakHandler(WaitHandler);
  VM_SetConditionEvaluator(Debug_EvaluateCondition);
  VM_SetPollHandler(Debugger_ServiceFromVM);
}

int32_t Debugger_Port() { return Link().server != nullptr ? Link().server->m_port : -1; }

bool Debugger_WaitsAtStart() { return Link().startedForDebugging; }

void Debugger_Tick() {
  LinkState& link = Link();
  if (link.server == nullptr) return;
  const uint64_t now = Timing_GetMicroseconds();
  const uint64_t previous = link.frameStart;
  link.frameStart = now;
  VM_RemoveBreakpointPatches();
  PollServer();
  if (link.server == nullptr) return;
  VM_ApplyBreakpointPatches();
  if (link.startedForDebugging && !g_RunnerGlobals.debuggerPaused) {
    link.startedForDebugging = false;
    if ((g_GameFile.header.optionFlags & kHeader_ObjectModel) == 0) {
      const int32_t first = Room_First();
      if (first >= 0 && CurrentRoom == nullptr) Room_Start(first, true);
    }
  }
  if (g_RunnerGlobals.debuggerPaused) UpdatePick();
  if (!g_RunnerGlobals.debuggerPaused && previous != 0) {
    const double frameMs = static_cast<double>(now - previous) / 1000.0;
    if (NewerFormat()) {
      if (static_cast<int32_t>(link.samples.size()) < kSampleLimit) link.samples.push_back(static_cast<float>(frameMs));
    } else {
      link.frameTimeSum += frameMs;
      ++link.frameTimeCount;
    }
  }
  if (!link.connected && link.quitRequested) {
    MainConsole->Output("Killing debug server\n");
    link.quitRequested = false;
    CloseServer();
  }
}

bool Debug_WaitWhilePaused() {
  LinkState& link = Link();
  // Code the link itself runs never holds the game: the link is busy answering. Nor does code an
  // evaluation runs (a breakpoint's condition calling a script that has a breakpoint): it runs
  // with errors suppressed and stepping off, and no watch could be evaluated while held there.
  if (link.servicing.load() > 0 || Debug_Evaluating() || !Runner_IsMainThread()) return false;
  // A step still under way (a breakpoint or an error inside a call stepped over, a step the
  // interpreter never runs) ends at this hold; only a step asked for while held goes on from it.
  ClearStep();
  g_RunnerGlobals.debuggerPaused = true;
  // The profiler records nothing while the game is held; it records again from the next frame.
  Profiler_SetSuspended(true);
  bool step = false;
  while (link.server != nullptr) {
    UpdatePick();
    link.frameStart = Timing_GetMicroseconds();
    Win32_PumpMessages();
    PollServer();
    if (g_VMStepRequest.mode >= 0) {
      step = true;
      break;
    }
    if (!g_RunnerGlobals.debuggerPaused || !link.connected || g_RunnerState.quitRequested) break;
    Timing_SleepMicroseconds(1000);
  }
  Profiler_SetSuspended(false);
  if (!step) g_RunnerGlobals.debuggerPaused = false;
  return step;
}

void Debugger_ServiceFromVM() {
  LinkState& link = Link();
  if (link.server == nullptr || link.servicing.load() > 0 || !Runner_IsMainThread()) return;
  // Before the debugger first lets the game run, the tick would start the first room: code that
  // runs then (start-up scripts) is not interrupted for it.
  if (link.startedForDebugging) return;
  if (Timing_GetMicroseconds() - link.frameStart <= kServiceInterval) return;
  Debugger_Tick();
}

void Debugger_WaitForBreakpoints() {
  LinkState& link = Link();
  // Only the link's own part of the tick: the first room is not started before rooms are ready.
  while (link.server != nullptr && link.startedForDebugging && !link.breakpointsReceived &&
         !g_RunnerState.quitRequested) {
    VM_RemoveBreakpointPatches();
    PollServer();
    VM_ApplyBreakpointPatches();
    Win32_PumpMessages();
    if (!link.breakpointsReceived) Timing_SleepMicroseconds(1000);
  }
  // A window closed during the wait: the start sets the run flag again before the first frame,
  // so the quit is posted once more for the frames' pump to end the game.
  if (g_RunnerState.quitRequested) Win32_PostQuit();
}

bool Debugger_BreakpointsReceived() { return Link().breakpointsReceived; }

bool Debug_IsConnected() { return Link().connected; }
bool Debug_IsPaused() { return g_RunnerGlobals.debuggerPaused; }

void Debug_SetConnected(bool connected) {
  LinkState& link = Link();
  link.connected = connected;
  link.gatherConsole = connected;
  if (!connected) ClearConsoleText();
  if (connected) {
    MainConsole->Output("Debugger connected\n");
    DebugGameData_FreeSent();
  } else {
    MainConsole->Output("Debugger disconnected\n");
    Profiler_SetEnabled(false);
    g_FrameTimer.pacingOn = true;
    Debug_ForgetHandles();
  }
}

void Debug_SetPaused(bool paused) {
  if (paused) {
    Pause();
  } else {
    Resume();
  }
}

void Debug_ClearBreakpoints() {
  // A disconnect can come on the debugger thread while the break words stand: they go back first,
  // since a forgotten entry would leave its break word in the code.
  VM_RemoveBreakpointPatches();
  VM_ClearAllBreakpoints();
  Link().breakpoints.clear();
}

void Debug_StartThread() {
  LinkState& link = Link();
  Profiler_SetSuspended(true);
  if (link.thread != nullptr || link.server == nullptr) return;
  link.thread = std::make_unique<Thread>();
  if (!Thread_Start(link.thread.get(), DebuggerThreadLoop, nullptr, "Debugger Thread", 1)) link.thread.reset();
}

void Debug_StopThread() {
  LinkState& link = Link();
  Profiler_SetSuspended(false);
  if (link.thread == nullptr) return;
  Thread_RequestStop(link.thread.get());
  Thread_Join(link.thread.get());
  link.thread.reset();
}

void Debug_DestroyPingSocket() {}
void Debug_InitHook() {}

void Debug_ApplyPendingBreakpoints() {
  LinkState& link = Link();
  if (!link.patchesPending) return;
  link.patchesPending = false;
  VM_ApplyBreakpointPatches();
}

void Debugger_ReapplyBreakpoints() { Debug_ApplyPendingBreakpoints(); }

void Debugger_ShowError(const char* text) {
  Debug_SetPendingText(text);
  Debug_WaitWhilePaused();
  Debug_SetPendingText(nullptr);
}

void Debug_SetPendingText(const char* text) { Link().pendingText = text != nullptr ? text : ""; }

void Debug_WritePendingText(IBuffer* reply) {
  Buffer_WriteCountedString(reply, Link().pendingText.c_str());
  Link().pendingText.clear();
}

void Debug_AppendOutput(const char* text) {
  LinkState& link = Link();
  if (text == nullptr || text[0] == '\0' || !link.gatherConsole.load()) return;
  std::lock_guard<std::mutex> hold(link.consoleLock);
  const size_t room = kDebugConsoleTextMax - link.consoleText.size();
  size_t length = std::strlen(text);
  if (length > room) {
    length = room;
    // A cut never splits a character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  link.consoleText.append(text, length);
}

void Debug_WriteConsoleOutput(IBuffer* reply) {
  LinkState& link = Link();
  std::string text;
  {
    std::lock_guard<std::mutex> hold(link.consoleLock);
    text.swap(link.consoleText);
  }
  Buffer_WriteCountedString(reply, text.c_str());
}

void Debug_WriteSurfaceList(IBuffer* reply, bool flag) {
  if (!flag) return DebugReply_U32(reply, 0);
  DebugReply_S32(reply, TexturePage_Count());
  DebugReply_S32(reply, Surface_GetApplicationSurface());
  const int32_t total = Surface_ListIds(nullptr, 0);
  std::vector<int32_t> ids(static_cast<size_t>(total));
  const int32_t n = Surface_ListIds(ids.data(), total);
  DebugReply_S32(reply, n < total ? n : total);
  for (int32_t i = 0; i < n && i < total; ++i) DebugReply_S32(reply, ids[static_cast<size_t>(i)]);
}

void Debug_SendTBDebug(tbSocket* connection, IBuffer* reply) {
  DebugReply_Begin(reply);
  DebugReply_U32(reply, kNet_DebugMagic);
  DebugReply_U32(reply, 0);
  // The debug-data file as the start-up loaded it.
  const std::vector<uint8_t>& data = g_GameFile.debugImage;
  if (data.empty()) {
    DebugReply_U32(reply, 0);
  } else {
    DebugReply_Raw(reply, data.data(), static_cast<int32_t>(data.size()));
  }
  const int32_t size = reply->m_Position;
  DebugReply_PatchU32(reply, 4, static_cast<uint32_t>(size));
  DebugConsole->Output("Debug_SendTBDebug: packet size %d\n", size);
  if (DebugReply_Refused(reply)) {
    DebugConsole->Output("Debug_SendTBDebug: the packet passes %d bytes, not sent\n", kDebugReplyLimit);
    DebugReply_Begin(reply);
    return;
  }
  Debug_SendReply(connection, reply, size);
}

void Debug_SendReply(tbSocket* connection, IBuffer* reply, int32_t size) {
  if (connection == nullptr || connection->Send(reply->m_pData, size) == size) return;
  DebugConsole->Output("Debugger: a reply of %d bytes did not go out whole, the debugger is dropped\n", size);
  Link().cutShort = connection;
}

void Debugger_Shutdown() {
  LinkState& link = Link();
  Debug_StopThread();
  CloseServer();
  link.connection = nullptr;
  link.cutShort = nullptr;
  link.connected = false;
  link.quitRequested = false;
  link.startedForDebugging = false;
  link.breakpointsReceived = false;
  link.patchesPending = false;
  link.pickedInstance = -1;
  link.pickToggle = false;
  link.frameStart = 0;
  link.samples.clear();
  link.frameTimeSum = 0;
  link.frameTimeCount = 0;
  link.pendingText.clear();
  link.gatherConsole = false;
  ClearConsoleText();
  link.breakpoints.clear();
  VM_ClearAllBreakpoints();
  VM_SetBreakHandler(nullptr);
  VM_SetConditionEvaluator(nullptr);
  VM_SetPollHandler(nullptr);
  DebugWatch_Free();
  Debug_ForgetHandles();
  DebugGameData_FreeSent();
}
