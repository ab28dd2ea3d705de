// Quads drawn many to a call (DrawQuadStripsUP) against the same quads drawn one call each
// (DrawPrimitiveUP strips) and as triangle lists (the general triangle path): sheets of power-of-two
// sizes read 1:1 forwards and mirrored (their column and row tables step), other sizes, stretched and
// wrapped quads, quads of other diffuse colours between, quads that are not rectangles, over the
// target's edges, with the AVX2 loops allowed and forbidden; keyed sprite sheets whose quads are
// mostly one to four groups of eight pixels wide; a picture changed between draws; a texture drawn
// onto itself; and the calls refused alike.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/simd.h"
#include "platform/gfx/surface.h"
#include "test_support/sprite_draw_state.h"
#include "test_support/xorshift_sequence.h"

namespace gfx {
// A namespace of this file's own: its test program compiles several test files as one.
namespace gfx_quad_batch_test {
namespace {

// Each test file starts the shared sequence at a seed of its own.
struct Sequence : XorshiftSequence {
  Sequence(uint32_t seed = 2463534242u) : XorshiftSequence{seed} {}
};

constexpr int kTargetW = 72, kTargetH = 40;

enum class How { Batch, OneByOne, Triangles };

struct Device3D {
  Direct3D* d3d = nullptr;
  Device* dev = nullptr;
  explicit Device3D(Format backBuffer) {
    DeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 8192;  // past the widest stepped table kept ready
    Direct3D::SetSimulatedCaps(caps);
    d3d = Direct3D::Create();
    PresentParams pp;
    pp.backBufferWidth = kTargetW;
    pp.backBufferHeight = kTargetH;
    pp.backBufferFormat = backBuffer;
    EXPECT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
  }
  ~Device3D() {
    EXPECT_EQ(dev->Release(), 0);
    d3d->Release();
    Direct3D::ResetSimulatedCaps();
  }
};

// Keyed runs, opaque runs and a few partly transparent texels (none in a keyed picture, whose every
// alpha is 0 or 255); every third row opaque whole.
uint32_t Texel(int x, int y, uint32_t r, bool keyed) {
  const uint32_t alpha = y % 3 == 1 ? 255 : (x / 3 + y) % 4 == 0 ? 0 : r % 9 == 0 && !keyed ? r >> 24 : 255;
  return alpha << 24 | (r & 0xFFFFFF);
}

void FillTexture(Texture* tex, Sequence& seq, bool keyed = false) {
  Surface* s = tex->Level0();
  const int bytes = BytesPerPixel(s->GetFormat());
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x) StorePixel(s->Row(y) + bytes * x, bytes, Texel(x, y, seq.Next(), keyed));
}

std::vector<uint32_t> Pixels(Surface* s) {
  const int bytes = BytesPerPixel(s->GetFormat());
  // X8R8G8B8's unused top byte is not part of the picture.
  const uint32_t picture = s->GetFormat() == Format::X8R8G8B8 ? 0x00FFFFFF : 0xFFFFFFFF;
  std::vector<uint32_t> out;
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x) out.push_back(LoadPixel(s->Row(y) + bytes * x, bytes) & picture);
  return out;
}

void Draw(Device* dev, How how, const std::vector<Vertex>& quads) {
  const int count = static_cast<int>(quads.size() / 4);
  if (how == How::Batch) {
    EXPECT_EQ(dev->DrawQuadStripsUP(count, quads.data()), kOk);
    return;
  }
  for (int k = 0; k < count; ++k) {
    const Vertex* v = &quads[4 * static_cast<size_t>(k)];
    if (how == How::OneByOne) {
      EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), kOk);
    } else {
      const Vertex list[6] = {v[0], v[1], v[2], v[1], v[3], v[2]};
      EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, list, sizeof(Vertex)), kOk);
    }
  }
}

struct SheetCase {
  int texW, texH;
  Format texture, target;
  bool alphaDisabled;
  bool keyed = false;  // every alpha 0 or 255, and half the quads one to four groups of eight wide
};

