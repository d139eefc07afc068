/*
 * Decodes the header payload into a GameHeader and hands its values to the rest of the runner in
 * two passes. Both passes parse the chunk afresh through GameHeader_Read and mark the file corrupt
 * when it fails. GameHeader_Scan has to run first: it stores the whole header in g_GameFile,
 * settles the generation flags and passes values on to the window, paths, Steam and console.
 * Gen8_Load then refreshes part of that record, sets the id counters, room order and clock, and
 * relies on the secondGeneration flag the scan left.
 */
#include "runner/Runner/GameHeader.h"

#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Graphics/Window.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Runner/GameStrings.h"
#include "runner/Runner/StartUp.h"
#include "runner/Steam/Steam.h"
#include "runner/Support/DataView.h"
#include "runner/Support/Paths.h"

namespace {

// Reads inside the header payload only; a field past its end is damage, not a default.
struct HeaderReader {
  DataView& view;
  uint32_t payload;
  uint32_t size;
  std::string* error;
  // Stays false after the first bad field, so a caller can read on and test once at the end.
  bool ok = true;

  // The sum is taken in 64 bits, so an offset near the 32-bit limit cannot wrap back into range.
  // Only the first failure writes its reason; later ones would hide the cause.
  bool Fits(uint32_t offset, uint32_t count) {
    if (uint64_t{offset} + count <= size) return true;
    if (ok && error != nullptr) *error = "header field at " + std::to_string(offset) + " lies past its chunk";
    ok = false;
    return false;
  }
  uint32_t U32(uint32_t offset) { return Fits(offset, 4) ? view.U32(uint64_t{payload} + offset) : 0; }
  uint8_t U8(uint32_t offset) { return Fits(offset, 1) ? view.U8(uint64_t{payload} + offset) : 0; }
  uint64_t U64(uint32_t offset) {
    const uint64_t low = U32(offset);
    // The low word is stored first, the high word four bytes on.
    return low | (uint64_t{U32(offset + 4)} << 32);
  }
  // False when a string is named but its record is damaged.
  bool Text(uint32_t offset, std::string* out) {
    const uint32_t ref = U32(offset);
    // A zero reference means no string: *out keeps its value and the call succeeds, unless an
    // earlier field had already failed.
    if (!ok || ref == 0) return ok;
    const char* text = GameStrings_Ref(view, ref);
    if (text == nullptr) {
      if (ok && error != nullptr) *error = "header string at " + std::to_string(offset) + " lies outside the file";
      ok = false;
      return false;
    }
    *out = text;
    return true;
  }
};

}  // namespace

// Each version's new fields push the room order back by their size: the u64 at 112 that version 12
// adds moves it from 112 to 120, and the u32 at 120 that version 13 adds moves it to 124.
uint32_t GameHeader_RoomOrderOffset(uint32_t v) {
  if (v < 8) return 36;
  if (v < 10) return 100;
  if (v == 10) return 104;
  if (v == 11) return 112;
  if (v == 12) return 120;
  if (v == 13) return 124;
  return 128;
}

// Fields are read only from the version that introduced them, so a short old header still passes.
// Everything goes into a local first; on failure *out is untouched.
bool GameHeader_Read(DataView& view, uint32_t payload, uint32_t size, bool inAWindow, GameHeader* out,
                     std::string* error) {
  HeaderReader r{view, payload, size, error};
  GameHeader h;
  h.debuggerDisabled = r.U8(0);
  h.formatVersion = r.U8(1);
  const uint32_t v = h.formatVersion;
  r.Text(4, &h.fileName);
  r.Text(8, &h.configName);
  h.lastInstanceId = static_cast<int32_t>(r.U32(12));
  h.lastTileId = static_cast<int32_t>(r.U32(16));
  h.gameId = static_cast<int32_t>(r.U32(20));
  const uint32_t order = GameHeader_RoomOrderOffset(v);
  // Below version 8 the room order starts inside the identifier bytes: no game name or major
  // version is stored there.
  if (r.Fits(24, order == 36 ? 12 : 16)) {
    for (uint32_t i = 0; i < (order == 36 ? 12u : 16u); ++i) h.guid[i] = view.U8(uint64_t{payload} + 24 + i);
  }
  if (v >= 8) {
    r.Text(40, &h.gameName);
    h.majorVersion = static_cast<int32_t>(r.U32(44));
    h.windowWidth = static_cast<int32_t>(r.U32(60));
    h.windowHeight = static_cast<int32_t>(r.U32(64));
    h.optionFlags = r.U32(68);
    // Cleared while parsing, so Gen8_Load, which copies optionFlags again, does not bring the bit
    // back.
    if (inAWindow) h.optionFlags &= ~uint32_t{kHeader_FullScreen};
  }
  if (v >= 10) {
    std::string display;
    r.Text(100, &display);
    // An absent or empty name leaves displayName at its default.
    if (!display.empty()) h.displayName = display;
  }
  if (v >= 11) h.value64 = r.U64(104);
  if (v >= 12) h.optionMask = r.U64(112);
  if (v >= 13) h.steamAppId = r.U32(120);
  if (v >= 14) h.debuggerPort = static_cast<int32_t>(r.U32(124));
  const uint32_t count = r.U32(order);
  // With r.ok the count word itself fits, so the subtraction cannot wrap, and dividing avoids
  // overflowing count * 4. A size of 148 with the order at 128 allows (148 - 128 - 4) / 4 = 4
  // rooms.
  if (r.ok && count > (size - order - 4) / 4) {
    if (error != nullptr) *error = "room order of " + std::to_string(count) + " rooms lies past its chunk";
    r.ok = false;
  }
  if (r.ok) {
    h.roomOrder.resize(count);
    for (uint32_t i = 0; i < count; ++i) h.roomOrder[i] = static_cast<int32_t>(r.U32(order + 4 + i * 4));
  }
  if (r.ok && v >= 14 && h.majorVersion >= 2) {
    // The speed lies 40 bytes past the last room entry: with the order at 128 and 3 rooms, 128 +
    // 44 + 12 = 184.
    const uint32_t speedAt = order + 44 + count * 4;
    const uint32_t bits = r.U32(speedAt);
    float speed;
    // The word holds the bits of a float, so they are copied rather than converted.
    std::memcpy(&speed, &bits, sizeof speed);
    h.gameSpeed = speed;
    h.hasGameSpeed = r.ok;
  }
  // The reader checks fields against the chunk size only; the view's own failure is tested too and
  // gets a general reason if none was written.
  if (!r.ok || view.Failed()) {
    if (error != nullptr && error->empty()) *error = "header lies outside the file";
    return false;
  }
  *out = std::move(h);
  return true;
}

