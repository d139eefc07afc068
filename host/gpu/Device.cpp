/*
 * Builds a graphics device, the objects it creates and the context that binds state, draws, copies
 * and maps, on top of a Backend chosen at creation. Device's Create methods ask the fault injector
 * first, then validate, build the object and end in Finish, which logs the result and either hands
 * the object over or releases it. Context setters keep references in the PipelineState owned by
 * the device, and the draws read it from there. Resources with bytes_ are served here in CPU
 * memory; others go to the back end. Most Context methods return nothing, so a refused call shows
 * up only in the recorder.
 */
#include "host/gpu/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>

#include "host/gpu/Backend.h"
#include "host/gpu/FormatInfo.h"
#include "host/gpu/PipelineState.h"
#include "host/gpu/Recorder.h"
#include "host/gpu/SwapChain.h"

namespace host::gpu {

namespace {

// CreateDevice reads this once per call and the device keeps the kind it was built with, so
// SetBackend affects only devices created afterwards.
BackendKind g_backend = BackendKind::kOpenGL;

// Limit for either side of a texture. Halving 16384 down to 1 gives 15 levels, which keeps the
// one-bit-per-level shifts in Map and Unmap inside 32 bits.
constexpr uint32_t kMaxTextureSide = 16384;

// Checks that usage, bind flags and CPU access agree. Dynamic resources need write access alone
// and at least one bind flag; staging resources are the reverse, with no bind flags and some CPU
// access. Immutable ones can't be filled later, so they must come with initial data.
bool ValidUsage(Usage usage, uint32_t bind, uint32_t cpu, bool hasInitial) {
  // Unknown CPU bits are refused first, so the cases below only have to compare the two known
  // ones.
  if ((cpu & ~(kCpuAccessRead | kCpuAccessWrite)) != 0) return false;
  switch (usage) {
    case Usage::kDefault:
      return cpu == 0;
    case Usage::kImmutable:
      return cpu == 0 && hasInitial;
    case Usage::kDynamic:
      return cpu == kCpuAccessWrite && bind != 0;
    case Usage::kStaging:
      return bind == 0 && cpu != 0;
  }
  // Reached when the caller passes a number that is no enumerator of Usage.
  return false;
}

// Decides whether a resource lives in bytes_ or in the back end. Staging resources stay in CPU
// memory with either back end; the rest do so only when the back end asks for it. The Context
// methods later test bytes_ for null instead of asking again.
bool CpuBacked(Device& device, Usage usage) {
  return usage == Usage::kStaging || device.backend().CpuResources();
}

// The length test is strict, so the name and its terminator fit a buffer of kMaxNameLength and
// CopyName doesn't shorten a name that passed here.
bool ValidName(const char* name) {
  return name != nullptr && name[0] != '\0' && std::strlen(name) < kMaxNameLength;
}

// The destination must hold kMaxNameLength chars. strncpy writes no terminator when the source
// fills the space, hence the explicit one in the last position.
void CopyName(char* dst, const char* src) {
  std::strncpy(dst, src, kMaxNameLength - 1);
  dst[kMaxNameLength - 1] = '\0';
}

// Works on the numeric value because the valid range has a gap: 1 to 11, 14 and 15 pass, while 0,
// 12, 13 and 16 fail. With alpha set, 3, 4, 9 and 10 fail as well.
bool ValidBlend(Blend b, bool alpha) {
  const uint32_t v = static_cast<uint32_t>(b);
  if (!((v >= 1 && v <= 11) || v == 14 || v == 15)) return false;
  // Colour factors have no meaning for the alpha channel.
  return !(alpha && (v == 3 || v == 4 || v == 9 || v == 10));
}

// These range checks catch values cast from plain integers; a zero-filled descriptor fails them,
// since 0 is not valid for any of these enums.
bool ValidBlendOp(BlendOp op) { return static_cast<uint32_t>(op) >= 1 && static_cast<uint32_t>(op) <= 5; }
bool ValidComparison(Comparison c) { return static_cast<uint32_t>(c) >= 1 && static_cast<uint32_t>(c) <= 8; }
bool ValidStencilOp(StencilOp o) { return static_cast<uint32_t>(o) >= 1 && static_cast<uint32_t>(o) <= 8; }
// Both faces are checked by CreateDepthStencilState whether or not stencil testing is enabled, so
// callers must fill them with valid values even when they go unused.
bool ValidStencilFace(const StencilOpDesc& f) {
  return ValidStencilOp(f.failOp) && ValidStencilOp(f.depthFailOp) && ValidStencilOp(f.passOp) &&
         ValidComparison(f.func);
}
bool ValidAddress(AddressMode a) { return static_cast<uint32_t>(a) >= 1 && static_cast<uint32_t>(a) <= 4; }

// Accepts any combination of bits 0, 2 and 4, plus the single value 0x55. For example 0x14 passes,
// while 0x02 fails because bit 1 lies outside the mask.
bool ValidFilter(Filter f) {
  const uint32_t v = static_cast<uint32_t>(f);
  return v == 0x55 || (v & ~0x15u) == 0;
}

// For a texture the subresource index is the mip level, as CreateTexture2D insists on an array
// size of 1. A buffer has the single subresource 0.
uint32_t SubresourceCount(Resource* r) {
  if (r->Kind() == ObjectKind::kTexture2D) return static_cast<Texture2D*>(r)->Desc().mipLevels;
  return 1;
}

// Whatever is not a Texture2D is cast to Buffer, here and in CpuAccessOf. A further kind of
// resource would need its own branch in both.
Usage UsageOf(Resource* r) {
  if (r->Kind() == ObjectKind::kTexture2D) return static_cast<Texture2D*>(r)->Desc().usage;
  return static_cast<Buffer*>(r)->Desc().usage;
}

uint32_t CpuAccessOf(Resource* r) {
  if (r->Kind() == ObjectKind::kTexture2D) return static_cast<Texture2D*>(r)->Desc().cpuAccessFlags;
  return static_cast<Buffer*>(r)->Desc().cpuAccessFlags;
}

// Gives the resource zeroed memory. A size of 0 still allocates one byte, so that a null bytes_
// keeps its two meanings: the allocation failed, or the back end holds the data. The size is
// stored even on failure, so callers must look at the return value.
bool AllocateBytes(Resource* r, size_t size) {
  r->bytes_ = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
  r->byteSize_ = size;
  return r->bytes_ != nullptr;
}

// Copies a rectangle of rows between two pitched blocks.
void CopyRows(uint8_t* dst, uint32_t dstPitch, const uint8_t* src, uint32_t srcPitch, uint32_t rowBytes,
              uint32_t rows) {
  // The row offset is computed in size_t because row times pitch can exceed 32 bits. Only rowBytes
  // are written per row, so padding in the destination pitch is left alone. The blocks must not
  // overlap, as memcpy requires.
  for (uint32_t y = 0; y < rows; ++y) std::memcpy(dst + static_cast<size_t>(y) * dstPitch, src + static_cast<size_t>(y) * srcPitch, rowBytes);
}

}  // namespace

void SetBackend(BackendKind kind) { g_backend = kind; }
BackendKind GetBackend() { return g_backend; }

// Hands out one mutable configuration for the whole process, created on first use. CreateDevice
// reads it on the recording path, so changes have to be made before that call.
RecordingConfig& RecordingDefaults() {
  static RecordingConfig config;
  return config;
}

// Picks the first entry in the caller's list that the back end can reach, so the list order is the
// order of preference. With the list {11_0, 10_0} and a back end whose maximum is 10_1, the device
// gets 10_0. The outputs are cleared before validation and stay null on failure; level is written
// only on success.
Result CreateDevice(DriverType driver, uint32_t flags, const FeatureLevel* levels, uint32_t levelCount,
                    Device** device, FeatureLevel* level, Context** context) {
  (void)flags;
  static const FeatureLevel kDefaultLevels[] = {FeatureLevel::k11_0, FeatureLevel::k10_1, FeatureLevel::k10_0,
                                                FeatureLevel::k9_3,  FeatureLevel::k9_2,  FeatureLevel::k9_1};
  if (device != nullptr) *device = nullptr;
  if (context != nullptr) *context = nullptr;
  // A null list means the default one, and the caller's levelCount is then ignored.
  if (levels == nullptr) {
    levels = kDefaultLevels;
    levelCount = 6;
  }
  // Comes after the default list is put in place, so a zero count fails only together with a list
  // supplied by the caller.
  if (levelCount == 0 || device == nullptr) return kInvalidArg;
  if (driver != DriverType::kHardware && driver != DriverType::kWarp) return kInvalidArg;
  // The whole list is checked before a back end is created. One unknown level fails the call even
  // if an earlier entry would have been usable.
  for (uint32_t i = 0; i < levelCount; ++i) {
    switch (levels[i]) {
      case FeatureLevel::k9_1: case FeatureLevel::k9_2: case FeatureLevel::k9_3: case FeatureLevel::k10_0:
      case FeatureLevel::k10_1: case FeatureLevel::k11_0: case FeatureLevel::k11_1:
        break;
      default:
        return kInvalidArg;
    }
  }
  Result r = kOk;
  Backend* backend = nullptr;
  const BackendKind kind = g_backend;
  if (kind == BackendKind::kRecording) {
    const RecordingConfig& config = RecordingDefaults();
    for (uint32_t i = 0; i < levelCount; ++i) {
      // With this setting a list that mentions 11_1 anywhere is refused outright, instead of
      // moving on to the next entry.
      if (config.rejectsLevel11_1 && levels[i] == FeatureLevel::k11_1) return kInvalidArg;
    }
    backend = CreateRecordingBackend(config, driver, &r);
  } else {
    backend = CreateGlBackend(driver, &r);
  }
  // A back end can fail without giving a reason. Returning r as it stands would then report
  // success with a null device, so kFail takes its place.
  if (backend == nullptr) return Failed(r) ? r : kFail;
  const FeatureLevel max = backend->MaxLevel();
  for (uint32_t i = 0; i < levelCount; ++i) {
    // Relies on the numeric values of FeatureLevel growing with capability.
    if (static_cast<uint32_t>(levels[i]) <= static_cast<uint32_t>(max)) {
      // From here the device owns the back end and deletes it in its destructor.
      Device* d = new Device(kind, backend, levels[i]);
      d->GetRecorder().Add(Call::kCreateDevice, kOk, d, static_cast<uint32_t>(driver), static_cast<uint32_t>(levels[i]));
      *device = d;
      if (level != nullptr) *level = levels[i];
      // This adds a reference to the device on behalf of the context, so a caller who asked for
      // both has to release both.
      if (context != nullptr) d->GetImmediateContext(context);
      return kOk;
    }
  }
  // No requested level was reachable and no device took the back end over, so it is freed here.
  delete backend;
  return kErrorUnsupported;
}

// ---- Device -------------------------------------------------------------------------------

Device::Device(BackendKind kind, Backend* backend, FeatureLevel level)
    : kind_(kind), backend_(backend), level_(level), context_(this), state_(new PipelineState),
      recorder_(new Recorder), faults_(new FaultInjector) {
  // Also decides whether Draw and DrawIndexed take snapshots; with the other back end they skip
  // that copying.
  recorder_->enabled = kind == BackendKind::kRecording;
}

// The order matters: bindings are dropped while the child list and the back end still exist, then
// the back-end objects of the remaining children are destroyed, and only then is the back end
// itself deleted.
Device::~Device() {
  state_->Clear();
  // Children still held elsewhere lose their back-end objects and outlive the device as shells.
  while (children_ != nullptr) {
    // The loop takes the head each time. Unlink moves children_ on to the next child, which is
    // what ends the loop.
    DeviceChild* c = children_;
    backend_->Destroy(*c);
    Unlink(c);
    c->device_ = nullptr;
  }
  delete state_;
  delete backend_;
  delete recorder_;
  delete faults_;
}

// Pushes the child at the front of an intrusive doubly linked list in constant time. The list
// itself takes no reference, so it doesn't keep a child alive.
void Device::Link(DeviceChild* child) {
  child->prev_ = nullptr;
  child->next_ = children_;
  if (children_ != nullptr) children_->prev_ = child;
  children_ = child;
}

// Takes a child out from any position. The head test guards against a child that is in no list:
// with prev_ null and children_ pointing elsewhere, the head stays as it is. Clearing both links
// at the end makes a second call harmless.
void Device::Unlink(DeviceChild* child) {
  if (child->prev_ != nullptr) child->prev_->next_ = child->next_;
  else if (children_ == child) children_ = child->next_;
  if (child->next_ != nullptr) child->next_->prev_ = child->prev_;
  child->prev_ = child->next_ = nullptr;
}

// Gives the fault injector a chance to fail the call. The creation methods use its result as their
// starting value, so an injected error wins over any validation error and nothing is built.
Result Device::Check(Call call) { return faults_->Check(call); }

const char* Device::LastShaderLog() const { return backend_->ShaderLog(); }
uint32_t Device::VertexArrayCount() const { return backend_->VertexArrayCount(); }

// Shared end of the creation methods. On failure a half-built object is released and the log and
// the caller both get null; on success the caller receives the reference the object was created
// with. object may be null if creation stopped before the allocation, and out must not be.
template <class T>
Result Device::Finish(Call call, T* object, Result r, T** out, uint32_t a0, uint32_t a1) {
  if (Failed(r)) {
    if (object != nullptr) object->Release();
    object = nullptr;
  }
  recorder_->Add(call, r, object, a0, a1);
  *out = object;
  return r;
}

// The context is a member of the device, so holding it means holding the device. out is not
// checked for null.
void Device::GetImmediateContext(Context** out) {
  AddRef();
  *out = &context_;
}

// Doesn't use Finish, so the log entry carries no object, even on success.
Result Device::GetAdapter(Adapter** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  const Result r = Check(Call::kGetAdapter);
  recorder_->Add(Call::kGetAdapter, r, nullptr);
  if (Failed(r)) return r;
  *out = new Adapter(this);
  return kOk;
}

Result Device::GetDeviceRemovedReason() { return faults_->RemovedReason(); }

// Reports 0 levels with a success code when the format is known but can't be multisampled that
// way. An unknown format or a sample count of 0 is an error instead.
Result Device::CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* qualityLevels) {
  if (qualityLevels == nullptr) return kInvalidArg;
  *qualityLevels = 0;
  Result r = Check(Call::kCheckMultisampleQualityLevels);
  if (Succeeded(r)) {
    const FormatInfo f = GetFormatInfo(format);
    if (!f.known || sampleCount == 0) {
      // One sample is accepted for every known format without asking the back end, including
      // formats that can be neither a render target nor a depth buffer.
      r = kInvalidArg;
    } else if (sampleCount == 1) {
      *qualityLevels = 1;
    } else if (sampleCount <= 32 && (f.renderTarget || f.depth)) {
      *qualityLevels = backend_->QualityLevels(format, sampleCount);
    }
  }
  // Logged after the query, so the entry holds the number of levels that the caller sees.
  recorder_->Add(Call::kCheckMultisampleQualityLevels, r, nullptr, static_cast<uint32_t>(format), sampleCount,
                 *qualityLevels);
  return r;
}

