// The buffer built-ins: the script face of the buffer table. A bad index is the fatal
// "Illegal Buffer Index %d"; the buffer operations themselves raise nothing.
#include "runner/Function/Function_Buffer.h"

#include <algorithm>
#include <cmath>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/BufferAsync.h"
#include "runner/Buffer/BufferNumber.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Platform/MemoryManager.h"

namespace {

[[gnu::noinline, gnu::cold]] void ReportIllegalIndex(int32_t index) { VM_Error("Illegal Buffer Index %d", index); }

// The buffer of argument i, or null after the fatal report.
inline IBuffer* CheckedBuffer(RValue* args, int i) {
  const int32_t index = Arg_GetInt32(args, i);
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) [[unlikely]] ReportIllegalIndex(index);
  return buffer;
}

// Keeps a buffer from buffer_delete while its built-in still converts the other arguments: an
// object's valueOf or toString is script code, and deleting the buffer there would free it
// under the built-in. Such a delete is refused as for any buffer in use.
class BufferHold {
 public:
  explicit BufferHold(IBuffer* buffer) : buffer_(buffer) {
    if (buffer_ != nullptr) ++buffer_->m_UseCount;
  }
  ~BufferHold() {
    if (buffer_ != nullptr) --buffer_->m_UseCount;
  }
  BufferHold(const BufferHold&) = delete;
  BufferHold& operator=(const BufferHold&) = delete;

 private:
  IBuffer* buffer_;
};

// buffer_exists and the type queries: no error for any argument.
IBuffer* QuietBuffer(const RValue* arg) {
  double number = 0;
  switch (RValue_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      number = arg->val;
      break;
    case VALUE_INT32:
      number = arg->v32;
      break;
    case VALUE_INT64:
      number = static_cast<double>(arg->v64);
      break;
    case VALUE_STRING: {
      const char* text = RValue_GetText(arg);
      if (text == nullptr || !String_ParseReal(text, &number)) return nullptr;
      break;
    }
    default:
      return nullptr;
  }
  if (!(number > -1.0 && number < 2147483648.0)) return nullptr;
  return Buffer_Get(static_cast<int32_t>(number));
}

// A read that failed past the end (result -3) is reported and answers 0.
[[gnu::noinline, gnu::cold]] void ReportOutsideRead(RValue* result) {
  if (RValue_Kind(result) != VALUE_REAL || result->val != -3.0) return;
  VM_Error("Attempting to read from outside the buffer, returning 0");
  RValue_SetReal(result, 0.0);
}

KW_BUILTIN(F_buffer_create) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, -1.0);
  const int32_t size = Arg_GetInt32(args, 0);
  const int32_t type = Arg_GetInt32(args, 1);
  const int32_t alignment = Arg_GetInt32(args, 2);
  if (size < 0) {
    VM_Error("buffer_create: Illegal size %d", size);
    return;
  }
  if (alignment < 1 || alignment > 1024) {
    VM_Error("buffer_create: Illegal alignment size %d", alignment);
    return;
  }
  RValue_SetReal(result, Buffer_Create(size, type, alignment));
}

KW_BUILTIN(F_buffer_delete) {
  KW_NEED_ARGS(1);
  Buffer_DeleteUnlessHeld(Arg_GetInt32(args, 0));
}

[[gnu::noinline]] KW_BUILTIN(F_buffer_write_general) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) {
    RValue_SetReal(result, -1.0);
    return;
  }
  const BufferHold hold(buffer);
  RValue_SetReal(result, buffer->Write(Arg_GetInt32(args, 1), &args[2]));
}

[[gnu::noinline]] KW_BUILTIN(F_buffer_read_general) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) {
    RValue_SetReal(result, 0.0);
    return;
  }
  const BufferHold hold(buffer);
  // Every Read sets the result.
  const int32_t code = buffer->Read(Arg_GetInt32(args, 1), result);
  if (code < 0) [[unlikely]] ReportOutsideRead(result);
}

