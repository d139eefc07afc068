/*
 * Counts references for device objects, ties them to their device and computes the layout of
 * texture bytes. A device child links itself to its device when built; its last Release destroys
 * the back-end object and unlinks it before deletion. A view also holds a reference to its texture
 * until its destructor runs.
 */
#include "host/gpu/Objects.h"

#include "host/gpu/Backend.h"
#include "host/gpu/Device.h"
#include "host/gpu/FormatInfo.h"

namespace host::gpu {

uint32_t Object::AddRef() { return ++refs_; }

uint32_t Object::Release() {
  const uint32_t left = --refs_;
  if (left == 0) {
    // Must come before delete: inside the base destructor the derived override would no longer be
    // reached.
    OnFinalRelease();
    delete this;
  }
  return left;
}

DeviceChild::DeviceChild(Device* device, ObjectKind kind) : device_(device), kind_(kind) {
  if (device_ != nullptr) device_->Link(this);
}

void DeviceChild::OnFinalRelease() {
  if (device_ != nullptr) {
    device_->backend().Destroy(*this);
    device_->Unlink(this);
    device_ = nullptr;
  }
}

Resource::~Resource() { delete[] bytes_; }

uint32_t Texture2D::LevelWidth(uint32_t level) const {
  const uint32_t w = desc_.width >> level;
  return w == 0 ? 1 : w;
}

uint32_t Texture2D::LevelHeight(uint32_t level) const {
  const uint32_t h = desc_.height >> level;
  return h == 0 ? 1 : h;
}

uint32_t Texture2D::SubresourceRowPitch(uint32_t level) const {
  const FormatInfo f = GetFormatInfo(desc_.format);
  const uint32_t w = LevelWidth(level);
  // Compressed rows count 4x4 blocks, rounded up, so bytesPerPixel acts as bytes per block: width
  // 5 gives 2 blocks.
  return f.compressed ? ((w + 3) / 4) * f.bytesPerPixel : w * f.bytesPerPixel;
}

uint32_t Texture2D::SubresourceRows(uint32_t level) const {
  const FormatInfo f = GetFormatInfo(desc_.format);
  const uint32_t h = LevelHeight(level);
  return f.compressed ? (h + 3) / 4 : h;
}

size_t Texture2D::SubresourceOffset(uint32_t level) const {
  size_t offset = 0;
  // Levels lie back to back: for 4x4 at 4 bytes per pixel, level 2 starts at 64 + 16 = 80.
  for (uint32_t i = 0; i < level; ++i) offset += static_cast<size_t>(SubresourceRowPitch(i)) * SubresourceRows(i);
  return offset;
}

View::View(Device* device, ObjectKind kind, Texture2D* texture) : DeviceChild(device, kind), texture_(texture) {
  texture_->AddRef();
}

View::~View() { texture_->Release(); }

}  // namespace host::gpu