// A null out returns before the fault check and leaves no log entry, as in the other creation
// methods. Past that point every outcome is logged with the requested width and bind flags.
Result Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Buffer** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateBuffer);
  const uint32_t allowed = kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer;
  if (Succeeded(r)) {
    // A constant buffer may not share its memory with another binding and must be a multiple of 16
    // bytes, up to 65536. So 64 passes and 68 fails, while a vertex buffer of 68 bytes is fine.
    const bool bad =
        desc.byteWidth == 0 || (desc.bindFlags & ~allowed) != 0 ||
        ((desc.bindFlags & kBindConstantBuffer) != 0 && desc.bindFlags != kBindConstantBuffer) ||
        (initial != nullptr && initial->data == nullptr) ||
        !ValidUsage(desc.usage, desc.bindFlags, desc.cpuAccessFlags, initial != nullptr) ||
        ((desc.bindFlags & kBindConstantBuffer) != 0 && (desc.byteWidth % 16 != 0 || desc.byteWidth > 65536));
    if (bad) r = kInvalidArg;
  }
  Buffer* b = nullptr;
  if (Succeeded(r)) {
    b = new Buffer(this, desc);
    // Without initial data the CPU copy keeps the zeros from AllocateBytes.
    if (CpuBacked(*this, desc.usage)) {
      if (!AllocateBytes(b, desc.byteWidth)) r = kOutOfMemory;
      else if (initial != nullptr) std::memcpy(b->bytes_, initial->data, desc.byteWidth);
    } else {
      // A back-end error is passed on through r, and Finish releases the buffer.
      r = backend_->CreateBuffer(*b, initial);
    }
  }
  return Finish(Call::kCreateBuffer, b, r, out, desc.byteWidth, desc.bindFlags);
}

