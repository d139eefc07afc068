#include "runner/Run/SaveGame.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Graphics/Camera.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/SaveGameRooms.h"
#include "runner/Run/SaveGameStream.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace {

constexpr int32_t kSaveMagic = 852;
constexpr size_t kVirtualKeyBytes = 44;

// The stream waiting for the next step, and whether it came from a file (at most one may wait).
std::unique_ptr<ValueMemoryStream> PendingGameLoad;
bool GameLoadFileWaiting = false;

// Second-generation data whose header's first byte is 0 tells the debugger about saves and loads.
void TellDebugger(const char* message) {
  if (GameFile_TellsDebugger()) Run_Seams().debugQueueMessage(message, 2);
}

// The captions are the run state's own texts (Runner_SetText owns them); none when read empty.
void SetCaption(char** slot, const std::string& text, bool present) { Runner_SetText(slot, present ? text.c_str() : nullptr); }

// ---- header -------------------------------------------------------------------------------------

void Game_WriteHeader(SaveWriter& w) {
  const RunnerGlobals& g = g_RunnerGlobals;
  w.S32(kSaveMagic);
  w.S32(g_GameFile.header.gameId);
  w.S32(CurrentRoomIndex);
  w.S32(NewRoomRequest);
  w.S32(TransitionKind);
  w.S32(Real_Truncate<int32_t>(g.score));
  w.Bool(g.showScore);
  w.Bool(g.captionChanged);
  w.Str(g.captionScore);
  w.S32(Real_Truncate<int32_t>(g.lives));
  w.Bool(g.showLives);
  w.Str(g.captionLives);
  w.F64(g.health);
  w.Bool(g.showHealth);
  w.Str(g.captionHealth);
  w.S32(g.cursorSprite);
  w.S32(static_cast<int32_t>(g.stepCounter));
  w.Bool(g.automaticDraw);
}

struct Header {
  int32_t room = -1, request = -1, transition = 0, score = 0, lives = 0, cursorSprite = -1, cursorFrame = 0;
  bool showScore = false, captionSet = false, showLives = false, showHealth = false, drawEvents = true;
  std::string captionScore, captionLives, captionHealth;
  bool hasScore = false, hasLives = false, hasHealth = false;
  double health = 0;
  int32_t gameId = 0;
};

// False at once, with nothing read past the magic, when the stream is not a saved game.
bool Game_ReadHeader(SaveReader& r, Header* h, bool* notASave) {
  int32_t magic = 0;
  if (!r.S32(&magic)) return false;
  if (magic != kSaveMagic) {
    *notASave = true;
    return false;
  }
  return r.S32(&h->gameId) && r.S32(&h->room) && r.S32(&h->request) && r.S32(&h->transition) && r.S32(&h->score) &&
         r.Bool(&h->showScore) && r.Bool(&h->captionSet) && r.Str(&h->captionScore, &h->hasScore) &&
         r.S32(&h->lives) && r.Bool(&h->showLives) && r.Str(&h->captionLives, &h->hasLives) && r.F64(&h->health) &&
         r.Bool(&h->showHealth) && r.Str(&h->captionHealth, &h->hasHealth) && r.S32(&h->cursorSprite) &&
         r.S32(&h->cursorFrame) && r.Bool(&h->drawEvents);
}

void ApplyHeader(const Header& h) {
  RunnerGlobals& g = g_RunnerGlobals;
  g_GameFile.header.gameId = h.gameId;
  NewRoomRequest = h.request;
  TransitionKind = h.transition;
  g.transitionKind = h.transition;
  g.score = h.score;
  g.showScore = h.showScore;
  g.captionChanged = h.captionSet;
  SetCaption(&g.captionScore, h.captionScore, h.hasScore);
  g.lives = h.lives;
  g.showLives = h.showLives;
  SetCaption(&g.captionLives, h.captionLives, h.hasLives);
  g.health = h.health;
  g.showHealth = h.showHealth;
  SetCaption(&g.captionHealth, h.captionHealth, h.hasHealth);
  g.cursorSprite = h.cursorSprite;
  g.stepCounter = h.cursorFrame;
  g.automaticDraw = h.drawEvents;
}

// ---- virtual keys -------------------------------------------------------------------------------

void VirtualKeys_WriteToSave(SaveWriter& w) {
  w.S32(kSaveMagic);
  w.S32(kIO_VirtualButtonSlots);
  for (int i = 0; i < kIO_VirtualButtonSlots; ++i) {
    const VirtualButton* b = IO_VirtualButtonsAllocated() ? IO_GetVirtualButton(i) : nullptr;
    static const VirtualButton kEmpty{};
    if (b == nullptr) b = &kEmpty;
    w.S32(static_cast<int32_t>(uint32_t{b->flags} | (uint32_t{b->index} << 16)));  // two s16
    for (int32_t v : {b->x, b->y, b->right, b->bottom, b->w, b->h, b->u, b->v, b->key, b->mouseButton}) w.S32(v);
  }
}

