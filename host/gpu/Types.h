#pragma once
// Descriptors and enumerations of the device layer. Numeric values follow the platform
// numbering the renderer's tables use (format numbers, blend factors, comparisons...).
#include <cstddef>
#include <cstdint>

namespace host::gpu {

enum class Format : uint32_t {
  kUnknown = 0,
  kR32G32B32A32_Float = 2,
  kR32G32B32_Float = 6,
  kR32G32_Float = 16,
  kR8G8B8A8_UNorm = 28,
  kR8G8B8A8_UInt = 30,
  kR32_Float = 41,
  kR32_UInt = 42,
  kD24_UNorm_S8_UInt = 45,
  kR16_Float = 54,
  kR16_UInt = 57,
  kBC1_UNorm = 71,
  kBC2_UNorm = 74,
  kBC3_UNorm = 77,
  kB5G6R5_UNorm = 85,
  kB8G8R8A8_UNorm = 87,
};

enum class FeatureLevel : uint32_t {
  k9_1 = 0x9100,
  k9_2 = 0x9200,
  k9_3 = 0x9300,
  k10_0 = 0xa000,
  k10_1 = 0xa100,
  k11_0 = 0xb000,
  k11_1 = 0xb100,
};

enum class DriverType : uint32_t { kHardware = 1, kWarp = 5 };

enum class Usage : uint32_t { kDefault = 0, kImmutable = 1, kDynamic = 2, kStaging = 3 };

// Bind flags.
constexpr uint32_t kBindVertexBuffer = 0x1;
constexpr uint32_t kBindIndexBuffer = 0x2;
constexpr uint32_t kBindConstantBuffer = 0x4;
constexpr uint32_t kBindShaderResource = 0x8;
constexpr uint32_t kBindRenderTarget = 0x20;
constexpr uint32_t kBindDepthStencil = 0x40;

// CPU access flags.
constexpr uint32_t kCpuAccessWrite = 0x10000;
constexpr uint32_t kCpuAccessRead = 0x20000;

// Device creation flag asking for BGRA support (always present here; accepted and kept).
constexpr uint32_t kCreateBgraSupport = 0x20;

struct TextureDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipLevels = 1;  // 0: the full chain
  uint32_t arraySize = 1;
  Format format = Format::kUnknown;
  uint32_t sampleCount = 1;
  uint32_t sampleQuality = 0;
  Usage usage = Usage::kDefault;
  uint32_t bindFlags = 0;
  uint32_t cpuAccessFlags = 0;
  uint32_t miscFlags = 0;
};

struct BufferDesc {
  uint32_t byteWidth = 0;
  Usage usage = Usage::kDefault;
  uint32_t bindFlags = 0;
  uint32_t cpuAccessFlags = 0;
  uint32_t miscFlags = 0;
};

struct SubresourceData {
  const void* data = nullptr;
  uint32_t rowPitch = 0;
  uint32_t slicePitch = 0;
};

struct MappedSubresource {
  void* data = nullptr;
  uint32_t rowPitch = 0;
  uint32_t depthPitch = 0;
};

enum class MapType : uint32_t { kRead = 1, kWrite = 2, kReadWrite = 3, kWriteDiscard = 4, kWriteNoOverwrite = 5 };

// Right and bottom are exclusive; front and back select the single slice (0, 1).
struct Box {
  uint32_t left = 0, top = 0, front = 0, right = 0, bottom = 0, back = 1;
};