// Validates a local copy of the descriptor, because a mip count of 0 is replaced by the real one.
// The texture is built from that copy, so its Desc() never reports 0 levels.
Result Device::CreateTexture2D(const TextureDesc& descIn, const SubresourceData* initial, Texture2D** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateTexture2D);
  TextureDesc desc = descIn;
  const FormatInfo f = GetFormatInfo(desc.format);
  if (Succeeded(r)) {
    bool bad = !f.known || !f.texture || desc.width == 0 || desc.height == 0 || desc.width > kMaxTextureSide ||
               desc.height > kMaxTextureSide || desc.arraySize != 1 || desc.sampleCount == 0 ||
               (desc.bindFlags & ~(kBindShaderResource | kBindRenderTarget | kBindDepthStencil)) != 0 ||
               !ValidUsage(desc.usage, desc.bindFlags, desc.cpuAccessFlags, initial != nullptr);
    // A count of 0 asks for the full chain; a larger count than the chain has is refused.
    const uint32_t full = FullMipCount(desc.width, desc.height);
    if (desc.mipLevels == 0) desc.mipLevels = full;
    bad = bad || desc.mipLevels > full;
    if ((desc.bindFlags & kBindRenderTarget) != 0 && !f.renderTarget) bad = true;
    if ((desc.bindFlags & kBindDepthStencil) != 0 && !f.depth) bad = true;
    // Depth formats can't be bound for reading. This is why OMSetRenderTargets needs no hazard
    // check for the depth target.
    if (f.depth && (desc.bindFlags & kBindShaderResource) != 0) bad = true;
    if ((desc.bindFlags & (kBindRenderTarget | kBindDepthStencil)) == (kBindRenderTarget | kBindDepthStencil)) bad = true;
    // Compressed data comes in blocks of 4 by 4, so the top level must be whole blocks: 12 by 8
    // passes, 10 by 8 doesn't. Smaller levels may still end in a partial block.
    if (f.compressed && (desc.width % 4 != 0 || desc.height % 4 != 0)) bad = true;
    // Runs after the mip count was resolved, so a dynamic texture with 0 levels is refused unless
    // its full chain is a single level.
    if (desc.usage == Usage::kDynamic &&
        (desc.mipLevels != 1 || (desc.bindFlags & (kBindRenderTarget | kBindDepthStencil)) != 0))
      bad = true;
    // Multisampled textures need a supported count and quality, one level, default usage, no
    // initial data and a target binding. Quality is an index, so with 4 levels the highest valid
    // value is 3.
    if (desc.sampleCount > 1) {
      const uint32_t levels = (desc.sampleCount <= 32 && (f.renderTarget || f.depth))
                                  ? backend_->QualityLevels(desc.format, desc.sampleCount)
                                  : 0;
      if (levels == 0 || desc.sampleQuality >= levels || desc.mipLevels != 1 || desc.usage != Usage::kDefault ||
          initial != nullptr || (desc.bindFlags & (kBindRenderTarget | kBindDepthStencil)) == 0)
        bad = true;
    } else if (desc.sampleQuality != 0) {
      // With one sample, quality 0 is the only choice.
      bad = true;
    }
    if (bad) r = kInvalidArg;
  }
  Texture2D* t = nullptr;
  if (Succeeded(r)) {
    t = new Texture2D(this, desc);
    if (initial != nullptr) {
      // initial must point to one entry per mip level. The texture already exists here because its
      // own row and pitch methods supply the numbers for the check.
      for (uint32_t level = 0; level < desc.mipLevels; ++level) {
        const uint32_t rows = t->SubresourceRows(level);
        // The pitch of a single row is never used to step to another, so it may be anything, even
        // 0.
        if (initial[level].data == nullptr || (rows > 1 && initial[level].rowPitch < t->SubresourceRowPitch(level)))
          r = kInvalidArg;
      }
    }
    if (Succeeded(r) && CpuBacked(*this, desc.usage)) {
      // The offset just past the last level serves as the size of the whole chain.
      if (!AllocateBytes(t, t->SubresourceOffset(desc.mipLevels))) {
        r = kOutOfMemory;
      } else if (initial != nullptr) {
        for (uint32_t level = 0; level < desc.mipLevels; ++level) {
          // Source and destination pitches may differ, so the copy goes row by row and takes only
          // the tight row length.
          CopyRows(t->bytes_ + t->SubresourceOffset(level), t->SubresourceRowPitch(level),
                   static_cast<const uint8_t*>(initial[level].data), initial[level].rowPitch,
                   t->SubresourceRowPitch(level), t->SubresourceRows(level));
        }
      }
    } else if (Succeeded(r)) {
      r = backend_->CreateTexture(*t, initial);
    }
  }
  return Finish(Call::kCreateTexture2D, t, r, out, desc.width, desc.height);
}

// Views are made only of textures created with the matching bind flag; buffers are refused. The
// conversion to Texture2D is allowed only because the kind was tested first, and the same holds
// for the two target views below.
Result Device::CreateShaderResourceView(Resource* resource, ShaderResourceView** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateShaderResourceView);
  if (Succeeded(r) && (resource == nullptr || resource->Kind() != ObjectKind::kTexture2D ||
                       (static_cast<Texture2D*>(resource)->Desc().bindFlags & kBindShaderResource) == 0))
    r = kInvalidArg;
  ShaderResourceView* v = Succeeded(r) ? new ShaderResourceView(this, static_cast<Texture2D*>(resource)) : nullptr;
  return Finish(Call::kCreateShaderResourceView, v, r, out);
}

Result Device::CreateRenderTargetView(Resource* resource, RenderTargetView** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateRenderTargetView);
  if (Succeeded(r) && (resource == nullptr || resource->Kind() != ObjectKind::kTexture2D ||
                       (static_cast<Texture2D*>(resource)->Desc().bindFlags & kBindRenderTarget) == 0))
    r = kInvalidArg;
  RenderTargetView* v = Succeeded(r) ? new RenderTargetView(this, static_cast<Texture2D*>(resource)) : nullptr;
  return Finish(Call::kCreateRenderTargetView, v, r, out);
}

Result Device::CreateDepthStencilView(Resource* resource, DepthStencilView** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateDepthStencilView);
  if (Succeeded(r) && (resource == nullptr || resource->Kind() != ObjectKind::kTexture2D ||
                       (static_cast<Texture2D*>(resource)->Desc().bindFlags & kBindDepthStencil) == 0))
    r = kInvalidArg;
  DepthStencilView* v = Succeeded(r) ? new DepthStencilView(this, static_cast<Texture2D*>(resource)) : nullptr;
  return Finish(Call::kCreateDepthStencilView, v, r, out);
}

Result Device::CreateBlendState(const BlendDesc& desc, BlendState** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateBlendState);
  // A single blend descriptor covers all render targets.
  const RenderTargetBlendDesc& t = desc.renderTarget;
  // The write mask has four bits, so values above 15 are refused. Factors and operations are
  // checked even if blending is switched off.
  if (Succeeded(r) && (!ValidBlend(t.srcBlend, false) || !ValidBlend(t.destBlend, false) ||
                       !ValidBlend(t.srcBlendAlpha, true) || !ValidBlend(t.destBlendAlpha, true) ||
                       !ValidBlendOp(t.blendOp) || !ValidBlendOp(t.blendOpAlpha) || t.renderTargetWriteMask > 15))
    r = kInvalidArg;
  BlendState* s = Succeeded(r) ? new BlendState(this, desc) : nullptr;
  return Finish(Call::kCreateBlendState, s, r, out);
}

Result Device::CreateDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateDepthStencilState);
  if (Succeeded(r) && (!ValidComparison(desc.depthFunc) || !ValidStencilFace(desc.frontFace) ||
                       !ValidStencilFace(desc.backFace)))
    r = kInvalidArg;
  DepthStencilState* s = Succeeded(r) ? new DepthStencilState(this, desc) : nullptr;
  return Finish(Call::kCreateDepthStencilState, s, r, out);
}

Result Device::CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateRasterizerState);
  const uint32_t fill = static_cast<uint32_t>(desc.fillMode);
  const uint32_t cull = static_cast<uint32_t>(desc.cullMode);
  // Accepted values are 2 and 3 for the fill mode and 1 to 3 for the cull mode, so a zero-filled
  // descriptor fails here too.
  if (Succeeded(r) && (fill < 2 || fill > 3 || cull < 1 || cull > 3)) r = kInvalidArg;
  RasterizerState* s = Succeeded(r) ? new RasterizerState(this, desc) : nullptr;
  return Finish(Call::kCreateRasterizerState, s, r, out);
}

