// OpenGL 3.3 core back end. Clip control puts the origin at the upper left with a 0..1 depth
// range, so viewports, scissor rectangles, texture rows and depth are used exactly as the
// renderer gives them: row 0 of every texture and target is the top row. Everything is drawn
// into framebuffer objects; presenting draws the back buffer into the window, flipped vertically.
#include <SDL.h>
#include <malloc.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gpu/Backend.h"
#include "host/gpu/Device.h"
#include "host/gpu/FormatInfo.h"
#include "host/gpu/GlApi.h"
#include "host/gpu/PipelineState.h"
#include "host/gpu/SwapChain.h"
#include "host/window/SdlWindow.h"

namespace host::gpu {

namespace {

constexpr GLenum kCompressedDxt1 = 0x83F1;
constexpr GLenum kCompressedDxt3 = 0x83F2;
constexpr GLenum kCompressedDxt5 = 0x83F3;
constexpr GLenum kMaxAnisotropy = 0x84FE;
// Pixel-stage constant buffer slots follow the vertex stage's in GL's shared binding points.
constexpr GLuint kPixelBlockBase = kConstantBufferSlots;
// Presented frames the driver may still be drawing when the next one is presented.
constexpr size_t kFramesInFlight = 2;

struct GlFormat {
  GLenum internal = 0, format = 0, type = 0;
};

// A viewport edge as a GL integer: beyond the int range it stops at its ends.
GLint ViewportInt(float f) {
  if (f != f) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<GLint>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<GLint>::min();
  return static_cast<GLint>(f);
}

GlFormat ToGl(Format f) {
  switch (f) {
    case Format::kR8G8B8A8_UNorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case Format::kB8G8R8A8_UNorm: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case Format::kR32_Float: return {GL_R32F, GL_RED, GL_FLOAT};
    case Format::kR16_Float: return {GL_R16F, GL_RED, GL_HALF_FLOAT};
    case Format::kB5G6R5_UNorm: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case Format::kD24_UNorm_S8_UInt: return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    case Format::kBC1_UNorm: return {kCompressedDxt1, 0, 0};
    case Format::kBC2_UNorm: return {kCompressedDxt3, 0, 0};
    case Format::kBC3_UNorm: return {kCompressedDxt5, 0, 0};
    default: return {};
  }
}

GLenum BlendFactor(Blend b) {
  switch (b) {
    case Blend::kZero: return GL_ZERO;
    case Blend::kOne: return GL_ONE;
    case Blend::kSrcColor: return GL_SRC_COLOR;
    case Blend::kInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::kSrcAlpha: return GL_SRC_ALPHA;
    case Blend::kInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::kDestAlpha: return GL_DST_ALPHA;
    case Blend::kInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::kDestColor: return GL_DST_COLOR;
    case Blend::kInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::kSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case Blend::kBlendFactor: return GL_CONSTANT_COLOR;
    case Blend::kInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
  }
  return GL_ONE;
}

GLenum BlendEquation(BlendOp op) {
  switch (op) {
    case BlendOp::kAdd: return GL_FUNC_ADD;
    case BlendOp::kSubtract: return GL_FUNC_SUBTRACT;
    case BlendOp::kRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::kMin: return GL_MIN;
    case BlendOp::kMax: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

GLenum CompareFunc(Comparison c) {
  static const GLenum kMap[] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  const uint32_t i = static_cast<uint32_t>(c);
  return i <= 8 ? kMap[i] : GL_ALWAYS;
}

GLenum StencilOperation(StencilOp o) {
  static const GLenum kMap[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  const uint32_t i = static_cast<uint32_t>(o);
  return i <= 8 ? kMap[i] : GL_KEEP;
}

GLenum AddressWrap(AddressMode a) {
  switch (a) {
    case AddressMode::kWrap: return GL_REPEAT;
    case AddressMode::kMirror: return GL_MIRRORED_REPEAT;
    case AddressMode::kClamp: return GL_CLAMP_TO_EDGE;
    case AddressMode::kBorder: return GL_CLAMP_TO_BORDER;
  }
  return GL_CLAMP_TO_EDGE;
}

GLenum TextureTarget(const Texture2D& t) {
  return t.Desc().sampleCount > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
}

GLuint Name(const DeviceChild& c) { return static_cast<GLuint>(c.handle_); }

bool IsSoftwareRenderer(const char* renderer) {
  return renderer != nullptr &&
         (std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr ||
          std::strstr(renderer, "swrast") != nullptr || std::strstr(renderer, "SWR") != nullptr);
}

// A constant-buffer member that the program declares as a plain uniform.
struct PlainUniform {
  int stage;  // 0 vertex, 1 pixel
  uint32_t slot;
  GLint location;
  StoredMember member;
};

// A clear not yet done: it waits for the next draw into the texture, so that the clear and the
// draws share one framebuffer binding (the software rasteriser starts a new pass, and soon waits
// for the earlier ones, at every framebuffer change).
struct PendingClear {
  const Texture2D* texture;
  bool colour;
  float rgba[4];
  uint32_t depthFlags;  // kClearDepth | kClearStencil
  float depth;
  uint8_t stencil;
};

// A whole copy between two textures of the same kind swaps their storage instead of copying:
// the destination takes the source's picture at once, and the source (`stale`) keeps the
// destination's old picture until it is needed. Its own picture is then copied back from the
// `holder` before anything reads it or draws into part of it, or before the holder changes; a
// clear of all of it makes the copy-back moot. Each frame copies the application surface whole
// into the back buffer and clears the surface afresh at the start of the next, so that full-window
// pass is saved.
struct Lent {
  const Texture2D* stale = nullptr;
  Texture2D* holder = nullptr;
};

// What a fragment program's source may write: the names declared by its `out` statements with the
// slots each fills from its location (an array its size, 0 for every slot after the first where
// the size is no plain number), or everything through the built-in outputs or where the
// preprocessor makes the outputs (a macro in an `out` statement, or one holding `out`).
struct FragmentOutputs {
  std::vector<std::string> names;
  std::vector<uint32_t> slots;
  bool everything = false;
};

// An array size written as a plain integer literal (decimal, octal or hexadecimal, maybe with
// `u`), else 0.
uint32_t LiteralSize(const std::string& text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) == 0) return 0;
  char* rest = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &rest, 0);
  if (*rest == 'u' || *rest == 'U') ++rest;
  return *rest == '\0' && value <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(value) : 0;
}

constexpr uint32_t kAllTargets = (1u << kMaxRenderTargets) - 1;

// GL 3.3 cannot list a program's outputs, but it gives the location of a named one; the names
// are taken from every `out` statement (parameters too: those are no outputs, and GL says so).
FragmentOutputs ScanFragmentOutputs(const char* text, size_t size) {
  FragmentOutputs found;
  struct Token {
    std::string text;
    int directive;  // the preprocessor line holding it, -1 for code
  };
  std::vector<Token> tokens;
  int directive = -1, directives = 0;
  bool lineStart = true;
  // A backslash ending a line joins the next one to it, as in the compiler.
  auto spliced = [&](size_t i) {
    if (text[i] != '\\') return size_t{0};
    if (i + 1 < size && text[i + 1] == '\n') return size_t{2};
    if (i + 2 < size && text[i + 1] == '\r' && text[i + 2] == '\n') return size_t{3};
    return size_t{0};
  };
  auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (size_t i = 0; i < size;) {
    const char c = text[i];
    if (const size_t n = spliced(i); n != 0) {
      i += n;
    } else if (c == '/' && i + 1 < size && text[i + 1] == '/') {
      while (i < size && text[i] != '\n') i += std::max<size_t>(spliced(i), 1);
    } else if (c == '/' && i + 1 < size && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < size && !(text[i] == '*' && text[i + 1] == '/')) ++i;
      i += 2;
    } else if (c == '\n') {
      directive = -1;
      lineStart = true;
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_') {
      std::string name;
      while (i < size) {
        if (const size_t n = spliced(i); n != 0) {
          i += n;
        } else if (identifier(text[i])) {
          name.push_back(text[i++]);
        } else {
          break;
        }
      }
      tokens.push_back(Token{std::move(name), directive});
      lineStart = false;
    } else {
      if (c == '#' && lineStart) directive = directives++;
      if (std::isspace(static_cast<unsigned char>(c)) == 0) {
        tokens.push_back(Token{std::string(1, c), directive});
        lineStart = false;
      }
      ++i;
    }
  }
  std::vector<std::string> macros;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text == "gl_FragColor" || tokens[i].text == "gl_FragData") found.everything = true;
    const int d = tokens[i].directive;
    if (d < 0 || tokens[i].text != "#" || i + 2 >= tokens.size() || tokens[i + 1].text != "define" ||
        tokens[i + 1].directive != d || tokens[i + 2].directive != d)
      continue;
    macros.push_back(tokens[i + 2].text);
    for (size_t k = i + 2; k < tokens.size() && tokens[k].directive == d; ++k)
      if (tokens[k].text == "out") found.everything = true;
  }
  for (size_t i = 0; i < tokens.size() && !found.everything; ++i) {
    if (tokens[i].text != "out" || tokens[i].directive >= 0) continue;
    // The statement ends at `;`, a parameter at its list's parenthesis; an array's size is no name.
    size_t end = i + 1;
    for (int depth = 0; end < tokens.size(); ++end) {
      const std::string& t = tokens[end].text;
      if (t == ";" || t == "{" || (depth == 0 && (t == "(" || t == ")"))) break;
      if (t == "[" || t == "]") depth += t == "[" ? 1 : -1;
    }
    auto isName = [](const std::string& t) {
      const unsigned char first = static_cast<unsigned char>(t[0]);
      return std::isalpha(first) != 0 || first == '_';
    };
    // A size after a name is that name's; one after the type (`vec4[2] a, b`) is every name's.
    const size_t firstName = found.names.size();
    uint32_t typeSlots = 1;
    for (size_t k = i + 1; k < end; ++k) {
      if (tokens[k].directive >= 0) continue;
      const std::string& name = tokens[k].text;
      if (name == "[") {
        std::string size;
        size_t close = k + 1;
        for (int depth = 1; close < end; ++close) {
          if (tokens[close].directive >= 0) continue;
          const std::string& t = tokens[close].text;
          if (t == "[" || t == "]") depth += t == "[" ? 1 : -1;
          if (depth == 0) break;
          size += t;
        }
        const uint32_t slots = LiteralSize(size);
        if (close + 1 < end && isName(tokens[close + 1].text))
          typeSlots = slots;
        else if (found.names.size() > firstName)
          found.slots.back() = slots;
        k = close;
        continue;
      }
      if (!isName(name)) continue;
      if (std::find(macros.begin(), macros.end(), name) != macros.end()) found.everything = true;
      found.names.push_back(name);
      found.slots.push_back(1);
    }
    for (size_t k = firstName; k < found.names.size(); ++k)
      if (found.slots[k] == 1) found.slots[k] = typeSlots;
    i = end;
  }
  return found;
}

