// 3-D models: the model table, the command list, drawing through per-texture recordings, and the
// version-100 text form in files and buffers.
#include "runner/Graphics/Model3D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/fs/AtomicFile.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GraphicsRecorder.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// The table owns its models until the next game's graphics start (or the end of the process): the
// game's end frees no model. Their recordings let go of their device buffers earlier, with the
// device objects.
struct ModelTable {
  // The index is the model's id; a destroyed model leaves a null that Model3D_Create fills again.
  std::vector<C3DModel*> models;

  ModelTable() = default;
  // The destructor deletes the models, so a copy of the table would free them twice.
  ModelTable(const ModelTable&) = delete;
  ModelTable& operator=(const ModelTable&) = delete;
  ~ModelTable() {
    for (C3DModel* m : models) {
      if (m == nullptr) continue;
      C3DModel_Clear(m);
      delete m;
    }
  }
};
ModelTable g_Table;
std::vector<C3DModel*>& g_Models = g_Table.models;

void FreeRecordings(C3DModel* m) {
  GraphicsRecorder* r = m->firstRecording;
  while (r != nullptr) {
    // Read before the delete, as r is gone afterwards.
    GraphicsRecorder* next = r->next;
    GraphicsRecorder_Destroy(r);
    delete r;
    r = next;
  }
  m->firstRecording = m->lastRecording = nullptr;
  m->recordingCount = 0;
}

// Takes r out of the list but does not free it. Each conditional picks the pointer to patch: the
// neighbour's, or the model's own head or tail when r stands at that end.
void Unlink(C3DModel* m, GraphicsRecorder* r) {
  (r->previous != nullptr ? r->previous->next : m->firstRecording) = r->next;
  (r->next != nullptr ? r->next->previous : m->lastRecording) = r->previous;
  --m->recordingCount;
}

GPUTexture* DeviceTextureFor(int64_t t) {
  if (t == -1) return nullptr;
  // The range test comes before the narrowing: a handle of 4294967301 would otherwise be cut to 5
  // and find an unrelated texture.
  if (t >= 0 && t <= INT32_MAX && Texture_Exists(static_cast<int32_t>(t))) return Texture_GetTexture(static_cast<int32_t>(t));
  const TexturePageItem* item = TexturePageItem_FromHandle(t);
  return item != nullptr ? Texture_GetTexture(item->texturePage) : nullptr;
}

// Tells whether a recording may still be played for t. A texture id can come to stand for another
// texture, so it must still lead to the one that was recorded; for a page item it is enough that
// the handle resolves.
bool StillValid(const GraphicsRecorder* r, int64_t t) {
  if (t == -1) return true;
  if (TexturePageItem_FromHandle(t) != nullptr) return true;
  return t >= 0 && t <= INT32_MAX && Texture_Exists(static_cast<int32_t>(t)) &&
         Texture_GetTexture(static_cast<int32_t>(t)) == r->texture;
}

float F(const ModelItem& it, int k) { return it.v[k].f; }
int32_t I(const ModelItem& it, int k) { return it.v[k].i; }

void Replay(const ModelItem& it, int64_t t) {
  switch (it.type) {
    case kModelBegin:
      // The primitive type is kept as a float like the other plain slots, so it is rounded back to
      // a whole number.
      Prim3D_Begin(static_cast<int32_t>(std::lround(F(it, 0))), t);
      break;
    case kModelEnd:
      Prim3D_End();
      break;
    case kModelVertex:
      Prim3D_Vertex(F(it, 0), F(it, 1), F(it, 2));
      break;
    case kModelVertexColour:
      Prim3D_VertexColour(F(it, 0), F(it, 1), F(it, 2), static_cast<uint32_t>(I(it, 3)), F(it, 4));
      break;
    case kModelVertexTexture:
      Prim3D_VertexTexture(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4));
      break;
    case kModelVertexTextureColour:
      Prim3D_VertexTextureColour(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), static_cast<uint32_t>(I(it, 5)),
                                 F(it, 6));
      break;
    case kModelVertexNormal:
      Prim3D_VertexNormal(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5));
      break;
    case kModelVertexNormalColour:
      Prim3D_VertexNormalColour(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5),
                                static_cast<uint32_t>(I(it, 6)), F(it, 7));
      break;
    case kModelVertexNormalTexture:
      Prim3D_VertexNormalTexture(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), F(it, 6), F(it, 7));
      break;
    case kModelVertexNormalTextureColour:
      Prim3D_VertexNormalTextureColour(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), F(it, 6), F(it, 7),
                                       static_cast<uint32_t>(I(it, 8)), F(it, 9));
      break;
    case kModelBlock:
      Mesh_DrawBlock(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), t, F(it, 6), F(it, 7));
      break;
    case kModelCylinder:
      Mesh_DrawCylinder(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), t, F(it, 6), F(it, 7),
                        I(it, 8) != 0, I(it, 9));
      break;
    case kModelCone:
      Mesh_DrawCone(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), t, F(it, 6), F(it, 7), I(it, 8) != 0,
                    I(it, 9));
      break;
    case kModelEllipsoid:
      Mesh_DrawEllipsoid(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), t, F(it, 6), F(it, 7), I(it, 8));
      break;
    case kModelWall:
      Mesh_DrawWall(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), t, F(it, 6), F(it, 7));
      break;
    case kModelFloor:
      Mesh_DrawFloor(F(it, 0), F(it, 1), F(it, 2), F(it, 3), F(it, 4), F(it, 5), t, F(it, 6), F(it, 7));
      break;
    default:
      break;
  }
}