Result Device::CreateSamplerState(const SamplerDesc& desc, SamplerState** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateSamplerState);
  // NaN has to be tested for explicitly, since comparisons with it are false and it would slip
  // through a range check. Infinite LOD values are allowed, and the order of minLod and maxLod is
  // not checked.
  if (Succeeded(r) && (!ValidFilter(desc.filter) || !ValidAddress(desc.addressU) || !ValidAddress(desc.addressV) ||
                       !ValidAddress(desc.addressW) || desc.maxAnisotropy > 16 ||
                       !ValidComparison(desc.comparisonFunc) || std::isnan(desc.minLod) ||
                       std::isnan(desc.maxLod) || std::isnan(desc.mipLodBias)))
    r = kInvalidArg;
  SamplerState* s = nullptr;
  if (Succeeded(r)) {
    s = new SamplerState(this, desc);
    // Unlike the blend, depth and rasterizer states, a sampler has an object in the back end, so
    // creating it can still fail here.
    r = backend_->CreateSampler(*s);
  }
  return Finish(Call::kCreateSamplerState, s, r, out);
}

// Stores the elements with resolved offsets, then makes sure the vertex shader's inputs are all
// covered. Extra elements the shader doesn't read are allowed.
Result Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, VertexShader* shader,
                                 InputLayout** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateInputLayout);
  if (Succeeded(r) && (elements == nullptr || count == 0 || count > kMaxInputElements || shader == nullptr))
    r = kInvalidArg;
  InputLayout* layout = nullptr;
  if (Succeeded(r)) {
    layout = new InputLayout(this);
    // Running position for elements that ask to be appended. After an element of 12 bytes at
    // offset 0 the next appended one lands at 12; after an explicit offset of 32 and 8 bytes, at
    // 40.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count && Succeeded(r); ++i) {
      const InputElementDesc& e = elements[i];
      const FormatInfo f = GetFormatInfo(e.format);
      // A format without vertex components can't feed a shader input. Slot 0 is the only one
      // accepted, in line with IASetVertexBuffers.
      if (!ValidName(e.semanticName) || f.vertexComponents == 0 || e.inputSlot != 0) {
        r = kInvalidArg;
        break;
      }
      StoredElement& s = layout->elements_[i];
      CopyName(s.semanticName, e.semanticName);
      s.semanticIndex = e.semanticIndex;
      s.format = e.format;
      s.byteOffset = e.alignedByteOffset == kAppendAligned ? offset : e.alignedByteOffset;
      offset = s.byteOffset + f.bytesPerPixel;
      for (uint32_t j = 0; j < i; ++j) {
        const StoredElement& o = layout->elements_[j];
        // The same name and index twice would be ambiguous. Names compare without regard to case,
        // so "COLOR" and "color" clash while indices 0 and 1 of one name don't.
        if (o.semanticIndex == s.semanticIndex && strcasecmp(o.semanticName, s.semanticName) == 0) r = kInvalidArg;
      }
      layout->count_ = i + 1;
    }
    // Every input of the program must be fed.
    for (uint32_t k = 0; k < shader->inputCount_ && Succeeded(r); ++k) {
      bool found = false;
      for (uint32_t i = 0; i < layout->count_; ++i) {
        const StoredElement& s = layout->elements_[i];
        if (s.semanticIndex == shader->inputs_[k].semanticIndex &&
            strcasecmp(s.semanticName, shader->inputs_[k].semanticName) == 0)
          found = true;
      }
      if (!found) r = kInvalidArg;
    }
  }
  return Finish(Call::kCreateInputLayout, layout, r, out, count);
}

namespace {

// Validates the shader description and copies names, slots and members into the shader, so none of
// them point back into the caller's memory. It may stop halfway with some entries written; that is
// acceptable because Finish then releases the shader.
Result FillShader(Shader* s, const ShaderCode& code) {
  // A size of 0 means the text ends at its terminator, so only then is the first character looked
  // at.
  if (code.source == nullptr || (code.sourceSize == 0 && code.source[0] == '\0')) return kInvalidArg;
  // The counts must be checked before the loops, which write into the shader's tables by index.
  if (code.inputCount > kMaxShaderInputs || code.constantBufferCount > kMaxShaderBindings ||
      code.samplerCount > kMaxShaderBindings)
    return kInvalidArg;
  if ((code.inputCount > 0 && code.inputs == nullptr) ||
      (code.constantBufferCount > 0 && code.constantBuffers == nullptr) ||
      (code.samplerCount > 0 && code.samplers == nullptr))
    return kInvalidArg;
  for (uint32_t i = 0; i < code.inputCount; ++i) {
    if (!ValidName(code.inputs[i].name)) return kInvalidArg;
    CopyName(s->inputs_[i].semanticName, code.inputs[i].name);
    s->inputs_[i].semanticIndex = code.inputs[i].index;
  }
  s->inputCount_ = code.inputCount;
  for (uint32_t i = 0; i < code.constantBufferCount; ++i) {
    if (!ValidName(code.constantBuffers[i].name) || code.constantBuffers[i].slot >= kConstantBufferSlots)
      return kInvalidArg;
    CopyName(s->constantBuffers_[i].name, code.constantBuffers[i].name);
    s->constantBuffers_[i].slot = code.constantBuffers[i].slot;
    const ShaderBinding& b = code.constantBuffers[i];
    if (b.memberCount > kMaxBufferMembers || (b.memberCount > 0 && b.members == nullptr)) return kInvalidArg;
    // Members are appended below, so the list starts empty.
    s->constantBuffers_[i].members.clear();
    for (uint32_t m = 0; m < b.memberCount; ++m) {
      const ShaderUniformMember& u = b.members[m];
      // Allowed shapes are a scalar or vector of 1 to 4 columns with one row, or a 4 by 4 matrix,
      // as arrays of 1 to 1024 elements. Integers may not form matrices: int with 4 columns and 1
      // row passes, int 4 by 4 doesn't.
      const bool shape = u.columns >= 1 && u.columns <= 4 && (u.rows == 1 || (u.rows == 4 && u.columns == 4)) &&
                         u.elements >= 1 && u.elements <= 1024 &&
                         (u.type == UniformType::kFloat || (u.type == UniformType::kInt && u.rows == 1));
      if (!ValidName(u.name) || !shape) return kInvalidArg;
      StoredMember stored;
      CopyName(stored.name, u.name);
      stored.offset = u.offset;
      stored.type = u.type;
      stored.columns = u.columns;
      stored.rows = u.rows;
      stored.elements = u.elements;
      s->constantBuffers_[i].members.push_back(stored);
    }
  }
  s->constantBufferCount_ = code.constantBufferCount;
  for (uint32_t i = 0; i < code.samplerCount; ++i) {
    // Sampler slots share the limit of the texture slots.
    if (!ValidName(code.samplers[i].name) || code.samplers[i].slot >= kTextureSlots) return kInvalidArg;
    CopyName(s->samplers_[i].name, code.samplers[i].name);
    s->samplers_[i].slot = code.samplers[i].slot;
  }
  s->samplerCount_ = code.samplerCount;
  // strlen runs only when no size was given, so a source with an explicit size needs no
  // terminator.
  s->sourceSize_ = code.sourceSize != 0 ? code.sourceSize : std::strlen(code.source);
  return kOk;
}

}  // namespace

Result Device::CreateVertexShader(const ShaderCode& code, VertexShader** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreateVertexShader);
  VertexShader* s = nullptr;
  if (Succeeded(r)) {
    s = new VertexShader(this);
    // Must come before the back end's CreateShader, which is handed the shader with its inputs and
    // bindings already filled in.
    r = FillShader(s, code);
    if (Succeeded(r)) r = backend_->CreateShader(*s, code);
  }
  return Finish(Call::kCreateVertexShader, s, r, out);
}

Result Device::CreatePixelShader(const ShaderCode& code, PixelShader** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = Check(Call::kCreatePixelShader);
  PixelShader* s = nullptr;
  if (Succeeded(r)) {
    s = new PixelShader(this);
    r = FillShader(s, code);
    if (Succeeded(r)) r = backend_->CreateShader(*s, code);
  }
  return Finish(Call::kCreatePixelShader, s, r, out);
}

// Tries the two shaders together in the back end. It neither asks the fault injector nor writes a
// log entry. Both shaders must belong to this device, because the back-end objects do.
Result Device::CheckProgramPair(VertexShader* vertex, PixelShader* pixel) {
  if (vertex == nullptr || pixel == nullptr || vertex->GetDevice() != this || pixel->GetDevice() != this)
    return kInvalidArg;
  return backend_->LinkPair(*vertex, *pixel);
}

// ---- Context ------------------------------------------------------------------------------

