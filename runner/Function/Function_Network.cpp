// The network built-ins: the script face of the socket table, sockets and servers. Argument
// misuse raises non-fatal runtime errors; network failures come back as negative results.
#include "runner/Function/Function_Network.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/Buffer/Buffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/tbServer.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Networking/tbSocketM.h"

namespace {

// Shared by network_create_socket and network_create_socket_ext, with bindPort telling them apart.
// The result is -1 from the start and becomes the table index only on the last line, so each early
// return already reports failure.
void CreateSocket(RValue* result, RValue* args, bool bindPort) {
  RValue_SetReal(result, -1.0);
  Net_Startup();
  const int32_t type = Arg_GetInt32(args, 0);
  // The port before the socket is in the table: an object's valueOf is script code that could
  // destroy it there.
  const int32_t port = bindPort && type != eSocket_TCPStream3 ? Arg_GetInt32(args, 1) : 0;
  // Refused before SocketTable_Alloc, so this failure has no table entry to give back.
  if (type == eSocket_Bluetooth) {
    Error_ReportRuntime("Error: Bluetooth not yet implemented", false);
    return;
  }
  const int32_t index = SocketTable_Alloc();
  if (index < 0) {
    Error_ReportRuntime("Cannot allocate any more sockets", false);
    return;
  }
  tbSocket* socket = new tbSocket(type);
  socket->m_index = index;
  // From here the table points at the socket, so a later failure has to clean up by index through
  // Network_Destroy and not with a bare delete, which would leave the entry dangling.
  SocketTable_Get(index)->socket = socket;
  const bool datagram = type == eSocket_UDP || type == eSocket_TCPDatagram4 || type == eSocket_TCPDatagram5;
  if (bindPort) {
    socket->CreateOsSocket();
    // An eSocket_TCPStream3 socket gets its OS socket here but is not bound, and its port argument
    // was not read either.
    if (type != eSocket_TCPStream3) {
      // The order of the test matters: Bind is not tried on an invalid OS socket. Either failure
      // removes the new entry and leaves the result at -1.
      if (socket->m_socket == host::INVALID_SOCKET || socket->Bind(port) != 0) {
        Network_Destroy(index);
        return;
      }
      // Port 0 takes one from the system; the socket knows which.
      host::WsAddressIn bound{};
      // The address holds the port in network byte order: 8080 is 0x1F90, which a little-endian
      // machine reads as 0x901F until it is converted. If the query fails, the requested port is
      // stored instead.
      socket->m_port = host::WsGetSockName(socket->m_socket, &bound) == 0 ? host::WsNetToHostShort(bound.port) : port;
    }
  } else if (datagram) {
    // Without a port to bind, just the datagram types get their OS socket at creation; the other
    // types leave here without one.
    socket->CreateOsSocket();
  }
  RValue_SetReal(result, index);
}

KW_BUILTIN(F_network_create_socket) {
  KW_NEED_ARGS(1);
  CreateSocket(result, args, false);
}

KW_BUILTIN(F_network_create_socket_ext) {
  KW_NEED_ARGS(2);
  CreateSocket(result, args, true);
}

// Shared by the two server built-ins, which differ in the raw flag handed to tbServer. The three
// arguments are converted before an entry is allocated, so no entry is held while a conversion
// runs.
void CreateServer(RValue* result, RValue* args, bool raw) {
  RValue_SetReal(result, -1.0);
  Net_Startup();
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t port = Arg_GetInt32(args, 1);
  const int32_t maximum = Arg_GetInt32(args, 2);
  // Both ends of the range are accepted: a maximum of 1 or of exactly kNet_MaxServerClients goes
  // on, while 0 and kNet_MaxServerClients + 1 raise an error and return -1.
  if (maximum > kNet_MaxServerClients) {
    char text[96];
    std::snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                  kNet_MaxServerClients);
    Error_ReportRuntime(text, false);
    return;
  }
  if (maximum < 1) {
    Error_ReportRuntime("Maximum number of clients for server cannot be less than 1", false);
    return;
  }
  if (type == eSocket_Bluetooth) {
    Error_ReportRuntime("Error: Bluetooth not yet implemented", false);
    return;
  }
  const int32_t index = SocketTable_Alloc();
  if (index < 0) {
    Error_ReportRuntime("Cannot allocate anymore sockets", false);
    return;
  }
  tbServer* server = new tbServer(raw);
  SocketEntry* entry = SocketTable_Get(index);
  entry->server = server;
  // A failed Create undoes both steps above: the entry is reset to its default state first, then
  // the server is deleted, so the table does not keep a pointer to freed memory.
  if (server->Create(type, port, maximum, false) < 0) {
    *entry = SocketEntry{};
    delete server;
    return;
  }
  // The server learns its index only once Create has succeeded; the same index is the script's
  // handle.
  server->SetIndex(index);
  RValue_SetReal(result, index);
}