// The common write and read, decided before anything else and calling nothing: number
// arguments, a result holding nothing, and a buffer whose Write and Read are IBuffer's (only a
// fast buffer has its own, and the table makes one for kind 3 only) in the case IBuffer's inline
// path takes. Any other call goes whole to the general built-in, with the same results and reports.

// Below 2^31 in magnitude the truncation is the 32-bit conversion's; a negative index then finds
// no buffer and a negative type no case.
inline bool IsSmallInteger(double d) { return std::fabs(d) < 2147483648.0; }

inline IBuffer* CommonCaseBuffer(RValue* result, const RValue* args, uint32_t kinds) {
  if ((kinds & VALUE_KIND_MASK) != VALUE_REAL || !buffer_number::HoldsNothing(result)) return nullptr;
  if (!IsSmallInteger(args[0].val) || !IsSmallInteger(args[1].val)) return nullptr;
  IBuffer* buffer = Buffer_Get(static_cast<int32_t>(args[0].val));
  // Neither a fast buffer nor a wrap buffer (which the inline path leaves over anyway).
  if (buffer == nullptr || static_cast<uint32_t>(buffer->m_Type) - eBuffer_Wrap < 2u) return nullptr;
  return buffer;
}

KW_BUILTIN(F_buffer_write) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CommonCaseBuffer(result, args, args[0].kind | args[1].kind | args[2].kind);
  if (buffer != nullptr && buffer_number::TryWrite(buffer, static_cast<int32_t>(args[1].val), args[2].val)) {
    result->val = 0.0;
    result->flags = 0;
    result->kind = VALUE_REAL;
    return;
  }
  F_buffer_write_general(result, self, other, argc, args);
}

KW_BUILTIN(F_buffer_read) {
  KW_NEED_ARGS(2);
  IBuffer* buffer = CommonCaseBuffer(result, args, args[0].kind | args[1].kind);
  if (buffer != nullptr && buffer_number::TryRead(buffer, static_cast<int32_t>(args[1].val), result)) return;
  F_buffer_read_general(result, self, other, argc, args);
}

KW_BUILTIN(F_buffer_poke) {
  KW_NEED_ARGS(4);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Poke(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

KW_BUILTIN(F_buffer_peek) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Peek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), result);
}

KW_BUILTIN(F_buffer_seek) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, -1.0);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  RValue_SetReal(result, buffer->Seek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

KW_BUILTIN(F_buffer_save) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0.0);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->SaveToFile(Arg_GetString(args, 1), 0, -1);
}

KW_BUILTIN(F_buffer_save_ext) {
  KW_NEED_ARGS(4);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->SaveToFile(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

KW_BUILTIN(F_buffer_load) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  const char* name = Arg_GetString(args, 0);
  auto* buffer = new Buffer_Standard();
  if (buffer->LoadFromFile(name, 0, -1, 0) == 0) {
    delete buffer;
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
    return;
  }
  RValue_SetReal(result, Buffer_Adopt(buffer));
}

KW_BUILTIN(F_buffer_load_ext) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->LoadFromFile(Arg_GetString(args, 1), 0, -1, Arg_GetInt32(args, 2));
}

