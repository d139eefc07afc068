#include "runner/Runner/LoadGame.h"
#include "runner/Runner/ResourceObject.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "host/fs/Files.h"
#include "runner/Base/IniFile.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Console.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Option/Options.h"
#include "runner/Path/Path.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Code/GC.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Runner/AssetTables.h"
#include "runner/Runner/CodeChunks.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/GameStrings.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Script/Script.h"
#include "runner/Support/DataView.h"
#include "runner/Support/Paths.h"
#include "runner/Timeline/Timeline.h"

namespace {

// Offsets are 32-bit: a larger file cannot be a valid image.
constexpr uint64_t kMaxImageBytes = uint64_t{UINT32_MAX};

IniFile* g_OptionsFile = nullptr;
std::string g_GameFileKept;

constexpr uint32_t Tag(const char (&t)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) | static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

// The four tag characters, printable.
std::string TagText(uint32_t tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(tag >> (8 * i));
    text += (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

bool FileExists(const std::string& path) { return host::fs::IsRegularFile(path.c_str()); }

// Reads a whole plain file that can be an image; false, with the reason in *why, otherwise.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* why = nullptr) {
  const host::fs::ReadOutcome outcome = host::fs::ReadRegularFile(path.c_str(), kMaxImageBytes, out);
  std::string reason;
  switch (outcome.status) {
    case host::fs::ReadStatus::kRead:
      return true;
    case host::fs::ReadStatus::kNotRegular:
      reason = "it is not a plain file";
      break;
    case host::fs::ReadStatus::kTooLarge:
      reason = "its " + std::to_string(outcome.size) + " bytes are more than a game data file can hold";
      break;
    case host::fs::ReadStatus::kCannotOpen:
    case host::fs::ReadStatus::kFailed:
      reason = std::strerror(outcome.error);
      break;
  }
  if (why != nullptr) *why = reason;
  return false;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The path with its extension (from the last '.') replaced; appended when there is none.
std::string WithExtension(const std::string& path, const char* extension) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
  return path.substr(0, dot) + extension;
}

bool FormRuleHolds(const uint8_t* image, size_t length) {
  if (image == nullptr || length < 8) return false;
  if (std::memcmp(image, "FORM", 4) != 0) return false;
  const uint32_t size = static_cast<uint32_t>(image[4]) | static_cast<uint32_t>(image[5]) << 8 |
                        static_cast<uint32_t>(image[6]) << 16 | static_cast<uint32_t>(image[7]) << 24;
  return uint64_t{size} + 8 == length;
}

void FreeImage() {
  delete[] g_GameFile.image;
  g_GameFile = GameFileState{};
  GC_SetEnabled(false);
}

void AdoptImage(std::vector<uint8_t>& bytes) {
  FreeImage();
  GameFileState& g = g_GameFile;
  g.length = bytes.size();
  // A NUL past the end: the loader rewrites words of the image in place (bound occurrences,
  // remapped page items), which can take the terminator of a text already found whole.
  g.image = new uint8_t[g.length + 1];
  if (!bytes.empty()) std::memcpy(g.image, bytes.data(), bytes.size());
  g.image[g.length] = 0;
  g.formOk = FormRuleHolds(g.image, g.length);
}

void MoveDebugData(GameFileState& from, GameFileState& to) {
  to.debugImage = std::move(from.debugImage);
  from.debugImage.clear();
  to.debugDbgi = std::exchange(from.debugDbgi, 0);
  to.debugDbgiSize = std::exchange(from.debugDbgiSize, 0);
  to.debugScpt = std::exchange(from.debugScpt, 0);
  to.debugScptSize = std::exchange(from.debugScptSize, 0);
  to.debugInst = std::exchange(from.debugInst, 0);
  to.debugInstSize = std::exchange(from.debugInstSize, 0);
  to.debugInstCount = std::exchange(from.debugInstCount, 0);
}

struct Chunk {
  uint32_t tag;
  uint32_t payload;  // file offset
  uint32_t size;
};

// Walks the chunks after the FORM header; a chunk that runs past the end marks the image corrupt
// and ends the walk. `visit` returns false to stop.
template <typename Visit>
void WalkChunks(const uint8_t* image, size_t length, uint64_t start, Visit visit) {
  DataView view(image, image + length);
  uint64_t at = start;
  while (at < length) {
    if (!view.Contains(at, 8)) {
      GameFile_MarkCorrupt("chunk header at " + std::to_string(at) + " runs past the end of the file");
      return;
    }
    const uint32_t tag = view.U32(at);
    const uint32_t size = view.U32(at + 4);
    if (!view.Contains(at + 8, size)) {
      GameFile_MarkCorrupt("chunk " + TagText(tag) + " at " + std::to_string(at) + " claims " + std::to_string(size) +
                           " bytes past the end of the file");
      return;
    }
    if (!visit(Chunk{tag, static_cast<uint32_t>(at + 8), size})) return;
    at += 8 + uint64_t{size};
  }
}

bool CallReader(ChunkReader reader, const Chunk& c) {
  if (reader == nullptr) return true;
  const uint8_t* image = g_GameFile.image;
  if (!reader(image + c.payload, c.size, image, image + g_GameFile.length)) {
    GameFile_MarkCorrupt(TagText(c.tag) + " chunk is damaged");
    return false;
  }
  return true;
}

// GLOB and GMEN: u32 count, count u32 code indices.
bool ReadCodeList(const Chunk& c, std::vector<int32_t>* out) {
  DataView view = GameFile_View();
  const uint32_t count = view.U32(c.payload);
  if (c.size < 4 || count > (c.size - 4) / 4) {
    GameFile_MarkCorrupt(TagText(c.tag) + ": code list runs past its chunk");
    return false;
  }
  out->resize(count);
  for (uint32_t i = 0; i < count; ++i) (*out)[i] = view.I32(uint64_t{c.payload} + 4 + uint64_t{i} * 4);
  return true;
}

bool ScriptChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  const char* error = nullptr;
  const bool ok = Script_Load(payload, size, image, imageEnd, &error);
  if (!ok && error != nullptr) DebugConsole->Output("SCPT: %s\n", error);
  return ok;
}

// The second pass's handling of one chunk. False for an unknown tag.
bool ProcessChunk(const Chunk& c) {
  GameFileState& g = g_GameFile;
  switch (c.tag) {
    case Tag("GEN7"):
    case Tag("GENL"):
      g.formatGeneration = 700;
      Gen8_Load(c.payload, c.size);
      return true;
    case Tag("GEN8"):
      Gen8_Load(c.payload, c.size);
      return true;
    case Tag("OPTN"): {
      DataView view = GameFile_View();
      Options_LoadChunk(view, c.payload, c.size, g.formatVersion, g.secondGeneration);
      if (view.Failed()) GameFile_MarkCorrupt("OPTN: options lie outside the chunk or the file");
      return true;
    }
    case Tag("SOND"):
    case Tag("AUDO"):
      // The readers hand them to the audio engine or, without the audio system, the legacy layer.
      CallReader(LoadGame_FindChunkReader(TagText(c.tag).c_str()), c);
      return true;
    case Tag("AGRP"):
      if (Options_Has(kOption_AudioSystem)) CallReader(LoadGame_FindChunkReader("AGRP"), c);
      return true;
    case Tag("SCPT"):
      CallReader(ScriptChunk, c);
      return true;
    case Tag("GLOB"):
      if (ReadCodeList(c, &g.globalInitScripts))
        Script_SetGlobalInit(g.globalInitScripts.data(), static_cast<int32_t>(g.globalInitScripts.size()));
      return true;
    case Tag("GMEN"):
      ReadCodeList(c, &g.gameEndScripts);
      return true;
    case Tag("TPAG"):
      g.tpagPayload = c.payload;
      g.tpagSize = c.size;
      CallReader(LoadGame_FindChunkReader("TPAG"), c);
      return true;
    case Tag("CODE"):
      Code_LoadChunk(c.payload, c.size);
      return true;
    case Tag("FUNC"):
      if (!Func_LoadChunk(c.payload, c.size) && g.corruption.empty()) GameFile_MarkCorrupt("FUNC: unable to bind function names");
      return true;
    case Tag("VARI"):
    case Tag("STRG"):
    case Tag("DAFL"):
    case Tag("HELP"):
    case Tag("RASP"):
    case Tag("PSPS"):
    case Tag("STAT"):
      return true;
    case Tag("LANG"):
    case Tag("EXTN"):
    case Tag("SPRT"):
    case Tag("BGND"):
    case Tag("PATH"):
    case Tag("SHDR"):
    case Tag("FONT"):
    case Tag("TMLN"):
    case Tag("OBJT"):
    case Tag("ROOM"):
    case Tag("TGIN"):
    case Tag("TXTR"):
    case Tag("EMBI"):
      CallReader(LoadGame_FindChunkReader(TagText(c.tag).c_str()), c);
      return true;
    default:
      return false;
  }
}

TBObjectBase* CreateGlobalObject(int32_t slots) {
  TBObjectBase* global = TBObjectBase_Alloc(slots, VALUE_UNSET, true);
  Variable_Global_SetInstance(global, slots);
  return global;
}

// Step 2 and 3 of the second pass: the compiled game's variable counts and the global object.
void BindGlobals() {
  if (Variable_Global_Instance() != nullptr) return;
  int32_t globals = g_VariableCounts.globals;
  int32_t instances = g_VariableCounts.instances;
  if (const CompiledCodeLink* link = CompiledCode_GetLink()) {
    if (link->globalSlotCount >= 1) globals = link->globalSlotCount;
    if (link->instanceSlotCount >= 1) instances = link->instanceSlotCount;
    Code_Variable_Init(globals, instances);
  }
  const int32_t slots = globals > instances ? globals : instances;
  // The collector's switch is set before the first object exists.
  GC_SetEnabled(g_GameFile.objectModel);
  TBObjectBase* global = CreateGlobalObject(slots);
  if (g_GameFile.objectModel) {
    GC_Start(global);
    // The standard objects hang from the global instance, which exists from here on.
    JS_Init();
  }
}

}  // namespace