// Quads as the game makes a blit's: corners half a pixel up and left; columns and rows 1:1 mostly
// (forwards or mirrored), now and then stretched, reaching past the sheet (wrapped), in another
// diffuse colour or turned off the axes.
std::vector<Vertex> MakeQuads(const SheetCase& c, Sequence& seq) {
  std::vector<Vertex> quads;
  for (int k = 0; k < 40; ++k) {
    int w = static_cast<int>(seq.Next() % 40) + 1;
    const int h = static_cast<int>(seq.Next() % 30) + 1;
    const int x = static_cast<int>(seq.Next() % (kTargetW + 20)) - 10;
    const int y = static_cast<int>(seq.Next() % (kTargetH + 20)) - 10;
    const uint32_t kind = seq.Next() % 16;
    if (c.keyed && kind >= 8) w = 8 * static_cast<int>(1 + kind % 4);
    int texels = w, rows = h;
    if (kind == 0) texels = w + 3;
    if (kind == 1) rows = h > 2 ? h - 2 : h + 1;
    int sx = static_cast<int>(seq.Next() % static_cast<uint32_t>(c.texW));
    int sy = static_cast<int>(seq.Next() % static_cast<uint32_t>(c.texH));
    if (kind != 2) {  // kind 2 reaches past the sheet's edges
      if (sx + texels > c.texW) sx = c.texW > texels ? c.texW - texels : 0;
      if (sy + rows > c.texH) sy = c.texH > rows ? c.texH - rows : 0;
    }
    const float tw = static_cast<float>(c.texW), th = static_cast<float>(c.texH);
    float u0 = sx / tw, u1 = (sx + texels) / tw, v0 = sy / th, v1 = (sy + rows) / th;
    if (seq.Next() % 2) std::swap(u0, u1);
    if (kind == 3) std::swap(v0, v1);
    const uint32_t diffuse = kind == 4 ? 0x80FFFFFFu : kind == 5 ? 0xFF80C0FFu : 0xFFFFFFFFu;
    const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    const float lean = kind == 6 ? 3.0f : 0.0f;  // a parallelogram: the triangles draw it
    quads.push_back({l + lean, t, 0, 1, diffuse, u0, v0});
    quads.push_back({l, b, 0, 1, diffuse, u0, v1});
    quads.push_back({r + lean, t, 0, 1, diffuse, u1, v0});
    quads.push_back({r, b, 0, 1, diffuse, u1, v1});
  }
  return quads;
}

std::vector<uint32_t> DrawSheet(const SheetCase& c, How how, uint32_t seed) {
  Device3D d(c.target == Format::A8R8G8B8 ? Format::X8R8G8B8 : c.target);
  Sequence seq(seed);
  Texture* tex = nullptr;
  EXPECT_EQ(d.dev->CreateTexture(c.texW, c.texH, 1, 0, c.texture, Pool::Managed, &tex), kOk);
  FillTexture(tex, seq, c.keyed);
  // The back buffer, or a render-target texture in a format a back buffer cannot have.
  Surface* bb = nullptr;
  Texture* rt = nullptr;
  if (c.target == Format::A8R8G8B8) {
    EXPECT_EQ(d.dev->CreateTexture(kTargetW, kTargetH, 1, kUsageRenderTarget, c.target, Pool::Default, &rt), kOk);
    bb = rt->Level0();
    bb->AddRef();
    EXPECT_EQ(d.dev->SetRenderTarget(0, bb), kOk);
  } else {
    EXPECT_EQ(d.dev->GetBackBuffer(0, 0, &bb), kOk);
  }
  const int bytes = BytesPerPixel(c.target);
  for (int y = 0; y < kTargetH; ++y)
    for (int x = 0; x < kTargetW; ++x) StorePixel(bb->Row(y) + bytes * x, bytes, seq.Next());
  SetSpriteDrawState(d.dev, c.alphaDisabled ? kOpDisable : kOpModulate);
  d.dev->SetTexture(0, tex);
  EXPECT_EQ(d.dev->BeginScene(), kOk);
  for (int round = 0; round < 3; ++round) Draw(d.dev, how, MakeQuads(c, seq));
  EXPECT_EQ(d.dev->EndScene(), kOk);
  std::vector<uint32_t> out = Pixels(bb);
  bb->Release();
  if (rt) {
    Surface* back = nullptr;
    EXPECT_EQ(d.dev->GetBackBuffer(0, 0, &back), kOk);
    EXPECT_EQ(d.dev->SetRenderTarget(0, back), kOk);
    back->Release();
    rt->Release();
  }
  tex->Release();
  return out;
}

