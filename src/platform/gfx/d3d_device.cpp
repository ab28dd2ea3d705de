// The quad personality: adapter object, device, textures, vertex and index buffers, state,
// drawing entry points, presentation and simulated device loss.
#include "platform/gfx/d3d_device.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/gfx/frame_mailbox.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/raster.h"
#include "platform/system_info.h"

namespace gfx {

namespace {

// Process-wide settings that tests use to shape what the adapter reports and which creations fail.
// The caps, the display mode and the fixed-rate flag are read and written under the mutex; the
// three failure flags are set without it.
struct Knobs {
  std::mutex mutex;
  DeviceCaps caps;
  DisplayMode mode;
  bool createFailure = false;
  bool hardwareFailure = false;
  bool createDeviceFailure = false;
  bool refreshRateFixed = false;
};
// A function-local static is built on first use, and every Direct3D and Device shares this one
// instance.
Knobs& TheKnobs() {
  static Knobs knobs;
  return knobs;
}

// v & (v - 1) clears the lowest set bit, so only a single-bit value gives zero: 64 & 63 == 0 is
// accepted, while 48 & 47 == 32 is refused. The v > 0 test refuses zero and negatives.
bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

// These four formats are accepted by CheckDeviceFormat, CreateTexture and
// CreateOffscreenPlainSurface.
bool IsTextureFormat(Format f) {
  return f == Format::A8R8G8B8 || f == Format::X8R8G8B8 || f == Format::A1R5G5B5 || f == Format::R5G6B5;
}

// Back-buffer formats are checked by CreateDevice and Reset; A8R8G8B8 is a texture format but not
// one of them.
bool IsBackBufferFormat(Format f) { return f == Format::X8R8G8B8 || f == Format::R5G6B5 || f == Format::A1R5G5B5; }

// Pitch is widened to 64 bits before the multiply, so a large surface cannot overflow int. The
// result feeds the video-memory accounting in Track.
int64_t Bytes(const Surface* s) { return static_cast<int64_t>(s->Pitch()) * s->Height(); }

// Whether stage 0 reads texels under this state: a fill through the texture factor or the diffuse
// colour does not, whatever texture is still bound.
bool ReadsTexels(const Device::PipelineState& s) {
  // The low four bits of an argument pick its source. SelectArg1 and SelectArg2 read texels only
  // when the chosen argument is the texture; Disable never reads; any other op counts as reading.
  // Stage 0 reads if either its colour or its alpha op reads.
  auto reads = [](uint32_t op, uint32_t arg1, uint32_t arg2) {
    switch (op) {
      case kOpDisable: return false;
      case kOpSelectArg1: return (arg1 & 0xF) == kTaTexture;
      case kOpSelectArg2: return (arg2 & 0xF) == kTaTexture;
      default: return true;
    }
  };
  return reads(s.colourOp, s.colourArg1, s.colourArg2) || reads(s.alphaOp, s.alphaArg1, s.alphaArg2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Direct3D (adapter).

void Direct3D::SetSimulatedCaps(const DeviceCaps& caps) {
  // The caps are replaced under the knob mutex, which GetDeviceCaps also takes.
  std::lock_guard<std::mutex> lock(TheKnobs().mutex);
  TheKnobs().caps = caps;
}
void Direct3D::ResetSimulatedCaps() { SetSimulatedCaps(DeviceCaps{}); }
void Direct3D::SetSimulatedDisplayMode(const DisplayMode& mode) {
  std::lock_guard<std::mutex> lock(TheKnobs().mutex);
  TheKnobs().mode = mode;
}
void Direct3D::SetCreateFailure(bool fail) { TheKnobs().createFailure = fail; }
void Direct3D::SetHardwareVertexProcessingFailure(bool fail) { TheKnobs().hardwareFailure = fail; }
void Direct3D::SetCreateDeviceFailure(bool fail) { TheKnobs().createDeviceFailure = fail; }
void Direct3D::SetSimulatedRefreshRateFixed(bool fixed) {
  std::lock_guard<std::mutex> lock(TheKnobs().mutex);
  TheKnobs().refreshRateFixed = fixed;
}

// Non-positive rates are always refused. While the rate is fixed, only the current rate passes:
// with the mode at 60 Hz, 75 returns BadMode and 60 succeeds. testOnly checks the rate without
// storing it.
int Direct3D::ChangeDisplayFrequency(int hz, bool testOnly) {
  std::lock_guard<std::mutex> lock(TheKnobs().mutex);
  Knobs& k = TheKnobs();
  if (hz <= 0 || (k.refreshRateFixed && hz != k.mode.refreshRate)) return kDispChangeBadMode;
  if (!testOnly) k.mode.refreshRate = hz;
  return kDispChangeSuccessful;
}

// Returns nullptr when the create-failure knob is set or when allocation fails (nothrow new).
Direct3D* Direct3D::Create() {
  if (TheKnobs().createFailure) return nullptr;
  return new (std::nothrow) Direct3D();
}

// Copies the simulated caps under the mutex; a null out is refused before locking.
Result Direct3D::GetDeviceCaps(DeviceCaps* out) const {
  if (!out) return kErrInvalidCall;
  std::lock_guard<std::mutex> lock(TheKnobs().mutex);
  *out = TheKnobs().caps;
  return kOk;
}

// Plain surfaces pass only with usage 0. Textures may carry only the render-target and dynamic
// bits, and dynamic also needs caps.dynamicTextures. Example: a texture asking for
// RenderTarget|Dynamic while dynamicTextures is false gets NotAvailable.
Result Direct3D::CheckDeviceFormat(uint32_t usage, ResourceType type, Format format) const {
  if (!IsTextureFormat(format)) return kErrNotAvailable;
  if (type == ResourceType::Surface) return usage == 0 ? kOk : kErrNotAvailable;
  if (type != ResourceType::Texture || (usage & ~(kUsageRenderTarget | kUsageDynamic))) return kErrNotAvailable;
  if (usage & kUsageDynamic) {
    DeviceCaps caps;
    // Called with no lock held, because GetDeviceCaps locks the knob mutex itself.
    GetDeviceCaps(&caps);
    if (!caps.dynamicTextures) return kErrNotAvailable;
  }
  return kOk;
}

Result Direct3D::GetAdapterDisplayMode(DisplayMode* out) const {
  if (!out) return kErrInvalidCall;
  std::lock_guard<std::mutex> lock(TheKnobs().mutex);
  *out = TheKnobs().mode;
  return kOk;
}

// *out is cleared first so every failure leaves it null. The failure knobs are checked before the
// format; the hardware-processing knob applies only when hardware processing is requested.
Result Direct3D::CreateDevice(bool hardwareVertexProcessing, PresentParams* params, Device** out) {
  if (!out || !params) return kErrInvalidCall;
  *out = nullptr;
  if (TheKnobs().createDeviceFailure) return kErrUnsupported;
  if (hardwareVertexProcessing && TheKnobs().hardwareFailure) return kErrUnsupported;
  if (!IsBackBufferFormat(params->backBufferFormat)) return kErrInvalidCall;
  auto* device = new (std::nothrow) Device();
  if (!device) return kErrOutOfMemory;
  GetDeviceCaps(&device->m_caps);
  device->m_params = *params;
  // A zero or negative back-buffer size becomes 640x480, and the adjusted params are written back
  // to the caller's params on success.
  if (device->m_params.backBufferWidth <= 0 || device->m_params.backBufferHeight <= 0) {
    device->m_params.backBufferWidth = 640;
    device->m_params.backBufferHeight = 480;
  }
  // If the back buffer cannot be built, the half-made device is handed back through Release and
  // the result is reported as out of memory.
  if (Failed(device->CreateBackBuffer())) {
    device->Release();
    return kErrOutOfMemory;
  }
  // This must run after CreateBackBuffer, because ResetStates points the render target at
  // m_backBuffer.
  device->ResetStates();
  *params = device->m_params;
  *out = device;
  return kOk;
}

// ---------------------------------------------------------------------------------------------
// Buffers.

Result DeviceBuffer::Lock(int offset, int size, void** data, uint32_t) {
  // The range check uses size > Length() - offset rather than offset + size, so it cannot
  // overflow. Example: length 100, offset 90, size 20 is refused because 20 > 10. The lock flags
  // are ignored.
  if (!data || offset < 0 || size < 0 || offset > Length() || size > Length() - offset) return kErrInvalidCall;
  // Only one lock may be open at a time; the draw calls also refuse a locked stream or index
  // buffer.
  if (m_locked) return kErrInvalidCall;
  m_locked = true;
  *data = m_bytes.data() + offset;
  return kOk;
}
Result DeviceBuffer::Unlock() {
  if (!m_locked) return kErrInvalidCall;
  m_locked = false;
  return kOk;
}
// Buffers that belong to a device clear any binding to themselves, lower the default-pool object
// count (buffers are counted with 0 bytes), and then drop the device reference taken in NewBuffer.
DeviceBuffer::~DeviceBuffer() {
  if (m_device) {
    m_device->ForgetObject(this);
    m_device->Track(m_pool, 0, false);
    m_device->Release();
  }
}

// ---------------------------------------------------------------------------------------------
// Textures.

Result Texture::GetSurfaceLevel(int level, Surface** out) {
  // Only level 0 exists. The reference is added to the texture, on which the level's count is kept
  // (m_countOn = tex in CreateTexture).
  if (!out || level != 0) return kErrInvalidCall;
  *out = m_level;
  AddRef();
  return kOk;
}
Result Texture::GetLevelDesc(int level, SurfaceLevelDesc* out) const {
  if (!out || level != 0) return kErrInvalidCall;
  // Fills only the SurfaceDesc part of the level description.
  static_cast<SurfaceDesc&>(*out) = m_level->GetDesc();
  return kOk;
}
Result Texture::LockRect(int level, LockedRect* out, const Rect* rect, uint32_t flags) {
  if (level != 0) return kErrInvalidCall;
  return m_level->LockRect(out, rect, flags);
}
Result Texture::UnlockRect(int level) {
  if (level != 0) return kErrInvalidCall;
  return m_level->UnlockRect();
}
int Texture::Width() const { return m_level->Width(); }
int Texture::Height() const { return m_level->Height(); }
Format Texture::GetFormat() const { return m_level->GetFormat(); }
Pool Texture::GetPool() const { return m_level->GetPool(); }

// Unbinds the texture and its level, removes the level from the default-surface list and subtracts
// its bytes, all while m_device is still usable.
Texture::~Texture() {
  if (m_device) {
    m_device->ForgetObject(this);
    m_device->ForgetObject(m_level);
    m_device->ForgetSurface(m_level);
    m_device->Track(m_level->GetPool(), Bytes(m_level), false);
  }
  // Before deletion the level is made to count on itself and to forget its texture, so it no
  // longer points at the texture being destroyed.
  m_level->m_countOn = m_level;
  m_level->m_texture = nullptr;
  delete m_level;
  // The device reference taken in CreateTexture is dropped last, after every use of m_device.
  if (m_device) m_device->Release();
}

// ---------------------------------------------------------------------------------------------
// Device.

Device::~Device() {
  // The back buffer is redirected to count on itself before deletion, the same pattern ~Texture
  // and Reset use.
  if (m_backBuffer) {
    m_backBuffer->m_countOn = m_backBuffer;
    delete m_backBuffer;
  }
}

// Only Default-pool objects are counted; managed and system-memory pools are ignored. Buffers pass
// 0 bytes, so they add to the object count only.
void Device::Track(Pool pool, int64_t bytes, bool add) {
  if (pool != Pool::Default) return;
  m_defaultObjects += add ? 1 : -1;
  m_videoBytes += add ? bytes : -bytes;
}

// For an offscreen surface holding the owner reference, its bytes are subtracted and the device
// reference is dropped once. Clearing the flag stops a second call from releasing again. Texture
// levels never hold it, so ~Texture subtracts their bytes itself.
void Device::ForgetSurface(Surface* s) {
  Surface::Unlist(m_defaultSurfaces, s);
  ForgetObject(s);
  if (s->m_holdsOwnerRef) {
    Track(s->GetPool(), Bytes(s), false);
    s->m_holdsOwnerRef = false;
    Release();
  }
}

// Compares the object against each binding slot. Taking a void pointer lets buffers, textures and
// surfaces all use it.
void Device::ForgetObject(const void* object) {
  if (m_target == object) m_target = nullptr;
  if (m_texture == object) m_texture = nullptr;
  if (m_stream == object) m_stream = nullptr;
  if (m_indices == object) m_indices = nullptr;
}

// The back buffer is Default pool and a render target, and it becomes the current target. It is
// not counted through Track; LiveDefaultPoolObjects counts its extra references instead.
Result Device::CreateBackBuffer() {
  auto* bb = new (std::nothrow) Surface();
  if (!bb) return kErrOutOfMemory;
  if (!bb->Allocate(m_params.backBufferWidth, m_params.backBufferHeight, m_params.backBufferFormat, 0)) {
    delete bb;
    return kErrOutOfMemory;
  }
  bb->m_pool = Pool::Default;
  bb->m_usage = kUsageRenderTarget;
  m_backBuffer = bb;
  m_target = bb;
  return kOk;
}

// Restores the default pipeline state, unbinds the texture, stream and indices, and renders to the
// back buffer again outside a scene.
void Device::ResetStates() {
  m_state = PipelineState{};
  m_texture = nullptr;
  m_stream = nullptr;
  m_indices = nullptr;
  m_streamOffset = m_streamStride = 0;
  m_fvf = 0;
  m_target = m_backBuffer;
  m_inScene = false;
}

// Each back-buffer reference beyond the device's own counts as live. Example: one reference held
// from GetBackBuffer gives refcount 2, so 1 live object, and Reset is refused.
int Device::LiveDefaultPoolObjects() const {
  const int backRefs = m_backBuffer ? m_backBuffer->RefCount() - 1 : 0;
  return m_defaultObjects + backRefs;
}

void Device::SetVideoMemoryBudget(int64_t bytes) { m_videoBudget = bytes; }

// A negative budget means no budget is set, and the system's available memory is reported.
// Otherwise the remaining budget is reported, clamped at zero.
int64_t Device::GetAvailableTextureMem() const {
  if (m_videoBudget >= 0) return std::max<int64_t>(0, m_videoBudget - m_videoBytes);
  return static_cast<int64_t>(ReadMemoryInfo().availableBytes);
}

// The checks run in order: arguments, size caps, power-of-two and square caps, pool and usage
// rules, then the budget. Only 0 or 1 levels are accepted.
Result Device::CreateTexture(int width, int height, int levels, uint32_t usage, Format format, Pool pool,
                             Texture** out) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  if (width <= 0 || height <= 0 || levels < 0 || levels > 1 || !IsTextureFormat(format)) return kErrInvalidCall;
  if (width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight) return kErrInvalidCall;
  if (m_caps.pow2Textures && (!IsPow2(width) || !IsPow2(height))) return kErrInvalidCall;
  if (m_caps.squareOnlyTextures && width != height) return kErrInvalidCall;
  if ((usage & kUsageRenderTarget) && pool != Pool::Default) return kErrInvalidCall;
  if ((usage & kUsageDynamic) && !m_caps.dynamicTextures) return kErrInvalidCall;
  // The budget is checked against width * height * bytes-per-pixel in 64 bits, not pitch. Example:
  // with a 1 MiB budget and 786432 bytes used, a 256x256 A8R8G8B8 texture adds 262144 and exactly
  // reaches 1048576, which is still allowed.
  if (pool == Pool::Default && m_videoBudget >= 0 &&
      m_videoBytes + int64_t{width} * height * BytesPerPixel(format) > m_videoBudget)
    return kErrOutOfVideoMemory;
  auto* tex = new (std::nothrow) Texture();
  auto* level = new (std::nothrow) Surface();
  // Both objects are allocated before either is wired up, so a failure can delete both; deleting a
  // null pointer does nothing.
  if (!tex || !level || !level->Allocate(width, height, format, 0)) {
    delete tex;
    delete level;
    return kErrOutOfMemory;
  }
  level->m_pool = pool;
  // Only the render-target and dynamic usage bits are kept on the level.
  level->m_usage = usage & (kUsageRenderTarget | kUsageDynamic);
  level->m_texture = tex;
  level->m_countOn = tex;
  tex->m_level = level;
  tex->m_device = this;
  // Each texture holds one device reference, which ~Texture drops.
  AddRef();
  Track(pool, Bytes(level), true);
  if (pool == Pool::Default) Surface::List(m_defaultSurfaces, level);
  *out = tex;
  return kOk;
}

// The size is validated only by Allocate, and any allocation failure is reported as InvalidCall
// rather than out of memory.
Result Device::CreateOffscreenPlainSurface(int width, int height, Format format, Pool pool, Surface** out) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  if (!IsTextureFormat(format)) return kErrInvalidCall;
  auto* s = new (std::nothrow) Surface();
  if (!s || !s->Allocate(width, height, format, 0)) {
    delete s;
    return kErrInvalidCall;
  }
  s->m_pool = pool;
  s->m_device = this;
  // The surface itself holds the device reference, and ForgetSurface gives it back together with
  // its byte count.
  s->m_holdsOwnerRef = true;
  AddRef();
  Track(pool, Bytes(s), true);
  if (pool == Pool::Default) Surface::List(m_defaultSurfaces, s);
  *out = s;
  return kOk;
}

template <class T>
Result Device::NewBuffer(int length, Pool pool, T** out) {
  if (!out) return kErrInvalidCall;
  *out = nullptr;
  // Lengths are capped at 64 << 20 bytes (64 MiB), and the storage starts zero-filled.
  if (length <= 0 || length > (64 << 20)) return kErrInvalidCall;
  auto* buffer = new (std::nothrow) T();
  if (!buffer) return kErrOutOfMemory;
  buffer->m_bytes.assign(static_cast<size_t>(length), 0);
  buffer->m_device = this;
  buffer->m_pool = pool;
  AddRef();
  Track(pool, 0, true);
  *out = buffer;
  return kOk;
}

Result Device::CreateVertexBuffer(int length, uint32_t, uint32_t, Pool pool, VertexBuffer** out) {
  return NewBuffer(length, pool, out);
}

// Only 16-bit indices are accepted. *out is nulled here because NewBuffer, which would null it, is
// not reached.
Result Device::CreateIndexBuffer(int length, uint32_t, Format format, Pool pool, IndexBuffer** out) {
  if (format != Format::Index16) {
    if (out) *out = nullptr;
    return kErrInvalidCall;
  }
  return NewBuffer(length, pool, out);
}

// The caller gets its own reference, which LiveDefaultPoolObjects counts until it is released.
Result Device::GetBackBuffer(int swapChain, int index, Surface** out) {
  if (!out || swapChain != 0 || index != 0 || !m_backBuffer) return kErrInvalidCall;
  m_backBuffer->AddRef();
  *out = m_backBuffer;
  return kOk;
}

// Source and destination must match in size and format. The copy goes row by row, width *
// bytes-per-pixel each, because the two pitches may differ. A lost device fails only after the
// arguments pass.
Result Device::GetRenderTargetData(Surface* renderTarget, Surface* systemSurface) {
  if (!renderTarget || !systemSurface || !renderTarget->IsRenderTarget() ||
      systemSurface->GetPool() != Pool::SystemMem || renderTarget->Width() != systemSurface->Width() ||
      renderTarget->Height() != systemSurface->Height() || renderTarget->GetFormat() != systemSurface->GetFormat())
    return kErrInvalidCall;
  if (m_lost) return kErrDeviceLost;
  const size_t row = static_cast<size_t>(renderTarget->Width()) * BytesPerPixel(renderTarget->GetFormat());
  for (int y = 0; y < renderTarget->Height(); ++y) std::memcpy(systemSurface->Row(y), renderTarget->Row(y), row);
  return kOk;
}

Result Device::UpdateSurface(Surface* src, const Rect* srcRect, Surface* dst, const int* dstPoint) {
  if (!src || !dst || src->GetPool() != Pool::SystemMem || dst->GetPool() != Pool::Default ||
      src->GetFormat() != dst->GetFormat())
    return kErrInvalidCall;
  // Without a rect the whole source is copied. dstPoint holds x then y. Example: rect
  // {16,16,48,48} from a 64x64 source to point (0,0) fits a 32x32 destination exactly.
  const Rect r = srcRect ? *srcRect : Rect{0, 0, src->Width(), src->Height()};
  const int dx = dstPoint ? dstPoint[0] : 0, dy = dstPoint ? dstPoint[1] : 0;
  if (r.left < 0 || r.top < 0 || r.right > src->Width() || r.bottom > src->Height() || r.left >= r.right ||
      r.top >= r.bottom || dx < 0 || dy < 0 || dx + r.Width() > dst->Width() || dy + r.Height() > dst->Height())
    return kErrInvalidCall;
  if (m_lost) return kOk;  // dropped silently while lost
  const int bpp = BytesPerPixel(src->GetFormat());
  for (int y = 0; y < r.Height(); ++y)
    std::memcpy(dst->Row(dy + y) + dx * bpp, src->Row(r.top + y) + r.left * bpp, static_cast<size_t>(r.Width()) * bpp);
  return kOk;
}

// Only render-target surfaces can be bound, and binding takes no reference.
Result Device::SetRenderTarget(int index, Surface* target) {
  if (index != 0 || !target || !target->IsRenderTarget()) return kErrInvalidCall;
  m_target = target;
  return kOk;
}

Result Device::GetRenderTarget(int index, Surface** out) {
  if (!out || index != 0 || !m_target) return kErrInvalidCall;
  m_target->AddRef();
  *out = m_target;
  return kOk;
}

// Unknown states are refused. Alpha-blend enable is stored as a bool, so GetRenderState returns 0
// or 1 for it.
Result Device::SetRenderState(RenderState state, uint32_t value) {
  switch (state) {
    case kRsZEnable: m_state.zEnable = value; break;
    case kRsSrcBlend: m_state.srcBlend = value; break;
    case kRsDestBlend: m_state.destBlend = value; break;
    case kRsCullMode: m_state.cullMode = value; break;
    case kRsAlphaBlendEnable: m_state.blendEnable = value != 0; break;
    case kRsTextureFactor: m_state.textureFactor = value; break;
    case kRsColorVertex: m_state.colorVertex = value; break;
    case kRsDiffuseMaterialSource: m_state.diffuseSource = value; break;
    default: return kErrInvalidCall;
  }
  return kOk;
}

uint32_t Device::GetRenderState(RenderState state) const {
  switch (state) {
    case kRsZEnable: return m_state.zEnable;
    case kRsSrcBlend: return m_state.srcBlend;
    case kRsDestBlend: return m_state.destBlend;
    case kRsCullMode: return m_state.cullMode;
    case kRsAlphaBlendEnable: return m_state.blendEnable ? 1 : 0;
    case kRsTextureFactor: return m_state.textureFactor;
    case kRsColorVertex: return m_state.colorVertex;
    case kRsDiffuseMaterialSource: return m_state.diffuseSource;
    default: return 0;
  }
}

// Stages 1 to 7 are accepted but ignored.
Result Device::SetTextureStageState(int stage, TextureStageState type, uint32_t value) {
  if (stage < 0 || stage > 7) return kErrInvalidCall;
  if (stage != 0) return kOk;  // later stages stay disabled
  switch (type) {
    case kTssColorOp: m_state.colourOp = value; break;
    case kTssColorArg1: m_state.colourArg1 = value; break;
    case kTssColorArg2: m_state.colourArg2 = value; break;
    case kTssAlphaOp: m_state.alphaOp = value; break;
    case kTssAlphaArg1: m_state.alphaArg1 = value; break;
    case kTssAlphaArg2: m_state.alphaArg2 = value; break;
    default: return kErrInvalidCall;
  }
  return kOk;
}

uint32_t Device::GetTextureStageState(int stage, TextureStageState type) const {
  // Stages other than 0 report their colour and alpha ops as disabled and every argument as 0.
  if (stage != 0) return type == kTssColorOp || type == kTssAlphaOp ? kOpDisable : 0;
  switch (type) {
    case kTssColorOp: return m_state.colourOp;
    case kTssColorArg1: return m_state.colourArg1;
    case kTssColorArg2: return m_state.colourArg2;
    case kTssAlphaOp: return m_state.alphaOp;
    case kTssAlphaArg1: return m_state.alphaArg1;
    case kTssAlphaArg2: return m_state.alphaArg2;
    default: return 0;
  }
}

// Samplers 1 to 15 are accepted and ignored. Filter settings on sampler 0 are accepted and
// dropped, since sampling is point only.
Result Device::SetSamplerState(int sampler, SamplerState type, uint32_t value) {
  if (sampler < 0 || sampler > 15) return kErrInvalidCall;
  if (sampler != 0) return kOk;
  switch (type) {
    case kSampAddressU: m_state.addressU = value; break;
    case kSampAddressV: m_state.addressV = value; break;
    case kSampMagFilter:
    case kSampMinFilter: break;  // point sampling only
    default: return kErrInvalidCall;
  }
  return kOk;
}

// The texture is bound without a reference. ForgetObject clears the binding when the texture is
// destroyed.
Result Device::SetTexture(int stage, Texture* texture) {
  if (stage < 0 || stage > 15) return kErrInvalidCall;
  if (stage == 0) m_texture = texture;
  return kOk;
}

Result Device::SetStreamSource(int stream, VertexBuffer* buffer, int offsetBytes, int stride) {
  // A null buffer unbinds the stream without any stride check.
  if (stream != 0 || offsetBytes < 0 || (buffer && stride < static_cast<int>(sizeof(Vertex)))) return kErrInvalidCall;
  m_stream = buffer;
  m_streamOffset = offsetBytes;
  m_streamStride = stride;
  return kOk;
}

Result Device::SetIndices(IndexBuffer* indices) {
  m_indices = indices;
  return kOk;
}

Result Device::SetFVF(uint32_t fvf) {
  m_fvf = fvf;
  return kOk;
}

Result Device::BeginScene() {
  if (m_inScene) return kErrInvalidCall;
  m_inScene = true;
  return kOk;
}

Result Device::EndScene() {
  if (!m_inScene) return kErrInvalidCall;
  m_inScene = false;
  return kOk;
}

// Only the target flag draws; the z and stencil values are ignored. A count of 0 clears the whole
// target. A lost device succeeds without drawing.
Result Device::Clear(int count, const Rect* rects, uint32_t flags, Colour colour, float, uint32_t) {
  if (!m_target || count < 0 || (count > 0 && !rects)) return kErrInvalidCall;
  if (m_lost || !(flags & kClearTarget)) return kOk;
  if (count == 0) {
    raster::ClearRect(m_target, Rect{0, 0, m_target->Width(), m_target->Height()}, colour);
  } else {
    for (int i = 0; i < count; ++i) raster::ClearRect(m_target, rects[i], colour);
  }
  return kOk;
}

// Returns false whenever culling is on. The texels count as opaque when there is no texture, the
// state reads no texels, the level is all opaque, or the given texel rect is opaque.
bool Device::QuadHidesTarget(Texture* texture, Colour diffuse, const Rect* texels) const {
  if (m_state.cullMode != kCullNone || !m_target) return false;
  const Surface* level = texture ? texture->Level0() : nullptr;
  if (level == m_target) return false;  // drawn from a copy of the target as it is then
  const bool texelsOpaque =
      !level || !ReadsTexels(m_state) || level->AllOpaque() || (texels && level->RectOpaque(*texels));
  return raster::HidesTarget(m_state, texelsOpaque, diffuse);
}

// Draws `primitiveCount` triangles whose vertices are tri[0..] (list: 3 per triangle; strip: n + 2).
Result Device::DrawVertices(PrimitiveType type, const Vertex* const* v, int primitiveCount) {
  raster::DrawContext ctx;
  ctx.target = m_target;
  ctx.texture = m_texture ? m_texture->Level0() : nullptr;
  ctx.state = &m_state;
  // A texture drawn onto itself reads a copy taken before the draw, so the result does not depend
  // on the order in which pixels are written (a draw that reads no texel needs none).
  Surface* copy = nullptr;
  // A copy is made only when the bound texture is the target and stage 0 actually reads texels.
  if (ctx.texture && ctx.texture == m_target && ReadsTexels(m_state)) {
    copy = Surface::CreateStandalone(m_target->Width(), m_target->Height(), m_target->GetFormat());
    if (!copy) return kErrOutOfMemory;
    const size_t row = static_cast<size_t>(m_target->Width()) * BytesPerPixel(m_target->GetFormat());
    for (int y = 0; y < m_target->Height(); ++y) std::memcpy(copy->Row(y), m_target->Row(y), row);
    ctx.texture = copy;
  }
  // The guard releases the copy on every return path, including each early return below.
  struct ReleaseCopy {
    Surface* s;
    ~ReleaseCopy() {
      if (s) s->Release();
    }
  } releaseCopy{copy};
  if (type == PrimitiveType::TriangleStrip) {
    int i = 0;
    // Pairs of strip triangles forming axis-aligned quads take the fast path.
    while (i < primitiveCount) {
      int64_t pixels = 0;
      // The fast path needs an even i and a second triangle. If the four vertices do not form an
      // aligned quad, DrawAlignedQuad returns false and one triangle is drawn. Example: with 3
      // strip triangles, 0 and 1 may go as a quad, and triangle 2 is drawn alone with odd ==
      // false.
      if (i + 1 < primitiveCount && (i % 2) == 0 &&
          raster::DrawAlignedQuad(ctx, *v[i], *v[i + 1], *v[i + 2], *v[i + 3], &pixels)) {
        m_pixelsDrawn += pixels;
        i += 2;
        continue;
      }
      // Odd strip triangles are flagged, presumably so the rasteriser can account for their
      // reversed vertex order.
      const bool odd = (i % 2) == 1;
      m_pixelsDrawn += raster::DrawTriangle(ctx, *v[i], *v[i + 1], *v[i + 2], odd);
      ++i;
    }
  } else {
    // In a list, triangle t uses vertices 3t, 3t+1 and 3t+2.
    for (int t = 0; t < primitiveCount; ++t)
      m_pixelsDrawn += raster::DrawTriangle(ctx, *v[3 * t], *v[3 * t + 1], *v[3 * t + 2], false);
  }
  return kOk;
}

namespace {
// Examples: a strip of 2 triangles needs 4 vertices; a list of 2 needs 6.
int VertexCount(PrimitiveType type, int primitiveCount) {
  return type == PrimitiveType::TriangleStrip ? primitiveCount + 2 : primitiveCount * 3;
}
// Vertex copies of one draw: on the stack for small draws (one quad), on the heap for larger ones.
struct VertexScratch {
  // Up to 12 vertices (one quad's strip or a short list) use the inline arrays; larger draws
  // switch both pointers to the vectors. The scratch must stay in place while its pointers are
  // used.
  explicit VertexScratch(int n) {
    if (n > kInline) {
      heapVerts.resize(n);
      heapPtrs.resize(n);
      verts = heapVerts.data();
      ptrs = heapPtrs.data();
    }
  }
  static constexpr int kInline = 12;
  Vertex inlineVerts[kInline];
  const Vertex* inlinePtrs[kInline];
  std::vector<Vertex> heapVerts;
  std::vector<const Vertex*> heapPtrs;
  Vertex* verts = inlineVerts;
  const Vertex** ptrs = inlinePtrs;
};
bool ValidPrimitive(PrimitiveType type) {
  return type == PrimitiveType::TriangleStrip || type == PrimitiveType::TriangleList;
}
}  // namespace

// Needs an open scene, a bound, unlocked stream, the one supported FVF and a target. Validation
// runs even while lost, so bad calls still fail then.
Result Device::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) {
  if (!m_inScene || !ValidPrimitive(type) || primitiveCount <= 0 || startVertex < 0 || !m_stream ||
      m_fvf != kFvfXyzrhwDiffuseTex1 || m_stream->m_locked || !m_target)
    return kErrInvalidCall;
  const int n = VertexCount(type, primitiveCount);
  // The end of the last vertex is computed in 64 bits. Example: offset 0, stride 32, startVertex
  // 2, a strip of 2 triangles (4 vertices) ends at 6 * 32 = 192, which must not exceed the stream
  // length.
  const int64_t end = m_streamOffset + (int64_t{startVertex} + n) * m_streamStride;
  if (end > m_stream->Length()) return kErrInvalidCall;
  if (m_lost) return kOk;
  VertexScratch scratch(n);
  Vertex* verts = scratch.verts;
  const Vertex** ptrs = scratch.ptrs;
  for (int i = 0; i < n; ++i) {
    std::memcpy(&verts[i], m_stream->Data() + m_streamOffset + (int64_t{startVertex} + i) * m_streamStride,
                sizeof(Vertex));
    ptrs[i] = &verts[i];
  }
  return DrawVertices(type, ptrs, primitiveCount);
}

Result Device::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices, int startIndex,
                                    int primitiveCount) {
  if (!m_inScene || !ValidPrimitive(type) || primitiveCount <= 0 || startIndex < 0 || !m_stream || !m_indices ||
      m_fvf != kFvfXyzrhwDiffuseTex1 || m_stream->m_locked || m_indices->m_locked || !m_target)
    return kErrInvalidCall;
  const int n = VertexCount(type, primitiveCount);
  // Each index takes 2 bytes, so the n indices from startIndex must fit in the index buffer.
  if ((int64_t{startIndex} + n) * 2 > m_indices->Length()) return kErrInvalidCall;
  // The number of whole vertices that fit after the stream offset; a zero stride gives 0, so every
  // index is refused.
  const int vertexCapacity = m_streamStride > 0 ? (m_stream->Length() - m_streamOffset) / m_streamStride : 0;
  VertexScratch scratch(n);
  Vertex* verts = scratch.verts;
  const Vertex** ptrs = scratch.ptrs;
  for (int i = 0; i < n; ++i) {
    uint16_t index;
    std::memcpy(&index, m_indices->Data() + (int64_t{startIndex} + i) * 2, 2);
    const int64_t vi = int64_t{baseVertex} + index;
    // Each index must lie in [minIndex, minIndex + numVertices), and baseVertex plus the index
    // must address an existing vertex.
    if (index < minIndex || index >= int64_t{minIndex} + numVertices || vi < 0 || vi >= vertexCapacity)
      return kErrInvalidCall;
    std::memcpy(&verts[i], m_stream->Data() + m_streamOffset + vi * m_streamStride, sizeof(Vertex));
    ptrs[i] = &verts[i];
  }
  // The lost check comes after the indices are gathered, so bad indices are reported even while
  // lost.
  if (m_lost) return kOk;
  return DrawVertices(type, ptrs, primitiveCount);
}