struct LinkedProgram {
  const Shader* vs;
  const Shader* ps;
  GLuint program;
  std::vector<PlainUniform> plain;
  uint32_t outputs;  // bit i: the program writes colour target i
};

// One vertex-array object per program and input layout; its pointers are re-specified only when
// the vertex buffer, the stride or the offset within a vertex changes.
struct VertexArray {
  GLuint program = 0;
  const InputLayout* layout = nullptr;
  GLuint vao = 0;
  bool specified = false;
  GLuint buffer = 0;
  uint32_t stride = 0;
  uint32_t phase = 0;
};

class GlBackend final : public Backend {
 public:
  GlBackend() = default;
  ~GlBackend() override;
  Result Init();
  bool Software() const { return IsSoftwareRenderer(renderer_); }

  FeatureLevel MaxLevel() const override { return level_; }
  uint32_t QualityLevels(Format format, uint32_t sampleCount) override;
  bool CpuResources() const override { return false; }
  Result CreateTexture(Texture2D& texture, const SubresourceData* initial) override;
  Result CreateBuffer(Buffer& buffer, const SubresourceData* initial) override;
  Result CreateShader(Shader& shader, const ShaderCode& code) override;
  Result CreateSampler(SamplerState& sampler) override;
  Result LinkPair(const Shader& vertex, const Shader& pixel) override;
  void Destroy(DeviceChild& child) override;
  void ClearTarget(RenderTargetView& view, const float rgba[4]) override;
  void ClearDepth(DepthStencilView& view, uint32_t flags, float depth, uint8_t stencil) override;
  Result Map(Resource& resource, uint32_t subresource, MapType type, MappedSubresource* out) override;
  void Unmap(Resource& resource, uint32_t subresource) override;
  void Update(Resource& resource, uint32_t subresource, const Box& box, const void* data, uint32_t rowPitch) override;
  void Copy(Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, Texture2D& src, uint32_t srcLevel,
            const Box& box) override;
  void Resolve(Texture2D& dst, Texture2D& src) override;
  void Draw(const PipelineState& state, uint32_t count, uint32_t start) override;
  void DrawIndexed(const PipelineState& state, uint32_t count, uint32_t start, int32_t baseVertex) override;
  void Flush() override;
  void GetAdapterDesc(AdapterDesc* out) override;
  uint32_t OutputCount() override;
  void GetOutputDesc(uint32_t index, OutputDesc* out) override;
  Result AttachWindow(void* window) override;
  void DetachWindow(void* window) override;
  void WindowClientSize(void* window, uint32_t* width, uint32_t* height) override;
  Result SetFullscreen(void* window, bool fullscreen) override;
  Result Present(SwapChain& chain, uint32_t syncInterval) override;
  const char* ShaderLog() const override { return shaderLog_.c_str(); }
  uint32_t VertexArrayCount() const override { return static_cast<uint32_t>(vertexArrays_.size()); }

 private:
  void MakeCurrent();
  void ClearErrors();
  Result ErrorResult();
  void Attach(GLenum attachment, const Texture2D* texture, uint32_t level);
  void SetUnpack(uint32_t rowPitch, uint32_t bytesPerPixel);
  void Upload(Texture2D& t, uint32_t level, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const void* data,
              uint32_t rowPitch);
  const LinkedProgram* Program(const Shader* vs, const Shader* ps);
  VertexArray& VertexArrayFor(GLuint program, const InputLayout* layout);
  void DropVertexArrays(GLuint program, const InputLayout* layout);
  void UploadPlainUniforms(const PipelineState& s, const LinkedProgram& p);
  // Colour targets whose bit is clear in `written` are left alone by the draw.
  bool ApplyTargets(const PipelineState& s, uint32_t written);
  uint32_t WrittenTargets(GLuint program, const Shader* ps) const;
  void ApplyFixedState(const PipelineState& s);
  // Binds what a draw needs; false when it draws nothing. The GL mode and the vertex the
  // vertex offset starts at come back.
  bool Prepare(const PipelineState& s, GLenum* mode, GLint* first);
  void SpecifyAttributes(const PipelineState& s, const VertexShader& vs, uint32_t phase);
  PendingClear* FindClear(const Texture2D* t);
  PendingClear& ClearFor(const Texture2D* t);
  void Settle(const Texture2D* t);
  // Before a texture is read or written (`whole`: all of it is overwritten, nothing read).
  void BeforeRead(const Texture2D* t) {
    if (t != nullptr && t == lent_.stale) GiveBack();
  }
  void BeforeWrite(const Texture2D* t, bool whole);
  void GiveBack();
  bool Swappable(const Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, const Texture2D& src,
                 uint32_t srcLevel, const Box& box) const;
  void Swap(Texture2D& dst, Texture2D& src);
  void CopyTexels(Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, Texture2D& src, uint32_t srcLevel,
                  const Box& box);
  void ClearAttached(const PendingClear& c, GLint colourSlot, bool depth);
  bool MakePresentProgram();
  void LimitFramesInFlight();

  GlApi gl_;
  SDL_Window* hidden_ = nullptr;
  SDL_Window* current_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool videoInit_ = false;
  FeatureLevel level_ = FeatureLevel::k9_3;
  bool s3tc_ = false;
  bool anisotropy_ = false;
  // Points and lines are moved up by one sub-pixel step (none without float viewports).
  PFNGLVIEWPORTINDEXEDFPROC viewportIndexedf_ = nullptr;
  float pointLineLift_ = 0.0f;
  GLint maxColorSamples_ = 1;
  GLint maxDepthSamples_ = 1;
  GLuint vao_ = 0;
  GLuint drawFbo_ = 0;
  GLuint scratchFbo_ = 0;
  GLuint scratchFbo2_ = 0;
  GLuint defaultSampler_ = 0;
  GLuint presentProgram_ = 0;
  GLint presentScale_ = -1;
  GLuint presentSamplers_[2] = {};  // nearest, linear
  const Texture2D* attachedColour_[kMaxRenderTargets] = {};
  const Texture2D* attachedDepth_ = nullptr;
  int swapInterval_ = -1;
  GLsync frameFences_[kFramesInFlight] = {};  // one per presented frame, oldest at frameFence_
  size_t frameFence_ = 0;
  std::vector<LinkedProgram> programs_;
  std::unordered_map<const Shader*, FragmentOutputs> fragmentOutputs_;
  std::vector<VertexArray> vertexArrays_;
  std::vector<PendingClear> pendingClears_;
  Lent lent_;
  std::string shaderLog_;
  char renderer_[128] = {};
};

