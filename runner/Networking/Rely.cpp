#include "runner/Networking/Rely.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runner/Base/Crc32.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Networking/tbSocketM.h"

namespace {

// An idle record's held packets have waited past the give-up bound, so they may go with it.
static_assert(kRely_PeerIdleUs > kRely_GapGiveUpUs);

struct Held {
  std::vector<uint8_t> payload;
  int64_t arrived;
};

struct Peer {
  std::string address;
  int32_t port = 0;
  int32_t socket = -1;
  // Receiving: sequence numbers received but not acknowledged yet, from start up to end.
  uint32_t ring[kRely_Ring] = {};
  uint8_t start = 0;
  uint8_t end = 0;
  int64_t lastAck = 0;
  int64_t lastHeard = 0;
  uint32_t expected = 1;                          // the next sequence number to hand on
  std::map<uint32_t, Held> held;                  // arrived before an earlier one
  bool renumbered = false;                        // the sender has started its numbering again
  bool haveFirst = false;                         // packet 1 of the sender's run came
  uint32_t firstChecksum = 0;                     // ... with this checksum
  // Sending.
  uint32_t nextSend = 1;
  int32_t localPort = 0;  // the port our socket sent from (0 while it has none)
};

struct PendingSend {
  uint32_t sequence;
  std::vector<uint8_t> packet;
  std::string address;
  int32_t port;
  int32_t socket;
  int64_t sent;
};

std::list<Peer>& Peers() {
  static std::list<Peer> peers;
  return peers;
}
std::list<PendingSend>& Pending() {
  static std::list<PendingSend> pending;
  return pending;
}
// The next number of each destination whose socket or record has gone, by the port it was sent
// from: a socket or record made again on that port goes on from there, or the peer (whose record
// of us lives on) would take its first packets for repeats, acknowledge them and drop them.
using SendKey = std::tuple<int32_t, std::string, int32_t>;
std::map<SendKey, uint32_t>& KeptNumbering() {
  static std::map<SendKey, uint32_t> kept;
  return kept;
}
constexpr size_t kKeptNumberingLimit = 4096;

// The local port of the socket at the index; 0 when it has none yet.
int32_t LocalPort(int32_t socketIndex) {
  const tbSocket* s = SocketTable_UsableSocket(socketIndex);
  host::WsAddressIn local{};
  if (s == nullptr || s->m_socket == host::INVALID_SOCKET || host::WsGetSockName(s->m_socket, &local) != 0) return 0;
  return host::WsNetToHostShort(local.port);
}

// Payload bytes held over all peers.
int64_t& HeldBytes() {
  static int64_t bytes = 0;
  return bytes;
}

void DropHeld(Peer* peer) {
  for (const auto& entry : peer->held) HeldBytes() -= static_cast<int64_t>(entry.second.payload.size());
  peer->held.clear();
}

int32_t Window(const Peer& p) {
  int32_t w = static_cast<int32_t>(p.end) - static_cast<int32_t>(p.start);
  return w < 0 ? w + kRely_Ring : w;
}

// The dotted form of an address, so that a peer named "localhost" when sending is the same peer
// whose acknowledgements arrive from "127.0.0.1".
std::string Canonical(const char* address) {
  char text[16];
  if (address != nullptr && Net_ResolveToText(address, text)) return text;
  return address != nullptr ? address : "";
}

Peer* FindPeer(const std::string& address, int32_t port, int32_t socket) {
  for (Peer& p : Peers()) {
    if (p.port == port && p.socket == socket && p.address == address) return &p;
  }
  return nullptr;
}

// Keeps where our numbering to a peer stands when its record goes, for a record made again.
void KeepNumbering(const Peer& p) {
  if (p.nextSend == 1 || p.localPort == 0) return;
  if (KeptNumbering().size() >= kKeptNumberingLimit) KeptNumbering().erase(KeptNumbering().begin());
  KeptNumbering()[SendKey{p.localPort, p.address, p.port}] = p.nextSend;
}

// The peer's record, made when missing; null when the table is full of peers still in use. A
// record we sent to may make room too: our numbering to it is kept, or our next sends would be
// numbered from 1 again, which the peer takes for repeats.
Peer* FindOrMakePeer(const std::string& address, int32_t port, int32_t socket) {
  if (Peer* p = FindPeer(address, port, socket)) return p;
  const int64_t now = Net_Now();
  if (static_cast<int32_t>(Peers().size()) >= kRely_MaxPeers) {
    auto idlest = Peers().end();
    for (auto it = Peers().begin(); it != Peers().end(); ++it) {
      if (Window(*it) != 0 || now - it->lastHeard < kRely_PeerIdleUs) continue;
      if (idlest == Peers().end() || it->lastHeard < idlest->lastHeard) idlest = it;
    }
    if (idlest == Peers().end()) return nullptr;
    if (!idlest->held.empty()) {
      DebugConsole->Output("RELY: %d held packets from %s:%d dropped with its idle record.\n",
                           static_cast<int32_t>(idlest->held.size()), idlest->address.c_str(), idlest->port);
    }
    DropHeld(&*idlest);
    KeepNumbering(*idlest);
    Peers().erase(idlest);
  }
  Peer& p = Peers().emplace_back();
  p.address = address;
  p.port = port;
  p.socket = socket;
  p.lastAck = now;
  p.lastHeard = now;
  return &p;
}

int32_t SendRaw(int32_t socket, const std::string& address, int32_t port, const uint8_t* data, int32_t size) {
  tbSocket* s = SocketTable_UsableSocket(socket);
  if (s == nullptr) return -1;
  return s->SendUdp(address.c_str(), port, data, size, false);
}

void FlushAcks(Peer* peer) {
  const int32_t window = Window(*peer);
  if (window == 0) return;
  std::vector<uint8_t> list(static_cast<size_t>(window) * 4);
  for (int32_t i = 0; i < window; ++i) Net_WriteU32(list.data() + i * 4, peer->ring[(peer->start + i) % kRely_Ring]);
  std::vector<uint8_t> packet(list.size() + kRely_HeaderSize);
  Rely_BuildPacket(2, 0, list.data(), static_cast<int32_t>(list.size()), packet.data());
  SendRaw(peer->socket, peer->address, peer->port, packet.data(), static_cast<int32_t>(packet.size()));
  peer->start = peer->end;
  peer->lastAck = Net_Now();
}

void QueueAck(Peer* peer, uint32_t sequence) {
  peer->ring[peer->end] = sequence;
  peer->end = static_cast<uint8_t>((peer->end + 1) % kRely_Ring);
  if (Window(*peer) >= kRely_Ring - 1) FlushAcks(peer);
}

// A record that has handed nothing on yet may meet a peer far into its numbering (the peer's old
// record made room): it holds what comes, a ring's worth at most, until the gap is given up.
// A sender that numbers from 1 again may meet a record that has, too.
bool TakesFarAhead(const Peer& peer) {
  return (peer.expected == 1 || peer.renumbered) && peer.held.size() < static_cast<size_t>(kRely_MaxHeld - 1);
}

bool LatelySeen(const Peer& peer, uint32_t sequence) {
  for (uint32_t s : peer.ring) {
    if (s == sequence) return true;
  }
  return false;
}

// Hands on the held packets that follow on from the expected one.
void HandOnHeld(Peer* peer, RelySink* sink) {
  for (auto it = peer->held.find(peer->expected); it != peer->held.end(); it = peer->held.find(peer->expected)) {
    sink->OnPayload(it->second.payload.data(), static_cast<int32_t>(it->second.payload.size()));
    HeldBytes() -= static_cast<int64_t>(it->second.payload.size());
    peer->held.erase(it);
    ++peer->expected;
  }
}

// A missing packet the sender has not repeated for this long is not coming: the held packets go on
// from the lowest, and so on while the next gap is as old.
void GiveUpOldGaps(Peer* peer, int64_t now, RelySink* sink) {
  while (!peer->held.empty() && now - peer->held.begin()->second.arrived > kRely_GapGiveUpUs) {
    const uint32_t first = peer->held.begin()->first;
    DebugConsole->Output("RELY: packets %u to %u from %s:%d never came, skipped.\n", peer->expected, first - 1,
                         peer->address.c_str(), peer->port);
    peer->expected = first;
    HandOnHeld(peer, sink);
  }
}

bool AckPending(int32_t socket, const std::string& address, int32_t port, uint32_t sequence) {
  for (auto it = Pending().begin(); it != Pending().end(); ++it) {
    if (it->sequence == sequence && it->socket == socket && it->port == port && it->address == address) {
      Pending().erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

void Rely_BuildPacket(int32_t kind, uint32_t sequence, const uint8_t* payload, int32_t length, uint8_t* out) {
  const int32_t offset = kind == 0 ? kRely_PlainHeaderSize : kRely_HeaderSize;
  Net_WriteU32(out + 4, static_cast<uint32_t>(kind));
  if (kind != 0) Net_WriteU32(out + 8, sequence);
  if (length > 0) std::memcpy(out + offset, payload, static_cast<size_t>(length));
  Net_WriteU32(out, Crc32_Bytes(out + 4, offset - 4 + length));
}

int32_t Rely_SendData(int32_t socketIndex, const char* address, int32_t port, int32_t bufferIndex, int32_t size) {
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (buffer == nullptr || size < 0) return -1;
  if (size > buffer->m_Size) size = buffer->m_Size;
  if (static_cast<int32_t>(Pending().size()) >= kRely_MaxPending) {
    DebugConsole->Output("RELY: %d packets wait for acknowledgement, send refused.\n", kRely_MaxPending);
    return -1;
  }
  const std::string to = Canonical(address);
  Peer* peer = FindOrMakePeer(to, port, socketIndex);
  if (peer == nullptr) {
    DebugConsole->Output("RELY: too many peers, send to %s:%d refused.\n", to.c_str(), port);
    return -1;
  }
  if (peer->nextSend == 1 && peer->localPort == 0) {
    peer->localPort = LocalPort(socketIndex);
    const auto kept = KeptNumbering().find(SendKey{peer->localPort, to, port});
    if (peer->localPort != 0 && kept != KeptNumbering().end()) {
      peer->nextSend = kept->second;
      KeptNumbering().erase(kept);
    }
  }
  const uint32_t sequence = peer->nextSend++;
  std::vector<uint8_t> packet(static_cast<size_t>(size) + kRely_HeaderSize);
  Rely_BuildPacket(1, sequence, buffer->m_pData, size, packet.data());
  const int32_t rc = SendRaw(socketIndex, to, port, packet.data(), static_cast<int32_t>(packet.size()));
  // An unbound socket gets its port from its first send.
  if (peer->localPort == 0) peer->localPort = LocalPort(socketIndex);
  if (rc < 0) {
    // Nothing went out and the script is told so. Kept, the number would be a gap the peer holds
    // every later packet behind until it gives the gap up; a datagram too large never goes at all.
    peer->nextSend = sequence;
    return rc;
  }
  Pending().push_back(PendingSend{sequence, std::move(packet), to, port, socketIndex, Net_Now()});
  if (rc > kRely_HeaderSize) return rc - kRely_HeaderSize;
  return -4;
}

void Rely_Receive(int32_t socketIndex, const uint8_t* data, int32_t length, const char* address, int32_t port,
                  RelySink* sink) {
  // Too short for its own header: nothing in it can be trusted or read.
  if (length < kRely_PlainHeaderSize || (data[4] != 0 && length < kRely_HeaderSize)) {
    DebugConsole->Output("RELY: malformed packet from %s:%d (too short).  discarding!\n", address, port);
    return;
  }
  if (Crc32_Bytes(data + 4, length - 4) != Net_ReadU32(data)) {
    DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
    return;
  }
  const int32_t kind = data[4];
  if (kind == 0) {
    sink->OnPayload(data + kRely_PlainHeaderSize, length - kRely_PlainHeaderSize);
    return;
  }
  if (kind != 1 && kind != 2) {
    DebugConsole->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
    return;
  }
  const std::string from = address;
  if (kind == 2) {
    const int32_t count = (length - kRely_HeaderSize) / 4;
    for (int32_t i = 0; i < count; ++i) {
      AckPending(socketIndex, from, port, Net_ReadU32(data + kRely_HeaderSize + i * 4));
    }
    return;
  }
  Peer* peer = FindOrMakePeer(from, port, socketIndex);
  if (peer == nullptr) {
    DebugConsole->Output("RELY: too many peers, packet from %s:%d discarded!\n", address, port);
    return;
  }
  const int64_t now = Net_Now();
  const int64_t heardBefore = peer->lastHeard;
  peer->lastHeard = now;
  const uint32_t sequence = Net_ReadU32(data + 8);
  const uint32_t checksum = Net_ReadU32(data);
  const int32_t size = length - kRely_HeaderSize;
  // A packet 1 that is not the run's own packet 1 again is a sender whose program started again:
  // taken for a repeat it would be acknowledged and dropped, as would all that follow. What its
  // earlier run left held (acknowledged) goes on first: its gaps are never filled now. A repeat is
  // the run's packet 1 bit for bit, still among the numbers lately seen or from a sender heard
  // lately (its acknowledgement was lost while more packets than the ring holds went by).
  bool newStart = false;
  if (sequence == 1 && peer->expected > 1) {
    const bool lately = LatelySeen(*peer, sequence);
    newStart = peer->haveFirst ? checksum != peer->firstChecksum ||
                                     (!lately && now - heardBefore > 2 * kRely_ResendUs)
                               : !lately;
  }
  if (newStart) {
    DebugConsole->Output("RELY: %s:%d numbers its packets from 1 again.\n", address, port);
    while (!peer->held.empty()) {
      peer->expected = peer->held.begin()->first;
      HandOnHeld(peer, sink);
    }
    peer->expected = 1;
    peer->renumbered = true;
  }
  if (sequence < peer->expected || peer->held.count(sequence) != 0) {
    DebugConsole->Output("Already received packet %d from %s:%d\n", static_cast<int32_t>(sequence), address, port);
    QueueAck(peer, sequence);  // its acknowledgement may have been lost
  } else if (sequence == peer->expected) {
    QueueAck(peer, sequence);
    ++peer->expected;
    if (sequence == 1) {
      peer->haveFirst = true;
      peer->firstChecksum = checksum;
    }
    // The sink only collects; no script runs before every due payload has been handed over.
    sink->OnPayload(data + kRely_HeaderSize, size);
    HandOnHeld(peer, sink);
  } else if ((sequence - peer->expected < static_cast<uint32_t>(kRely_MaxHeld) || TakesFarAhead(*peer)) &&
             HeldBytes() + size <= kRely_MaxHeldBytes) {
    QueueAck(peer, sequence);
    peer->held.emplace(sequence, Held{std::vector<uint8_t>(data + kRely_HeaderSize, data + length), now});
    HeldBytes() += size;
  }
  // Otherwise too far ahead or no room to hold it: not acknowledged, so it is sent again later.
  // A packet that fills the gap has been taken above, before the gap is given up.
  GiveUpOldGaps(peer, now, sink);
}

namespace {

class CollectPayloads : public RelySink {
 public:
  std::vector<std::vector<uint8_t>> payloads;
  void OnPayload(const uint8_t* data, int32_t length) override { payloads.emplace_back(data, data + length); }
};

// A gap is given up when the peer's next data packet comes; a peer that sends nothing more would
// leave its held packets (acknowledged, so never sent again) short of the scripts for good. They
// go to the receiving socket from the sender, as a datagram just received would.
void GiveUpSilentGaps(int64_t now) {
  struct Due {
    int32_t socket;
    tbSocket* receiver;
    uint64_t serial;
    std::string address;
    int32_t port;
    std::vector<std::vector<uint8_t>> payloads;
  };
  std::vector<Due> due;
  for (Peer& p : Peers()) {
    if (p.held.empty() || now - p.held.begin()->second.arrived <= kRely_GapGiveUpUs) continue;
    tbSocket* receiver = SocketTable_UsableSocket(p.socket);
    if (receiver == nullptr) continue;  // nowhere to hand them
    CollectPayloads collect;
    GiveUpOldGaps(&p, now, &collect);
    due.push_back(Due{p.socket, receiver, receiver->Serial(), p.address, p.port, std::move(collect.payloads)});
  }
  // Events run scripts that may destroy the socket, or make another at its index.
  for (const Due& d : due) {
    tbSocket* s = d.receiver;
    for (const std::vector<uint8_t>& payload : d.payloads) {
      if (!tbSocket::IsLive(d.serial) || SocketTable_UsableSocket(d.socket) != s) break;
      std::snprintf(s->m_address, sizeof s->m_address, "%s", d.address.c_str());
      s->m_port = d.port;
      if (SocketTable_Get(d.socket)->server != nullptr) s->m_otherPort = d.port;
      s->Deliver(static_cast<int32_t>(payload.size()), payload.data());
    }
  }
}

}  // namespace

void Rely_PollTimers() {
  const int64_t now = Net_Now();
  for (Peer& p : Peers()) {
    if (Window(p) != 0 && now - p.lastAck > kRely_AckDelayUs) FlushAcks(&p);
  }
  auto& pending = Pending();
  // Each overdue packet is sent once per pass: resent ones go to the end with a fresh time.
  size_t budget = pending.size();
  while (budget-- > 0 && !pending.empty() && now - pending.front().sent > kRely_ResendUs) {
    PendingSend send = std::move(pending.front());
    pending.pop_front();
    const int32_t rc = SendRaw(send.socket, send.address, send.port, send.packet.data(),
                               static_cast<int32_t>(send.packet.size()));
    if (rc < 0) continue;
    send.sent = now;
    pending.push_back(std::move(send));
  }
  GiveUpSilentGaps(now);
}

void Rely_ForgetSocket(int32_t socketIndex) {
  for (Peer& p : Peers()) {
    if (p.socket != socketIndex) continue;
    DropHeld(&p);
    KeepNumbering(p);
  }
  Peers().remove_if([socketIndex](const Peer& p) { return p.socket == socketIndex; });
  Pending().remove_if([socketIndex](const PendingSend& s) { return s.socket == socketIndex; });
}

void Rely_FreeAll() {
  Peers().clear();
  KeptNumbering().clear();
  HeldBytes() = 0;
  Pending().clear();
}

int32_t Rely_PendingCount() { return static_cast<int32_t>(Pending().size()); }
int32_t Rely_PeerCount() { return static_cast<int32_t>(Peers().size()); }
