#pragma once
// Stand-in for the Winsock 2 calls the runner's sockets make, over POSIX sockets and poll.
// Results follow Winsock: SOCKET_ERROR (-1) on failure with the error in WSAGetLastError (Winsock
// codes: 10035 for "would block", also for a connect still in progress), INVALID_SOCKET for no
// socket. Sends never raise SIGPIPE.
#include <cstdint>

namespace host {

using SOCKET = intptr_t;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

// Address families, socket kinds and protocols (Winsock's values).
constexpr int WS_AF_INET = 2;
constexpr int WS_SOCK_STREAM = 1;
constexpr int WS_SOCK_DGRAM = 2;
constexpr int WS_IPPROTO_TCP = 6;
constexpr int WS_IPPROTO_UDP = 17;

// Option levels and names.
constexpr int WS_SOL_SOCKET = 0xffff;
constexpr int WS_SO_REUSEADDR = 0x0004;
constexpr int WS_SO_BROADCAST = 0x0020;
constexpr int WS_SO_LINGER = 0x0080;
constexpr int WS_SO_SNDTIMEO = 0x1005;
constexpr int WS_SO_RCVTIMEO = 0x1006;
constexpr int WS_SO_ERROR = 0x1007;
constexpr int WS_TCP_NODELAY = 0x0001;

// ioctlsocket commands.
constexpr long WS_FIONREAD = 0x4004667f;
constexpr long WS_FIONBIO = static_cast<long>(0x8004667eU);

// shutdown directions.
constexpr int WS_SD_BOTH = 2;

// Winsock error codes this layer reports.
enum : int {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEDESTADDRREQ = 10039,
  WSAEMSGSIZE = 10040,
  WSAEPROTOTYPE = 10041,
  WSAEPROTONOSUPPORT = 10043,
  WSAEOPNOTSUPP = 10045,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSAHOST_NOT_FOUND = 11001,
  WSANO_DATA = 11004,
};

// The 16-byte IPv4 address record: family, port and address in network byte order.
struct WsAddressIn {
  uint16_t family;
  uint16_t port;
  uint32_t address;
  uint8_t zero[8];
};
static_assert(sizeof(WsAddressIn) == 16);

struct WsLinger {
  uint16_t onOff;
  uint16_t seconds;
};

// A socket set in the layout select takes: a count, then the sockets.
constexpr int WS_SET_SIZE = 1024;
struct WsSocketSet {
  uint32_t count;
  SOCKET sockets[WS_SET_SIZE];
};
bool WsSet_Has(const WsSocketSet* set, SOCKET s);

struct WSADATA {
  uint16_t version;
  uint16_t highVersion;
};
// 0, with the version granted in data (2.2 when 2.2 is asked for).
int WSAStartup(uint16_t versionRequested, WSADATA* data);
int WSAGetLastError();
void WSASetLastError(int code);

uint16_t WsHostToNetShort(uint16_t value);
uint16_t WsNetToHostShort(uint16_t value);

SOCKET WsSocket(int family, int kind, int protocol);
int closesocket(SOCKET s);
int WsShutdown(SOCKET s, int how);
int ioctlsocket(SOCKET s, long command, uint32_t* argument);
int WsSetSockOpt(SOCKET s, int level, int name, const void* value, int length);
int WsGetSockOpt(SOCKET s, int level, int name, void* value, int* length);
int WsBind(SOCKET s, const WsAddressIn* address);
int WsListen(SOCKET s, int backlog);
// The new socket, INVALID_SOCKET on failure; address may be null.
SOCKET WsAccept(SOCKET s, WsAddressIn* address);
int WsConnect(SOCKET s, const WsAddressIn* address);
int WsGetPeerName(SOCKET s, WsAddressIn* address);
int WsGetSockName(SOCKET s, WsAddressIn* address);
int WsSend(SOCKET s, const void* data, int length, int flags);
int WsRecv(SOCKET s, void* data, int length, int flags);
int WsSendTo(SOCKET s, const void* data, int length, int flags, const WsAddressIn* to);
// A datagram larger than length fails with WSAEMSGSIZE (the datagram is consumed). On a connected
// stream the sender is the peer.
int WsRecvFrom(SOCKET s, void* data, int length, int flags, WsAddressIn* from);
// Sockets ready to read, write or with an error; the sets are rewritten to the ready ones.
// timeoutMs < 0 waits without limit. The ready count, or SOCKET_ERROR.
int WsSelect(WsSocketSet* readSet, WsSocketSet* writeSet, WsSocketSet* errorSet, int timeoutMs);
// The first IPv4 address of a host name (network byte order), or a Winsock resolver error.
int WsResolveIPv4(const char* name, uint32_t* address);

}  // namespace host