GlBackend::~GlBackend() {
  if (context_ != nullptr) {
    MakeCurrent();
    for (const LinkedProgram& p : programs_)
      if (p.program != 0) gl_.DeleteProgram(p.program);
    for (const VertexArray& v : vertexArrays_) gl_.DeleteVertexArrays(1, &v.vao);
    if (vao_ != 0) gl_.DeleteVertexArrays(1, &vao_);
    const GLuint fbos[] = {drawFbo_, scratchFbo_, scratchFbo2_};
    gl_.DeleteFramebuffers(3, fbos);
    if (defaultSampler_ != 0) gl_.DeleteSamplers(1, &defaultSampler_);
    if (presentSamplers_[0] != 0) gl_.DeleteSamplers(2, presentSamplers_);
    if (presentProgram_ != 0) gl_.DeleteProgram(presentProgram_);
    for (GLsync f : frameFences_)
      if (f != nullptr) gl_.DeleteSync(f);
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  if (hidden_ != nullptr) SDL_DestroyWindow(hidden_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Result GlBackend::Init() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kErrorUnsupported;
  // A software driver takes a large block from the heap for each batch it shades and frees it
  // again; with the default trim the heap top went back to the system after every batch and the
  // next one faulted it in afresh (over half the draw thread's time at 10,000 sprites). Keeping
  // up to 32 MB free at the top makes those blocks reusable. Setting the trim also fixes the
  // mapping threshold at its 128 KB default, and at 50,000 sprites the driver's larger blocks were
  // then mapped and unmapped afresh every frame (four times the page faults): blocks up to 32 MB
  // come from the heap as well.
  static bool heapKept = false;
  if (!heapKept) {
    heapKept = true;
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
  }
  videoInit_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The context lives on a hidden window of its own until a swap chain names the game window.
  hidden_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (hidden_ == nullptr) return kErrorUnsupported;
  context_ = SDL_GL_CreateContext(hidden_);
  if (context_ == nullptr) return kErrorUnsupported;
  current_ = hidden_;
  if (SDL_GL_MakeCurrent(hidden_, context_) != 0 || !gl_.Load()) return kErrorUnsupported;
  // The GL driver stays loaded for the rest of the process once it has worked: unloading and
  // reloading it with every device costs time and leaves the driver's own allocations behind.
  static bool pinned = false;
  if (!pinned && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    pinned = true;
    SDL_GL_LoadLibrary(nullptr);
  }
  GLint major = 0, minor = 0;
  gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
  gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
  if (major < 3 || (major == 3 && minor < 3)) return kErrorUnsupported;
  bool clipControl = major > 4 || (major == 4 && minor >= 5);
  bool floatViewports = major > 4 || (major == 4 && minor >= 1);
  GLint extensions = 0;
  gl_.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* e = reinterpret_cast<const char*>(gl_.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e == nullptr) continue;
    if (std::strcmp(e, "GL_ARB_clip_control") == 0) clipControl = true;
    if (std::strcmp(e, "GL_EXT_texture_compression_s3tc") == 0) s3tc_ = true;
    if (std::strcmp(e, "GL_ARB_viewport_array") == 0) floatViewports = true;
    if (std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 || std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0)
      anisotropy_ = true;
  }
  if (!clipControl) return kErrorUnsupported;
  const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  std::snprintf(renderer_, sizeof(renderer_), "%s", renderer != nullptr ? renderer : "OpenGL");

  gl_.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  // With row 0 on top the rasteriser settles ties on a horizontal edge for the row below it, where
  // the platform takes the row above: a point or line on a pixel boundary (the primitive offset
  // puts every whole coordinate there) would land one row low. Lifted by one sub-pixel step, the
  // ties go the platform's way; off a boundary the step is too small to change a pixel. (A driver
  // that rounds viewports to whole pixels rounds the step away and draws as before.)
  GLint subpixelBits = 0;
  gl_.GetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
  if (floatViewports && subpixelBits > 0 && subpixelBits < 24) {
    viewportIndexedf_ = reinterpret_cast<PFNGLVIEWPORTINDEXEDFPROC>(SDL_GL_GetProcAddress("glViewportIndexedf"));
    pointLineLift_ = 1.0f / static_cast<float>(1 << subpixelBits);
  }
  GLint maxSize = 0;
  gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  level_ = maxSize >= 16384 ? FeatureLevel::k11_0 : (maxSize >= 8192 ? FeatureLevel::k10_0 : FeatureLevel::k9_3);
  gl_.GetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &maxColorSamples_);
  gl_.GetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &maxDepthSamples_);
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenFramebuffers(1, &drawFbo_);
  gl_.GenFramebuffers(1, &scratchFbo_);
  gl_.GenFramebuffers(1, &scratchFbo2_);
  // The sampler an empty slot samples with: linear, clamped.
  gl_.GenSamplers(1, &defaultSampler_);
  gl_.SamplerParameteri(defaultSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.SamplerParameteri(defaultSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.SamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.SamplerParameteri(defaultSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  return ErrorResult();
}

void GlBackend::MakeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != current_)
    SDL_GL_MakeCurrent(current_, context_);
}

void GlBackend::ClearErrors() {
  for (int i = 0; i < 16 && gl_.GetError() != GL_NO_ERROR; ++i) {
  }
}

Result GlBackend::ErrorResult() {
  const GLenum e = gl_.GetError();
  ClearErrors();
  if (e == GL_NO_ERROR) return kOk;
  return e == GL_OUT_OF_MEMORY ? kOutOfMemory : kInvalidArg;
}

uint32_t GlBackend::QualityLevels(Format format, uint32_t sampleCount) {
  if ((sampleCount & (sampleCount - 1)) != 0) return 0;
  const FormatInfo f = GetFormatInfo(format);
  const GLint max = f.depth ? maxDepthSamples_ : maxColorSamples_;
  return static_cast<GLint>(sampleCount) <= max ? 1u : 0u;
}

void GlBackend::SetUnpack(uint32_t rowPitch, uint32_t bytesPerPixel) {
  gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / bytesPerPixel));
}

void GlBackend::Upload(Texture2D& t, uint32_t level, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const void* data,
                       uint32_t rowPitch) {
  BeforeWrite(&t, false);
  Settle(&t);
  const FormatInfo f = GetFormatInfo(t.Desc().format);
  const GlFormat g = ToGl(t.Desc().format);
  gl_.BindTexture(GL_TEXTURE_2D, Name(t));
  if (f.compressed) {
    // Compressed rows go up tightly packed.
    const uint32_t cols = (w + 3) / 4, rows = (h + 3) / 4, tight = cols * f.bytesPerPixel;
    std::vector<uint8_t> packed(static_cast<size_t>(tight) * rows);
    for (uint32_t r = 0; r < rows; ++r)
      std::memcpy(packed.data() + static_cast<size_t>(r) * tight, static_cast<const uint8_t*>(data) + static_cast<size_t>(r) * rowPitch, tight);
    gl_.CompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                                static_cast<GLsizei>(w), static_cast<GLsizei>(h), g.internal,
                                static_cast<GLsizei>(packed.size()), packed.data());
    return;
  }
  if (rowPitch % f.bytesPerPixel != 0) {
    std::vector<uint8_t> packed(static_cast<size_t>(w) * f.bytesPerPixel * h);
    for (uint32_t r = 0; r < h; ++r)
      std::memcpy(packed.data() + static_cast<size_t>(r) * w * f.bytesPerPixel,
                  static_cast<const uint8_t*>(data) + static_cast<size_t>(r) * rowPitch, w * f.bytesPerPixel);
    SetUnpack(w * f.bytesPerPixel, f.bytesPerPixel);
    gl_.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                      static_cast<GLsizei>(w), static_cast<GLsizei>(h), g.format, g.type, packed.data());
  } else {
    SetUnpack(h > 1 ? rowPitch : w * f.bytesPerPixel, f.bytesPerPixel);
    gl_.TexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(x), static_cast<GLint>(y),
                      static_cast<GLsizei>(w), static_cast<GLsizei>(h), g.format, g.type, data);
  }
  gl_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

Result GlBackend::CreateTexture(Texture2D& t, const SubresourceData* initial) {
  MakeCurrent();
  ClearErrors();
  const TextureDesc& d = t.Desc();
  const FormatInfo f = GetFormatInfo(d.format);
  const GlFormat g = ToGl(d.format);
  if (g.internal == 0 || (f.compressed && !s3tc_)) return kInvalidArg;
  GLuint name = 0;
  gl_.GenTextures(1, &name);
  t.handle_ = name;
  if (d.sampleCount > 1) {
    gl_.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, name);
    gl_.TexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, static_cast<GLsizei>(d.sampleCount), g.internal,
                              static_cast<GLsizei>(d.width), static_cast<GLsizei>(d.height), GL_TRUE);
    return ErrorResult();
  }
  gl_.BindTexture(GL_TEXTURE_2D, name);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(d.mipLevels - 1));
  for (uint32_t level = 0; level < d.mipLevels; ++level) {
    const GLsizei w = static_cast<GLsizei>(t.LevelWidth(level));
    const GLsizei h = static_cast<GLsizei>(t.LevelHeight(level));
    if (f.compressed) {
      const GLsizei size = static_cast<GLsizei>(t.SubresourceRowPitch(level) * t.SubresourceRows(level));
      std::vector<uint8_t> zero(static_cast<size_t>(size));
      gl_.CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), g.internal, w, h, 0, size, zero.data());
    } else {
      gl_.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(g.internal), w, h, 0, g.format,
                     g.type, nullptr);
    }
    if (initial != nullptr)
      Upload(t, level, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(h), initial[level].data,
             initial[level].rowPitch);
  }
  if (d.usage == Usage::kDynamic) {
    const size_t size = static_cast<size_t>(t.SubresourceRowPitch(0)) * t.SubresourceRows(0);
    t.handle2_ = reinterpret_cast<uint64_t>(std::calloc(size, 1));
    if (t.handle2_ == 0) return kOutOfMemory;
  }
  return ErrorResult();
}

