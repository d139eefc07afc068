#include "host/net/Winsock.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace host {

namespace {

thread_local int t_lastError = 0;

int FromErrno(int e) {
  switch (e) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EWOULDBLOCK:
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

int Fail() {
  t_lastError = FromErrno(errno);
  return SOCKET_ERROR;
}

int Fd(SOCKET s) { return static_cast<int>(s); }

// Winsock calls are never cut short by a signal: one that a handler caught (installed without
// SA_RESTART, as SDL's own are) starts the call again.
template <typename Call>
auto Restarting(Call call) {
  for (;;) {
    const auto n = call();
    if (n >= 0 || errno != EINTR) return n;
  }
}

sockaddr_in ToPosix(const WsAddressIn* a) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_port = a->port;
  out.sin_addr.s_addr = a->address;
  return out;
}

void FromPosix(const sockaddr_in& in, WsAddressIn* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof *out);
  out->family = WS_AF_INET;
  out->port = in.sin_port;
  out->address = in.sin_addr.s_addr;
}

bool MapOption(int level, int name, int* posixLevel, int* posixName) {
  if (level == WS_SOL_SOCKET) {
    *posixLevel = SOL_SOCKET;
    switch (name) {
      case WS_SO_REUSEADDR: *posixName = SO_REUSEADDR; return true;
      case WS_SO_BROADCAST: *posixName = SO_BROADCAST; return true;
      case WS_SO_LINGER: *posixName = SO_LINGER; return true;
      case WS_SO_SNDTIMEO: *posixName = SO_SNDTIMEO; return true;
      case WS_SO_RCVTIMEO: *posixName = SO_RCVTIMEO; return true;
      case WS_SO_ERROR: *posixName = SO_ERROR; return true;
      default: return false;
    }
  }
  if (level == WS_IPPROTO_TCP && name == WS_TCP_NODELAY) {
    *posixLevel = IPPROTO_TCP;
    *posixName = TCP_NODELAY;
    return true;
  }
  return false;
}

}  // namespace

bool WsSet_Has(const WsSocketSet* set, SOCKET s) {
  if (set == nullptr) return false;
  for (uint32_t i = 0; i < set->count && i < WS_SET_SIZE; ++i) {
    if (set->sockets[i] == s) return true;
  }
  return false;
}

int WSAStartup(uint16_t versionRequested, WSADATA* data) {
  if (data != nullptr) {
    data->version = versionRequested;
    data->highVersion = 0x0202;
  }
  return 0;
}

int WSAGetLastError() { return t_lastError; }
void WSASetLastError(int code) { t_lastError = code; }

uint16_t WsHostToNetShort(uint16_t value) { return htons(value); }
uint16_t WsNetToHostShort(uint16_t value) { return ntohs(value); }

SOCKET WsSocket(int family, int kind, int protocol) {
  if (family != WS_AF_INET) {
    t_lastError = WSAEPROTONOSUPPORT;
    return INVALID_SOCKET;
  }
  const int posixKind = kind == WS_SOCK_DGRAM ? SOCK_DGRAM : SOCK_STREAM;
  const int posixProtocol = protocol == WS_IPPROTO_UDP ? IPPROTO_UDP : protocol == WS_IPPROTO_TCP ? IPPROTO_TCP : 0;
  const int fd = ::socket(AF_INET, posixKind | SOCK_CLOEXEC, posixProtocol);
  if (fd < 0) {
    Fail();
    return INVALID_SOCKET;
  }
  return fd;
}

int closesocket(SOCKET s) { return ::close(Fd(s)) == 0 ? 0 : Fail(); }

int WsShutdown(SOCKET s, int how) {
  const int posixHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  return ::shutdown(Fd(s), posixHow) == 0 ? 0 : Fail();
}

int ioctlsocket(SOCKET s, long command, uint32_t* argument) {
  if (command == WS_FIONBIO) {
    const int flags = ::fcntl(Fd(s), F_GETFL, 0);
    if (flags < 0) return Fail();
    const int wanted = (argument != nullptr && *argument != 0) ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(Fd(s), F_SETFL, wanted) == 0 ? 0 : Fail();
  }
  if (command == WS_FIONREAD) {
    int count = 0;
    if (::ioctl(Fd(s), FIONREAD, &count) != 0) return Fail();
    if (argument != nullptr) *argument = count > 0 ? static_cast<uint32_t>(count) : 0;
    return 0;
  }
  t_lastError = WSAEINVAL;
  return SOCKET_ERROR;
}