// Items that bring no colour of their own. The solids belong here because they are built from
// vertices without a colour argument. The range test relies on their type numbers being
// consecutive from block to floor.
bool TakesDrawColour(int32_t type) {
  return type == kModelVertex || type == kModelVertexTexture || type == kModelVertexNormal ||
         type == kModelVertexNormalTexture || (type >= kModelBlock && type <= kModelFloor);
}

// Widens either kind to double, which holds both exactly, so that one format prints all slots.
double SlotValue(const ModelItem& it, int k) {
  return ModelItem_SlotIsInteger(it.type, k) ? static_cast<double>(it.v[k].i) : static_cast<double>(it.v[k].f);
}

// The item count can never exceed what a line-per-item text holds, and stays far below what the
// item array can address.
constexpr int64_t kMaxItems = 1 << 26;

}  // namespace

// Says which slots hold a whole number: colours, the closed flag and step counts. Replay, both
// savers and the loader depend on it, so a new item type with such a slot needs an entry here as
// well as a case in Replay.
bool ModelItem_SlotIsInteger(int32_t type, int32_t slot) {
  switch (type) {
    case kModelVertexColour:
      return slot == 3;
    case kModelVertexTextureColour:
      return slot == 5;
    case kModelVertexNormalColour:
      return slot == 6;
    case kModelVertexNormalTextureColour:
      return slot == 8;
    case kModelCylinder:
    case kModelCone:
      return slot == 8 || slot == 9;
    case kModelEllipsoid:
      return slot == 8;
    default:
      return false;
  }
}

int32_t Model3D_Create() {
  auto* model = new C3DModel();
  // The lowest free slot goes first: with ids 0, 1 and 2 in use, destroying 1 makes the next new
  // model 1 again.
  for (size_t i = 0; i < g_Models.size(); ++i) {
    if (g_Models[i] == nullptr) {
      g_Models[i] = model;
      return static_cast<int32_t>(i);
    }
  }
  if (g_Models.size() == g_Models.capacity()) g_Models.reserve(g_Models.size() + 16);
  g_Models.push_back(model);
  return static_cast<int32_t>(g_Models.size() - 1);
}

C3DModel* Model3D_Get(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= g_Models.size()) return nullptr;
  return g_Models[static_cast<size_t>(id)];
}

void Model3D_Destroy(int32_t id) {
  C3DModel* m = Model3D_Get(id);
  if (m == nullptr) return;
  C3DModel_Clear(m);
  delete m;
  // The slot stays in place, so the ids of later models do not shift.
  g_Models[static_cast<size_t>(id)] = nullptr;
}

// Counts empty slots too; a walk over the ids has to skip those for which Model3D_Get gives null.
int32_t Model3D_TableCount() { return static_cast<int32_t>(g_Models.size()); }

void Model3D_FreeAll() {
  for (size_t i = 0; i < g_Models.size(); ++i) Model3D_Destroy(static_cast<int32_t>(i));
  g_Models.clear();
  g_Models.shrink_to_fit();
}

void Model3D_ReleaseDeviceBuffers() {
  for (C3DModel* m : g_Models) {
    if (m == nullptr) continue;
    // The recordings stay in their lists, unlike after C3DModel_Clear, so later draws still find
    // them by key.
    for (GraphicsRecorder* r = m->firstRecording; r != nullptr; r = r->next) GraphicsRecorder_ReleaseBuffers(r);
  }
}

void C3DModel_Clear(C3DModel* m) {
  std::free(m->items);
  m->items = nullptr;
  m->count = m->capacity = 0;
  FreeRecordings(m);
}

