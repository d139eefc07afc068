// The CD audio built-ins and MCI_command: short sequences of media control commands to the
// device "cdaudio", replies read as text from one shared 20-byte buffer. The result of a command
// is never looked at: one that fails leaves the buffer as it was. A machine without a drive (or
// without the media control interface) answers 0 to every query and plays nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/audio/Mci.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Audio.h"
#include "runner/Function/Function_CDAudio.h"

namespace {

// This size bounds what the device may write and what the readers below compare or copy, so one
// constant has to serve both.
constexpr int32_t kReplyBytes = 20;
constexpr int32_t kCommandBytes = 256;
constexpr int32_t kMciReplyBytes = 256;

// Each Send may overwrite this, so a reply has to be read before the next command goes out.
// CD_IsPresent counts as such a command, which is why it comes before the query whose answer is
// wanted.
char g_Reply[kReplyBytes] = {};

void Send(const char* command) { host::audio::MciSendString(command, g_Reply, kReplyBytes); }

// A format with one %d simply ignores b, because snprintf evaluates surplus arguments and drops
// them.
void SendFormatted(const char* format, int32_t a, int32_t b = 0) {
  char command[kCommandBytes];
  std::snprintf(command, sizeof command, format, a, b);
  Send(command);
}

// The terminator is compared too, so "playing" matches the whole reply and not just its beginning.
bool ReplyIs(const char* text) { return std::strncmp(g_Reply, text, kReplyBytes) == 0; }

// The decimal number at the start of the reply, 0 when there is none.
int32_t ReplyNumber() {
  // The extra zero byte ends the text even when the reply fills all 20 bytes.
  char copy[kReplyBytes + 1] = {};
  std::memcpy(copy, g_Reply, kReplyBytes);
  return CD_WholeNumber(copy);
}

// Opens the device and tests for a disc first, then asks for the count, so the number is parsed
// from the last reply.
int32_t TrackCount() {
  Send("open cdaudio");
  if (!CD_IsPresent()) return 0;
  Send("status cdaudio number of tracks");
  return ReplyNumber();
}

bool Playing() {
  Send("open cdaudio");
  if (!CD_IsPresent()) return false;
  Send("status cdaudio mode");
  return ReplyIs("playing");
}

// The tmsf format must be set before the position is asked for, since the track is cut from the
// first two characters: "03:01:20:00" gives 3.
int32_t CurrentTrack() {
  Send("open cdaudio");
  Send("set cdaudio time format tmsf wait");
  if (!CD_IsPresent()) return 0;
  Send("status cdaudio position");
  char copy[kReplyBytes + 1] = {};
  std::memcpy(copy, g_Reply, kReplyBytes);
  return CD_TrackOfPosition(copy);
}

KW_BUILTIN(F_cd_init) {
  // Closing first makes the open start afresh. When nothing was open the close fails, which does
  // no harm.
  Send("close cdaudio");
  Send("open cdaudio");
}

KW_BUILTIN(F_cd_present) { RValue_SetReal(result, CD_IsPresent() ? 1.0 : 0.0); }
KW_BUILTIN(F_cd_number) { RValue_SetReal(result, TrackCount()); }
KW_BUILTIN(F_cd_playing) { RValue_SetReal(result, Playing() ? 1.0 : 0.0); }

KW_BUILTIN(F_cd_paused) {
  Send("open cdaudio");
  bool paused = false;
  if (CD_IsPresent()) {
    Send("status cdaudio mode");
    // A stopped disc counts as paused as well, while a missing disc gives 0.
    paused = ReplyIs("paused") || ReplyIs("stopped");
  }
  RValue_SetReal(result, paused ? 1.0 : 0.0);
}

KW_BUILTIN(F_cd_track) { RValue_SetReal(result, CurrentTrack()); }

KW_BUILTIN(F_cd_length) {
  Send("open cdaudio");
  Send("set cdaudio time format ms wait");
  int32_t length = 0;
  if (CD_IsPresent()) {
    Send("status cdaudio length wait");
    length = ReplyNumber();
  }
  // The millisecond format is needed just for this query. The device goes back to tmsf, in which a
  // plain number after "from" or "to" means a track.
  Send("set cdaudio time format tmsf wait");
  RValue_SetReal(result, length);
}

KW_BUILTIN(F_cd_track_length) {
  KW_NEED_ARGS(1);
  const int32_t n = Arg_GetInt32(args, 0);
  Send("open cdaudio");
  RValue_SetReal(result, 0.0);
  // TrackCount sends commands of its own, so it runs before the format changes and before the
  // length is asked for. A track outside 1 to the count answers the 0 set above.
  if (n <= 0 || n > TrackCount()) return;
  Send("set cdaudio time format milliseconds wait");
  if (CD_IsPresent()) {
    SendFormatted("status cdaudio length track %d", n);
    RValue_SetReal(result, ReplyNumber());
  }
  Send("set cdaudio time format tmsf wait");
}

KW_BUILTIN(F_cd_position) {
  Send("open cdaudio");
  // In this format the reply is one plain number counted over the whole disc, unlike
  // cd_track_position, which counts from the start of the track.
  Send("set cdaudio time format milliseconds wait");
  int32_t position = 0;
  if (CD_IsPresent()) {
    Send("status cdaudio position");
    position = ReplyNumber();
  }
  Send("set cdaudio time format tmsf wait");
  RValue_SetReal(result, position);
}

KW_BUILTIN(F_cd_track_position) {
  Send("open cdaudio");
  Send("set cdaudio time format tmsf wait");
  int32_t position = 0;
  if (CD_IsPresent()) {
    Send("status cdaudio position");
    char copy[kReplyBytes + 1] = {};
    std::memcpy(copy, g_Reply, kReplyBytes);
    // For example "02:01:30:10" gives 90000: one minute and thirty seconds into track 2.
    position = CD_MillisecondsOfPosition(copy);
  }
  RValue_SetReal(result, position);
}

KW_BUILTIN(F_cd_play) {
  KW_NEED_ARGS(2);
  const int32_t first = Arg_GetInt32(args, 0);
  const int32_t last = Arg_GetInt32(args, 1);
  if (!CD_IsPresent()) return;
  Send("set cdaudio time format tmsf wait");
  if (last < first) return;
  // TrackCount is evaluated while the command text is being built, so its own commands reach the
  // device before the play command does.
  Send(CD_PlayCommand(first, last, TrackCount()).c_str());
}

KW_BUILTIN(F_cd_stop) {
  if (CD_IsPresent()) Send("stop cdaudio");
}

KW_BUILTIN(F_cd_pause) {
  if (CD_IsPresent()) Send("pause cdaudio");
}

KW_BUILTIN(F_cd_resume) {
  // A play command without "from" goes on from the current position.
  if (CD_IsPresent()) Send("play cdaudio");
}

KW_BUILTIN(F_cd_set_position) {
  KW_NEED_ARGS(1);
  const int32_t ms = Arg_GetInt32(args, 0);
  if (!CD_IsPresent()) return;
  Send("set cdaudio time format milliseconds wait");
  // Playing leaves the time format alone, so ms is still read as milliseconds in either branch. A
  // playing disc jumps and plays on; otherwise the position moves without starting playback.
  if (Playing()) {
    Send(("play cdaudio from " + std::to_string(ms)).c_str());
  } else {
    SendFormatted("seek cdaudio to %d", ms);
  }
  Send("set cdaudio time format tmsf");
}

KW_BUILTIN(F_cd_set_track_position) {
  KW_NEED_ARGS(1);
  const int32_t ms = Arg_GetInt32(args, 0);
  if (!CD_IsPresent()) return;
  // The track is read before any new position is sent, because the offset applies to the track the
  // disc is on now. A result of 0 means no disc or no readable track.
  const int32_t track = CurrentTrack();
  if (track <= 0) return;
  const std::string position = CD_TrackPositionText(track, ms);
  Send("set cdaudio time format tmsf wait");
  Send(((Playing() ? "play cdaudio from " : "seek cdaudio to ") + position).c_str());
  Send("set cdaudio time format tmsf");
}

KW_BUILTIN(F_cd_open_door) {
  Send("open cdaudio");
  Send("set cdaudio door open");
}

KW_BUILTIN(F_cd_close_door) {
  Send("open cdaudio");
  Send("set cdaudio door closed");
}

KW_BUILTIN(F_MCI_command) {
  KW_NEED_ARGS(1);
  char reply[kMciReplyBytes] = {};
  // The script's command gets its own buffer, so g_Reply is untouched. Passing one byte less than
  // the size keeps the final zero in place.
  host::audio::MciSendString(Arg_GetString(args, 0), reply, kMciReplyBytes - 1);
  RValue_SetString(result, reply);
}

const BuiltinRow kRows[] = {
    {"cd_init", F_cd_init, 0},
    {"cd_present", F_cd_present, 0},
    {"cd_number", F_cd_number, 0},
    {"cd_playing", F_cd_playing, 0},
    {"cd_paused", F_cd_paused, 0},
    {"cd_track", F_cd_track, 0},
    {"cd_length", F_cd_length, 0},
    {"cd_track_length", F_cd_track_length, 1},
    {"cd_position", F_cd_position, 0},
    {"cd_track_position", F_cd_track_position, 0},
    {"cd_play", F_cd_play, 2},
    {"cd_stop", F_cd_stop, 0},
    {"cd_pause", F_cd_pause, 0},
    {"cd_resume", F_cd_resume, 0},
    {"cd_set_position", F_cd_set_position, 1},
    {"cd_set_track_position", F_cd_set_track_position, 1},
    {"cd_open_door", F_cd_open_door, 0},
    {"cd_close_door", F_cd_close_door, 0},
    {"MCI_command", F_MCI_command, 1},
};

}  // namespace

