// The vertex_* built-ins: scripts build vertex buffers in a vertex format, freeze and submit them.
// Writers, vertex_submit and vertex_freeze come in a checked set (the default) and an unchecked
// set for release builds of game code; VertexBuffer_SelectAccessors swaps them.
#include "runner/Function/Function_VertexBuffer.h"

#include <cstdio>
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// Reports with the second argument true. Callers return right after it, and should go on doing so,
// rather than count on this call to stop them.
void Fatal(const char* text) { Error_ReportRuntime(text, true); }

// How a writer finds its element: by usage and type, or by type alone.
struct ElementWrite {
  // Used only in the out-of-order warning.
  const char* name;
  // With 0 the first unwritten element of the right type is taken, whatever it is used for; this
  // is how the vertex_float* and vertex_ubyte4 writers work.
  int32_t usage;  // 0: any usage
  // Also decides how many bytes are copied, through VertexFormat_TypeSize, so the bytes a writer
  // passes must be at least that long.
  int32_t type;
  // Counts the buffer argument too: vertex_position takes a buffer and two floats, so 3.
  int32_t argCount;
};

// Gives the buffer only when it can take an element now; otherwise the reason has been reported
// and the result is null. The count is tested first because argument 0 may be read only if it was
// passed.
VertexBufferRecord* OpenForWrite(int argc, RValue* args, const ElementWrite& w) {
  if (argc != w.argCount) {
    Fatal("VERTEX BUILDER: Illegal argument count");
    return nullptr;
  }
  VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (b == nullptr || b->frozen) {
    Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  // writingFormat holds the format's id while the buffer is being built and -1 otherwise.
  if (b->writingFormat == -1) {
    Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  return b;
}

// The checked write of one element's bytes.
void CheckedWrite(RValue* result, int argc, RValue* args, const ElementWrite& w, const void* bytes) {
  RValue_SetReal(result, 0);
  VertexBufferRecord* b = OpenForWrite(argc, args, w);
  if (b == nullptr) return;
  const VertexFormatRecord* f = VertexFormat_Find(b->writingFormat);
  if (f == nullptr) {
    Fatal("VERTEX BUILDER: vertex format invalid\n\n");
    return;
  }
  // Room for the whole vertex at its start (also after unchecked writes moved the offset).
  if (static_cast<int64_t>(b->writeOffset) + f->stride > static_cast<int64_t>(b->capacity)) VertexBuffer_Reserve(b);
  // Tested again because the reserve may not have made enough room; the write is then dropped
  // without a message. With writeOffset 90, stride 20 and capacity 100 the vertex would end at
  // 110, so this is what keeps the copy below inside the data.
  if (b->data == nullptr || static_cast<int64_t>(b->writeOffset) + f->stride > static_cast<int64_t>(b->capacity)) {
    return;
  }
  // Finds the first matching element not yet written in this vertex. A format with two texture
  // coordinates is thus filled by two vertex_texcoord calls, the first going to the first element
  // and the second to the next.
  const VertexFormatElement* found = nullptr;
  bool alreadyWritten = false;
  for (const VertexFormatElement& e : f->elements) {
    if (e.type != w.type || (w.usage != 0 && e.usage != w.usage)) continue;
    if ((b->writtenMask & e.bit) != 0) {
      // Remembered only to choose the message: all matches being taken is a different mistake from
      // the format having no such element.
      alreadyWritten = true;
      continue;
    }
    found = &e;
    break;
  }
  if (found == nullptr) {
    Fatal(alreadyWritten ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                         : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    return;
  }
  b->writtenMask |= found->bit;
  // Only writers that name a usage are checked for order. Each element declared before this one
  // and still unwritten gives one warning, and the write goes ahead anyway, since its place comes
  // from the element's own offset.
  if (w.usage != 0) {
    for (const VertexFormatElement& e : f->elements) {
      // Compares addresses, so both loops must walk the elements by reference and not by copy.
      if (&e == found) break;
      if ((b->writtenMask & e.bit) == 0) {
        DebugConsole->Output(
            "warning - %s - vertex buffer is being filled out of order, should be filled in same order as format "
            "declaration\n",
            w.name);
      }
    }
  }
  // writeOffset stays at the start of the vertex until the vertex is complete, so the element's
  // offset is counted from there.
  std::memcpy(b->data + b->writeOffset + found->offset, bytes, static_cast<size_t>(VertexFormat_TypeSize(w.type)));
  // The vertex is complete when every bit of the format is set. With bits 1 and 2 and a bitMask of
  // 3, the first write leaves 1 and the second 3; the mask then returns to 0 and the offset moves
  // on by one stride.
  if (b->writtenMask == f->bitMask) {
    b->writtenMask = 0;
    b->writeOffset += f->stride;
    ++b->vertexCount;
  }
}

// Has the same signature as CheckedWrite so that Writers can take either. Only the byte size is
// used from w: no element is looked up by usage or type here, and the argument count is not
// compared.
void UncheckedWrite(RValue* result, int argc, RValue* args, const ElementWrite& w, const void* bytes) {
  RValue_SetReal(result, 0);
  if (argc < 1) return;
  VertexBuffer_WriteElementUnchecked(VertexBuffer_Get(Arg_GetInt32(args, 0)), bytes,
                                     VertexFormat_TypeSize(w.type));
}

using WriteFn = void (*)(RValue*, int, RValue*, const ElementWrite&, const void*);

// Floats of arguments 1..n (fewer when fewer were passed).
void Floats(int argc, RValue* args, int n, float* out) {
  // Argument 0 is the buffer, hence the shift by one. With argc 3 and n 3, arguments 1 and 2 are
  // read and the third float is 0.
  for (int i = 0; i < n; ++i) out[i] = (i + 1 < argc) ? static_cast<float>(Arg_GetReal(args, i + 1)) : 0.0f;
}

// One set of script routines for each write function. Each routine turns its arguments into raw
// bytes first and then calls Write, which looks up the buffer; in that order, script code run by a
// conversion cannot leave Write with a stale buffer pointer.
template <WriteFn Write>
struct Writers {
  // Hides the free function of the same name, which is why the call inside is written with a
  // leading ::.
  static void Floats(RValue* result, int argc, RValue* args, const ElementWrite& w, int n) {
    // Room for the largest case, vertex_float4; n must not exceed 4.
    float v[4] = {};
    ::Floats(argc, args, n, v);
    Write(result, argc, args, w, v);
  }
  // The braces give name, usage, type and argument count in that order. In the float writers the
  // type equals the number of floats, which is also the last argument, n.
  static KW_BUILTIN(Position) { Floats(result, argc, args, {"vertex_position", 1, 2, 3}, 2); }
  static KW_BUILTIN(Position3D) { Floats(result, argc, args, {"vertex_position_3d", 1, 3, 4}, 3); }
  static KW_BUILTIN(Texcoord) { Floats(result, argc, args, {"vertex_texcoord", 4, 2, 3}, 2); }
  static KW_BUILTIN(Normal) { Floats(result, argc, args, {"vertex_normal", 3, 3, 4}, 3); }
  static KW_BUILTIN(Float1) { Floats(result, argc, args, {"vertex_float1", 0, 1, 2}, 1); }
  static KW_BUILTIN(Float2) { Floats(result, argc, args, {"vertex_float2", 0, 2, 3}, 2); }
  static KW_BUILTIN(Float3) { Floats(result, argc, args, {"vertex_float3", 0, 3, 4}, 3); }
  static KW_BUILTIN(Float4) { Floats(result, argc, args, {"vertex_float4", 0, 4, 5}, 4); }
  static KW_BUILTIN(Colour) {
    // The count is tested here because the arguments are read before Write can reject a short
    // call; 0 is only a filler for that case.
    const uint32_t word = argc >= 3 ? VertexBuffer_PackColour(static_cast<int32_t>(Arg_GetInt64(args, 1)),
                                                               static_cast<float>(Arg_GetReal(args, 2)))
                                    : 0;
    Write(result, argc, args, {"vertex_colour", 2, 5, 3}, &word);
  }
  static KW_BUILTIN(Argb) {
    // Read as 64 bits and cut to the low 32, because a colour with a high alpha such as 0xFF00FF00
    // is larger than an int32 can hold.
    const uint32_t word = argc >= 2 ? static_cast<uint32_t>(Arg_GetInt64(args, 1)) : 0;
    Write(result, argc, args, {"vertex_argb", 2, 5, 2}, &word);
  }
  static KW_BUILTIN(Ubyte4) {
    uint8_t bytes[4] = {};
    // Each value keeps its low 8 bits: 300 becomes 44 and -1 becomes 255. Arguments that were not
    // passed stay 0.
    for (int i = 0; i < 4 && i + 1 < argc; ++i) bytes[i] = static_cast<uint8_t>(Arg_GetInt64(args, i + 1));
    Write(result, argc, args, {"vertex_ubyte4", 0, 6, 5}, bytes);
  }
};
using Checked = Writers<CheckedWrite>;
using Unchecked = Writers<UncheckedWrite>;

// The texture argument: a texture index, -1 for none, or a texture page item handle, each as a
// number or as the pointer value the sprite and background texture functions return.
GPUTexture* TextureArg(RValue* args, int index) {
  // Kept at 64 bits because the value may be a pointer, which an int32 would cut short.
  const int64_t handle = static_cast<int64_t>(Arg_GetPtrOrNumber(args, index));
  if (Texture_HandleIsIndex(handle)) {
    return handle >= 0 && Texture_Exists(static_cast<int32_t>(handle)) ? Texture_GetTexture(static_cast<int32_t>(handle))
                                                                       : nullptr;
  }
  const TexturePageItem* item = TexturePageItem_FromHandle(handle);
  // A page item is resolved to the texture of the page it lies on; an unknown handle gives no
  // texture.
  return item != nullptr ? Texture_GetTexture(item->texturePage) : nullptr;
}

// The result is -1 on success as well as on failure, so a script learns of a problem only through
// the reported error.
KW_BUILTIN(F_VertexSubmit) {
  RValue_SetReal(result, -1);
  if (argc != 3) {
    Fatal("vertex_submit: Illegal argument count");
    return;
  }
  // The type first: an object's valueOf is script code that may delete the buffer.
  const int32_t type = Arg_GetInt32(args, 1);
  VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (b == nullptr) {
    Fatal("vertex_submit: Illegal vertex buffer specified.");
    return;
  }
  // format is -1 until the buffer has been finished, so there is no layout to draw it with yet.
  if (b->format == -1) {
    Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    return;
  }
  // A frozen buffer accepts types 1 to 5 and any other buffer 1 to 6, so type 6 is an error only
  // once the buffer is frozen.
  if (type < 1 || type > (b->frozen ? 5 : 6)) {
    Fatal("vertex_submit: Primitive type error.");
    return;
  }
  const char* error = VertexBuffer_Submit(b, type, TextureArg(args, 2));
  // VertexBuffer_Submit answers with a message when it fails and null when it succeeds.
  if (error != nullptr) Fatal(error);
}

KW_BUILTIN(F_VertexSubmitUnchecked) {
  RValue_SetReal(result, -1);
  // Extra arguments are accepted here; only too few stop the call.
  if (argc < 3) return;
  const int32_t type = Arg_GetInt32(args, 1);
  VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  // Unchecked for the script's sake, never for memory's: nothing to draw is skipped.
  if (b == nullptr || b->format == -1 || type < 1 || type > 6) return;
  VertexBuffer_Submit(b, type, TextureArg(args, 2));
}

KW_BUILTIN(F_VertexFreeze) {
  RValue_SetReal(result, -1);
  if (argc != 1) {
    Fatal("vertex_freeze: Illegal argument count");
    return;
  }
  VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  // Freezing happens once: a second call on the same buffer is reported as an illegal buffer.
  if (b == nullptr || b->frozen) {
    Fatal("vertex_freeze: Illegal vertex buffer specified.");
    return;
  }
  // A buffer still being built has to be ended first, since freezing would fix it with its last
  // vertex possibly incomplete.
  if (b->writingFormat != -1) {
    Fatal("vertex_freeze: must end the vertex builder first");
    return;
  }
  VertexBuffer_Freeze(b);
}

// Skips the same unsuitable buffers as F_VertexFreeze, but without a message.
KW_BUILTIN(F_VertexFreezeUnchecked) {
  RValue_SetReal(result, -1);
  if (argc < 1) return;
  VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (b == nullptr || b->frozen || b->writingFormat != -1) return;
  VertexBuffer_Freeze(b);
}

KW_BUILTIN(F_VertexBegin) {
  KW_NEED_ARGS(2);
  VertexBuffer_Begin(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

KW_BUILTIN(F_VertexEnd) {
  KW_NEED_ARGS(1);
  VertexBuffer_End(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_VertexCreateBuffer) {
  if (argc != 0) {
    Fatal("vertex_create_buffer: Illegal argument count");
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, VertexBuffer_Create(kVertexBufferDefaultSize));
}

KW_BUILTIN(F_VertexCreateBufferExt) {
  KW_NEED_ARGS(1);
  uint32_t size = Arg_GetUInt32(args, 0);
  // Small requests, 0 included, are raised to the minimum instead of being refused.
  if (size < kVertexBufferMinimumSize) size = kVertexBufferMinimumSize;
  RValue_SetReal(result, VertexBuffer_Create(size));
}

// The checks both copies from a buffer share; the source buffer and format, or false. All
// wantArgs arguments are read into `numbers` before the buffer is taken: converting an object
// runs script code, which may delete the buffer.
bool FromBufferChecks(int argc, RValue* args, int wantArgs, const char* name, int32_t* numbers, IBuffer** source,
                      const VertexFormatRecord** format) {
  char text[160];
  if (argc != wantArgs) {
    std::snprintf(text, sizeof text, "%s: Illegal argument count", name);
    Fatal(text);
    return false;
  }
  // The numbers array must have room for wantArgs values. In both callers entry 0 is the source
  // buffer and entry 1 the format.
  for (int i = 0; i < wantArgs; ++i) numbers[i] = Arg_GetInt32(args, i);
  *source = Buffer_Get(numbers[0]);
  if (*source == nullptr) {
    std::snprintf(text, sizeof text, "%s: specified buffer doesn't exists", name);
    Fatal(text);
    return false;
  }
  *format = VertexFormat_Find(numbers[1]);
  if (*format == nullptr) {
    std::snprintf(text, sizeof text, "%s: specified vertex format doesn't exist", name);
    Fatal(text);
    return false;
  }
  return true;
}

// A closed buffer of the format holding `bytes` bytes written; -1 (reported) when none was made.
int32_t NewFilled(const char* name, const VertexFormatRecord* f, uint32_t capacity, int32_t bytes, int32_t count) {
  const int32_t index = VertexBuffer_Create(capacity);
  // Looking the new index up again also covers a failed creation, which shows as a null record.
  VertexBufferRecord* b = VertexBuffer_Get(index);
  if (b == nullptr) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: could not create vertex buffer", name);
    Fatal(text);
    return -1;
  }
  // Setting format while writingFormat is -1 puts the buffer in the finished state that
  // vertex_submit and vertex_freeze ask for, with no vertex_begin or vertex_end. The caller still
  // has to copy the bytes in.
  b->format = f->id;
  b->writingFormat = -1;
  b->writeOffset = bytes;
  b->vertexCount = count;
  b->elementCounter = 0;
  b->elementsPerVertex = static_cast<int32_t>(f->elements.size());
  return index;
}

KW_BUILTIN(F_VertexCreateBufferFromBuffer) {
  RValue_SetReal(result, -1);
  const char* name = "vertex_create_buffer_from_buffer";
  IBuffer* source = nullptr;
  const VertexFormatRecord* f = nullptr;
  int32_t numbers[2];
  if (!FromBufferChecks(argc, args, 2, name, numbers, &source, &f)) return;
  // Only the used part of the source is taken; an empty source gives a valid buffer with no
  // vertices.
  const int32_t used = source->m_UsedSize > 0 && source->m_pData != nullptr ? source->m_UsedSize : 0;
  const uint32_t capacity = used > static_cast<int32_t>(kVertexBufferMinimumSize) ? static_cast<uint32_t>(used)
                                                                                  : kVertexBufferMinimumSize;
  // The count is rounded down to whole vertices: 50 used bytes at a stride of 20 give 2 vertices,
  // though all 50 bytes are copied. A stride of 0 gives 0 and avoids the division.
  const int32_t index = NewFilled(name, f, capacity, used, f->stride > 0 ? used / f->stride : 0);
  VertexBufferRecord* b = VertexBuffer_Get(index);
  // The capacity is never below used, so the copy fits.
  if (b != nullptr && used > 0) std::memcpy(b->data, source->m_pData, static_cast<size_t>(used));
  RValue_SetReal(result, index);
}

KW_BUILTIN(F_VertexCreateBufferFromBufferExt) {
  RValue_SetReal(result, -1);
  const char* name = "vertex_create_buffer_from_buffer_ext";
  IBuffer* source = nullptr;
  const VertexFormatRecord* f = nullptr;
  int32_t numbers[4];
  if (!FromBufferChecks(argc, args, 4, name, numbers, &source, &f)) return;
  const int32_t offset = numbers[2];
  const int32_t count = numbers[3];
  // Multiplied in 64 bits so that a large count is caught and does not wrap: a stride of 24 and a
  // count of 100000000 make 2400000000, which is over the limit of 2147483647.
  const int64_t bytes = static_cast<int64_t>(f->stride) * count;
  if (count < 0 || bytes > 0x7FFFFFFF) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: could not create vertex buffer", name);
    Fatal(text);
    return;
  }
  const int32_t index = NewFilled(name, f, static_cast<uint32_t>(bytes), static_cast<int32_t>(bytes), count);
  VertexBufferRecord* b = VertexBuffer_Get(index);
  if (b != nullptr && bytes > 0) {
    // The offset is in bytes and is measured against the source's full m_Size, not its used size
    // as in the plain version. Wraps() tells the copy whether the source is of the wrapping kind.
    Buffer_CopyMemory(b->data, static_cast<int32_t>(bytes), source->m_pData, source->m_Size, offset,
                      static_cast<int32_t>(bytes), 0, false, source->Wraps());
  }
  RValue_SetReal(result, index);
}

KW_BUILTIN(F_VertexGetNumber) {
  // Failures give 0 here, not the -1 most routines of this group use.
  RValue_SetReal(result, 0);
  if (argc != 1) {
    Fatal("vertex_get_number: Illegal argument count");
    return;
  }
  const VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (b == nullptr) {
    Fatal("vertex_get_number: specified vertex buffer doesn't exists");
    return;
  }
  // Checked writes raise this count only when a vertex is complete, so a half-written vertex is
  // not included.
  RValue_SetReal(result, b->vertexCount);
}

KW_BUILTIN(F_VertexGetBufferSize) {
  KW_NEED_ARGS(1);
  const VertexBufferRecord* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (b == nullptr) {
    VM_Error("Vertex Buffer index is out of range");
    RValue_SetReal(result, -1);
    return;
  }
  // The space allocated, not the bytes written; it can grow when a checked write reserves more.
  RValue_SetReal(result, b->capacity);
}

KW_BUILTIN(F_VertexDeleteBuffer) {
  RValue_SetReal(result, -1);
  if (argc != 1) {
    Fatal("vertex_delete_buffer: Illegal argument count");
    return;
  }
  const int32_t index = Arg_GetInt32(args, 0);
  // Checked first so that deleting twice is reported. The result stays -1 after a successful
  // delete too.
  if (VertexBuffer_Get(index) == nullptr) {
    Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
    return;
  }
  VertexBuffer_Delete(index);
}

// The names xyl_release_mode swaps between the two sets.
struct AccessorRow {
  const char* name;
  BuiltinRoutine checked;
  BuiltinRoutine unchecked;
};
// Each name here must also be in kRows, since the swap goes by name. Both spellings of colour need
// their own row, or one of them would stay in the old set.
const AccessorRow kAccessors[] = {
    {"vertex_position", Checked::Position, Unchecked::Position},
    {"vertex_position_3d", Checked::Position3D, Unchecked::Position3D},
    {"vertex_colour", Checked::Colour, Unchecked::Colour},
    {"vertex_color", Checked::Colour, Unchecked::Colour},
    {"vertex_argb", Checked::Argb, Unchecked::Argb},
    {"vertex_texcoord", Checked::Texcoord, Unchecked::Texcoord},
    {"vertex_normal", Checked::Normal, Unchecked::Normal},
    {"vertex_float1", Checked::Float1, Unchecked::Float1},
    {"vertex_float2", Checked::Float2, Unchecked::Float2},
    {"vertex_float3", Checked::Float3, Unchecked::Float3},
    {"vertex_float4", Checked::Float4, Unchecked::Float4},
    {"vertex_ubyte4", Checked::Ubyte4, Unchecked::Ubyte4},
    {"vertex_submit", F_VertexSubmit, F_VertexSubmitUnchecked},
    {"vertex_freeze", F_VertexFreeze, F_VertexFreezeUnchecked},
};

// Lists the checked routines, which makes them the default. For the writers the number must equal
// the argCount in their ElementWrite, or CheckedWrite rejects the calls.
const BuiltinRow kRows[] = {
    {"vertex_position", Checked::Position, 3},
    {"vertex_position_3d", Checked::Position3D, 4},
    {"vertex_colour", Checked::Colour, 3},
    {"vertex_color", Checked::Colour, 3},
    {"vertex_argb", Checked::Argb, 2},
    {"vertex_texcoord", Checked::Texcoord, 3},
    {"vertex_normal", Checked::Normal, 4},
    {"vertex_float1", Checked::Float1, 2},
    {"vertex_float2", Checked::Float2, 3},
    {"vertex_float3", Checked::Float3, 4},
    {"vertex_float4", Checked::Float4, 5},
    {"vertex_ubyte4", Checked::Ubyte4, 5},
    {"vertex_submit", F_VertexSubmit, 3},
    {"vertex_freeze", F_VertexFreeze, 1},
    {"vertex_create_buffer", F_VertexCreateBuffer, 0},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, 1},
    {"vertex_begin", F_VertexBegin, 2},
    {"vertex_end", F_VertexEnd, 1},
    {"vertex_get_number", F_VertexGetNumber, 1},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, 1},
};

}  // namespace

void VertexBuffer_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

// Goes through all the swappable names in one pass, so writers, submit and freeze are always from
// the same set. It can be called again with the other value to switch back.
void VertexBuffer_SelectAccessors(bool checked) {
  for (const AccessorRow& row : kAccessors) Code_Function_Replace(row.name, checked ? row.checked : row.unchecked);
}