struct Viewport {
  float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class Blend : uint32_t {
  kZero = 1, kOne = 2, kSrcColor = 3, kInvSrcColor = 4, kSrcAlpha = 5, kInvSrcAlpha = 6,
  kDestAlpha = 7, kInvDestAlpha = 8, kDestColor = 9, kInvDestColor = 10, kSrcAlphaSat = 11,
  kBlendFactor = 14, kInvBlendFactor = 15,
};
enum class BlendOp : uint32_t { kAdd = 1, kSubtract = 2, kRevSubtract = 3, kMin = 4, kMax = 5 };

struct RenderTargetBlendDesc {
  bool blendEnable = false;
  Blend srcBlend = Blend::kOne;
  Blend destBlend = Blend::kZero;
  BlendOp blendOp = BlendOp::kAdd;
  Blend srcBlendAlpha = Blend::kOne;
  Blend destBlendAlpha = Blend::kZero;
  BlendOp blendOpAlpha = BlendOp::kAdd;
  uint8_t renderTargetWriteMask = 0xF;  // bit 0 red .. bit 3 alpha
};

// All targets blend the same way (the renderer never blends them independently).
struct BlendDesc {
  bool alphaToCoverageEnable = false;
  bool independentBlendEnable = false;
  RenderTargetBlendDesc renderTarget;
};

enum class Comparison : uint32_t {
  kNever = 1, kLess = 2, kEqual = 3, kLessEqual = 4, kGreater = 5, kNotEqual = 6, kGreaterEqual = 7, kAlways = 8,
};
enum class StencilOp : uint32_t {
  kKeep = 1, kZero = 2, kReplace = 3, kIncrSat = 4, kDecrSat = 5, kInvert = 6, kIncr = 7, kDecr = 8,
};

struct StencilOpDesc {
  StencilOp failOp = StencilOp::kKeep;
  StencilOp depthFailOp = StencilOp::kKeep;
  StencilOp passOp = StencilOp::kKeep;
  Comparison func = Comparison::kAlways;
};

struct DepthStencilDesc {
  bool depthEnable = true;
  bool depthWriteAll = true;  // false: depth write mask zero
  Comparison depthFunc = Comparison::kLess;
  bool stencilEnable = false;
  uint8_t stencilReadMask = 0xFF;
  uint8_t stencilWriteMask = 0xFF;
  StencilOpDesc frontFace;
  StencilOpDesc backFace;
};

enum class FillMode : uint32_t { kWireframe = 2, kSolid = 3 };
enum class CullMode : uint32_t { kNone = 1, kFront = 2, kBack = 3 };

struct RasterizerDesc {
  FillMode fillMode = FillMode::kSolid;
  CullMode cullMode = CullMode::kBack;
  bool frontCounterClockwise = false;
  int32_t depthBias = 0;
  float depthBiasClamp = 0;
  float slopeScaledDepthBias = 0;
  bool depthClipEnable = true;
  bool scissorEnable = false;
  bool multisampleEnable = false;
  bool antialiasedLineEnable = false;
};

// Filter bits: mip linear 0x1, mag linear 0x4, min linear 0x10; anisotropic 0x55.
enum class Filter : uint32_t {
  kMinMagMipPoint = 0x00,
  kMinMagPointMipLinear = 0x01,
  kMinPointMagLinearMipPoint = 0x04,
  kMinPointMagMipLinear = 0x05,
  kMinLinearMagMipPoint = 0x10,
  kMinLinearMagPointMipLinear = 0x11,
  kMinMagLinearMipPoint = 0x14,
  kMinMagMipLinear = 0x15,
  kAnisotropic = 0x55,
};
enum class AddressMode : uint32_t { kWrap = 1, kMirror = 2, kClamp = 3, kBorder = 4 };

struct SamplerDesc {
  Filter filter = Filter::kMinMagMipLinear;
  AddressMode addressU = AddressMode::kClamp;
  AddressMode addressV = AddressMode::kClamp;
  AddressMode addressW = AddressMode::kClamp;
  float mipLodBias = 0;
  uint32_t maxAnisotropy = 1;
  Comparison comparisonFunc = Comparison::kNever;
  float borderColor[4] = {0, 0, 0, 0};
  float minLod = 0;
  float maxLod = 3.402823466e+38f;
};

// Byte offset meaning "right after the previous element".
constexpr uint32_t kAppendAligned = 0xFFFFFFFFu;

struct InputElementDesc {
  const char* semanticName = nullptr;
  uint32_t semanticIndex = 0;
  Format format = Format::kUnknown;
  uint32_t inputSlot = 0;
  uint32_t alignedByteOffset = kAppendAligned;
};

enum class PrimitiveTopology : uint32_t {
  kUndefined = 0, kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4, kTriangleStrip = 5,
};

// ClearDepthStencilView flags.
constexpr uint32_t kClearDepth = 0x1;
constexpr uint32_t kClearStencil = 0x2;

// One input of a vertex program ("POSITION", 0).
struct ShaderSemantic {
  const char* name = nullptr;
  uint32_t index = 0;
};

// A member of a constant buffer at its byte offset in the platform's packing (arrays one 16-byte
// register an element). A program that declares a buffer's members as plain uniforms, because the
// buffer's layout is not std140, is fed from these.
enum class UniformType : uint32_t { kFloat = 0, kInt = 1 };
struct ShaderUniformMember {
  const char* name = nullptr;
  uint32_t offset = 0;
  UniformType type = UniformType::kFloat;
  uint32_t columns = 1;   // 1..4
  uint32_t rows = 1;      // 1, or 4 for a 4 x 4 matrix
  uint32_t elements = 1;  // array length (1 for a single value)
};

// A named resource of a program bound to a register: a uniform block (constant buffer) or a
// sampler uniform (texture and sampler register). A constant buffer may list its members.
struct ShaderBinding {
  const char* name = nullptr;
  uint32_t slot = 0;
  const ShaderUniformMember* members = nullptr;
  uint32_t memberCount = 0;
};

// A program for one stage. The GL back end compiles `source` as GLSL 330; the recording device
// keeps it as opaque text. Vertex inputs are named after their semantic and index in GLSL
// ("POSITION0", "COLOR0", "TEXCOORD0", "NORMAL0").
struct ShaderCode {
  const char* source = nullptr;
  size_t sourceSize = 0;  // 0: null-terminated
  const ShaderSemantic* inputs = nullptr;
  uint32_t inputCount = 0;
  const ShaderBinding* constantBuffers = nullptr;
  uint32_t constantBufferCount = 0;
  const ShaderBinding* samplers = nullptr;
  uint32_t samplerCount = 0;
};

struct SwapChainDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshNumerator = 0;
  uint32_t refreshDenominator = 1;
  Format format = Format::kB8G8R8A8_UNorm;
  uint32_t sampleCount = 1;
  uint32_t sampleQuality = 0;
  uint32_t bufferUsage = kBindRenderTarget;
  uint32_t bufferCount = 1;
  void* window = nullptr;  // an SDL_Window* made with SDL_WINDOW_OPENGL (GL back end)
  bool windowed = true;
  uint32_t flags = 0;
};

constexpr uint32_t kSwapChainAllowModeSwitch = 0x2;
constexpr uint32_t kWindowAssociationNoAltEnter = 0x2;

struct AdapterDesc {
  char description[128] = {};
  uint32_t vendorId = 0;
  uint32_t deviceId = 0;
  uint64_t dedicatedVideoMemory = 0;
};

struct OutputDesc {
  char deviceName[32] = {};
  Rect desktopCoordinates;
  bool attachedToDesktop = false;
};

}  // namespace host::gpu