uint32_t Context::AddRef() { return device_->AddRef(); }
// May destroy the device and the context inside it, so the context must not be touched after the
// last release.
uint32_t Context::Release() { return device_->Release(); }

// Replaces the complete set of targets: slots beyond count, and all of them if views is null, are
// unbound. The log receives the first view, the count and whether a depth target was given.
void Context::OMSetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth) {
  PipelineState& s = device_->state();
  if (count > kMaxRenderTargets) count = kMaxRenderTargets;
  for (uint32_t i = 0; i < kMaxRenderTargets; ++i) {
    RenderTargetView* v = (i < count && views != nullptr) ? views[i] : nullptr;
    s.renderTargets[i].Reset(v);
    // A texture cannot be read while it is drawn into: its read binding is dropped.
    if (v != nullptr) {
      // Every texture slot is searched, since one texture can be bound in several through
      // different views. PSSetShaderResources handles the same conflict the other way round, so
      // whichever call comes second, the texture stays a target.
      for (auto& srv : s.psResources)
        if (srv && srv->GetTexture() == v->GetTexture()) srv.Reset(nullptr);
    }
  }
  s.depthStencil.Reset(depth);
  device_->GetRecorder().Add(Call::kOMSetRenderTargets, kOk, count > 0 && views != nullptr ? views[0] : nullptr,
                             count, depth != nullptr ? 1u : 0u);
}

void Context::OMSetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask) {
  PipelineState& s = device_->state();
  s.blend.Reset(state);
  // A null factor stands for 1.0 in all four channels.
  for (int i = 0; i < 4; ++i) s.blendFactor[i] = blendFactor != nullptr ? blendFactor[i] : 1.0f;
  s.sampleMask = sampleMask;
  device_->GetRecorder().Add(Call::kOMSetBlendState, kOk, state, sampleMask);
}

void Context::OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef) {
  PipelineState& s = device_->state();
  s.depthStencilState.Reset(state);
  s.stencilRef = stencilRef;
  device_->GetRecorder().Add(Call::kOMSetDepthStencilState, kOk, state, stencilRef);
}

void Context::RSSetState(RasterizerState* state) {
  device_->state().rasterizer.Reset(state);
  device_->GetRecorder().Add(Call::kRSSetState, kOk, state);
}

void Context::RSSetViewports(uint32_t count, const Viewport* viewports) {
  PipelineState& s = device_->state();
  // One viewport is kept, the first; count is only logged in full. An empty call clears
  // hasViewport, so that it can be told apart from a viewport of zeros.
  s.hasViewport = count > 0 && viewports != nullptr;
  s.viewport = s.hasViewport ? viewports[0] : Viewport{};
  device_->GetRecorder().Add(Call::kRSSetViewports, kOk, nullptr, count);
}

void Context::RSSetScissorRects(uint32_t count, const Rect* rects) {
  PipelineState& s = device_->state();
  // An empty call stores a default Rect, with no flag to mark that none was set.
  s.scissor = (count > 0 && rects != nullptr) ? rects[0] : Rect{};
  device_->GetRecorder().Add(Call::kRSSetScissorRects, kOk, nullptr, count);
}

void Context::IASetInputLayout(InputLayout* layout) {
  device_->state().inputLayout.Reset(layout);
  device_->GetRecorder().Add(Call::kIASetInputLayout, kOk, layout);
}

// A call that doesn't start at slot 0, or has a count of 0, changes nothing but is still logged.
void Context::IASetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers, const uint32_t* strides,
                                 const uint32_t* offsets) {
  PipelineState& s = device_->state();
  // Only input slot 0 is drawn from.
  if (startSlot == 0 && count > 0) {
    Buffer* b = buffers != nullptr ? buffers[0] : nullptr;
    // A buffer made without the vertex flag is treated as null, which also unbinds the previous
    // one. The log still shows the pointer the caller passed.
    if (b != nullptr && (b->Desc().bindFlags & kBindVertexBuffer) == 0) b = nullptr;
    s.vertexBuffer.Reset(b);
    s.vertexStride = strides != nullptr ? strides[0] : 0;
    s.vertexOffset = offsets != nullptr ? offsets[0] : 0;
  }
  device_->GetRecorder().Add(Call::kIASetVertexBuffers, kOk, count > 0 && buffers != nullptr ? buffers[0] : nullptr,
                             startSlot, count, strides != nullptr ? strides[0] : 0, offsets != nullptr ? offsets[0] : 0);
}

void Context::IASetPrimitiveTopology(PrimitiveTopology topology) {
  device_->state().topology = topology;
  device_->GetRecorder().Add(Call::kIASetPrimitiveTopology, kOk, nullptr, static_cast<uint32_t>(topology));
}

// A wrong buffer or an index format other than 16 or 32 bits leaves no index buffer bound, and
// DrawIndexed then returns early.
void Context::IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset) {
  PipelineState& s = device_->state();
  const bool usable = buffer != nullptr && (buffer->Desc().bindFlags & kBindIndexBuffer) != 0 &&
                      (format == Format::kR16_UInt || format == Format::kR32_UInt);
  s.indexBuffer.Reset(usable ? buffer : nullptr);
  // Any format but R32 gives 2 here. That does no harm for unusable formats, as the buffer was
  // just unbound.
  s.indexSize = format == Format::kR32_UInt ? 4 : 2;
  s.indexOffset = offset;
  device_->GetRecorder().Add(Call::kIASetIndexBuffer, kOk, buffer, static_cast<uint32_t>(format), offset);
}

void Context::VSSetShader(VertexShader* shader) {
  device_->state().vertexShader.Reset(shader);
  device_->GetRecorder().Add(Call::kVSSetShader, kOk, shader);
}

void Context::PSSetShader(PixelShader* shader) {
  device_->state().pixelShader.Reset(shader);
  device_->GetRecorder().Add(Call::kPSSetShader, kOk, shader);
}

namespace {
void SetConstants(Ref<Buffer>* slots, uint32_t start, uint32_t count, Buffer* const* buffers) {
  // Entries past the last slot are dropped without an error. A null array unbinds the given range,
  // and slots outside it keep what they hold.
  for (uint32_t i = 0; i < count && start + i < kConstantBufferSlots; ++i) {
    Buffer* b = buffers != nullptr ? buffers[i] : nullptr;
    if (b != nullptr && (b->Desc().bindFlags & kBindConstantBuffer) == 0) b = nullptr;
    slots[start + i].Reset(b);
  }
}
}  // namespace

void Context::VSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers) {
  SetConstants(device_->state().vsConstants, startSlot, count, buffers);
  device_->GetRecorder().Add(Call::kVSSetConstantBuffers, kOk, count > 0 && buffers != nullptr ? buffers[0] : nullptr,
                             startSlot, count);
}

void Context::PSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers) {
  SetConstants(device_->state().psConstants, startSlot, count, buffers);
  device_->GetRecorder().Add(Call::kPSSetConstantBuffers, kOk, count > 0 && buffers != nullptr ? buffers[0] : nullptr,
                             startSlot, count);
}

void Context::PSSetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView* const* views) {
  PipelineState& s = device_->state();
  for (uint32_t i = 0; i < count && startSlot + i < kTextureSlots; ++i) {
    ShaderResourceView* v = views != nullptr ? views[i] : nullptr;
    // A texture bound as a target cannot be read at the same time.
    if (v != nullptr) {
      // If the texture is a current target, the slot is set to null instead of keeping its earlier
      // view, so a draw doesn't read an unrelated texture.
      for (auto& rt : s.renderTargets) {
        if (rt && rt->GetTexture() == v->GetTexture()) {
          v = nullptr;
          break;
        }
      }
      if (v != nullptr && s.depthStencil && s.depthStencil->GetTexture() == v->GetTexture()) v = nullptr;
    }
    s.psResources[startSlot + i].Reset(v);
  }
  device_->GetRecorder().Add(Call::kPSSetShaderResources, kOk, count > 0 && views != nullptr ? views[0] : nullptr,
                             startSlot, count);
}

void Context::PSSetSamplers(uint32_t startSlot, uint32_t count, SamplerState* const* samplers) {
  PipelineState& s = device_->state();
  for (uint32_t i = 0; i < count && startSlot + i < kTextureSlots; ++i)
    s.psSamplers[startSlot + i].Reset(samplers != nullptr ? samplers[i] : nullptr);
  device_->GetRecorder().Add(Call::kPSSetSamplers, kOk, count > 0 && samplers != nullptr ? samplers[0] : nullptr,
                             startSlot, count);
}