KW_BUILTIN(F_buffer_load_partial) {
  KW_NEED_ARGS(5);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->LoadFromFile(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

KW_BUILTIN(F_buffer_copy) {
  KW_NEED_ARGS(5);
  RValue_SetReal(result, 0.0);
  const int32_t sourceIndex = Arg_GetInt32(args, 0);
  const int32_t destIndex = Arg_GetInt32(args, 3);
  IBuffer* source = Buffer_Get(sourceIndex);
  if (source == nullptr) {
    VM_Error("Illegal Source Buffer Index %d", sourceIndex);
    return;
  }
  IBuffer* dest = Buffer_Get(destIndex);
  if (dest == nullptr) {
    VM_Error("Illegal Destination Buffer Index %d", destIndex);
    return;
  }
  if (sourceIndex == destIndex) {
    VM_Error("Source and Destination buffers can't be the same");
    return;
  }
  const BufferHold holdSource(source), holdDest(dest);
  source->CopyTo(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), dest, Arg_GetInt32(args, 4));
}

KW_BUILTIN(F_buffer_exists) {
  KW_NEED_ARGS(1);
  RValue_SetBool(result, QuietBuffer(&args[0]) != nullptr);
}

KW_BUILTIN(F_buffer_get_type) {
  KW_NEED_ARGS(1);
  const IBuffer* buffer = QuietBuffer(&args[0]);
  RValue_SetReal(result, buffer != nullptr ? buffer->m_Type : -1);
}

KW_BUILTIN(F_buffer_get_alignment) {
  KW_NEED_ARGS(1);
  const IBuffer* buffer = QuietBuffer(&args[0]);
  RValue_SetReal(result, buffer != nullptr ? buffer->m_Alignment : -1);
}

KW_BUILTIN(F_buffer_fill) {
  KW_NEED_ARGS(5);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Fill(Arg_GetInt32(args, 1), Arg_GetInt32(args, 4), Arg_GetInt32(args, 2), &args[3], -1, true);
}

KW_BUILTIN(F_buffer_get_size) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  RValue_SetReal(result, buffer->m_Size);
}

KW_BUILTIN(F_buffer_tell) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  RValue_SetReal(result, buffer->m_Position);
}

KW_BUILTIN(F_buffer_resize) {
  KW_NEED_ARGS(2);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  // A buffer sound plays the block where it lies: a new block would free it under the mixer.
  if (buffer->m_SoundUseCount > 0) {
    VM_Error("Cannot resize buffer, it's in use by %d sounds", buffer->m_SoundUseCount);
    return;
  }
  buffer->Resize(Arg_GetInt32(args, 1));
}

