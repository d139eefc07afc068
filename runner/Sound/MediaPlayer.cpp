// The legacy layer's music player: MP3 files opened, played, faded and closed through media
// control commands under the alias "MediaFile" N.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/audio/Mci.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Sound/LegacySound.h"
#include "runner/Support/Paths.h"

namespace {

// Turns music requests into text commands for the media control interface and remembers two things
// between calls: the number of the current alias, 0 for none, and the music volume. MP3_Play takes
// the next number, opens the file under it, sets it up, starts it and sends the remembered volume;
// MP3_Stop closes it and returns the number to 0. Whether music is playing is not stored but asked
// of the media player each time.
constexpr int32_t kErrorTextBytes = 1024;
constexpr int32_t kReplyBytes = 256;

int32_t g_Alias = 0;
float g_MusicVolume = 1.0f;

// The attribute makes the compiler check the arguments against the format; GCC accepts it in this
// place only on a declaration, hence the separate prototype.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Sends the command; on failure prints the message with the arguments given and the error text
// as its last argument. True when the command succeeded.
bool Send(const std::string& command, char* reply, const char* failure, const char* subject) {
  const uint32_t code = host::audio::MciSendString(command.c_str(), reply, reply != nullptr ? kReplyBytes : 0);
  if (code == 0) return true;
  char error[kErrorTextBytes] = {};
  host::audio::MciGetErrorString(code, error, kErrorTextBytes);
  // The failure text must hold two %s when a subject is given and one when it is not, to match the
  // arguments passed.
  if (subject != nullptr) {
    DebugConsole->Output(failure, subject, error);
  } else {
    DebugConsole->Output(failure, error);
  }
  return false;
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  // At least one text has ended here, so they are equal only if both have: "play" against
  // "playing" compares the terminator with 'i' and fails.
  return *a == *b;
}

// The alias's mode ("playing", "paused", ...); empty when it cannot be read.
std::string Mode(const char* failure) {
  char reply[kReplyBytes] = {};
  if (!Send(Format("status MediaFile%d mode", g_Alias), reply, failure, nullptr)) return std::string();
  return reply;
}

}  // namespace

void MP3_Play(const char* name, bool loop) {
  if (name == nullptr) return;
  std::string path = name;
  // A name without a leading slash is joined to the game directory with nothing in between, so the
  // directory has to end in a separator.
  if (name[0] != '\\' && name[0] != '/') {
    const char* directory = GetGameDirectory();
    path = std::string(directory != nullptr ? directory : "") + name;
  }
  ++g_Alias;
  Send(Format("open \"%s\" type mpegvideo alias MediaFile%d", path.c_str(), g_Alias), nullptr,
       "error opening mp3 file %s - %s\n", path.c_str());
  Send(Format("set MediaFile%d time format milliseconds", g_Alias), nullptr,
       "error opening set file time format for %s - %s\n", path.c_str());
  Send(Format("set MediaFile%d seek exactly on", g_Alias), nullptr, "error opening set file seek exactly for %s - %s\n",
       path.c_str());
  Send(loop ? Format("play MediaFile%d repeat", g_Alias) : Format("play MediaFile%d", g_Alias), nullptr,
       "error playing file for %s - %s\n", path.c_str());
  MP3_SetVolume(g_MusicVolume);
}

void MP3_SetVolume(float volume) {
  // Stored before the alias is tested, so a volume set while nothing is open takes effect at the
  // next MP3_Play. A volume of 0.25 is sent as 250.
  g_MusicVolume = volume;
  if (g_Alias == 0) return;
  // A volume beyond the range of the number sent saturates.
  const int32_t sent = Real_TruncateSaturating<int32_t>(volume * 1000.0f);
  const std::string command = Format("setaudio MediaFile%d volume to %d", g_Alias, sent);
  const uint32_t code = host::audio::MciSendString(command.c_str(), nullptr, 0);
  if (code == 0) return;
  char error[kErrorTextBytes] = {};
  host::audio::MciGetErrorString(code, error, kErrorTextBytes);
  DebugConsole->Output("error setting mp3 volume to %g(%d) - %s\n", static_cast<double>(volume), sent, error);
}

bool MP3_IsOpen() {
  const std::string mode = Mode("error getting mp3 status - %s\n");
  return EqualsNoCase(mode.c_str(), "playing") || EqualsNoCase(mode.c_str(), "paused");
}

void MP3_Stop() {
  // The number is tested first, so that no status command for MediaFile0 prints an error when
  // nothing was opened.
  if (g_Alias == 0 || !MP3_IsOpen()) return;
  Send(Format("seek MediaFile%d to start", g_Alias), nullptr, "error stopping mp3 file seeking - %s\n", nullptr);
  Send(Format("stop MediaFile%d", g_Alias), nullptr, "error stopping mp3 - %s\n", nullptr);
  Send(Format("close MediaFile%d", g_Alias), nullptr, "error closing mp3 - %s\n", nullptr);
  g_Alias = 0;
}

bool SoundHardware::PlayingMP3() {
  char reply[kReplyBytes] = {};
  // Sent directly and not through Send, so a failed query just means not playing and prints
  // nothing.
  const uint32_t code =
      host::audio::MciSendString(Format("status MediaFile%d mode", g_Alias).c_str(), reply, kReplyBytes);
  return code == 0 && EqualsNoCase(reply, "playing");
}

int32_t MP3_AliasNumber() { return g_Alias; }
float MP3_MusicVolume() { return g_MusicVolume; }
void MP3_KeepMusicVolume(float volume) { g_MusicVolume = volume; }

void MP3_Reset() {
  g_Alias = 0;
  g_MusicVolume = 1.0f;
}