namespace {
void CopyConstants(const Ref<Buffer>& b, std::vector<uint8_t>* out) {
  // Leaves the output empty if the slot is unbound or the data is held by the back end.
  if (b && b->bytes_ != nullptr) out->assign(b->bytes_, b->bytes_ + b->byteSize_);
}
}  // namespace

namespace {
// What was bound at a draw, without its vertices.
DrawRecord RecordOf(const PipelineState& s) {
  DrawRecord d;
  d.topology = s.topology;
  d.stride = s.vertexStride;
  d.offset = s.vertexOffset;
  d.vertexBuffer = s.vertexBuffer.Get();
  d.inputLayout = s.inputLayout.Get();
  d.vertexShader = s.vertexShader.Get();
  d.pixelShader = s.pixelShader.Get();
  d.hasBlend = static_cast<bool>(s.blend);
  if (s.blend) d.blend = s.blend->Desc();
  std::memcpy(d.blendFactor, s.blendFactor, sizeof(d.blendFactor));
  d.sampleMask = s.sampleMask;
  d.hasDepthStencil = static_cast<bool>(s.depthStencilState);
  if (s.depthStencilState) d.depthStencil = s.depthStencilState->Desc();
  d.stencilRef = s.stencilRef;
  d.hasRasterizer = static_cast<bool>(s.rasterizer);
  if (s.rasterizer) d.rasterizer = s.rasterizer->Desc();
  d.viewport = s.viewport;
  d.scissor = s.scissor;
  for (uint32_t i = 0; i < 4; ++i) d.renderTargets[i] = s.renderTargets[i].Get();
  d.depthTarget = s.depthStencil.Get();
  for (uint32_t i = 0; i < 8; ++i) {
    d.textures[i] = s.psResources[i] ? s.psResources[i]->GetTexture() : nullptr;
    d.samplers[i] = s.psSamplers[i].Get();
  }
  for (int i = 0; i < 4; ++i) {
    CopyConstants(s.vsConstants[i], &d.vsConstants[i]);
    CopyConstants(s.psConstants[i], &d.psConstants[i]);
  }
  return d;
}

// The bytes of vertex `index` of the bound buffer; null outside it or without CPU bytes.
const uint8_t* VertexAt(const PipelineState& s, int64_t index) {
  const Buffer* vb = s.vertexBuffer.Get();
  if (vb == nullptr || vb->bytes_ == nullptr || index < 0) return nullptr;
  const uint64_t begin = s.vertexOffset + static_cast<uint64_t>(index) * s.vertexStride;
  return begin + s.vertexStride <= vb->byteSize_ ? vb->bytes_ + begin : nullptr;
}
}  // namespace

// Logs the call, snapshots the state if recording is on, then draws. The snapshot is taken even
// without a vertex shader or with 0 vertices; the back end is reached only with both.
void Context::Draw(uint32_t vertexCount, uint32_t startVertex) {
  PipelineState& s = device_->state();
  Recorder& rec = device_->GetRecorder();
  rec.Add(Call::kDraw, kOk, nullptr, vertexCount, startVertex);
  if (rec.enabled) {
    DrawRecord d = RecordOf(s);
    d.vertexCount = vertexCount;
    d.startVertex = startVertex;
    const Buffer* vb = s.vertexBuffer.Get();
    if (vb != nullptr && vb->bytes_ != nullptr) {
      const size_t begin = static_cast<size_t>(s.vertexOffset) + static_cast<size_t>(startVertex) * s.vertexStride;
      const size_t bytes = static_cast<size_t>(vertexCount) * s.vertexStride;
      // Tested before the subtraction below, which would wrap around if the start lay past the end
      // of the buffer.
      if (begin <= vb->byteSize_) {
        // Copies only what the buffer holds. For 4 vertices of 20 bytes starting at vertex 3 in a
        // buffer of 100 bytes, begin is 60, 80 bytes are wanted and 40 are copied.
        const size_t n = bytes < vb->byteSize_ - begin ? bytes : vb->byteSize_ - begin;
        d.vertices.assign(vb->bytes_ + begin, vb->bytes_ + begin + n);
      }
    }
    rec.draws.push_back(std::move(d));
  }
  if (s.vertexShader && vertexCount > 0) device_->backend().Draw(s, vertexCount, startVertex);
}

// Differs from Draw in that a call without an index buffer, without indices or with a range
// outside the buffer stops before the snapshot, so it appears in the call log but not in draws.
void Context::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
  PipelineState& s = device_->state();
  Recorder& rec = device_->GetRecorder();
  // A negative base vertex is logged as its unsigned bit pattern, so -1 appears as 0xFFFFFFFF.
  rec.Add(Call::kDrawIndexed, kOk, nullptr, indexCount, startIndex, static_cast<uint32_t>(baseVertex));
  const Buffer* ib = s.indexBuffer.Get();
  if (ib == nullptr || indexCount == 0) return;
  const uint64_t begin = s.indexOffset + static_cast<uint64_t>(startIndex) * s.indexSize;
  // Computed in 64 bits so that large arguments can't wrap. With 16-bit indices and a buffer of 24
  // bytes, start 6 and count 6 end exactly at 24 and pass; a count of 7 ends at 26 and is dropped.
  if (begin + static_cast<uint64_t>(indexCount) * s.indexSize > ib->Desc().byteWidth) return;
  if (rec.enabled) {
    DrawRecord d = RecordOf(s);
    d.vertexCount = indexCount;
    d.startVertex = startIndex;
    d.indexed = true;
    d.baseVertex = baseVertex;
    if (ib->bytes_ != nullptr) {
      // The vertices as the indices pick them; an index outside the vertex buffer ends the copy.
      d.vertices.reserve(static_cast<size_t>(indexCount) * s.vertexStride);
      for (uint32_t k = 0; k < indexCount; ++k) {
        const uint8_t* at = ib->bytes_ + begin + static_cast<uint64_t>(k) * s.indexSize;
        uint32_t index = 0;
        if (s.indexSize == 2) {
          uint16_t v;
          // memcpy is used because the caller's index offset need not be aligned for a direct
          // read.
          std::memcpy(&v, at, 2);
          index = v;
        } else {
          std::memcpy(&index, at, 4);
        }
        // Widened before the addition, so a sum below 0 reaches VertexAt as a negative number and
        // gives null.
        const uint8_t* vertex = VertexAt(s, static_cast<int64_t>(index) + baseVertex);
        if (vertex == nullptr) break;
        d.vertices.insert(d.vertices.end(), vertex, vertex + s.vertexStride);
      }
    }
    rec.draws.push_back(std::move(d));
  }
  if (s.vertexShader) device_->backend().DrawIndexed(s, indexCount, startIndex, baseVertex);
}

namespace {
// `count` copies of the `size`-byte pattern: the filled part copied onto the rest, doubling, so a
// whole target takes a few large copies.
void FillRepeated(uint8_t* out, size_t count, const uint8_t* pattern, size_t size) {
  const size_t total = count * size;
  if (total == 0) return;
  std::memcpy(out, pattern, size);
  for (size_t done = size; done < total;) {
    // Limiting the step to the filled length keeps source and destination apart, as memcpy needs.
    // Five patterns of 4 bytes fill 4, then 8, then 16 and finally all 20 bytes.
    const size_t step = std::min(done, total - done);
    std::memcpy(out + done, out, step);
    done += step;
  }
}
}  // namespace

// In CPU memory this fills width times height pixels from the start of bytes_, which is the top
// mip level; smaller levels keep their contents.
void Context::ClearRenderTargetView(RenderTargetView* view, const float rgba[4]) {
  device_->GetRecorder().Add(Call::kClearRenderTargetView, kOk, view);
  if (view == nullptr || rgba == nullptr) return;
  Texture2D* t = view->GetTexture();
  if (t->bytes_ != nullptr) {
    uint8_t pixel[16];
    const uint32_t n = EncodeColour(t->Desc().format, rgba, pixel);
    // Nothing was encoded for this format, so the texture is left unchanged.
    if (n == 0) return;
    FillRepeated(t->bytes_, static_cast<size_t>(t->Desc().width) * t->Desc().height, pixel, n);
    return;
  }
  device_->backend().ClearTarget(*view, rgba);
}