void C3DModel_AddItem(C3DModel* m, const ModelItem& item) {
  // At the limit, as on a failed allocation below, the item is dropped and the model keeps what it
  // has.
  if (m->count >= kMaxItems) return;
  if (m->count >= m->capacity) {
    // The first block has room for 32 items, then it doubles: 32, 64, 128. The count is below 2^26
    // here, so the doubled value stays within 32 bits.
    const int32_t capacity = 2 * (m->count > 16 ? m->count : 16);
    // The result goes to a separate pointer because a failed realloc leaves the old array valid
    // and still owned by the model. Items are moved as raw bytes, so ModelItem must stay trivially
    // copyable.
    void* grown = std::realloc(m->items, sizeof(ModelItem) * static_cast<size_t>(capacity));
    if (grown == nullptr) return;
    m->items = static_cast<ModelItem*>(grown);
    m->capacity = capacity;
  }
  m->items[m->count++] = item;
}

// The first draw with a texture replays the items into a new recording; later draws with the same
// key reuse it and do not walk the items again. A model drawn with three textures holds three
// recordings.
void C3DModel_Draw(C3DModel* m, float x, float y, float z, int64_t t) {
  for (GraphicsRecorder* r = m->firstRecording; r != nullptr; r = r->next) {
    if (r->key != t) continue;
    if (!StillValid(r, t)) {
      // Unlinked before it is freed, and the loop must stop because r can no longer be followed.
      // Control then falls through to make a new recording for the same key.
      Unlink(m, r);
      GraphicsRecorder_Destroy(r);
      delete r;
      break;
    }
    // The lowest bit is cleared on both sides of the comparison, so colours that differ in that
    // bit alone count as equal: 255 and 254 both compare as 254. No such even value can clash with
    // the marker 1.
    const uint32_t current = GR_GetDrawColour() & ~1u;
    if (r->recordedColour != 1 && static_cast<uint32_t>(r->recordedColour) != current)
      GraphicsRecorder_Recolour(r, GR_GetDrawColour());
    GraphicsRecorder_Draw(r, x, y, z);
    return;
  }
  auto* r = new GraphicsRecorder();
  r->recordedColour = static_cast<int32_t>(GR_GetDrawColour() & ~1u);
  r->key = t;
  r->texture = DeviceTextureFor(t);
  r->previous = m->lastRecording;
  (m->lastRecording != nullptr ? m->lastRecording->next : m->firstRecording) = r;
  m->lastRecording = r;
  ++m->recordingCount;
  // Remembered because this draw can itself happen while another recording is being made; that one
  // must be current again before r is played.
  GraphicsRecorder* outer = Prim3D_Recording();
  Prim3D_SetRecording(r);
  bool inherits = false;
  for (int32_t i = 0; i < m->count; ++i) {
    // Replayed without x, y and z. The position is applied on playback, which is how one recording
    // serves any place.
    Replay(m->items[i], t);
    inherits = inherits || TakesDrawColour(m->items[i].type);
  }
  if (!inherits) r->recordedColour = 0;
  Prim3D_SetRecording(outer);
  GraphicsRecorder_Draw(r, x, y, z);
}

// ---- text form ---------------------------------------------------------------------------------

// The text is made first and replaces the file in one step: opened in place, a failed write
// would leave half a model where the old one was, and a link in the file's place (one that points
// nowhere yet, too) would be written through to wherever it points.
bool C3DModel_SaveFile(const C3DModel* m, const char* path) {
  if (path == nullptr) return false;
  std::string text = "100\n" + std::to_string(m->count) + "\n";
  // Ample room: the largest float has 39 digits before the point, plus sign, point, four decimals
  // and the leading space.
  char value[400];
  for (int32_t i = 0; i < m->count; ++i) {
    const ModelItem& it = m->items[i];
    text += std::to_string(it.type);
    for (int k = 0; k < 10; ++k) {
      // Four decimals are kept, so 0.00004 is saved as 0. Whole-number slots get them too: a
      // colour of 16777215 is written as 16777215.0000.
      std::snprintf(value, sizeof value, " %10.4f", SlotValue(it, k));
      text += value;
    }
    text += '\n';
  }
  return host::fs::WriteFileReplacing(path, text.data(), text.size());
}

bool C3DModel_SaveBuffer(const C3DModel* m, int32_t buffer) {
  IBuffer* b = Buffer_Get(buffer);
  if (b == nullptr) return false;
  auto write = [b](const std::string& line) {
    RValue v;
    // The value is set up and freed within one call, so no string is held from line to line.
    RValue_InitUnset(&v);
    RValue_SetString(&v, line.c_str());
    b->Write(eBuffer_String, &v);
    RValue_Free(&v);
  };
  // The longest item line fits: ten values of up to 46 characters with their spaces make 460, and
  // the type, the newline and the terminator add at most 13.
  char line[512];
  std::snprintf(line, sizeof line, "%d\n", 100);
  write(line);
  std::snprintf(line, sizeof line, "%d\n", m->count);
  write(line);
  for (int32_t i = 0; i < m->count; ++i) {
    const ModelItem& it = m->items[i];
    std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", it.type,
                  SlotValue(it, 0), SlotValue(it, 1), SlotValue(it, 2), SlotValue(it, 3), SlotValue(it, 4),
                  SlotValue(it, 5), SlotValue(it, 6), SlotValue(it, 7), SlotValue(it, 8), SlotValue(it, 9));
    write(line);
  }
  // Back to the start, so that reading the buffer next begins at its first byte.
  b->Seek(eBuffer_SeekStart, 0);
  return true;
}

