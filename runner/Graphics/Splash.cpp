/*
 * Shows a start-up picture for a fixed number of frames, drawing it directly on the device context
 * with its own shaders, buffers and states. Runner_ShowSplash drives the loop; each
 * Splash_DrawFrame picks a texture, fits it to the window and hands a quad to DrawTriangles, which
 * creates device objects on demand. Pixels come either from an embedded image or from a bundled
 * file, chosen by a header flag. A negative frame number ends a splash and frees everything but
 * the embedded image's texture. Splash state, draw resources and the filter choice live in
 * globals, so only one splash can run at a time.
 */
#include "runner/Graphics/Splash.h"

#include <string>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "runner/Code/Console.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

using namespace host::gpu;

const char* const kSplashFileName = "splash.png";

namespace {

#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kGraphicsDisplaySource, __LINE__)

// Vertices sit inside the projection's depth range (near 1, far 32000).
constexpr float kSplashDepth = 16000.0f;

// Takes the pointer by reference so the caller's own copy becomes null; a second call on it then
// does nothing, which lets the release paths overlap.
template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// ---- Textures: decoded pixels kept, device objects made for the current device. ----

struct DeviceTexture {
  DecodedImage image;
  Texture2D* texture = nullptr;
  ShaderResourceView* view = nullptr;
};

// Makes the texture and view for the current device, or keeps them when the view already belongs
// to it. The decoded pixels stay in the image after upload, so a changed device only costs another
// upload, not another decode.
bool MakeResident(DeviceTexture& t) {
  Device* device = g_Display.device;
  if (device == nullptr) return false;
  if (t.view != nullptr && t.view->GetDevice() == device) return true;
  SafeRelease(t.view);
  SafeRelease(t.texture);
  TextureDesc d;
  d.width = static_cast<uint32_t>(t.image.width);
  d.height = static_cast<uint32_t>(t.image.height);
  d.format = Format::kR8G8B8A8_UNorm;
  d.bindFlags = kBindShaderResource;
  // Rows are tightly packed at four bytes a pixel, so the pitch is the width times 4: a 640-pixel
  // row takes 2560 bytes.
  const SubresourceData init{t.image.pixels.data(), d.width * 4, 0};
  Result r = device->CreateTexture2D(d, &init, &t.texture);
  CHECK_HR(r, "GR_D3D_Device->CreateTexture2D");
  if (Succeeded(r)) {
    r = device->CreateShaderResourceView(t.texture, &t.view);
    CHECK_HR(r, "GR_D3D_Device->CreateShaderResourceView");
  }
  // If either object fails, both are dropped. The view stays null, so the next draw tries again
  // instead of taking a half-made texture as ready.
  if (Failed(r)) {
    SafeRelease(t.view);
    SafeRelease(t.texture);
    return false;
  }
  return true;
}

// Moves the pixels into a heap object that the SplashTexture then owns through its untyped object
// pointer; ReleaseTexture must delete it. Whatever out held before is overwritten, not released.
// No device is needed here, as the upload waits for the first draw.
bool TextureFromImage(DecodedImage&& image, SplashTexture* out) {
  auto* t = new DeviceTexture;
  t->image = std::move(image);
  out->object = t;
  out->width = t->image.width;
  out->height = t->image.height;
  return true;
}

// As the texture layer reads data: "RAW " or PNG, anything else gives no texture.
bool CreateTextureFromData(const uint8_t* data, size_t size, SplashTexture* out) {
  if (ImageDecode_IsPNG(data, size)) {
    // The header is checked by itself first, so a bad header and a failure in the full decode give
    // different console messages.
    if (!ImageDecode_ReadPNGHeader(data, size, nullptr, nullptr)) {
      DebugConsole->Output("%s", "an error occured");
      return false;
    }
    DecodedImage image;
    if (!ImageDecode_PNG(data, size, &image, nullptr)) {
      DebugConsole->Output("%s", "ReadPNG :: a PNG error occured");
      return false;
    }
    return TextureFromImage(std::move(image), out);
  }
  DecodedImage image;
  if (ImageDecode_IsRAW(data, size) && ImageDecode_RAW(data, size, &image, nullptr))
    return TextureFromImage(std::move(image), out);
  return false;
}

bool CreateBuiltinTexture(SplashTexture* out) {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  if (!GR_EmbeddedImage_Get(kEmbeddedImageSplash, &data, &size)) return false;
  return CreateTextureFromData(data, static_cast<size_t>(size), out);
}

// Also resets the SplashTexture to its empty state, so no pointer to the deleted object remains in
// it.
void ReleaseTexture(SplashTexture* texture) {
  auto* t = static_cast<DeviceTexture*>(texture->object);
  if (t != nullptr) {
    SafeRelease(t->view);
    SafeRelease(t->texture);
    delete t;
  }
  *texture = SplashTexture{};
}

// ---- Drawing: the textured programs straight on the device. ----

struct DrawResources {
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  Buffer* vertexMaterial = nullptr;
  Buffer* pixelMaterial = nullptr;
  SamplerState* point = nullptr;
  SamplerState* linear = nullptr;
  RasterizerState* rasterizer = nullptr;
  BlendState* blend = nullptr;
  DepthStencilState* depth = nullptr;
};
// Made at the first draw and shared by the embedded and file pictures; freed when a splash ends.
DrawResources g_Draw;
bool g_Linear = false;  // stands in for the render state's interpolation

void ReleaseDrawResources() {
  DrawResources& d = g_Draw;
  SafeRelease(d.vs);
  SafeRelease(d.ps);
  SafeRelease(d.layout);
  SafeRelease(d.vertexMaterial);
  SafeRelease(d.pixelMaterial);
  SafeRelease(d.point);
  SafeRelease(d.linear);
  SafeRelease(d.rasterizer);
  SafeRelease(d.blend);
  SafeRelease(d.depth);
}

// The buffer's initial contents are given at creation. The result starts out null, and callers
// test for that before using it.
Buffer* MakeBuffer(Device* device, uint32_t bind, const void* data, uint32_t size) {
  BufferDesc d;
  d.byteWidth = size;
  d.bindFlags = bind;
  const SubresourceData init{data, 0, 0};
  Buffer* b = nullptr;
  CHECK_HR(device->CreateBuffer(d, &init, &b), "GR_D3D_Device->CreateBuffer");
  return b;
}

// Builds the set on first use and rebuilds it when the vertex shader belongs to another device,
// since objects of one device cannot be used with another.
bool DrawResourcesReady(Device* device) {
  DrawResources& d = g_Draw;
  if (d.vs != nullptr && d.vs->GetDevice() == device) return true;
  ReleaseDrawResources();
  CHECK_HR(device->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexTextured), &d.vs),
           "GR_D3D_Device->CreateVertexShader");
  CHECK_HR(device->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelTextured), &d.ps),
           "GR_D3D_Device->CreatePixelShader");
  if (d.vs != nullptr) {
    // The offsets must match SplashVertex: two floats of texture coordinate at 0, four colour
    // bytes at 8, three position floats at 12. Reordering that struct means changing this table
    // too.
    const InputElementDesc layout[] = {{"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
                                       {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
                                       {"POSITION", 0, Format::kR32G32B32_Float, 0, 12}};
    CHECK_HR(device->CreateInputLayout(layout, 3, d.vs, &d.layout), "GR_D3D_Device->CreateInputLayout");
  }
  // Eight 32-bit zeros make 32 bytes, enough to fill the larger of the two material buffers; the
  // vertex one reads just the first 16.
  const uint32_t zeros[8] = {};
  d.vertexMaterial = MakeBuffer(device, kBindConstantBuffer, zeros, 16);
  d.pixelMaterial = MakeBuffer(device, kBindConstantBuffer, zeros, 32);
  SamplerDesc sd;
  sd.filter = Filter::kMinMagMipPoint;
  CHECK_HR(device->CreateSamplerState(sd, &d.point), "GR_D3D_Device->CreateSamplerState");
  sd.filter = Filter::kMinMagMipLinear;
  CHECK_HR(device->CreateSamplerState(sd, &d.linear), "GR_D3D_Device->CreateSamplerState");
  RasterizerDesc rd;
  rd.cullMode = CullMode::kNone;
  CHECK_HR(device->CreateRasterizerState(rd, &d.rasterizer), "GR_D3D_Device->CreateRasterizerState");
  BlendDesc bd;
  bd.renderTarget.blendEnable = true;
  bd.renderTarget.srcBlend = Blend::kSrcAlpha;
  bd.renderTarget.destBlend = Blend::kInvSrcAlpha;
  bd.renderTarget.srcBlendAlpha = Blend::kSrcAlpha;
  bd.renderTarget.destBlendAlpha = Blend::kInvSrcAlpha;
  CHECK_HR(device->CreateBlendState(bd, &d.blend), "GR_D3D_Device->CreateBlendState");
  DepthStencilDesc dd;
  // With depth testing off, the quad's depth matters only for clipping, and the depth buffer is
  // left unchanged.
  dd.depthEnable = false;
  dd.depthWriteAll = false;
  CHECK_HR(device->CreateDepthStencilState(dd, &d.depth), "GR_D3D_Device->CreateDepthStencilState");
  return d.vs != nullptr && d.ps != nullptr && d.layout != nullptr && d.vertexMaterial != nullptr &&
         d.pixelMaterial != nullptr && d.point != nullptr && d.linear != nullptr && d.rasterizer != nullptr &&
         d.blend != nullptr && d.depth != nullptr;
}

// Draws a triangle list with the texture, an identity world and view, and this projection
// (row vectors, translation in elements 12-14).
void DrawTriangles(const SplashTexture& texture, const SplashVertex* vertices, int count,
                          const float projection[16]) {
  Device* device = g_Display.device;
  Context* c = g_Display.context;
  auto* t = static_cast<DeviceTexture*>(texture.object);
  // The order counts: the null tests come before MakeResident dereferences the texture, and
  // nothing is bound unless both the texture and the draw resources are ready.
  if (device == nullptr || c == nullptr || t == nullptr || count <= 0 || !MakeResident(*t) ||
      !DrawResourcesReady(device))
    return;
  DrawResources& d = g_Draw;
  float matrices[48] = {};  // world, world-view (both identity), world-view-projection
  // A step of 5 walks the diagonal of a 4x4 matrix: elements 0, 5, 10 and 15, then the same from
  // 16 for the second one.
  for (int m = 0; m < 2; ++m)
    for (int i = 0; i < 4; ++i) matrices[m * 16 + i * 5] = 1.0f;
  for (int i = 0; i < 16; ++i) matrices[32 + i] = projection[i];
  Buffer* constants = MakeBuffer(device, kBindConstantBuffer, matrices, sizeof matrices);
  Buffer* vb = MakeBuffer(device, kBindVertexBuffer, vertices, static_cast<uint32_t>(count) * sizeof(SplashVertex));
  if (constants != nullptr && vb != nullptr) {
    const uint32_t stride = sizeof(SplashVertex), offset = 0;
    c->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    c->IASetInputLayout(d.layout);
    c->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
    c->VSSetShader(d.vs);
    c->PSSetShader(d.ps);
    Buffer* vsBuffers[2] = {constants, d.vertexMaterial};
    c->VSSetConstantBuffers(0, 2, vsBuffers);
    c->PSSetConstantBuffers(0, 1, &d.pixelMaterial);
    c->PSSetShaderResources(0, 1, &t->view);
    SamplerState* sampler = g_Linear ? d.linear : d.point;
    c->PSSetSamplers(0, 1, &sampler);
    c->RSSetState(d.rasterizer);
    c->OMSetBlendState(d.blend, nullptr, 0xFFFFFFFFu);
    c->OMSetDepthStencilState(d.depth, 0);
    c->Draw(static_cast<uint32_t>(count), 0);
    // The draw bound its texture to slot 0 without telling the texture stage layer, so that
    // layer's own texture is put back.
    GR_BindTextureStage(0, GR_GetTextureStage(0), true);
    StateManager_DirtyAll();  // the state manager's picture of the device is stale
  }
  SafeRelease(constants);
  SafeRelease(vb);
}

// ---- The splash's own state. ----

struct SplashState {
  SplashTexture builtin;  // kept for a later splash
  bool builtinMade = false;
  SplashTexture file;
  bool fileMade = false;
  uint8_t* fileBytes = nullptr;
  int64_t fileSize = 0;
  bool attempted = false;  // this splash tried to make its texture
  int32_t drawCount = 0;   // never reset by the runner
};
SplashState g_Splash;

bool UsesBuiltin() { return (g_GameFile.header.optionFlags & kHeader_Splash) != 0; }

// The embedded picture is made once and kept, and is tried again on the next frame if that fails.
// The file is tried once per splash: attempted stays set until ReleaseFileSplash, so a missing or
// undecodable file is not read again on every frame.
const SplashTexture* CurrentTexture() {
  if (UsesBuiltin()) {
    if (!g_Splash.builtinMade) g_Splash.builtinMade = CreateBuiltinTexture(&g_Splash.builtin);
    return g_Splash.builtinMade ? &g_Splash.builtin : nullptr;
  }
  if (!g_Splash.fileMade && !g_Splash.attempted) {
    g_Splash.attempted = true;
    g_Splash.fileBytes = File_ReadBundleFile(kSplashFileName, &g_Splash.fileSize);
    if (g_Splash.fileBytes != nullptr)
      g_Splash.fileMade = CreateTextureFromData(g_Splash.fileBytes, static_cast<size_t>(g_Splash.fileSize), &g_Splash.file);
  }
  return g_Splash.fileMade ? &g_Splash.file : nullptr;
}

void ReleaseFileSplash() {
  if (g_Splash.fileMade) ReleaseTexture(&g_Splash.file);
  g_Splash.fileMade = false;
  MemoryManager_Free(g_Splash.fileBytes);
  g_Splash.fileBytes = nullptr;
  g_Splash.fileSize = 0;
  g_Splash.attempted = false;
}

// Orthographic projection of width w and height h, depth 1..32000, row vectors.
void Ortho(float w, float h, float out[16]) {
  constexpr float zn = 1.0f, zf = 32000.0f;
  for (int i = 0; i < 16; ++i) out[i] = 0.0f;
  out[0] = 2.0f / w;
  out[5] = 2.0f / h;
  out[10] = 1.0f / (zf - zn);
  out[14] = zn / (zn - zf);
  out[15] = 1.0f;
}

}  // namespace