KW_BUILTIN(F_network_create_server) {
  KW_NEED_ARGS(3);
  CreateServer(result, args, false);
}

KW_BUILTIN(F_network_create_server_raw) {
  KW_NEED_ARGS(3);
  CreateServer(result, args, true);
}

// The socket of an entry that holds one; null after "Illegal socket index".
tbSocket* ConnectTarget(RValue* args) {
  SocketEntry* entry = SocketTable_Get(Arg_GetInt32(args, 0));
  // An entry can be in use and still fail here, because one made by CreateServer has its server
  // pointer set and no socket.
  if (entry == nullptr || !entry->inUse || entry->socket == nullptr) {
    Error_ReportRuntime("Illegal socket index", false);
    return nullptr;
  }
  return entry->socket;
}

KW_BUILTIN(F_network_connect) {
  // The result is set before the argument count is tested, so a call with the wrong count returns
  // 0 along with its error. An illegal socket index also returns 0.
  RValue_SetReal(result, 0.0);
  if (argc != 3) {
    Error_ReportRuntime("Illegal argument count", false);
    return;
  }
  Net_Startup();
  // Host and port before the socket: their conversions may run script that destroys it.
  const std::string host = Arg_GetString(args, 1);
  const int32_t port = Arg_GetInt32(args, 2);
  tbSocket* socket = ConnectTarget(args);
  if (socket == nullptr) return;
  // The last argument is what separates this call from the web socket case of network_connect_raw,
  // which passes false.
  RValue_SetReal(result, socket->ConnectAndHandshake(host.c_str(), port, true));
}

KW_BUILTIN(F_network_connect_raw) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, 0.0);
  Net_Startup();
  const std::string host = Arg_GetString(args, 1);
  const int32_t port = Arg_GetInt32(args, 2);
  tbSocket* socket = ConnectTarget(args);
  if (socket == nullptr) return;
  // Only a web socket goes through ConnectAndHandshake in the raw variant; the other types use
  // Connect alone, with no handshake call after it.
  const int32_t rc = socket->m_type == eSocket_WebSocket ? socket->ConnectAndHandshake(host.c_str(), port, false)
                                                         : socket->Connect(host.c_str(), port);
  RValue_SetReal(result, rc);
}

// The socket of argument 0 and the bytes of the buffer and size arguments (read in this order).
bool SendSource(RValue* args, int bufferArg, int sizeArg, NetSendSource* source) {
  // Each argument goes into its own local because C++ leaves the order of conversions inside one
  // call open. Separate statements fix it as index, buffer, size.
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t buffer = Arg_GetInt32(args, bufferArg);
  const int32_t size = Arg_GetInt32(args, sizeArg);
  return Network_GetSendSource(index, buffer, size, source);
}

// network_send_packet (framed) and network_send_raw; a web socket sends either as one frame.
void SendFromBuffer(RValue* result, RValue* args, bool framed) {
  RValue_SetReal(result, -1.0);
  NetSendSource source;
  // When no source can be had, the -1 set above stands as the result.
  if (!SendSource(args, 1, 2, &source)) return;
  tbSocket* socket = source.socket;
  int32_t rc = 0;
  // For a web socket, framed becomes an argument of SendWsFrame; for the other types it chooses
  // between SendPacket and Send.
  if (socket->m_type == eSocket_WebSocket) rc = socket->SendWsFrame(source.data, source.size, framed);
  else rc = framed ? socket->SendPacket(source.data, source.size) : socket->Send(source.data, source.size);
  RValue_SetReal(result, rc);
}

KW_BUILTIN(F_network_send_packet) {
  KW_NEED_ARGS(3);
  SendFromBuffer(result, args, true);
}

KW_BUILTIN(F_network_send_raw) {
  KW_NEED_ARGS(3);
  SendFromBuffer(result, args, false);
}