TEST(QuadBatch, ManyQuadsToACallMatchOneCallEachAndTheTrianglePath) {
  const SheetCase cases[] = {
      {256, 32, Format::A8R8G8B8, Format::X8R8G8B8, false},
      {64, 64, Format::A8R8G8B8, Format::A8R8G8B8, false},
      {80, 48, Format::A8R8G8B8, Format::X8R8G8B8, false},
      {128, 16, Format::A8R8G8B8, Format::X8R8G8B8, true},
      {4096, 8, Format::A8R8G8B8, Format::X8R8G8B8, false},
      {8192, 4, Format::A8R8G8B8, Format::X8R8G8B8, false},
      {8, 4096, Format::A8R8G8B8, Format::X8R8G8B8, false},
      {32, 32, Format::A1R5G5B5, Format::A1R5G5B5, false},
      {64, 64, Format::R5G6B5, Format::R5G6B5, true},
      // Quads covering half the picture or more copy its opaque rows.
      {24, 12, Format::A8R8G8B8, Format::X8R8G8B8, false},
      {24, 12, Format::A8R8G8B8, Format::A8R8G8B8, false},
      // Keyed sprite sheets: the quads of a call share what was found out about the sheet's rows.
      {64, 64, Format::A8R8G8B8, Format::X8R8G8B8, false, true},
      {48, 40, Format::A8R8G8B8, Format::A8R8G8B8, false, true},
  };
  for (bool avx2 : {true, false}) {
    AllowAvx2(avx2);
    for (const SheetCase& c : cases)
      for (uint32_t seed : {1u, 77u}) {
        SCOPED_TRACE(testing::Message() << c.texW << " x " << c.texH << " " << FormatName(c.texture) << " on "
                                        << FormatName(c.target) << (c.alphaDisabled ? " opaque" : "")
                                        << (c.keyed ? " keyed" : "") << " seed " << seed
                                        << (avx2 ? "" : ", baseline loops"));
        const std::vector<uint32_t> batch = DrawSheet(c, How::Batch, seed);
        EXPECT_EQ(batch, DrawSheet(c, How::OneByOne, seed));
        EXPECT_EQ(batch, DrawSheet(c, How::Triangles, seed));
      }
  }
  AllowAvx2(true);
}