ChunkReader LoadGame_FindChunkReader(const char* tag) {
  if (tag == nullptr) return nullptr;
  for (size_t i = 0; i < kChunkReaderCount; ++i) {
    if (std::strncmp(kChunkReaders[i].tag, tag, 4) == 0) return kChunkReaders[i].reader;
  }
  return nullptr;
}

void LoadGame_SetImage(const uint8_t* bytes, size_t length) {
  std::vector<uint8_t> copy(bytes, bytes + length);
  AdoptImage(copy);
}

std::string LoadGame_DebugDataPath(const std::string& dataFile) { return WithExtension(dataFile, ".tbdebug"); }

const IniFile* LoadGame_OptionsIni() { return g_OptionsFile; }

void LoadGame_ReplaceOptionsIni(IniFile* file) {
  if (file == g_OptionsFile) return;
  delete g_OptionsFile;
  g_OptionsFile = file;
}
const char* LoadGame_GameFile() { return g_GameFileKept.c_str(); }

bool RunnerLoadGame(const char* path) {
  const std::string file = path != nullptr ? path : "";
  SilentConsole->Output("RunnerLoadGame: %s\n", file.c_str());
  // The compiled game, which sits above the runner, registered where its link record comes from.
  if (const CompiledCodeLinkSource linkSource = CompiledCode_RegisteredLinkSource()) {
    if (const CompiledCodeLink* link = linkSource()) CompiledCode_Install(link);
  }
  Paths_SetDataFilePath(file.c_str());
  SilentConsole->Output("TBG Game launching. Game file: %s\n", file.c_str());

  const std::string ini = DirectoryOf(file) + "/options.ini";
  SilentConsole->Output("Checking if INIFile exists at %s\n", ini.c_str());
  if (FileExists(ini)) {
    SilentConsole->Output("INIFile %s Exists, loading....\n", ini.c_str());
    IniFile* parsed = new IniFile(ini.c_str(), true);
    if (g_RunnerState.launchedByGameChange && g_OptionsFile != nullptr) {
      delete parsed;
    } else {
      delete g_OptionsFile;
      g_OptionsFile = parsed;
    }
  }
  if (g_OptionsFile != nullptr) IO_LoadVirtualButtons(g_OptionsFile);
  Options_ReadIni(g_OptionsFile);

  // The record of any game before goes now: the debug data scanned next belongs to this one.
  FreeImage();
  std::vector<uint8_t> debugBytes;
  const std::string debugPath = LoadGame_DebugDataPath(file);
  if (FileExists(debugPath) && ReadWholeFile(debugPath, &debugBytes)) {
    g_GameFile.debugImage = std::move(debugBytes);
    DebugData_Scan(g_GameFile.debugImage.data(), g_GameFile.debugImage.size());
  }

  SilentConsole->Output("Reading File %s\n", file.c_str());
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadWholeFile(file, &bytes, &why)) {
    MainConsole->Output("FAILED to load File %s\n", file.c_str());
    MainConsole->Output("Cannot read the game data file %s: %s\n", file.c_str(), why.c_str());
    return false;
  }
  SilentConsole->Output("Loaded File %s(%d)\n", file.c_str(), static_cast<int>(bytes.size()));
  // The debug data scanned above stays with the image.
  GameFileState debug;
  MoveDebugData(g_GameFile, debug);
  AdoptImage(bytes);
  MoveDebugData(debug, g_GameFile);
  if (g_GameFile.length >= 4 &&
      (std::memcmp(g_GameFile.image, "FORM", 4) == 0 || std::memcmp(g_GameFile.image, "MROF", 4) == 0)) {
    SilentConsole->Output("IFF wad found\n");
  }
  if (g_GameFileKept.empty()) g_GameFileKept = file;
  return true;
}