KW_BUILTIN(F_network_send_broadcast) {
  KW_NEED_ARGS(4);
  RValue_SetReal(result, -1.0);
  Net_Startup();
  // The port before the socket and bytes are taken: its valueOf may destroy either.
  const int32_t port = Arg_GetInt32(args, 1);
  // The buffer is tested by itself first, so a bad one raises its own error before the socket is
  // looked at.
  if (Buffer_Get(Arg_GetInt32(args, 2)) == nullptr) {
    Error_ReportRuntime("Illegal Buffer ID", false);
    return;
  }
  NetSendSource source;
  if (!SendSource(args, 2, 3, &source)) return;
  const int32_t rc = source.socket->SendBroadcast(port, source.data, source.size);
  // Success returns the number of bytes asked for and not what SendBroadcast returned: with a size
  // of 64 and an rc of 0 or more, the script gets 64. A negative rc is passed on unchanged.
  RValue_SetReal(result, rc < 0 ? rc : source.size);
}

KW_BUILTIN(F_network_send_udp) {
  KW_NEED_ARGS(5);
  // The socket and buffer travel as plain indexes, so Network_SendUdp looks them up after the
  // conversions are done. The final true is the one difference from the raw variant.
  RValue_SetReal(result, Network_SendUdp(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                         Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), true));
}

KW_BUILTIN(F_network_send_udp_raw) {
  KW_NEED_ARGS(5);
  RValue_SetReal(result, Network_SendUdp(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2),
                                         Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), false));
}

KW_BUILTIN(F_network_resolve) {
  KW_NEED_ARGS(1);
  Net_Startup();
  char text[16] = "";
  if (!Net_ResolveToText(Arg_GetString(args, 0), text)) text[0] = 0;
  RValue_SetString(result, text);
}

KW_BUILTIN(F_network_destroy) {
  KW_NEED_ARGS(1);
  Network_Destroy(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_network_set_timeout) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, 0.0);
  // Both timeouts are converted before the socket is looked up, so script run by a conversion
  // cannot invalidate a pointer already taken.
  const int32_t receiveMs = Arg_GetInt32(args, 1), sendMs = Arg_GetInt32(args, 2);
  tbSocket* socket = SocketTable_UsableSocket(Arg_GetInt32(args, 0));
  if (socket == nullptr) return;
  RValue_SetReal(result, socket->SetTimeouts(receiveMs, sendMs));
}

KW_BUILTIN(F_network_set_config) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0.0);
  const int32_t option = Arg_GetInt32(args, 0);
  // Options 0 and 1 set globals shared by the whole runner. Options 2 to 4 read the second
  // argument as a socket index instead and change that one socket.
  switch (option) {
    case 0:
      g_NetConnectTimeoutMs = Arg_GetInt32(args, 1);
      return;
    case 1:
      g_NetNonBlockingConnect = Arg_GetBool(args, 1);
      return;
    case 2:
    case 3:
    case 4: {
      tbSocket* socket = SocketTable_UsableSocket(Arg_GetInt32(args, 1));
      if (socket == nullptr) return;
      if (option == 4) {
        RValue_SetReal(result, socket->SetHardClose());
      } else {
        // Option 2 turns m_reliable on and option 3 turns it off; the result stays 0 in both
        // cases, as it does for an unusable socket.
        socket->m_reliable = option == 2;
      }
      return;
    }
    default:
      Error_ReportRuntime("network_set_config : unknown parameter", false);
      RValue_SetReal(result, -1.0);
      return;
  }
}

// Each row gives the script name, the handler and the argument count, which has to agree with the
// handler's own check.
const BuiltinRow kRows[] = {
    {"network_create_socket", F_network_create_socket, 1},
    {"network_create_socket_ext", F_network_create_socket_ext, 2},
    {"network_create_server", F_network_create_server, 3},
    {"network_create_server_raw", F_network_create_server_raw, 3},
    {"network_connect", F_network_connect, 3},
    {"network_connect_raw", F_network_connect_raw, 3},
    {"network_send_packet", F_network_send_packet, 3},
    {"network_send_raw", F_network_send_raw, 3},
    {"network_send_broadcast", F_network_send_broadcast, 4},
    {"network_send_udp", F_network_send_udp, 5},
    {"network_send_udp_raw", F_network_send_udp_raw, 5},
    {"network_resolve", F_network_resolve, 1},
    {"network_destroy", F_network_destroy, 1},
    {"network_set_timeout", F_network_set_timeout, 3},
    {"network_set_config", F_network_set_config, 2},
};

}  // namespace

// The table is emptied before the rows go in, so scripts start with no sockets or servers listed.
void Network_RegisterBuiltins() {
  SocketTable_Clear();
  RegisterBuiltinRows(kRows);
}
