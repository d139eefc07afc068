// The texture residency built-ins of the newer format: prefetching and flushing texture pages or
// whole texture groups, asking whether they are resident, the texture debug-message level, and
// the lists of a texture group.
#include <cstdint>
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Support/GameFile.h"

namespace {

// A page without a texture counts as not resident, so callers can pass the result of PageTexture
// unchecked.
bool IsResident(const GPUTexture* texture) { return texture != nullptr && (texture->flags & kTexHasObjects) != 0; }

// Null covers both a page id that names no entry and an entry that has no texture yet.
GPUTexture* PageTexture(int32_t page) {
  const TexturePageEntry* entry = Texture_GetPage(page);
  return entry != nullptr ? entry->texture : nullptr;
}

// Applies the operation to the pages of the group named by a string argument, or to the one page
// an id names. A missing group prints its line.
void ForPages(RValue* args, const char* caller, void (*apply)(GPUTexture*)) {
  // The kind of the argument picks the meaning: a string is always a group name, even "3", and
  // anything else is read as a page id.
  if (RValue_Kind(&args[0]) == VALUE_STRING) {
    const char* name = Arg_GetString(args, 0);
    const TextureGroup* group = TextureGroup_Find(name);
    if (group == nullptr) {
      // The name is checked because passing null for %s is undefined behaviour.
      DebugConsole->Output("%s(): Texture group %s not found\n", caller, name != nullptr ? name : "");
      return;
    }
    for (int32_t i = 0; i < group->textureCount; ++i) {
      // Pages without a texture are skipped, and the rest of the group is still handled.
      if (GPUTexture* texture = PageTexture(group->textures[i])) apply(texture);
    }
    return;
  }
  // Unlike a missing group, an id without a texture does nothing and prints nothing.
  if (GPUTexture* texture = PageTexture(Arg_GetInt32(args, 0))) apply(texture);
}

KW_BUILTIN(F_texture_prefetch) {
  KW_NEED_ARGS(1);
  ForPages(args, "texture_prefetch", GR_Texture_Prefetch);
  // The answer is -1 whatever happened, so a script can't learn from it whether the group or page
  // was found.
  RValue_SetReal(result, -1);
}

KW_BUILTIN(F_texture_flush) {
  KW_NEED_ARGS(1);
  ForPages(args, "texture_flush", GR_Texture_Flush);
  RValue_SetReal(result, -1);
}

KW_BUILTIN(F_texture_is_ready) {
  KW_NEED_ARGS(1);
  // Set first, so a missing group answers 0, the same as one that isn't ready.
  RValue_SetReal(result, 0);
  if (RValue_Kind(&args[0]) == VALUE_STRING) {
    const char* name = Arg_GetString(args, 0);
    const TextureGroup* group = TextureGroup_Find(name);
    if (group == nullptr) {
      DebugConsole->Output("texture_is_ready(): Texture group %s not found\n", name != nullptr ? name : "");
      return;
    }
    bool ready = true;
    // The residency test stands left of &&, so it runs for each page even after one has failed.
    // Once false, ready stays false: resident, not resident, resident gives true, false, false. A
    // group with no pages answers 1.
    for (int32_t i = 0; i < group->textureCount; ++i) ready = IsResident(PageTexture(group->textures[i])) && ready;
    RValue_SetReal(result, ready ? 1 : 0);
    return;
  }
  RValue_SetReal(result, IsResident(PageTexture(Arg_GetInt32(args, 0))) ? 1 : 0);
}

KW_BUILTIN(F_texture_debug_messages) {
  KW_NEED_ARGS(1);
  g_TextureDebugLevel = Arg_GetInt32(args, 0);
  RValue_SetReal(result, -1);
}

// The values index kErrors in the function below, so the order here and the order of the messages
// must match.
enum class GroupList { kTextures, kSprites, kFonts, kTilesets };

// The lists are raw bytes that may not be aligned for int32_t, so each value is copied out instead
// of read through a cast pointer. Entry 3 is bytes 12 to 15, in the machine's own byte order.
int32_t ListValue(const uint8_t* values, int32_t i) {
  int32_t v = 0;
  std::memcpy(&v, values + 4 * static_cast<size_t>(i), 4);
  return v;
}

// One body serves four built-ins. The list is a template argument, so each row of the table gets
// its own function with the choice fixed at compile time.
template <GroupList L>
KW_BUILTIN(F_texturegroup_get) {
  static constexpr const char* kErrors[] = {
      "texturegroup_get_textures() - needs the name of the texture group",
      "texturegroup_get_sprites() - needs the name of the texture group",
      "texturegroup_get_fonts() - needs the name of the texture group",
      "texturegroup_get_tilesets() - needs the name of the texture group",
  };
  // The count is checked by hand so that the message can name the built-in that was called. Extra
  // arguments are refused too, and the answer is then the number -1 and not an array.
  if (argc != 1) {
    Error_Show(kErrors[static_cast<int>(L)], false);
    RValue_SetReal(result, -1);
    return;
  }
  const TextureGroup* group = TextureGroup_Find(Arg_GetString(args, 0));
  // Always one row, empty when the group or its list is: the residency lists take it as it is.
  RValue_SetNewArray(result);
  CountedArray_GrowRows(result->pArray, 1);
  // An unknown group isn't reported here; the script gets the same empty array as for a group with
  // nothing in the list.
  if (group == nullptr) return;
  int32_t count = 0;
  const uint8_t* list = nullptr;
  // Textures leave list null because their ids are read directly from group->textures. The other
  // three are byte lists that need ListValue.
  switch (L) {
    case GroupList::kTextures: count = group->textureCount; break;
    case GroupList::kSprites: count = group->spriteCount, list = group->sprites; break;
    case GroupList::kFonts: count = group->fontCount, list = group->fonts; break;
    case GroupList::kTilesets: count = group->tilesetCount, list = group->tilesets; break;
  }
  for (int32_t i = 0; i < count; ++i) {
    RValue item{};
    const int32_t value = L == GroupList::kTextures ? group->textures[i] : ListValue(list, i);
    RValue_SetReal(&item, value);
    RValue_ArraySetElement(result, &item, i);
  }
}

const BuiltinRow kRows[] = {
    {"texture_prefetch", F_texture_prefetch, 1},
    {"texture_flush", F_texture_flush, 1},
    {"texture_is_ready", F_texture_is_ready, 1},
    {"texture_debug_messages", F_texture_debug_messages, 1},
    {"texturegroup_get_textures", F_texturegroup_get<GroupList::kTextures>, 1},
    {"texturegroup_get_sprites", F_texturegroup_get<GroupList::kSprites>, 1},
    {"texturegroup_get_fonts", F_texturegroup_get<GroupList::kFonts>, 1},
    {"texturegroup_get_tilesets", F_texturegroup_get<GroupList::kTilesets>, 1},
};

}  // namespace

// Accepts both forms of texture handle. A plain index goes straight to its texture, and any other
// value is resolved to a page item, whose page supplies the texture. Negative handles are turned
// away first, and a handle that names no item also gives null.
GPUTexture* Resource_TextureOfHandle(int64_t handle) {
  if (handle < 0) return nullptr;
  if (Texture_HandleIsIndex(handle)) return Texture_GetTexture(static_cast<int32_t>(handle));
  const TexturePageItem* item = TexturePageItem_FromHandle(handle);
  return item != nullptr ? Texture_GetTexture(item->texturePage) : nullptr;
}

void TextureResource_RegisterBuiltins() {
  // The game file's header must be loaded before this runs, since its major version decides
  // whether these names exist at all. For a version below 2 none of them is registered.
  if (g_GameFile.header.majorVersion >= 2) RegisterBuiltinRows(kRows);
}