// A picture drawn whole, then changed (a texel of an opaque row made transparent, through a lock)
// and drawn again: its rows are looked at afresh.
TEST(QuadBatch, AChangedPictureIsLookedAtAfresh) {
  auto draw = [](How how) {
    Device3D d(Format::X8R8G8B8);
    Sequence seq;
    Texture* tex = nullptr;
    EXPECT_EQ(d.dev->CreateTexture(24, 12, 1, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
    FillTexture(tex, seq);
    Surface* bb = nullptr;
    EXPECT_EQ(d.dev->GetBackBuffer(0, 0, &bb), kOk);
    for (int y = 0; y < kTargetH; ++y)
      for (int x = 0; x < kTargetW; ++x) StorePixel(bb->Row(y) + 4 * x, 4, seq.Next());
    SetSpriteDrawState(d.dev, kOpModulate);
    d.dev->SetTexture(0, tex);
    std::vector<Vertex> quad = {{1.5f, 2.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                {1.5f, 14.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                                {25.5f, 2.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                {25.5f, 14.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    EXPECT_EQ(d.dev->BeginScene(), kOk);
    Draw(d.dev, how, quad);
    EXPECT_EQ(d.dev->EndScene(), kOk);
    LockedRect locked;
    EXPECT_EQ(tex->LockRect(0, &locked), kOk);
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + 4 * locked.pitch)[5] = 0x00123456;  // row 4
    EXPECT_EQ(tex->UnlockRect(0), kOk);
    for (Vertex& v : quad) v.x += 30;
    EXPECT_EQ(d.dev->BeginScene(), kOk);
    Draw(d.dev, how, quad);
    EXPECT_EQ(d.dev->EndScene(), kOk);
    std::vector<uint32_t> out = Pixels(bb);
    bb->Release();
    tex->Release();
    return out;
  };
  EXPECT_EQ(draw(How::Batch), draw(How::Triangles));
}

// A render-target texture drawn onto itself: each quad reads what the quads before it drew.
TEST(QuadBatch, ATextureDrawnOntoItselfReadsTheQuadsBefore) {
  auto draw = [](How how) {
    Device3D d(Format::X8R8G8B8);
    Sequence seq;
    Texture* rt = nullptr;
    EXPECT_EQ(d.dev->CreateTexture(64, 32, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &rt), kOk);
    FillTexture(rt, seq);
    EXPECT_EQ(d.dev->SetRenderTarget(0, rt->Level0()), kOk);
    SetSpriteDrawState(d.dev, kOpModulate);
    d.dev->SetTexture(0, rt);
    std::vector<Vertex> quads;
    for (int k = 0; k < 6; ++k) {
      // Each quad copies the strip left of it one step right and down.
      const float x = 4.0f * k + 3.5f, y = 2.0f * k + 1.5f, u = (4.0f * k) / 64, v = (2.0f * k) / 32;
      quads.push_back({x, y, 0, 1, 0xFFFFFFFF, u, v});
      quads.push_back({x, y + 10, 0, 1, 0xFFFFFFFF, u, v + 10.0f / 32});
      quads.push_back({x + 12, y, 0, 1, 0xFFFFFFFF, u + 12.0f / 64, v});
      quads.push_back({x + 12, y + 10, 0, 1, 0xFFFFFFFF, u + 12.0f / 64, v + 10.0f / 32});
    }
    EXPECT_EQ(d.dev->BeginScene(), kOk);
    Draw(d.dev, how, quads);
    EXPECT_EQ(d.dev->EndScene(), kOk);
    std::vector<uint32_t> out = Pixels(rt->Level0());
    d.dev->SetTexture(0, nullptr);
    Surface* bb = nullptr;
    EXPECT_EQ(d.dev->GetBackBuffer(0, 0, &bb), kOk);
    EXPECT_EQ(d.dev->SetRenderTarget(0, bb), kOk);
    bb->Release();
    rt->Release();
    return out;
  };
  EXPECT_EQ(draw(How::Batch), draw(How::OneByOne));
}

TEST(QuadBatch, RefusedOutsideAScene) {
  Device3D d(Format::X8R8G8B8);
  const Vertex quad[4] = {};
  EXPECT_EQ(d.dev->DrawQuadStripsUP(1, quad), kErrInvalidCall);
  EXPECT_EQ(d.dev->BeginScene(), kOk);
  EXPECT_EQ(d.dev->DrawQuadStripsUP(0, quad), kErrInvalidCall);
  EXPECT_EQ(d.dev->DrawQuadStripsUP(1, nullptr), kErrInvalidCall);
  EXPECT_EQ(d.dev->DrawQuadStripsUP(1, quad), kOk);
  EXPECT_EQ(d.dev->EndScene(), kOk);
}

}  // namespace
}  // namespace gfx_quad_batch_test
}  // namespace gfx