Result GlBackend::CreateBuffer(Buffer& b, const SubresourceData* initial) {
  MakeCurrent();
  ClearErrors();
  GLuint name = 0;
  gl_.GenBuffers(1, &name);
  b.handle_ = name;
  gl_.BindBuffer(GL_COPY_WRITE_BUFFER, name);
  const Usage u = b.Desc().usage;
  const GLenum usage = u == Usage::kDynamic ? GL_STREAM_DRAW : (u == Usage::kImmutable ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
  gl_.BufferData(GL_COPY_WRITE_BUFFER, b.Desc().byteWidth, initial != nullptr ? initial->data : nullptr, usage);
  if ((b.Desc().bindFlags & kBindConstantBuffer) != 0) {
    // Constant buffers keep a CPU copy: members that a program declares as plain uniforms are
    // set from it at each draw.
    void* shadow = std::calloc(b.Desc().byteWidth, 1);
    if (shadow == nullptr) return kOutOfMemory;
    if (initial != nullptr) std::memcpy(shadow, initial->data, b.Desc().byteWidth);
    b.handle2_ = reinterpret_cast<uint64_t>(shadow);
  }
  return ErrorResult();
}

Result GlBackend::CreateShader(Shader& s, const ShaderCode& code) {
  MakeCurrent();
  const GLuint name = gl_.CreateShader(s.Kind() == ObjectKind::kVertexShader ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  if (name == 0) return kFail;
  const GLchar* text = code.source;
  const GLint length = static_cast<GLint>(s.sourceSize_);
  gl_.ShaderSource(name, 1, &text, &length);
  gl_.CompileShader(name);
  GLint ok = 0;
  gl_.GetShaderiv(name, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    GLint logLength = 0;
    gl_.GetShaderiv(name, GL_INFO_LOG_LENGTH, &logLength);
    shaderLog_.assign(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    gl_.GetShaderInfoLog(name, logLength, nullptr, shaderLog_.data());
    shaderLog_.resize(std::strlen(shaderLog_.c_str()));
    gl_.DeleteShader(name);
    return kFail;
  }
  s.handle_ = name;
  if (s.Kind() == ObjectKind::kPixelShader)
    fragmentOutputs_[&s] = ScanFragmentOutputs(text, s.sourceSize_);
  return kOk;
}

Result GlBackend::CreateSampler(SamplerState& sampler) {
  MakeCurrent();
  // Only this call's errors: one a draw left behind is not the sampler's.
  ClearErrors();
  const SamplerDesc& d = sampler.Desc();
  GLuint name = 0;
  gl_.GenSamplers(1, &name);
  sampler.handle_ = name;
  const uint32_t f = static_cast<uint32_t>(d.filter);
  const bool aniso = d.filter == Filter::kAnisotropic;
  const bool minLinear = aniso || (f & 0x10) != 0;
  const bool magLinear = aniso || (f & 0x04) != 0;
  const bool mipLinear = aniso || (f & 0x01) != 0;
  const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                     : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  gl_.SamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  gl_.SamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  gl_.SamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressWrap(d.addressU)));
  gl_.SamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressWrap(d.addressV)));
  gl_.SamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressWrap(d.addressW)));
  gl_.SamplerParameterf(name, GL_TEXTURE_LOD_BIAS, d.mipLodBias);
  gl_.SamplerParameterf(name, GL_TEXTURE_MIN_LOD, d.minLod);
  gl_.SamplerParameterf(name, GL_TEXTURE_MAX_LOD, d.maxLod);
  gl_.SamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, d.borderColor);
  if (aniso && anisotropy_)
    gl_.SamplerParameterf(name, kMaxAnisotropy, static_cast<float>(d.maxAnisotropy < 1 ? 1 : d.maxAnisotropy));
  return ErrorResult();
}

