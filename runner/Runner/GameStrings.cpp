/*
 * Resolves string references to text inside the image and keeps the string table as checked
 * offsets in g_GameFile. No text is copied, so the pointers last only as long as the image.
 */
#include "runner/Runner/GameStrings.h"

#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

const char* GameStrings_Ref(DataView& view, uint32_t offset) {
  if (offset == 0) return nullptr;
  // No length word fits before such an offset, and offset - 4 would wrap.
  if (offset < 4) {
    view.Fail();
    return nullptr;
  }
  const uint32_t length = view.U32(offset - 4);
  const char* text = view.Text(offset);
  if (text == nullptr || !view.Contains(offset, uint64_t{length} + 1)) {
    view.Fail();
    return nullptr;
  }
  return text;
}

bool GameStrings_Load(DataView& view, uint32_t payload, uint32_t size) {
  g_GameFile.stringOffsets.clear();
  if (size < 4) return false;
  const uint32_t count = view.U32(payload);
  if (count > (size - 4) / 4) return false;
  std::vector<uint32_t> offsets;
  offsets.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(payload + 4 + uint64_t{i} * 4);
    // Records start at their length word, so record 100 is kept as text offset 104.
    if (record > UINT32_MAX - 4 || GameStrings_Ref(view, record + 4) == nullptr) return false;
    offsets.push_back(record + 4);
  }
  if (view.Failed()) return false;
  // Stored only once every record has passed; earlier returns leave the table empty.
  g_GameFile.stringOffsets = std::move(offsets);
  return true;
}

size_t GameStrings_Count() { return g_GameFile.stringOffsets.size(); }

const char* GameStrings_Get(size_t index) {
  if (index >= g_GameFile.stringOffsets.size()) return nullptr;
  return reinterpret_cast<const char*>(g_GameFile.image + g_GameFile.stringOffsets[index]);
}