// The stride must be at least one Vertex. Vertices are copied out of the caller's memory only when
// not lost.
Result Device::DrawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* vertices, int stride) {
  if (!m_inScene || !ValidPrimitive(type) || primitiveCount <= 0 || !vertices ||
      stride < static_cast<int>(sizeof(Vertex)) || !m_target)
    return kErrInvalidCall;
  if (m_lost) return kOk;
  const int n = VertexCount(type, primitiveCount);
  VertexScratch scratch(n);
  Vertex* verts = scratch.verts;
  const Vertex** ptrs = scratch.ptrs;
  for (int i = 0; i < n; ++i) {
    std::memcpy(&verts[i], static_cast<const uint8_t*>(vertices) + int64_t{i} * stride, sizeof(Vertex));
    ptrs[i] = &verts[i];
  }
  return DrawVertices(type, ptrs, primitiveCount);
}

// Each quad is 4 strip-ordered vertices.
Result Device::DrawQuadStripsUP(int quadCount, const Vertex* vertices) {
  if (!m_inScene || quadCount <= 0 || !vertices || !m_target) return kErrInvalidCall;
  if (m_lost) return kOk;
  const Surface* texture = m_texture ? m_texture->Level0() : nullptr;
  // When a quad reads the target it draws on, each quad goes through DrawVertices alone, so each
  // one gets a fresh copy of the target.
  if (texture && texture == m_target && ReadsTexels(m_state)) {
    // Each quad reads the target as the quads before it left it.
    for (int k = 0; k < quadCount; ++k) {
      const Vertex* quad = vertices + 4 * k;
      const Vertex* ptrs[4] = {&quad[0], &quad[1], &quad[2], &quad[3]};
      if (const Result r = DrawVertices(PrimitiveType::TriangleStrip, ptrs, 2); Failed(r)) return r;
    }
    return kOk;
  }
  raster::DrawContext ctx;
  ctx.target = m_target;
  ctx.texture = texture;
  ctx.state = &m_state;
  m_pixelsDrawn += raster::DrawQuadStrips(ctx, vertices, quadCount);
  return kOk;
}