int WsSetSockOpt(SOCKET s, int level, int name, const void* value, int length) {
  int posixLevel = 0, posixName = 0;
  if (value == nullptr || !MapOption(level, name, &posixLevel, &posixName)) {
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  if (posixName == SO_LINGER && posixLevel == SOL_SOCKET) {
    if (length < static_cast<int>(sizeof(WsLinger))) {
      t_lastError = WSAEFAULT;
      return SOCKET_ERROR;
    }
    WsLinger in{};
    std::memcpy(&in, value, sizeof in);
    const linger out{in.onOff != 0 ? 1 : 0, in.seconds};
    return ::setsockopt(Fd(s), SOL_SOCKET, SO_LINGER, &out, sizeof out) == 0 ? 0 : Fail();
  }
  if (length < static_cast<int>(sizeof(uint32_t))) {
    t_lastError = WSAEFAULT;
    return SOCKET_ERROR;
  }
  uint32_t number = 0;
  std::memcpy(&number, value, sizeof number);
  if (posixLevel == SOL_SOCKET && (posixName == SO_RCVTIMEO || posixName == SO_SNDTIMEO)) {
    // Winsock takes milliseconds; 0 waits without limit on both.
    const timeval tv{static_cast<time_t>(number / 1000), static_cast<suseconds_t>((number % 1000) * 1000)};
    return ::setsockopt(Fd(s), SOL_SOCKET, posixName, &tv, sizeof tv) == 0 ? 0 : Fail();
  }
  const int flag = static_cast<int>(number);
  return ::setsockopt(Fd(s), posixLevel, posixName, &flag, sizeof flag) == 0 ? 0 : Fail();
}

int WsGetSockOpt(SOCKET s, int level, int name, void* value, int* length) {
  int posixLevel = 0, posixName = 0;
  if (value == nullptr || length == nullptr || *length < 4 || !MapOption(level, name, &posixLevel, &posixName) ||
      posixName != SO_ERROR) {
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return Fail();
  const int code = error == 0 ? 0 : FromErrno(error);
  std::memcpy(value, &code, sizeof code);
  *length = sizeof code;
  return 0;
}

int WsBind(SOCKET s, const WsAddressIn* address) {
  const sockaddr_in a = ToPosix(address);
  return ::bind(Fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : Fail();
}

int WsListen(SOCKET s, int backlog) { return ::listen(Fd(s), backlog) == 0 ? 0 : Fail(); }

SOCKET WsAccept(SOCKET s, WsAddressIn* address) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  const int fd = Restarting([&] {
    size = sizeof a;
    return ::accept4(Fd(s), reinterpret_cast<sockaddr*>(&a), &size, SOCK_CLOEXEC);
  });
  if (fd < 0) {
    Fail();
    return INVALID_SOCKET;
  }
  FromPosix(a, address);
  return fd;
}

int WsConnect(SOCKET s, const WsAddressIn* address) {
  const sockaddr_in a = ToPosix(address);
  return ::connect(Fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 ? 0 : Fail();
}

int WsGetPeerName(SOCKET s, WsAddressIn* address) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&a), &size) != 0) return Fail();
  FromPosix(a, address);
  return 0;
}

int WsGetSockName(SOCKET s, WsAddressIn* address) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  if (::getsockname(Fd(s), reinterpret_cast<sockaddr*>(&a), &size) != 0) return Fail();
  FromPosix(a, address);
  return 0;
}