bool C3DModel_LoadText(C3DModel* m, const uint8_t* data, size_t size) {
  // Cleared before the text is checked, so a wrong header leaves an empty model and not the old
  // one.
  C3DModel_Clear(m);
  // CR, LF and NUL end a line; empty lines are skipped.
  std::vector<std::string> lines;
  std::string current;
  // Runs one step past the data and supplies a newline there, so a last line without an ending is
  // still stored.
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? static_cast<char>(data[i]) : '\n';
    // Because NUL ends a line too, zero-terminated strings lying one after another read as
    // separate lines.
    if (c == '\r' || c == '\n' || c == '\0') {
      if (!current.empty()) lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // The first line must be exactly 100; even a leading space makes it fail.
  if (lines.empty() || lines[0] != "100") return false;
  int64_t count = 0;
  if (lines.size() > 1) count = std::strtoll(lines[1].c_str(), nullptr, 10);
  // The count is bounded by the item lines present: a damaged count cannot make us allocate
  // or read past the text.
  const int64_t present = static_cast<int64_t>(lines.size()) - 2;
  if (count > present) count = present;
  // A negative count, or a text with no count line, where present is -1, ends up as an empty model
  // that still loads with success.
  if (count < 0) count = 0;
  if (count > kMaxItems) count = kMaxItems;
  for (int64_t i = 0; i < count; ++i) {
    ModelItem it;
    // Zeroed first because sscanf leaves the targets after the first mismatch untouched: the line
    // "9 1 2" fills two slots and the other eight stay 0.
    float slots[10] = {};
    // Missing numbers at the end of a line are taken as 0.
    if (std::sscanf(lines[static_cast<size_t>(i + 2)].c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &it.type, &slots[0],
                    &slots[1], &slots[2], &slots[3], &slots[4], &slots[5], &slots[6], &slots[7], &slots[8],
                    &slots[9]) < 1)
      continue;
    for (int k = 0; k < 10; ++k) {
      if (ModelItem_SlotIsInteger(it.type, k)) {
        const float s = slots[k];
        // Converting a float outside the integer range is undefined, so such values, infinities
        // and NaN become 0. The upper test is strict because 2147483648 is one more than the
        // largest int32_t. Colours up to 16777215 pass through float exactly.
        it.v[k].i = std::isfinite(s) && s >= -2147483648.0f && s < 2147483648.0f
                        ? static_cast<int32_t>(static_cast<int64_t>(s))
                        : 0;
      } else {
        it.v[k].f = slots[k];
      }
    }
    C3DModel_AddItem(m, it);
  }
  // The array holds exactly the items read.
  if (m->count == 0) {
    // Handled apart, since realloc to a size of 0 has no dependable result.
    std::free(m->items);
    m->items = nullptr;
    m->capacity = 0;
  } else if (m->capacity != m->count) {
    void* fit = std::realloc(m->items, sizeof(ModelItem) * static_cast<size_t>(m->count));
    // If shrinking fails the larger block is still valid, so the pointer and capacity stay as they
    // are and the load succeeds.
    if (fit != nullptr) {
      m->items = static_cast<ModelItem*>(fit);
      m->capacity = m->count;
    }
  }
  return true;
}

bool C3DModel_LoadFile(C3DModel* m, const char* path) {
  C3DModel_Clear(m);
  int64_t size = 0;
  uint8_t* data = File_ReadWholeFile(path, &size);
  // The model was emptied before the read, so a file that cannot be read leaves no items behind.
  if (data == nullptr) return false;
  const bool ok = C3DModel_LoadText(m, data, static_cast<size_t>(size > 0 ? size : 0));
  // Freed whether or not the text was accepted; the items hold numbers parsed from it and no
  // pointers into it.
  MemoryManager_Free(data);
  return ok;
}

bool C3DModel_LoadBuffer(C3DModel* m, int32_t buffer) {
  C3DModel_Clear(m);
  IBuffer* b = Buffer_Get(buffer);
  if (b == nullptr || b->m_pData == nullptr) return false;
  // Falls back to the full size when no used size is recorded. Zero bytes in the unused part do no
  // harm, as they read as empty lines.
  const int32_t used = b->m_UsedSize > 0 ? b->m_UsedSize : b->m_Size;
  // Parses from the first byte, whatever the buffer's current position is.
  return C3DModel_LoadText(m, b->m_pData, static_cast<size_t>(used > 0 ? used : 0));
}