// A lost device is reported before an open scene. When no frames are wanted, nothing is converted
// or posted.
Result Device::Present() {
  if (m_lost) return kErrDeviceLost;
  if (m_inScene) return kErrInvalidCall;
  if (!TheFrameMailbox().FramesWanted()) return kOk;
  Surface* bb = m_backBuffer;
  // A 32-bit back buffer is shown as it is: drawn in the mailbox's memory, it is posted uncopied.
  if (bb->CanShowAsFrame()) {
    bb->ShowAsFrame();
    return kOk;
  }
  // Other formats are converted into a blank RGB32 frame using the back buffer's own pitch, and
  // the frame is posted.
  Frame frame = TheFrameMailbox().Blank(bb->Width(), bb->Height());
  ImageToRgb32(bb->GetFormat(), bb->Bits(), static_cast<size_t>(bb->Pitch()), frame.width, frame.height,
               frame.pixels.data());
  TheFrameMailbox().Post(std::move(frame));
  return kOk;
}

// Returns DeviceLost for the number of calls given to SimulateDeviceLoss, then DeviceNotReset
// until Reset. Example: SimulateDeviceLoss(2) gives Lost, Lost, NotReset.
Result Device::TestCooperativeLevel() {
  if (!m_lost) return kOk;
  if (m_lostCallsLeft > 0) {
    --m_lostCallsLeft;
    return kErrDeviceLost;
  }
  return kErrDeviceNotReset;
}