KW_BUILTIN(F_buffer_md5) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Md5(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

KW_BUILTIN(F_buffer_sha1) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Sha1(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

KW_BUILTIN(F_buffer_base64_encode) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Base64Encode(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

KW_BUILTIN(F_buffer_base64_decode) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  const char* text = Arg_GetString(args, 0);
  auto* buffer = new Buffer_Standard();
  if (buffer->Base64Decode(text, 0, -1) == 0) {
    delete buffer;
    return;
  }
  RValue_SetReal(result, Buffer_Adopt(buffer));
}

KW_BUILTIN(F_buffer_base64_decode_ext) {
  KW_NEED_ARGS(3);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  buffer->Base64Decode(Arg_GetString(args, 1), Arg_GetInt32(args, 2), -1);
}

KW_BUILTIN(F_buffer_sizeof) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Buffer_TypeSize(Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_buffer_get_address) {
  KW_NEED_ARGS(1);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  RValue_SetPtr(result, buffer->m_pData);
}

// buffer_get_surface and buffer_set_surface: buffer, surface, mode, offset, modulo. Where the rows
// go comes from the script, so a place that does not fit is reported, never clipped.
void SurfaceCopy(RValue* args, const char* name, bool get) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (buffer == nullptr) return;
  const BufferHold hold(buffer);
  // Every argument is read before the surface is looked for: a conversion may free it.
  const int32_t surface = Arg_GetInt32(args, 1), mode = get ? Arg_GetInt32(args, 2) : 0;
  const int32_t offset = Arg_GetInt32(args, 3), modulo = Arg_GetInt32(args, 4);
  if (!Surface_Exists(surface)) {
    VM_Error("surface does not exist %d", surface);
    return;
  }
  const int32_t done =
      get ? buffer->GetSurface(surface, mode, offset, modulo) : buffer->SetSurface(surface, offset, modulo);
  const SurfaceRecord* r = Surface_Get(surface);
  const int64_t rows = r->height, rowBytes = static_cast<int64_t>(r->width) * 4;
  switch (done) {
    case 0:
      break;
    case eBufferSurface_NoSurface:
      VM_Error("%s: surface %d has no pixels", name, surface);
      break;
    case eBufferSurface_BadPlace:
      VM_Error("%s: illegal offset %d or modulo %d for a buffer of %d bytes", name, offset, modulo, buffer->m_Size);
      break;
    case eBufferSurface_TooSmall: {
      // Only reading the surface into the buffer leaves a gap after each row.
      const int64_t gap = get ? modulo : 0;
      VM_Error("%s: buffer too small: %lld bytes needed from offset %d, the buffer has %d", name,
               static_cast<long long>((rowBytes + gap) * rows - gap), offset, buffer->m_Size);
      break;
    }
    default:
      VM_Error("%s: the surface's pixels could not be copied", name);
      break;
  }
}

KW_BUILTIN(F_buffer_get_surface) {
  KW_NEED_ARGS(5);
  SurfaceCopy(args, "buffer_get_surface", true);
}

KW_BUILTIN(F_buffer_set_surface) {
  KW_NEED_ARGS(5);
  SurfaceCopy(args, "buffer_set_surface", false);
}

// ---- buffers from vertex buffers ----------------------------------------------------------------

// The messages of one of the three vertex-buffer built-ins, one per check in the order they run;
// a null text: the built-in makes no such check.
struct VertexSourceChecks {
  const char* missing;
  const char* frozen;
  const char* empty;
  const char* alignment;
  const char* count;
  const char* start;
  const char* format;
};

// The vertices a built-in copies: from the first asked for, cut to those there are.
struct VertexBytes {
  const uint8_t* data = nullptr;
  int32_t size = 0;
};

// Runs the checks in order and reports the first that fails as a non-fatal runtime error.
// `first` and `count` of -1: every vertex.
bool CheckVertexSource(const VertexSourceChecks& c, int32_t vertexBuffer, int32_t alignment, int32_t first,
                       int32_t count, VertexBytes* out) {
  auto fail = [](const char* text) {
    Error_ReportRuntime(text, false);
    return false;
  };
  const VertexBufferRecord* b = VertexBuffer_Get(vertexBuffer);
  if (b == nullptr) return fail(c.missing);
  if (b->frozen) return fail(c.frozen);
  if (b->vertexCount <= 0 || b->format == -1) return fail(c.empty);
  if (c.alignment != nullptr && (alignment < 1 || alignment > 1024)) return fail(c.alignment);
  if (c.count != nullptr && count < 1) return fail(c.count);
  if (c.start != nullptr && (first < 0 || first >= b->vertexCount)) return fail(c.start);
  const VertexFormatRecord* f = VertexFormat_Find(b->format);
  if (f == nullptr || f->stride <= 0) return fail(c.format);
  if (c.count == nullptr) {
    first = 0;
    count = b->vertexCount;
  }
  count = std::min(count, b->vertexCount - first);
  // Never past the bytes written, whatever the counts say.
  const int64_t start = int64_t{f->stride} * first;
  const int64_t size = std::min<int64_t>(int64_t{f->stride} * count, b->writeOffset - start);
  if (b->data == nullptr || size <= 0) return fail(c.empty);
  out->data = b->data + start;
  out->size = static_cast<int32_t>(size);
  return true;
}

// A new buffer of the type and alignment holding the bytes from offset 0; its index, or -1 after
// `failed` is reported.
void NewBufferFrom(RValue* result, const VertexBytes& bytes, int32_t type, int32_t alignment, const char* failed) {
  const int32_t index = Buffer_Create(bytes.size, type, alignment);
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) {
    Error_ReportRuntime(failed, false);
    return;
  }
  RValue_SetReal(result, index);
  Buffer_CopyMemoryIn(buffer, bytes.data, bytes.size, 0, bytes.size, 0, true, buffer->Wraps(), false);
}

