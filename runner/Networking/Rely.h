#pragma once
// Reliable UDP: numbered data packets that the receiver acknowledges and the sender repeats until
// acknowledged; the receiver drops damaged datagrams and duplicates and hands payloads on in the
// order they were sent. Header (little-endian): CRC-32 of every byte from offset 4, the kind
// (0 plain, 1 data, 2 acknowledgements; the receiver reads its first byte), the sequence number,
// then the payload (a list of 32-bit sequence numbers for kind 2). A kind-0 payload starts at 8.
//
// Sequence numbers count per peer (address, port and socket) from 1, so the receiver can tell a
// lost packet from one sent elsewhere and keep the order; a socket made again on the port of one
// that has gone goes on with its numbering. Acknowledgement packets are not
// themselves acknowledged or repeated; a repeated data packet is acknowledged again instead.
//
// The receiver keeps a bounded table of peer records; an idle one it has never sent to makes room
// for a new sender (a record we sent to keeps our numbering). Packets that arrive ahead of a
// missing one are held, within a per-peer count and a total byte bound (beyond either they are
// not acknowledged, so the sender repeats them). A gap that stays open too long is given up: the
// peer's next data packet, or the step's timers when none comes, hand the held packets on from the
// lowest, and a resumed peer whose record made room carries on the same way.
#include <cstdint>

constexpr int32_t kRely_HeaderSize = 12;
constexpr int32_t kRely_PlainHeaderSize = 8;
constexpr int32_t kRely_Ring = 255;
// Peer records kept at once; beyond it a peer idle for kRely_PeerIdleUs that we never sent to
// makes room, else the new sender's packets are refused.
constexpr int32_t kRely_MaxPeers = 256;
constexpr int64_t kRely_PeerIdleUs = 60 * 1000000LL;
// Unacknowledged sends kept at once; beyond it a send is refused.
constexpr int32_t kRely_MaxPending = 4096;
// Packets held back per peer while an earlier one is missing.
constexpr int32_t kRely_MaxHeld = 255;
// Payload bytes held back over all peers; a packet that would pass it is left to be repeated.
constexpr int64_t kRely_MaxHeldBytes = 16 * 1024 * 1024;
// How long a held packet waits for a missing earlier one (ten resend periods) before the gap is
// given up and the held packets go on from the lowest.
constexpr int64_t kRely_GapGiveUpUs = 30 * 1000000LL;
constexpr int64_t kRely_AckDelayUs = 1000000;
constexpr int64_t kRely_ResendUs = 3000000;

class RelySink {
 public:
  virtual ~RelySink() = default;
  virtual void OnPayload(const uint8_t* data, int32_t length) = 0;
};

// Sends size bytes of the buffer as one data packet and keeps it for resending: the payload bytes
// sent, -4 when no more than the header went out, the negative send result (nothing is kept then),
// or -1 when the buffer, the address or room for another unacknowledged packet is missing.
int32_t Rely_SendData(int32_t socketIndex, const char* address, int32_t port, int32_t bufferIndex, int32_t size);
// Checks and unpacks a received datagram; every payload now due goes to the sink, in order.
void Rely_Receive(int32_t socketIndex, const uint8_t* data, int32_t length, const char* address, int32_t port,
                  RelySink* sink);
// Once per step: overdue acknowledgements and resends.
void Rely_PollTimers();
// A socket's peers and unacknowledged sends go with it.
void Rely_ForgetSocket(int32_t socketIndex);
void Rely_FreeAll();
int32_t Rely_PendingCount();
int32_t Rely_PeerCount();
// A reliable datagram of the kind with the payload (tests and tools).
void Rely_BuildPacket(int32_t kind, uint32_t sequence, const uint8_t* payload, int32_t length, uint8_t* out);
