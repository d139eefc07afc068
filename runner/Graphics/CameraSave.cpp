// The cameras block of saved games: every camera under its id, with its matrices and flags.
#include <bit>
#include <memory>
#include <vector>

#include "runner/Code/ValueBytes.h"
#include "runner/Graphics/Camera.h"

namespace {

constexpr int kMatrixCount = 6;

float* Matrix(CCamera* c, int k) {
  float* const all[kMatrixCount] = {c->projMat, c->viewMat, c->viewProjMat, c->invProjMat, c->invViewMat, c->invViewProjMat};
  return all[k];
}

float* Scalars(CCamera* c, int k) {
  float* const all[] = {&c->viewX,   &c->viewY,   &c->viewWidth, &c->viewHeight, &c->speedX,
                        &c->speedY,  &c->borderX, &c->borderY,   &c->angle};
  return all[k];
}
constexpr int kScalarCount = 9;

int32_t* Ints(CCamera* c, int k) {
  int32_t* const all[] = {&c->target, &c->beginScript, &c->endScript, &c->updateScript};
  return all[k];
}
constexpr int kIntCount = 4;

// A camera record's length in bytes: id, the matrices, the scalars, the script/target words, two flags.
constexpr size_t kRecordBytes = 4 * (1 + kMatrixCount * 16 + kScalarCount + kIntCount + 2);

bool ReadF32(IValueStream* stream, float* out) {
  int32_t word = 0;
  if (!stream->ReadS32(&word)) return false;
  *out = std::bit_cast<float>(word);
  return true;
}

// A saved boolean is true above 0.5: for the whole numbers stored, 1 and up; 0 and below are false.
bool ReadFlag(IValueStream* stream, bool* out) {
  int32_t word = 0;
  if (!stream->ReadS32(&word)) return false;
  *out = word > 0;
  return true;
}

bool ReadRecord(IValueStream* stream, int32_t slots, CCamera* c) {
  if (stream->Remaining() < kRecordBytes) return false;
  if (!stream->ReadS32(&c->id) || c->id < 0 || c->id >= slots) return false;
  for (int k = 0; k < kMatrixCount; ++k)
    for (int e = 0; e < 16; ++e)
      if (!ReadF32(stream, &Matrix(c, k)[e])) return false;
  for (int k = 0; k < kScalarCount; ++k)
    if (!ReadF32(stream, Scalars(c, k))) return false;
  for (int k = 0; k < kIntCount; ++k)
    if (!stream->ReadS32(Ints(c, k))) return false;
  return ReadFlag(stream, &c->is2D) && ReadFlag(stream, &c->dirty);
}

// The whole block, read into new cameras; false when it is damaged or ends early.
bool ReadBlock(IValueStream* stream, std::vector<std::unique_ptr<CCamera>>* read) {
  int32_t slots = 0;
  if (!stream->ReadS32(&slots) || slots < 0 || static_cast<size_t>(slots) > stream->Remaining() / 4) return false;
  for (int32_t i = 0; i < slots; ++i) {
    bool present = false;
    if (!ReadFlag(stream, &present)) return false;
    if (!present) continue;
    auto c = std::make_unique<CCamera>();
    if (!ReadRecord(stream, slots, c.get())) return false;
    read->push_back(std::move(c));
  }
  return true;
}

}  // namespace

void CameraManager_Write(IValueStream* stream) {
  const int32_t slots = CameraManager_Capacity();
  stream->WriteS32(slots);
  for (int32_t id = 0; id < slots; ++id) {
    CCamera* c = CameraManager_Find(id);
    stream->WriteS32(c != nullptr ? 1 : 0);
    if (c == nullptr) continue;
    stream->WriteS32(c->id);
    for (int k = 0; k < kMatrixCount; ++k)
      for (int e = 0; e < 16; ++e) stream->WriteS32(std::bit_cast<int32_t>(Matrix(c, k)[e]));
    for (int k = 0; k < kScalarCount; ++k) stream->WriteS32(std::bit_cast<int32_t>(*Scalars(c, k)));
    for (int k = 0; k < kIntCount; ++k) stream->WriteS32(*Ints(c, k));
    stream->WriteS32(c->is2D ? 1 : 0);
    stream->WriteS32(c->dirty ? 1 : 0);
  }
}

bool CameraManager_Check(IValueStream* stream) {
  std::vector<std::unique_ptr<CCamera>> read;
  return ReadBlock(stream, &read);
}

// The whole block is read and checked before any camera is replaced, so a damaged block leaves
// the cameras as they were.
bool CameraManager_Read(IValueStream* stream) {
  std::vector<std::unique_ptr<CCamera>> read;
  if (!ReadBlock(stream, &read)) return false;
  // Freeing the cameras drops the instance their scripts run with; a load starts no room to make
  // another, and the room end frees this one.
  CInstance* scripts = Camera_ScriptInstance();
  CameraManager_FreeAll();
  CameraManager_SetScriptInstance(scripts);
  for (std::unique_ptr<CCamera>& c : read) {
    const int32_t id = c->id;
    CameraManager_AddAt(c.release(), id);
  }
  return true;
}