bool Splash_GetInterpolation() { return g_Linear; }
void Splash_SetInterpolation(bool linear) { g_Linear = linear; }

// Tests only that the file exists. One that cannot be decoded still counts as available, and its
// frames then show just the clear colour.
bool Splash_IsAvailable() { return UsesBuiltin() || File_BundleExists(kSplashFileName); }

// The filter is switched to linear for the splash, as the picture is usually scaled, and the
// earlier setting is put back afterwards. Messages are pumped after every frame because this loop
// blocks the caller until it ends.
void Runner_ShowSplash() {
  if (g_CommandLine.headless || !Splash_IsAvailable()) return;
  const bool interpolation = Splash_GetInterpolation();
  Splash_SetInterpolation(true);
  for (int i = 0; i < kSplashFrames; ++i) {
    Start_Frame();
    Display_Clear(kSplashClearColour, 1.0f, 7);
    Splash_DrawFrame(i);
    End_Frame(true);
    Win32_PumpMessages();
  }
  Splash_SetInterpolation(interpolation);
  Splash_DrawFrame(-1);
}

void Splash_DrawFrame(int frame) {
  if (frame < 0) {
    // The embedded texture is left alone here, so a later splash need not decode it again.
    ReleaseFileSplash();
    ReleaseDrawResources();
    return;
  }
  const SplashTexture* texture = CurrentTexture();
  const float w = static_cast<float>(g_Display.windowWidth), h = static_cast<float>(g_Display.windowHeight);
  if (texture == nullptr || texture->width <= 0 || texture->height <= 0 || w <= 0 || h <= 0) return;

  // Fit the picture keeping its aspect ratio; the bars left over stay the clear colour.
  float left = 0, top = 0, right = w, bottom = h;
  const float windowAspect = w / h;
  const float imageAspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
  // A window wider than the picture gets side bars, a narrower one gets bars above and below. For
  // an 800x600 picture in a 1600x900 window the inset is (1 - 1.333 / 1.778) / 2 * 1600 = 200, so
  // the picture spans 200 to 1400: 1200 by 900, still 4:3.
  if (windowAspect > imageAspect) {
    const float inset = (1.0f - imageAspect / windowAspect) / 2.0f * w;
    left += inset;
    right -= inset;
  } else if (windowAspect < imageAspect) {
    const float inset = (1.0f - windowAspect / imageAspect) / 2.0f * h;
    top += inset;
    bottom -= inset;
  }
  // Centred coordinates, Y down: the projection has height -h.
  const float x0 = left - w / 2, x1 = right - w / 2, y0 = top - h / 2, y1 = bottom - h / 2;
  const uint32_t white = 0xFFFFFFFFu;
  const SplashVertex quad[6] = {
      {0, 0, white, x0, y0, kSplashDepth}, {1, 0, white, x1, y0, kSplashDepth}, {1, 1, white, x1, y1, kSplashDepth},
      {1, 1, white, x1, y1, kSplashDepth}, {0, 1, white, x0, y1, kSplashDepth}, {0, 0, white, x0, y0, kSplashDepth},
  };
  float projection[16];
  Ortho(w, -h, projection);
  DrawTriangles(*texture, quad, 6, projection);

  // The very first draw does not pause; each later one does, including the first frame of a later
  // splash, because the count carries over. Frames that returned early neither count nor pause.
  if (g_Splash.drawCount++ > 0) Timing_Sleep(kSplashPauseMicroseconds);
}

int32_t Splash_DrawCount() { return g_Splash.drawCount; }

// Goes further than the end of a splash: the embedded texture goes too, and the draw count returns
// to 0. The releases must come before the state is overwritten, or the pointers to those objects
// would be lost.
void Splash_ResetState() {
  ReleaseFileSplash();
  if (g_Splash.builtinMade) ReleaseTexture(&g_Splash.builtin);
  ReleaseDrawResources();
  g_Splash = SplashState{};
  g_Linear = false;
}
