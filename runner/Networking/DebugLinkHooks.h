#pragma once
// What a debugger server does with its one kind of client: the debugger link above the network
// layer hands its server an object of this interface, so the server reaches the link without
// knowing it.
#include <cstdint>

class tbSocket;
class IBuffer;

class DebugLinkHooks {
 public:
  virtual ~DebugLinkHooks() = default;
  // The client answered the greeting.
  virtual void OnLogin(tbSocket* client) = 0;
  // One whole packet with the debugger header; the reply buffer has been rewound. False when the
  // client's stream cannot go on (a reply went out in part): the server drops the client.
  virtual bool OnPacket(tbSocket* client, IBuffer* reply, const uint8_t* packet, int32_t length) = 0;
  // The client has gone (it is destroyed after this returns).
  virtual void OnDisconnect(tbSocket* client) = 0;
};