void Context::ClearDepthStencilView(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) {
  device_->GetRecorder().Add(Call::kClearDepthStencilView, kOk, view, flags, stencil);
  if (view == nullptr || (flags & (kClearDepth | kClearStencil)) == 0) return;
  Texture2D* t = view->GetTexture();
  if (t->bytes_ != nullptr) {
    // 24-bit depth in the low bits, stencil in the top byte.
    const float d = depth < 0.0f ? 0.0f : (depth > 1.0f ? 1.0f : depth);
    // The sum is done in double because a float can't hold 16777215.5: it would round up to
    // 16777216 and spill into the stencil byte. A depth of 1 gives 0xFFFFFF, and 0.5 gives
    // 0x800000.
    const uint32_t d24 = static_cast<uint32_t>(static_cast<double>(d) * 16777215.0 + 0.5);
    const size_t count = static_cast<size_t>(t->Desc().width) * t->Desc().height;
    // Clearing both parts overwrites whole pixels, so the old values needn't be read and the fast
    // fill applies.
    if ((flags & kClearDepth) != 0 && (flags & kClearStencil) != 0) {
      const uint32_t v = d24 | (static_cast<uint32_t>(stencil) << 24);
      uint8_t pixel[4];
      std::memcpy(pixel, &v, 4);
      FillRepeated(t->bytes_, count, pixel, 4);
      return;
    }
    // With only one part cleared, the other has to survive, so each pixel is read, masked and
    // written back.
    for (size_t i = 0; i < count; ++i) {
      uint32_t v;
      std::memcpy(&v, t->bytes_ + i * 4, 4);
      if ((flags & kClearDepth) != 0) v = (v & 0xFF000000u) | d24;
      if ((flags & kClearStencil) != 0) v = (v & 0x00FFFFFFu) | (static_cast<uint32_t>(stencil) << 24);
      std::memcpy(t->bytes_ + i * 4, &v, 4);
    }
    return;
  }
  device_->backend().ClearDepth(*view, flags, depth, stencil);
}

// Checks the request, asks the fault injector and then returns a pointer into bytes_ or lets the
// back end map. Unlike the creation methods, validation comes first here, so an invalid request
// fails in the same way whether or not a fault is set up. Both outcomes are logged.
Result Context::Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags, MappedSubresource* out) {
  (void)flags;
  Result r = kOk;
  if (out != nullptr) *out = MappedSubresource{};
  // The range test stands before the shift, so the shift count stays valid. The last condition
  // refuses to map a level again before it is unmapped.
  if (resource == nullptr || out == nullptr || subresource >= SubresourceCount(resource) ||
      (resource->mappedMask_ & (1u << subresource)) != 0) {
    r = kInvalidArg;
  } else {
    const Usage usage = UsageOf(resource);
    const uint32_t cpu = CpuAccessOf(resource);
    const bool isVertexBuffer = resource->Kind() == ObjectKind::kBuffer &&
                                (static_cast<Buffer*>(resource)->Desc().bindFlags & kBindVertexBuffer) != 0;
    bool ok = false;
    // Staging resources take the read and write types, as far as their CPU flags allow; dynamic
    // ones take the discard type, and vertex buffers also the no-overwrite type. A number outside
    // the enum leaves ok false.
    switch (type) {
      case MapType::kRead: ok = usage == Usage::kStaging && (cpu & kCpuAccessRead) != 0; break;
      case MapType::kWrite: ok = usage == Usage::kStaging && (cpu & kCpuAccessWrite) != 0; break;
      case MapType::kReadWrite: ok = usage == Usage::kStaging && cpu == (kCpuAccessRead | kCpuAccessWrite); break;
      case MapType::kWriteDiscard: ok = usage == Usage::kDynamic; break;
      case MapType::kWriteNoOverwrite: ok = usage == Usage::kDynamic && isVertexBuffer; break;
    }
    if (!ok) r = kInvalidArg;
  }
  if (Succeeded(r)) r = device_->Check(Call::kMap);
  if (Succeeded(r)) {
    if (resource->bytes_ != nullptr) {
      if (resource->Kind() == ObjectKind::kTexture2D) {
        Texture2D* t = static_cast<Texture2D*>(resource);
        // The caller gets the resource's own memory, not a copy, so writes take effect at once.
        // Discard doesn't clear it: the old bytes remain until they are overwritten.
        out->data = t->bytes_ + t->SubresourceOffset(subresource);
        out->rowPitch = t->SubresourceRowPitch(subresource);
        out->depthPitch = out->rowPitch * t->SubresourceRows(subresource);
      } else {
        out->data = resource->bytes_;
        out->rowPitch = out->depthPitch = static_cast<uint32_t>(resource->byteSize_);
      }
    } else {
      r = device_->backend().Map(*resource, subresource, type, out);
    }
    // Set only after success, so a failed call needs no Unmap.
    if (Succeeded(r)) resource->mappedMask_ |= 1u << subresource;
  }
  device_->GetRecorder().Add(Call::kMap, r, resource, subresource, static_cast<uint32_t>(type));
  return r;
}

void Context::Unmap(Resource* resource, uint32_t subresource) {
  device_->GetRecorder().Add(Call::kUnmap, kOk, resource, subresource);
  // The bound of 32 protects the shift, as the level count is not consulted here. Unmapping
  // something that isn't mapped is ignored, though already logged.
  if (resource == nullptr || subresource >= 32 || (resource->mappedMask_ & (1u << subresource)) == 0) return;
  resource->mappedMask_ &= ~(1u << subresource);
  // Memory in bytes_ was handed out directly, so there is nothing to write back.
  if (resource->bytes_ == nullptr) device_->backend().Unmap(*resource, subresource);
}

// Validates into b and r, logs, then writes. The box is optional and defaults to the whole
// subresource. Only resources of default usage qualify; dynamic and staging ones are written
// through Map.
void Context::UpdateSubresource(Resource* dst, uint32_t subresource, const Box* box, const void* data,
                                uint32_t rowPitch, uint32_t depthPitch) {
  (void)depthPitch;
  Result r = kInvalidArg;
  Box b;
  if (dst != nullptr && data != nullptr && subresource < SubresourceCount(dst) && UsageOf(dst) == Usage::kDefault) {
    if (dst->Kind() == ObjectKind::kBuffer) {
      const BufferDesc& d = static_cast<Buffer*>(dst)->Desc();
      b = box != nullptr ? *box : Box{0, 0, 0, d.byteWidth, 1, 1};
      const bool constant = (d.bindFlags & kBindConstantBuffer) != 0;
      // Constant buffers can be replaced only as a whole, so any box is refused for them, even one
      // that covers everything. For buffers only left and right count, as byte positions.
      if (b.left < b.right && b.right <= d.byteWidth && (!constant || box == nullptr)) r = kOk;
    } else {
      Texture2D* t = static_cast<Texture2D*>(dst);
      const TextureDesc& d = t->Desc();
      const FormatInfo f = GetFormatInfo(d.format);
      const uint32_t w = t->LevelWidth(subresource);
      const uint32_t h = t->LevelHeight(subresource);
      b = box != nullptr ? *box : Box{0, 0, 0, w, h, 1};
      bool ok = d.sampleCount == 1 && !f.depth && b.left < b.right && b.top < b.bottom && b.right <= w && b.bottom <= h;
      // A box must start on a block boundary and end on one or at the edge of the level. On a
      // level 10 wide, 4 to 10 is fine, and 4 to 9 isn't.
      if (ok && f.compressed) ok = b.left % 4 == 0 && b.top % 4 == 0 && (b.right % 4 == 0 || b.right == w) &&
                                   (b.bottom % 4 == 0 || b.bottom == h);
      if (ok) {
        // Measured in blocks for compressed formats, rounding up: a width of 10 is (10 + 3) / 4 =
        // 3 blocks. bytesPerPixel is then applied per block.
        const uint32_t cols = f.compressed ? (b.right - b.left + 3) / 4 : b.right - b.left;
        const uint32_t rows = f.compressed ? (b.bottom - b.top + 3) / 4 : b.bottom - b.top;
        if (rows > 1 && rowPitch < cols * f.bytesPerPixel) ok = false;
      }
      if (ok) r = kOk;
    }
  }
  device_->GetRecorder().Add(Call::kUpdateSubresource, r, dst, subresource);
  if (Failed(r)) return;
  if (dst->bytes_ != nullptr) {
    if (dst->Kind() == ObjectKind::kBuffer) {
      std::memcpy(dst->bytes_ + b.left, data, b.right - b.left);
    } else {
      Texture2D* t = static_cast<Texture2D*>(dst);
      const FormatInfo f = GetFormatInfo(t->Desc().format);
      // Turns texel positions into block positions. The division is exact because the check above
      // demanded multiples of 4.
      const uint32_t x = f.compressed ? b.left / 4 : b.left;
      const uint32_t y = f.compressed ? b.top / 4 : b.top;
      const uint32_t cols = f.compressed ? (b.right - b.left + 3) / 4 : b.right - b.left;
      const uint32_t rows = f.compressed ? (b.bottom - b.top + 3) / 4 : b.bottom - b.top;
      const uint32_t pitch = t->SubresourceRowPitch(subresource);
      CopyRows(t->bytes_ + t->SubresourceOffset(subresource) + static_cast<size_t>(y) * pitch + x * f.bytesPerPixel,
               pitch, static_cast<const uint8_t*>(data), rowPitch, cols * f.bytesPerPixel, rows);
    }
    return;
  }
  device_->backend().Update(*dst, subresource, b, data, rowPitch);
}