void GlBackend::Destroy(DeviceChild& c) {
  MakeCurrent();
  GLuint name = Name(c);
  switch (c.Kind()) {
    case ObjectKind::kTexture2D:
      if (&c == lent_.stale) lent_ = Lent{};
      if (&c == lent_.holder) GiveBack();
      for (size_t i = 0; i < pendingClears_.size(); ++i)
        if (pendingClears_[i].texture == &c) {
          pendingClears_.erase(pendingClears_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      // GL takes a deleted texture off the bound framebuffer only: the draw framebuffer lets go of
      // it here, or a later draw that leaves its slot empty would keep it attached (a freed
      // surface's depth buffer cut every later draw down to the surface's size).
      for (uint32_t i = 0; i <= kMaxRenderTargets; ++i) {
        const Texture2D*& attached = i < kMaxRenderTargets ? attachedColour_[i] : attachedDepth_;
        if (attached != &c) continue;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        Attach(i < kMaxRenderTargets ? GL_COLOR_ATTACHMENT0 + i : GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
        attached = nullptr;
      }
      if (name != 0) gl_.DeleteTextures(1, &name);
      std::free(reinterpret_cast<void*>(c.handle2_));
      break;
    case ObjectKind::kBuffer:
      if (name != 0) gl_.DeleteBuffers(1, &name);
      std::free(reinterpret_cast<void*>(c.handle2_));
      break;
    case ObjectKind::kInputLayout:
      DropVertexArrays(0, static_cast<const InputLayout*>(&c));
      break;
    case ObjectKind::kSamplerState:
      if (name != 0) gl_.DeleteSamplers(1, &name);
      break;
    case ObjectKind::kVertexShader:
    case ObjectKind::kPixelShader:
      for (size_t i = 0; i < programs_.size();) {
        if (programs_[i].vs == &c || programs_[i].ps == &c) {
          DropVertexArrays(programs_[i].program, nullptr);
          if (programs_[i].program != 0) gl_.DeleteProgram(programs_[i].program);
          programs_.erase(programs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          ++i;
        }
      }
      fragmentOutputs_.erase(static_cast<const Shader*>(&c));
      if (name != 0) gl_.DeleteShader(name);
      break;
    default:
      break;
  }
  c.handle_ = 0;
  c.handle2_ = 0;
}

void GlBackend::Attach(GLenum attachment, const Texture2D* t, uint32_t level) {
  if (t == nullptr) {
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    return;
  }
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, TextureTarget(*t), Name(*t), static_cast<GLint>(level));
}

PendingClear* GlBackend::FindClear(const Texture2D* t) {
  for (PendingClear& c : pendingClears_)
    if (c.texture == t) return &c;
  return nullptr;
}

PendingClear& GlBackend::ClearFor(const Texture2D* t) {
  if (PendingClear* c = FindClear(t)) return *c;
  pendingClears_.push_back(PendingClear{t, false, {}, 0, 0, 0});
  return pendingClears_.back();
}

// Clears the attached texture of a pending clear in the bound framebuffer; a clear ignores
// scissor and write masks. The draw that follows sets those again.
void GlBackend::ClearAttached(const PendingClear& c, GLint colourSlot, bool depth) {
  gl_.Disable(GL_SCISSOR_TEST);
  if (colourSlot >= 0 && c.colour) {
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.ClearBufferfv(GL_COLOR, colourSlot, c.rgba);
  }
  if (depth && c.depthFlags != 0) {
    gl_.DepthMask(GL_TRUE);
    gl_.StencilMask(0xFF);
    const GLint s = c.stencil;
    if ((c.depthFlags & kClearDepth) != 0 && (c.depthFlags & kClearStencil) != 0)
      gl_.ClearBufferfi(GL_DEPTH_STENCIL, 0, c.depth, s);
    else if ((c.depthFlags & kClearDepth) != 0)
      gl_.ClearBufferfv(GL_DEPTH, 0, &c.depth);
    else
      gl_.ClearBufferiv(GL_STENCIL, 0, &s);
  }
}

// Does the texture's pending clear now, in a framebuffer of its own.
void GlBackend::Settle(const Texture2D* t) {
  PendingClear* found = FindClear(t);
  if (found == nullptr) return;
  const PendingClear c = *found;
  pendingClears_.erase(pendingClears_.begin() + (found - pendingClears_.data()));
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
  if (c.colour) {
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
    Attach(GL_COLOR_ATTACHMENT0, t, 0);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl_.DrawBuffers(1, &buffer);
    ClearAttached(c, 0, false);
    Attach(GL_COLOR_ATTACHMENT0, nullptr, 0);
  }
  if (c.depthFlags != 0) {
    Attach(GL_COLOR_ATTACHMENT0, nullptr, 0);
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, t, 0);
    ClearAttached(c, -1, true);
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
  }
}

void GlBackend::BeforeWrite(const Texture2D* t, bool whole) {
  if (t == nullptr || lent_.stale == nullptr) return;
  if (t == lent_.stale && whole) {
    lent_ = Lent{};
    return;
  }
  if (t == lent_.stale || t == lent_.holder) GiveBack();
}

// Copies the stale texture's picture back from the holder.
void GlBackend::GiveBack() {
  if (lent_.stale == nullptr) return;
  MakeCurrent();
  Texture2D& stale = const_cast<Texture2D&>(*lent_.stale);
  Texture2D& holder = *lent_.holder;
  lent_ = Lent{};
  Settle(&holder);
  Settle(&stale);
  Box box;
  box.right = holder.Desc().width;
  box.bottom = holder.Desc().height;
  CopyTexels(stale, 0, 0, 0, holder, 0, box);
}

bool GlBackend::Swappable(const Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, const Texture2D& src,
                          uint32_t srcLevel, const Box& box) const {
  const TextureDesc& d = dst.Desc();
  const TextureDesc& s = src.Desc();
  const FormatInfo f = GetFormatInfo(s.format);
  return &dst != &src && lent_.stale == nullptr && dst.bytes_ == nullptr && src.bytes_ == nullptr &&
         dst.handle2_ == 0 && src.handle2_ == 0 && dstLevel == 0 && srcLevel == 0 && x == 0 && y == 0 &&
         box.left == 0 && box.top == 0 && box.right == s.width && box.bottom == s.height && d.width == s.width &&
         d.height == s.height && d.format == s.format && d.mipLevels == 1 && s.mipLevels == 1 && d.arraySize == 1 &&
         s.arraySize == 1 && d.sampleCount == 1 && s.sampleCount == 1 && !f.compressed && !f.depth;
}

void GlBackend::Swap(Texture2D& dst, Texture2D& src) {
  const uint64_t name = dst.handle_;
  dst.handle_ = src.handle_;
  src.handle_ = name;
  // The draw framebuffer holds GL names: what it has attached is attached again under the new ones.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
    if (attachedColour_[i] == &dst || attachedColour_[i] == &src)
      Attach(GL_COLOR_ATTACHMENT0 + i, attachedColour_[i], 0);
  lent_.stale = &src;
  lent_.holder = &dst;
}

void GlBackend::ClearTarget(RenderTargetView& view, const float rgba[4]) {
  const Texture2D* t = view.GetTexture();
  BeforeWrite(t, t->Desc().mipLevels == 1 && t->Desc().arraySize == 1);
  PendingClear& c = ClearFor(t);
  c.colour = true;
  std::memcpy(c.rgba, rgba, sizeof c.rgba);
}

void GlBackend::ClearDepth(DepthStencilView& view, uint32_t flags, float depth, uint8_t stencil) {
  flags &= kClearDepth | kClearStencil;
  if (flags == 0) return;
  PendingClear& c = ClearFor(view.GetTexture());
  c.depthFlags |= flags;
  if ((flags & kClearDepth) != 0) c.depth = depth;
  if ((flags & kClearStencil) != 0) c.stencil = stencil;
}

Result GlBackend::Map(Resource& r, uint32_t, MapType type, MappedSubresource* out) {
  MakeCurrent();
  if (r.Kind() == ObjectKind::kTexture2D) {
    Texture2D& t = static_cast<Texture2D&>(r);
    if (t.handle2_ == 0) return kInvalidArg;
    out->data = reinterpret_cast<void*>(t.handle2_);
    out->rowPitch = t.SubresourceRowPitch(0);
    out->depthPitch = out->rowPitch * t.SubresourceRows(0);
    return kOk;
  }
  Buffer& b = static_cast<Buffer&>(r);
  if (b.handle2_ != 0) {
    out->data = reinterpret_cast<void*>(b.handle2_);
    out->rowPitch = out->depthPitch = b.Desc().byteWidth;
    return kOk;
  }
  gl_.BindBuffer(GL_COPY_WRITE_BUFFER, Name(b));
  // Never a stall: a discard orphans the storage, an append writes where no queued draw reads.
  const GLbitfield access =
      GL_MAP_WRITE_BIT | (type == MapType::kWriteDiscard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
  void* p = gl_.MapBufferRange(GL_COPY_WRITE_BUFFER, 0, b.Desc().byteWidth, access);
  if (p == nullptr) return ErrorResult() == kOutOfMemory ? kOutOfMemory : kFail;
  out->data = p;
  out->rowPitch = out->depthPitch = b.Desc().byteWidth;
  return kOk;
}

void GlBackend::Unmap(Resource& r, uint32_t) {
  MakeCurrent();
  if (r.Kind() == ObjectKind::kTexture2D) {
    Texture2D& t = static_cast<Texture2D&>(r);
    Upload(t, 0, 0, 0, t.Desc().width, t.Desc().height, reinterpret_cast<void*>(t.handle2_), t.SubresourceRowPitch(0));
    return;
  }
  gl_.BindBuffer(GL_COPY_WRITE_BUFFER, Name(r));
  if (r.handle2_ != 0) {
    gl_.BufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<const Buffer&>(r).Desc().byteWidth,
                      reinterpret_cast<void*>(r.handle2_));
    return;
  }
  gl_.UnmapBuffer(GL_COPY_WRITE_BUFFER);
}

void GlBackend::Update(Resource& r, uint32_t subresource, const Box& box, const void* data, uint32_t rowPitch) {
  MakeCurrent();
  if (r.Kind() == ObjectKind::kBuffer) {
    gl_.BindBuffer(GL_COPY_WRITE_BUFFER, Name(r));
    gl_.BufferSubData(GL_COPY_WRITE_BUFFER, box.left, box.right - box.left, data);
    if (r.handle2_ != 0) std::memcpy(reinterpret_cast<uint8_t*>(r.handle2_) + box.left, data, box.right - box.left);
    return;
  }
  Upload(static_cast<Texture2D&>(r), subresource, box.left, box.top, box.right - box.left, box.bottom - box.top, data,
         rowPitch);
}

void GlBackend::Copy(Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, Texture2D& src, uint32_t srcLevel,
                     const Box& box) {
  MakeCurrent();
  const uint32_t w = box.right - box.left, h = box.bottom - box.top;
  const bool whole = dstLevel == 0 && x == 0 && y == 0 && w == dst.Desc().width && h == dst.Desc().height;
  BeforeRead(&src);
  BeforeWrite(&dst, whole && dst.Desc().mipLevels == 1 && dst.Desc().arraySize == 1 && &dst != &src);
  Settle(&src);
  // A copy over all of the destination makes its pending colour clear moot.
  PendingClear* c = FindClear(&dst);
  if (c != nullptr && c->colour && whole) {
    c->colour = false;
    if (c->depthFlags == 0) pendingClears_.erase(pendingClears_.begin() + (c - pendingClears_.data()));
  }
  Settle(&dst);
  if (Swappable(dst, dstLevel, x, y, src, srcLevel, box)) {
    Swap(dst, src);
    return;
  }
  CopyTexels(dst, dstLevel, x, y, src, srcLevel, box);
}

void GlBackend::CopyTexels(Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, Texture2D& src,
                           uint32_t srcLevel, const Box& box) {
  const FormatInfo f = GetFormatInfo(src.Desc().format);
  const GlFormat g = ToGl(src.Desc().format);
  const uint32_t w = box.right - box.left, h = box.bottom - box.top;
  if (src.bytes_ != nullptr) {
    // Staging bytes up to a texture.
    const uint32_t pitch = src.SubresourceRowPitch(srcLevel);
    const uint32_t div = f.compressed ? 4 : 1;
    const uint8_t* p = src.bytes_ + src.SubresourceOffset(srcLevel) + static_cast<size_t>(box.top / div) * pitch +
                       (box.left / div) * f.bytesPerPixel;
    Upload(dst, dstLevel, x, y, w, h, p, pitch);
    return;
  }
  if (f.compressed) return;  // compressed textures cannot be read back through a framebuffer
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
  Attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
  Attach(GL_COLOR_ATTACHMENT0, &src, srcLevel);
  gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  if (dst.bytes_ != nullptr) {
    const uint32_t pitch = dst.SubresourceRowPitch(dstLevel);
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / f.bytesPerPixel));
    gl_.ReadPixels(static_cast<GLint>(box.left), static_cast<GLint>(box.top), static_cast<GLsizei>(w),
                   static_cast<GLsizei>(h), g.format, g.type,
                   dst.bytes_ + dst.SubresourceOffset(dstLevel) + static_cast<size_t>(y) * pitch + x * f.bytesPerPixel);
    gl_.PixelStorei(GL_PACK_ROW_LENGTH, 0);
  } else if (&dst != &src && dst.Desc().format == src.Desc().format && dst.Desc().sampleCount == 1 &&
             src.Desc().sampleCount == 1) {
    // A software driver does a plain copy on the CPU once all queued drawing is done; a scissored
    // blit of the same pixels is queued like a draw instead and the frame goes on meanwhile.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo2_);
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
    Attach(GL_COLOR_ATTACHMENT0, &dst, dstLevel);
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    gl_.DrawBuffers(1, &buffer);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_);
    const GLint sx = static_cast<GLint>(box.left), sy = static_cast<GLint>(box.top);
    const GLint dx = static_cast<GLint>(x), dy = static_cast<GLint>(y);
    const GLint gw = static_cast<GLint>(w), gh = static_cast<GLint>(h);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(dx, dy, gw, gh);
    gl_.BlitFramebuffer(sx, sy, sx + gw, sy + gh, dx, dy, dx + gw, dy + gh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_.Disable(GL_SCISSOR_TEST);
    Attach(GL_COLOR_ATTACHMENT0, nullptr, 0);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
  } else {
    gl_.BindTexture(GL_TEXTURE_2D, Name(dst));
    gl_.CopyTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(dstLevel), static_cast<GLint>(x), static_cast<GLint>(y),
                          static_cast<GLint>(box.left), static_cast<GLint>(box.top), static_cast<GLsizei>(w),
                          static_cast<GLsizei>(h));
  }
  Attach(GL_COLOR_ATTACHMENT0, nullptr, 0);
}

void GlBackend::Resolve(Texture2D& dst, Texture2D& src) {
  MakeCurrent();
  BeforeRead(&src);
  BeforeWrite(&dst, dst.Desc().mipLevels == 1 && dst.Desc().arraySize == 1 && &dst != &src);
  Settle(&src);
  Settle(&dst);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
  Attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
  Attach(GL_COLOR_ATTACHMENT0, &src, 0);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo2_);
  Attach(GL_DEPTH_STENCIL_ATTACHMENT, nullptr, 0);
  Attach(GL_COLOR_ATTACHMENT0, &dst, 0);
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo2_);
  gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
  const GLenum buffer = GL_COLOR_ATTACHMENT0;
  gl_.DrawBuffers(1, &buffer);
  gl_.Disable(GL_SCISSOR_TEST);
  const GLint w = static_cast<GLint>(dst.Desc().width), h = static_cast<GLint>(dst.Desc().height);
  gl_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
  Attach(GL_COLOR_ATTACHMENT0, nullptr, 0);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, scratchFbo2_);
  Attach(GL_COLOR_ATTACHMENT0, nullptr, 0);
}

