#pragma once
// Shared fixture of the network tests: the network built-ins registered, one instance of an object
// with the networking event (Other 68) in a running room, each event recorded with a snapshot of its map (and of the data buffer, which exists only while the
// event runs), consoles and errors captured, and polling with a wall-clock limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Network.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/Rely.h"
#include "runner/Networking/tbServer.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Room/RoomWorld.h"

struct NetEvent {
  std::map<std::string, double> num;
  std::map<std::string, std::string> text;
  std::vector<uint8_t> data;  // type 3: the buffer's bytes while the event ran
  int32_t bufferSize = -1;    // type 3: the buffer's size while the event ran
  int32_t map = -1;
  double Num(const char* key) const {
    auto it = num.find(key);
    return it == num.end() ? -9999 : it->second;
  }
  std::string Text(const char* key) const {
    auto it = text.find(key);
    return it == text.end() ? "<none>" : it->second;
  }
  std::string Data() const { return std::string(data.begin(), data.end()); }
};

// A snapshot of the map now in async_load.
inline NetEvent NetSnapshot() {
  NetEvent e;
  e.map = Async_GetLoadMap();
  CDS_Map* map = DsMap_Get(e.map);
  if (map == nullptr) return e;
  for (const char* key : {"type", "id", "socket", "port", "other_port", "ip", "buffer", "size", "succeeded"}) {
    Val k(key);
    const DsMapEntry* entry = map->Find(k.get());
    if (entry == nullptr) continue;
    if (RValue_Kind(&entry->value) == VALUE_STRING) {
      const char* t = RValue_GetText(&entry->value);
      e.text[key] = t != nullptr ? t : "";
    } else {
      e.num[key] = entry->value.val;
    }
  }
  if (e.Num("type") == 3) {
    IBuffer* buffer = Buffer_Get(static_cast<int32_t>(e.Num("buffer")));
    if (buffer != nullptr) {
      e.bufferSize = buffer->m_Size;
      e.data.assign(buffer->m_pData, buffer->m_pData + buffer->m_Size);
    }
  }
  return e;
}

class NetTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("obj_network", -1, {Ev(EVENT_OTHER, 68, 0)})});
    Make(0);
    actions[0] = [](CInstance*, CInstance*) {
      current_->events.push_back(NetSnapshot());
      if (current_->onEvent) current_->onEvent(current_->events.back());
    };
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("network_create_socket", &index)) Network_RegisterBuiltins();
    SocketTable_Clear();
    Buffer_FreeAll();
    current_ = this;
    g_NetConnectTimeoutMs = 50000;
    g_NetNonBlockingConnect = false;
    console.Clear();
  }
  void TearDown() override {
    onEvent = nullptr;
    Network_ShutdownAll();
    Rely_FreeAll();
    Buffer_FreeAll();
    g_NetConnectTimeoutMs = 50000;
    g_NetNonBlockingConnect = false;
    current_ = nullptr;
    RoomWorldTest::TearDown();
  }

  // Polls the network until the condition holds or the wall-clock limit passes.
  bool PollUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Network_Poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void PollFor(int ms) {
    PollUntil([] { return false; }, ms);
  }
  // Events of a type seen so far.
  std::vector<NetEvent> OfType(int type) const {
    std::vector<NetEvent> out;
    for (const NetEvent& e : events) {
      if (e.Num("type") == type) out.push_back(e);
    }
    return out;
  }
  bool Reported(const std::string& text) const { return console.Main().find(text) != std::string::npos; }
  int32_t ServerPort(int32_t server) const { return SocketTable_Get(server)->server->m_port; }
  // A buffer holding the bytes.
  int32_t BufferOf(const std::string& bytes) {
    const int32_t index = Buffer_Create(static_cast<int32_t>(bytes.size()), eBuffer_Fixed, 1);
    IBuffer* b = Buffer_Get(index);
    if (!bytes.empty()) std::memcpy(b->m_pData, bytes.data(), bytes.size());
    return index;
  }
  int32_t Num(const Val& v) const { return static_cast<int32_t>(v.num()); }

  ConsoleCapture& console = consoles;
  std::vector<NetEvent> events;
  std::function<void(const NetEvent&)> onEvent;
  static inline NetTest* current_ = nullptr;
};

// A plain blocking TCP peer on the test's side of the loopback.
class RawPeer {
 public:
  explicit RawPeer(int32_t port) {
    s_ = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_STREAM, host::WS_IPPROTO_TCP);
    host::WsAddressIn to{};
    to.family = host::WS_AF_INET;
    to.address = 0x0100007Fu;  // 127.0.0.1 in network order
    to.port = host::WsHostToNetShort(static_cast<uint16_t>(port));
    connected_ = host::WsConnect(s_, &to) == 0;
  }
  ~RawPeer() { Close(); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  bool Connected() const { return connected_; }
  void Send(const std::string& bytes) { host::WsSend(s_, bytes.data(), static_cast<int>(bytes.size()), 0); }
  void Send(const std::vector<uint8_t>& bytes) { host::WsSend(s_, bytes.data(), static_cast<int>(bytes.size()), 0); }
  // What arrives within ms (the peer's answer, possibly several pieces).
  std::string Receive(int ms, size_t atLeast = 1) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < atLeast && std::chrono::steady_clock::now() < end) {
      host::WsSocketSet set{};
      set.count = 1;
      set.sockets[0] = s_;
      if (host::WsSelect(&set, nullptr, nullptr, 5) <= 0) continue;
      char buffer[4096];
      const int n = host::WsRecv(s_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closedByPeer_ = true;
        break;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  bool ClosedByPeer() const { return closedByPeer_; }
  // Ends the connection with a reset instead of an orderly close.
  void Reset() {
    const host::WsLinger abort{1, 0};
    host::WsSetSockOpt(s_, host::WS_SOL_SOCKET, host::WS_SO_LINGER, &abort, sizeof abort);
    Close();
  }
  void Close() {
    if (s_ != host::INVALID_SOCKET) host::closesocket(s_);
    s_ = host::INVALID_SOCKET;
  }

 private:
  host::SOCKET s_ = host::INVALID_SOCKET;
  bool connected_ = false;
  bool closedByPeer_ = false;
};

inline std::string FramedText(const std::string& payload) {
  std::string out(12, '\0');
  Net_WritePacketHeader(reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(payload.size()));
  return out + payload;
}