bool VirtualKeys_ReadFromSave(SaveReader& r) {
  int32_t magic = 0;
  if (!r.S32(&magic)) return false;
  if (magic != kSaveMagic) return r.Fail("the virtual key block is damaged");
  int32_t count = 0;
  if (!r.Count(&count, kVirtualKeyBytes, "the virtual key count is larger than the save")) return false;
  if (count > kIO_VirtualButtonSlots) return r.Fail("the save holds more virtual keys than the table");
  // The count read becomes the table's slot count, which only the table's own reader sets: the
  // block goes to it as the bytes it reads (the packed word is the two 16-bit fields in order).
  std::vector<uint8_t> block;
  if (r.apply) block.reserve(8 + static_cast<size_t>(count) * kVirtualKeyBytes);
  auto put = [&block](int32_t v) {
    for (int k = 0; k < 4; ++k) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  };
  put(kIO_VirtualButtonSaveTag);
  put(count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t words[kVirtualKeyBytes / 4] = {};
    if (!r.S32s(words)) return false;
    if (!r.apply) continue;
    for (int32_t v : words) put(v);
  }
  if (!r.apply) return true;
  size_t at = 0;
  return IO_LoadVirtualButtonState(block.data(), block.size(), &at) || r.Fail("the virtual key block is damaged");
}

// Both passes over the whole stream; the second only after the first found it sound.
bool ReadAll(SaveReader& r, bool* notASave) {
  Header h;
  if (!Game_ReadHeader(r, &h, notASave)) return false;
  if (r.apply) ApplyHeader(h);
  if (r.apply ? !Variable_Global_Load(r.s) : !Variable_Global_Check(r.s)) {
    return r.Fail(r.s->failure != nullptr ? r.s->failure : "the global variable block is damaged");
  }
  // Reading the camera block frees the cameras there are: the checking pass only reads it.
  if (r.apply ? !CameraManager_Read(r.s) : !CameraManager_Check(r.s)) return r.Fail("the camera block is damaged");
  if (!Game_ReadRooms(r, h.room)) return false;
  return VirtualKeys_ReadFromSave(r);
}

}  // namespace

// ---- saving -------------------------------------------------------------------------------------

void Game_SaveToStream(IValueStream* stream) {
  SaveWriter w{stream};
  Game_WriteHeader(w);
  Variable_Global_Save(stream);
  CameraManager_Write(stream);
  Game_WriteRooms(w);
  VirtualKeys_WriteToSave(w);
  TellDebugger("Save game");
}

void Game_SaveToFile(const char* name) {
  ValueMemoryStream stream;
  Game_SaveToStream(&stream);
  if (name == nullptr || !File_WriteSaveFile(name, stream.Data(), stream.Size())) {
    DebugConsole->Output("WARNING: Game save failed, could not write %s\n", name != nullptr ? name : "");
  }
}

// At the buffer's position, as a buffer write of the stream's bytes.
bool Game_SaveToBuffer(int32_t index) {
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) return false;
  ValueMemoryStream stream;
  Game_SaveToStream(&stream);
  Buffer_WriteBytes(buffer, stream.Data(), 1, static_cast<int32_t>(stream.Size()));
  return true;
}

// ---- loading ------------------------------------------------------------------------------------

bool Game_LoadFromStream(ValueMemoryStream* stream, const char** error) {
  *error = nullptr;
  bool notASave = false;
  stream->Rewind();
  SaveReader check{stream, false};
  if (!ReadAll(check, &notASave)) {
    *error = notASave ? "not a saved game" : check.error;
    return false;
  }
  stream->Rewind();
  SaveReader apply{stream, true};
  if (!ReadAll(apply, &notASave)) {
    *error = apply.error;
    return false;
  }
  return true;
}

bool Game_LoadFromFile(const char* name) {
  if (name == nullptr) {
    DebugConsole->Output("WARNING: Game load failed, null filename passed\n");
    return false;
  }
  int64_t size = 0;
  uint8_t* bytes = File_ReadExistingFile(name, &size);
  if (bytes == nullptr) {
    DebugConsole->Output("WARNING: Game load failed, %s not found\n", name);
    return false;
  }
  if (GameLoadFileWaiting) {
    MemoryManager_Free(bytes);
    DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  PendingGameLoad = std::make_unique<ValueMemoryStream>(bytes, static_cast<size_t>(size));
  MemoryManager_Free(bytes);
  GameLoadFileWaiting = true;
  TellDebugger("Load game");
  return true;
}

bool Game_QueueLoad(int32_t bufferIndex) {
  if (GameLoadFileWaiting) {
    DebugConsole->Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (buffer == nullptr) {
    DebugConsole->Output("WARNING: No buffer available for %d\n", bufferIndex);
    return false;
  }
  // The stream from the buffer's position, taken now (a later call in the step replaces it); the
  // buffer stays its owner's.
  const int32_t from = std::min(std::max(buffer->m_Position, 0), buffer->m_Size);
  PendingGameLoad = std::make_unique<ValueMemoryStream>(buffer->m_pData + from, static_cast<size_t>(buffer->m_Size - from));
  TellDebugger("Load game");
  return true;
}

bool Game_ApplyPendingLoad() {
  if (PendingGameLoad == nullptr) return false;
  std::unique_ptr<ValueMemoryStream> stream = std::move(PendingGameLoad);
  GameLoadFileWaiting = false;
  const char* error = nullptr;
  if (Game_LoadFromStream(stream.get(), &error)) return true;
  // A damaged save changes nothing; saying why is the only trace it leaves.
  if (error != nullptr && std::strcmp(error, "not a saved game") != 0) {
    DebugConsole->Output("ERROR: game_load failed, the save is damaged (%s); nothing was loaded\n", error);
  }
  return false;
}

bool SaveGame_LoadPending() { return Game_ApplyPendingLoad(); }

void SaveGame_Reset() {
  PendingGameLoad.reset();
  GameLoadFileWaiting = false;
}