// A failed read publishes nothing and returns before the built-in functions are registered.
void GameHeader_Scan(uint32_t payload, uint32_t size) {
  SilentConsole->Output("Get Header Information\n");
  DataView view = GameFile_View();
  std::string error;
  GameHeader header;
  if (!GameHeader_Read(view, payload, size, g_CommandLine.inAWindow, &header, &error)) {
    GameFile_MarkCorrupt("GEN8: " + error);
    return;
  }
  GameFileState& g = g_GameFile;
  // The local header is moved from here, so the lines below read g.header.
  g.header = std::move(header);
  // ProcessGameChunks takes a zero headerPayload to mean that the file has no header.
  g.headerPayload = payload;
  g.headerSize = size;
  g.formatVersion = g.header.formatVersion;
  g.formatGeneration = 800;
  g.newCodeFormat = g.formatVersion >= 15;
  g.objectModel = (g.header.optionFlags & kHeader_ObjectModel) != 0;
  // The flag only turns Steam on; without it the command line's setting stands.
  if ((g.header.optionFlags & kHeader_Steam) != 0) g_CommandLine.steam = true;
  Steam_SetAppId(g.header.steamAppId);
  Paths_SetHeaderGameName(g.header.gameName.c_str());
  Paths_SetHeaderOptionFlags(g.header.optionFlags);
  Console_SetHeaderMajorVersion(g.header.majorVersion);
  // The pointer maps back into the room through the cameras from the second generation on.
  g_WindowGameConfig.headerMajorVersion = g.header.majorVersion;
  // The window's style, cursor and caption at creation, and the display device's flags.
  g_WindowGameConfig.headerFlags = g.header.optionFlags;
  g_WindowGameConfig.displayName = g.header.displayName;
  SilentConsole->Output("InitXYLFunctions\n");
  g.secondGeneration = g.header.majorVersion >= 2;
  // The window opens at the game's own size (headers before version 8 carry none).
  if (g.header.formatVersion >= 8 && g.header.windowWidth > 0 && g.header.windowHeight > 0) {
    g_WindowGameConfig.headerWidth = g.header.windowWidth;
    g_WindowGameConfig.headerHeight = g.header.windowHeight;
  }
  InitXYLFunctions();
}

bool Gen8_Load(uint32_t payload, uint32_t size) {
  DataView view = GameFile_View();
  std::string error;
  GameHeader header;
  if (!GameHeader_Read(view, payload, size, g_CommandLine.inAWindow, &header, &error)) {
    GameFile_MarkCorrupt("GEN8: " + error);
    // Still true: the failure travels through the corruption mark, which ProcessGameChunks tests
    // after each chunk.
    return true;
  }
  GameFileState& g = g_GameFile;
  // The header pass read the same chunk; the names and flags it published stay.
  g.header.formatVersion = header.formatVersion;
  g.header.gameId = header.gameId;
  std::memcpy(g.header.guid, header.guid, sizeof header.guid);
  g.header.lastInstanceId = header.lastInstanceId;
  g.header.lastTileId = header.lastTileId;
  Room_SetLastInstanceId(header.lastInstanceId);
  Room_SetLastTileId(header.lastTileId);
  // Older headers store none of these, so the scan's values stay.
  if (header.formatVersion >= 8) {
    g.header.windowWidth = header.windowWidth;
    g.header.windowHeight = header.windowHeight;
    g.header.optionFlags = header.optionFlags;
  }
  g.header.roomOrder = header.roomOrder;
  // Passes the list kept in g_GameFile, not the local one that ends with this call.
  Room_LoadOrder(g.header.roomOrder.data(), g.header.roomOrder.size());
  g.header.hasGameSpeed = g.secondGeneration && header.hasGameSpeed;
  // Without a stored speed the field is zeroed and the clock keeps the speed it had.
  g.header.gameSpeed = g.header.hasGameSpeed ? header.gameSpeed : 0.0f;
  if (g.header.hasGameSpeed) g_GameClock.SetSpeed(g.header.gameSpeed);
  return true;
}