const LinkedProgram* GlBackend::Program(const Shader* vs, const Shader* ps) {
  for (const LinkedProgram& p : programs_)
    if (p.vs == vs && p.ps == ps) return &p;
  std::vector<PlainUniform> plain;
  GLuint program = gl_.CreateProgram();
  gl_.AttachShader(program, Name(*vs));
  if (ps != nullptr) gl_.AttachShader(program, Name(*ps));
  char name[kMaxNameLength + 16];
  for (uint32_t k = 0; k < vs->inputCount_; ++k) {
    std::snprintf(name, sizeof(name), "%s%u", vs->inputs_[k].semanticName, vs->inputs_[k].semanticIndex);
    gl_.BindAttribLocation(program, k, name);
  }
  gl_.LinkProgram(program);
  GLint ok = 0;
  gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    GLint logLength = 0;
    gl_.GetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    shaderLog_.assign(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
    gl_.GetProgramInfoLog(program, logLength, nullptr, shaderLog_.data());
    shaderLog_.resize(std::strlen(shaderLog_.c_str()));
    gl_.DeleteProgram(program);
    program = 0;
  } else {
    gl_.UseProgram(program);
    const Shader* stages[2] = {vs, ps};
    for (int stage = 0; stage < 2; ++stage) {
      const Shader* s = stages[stage];
      if (s == nullptr) continue;
      for (uint32_t i = 0; i < s->constantBufferCount_; ++i) {
        const StoredBinding& b = s->constantBuffers_[i];
        const GLuint index = gl_.GetUniformBlockIndex(program, b.name);
        if (index != GL_INVALID_INDEX) {
          gl_.UniformBlockBinding(program, index, b.slot + (stage == 1 ? kPixelBlockBase : 0));
          continue;
        }
        for (const StoredMember& m : b.members) {
          const GLint location = gl_.GetUniformLocation(program, m.name);
          if (location >= 0) plain.push_back(PlainUniform{stage, b.slot, location, m});
        }
      }
      for (uint32_t i = 0; i < s->samplerCount_; ++i) {
        const GLint location = gl_.GetUniformLocation(program, s->samplers_[i].name);
        if (location >= 0) gl_.Uniform1i(location, static_cast<GLint>(s->samplers_[i].slot));
      }
    }
  }
  const uint32_t outputs = program != 0 ? WrittenTargets(program, ps) : kAllTargets;
  programs_.push_back(LinkedProgram{vs, ps, program, std::move(plain), outputs});
  return &programs_.back();
}

// Without a GL 4.3 output query, the locations of the names the source declares; what cannot be
// told (no fragment program, the built-in outputs, no named output found) is taken as everything.
uint32_t GlBackend::WrittenTargets(GLuint program, const Shader* ps) const {
  const auto found = ps != nullptr ? fragmentOutputs_.find(ps) : fragmentOutputs_.end();
  if (found == fragmentOutputs_.end() || found->second.everything) return kAllTargets;
  const FragmentOutputs& f = found->second;
  uint32_t written = 0;
  for (size_t i = 0; i < f.names.size(); ++i) {
    const GLint location = gl_.GetFragDataLocation(program, f.names[i].c_str());
    if (location < 0 || location >= static_cast<GLint>(kMaxRenderTargets)) continue;
    const uint32_t slots = f.slots[i] == 0 ? kMaxRenderTargets : std::min(f.slots[i], kMaxRenderTargets);
    written |= (((1u << slots) - 1) << location) & kAllTargets;
  }
  return written != 0 ? written : kAllTargets;
}

// The program a draw would link, made now; a failed link is kept as such, and the draws of the
// pair skip it as before.
Result GlBackend::LinkPair(const Shader& vertex, const Shader& pixel) {
  MakeCurrent();
  const LinkedProgram* p = Program(&vertex, &pixel);
  return p != nullptr && p->program != 0 ? kOk : kFail;
}

VertexArray& GlBackend::VertexArrayFor(GLuint program, const InputLayout* layout) {
  for (VertexArray& v : vertexArrays_)
    if (v.program == program && v.layout == layout) return v;
  VertexArray v;
  v.program = program;
  v.layout = layout;
  gl_.GenVertexArrays(1, &v.vao);
  vertexArrays_.push_back(v);
  return vertexArrays_.back();
}