// Copies a rectangle between two textures of the same format. Source and destination must be
// different textures, so even two levels of one texture can't be copied this way. Buffers, depth
// formats, multisampled textures and immutable destinations are refused.
void Context::CopySubresourceRegion(Resource* dst, uint32_t dstSubresource, uint32_t dstX, uint32_t dstY,
                                    uint32_t dstZ, Resource* src, uint32_t srcSubresource, const Box* srcBox) {
  Result r = kInvalidArg;
  Box b;
  Texture2D* dt = nullptr;
  Texture2D* st = nullptr;
  if (dst != nullptr && src != nullptr && dst->Kind() == ObjectKind::kTexture2D &&
      src->Kind() == ObjectKind::kTexture2D && dstZ == 0) {
    dt = static_cast<Texture2D*>(dst);
    st = static_cast<Texture2D*>(src);
    const TextureDesc& dd = dt->Desc();
    const TextureDesc& sd = st->Desc();
    const FormatInfo f = GetFormatInfo(sd.format);
    if (dd.format == sd.format && dd.usage != Usage::kImmutable && dd.sampleCount == 1 && sd.sampleCount == 1 &&
        dstSubresource < dd.mipLevels && srcSubresource < sd.mipLevels && dt != st && !f.depth) {
      const uint32_t sw = st->LevelWidth(srcSubresource);
      const uint32_t sh = st->LevelHeight(srcSubresource);
      b = srcBox != nullptr ? *srcBox : Box{0, 0, 0, sw, sh, 1};
      // Taken in 64 bits so that adding dstX or dstY below can't wrap. An inverted box gives a
      // huge number here, but the first conditions of ok reject it before the value is used.
      const uint64_t w = b.right - static_cast<uint64_t>(b.left);
      const uint64_t h = b.bottom - static_cast<uint64_t>(b.top);
      bool ok = b.left < b.right && b.top < b.bottom && b.right <= sw && b.bottom <= sh &&
                dstX + w <= dt->LevelWidth(dstSubresource) && dstY + h <= dt->LevelHeight(dstSubresource);
      if (ok && f.compressed) ok = b.left % 4 == 0 && b.top % 4 == 0 && dstX % 4 == 0 && dstY % 4 == 0;
      if (ok) r = kOk;
    }
  }
  device_->GetRecorder().Add(Call::kCopySubresourceRegion, r, dst, dstX, dstY, srcSubresource);
  if (Failed(r)) return;
  // Both textures must have bytes_ for the copy in memory; if either one lacks them, the back end
  // does the work.
  if (dt->bytes_ != nullptr && st->bytes_ != nullptr) {
    const FormatInfo f = GetFormatInfo(st->Desc().format);
    // A divisor of 1 lets plain formats share the block arithmetic. With 4, a width of 6 becomes
    // (6 + 3) / 4 = 2 blocks.
    const uint32_t div = f.compressed ? 4 : 1;
    const uint32_t cols = (b.right - b.left + div - 1) / div;
    const uint32_t rows = (b.bottom - b.top + div - 1) / div;
    const uint32_t dp = dt->SubresourceRowPitch(dstSubresource);
    const uint32_t sp = st->SubresourceRowPitch(srcSubresource);
    CopyRows(dt->bytes_ + dt->SubresourceOffset(dstSubresource) + static_cast<size_t>(dstY / div) * dp +
                 (dstX / div) * f.bytesPerPixel,
             dp,
             st->bytes_ + st->SubresourceOffset(srcSubresource) + static_cast<size_t>(b.top / div) * sp +
                 (b.left / div) * f.bytesPerPixel,
             sp, cols * f.bytesPerPixel, rows);
    return;
  }
  device_->backend().Copy(*dt, dstSubresource, dstX, dstY, *st, srcSubresource, b);
}

// Takes whole textures only: same size, same format, and the format argument must match it too.
// The source is multisampled and the destination is not.
void Context::ResolveSubresource(Resource* dst, uint32_t dstSubresource, Resource* src, uint32_t srcSubresource,
                                 Format format) {
  Result r = kInvalidArg;
  Texture2D* dt = nullptr;
  Texture2D* st = nullptr;
  if (dst != nullptr && src != nullptr && dst->Kind() == ObjectKind::kTexture2D &&
      src->Kind() == ObjectKind::kTexture2D && dstSubresource == 0 && srcSubresource == 0) {
    dt = static_cast<Texture2D*>(dst);
    st = static_cast<Texture2D*>(src);
    const TextureDesc& dd = dt->Desc();
    const TextureDesc& sd = st->Desc();
    if (sd.sampleCount > 1 && dd.sampleCount == 1 && dd.format == sd.format && sd.format == format &&
        dd.width == sd.width && dd.height == sd.height && dd.usage == Usage::kDefault)
      r = kOk;
  }
  device_->GetRecorder().Add(Call::kResolveSubresource, r, dst);
  if (Failed(r)) return;
  if (dt->bytes_ != nullptr && st->bytes_ != nullptr) {
    // CPU memory is laid out without extra samples, so resolving is a plain copy of the top level.
    // One memcpy is enough because equal size and format give both textures the same pitch.
    const size_t n = static_cast<size_t>(dt->SubresourceRowPitch(0)) * dt->SubresourceRows(0);
    std::memcpy(dt->bytes_, st->bytes_, n);
    return;
  }
  device_->backend().Resolve(*dt, *st);
}

namespace {
bool EightBitRgba(Format f) { return f == Format::kR8G8B8A8_UNorm || f == Format::kB8G8R8A8_UNorm; }
}  // namespace

// Copies a complete picture between single-level textures of equal size whose formats may differ
// in channel order, which CopySubresourceRegion would refuse.
void Context::CopyPixels(Resource* dst, Resource* src) {
  Result r = kInvalidArg;
  Texture2D* dt = nullptr;
  Texture2D* st = nullptr;
  if (dst != nullptr && src != nullptr && dst != src && dst->Kind() == ObjectKind::kTexture2D &&
      src->Kind() == ObjectKind::kTexture2D) {
    dt = static_cast<Texture2D*>(dst);
    st = static_cast<Texture2D*>(src);
    const TextureDesc& dd = dt->Desc();
    const TextureDesc& sd = st->Desc();
    // Both textures have to be held in the same place, both in CPU memory or both in the back end,
    // since neither path below handles a mix.
    if (EightBitRgba(dd.format) && EightBitRgba(sd.format) && dd.sampleCount == 1 && sd.sampleCount == 1 &&
        dd.mipLevels == 1 && sd.mipLevels == 1 && dd.width == sd.width && dd.height == sd.height &&
        dd.usage == Usage::kDefault && (dt->bytes_ == nullptr) == (st->bytes_ == nullptr))
      r = kOk;
  }
  device_->GetRecorder().Add(Call::kCopyPixels, r, dst);
  if (Failed(r)) return;
  if (dt->bytes_ != nullptr && st->bytes_ != nullptr) {
    const bool swap = dt->Desc().format != st->Desc().format;
    const uint32_t dp = dt->SubresourceRowPitch(0), sp = st->SubresourceRowPitch(0);
    const uint32_t w = dt->Desc().width;
    for (uint32_t y = 0; y < dt->Desc().height; ++y) {
      uint8_t* d = dt->bytes_ + static_cast<size_t>(y) * dp;
      const uint8_t* p = st->bytes_ + static_cast<size_t>(y) * sp;
      std::memcpy(d, p, static_cast<size_t>(w) * 4);
      // The two formats differ in which of bytes 0 and 2 is red and which is blue, so exchanging
      // them converts either way. A pixel 10 20 30 40 becomes 30 20 10 40.
      if (swap)
        for (uint32_t x = 0; x < w; ++x) std::swap(d[x * 4], d[x * 4 + 2]);
    }
    return;
  }
  // Shares the back end's Resolve with ResolveSubresource, here with a source that has a single
  // sample.
  device_->backend().Resolve(*dt, *st);
}

void Context::Flush() {
  device_->GetRecorder().Add(Call::kFlush, kOk, nullptr);
  device_->backend().Flush();
}

}  // namespace host::gpu