// Refused while lost calls remain. It is also refused while any Default-pool object or extra
// back-buffer reference is alive, and the device then stays lost.
Result Device::Reset(PresentParams* params) {
  if (!params) return kErrInvalidCall;
  if (m_lost && m_lostCallsLeft > 0) return kErrDeviceLost;
  if (!IsBackBufferFormat(params->backBufferFormat)) return kErrInvalidCall;
  if (LiveDefaultPoolObjects() > 0) return kErrInvalidCall;  // the device stays lost
  m_params = *params;
  if (m_params.backBufferWidth <= 0 || m_params.backBufferHeight <= 0) {
    m_params.backBufferWidth = 640;
    m_params.backBufferHeight = 480;
  }
  // The old back buffer is destroyed before the new one is built, so a failed rebuild leaves
  // m_backBuffer null and m_lost unchanged.
  if (m_backBuffer) {
    m_backBuffer->m_countOn = m_backBuffer;
    delete m_backBuffer;
    m_backBuffer = nullptr;
  }
  if (Failed(CreateBackBuffer())) return kErrOutOfMemory;
  ResetStates();
  m_lost = false;
  *params = m_params;
  return kOk;
}

Result Device::SetDialogBoxMode(bool) { return kOk; }

// A negative count becomes 0, so the device is resettable at once. Only the back buffer and the
// listed Default-pool surfaces lose their contents; other pools keep theirs.
void Device::SimulateDeviceLoss(int lostCallsBeforeResettable) {
  m_lost = true;
  m_lostCallsLeft = lostCallsBeforeResettable < 0 ? 0 : lostCallsBeforeResettable;
  if (m_backBuffer) m_backBuffer->WipeContents();
  for (Surface* s : m_defaultSurfaces) s->WipeContents();
}

}  // namespace gfx