bool CD_IsPresent() {
  // The status query needs an open device, so callers such as cd_stop can send their command
  // straight after this test without opening it themselves.
  Send("open cdaudio");
  Send("status cdaudio media present");
  return ReplyIs("true");
}

int32_t CD_WholeNumber(const char* text) {
  if (text == nullptr) return 0;
  // strtol stops at the first character that is not a digit, so "12:30" gives 12.
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

int32_t CD_TrackOfPosition(const char* reply) {
  if (reply == nullptr) return 0;
  char track[3] = {};
  // strncpy adds no terminator when it copies two full characters; the zeroed third byte supplies
  // it.
  std::strncpy(track, reply, 2);
  return CD_WholeNumber(track);
}

int32_t CD_MillisecondsOfPosition(const char* reply) {
  if (reply == nullptr) return 0;
  const size_t length = std::strlen(reply);
  auto two = [&](size_t at) {
    char digits[3] = {reply[at], reply[at + 1], '\0'};
    return CD_WholeNumber(digits);
  };
  // Minutes sit at characters 3 and 4, seconds at 6 and 7. The length tests keep both reads inside
  // the text, so a short "02:01" still gives 60000.
  const int32_t minutes = length > 4 ? two(3) : 0;
  const int32_t seconds = length > 7 ? two(6) : 0;
  return (minutes * 60 + seconds) * 1000;
}

std::string CD_PlayCommand(int32_t first, int32_t last, int32_t trackCount) {
  if (first < 1) first = 1;
  char command[kCommandBytes];
  // The end is given as the start of the track after last: tracks 2 to 3 of 10 become "from 2 to
  // 4". When last is the final track or beyond, no such track exists, so "to" is left out and the
  // disc plays to its end.
  if (last >= trackCount) {
    std::snprintf(command, sizeof command, "play cdaudio from %d", first);
  } else {
    std::snprintf(command, sizeof command, "play cdaudio from %d to %d", first, last + 1);
  }
  return command;
}

std::string CD_TrackPositionText(int32_t track, int32_t milliseconds) {
  char text[64];
  // The parts are not padded with zeros: track 3 at 95000 ms gives "3:1:35". Anything below a full
  // second is dropped.
  std::snprintf(text, sizeof text, "%d:%d:%d", track, milliseconds / 60000, (milliseconds % 60000) / 1000);
  return text;
}

void CDAudio_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