void ScanGameHeaderChunks() {
  GameFileState& g = g_GameFile;
  if (!g.formOk) return;
  bool headerSeen = false;
  bool variablesSeen = false;
  WalkChunks(g.image, g.length, 8, [&](const Chunk& c) {
    if (c.size == 0) return true;
    switch (c.tag) {
      case Tag("GEN7"):
      case Tag("GEN8"):
      case Tag("GENL"):
        // Every header registers the built-in function families anew: one game has one header.
        if (std::exchange(headerSeen, true)) {
          GameFile_MarkCorrupt(TagText(c.tag) + ": a second header chunk");
          return false;
        }
        GameHeader_Scan(c.payload, c.size);
        break;
      case Tag("CODE"):
        SilentConsole->Output("Code_Load()\n");
        g.hasCode = true;
        break;
      case Tag("STRG"): {
        SilentConsole->Output("ID_STRG\n");
        DataView view = GameFile_View();
        if (!GameStrings_Load(view, c.payload, c.size)) GameFile_MarkCorrupt("STRG: string table lies outside the file");
        break;
      }
      case Tag("VARI"):
        SilentConsole->Output("VARI_Load()\n");
        // Each one sizes the variable tables anew: many small ones would rebuild them without end.
        if (std::exchange(variablesSeen, true)) {
          GameFile_MarkCorrupt("VARI: a second variable chunk");
          return false;
        }
        if (!Vari_LoadChunk(c.payload, c.size)) {
          if (g.corruption.empty()) GameFile_MarkCorrupt("VARI: unable to bind variable names");
          return false;
        }
        g.variablesStart = c.payload;
        g.variablesWords = c.size / 4;
        break;
      default:
        break;
    }
    return true;
  });
}