int WsSend(SOCKET s, const void* data, int length, int flags) {
  if (length < 0) {
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  const ssize_t n = Restarting([&] { return ::send(Fd(s), data, static_cast<size_t>(length), flags | MSG_NOSIGNAL); });
  return n < 0 ? Fail() : static_cast<int>(n);
}

int WsRecv(SOCKET s, void* data, int length, int flags) {
  if (length < 0) {
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  const ssize_t n = Restarting([&] { return ::recv(Fd(s), data, static_cast<size_t>(length), flags); });
  return n < 0 ? Fail() : static_cast<int>(n);
}

int WsSendTo(SOCKET s, const void* data, int length, int flags, const WsAddressIn* to) {
  if (length < 0 || to == nullptr) {
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  const sockaddr_in a = ToPosix(to);
  const ssize_t n = Restarting([&] {
    return ::sendto(Fd(s), data, static_cast<size_t>(length), flags | MSG_NOSIGNAL,
                    reinterpret_cast<const sockaddr*>(&a), sizeof a);
  });
  return n < 0 ? Fail() : static_cast<int>(n);
}

int WsRecvFrom(SOCKET s, void* data, int length, int flags, WsAddressIn* from) {
  if (length < 0) {
    t_lastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  sockaddr_in a{};
  iovec area{data, static_cast<size_t>(length)};
  msghdr message{};
  // A cut datagram is told by the reply's flags: MSG_TRUNC asked for would make a stream drop
  // the bytes it reads.
  const ssize_t n = Restarting([&] {
    message = msghdr{};
    message.msg_name = &a;
    message.msg_namelen = sizeof a;
    message.msg_iov = &area;
    message.msg_iovlen = 1;
    return ::recvmsg(Fd(s), &message, flags);
  });
  if (n < 0) return Fail();
  // A connected stream names no sender: its bytes come from the peer.
  if (message.msg_namelen == 0) {
    socklen_t size = sizeof a;
    if (::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&a), &size) != 0) a = sockaddr_in{};
  }
  FromPosix(a, from);
  if ((message.msg_flags & MSG_TRUNC) != 0) {
    t_lastError = WSAEMSGSIZE;
    return SOCKET_ERROR;
  }
  return static_cast<int>(n);
}

int WsSelect(WsSocketSet* readSet, WsSocketSet* writeSet, WsSocketSet* errorSet, int timeoutMs) {
  std::vector<pollfd> fds;
  auto add = [&fds](const WsSocketSet* set, short events) {
    if (set == nullptr) return;
    for (uint32_t i = 0; i < set->count && i < WS_SET_SIZE; ++i) {
      bool merged = false;
      for (pollfd& p : fds) {
        if (p.fd == Fd(set->sockets[i])) {
          p.events = static_cast<short>(p.events | events);
          merged = true;
        }
      }
      if (!merged) fds.push_back(pollfd{Fd(set->sockets[i]), events, 0});
    }
  };
  add(readSet, POLLIN);
  add(writeSet, POLLOUT);
  add(errorSet, POLLPRI);
  // An interrupted wait goes on for what is left of the time-out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  const int n = Restarting([&] {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    return ::poll(fds.data(), fds.size(), wait);
  });
  if (n < 0) return Fail();
  int ready = 0;
  auto keep = [&fds, &ready](WsSocketSet* set, short mask) {
    if (set == nullptr) return;
    uint32_t out = 0;
    for (uint32_t i = 0; i < set->count && i < WS_SET_SIZE; ++i) {
      for (const pollfd& p : fds) {
        if (p.fd == Fd(set->sockets[i]) && (p.revents & mask) != 0) {
          set->sockets[out++] = set->sockets[i];
          ++ready;
          break;
        }
      }
    }
    set->count = out;
  };
  // A hang-up or error makes a socket readable (the read then finds the end), as select does.
  keep(readSet, POLLIN | POLLHUP | POLLERR);
  keep(writeSet, POLLOUT | POLLERR | POLLHUP);
  keep(errorSet, POLLPRI);
  return ready;
}

int WsResolveIPv4(const char* name, uint32_t* address) {
  if (name == nullptr || address == nullptr) return WSAEINVAL;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(name, nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    if (found != nullptr) ::freeaddrinfo(found);
    return rc == EAI_NONAME || rc == EAI_NODATA ? WSAHOST_NOT_FOUND : WSANO_DATA;
  }
  int result = WSANO_DATA;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
      *address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      result = 0;
      break;
    }
  }
  ::freeaddrinfo(found);
  return result;
}

}  // namespace host