KW_BUILTIN(F_buffer_create_from_vertex_buffer) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, -1.0);
  static constexpr VertexSourceChecks kChecks = {
      "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.",
      "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer.",
      "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer.",
      "buffer_create_from_vertex_buffer: Illegal alignment size",
      nullptr,
      nullptr,
      // Not one of the built-in's own checks: without a format there is no vertex size.
      "buffer_create_from_vertex_buffer: vertex format is invalid.",
  };
  // Every argument is read before the vertices are taken: converting an object runs script code,
  // which may delete the vertex buffer.
  const int32_t vertexBuffer = Arg_GetInt32(args, 0), type = Arg_GetInt32(args, 1);
  const int32_t alignment = Arg_GetInt32(args, 2);
  VertexBytes bytes;
  if (!CheckVertexSource(kChecks, vertexBuffer, alignment, -1, -1, &bytes)) return;
  NewBufferFrom(result, bytes, type, alignment, "buffer_create_from_vertex_buffer: Error occurred created buffer");
}

KW_BUILTIN(F_buffer_create_from_vertex_buffer_ext) {
  KW_NEED_ARGS(5);
  RValue_SetReal(result, -1.0);
  static constexpr VertexSourceChecks kChecks = {
      "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist.",
      "buffer_create_from_vertex_buffer_ext: Can't create buffer from frozen vertex buffer.",
      "buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer.",
      "buffer_create_from_vertex_buffer_ext: Illegal alignment size",
      "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.",
      "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.",
      "buffer_create_from_vertex_buffer_ext: vertex format is invalid.",
  };
  const int32_t vertexBuffer = Arg_GetInt32(args, 0), type = Arg_GetInt32(args, 1);
  const int32_t alignment = Arg_GetInt32(args, 2), first = Arg_GetInt32(args, 3), count = Arg_GetInt32(args, 4);
  VertexBytes bytes;
  if (!CheckVertexSource(kChecks, vertexBuffer, alignment, first, count, &bytes)) return;
  NewBufferFrom(result, bytes, type, alignment, "buffer_create_from_vertex_buffer_ext: Error occurred created buffer");
}

KW_BUILTIN(F_buffer_copy_from_vertex_buffer) {
  KW_NEED_ARGS(5);
  static constexpr VertexSourceChecks kChecks = {
      "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index",
      "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer.",
      "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer.",
      nullptr,
      "buffer_copy_from_vertex_buffer: Specified number of verts invalid.",
      "buffer_copy_from_vertex_buffer: Specified start vertex out of range.",
      "buffer_copy_from_vertex_buffer: vertex format is invalid.",
  };
  const int32_t vertexBuffer = Arg_GetInt32(args, 0), first = Arg_GetInt32(args, 1), count = Arg_GetInt32(args, 2);
  const int32_t destIndex = Arg_GetInt32(args, 3), destOffset = Arg_GetInt32(args, 4);
  VertexBytes bytes;
  if (!CheckVertexSource(kChecks, vertexBuffer, 1, first, count, &bytes)) return;
  IBuffer* dest = Buffer_Get(destIndex);
  if (dest == nullptr) {
    Error_ReportRuntime("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index", false);
    return;
  }
  Buffer_CopyMemoryIn(dest, bytes.data, bytes.size, 0, bytes.size, destOffset, true, dest->Wraps(), false);
}

// A new block from Compress or Decompress becomes a fixed buffer that owns it.
void AdoptBlock(RValue* result, uint8_t* block, int32_t size) {
  if (block != nullptr && size > 0) {
    RValue_SetReal(result, Buffer_CreateFromMemory(block, size, true));
  } else if (block != nullptr) {
    MemoryManager_Free(block);
  }
}

KW_BUILTIN(F_buffer_compress) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, -1.0);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (buffer == nullptr) {
    Error_ReportRuntime("Error in buffer_compress(): Illegal Buffer Index", false);
    return;
  }
  const BufferHold hold(buffer);
  int32_t size = 0;
  uint8_t* block = buffer->Compress(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &size);
  AdoptBlock(result, block, size);
}