bool ProcessGameChunks() {
  GameFileState& g = g_GameFile;
  SilentConsole->Output("initialise everything!\n");
  Assets_ResetTables(g.secondGeneration);
  TimeLine_Init();
  Options_SetDefaults(g.secondGeneration);
  BindGlobals();
  if (g.image == nullptr) return false;
  if (!g.formOk) {
    // A damaged container is a failed load, never an empty game.
    uint32_t declared = 0;
    if (g.length >= 8) std::memcpy(&declared, g.image + 4, 4);
    if (g.length < 8 || std::memcmp(g.image, "FORM", 4) != 0) {
      MainConsole->Output("Game data file is damaged: no FORM header\n");
    } else {
      MainConsole->Output("Game data file is damaged: FORM size %u does not match the file length %u\n", declared,
                           static_cast<unsigned>(g.length - 8));
    }
    return false;
  }
  // Without its header a file says nothing about the game: not a game, however well formed.
  if (g.corruption.empty() && g.headerPayload == 0) GameFile_MarkCorrupt("no header chunk (GEN8)");
  bool unknown = false;
  // Chunks a file holds once. The code units read so far point into the table the code chunk bound,
  // and each of the others replaces the whole table the one before built: a second one would be
  // bound under them, or rebuild its table (and copy its texts) over and over.
  struct OnceOnly {
    uint32_t tag;
    const char* what;
    bool seen;
  };
  OnceOnly onceOnly[] = {
      {Tag("CODE"), "code", false}, {Tag("FUNC"), "function", false}, {Tag("OPTN"), "options", false}};
  if (g.corruption.empty()) {
    WalkChunks(g.image, g.length, 8, [&](const Chunk& c) {
      const std::string tag = TagText(c.tag);
      SilentConsole->Output("Process Chunk: %s   %d\n", tag.c_str(), static_cast<int>(c.size));
      if (c.size == 0) return true;
      for (OnceOnly& once : onceOnly) {
        if (c.tag != once.tag || !std::exchange(once.seen, true)) continue;
        GameFile_MarkCorrupt(tag + ": a second " + once.what + " chunk");
        return false;
      }
      if (!ProcessChunk(c)) {
        DebugConsole->Output("unknown Chunk %s:%d\n", tag.c_str(), static_cast<int>(c.tag));
        unknown = true;
      }
      return g.corruption.empty();
    });
  }
  if (!g.corruption.empty()) {
    MainConsole->Output("Game data file is damaged: %s\n", g.corruption.c_str());
    return false;
  }
  // Every load sets the list, so a game without GMEN never runs the end code of the one before.
  Game_SetEndScripts(g.gameEndScripts.data(), g.gameEndScripts.size());
  // Under the object model, scripts reach every asset by its name.
  if (g.objectModel) ResourceObject_Build();
  if (CompiledCode_IsLinked()) CompiledCode_BindNames();
  return !unknown;
}

