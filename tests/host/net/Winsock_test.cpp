// The Winsock stand-in over POSIX sockets: Winsock's error codes, a datagram larger than the
// receive area refused with WSAEMSGSIZE (and consumed), recvfrom on a stream, FIONREAD, and select
// over poll.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Winsock.h"

namespace winsock_test {

using namespace host;

struct Udp {
  SOCKET s = WsSocket(WS_AF_INET, WS_SOCK_DGRAM, WS_IPPROTO_UDP);
  int port = 0;
  Udp() {
    WsAddressIn any{};
    any.family = WS_AF_INET;
    any.address = 0x0100007Fu;
    WsBind(s, &any);
    WsAddressIn bound{};
    WsGetSockName(s, &bound);
    port = WsNetToHostShort(bound.port);
  }
  ~Udp() { closesocket(s); }
  int SendTo(const Udp& to, const std::vector<uint8_t>& data) const {
    WsAddressIn a{};
    a.family = WS_AF_INET;
    a.address = 0x0100007Fu;
    a.port = WsHostToNetShort(static_cast<uint16_t>(to.port));
    return WsSendTo(s, data.data(), static_cast<int>(data.size()), 0, &a);
  }
};

bool Readable(SOCKET s, int ms) {
  WsSocketSet set{};
  set.count = 1;
  set.sockets[0] = s;
  return WsSelect(&set, nullptr, nullptr, ms) == 1 && set.count == 1;
}

TEST(Winsock, OversizedDatagramsAreRefusedAndConsumed) {
  Udp a, b;
  ASSERT_EQ(a.SendTo(b, std::vector<uint8_t>(100, 1)), 100);
  ASSERT_EQ(a.SendTo(b, std::vector<uint8_t>(10, 2)), 10);
  ASSERT_TRUE(Readable(b.s, 1000));
  uint32_t pending = 0;
  ASSERT_EQ(ioctlsocket(b.s, WS_FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 100u);  // the next datagram's size
  uint8_t area[50];
  WsAddressIn from{};
  EXPECT_EQ(WsRecvFrom(b.s, area, sizeof area, 0, &from), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  EXPECT_EQ(WsNetToHostShort(from.port), a.port);
  ASSERT_TRUE(Readable(b.s, 1000));
  EXPECT_EQ(WsRecvFrom(b.s, area, sizeof area, 0, &from), 10);
  EXPECT_EQ(area[0], 2);
}

// On a stream recvfrom reads the bytes as recv does, from the peer; what does not fit stays for the
// next call.
TEST(Winsock, RecvFromOnAStreamReadsItsBytes) {
  SOCKET listener = WsSocket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
  WsAddressIn at{};
  at.family = WS_AF_INET;
  at.address = 0x0100007Fu;
  ASSERT_EQ(WsBind(listener, &at), 0);
  ASSERT_EQ(WsListen(listener, 1), 0);
  ASSERT_EQ(WsGetSockName(listener, &at), 0);
  SOCKET client = WsSocket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
  ASSERT_EQ(WsConnect(client, &at), 0);
  SOCKET server = WsAccept(listener, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  ASSERT_EQ(WsSend(client, "hello world", 11, 0), 11);
  ASSERT_TRUE(Readable(server, 1000));
  char area[5] = {};
  WsAddressIn from{};
  ASSERT_EQ(WsRecvFrom(server, area, sizeof area, 0, &from), 5);
  EXPECT_EQ(std::string(area, 5), "hello");
  // A stream names no sender of its own: the bytes are the peer's.
  WsAddressIn peer{};
  ASSERT_EQ(WsGetSockName(client, &peer), 0);
  EXPECT_EQ(from.address, peer.address);
  EXPECT_EQ(from.port, peer.port);
  char rest[16] = {};
  ASSERT_EQ(WsRecvFrom(server, rest, sizeof rest, 0, &from), 6);
  EXPECT_EQ(std::string(rest, 6), " world");
  for (SOCKET s : {client, server, listener}) closesocket(s);
}

TEST(Winsock, ErrorsUseWinsockCodes) {
  SOCKET s = WsSocket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
  uint32_t on = 1;
  ASSERT_EQ(ioctlsocket(s, WS_FIONBIO, &on), 0);
  WsAddressIn to{};
  to.family = WS_AF_INET;
  to.address = 0x0100007Fu;
  to.port = WsHostToNetShort(1);
  const int rc = WsConnect(s, &to);
  if (rc != 0) {
    EXPECT_TRUE(WSAGetLastError() == WSAEWOULDBLOCK || WSAGetLastError() == WSAECONNREFUSED);
  }
  WsSocketSet set{};
  set.count = 1;
  set.sockets[0] = s;
  ASSERT_EQ(WsSelect(nullptr, &set, nullptr, 1000), 1);
  int error = 0, length = sizeof error;
  ASSERT_EQ(WsGetSockOpt(s, WS_SOL_SOCKET, WS_SO_ERROR, &error, &length), 0);
  EXPECT_EQ(error, WSAECONNREFUSED);
  // Sending on the refused socket fails quietly (no SIGPIPE) with a Winsock code.
  EXPECT_EQ(WsSend(s, "x", 1, 0), SOCKET_ERROR);
  EXPECT_GE(WSAGetLastError(), 10000);
  closesocket(s);
  uint32_t address = 0;
  EXPECT_EQ(WsResolveIPv4("localhost", &address), 0);
  EXPECT_EQ(address, 0x0100007Fu);
  EXPECT_NE(WsResolveIPv4("no.such.host.invalid", &address), 0);
  EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEBADF);
}

// A signal caught by a handler installed without SA_RESTART (as SDL installs its own for SIGINT and
// SIGTERM) interrupts a wait: Winsock has no signals, so the call carries on instead of failing.
TEST(Winsock, WaitsInterruptedByASignalCarryOn) {
  struct sigaction action {}, old {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  const pthread_t waiter = pthread_self();
  // Interrupts the waiter well inside its wait, then sends the datagram it waits for.
  auto interruptThenSend = [waiter](const Udp* from, const Udp* to) {
    return std::thread([=] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_kill(waiter, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      from->SendTo(*to, std::vector<uint8_t>(1, 7));
    });
  };
  Udp a, b;
  std::thread first = interruptThenSend(&a, &b);
  EXPECT_TRUE(Readable(b.s, 5000)) << "select: error " << WSAGetLastError();
  first.join();
  uint8_t area[4] = {};
  WsAddressIn from{};
  ASSERT_EQ(WsRecvFrom(b.s, area, sizeof area, 0, &from), 1);

  std::thread second = interruptThenSend(&a, &b);
  EXPECT_EQ(WsRecvFrom(b.s, area, sizeof area, 0, &from), 1) << "recvfrom: error " << WSAGetLastError();
  second.join();
  std::thread third = interruptThenSend(&a, &b);
  EXPECT_EQ(WsRecv(b.s, area, sizeof area, 0), 1) << "recv: error " << WSAGetLastError();
  third.join();
  sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace winsock_test