void GlBackend::DropVertexArrays(GLuint program, const InputLayout* layout) {
  for (size_t i = 0; i < vertexArrays_.size();) {
    const VertexArray& v = vertexArrays_[i];
    if ((program != 0 && v.program == program) || (layout != nullptr && v.layout == layout)) {
      gl_.DeleteVertexArrays(1, &v.vao);
      vertexArrays_.erase(vertexArrays_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Members as the platform packs them: each array element starts a 16-byte register; matrices go
// up as they are kept (no transpose), as the uniform blocks do.
void GlBackend::UploadPlainUniforms(const PipelineState& s, const LinkedProgram& p) {
  float floats[1024 * 16];
  GLint ints[1024 * 4];
  for (const PlainUniform& u : p.plain) {
    const Ref<Buffer>& ref = u.stage == 0 ? s.vsConstants[u.slot] : s.psConstants[u.slot];
    if (!ref || ref->handle2_ == 0) continue;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(ref->handle2_);
    const uint32_t size = ref->Desc().byteWidth;
    const StoredMember& m = u.member;
    const uint32_t elementBytes = m.rows == 4 ? 64u : m.columns * 4u;
    const uint32_t pitch = m.rows == 4 ? 64u : 16u;
    uint32_t count = 0;
    for (; count < m.elements; ++count) {
      const uint64_t at = static_cast<uint64_t>(m.offset) + static_cast<uint64_t>(count) * pitch;
      if (at + elementBytes > size) break;
      if (m.type == UniformType::kInt) std::memcpy(ints + count * m.columns, bytes + at, elementBytes);
      else std::memcpy(floats + count * (elementBytes / 4), bytes + at, elementBytes);
    }
    if (count == 0) continue;
    const GLsizei n = static_cast<GLsizei>(count);
    if (m.rows == 4) {
      gl_.UniformMatrix4fv(u.location, n, GL_FALSE, floats);
    } else if (m.type == UniformType::kInt) {
      switch (m.columns) {
        case 1: gl_.Uniform1iv(u.location, n, ints); break;
        case 2: gl_.Uniform2iv(u.location, n, ints); break;
        case 3: gl_.Uniform3iv(u.location, n, ints); break;
        default: gl_.Uniform4iv(u.location, n, ints); break;
      }
    } else {
      switch (m.columns) {
        case 1: gl_.Uniform1fv(u.location, n, floats); break;
        case 2: gl_.Uniform2fv(u.location, n, floats); break;
        case 3: gl_.Uniform3fv(u.location, n, floats); break;
        default: gl_.Uniform4fv(u.location, n, floats); break;
      }
    }
  }
}

bool GlBackend::ApplyTargets(const PipelineState& s, uint32_t written) {
  const Texture2D* colour[kMaxRenderTargets];
  for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
    colour[i] = s.renderTargets[i] ? s.renderTargets[i]->GetTexture() : nullptr;
  const Texture2D* depth = s.depthStencil ? s.depthStencil->GetTexture() : nullptr;
  // Pending clears of the targets are done in the draw's own framebuffer when every target has
  // the same size (a framebuffer covers only the area all its attachments share).
  bool inPlace = true;
  uint32_t width = 0, height = 0;
  for (uint32_t i = 0; i <= kMaxRenderTargets; ++i) {
    const Texture2D* t = i < kMaxRenderTargets ? colour[i] : depth;
    if (t == nullptr) continue;
    if (width == 0 && height == 0) {
      width = t->Desc().width;
      height = t->Desc().height;
    } else if (t->Desc().width != width || t->Desc().height != height) {
      inPlace = false;
    }
  }
  if (!pendingClears_.empty() && !inPlace) {
    for (const Texture2D* t : colour) Settle(t);
    Settle(depth);
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  // A target the program has no output for is not drawn to: GL would leave undefined values there.
  GLenum buffers[kMaxRenderTargets];
  GLenum all[kMaxRenderTargets];
  bool any = false;
  for (uint32_t i = 0; i < kMaxRenderTargets; ++i) {
    const Texture2D* t = colour[i];
    if (attachedColour_[i] != t) {
      Attach(GL_COLOR_ATTACHMENT0 + i, t, 0);
      attachedColour_[i] = t;
    }
    all[i] = t != nullptr ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    buffers[i] = (written >> i & 1u) != 0 ? all[i] : GL_NONE;
    any = any || t != nullptr;
  }
  if (attachedDepth_ != depth) {
    Attach(GL_DEPTH_STENCIL_ATTACHMENT, depth, 0);
    attachedDepth_ = depth;
  }
  gl_.DrawBuffers(kMaxRenderTargets, buffers);
  // A colour clear goes through the draw buffer of its slot, which it needs even where the draw
  // writes nothing.
  bool clearingAll = false;
  for (size_t k = 0; k < pendingClears_.size();) {
    const PendingClear& c = pendingClears_[k];
    GLint slot = -1;
    for (uint32_t i = 0; i < kMaxRenderTargets && slot < 0; ++i)
      if (colour[i] == c.texture) slot = static_cast<GLint>(i);
    const bool isDepth = depth != nullptr && depth == c.texture;
    if (slot < 0 && !isDepth) {
      ++k;
      continue;
    }
    if (slot >= 0 && c.colour && buffers[slot] == GL_NONE && !clearingAll) {
      gl_.DrawBuffers(kMaxRenderTargets, all);
      clearingAll = true;
    }
    ClearAttached(c, slot, isDepth);
    pendingClears_.erase(pendingClears_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  if (clearingAll) gl_.DrawBuffers(kMaxRenderTargets, buffers);
  return any || depth != nullptr;
}

void GlBackend::ApplyFixedState(const PipelineState& s) {
  const Viewport& v = s.viewport;
  // GL refuses a negative size and keeps the last viewport: such a viewport is empty instead.
  gl_.Viewport(ViewportInt(v.x), ViewportInt(v.y), std::max(ViewportInt(v.width), 0),
               std::max(ViewportInt(v.height), 0));
  const bool pointsOrLines = s.topology == PrimitiveTopology::kPointList ||
                             s.topology == PrimitiveTopology::kLineList || s.topology == PrimitiveTopology::kLineStrip;
  if (pointsOrLines && viewportIndexedf_ != nullptr && ViewportInt(v.width) > 0 && ViewportInt(v.height) > 0)
    viewportIndexedf_(0, static_cast<float>(ViewportInt(v.x)), static_cast<float>(ViewportInt(v.y)) - pointLineLift_,
                      static_cast<float>(ViewportInt(v.width)), static_cast<float>(ViewportInt(v.height)));
  gl_.DepthRange(v.minDepth, v.maxDepth);

  const RasterizerDesc r = s.rasterizer ? s.rasterizer->Desc() : RasterizerDesc{};
  gl_.PolygonMode(GL_FRONT_AND_BACK, r.fillMode == FillMode::kWireframe ? GL_LINE : GL_FILL);
  if (r.cullMode == CullMode::kNone) {
    gl_.Disable(GL_CULL_FACE);
  } else {
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(r.cullMode == CullMode::kFront ? GL_FRONT : GL_BACK);
  }
  // With the upper-left origin GL judges winding as seen on screen, like the renderer does.
  gl_.FrontFace(r.frontCounterClockwise ? GL_CCW : GL_CW);
  if (r.scissorEnable) {
    gl_.Enable(GL_SCISSOR_TEST);
    const GLint left = s.scissor.left < 0 ? 0 : s.scissor.left;
    const GLint top = s.scissor.top < 0 ? 0 : s.scissor.top;
    const GLint width = s.scissor.right > left ? s.scissor.right - left : 0;
    const GLint height = s.scissor.bottom > top ? s.scissor.bottom - top : 0;
    gl_.Scissor(left, top, width, height);
  } else {
    gl_.Disable(GL_SCISSOR_TEST);
  }
  if (r.depthClipEnable) gl_.Disable(GL_DEPTH_CLAMP);
  else gl_.Enable(GL_DEPTH_CLAMP);

  const BlendDesc b = s.blend ? s.blend->Desc() : BlendDesc{};
  const RenderTargetBlendDesc& t = b.renderTarget;
  if (t.blendEnable) {
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(BlendFactor(t.srcBlend), BlendFactor(t.destBlend), BlendFactor(t.srcBlendAlpha),
                          BlendFactor(t.destBlendAlpha));
    gl_.BlendEquationSeparate(BlendEquation(t.blendOp), BlendEquation(t.blendOpAlpha));
    gl_.BlendColor(s.blendFactor[0], s.blendFactor[1], s.blendFactor[2], s.blendFactor[3]);
  } else {
    gl_.Disable(GL_BLEND);
  }
  if (b.alphaToCoverageEnable) gl_.Enable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  else gl_.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  const bool pixels = static_cast<bool>(s.pixelShader);
  const uint8_t m = pixels ? t.renderTargetWriteMask : 0;
  gl_.ColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);

  const DepthStencilDesc d = s.depthStencilState ? s.depthStencilState->Desc() : DepthStencilDesc{};
  if (d.depthEnable) {
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(CompareFunc(d.depthFunc));
  } else {
    gl_.Disable(GL_DEPTH_TEST);
  }
  gl_.DepthMask(d.depthWriteAll ? GL_TRUE : GL_FALSE);
  if (d.stencilEnable) {
    gl_.Enable(GL_STENCIL_TEST);
    const GLint ref = static_cast<GLint>(s.stencilRef & 0xFF);
    gl_.StencilFuncSeparate(GL_FRONT, CompareFunc(d.frontFace.func), ref, d.stencilReadMask);
    gl_.StencilFuncSeparate(GL_BACK, CompareFunc(d.backFace.func), ref, d.stencilReadMask);
    gl_.StencilOpSeparate(GL_FRONT, StencilOperation(d.frontFace.failOp), StencilOperation(d.frontFace.depthFailOp),
                          StencilOperation(d.frontFace.passOp));
    gl_.StencilOpSeparate(GL_BACK, StencilOperation(d.backFace.failOp), StencilOperation(d.backFace.depthFailOp),
                          StencilOperation(d.backFace.passOp));
    gl_.StencilMask(d.stencilWriteMask);
  } else {
    gl_.Disable(GL_STENCIL_TEST);
  }
}

void GlBackend::Draw(const PipelineState& s, uint32_t count, uint32_t start) {
  GLenum mode;
  GLint first;
  if (!Prepare(s, &mode, &first)) return;
  gl_.DrawArrays(mode, static_cast<GLint>(start) + first, static_cast<GLsizei>(count));
}

void GlBackend::DrawIndexed(const PipelineState& s, uint32_t count, uint32_t start, int32_t baseVertex) {
  GLenum mode;
  GLint first;
  if (!s.indexBuffer || !Prepare(s, &mode, &first)) return;
  // The element binding belongs to the vertex array bound by Prepare.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, Name(*s.indexBuffer));
  const GLenum type = s.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  const uintptr_t offset = s.indexOffset + static_cast<uintptr_t>(start) * s.indexSize;
  gl_.DrawElementsBaseVertex(mode, static_cast<GLsizei>(count), type, reinterpret_cast<const void*>(offset),
                             baseVertex + first);
}

bool GlBackend::Prepare(const PipelineState& s, GLenum* modeOut, GLint* firstOut) {
  GLenum mode;
  switch (s.topology) {
    case PrimitiveTopology::kPointList: mode = GL_POINTS; break;
    case PrimitiveTopology::kLineList: mode = GL_LINES; break;
    case PrimitiveTopology::kLineStrip: mode = GL_LINE_STRIP; break;
    case PrimitiveTopology::kTriangleList: mode = GL_TRIANGLES; break;
    case PrimitiveTopology::kTriangleStrip: mode = GL_TRIANGLE_STRIP; break;
    default: return false;
  }
  // Nothing is drawn without a viewport or a target, as on the platform.
  if (!s.hasViewport) return false;
  MakeCurrent();
  const VertexShader* vs = s.vertexShader.Get();
  if (vs->inputCount_ > 0 && (!s.inputLayout || !s.vertexBuffer)) return false;
  const LinkedProgram* linked = Program(vs, s.pixelShader.Get());
  if (linked == nullptr || linked->program == 0) return false;
  const GLuint program = linked->program;
  if (lent_.stale != nullptr) {
    if (s.pixelShader) {
      const Shader& ps = *s.pixelShader.Get();
      for (uint32_t i = 0; i < ps.samplerCount_; ++i) {
        const uint32_t slot = ps.samplers_[i].slot;
        if (s.psResources[slot]) BeforeRead(s.psResources[slot]->GetTexture());
      }
    }
    for (const Ref<RenderTargetView>& target : s.renderTargets)
      if (target) BeforeWrite(target->GetTexture(), false);
  }
  if (!pendingClears_.empty() && s.pixelShader) {
    const Shader& ps = *s.pixelShader.Get();
    for (uint32_t i = 0; i < ps.samplerCount_; ++i) {
      const uint32_t slot = ps.samplers_[i].slot;
      if (s.psResources[slot]) Settle(s.psResources[slot]->GetTexture());
    }
  }
  if (!ApplyTargets(s, linked->outputs)) return false;
  ApplyFixedState(s);
  gl_.UseProgram(program);

  for (uint32_t i = 0; i < kConstantBufferSlots; ++i) {
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, i, s.vsConstants[i] ? Name(*s.vsConstants[i]) : 0);
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, kPixelBlockBase + i, s.psConstants[i] ? Name(*s.psConstants[i]) : 0);
  }
  if (s.pixelShader) {
    const Shader& ps = *s.pixelShader.Get();
    for (uint32_t i = 0; i < ps.samplerCount_; ++i) {
      const uint32_t slot = ps.samplers_[i].slot;
      gl_.ActiveTexture(GL_TEXTURE0 + slot);
      const Texture2D* t = s.psResources[slot] ? s.psResources[slot]->GetTexture() : nullptr;
      gl_.BindTexture(GL_TEXTURE_2D, t != nullptr && t->Desc().sampleCount == 1 ? Name(*t) : 0);
      gl_.BindSampler(slot, s.psSamplers[slot] ? Name(*s.psSamplers[slot]) : defaultSampler_);
    }
    gl_.ActiveTexture(GL_TEXTURE0);
  }
  if (!linked->plain.empty()) UploadPlainUniforms(s, *linked);

  VertexArray& va = VertexArrayFor(program, s.inputLayout.Get());
  gl_.BindVertexArray(va.vao);
  const uint32_t stride = s.vertexStride;
  const GLuint buffer = s.vertexBuffer ? Name(*s.vertexBuffer) : 0;
  // Whole vertices of the offset become the first vertex, so a ring buffer's appends reuse the
  // pointers already set.
  const uint32_t phase = stride > 0 ? s.vertexOffset % stride : s.vertexOffset;
  const uint32_t first = stride > 0 ? s.vertexOffset / stride : 0;
  if (!va.specified || va.buffer != buffer || va.stride != stride || va.phase != phase) {
    va.specified = true;
    va.buffer = buffer;
    va.stride = stride;
    va.phase = phase;
    SpecifyAttributes(s, *vs, phase);
  }
  *modeOut = mode;
  *firstOut = static_cast<GLint>(first);
  return true;
}

void GlBackend::SpecifyAttributes(const PipelineState& s, const VertexShader& vsRef, uint32_t phase) {
  const VertexShader* vs = &vsRef;
  if (s.vertexBuffer) gl_.BindBuffer(GL_ARRAY_BUFFER, Name(*s.vertexBuffer));
  for (uint32_t k = 0; k < vs->inputCount_; ++k) {
    const InputLayout& layout = *s.inputLayout.Get();
    for (uint32_t e = 0; e < layout.count_; ++e) {
      const StoredElement& el = layout.elements_[e];
      if (el.semanticIndex != vs->inputs_[k].semanticIndex ||
          strcasecmp(el.semanticName, vs->inputs_[k].semanticName) != 0)
        continue;
      const FormatInfo f = GetFormatInfo(el.format);
      const bool bytes = el.format == Format::kR8G8B8A8_UNorm || el.format == Format::kR8G8B8A8_UInt;
      const uintptr_t offset = static_cast<uintptr_t>(phase) + el.byteOffset;
      gl_.EnableVertexAttribArray(k);
      gl_.VertexAttribPointer(k, static_cast<GLint>(f.vertexComponents), bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                              el.format == Format::kR8G8B8A8_UNorm ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(s.vertexStride), reinterpret_cast<const void*>(offset));
      break;
    }
  }
}

void GlBackend::Flush() {
  MakeCurrent();
  gl_.Flush();
}

void GlBackend::GetAdapterDesc(AdapterDesc* out) {
  std::snprintf(out->description, sizeof(out->description), "%s", renderer_);
}

uint32_t GlBackend::OutputCount() {
  const int n = SDL_GetNumVideoDisplays();
  return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

void GlBackend::GetOutputDesc(uint32_t index, OutputDesc* out) {
  SDL_Rect r{};
  if (SDL_GetDisplayBounds(static_cast<int>(index), &r) == 0) {
    out->desktopCoordinates = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
    out->attachedToDesktop = true;
  }
  const char* name = SDL_GetDisplayName(static_cast<int>(index));
  std::snprintf(out->deviceName, sizeof(out->deviceName), "%s", name != nullptr ? name : "");
}

Result GlBackend::AttachWindow(void* window) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
  if ((SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL) == 0) return kInvalidArg;
  if (SDL_GL_MakeCurrent(w, context_) != 0) {
    SDL_GL_MakeCurrent(current_, context_);
    return kFail;
  }
  current_ = w;
  return kOk;
}

void GlBackend::DetachWindow(void* window) {
  if (current_ == static_cast<SDL_Window*>(window)) {
    current_ = hidden_;
    SDL_GL_MakeCurrent(current_, context_);
  }
}

void GlBackend::WindowClientSize(void* window, uint32_t* width, uint32_t* height) {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window), &w, &h);
  *width = w > 0 ? static_cast<uint32_t>(w) : 0;
  *height = h > 0 ? static_cast<uint32_t>(h) : 0;
}

Result GlBackend::SetFullscreen(void* window, bool fullscreen) {
  if (window == nullptr) return kInvalidArg;
  if (fullscreen) host::window::CoverDisplay(static_cast<SDL_Window*>(window));
  const int rc = SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return rc == 0 ? kOk : kErrorNotCurrentlyAvailable;
}

// The program that copies the back buffer into the window: one triangle over the viewport, each
// pixel sampling the back buffer at its own place, row 0 of the back buffer at the window's top.
// A draw and not a framebuffer blit: the software rasteriser builds its blit shaders afresh in
// every process (a fifth of a second at start-up), while the driver's shader cache keeps the
// machine code of this program from one run to the next.
bool GlBackend::MakePresentProgram() {
  if (presentProgram_ != 0) return true;
  static const char* const kVertex =
      "#version 330 core\n"
      "void main() {\n"
      "  gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0, 0.0, 1.0);\n"
      "}\n";
  static const char* const kPixel =
      "#version 330 core\n"
      "uniform sampler2D image;\n"
      "uniform vec2 scale;\n"
      "out vec4 colour;\n"
      "void main() {\n"
      "  colour = texture(image, vec2(gl_FragCoord.x * scale.x, 1.0 - gl_FragCoord.y * scale.y));\n"
      "}\n";
  GLuint stages[2] = {gl_.CreateShader(GL_VERTEX_SHADER), gl_.CreateShader(GL_FRAGMENT_SHADER)};
  const char* const sources[2] = {kVertex, kPixel};
  const GLuint program = gl_.CreateProgram();
  for (int i = 0; i < 2; ++i) {
    gl_.ShaderSource(stages[i], 1, &sources[i], nullptr);
    gl_.CompileShader(stages[i]);
    gl_.AttachShader(program, stages[i]);
  }
  gl_.LinkProgram(program);
  for (GLuint stage : stages) gl_.DeleteShader(stage);
  GLint ok = 0;
  gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    gl_.DeleteProgram(program);
    return false;
  }
  gl_.UseProgram(program);
  gl_.Uniform1i(gl_.GetUniformLocation(program, "image"), 0);
  presentScale_ = gl_.GetUniformLocation(program, "scale");
  gl_.GenSamplers(2, presentSamplers_);
  for (int i = 0; i < 2; ++i) {
    const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
    gl_.SamplerParameteri(presentSamplers_[i], GL_TEXTURE_MIN_FILTER, filter);
    gl_.SamplerParameteri(presentSamplers_[i], GL_TEXTURE_MAG_FILTER, filter);
    gl_.SamplerParameteri(presentSamplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.SamplerParameteri(presentSamplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  presentProgram_ = program;
  return true;
}

// A software driver queues whole frames without bound (dozens of scenes), so the game would run
// far ahead of what is drawn; once the queue is full the driver waits for it to empty, and from
// then on draws and prepares in turn instead of at once. Like a swap chain's frame latency,
// presenting waits until the frame presented that many frames ago is drawn.
void GlBackend::LimitFramesInFlight() {
  GLsync& oldest = frameFences_[frameFence_];
  if (oldest != nullptr) {
    gl_.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    gl_.DeleteSync(oldest);
  }
  oldest = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  frameFence_ = (frameFence_ + 1) % kFramesInFlight;
}

Result GlBackend::Present(SwapChain& chain, uint32_t syncInterval) {
  SwapChainDesc desc;
  chain.GetDesc(&desc);
  SDL_Window* w = static_cast<SDL_Window*>(desc.window);
  if ((SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0) return kStatusOccluded;
  if (current_ != w) {
    if (AttachWindow(w) != kOk) return kErrorInvalidCall;
  }
  MakeCurrent();
  if (!MakePresentProgram()) return kErrorDeviceRemoved;
  const Texture2D* back = chain.BackBuffer();
  BeforeRead(back);
  Settle(back);
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  const GLint bw = static_cast<GLint>(back->Desc().width), bh = static_cast<GLint>(back->Desc().height);
  // Every draw sets the state it uses; these are the ones a plain copy needs.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, dw, dh);
  gl_.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_STENCIL_TEST);
  gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_.UseProgram(presentProgram_);
  const GLfloat scale[2] = {dw > 0 ? 1.0f / static_cast<GLfloat>(dw) : 0.0f, dh > 0 ? 1.0f / static_cast<GLfloat>(dh) : 0.0f};
  gl_.Uniform2fv(presentScale_, 1, scale);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, Name(*back));
  gl_.BindSampler(0, presentSamplers_[bw == dw && bh == dh ? 0 : 1]);
  gl_.BindVertexArray(vao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  if (swapInterval_ != static_cast<int>(syncInterval)) {
    SDL_GL_SetSwapInterval(syncInterval > 0 ? 1 : 0);
    swapInterval_ = static_cast<int>(syncInterval);
  }
  SDL_GL_SwapWindow(w);
  LimitFramesInFlight();
  return ErrorResult() == kOutOfMemory ? kErrorDeviceRemoved : kOk;
}

}  // namespace

namespace {

// A software rasteriser is what the WARP driver type stands for. A hardware request that finds
// one keeps its finished back end for the WARP request that follows (the display asks for one,
// then the other): making a second context costs as much again at start-up.
GlBackend* g_softwareSpare = nullptr;

}  // namespace

Backend* CreateGlBackend(DriverType driver, Result* result) {
  if (g_softwareSpare != nullptr) {
    if (driver == DriverType::kHardware) {
      *result = kErrorUnsupported;
      return nullptr;
    }
    GlBackend* spare = g_softwareSpare;
    g_softwareSpare = nullptr;
    *result = kOk;
    return spare;
  }
  GlBackend* backend = new GlBackend();
  *result = backend->Init();
  if (Succeeded(*result) && driver == DriverType::kHardware && backend->Software()) {
    g_softwareSpare = backend;
    *result = kErrorUnsupported;
    return nullptr;
  }
  if (Failed(*result)) {
    delete backend;
    return nullptr;
  }
  return backend;
}

}  // namespace host::gpu