bool LoadGameData() {
  SilentConsole->Output("LoadGameData()\n");
  return ProcessGameChunks();
}

bool DebugData_Scan(const uint8_t* image, size_t length) {
  GameFileState& g = g_GameFile;
  if (image == nullptr || length < 8) return true;
  DataView view(image, image + length);
  if (uint64_t{view.U32(4)} + 8 != length) return true;
  const std::string saved = g.corruption;
  WalkChunks(image, length, 8, [&](const Chunk& c) {
    SilentConsole->Output("Process Chunk: %s   %d\n", TagText(c.tag).c_str(), static_cast<int>(c.size));
    switch (c.tag) {
      case Tag("DBGI"):
        g.debugDbgi = c.payload;
        g.debugDbgiSize = c.size;
        break;
      case Tag("SCPT"):
        g.debugScpt = c.payload;
        g.debugScptSize = c.size;
        break;
      case Tag("INST"):
        g.debugInst = c.payload;
        g.debugInstSize = c.size;
        g.debugInstCount = c.size >= 4 ? view.U32(c.payload) : 0;
        break;
      default:
        break;
    }
    return true;
  });
  // Damage in the optional debug data does not stop the game.
  g.corruption = saved;
  return true;
}

void GameData_Free() {
  Path_FreeAll();
  TimeLine_FreeAll();
  CompiledCode_Free();
  FreeImage();
  g_VariableCounts = VariableCounts{};
}

void LoadGame_FreeAll() {
  GameData_Free();
  delete g_OptionsFile;
  g_OptionsFile = nullptr;
  g_GameFileKept.clear();
}