KW_BUILTIN(F_buffer_decompress) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1.0);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (buffer == nullptr) {
    Error_ReportRuntime("Error in buffer_decompress(): Illegal Buffer Index", false);
    return;
  }
  int32_t size = 0;
  uint8_t* block = buffer->Decompress(&size);
  AdoptBlock(result, block, size);
}

KW_BUILTIN(F_buffer_save_async) {
  KW_NEED_ARGS(4);
  RValue_SetReal(result, -1.0);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  RValue_SetReal(result, Buffer_SaveAsync(index, name, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3)));
}

KW_BUILTIN(F_buffer_load_async) {
  KW_NEED_ARGS(4);
  RValue_SetReal(result, -1.0);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  RValue_SetReal(result, Buffer_LoadAsync(index, name, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3)));
}

KW_BUILTIN(F_buffer_async_group_begin) {
  KW_NEED_ARGS(1);
  Buffer_AsyncGroupBegin(Arg_GetString(args, 0));
}

KW_BUILTIN(F_buffer_async_group_end) {
  RValue_SetReal(result, -1.0);
  RValue_SetReal(result, Buffer_AsyncGroupEnd());
}

KW_BUILTIN(F_buffer_async_group_option) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0.0);
  RValue_SetReal(result, Buffer_AsyncGroupOption(Arg_GetString(args, 0), &args[1]));
}

// In the family's fixed order. The vertex-buffer copies join this table with the module they need.
const BuiltinRow kRows[] = {
    {"buffer_create", F_buffer_create, 3},
    {"buffer_delete", F_buffer_delete, 1},
    {"buffer_write", F_buffer_write, 3},
    {"buffer_read", F_buffer_read, 2},
    {"buffer_poke", F_buffer_poke, 4},
    {"buffer_peek", F_buffer_peek, 3},
    {"buffer_seek", F_buffer_seek, 3},
    {"buffer_save", F_buffer_save, 2},
    {"buffer_save_ext", F_buffer_save_ext, 4},
    {"buffer_load", F_buffer_load, 1},
    {"buffer_load_ext", F_buffer_load_ext, 3},
    {"buffer_load_partial", F_buffer_load_partial, 5},
    {"buffer_save_async", F_buffer_save_async, 4},
    {"buffer_load_async", F_buffer_load_async, 4},
    {"buffer_async_group_begin", F_buffer_async_group_begin, 1},
    {"buffer_async_group_end", F_buffer_async_group_end, 0},
    {"buffer_async_group_option", F_buffer_async_group_option, 2},
    {"buffer_copy", F_buffer_copy, 5},
    {"buffer_exists", F_buffer_exists, 1},
    {"buffer_get_type", F_buffer_get_type, 1},
    {"buffer_get_alignment", F_buffer_get_alignment, 1},
    {"buffer_fill", F_buffer_fill, 5},
    {"buffer_get_size", F_buffer_get_size, 1},
    {"buffer_tell", F_buffer_tell, 1},
    {"buffer_resize", F_buffer_resize, 2},
    {"buffer_md5", F_buffer_md5, 3},
    {"buffer_sha1", F_buffer_sha1, 3},
    {"buffer_base64_encode", F_buffer_base64_encode, 3},
    {"buffer_base64_decode", F_buffer_base64_decode, 1},
    {"buffer_base64_decode_ext", F_buffer_base64_decode_ext, 3},
    {"buffer_sizeof", F_buffer_sizeof, 1},
    {"buffer_get_address", F_buffer_get_address, 1},
    {"buffer_get_surface", F_buffer_get_surface, 5},
    {"buffer_set_surface", F_buffer_set_surface, 5},
    {"buffer_create_from_vertex_buffer", F_buffer_create_from_vertex_buffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_buffer_create_from_vertex_buffer_ext, 5},
    {"buffer_copy_from_vertex_buffer", F_buffer_copy_from_vertex_buffer, 5},
    {"buffer_compress", F_buffer_compress, 3},
    {"buffer_decompress", F_buffer_decompress, 1},
};

}  // namespace

void Buffer_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
