// The texel each column of a rectangle reads, by the rectangle path (which steps through a texture
// drawn one texel per pixel, forwards or mirrored) against the general triangle path evaluating every
// pixel centre: pictures of many widths that are not powers of two (their texture coordinates are
// not exact in floats), sheets read from random columns, at random places partly off the target,
// and a few stretched and shrunk ones among them; drawn as they are and blended by their alpha
// (opaque pictures, which blend as they copy).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/surface.h"
#include "test_support/xorshift_sequence.h"

namespace gfx {
// A namespace of this file's own: its test program compiles several test files as one.
namespace gfx_texel_columns_test {
namespace {

// Each test file starts the shared sequence at a seed of its own.
struct Sequence : XorshiftSequence {
  Sequence(uint32_t seed = 1812433253u) : XorshiftSequence{seed} {}
};

constexpr int kTargetW = 96, kTargetH = 2;

struct ColumnCase {
  int textureWidth, x, width, sx, texels;
  bool mirrored;
  bool blended;
};

// The target's pixels after the case's quad; every texel holds its own column number, so the
// picture tells which texel each pixel read.
std::vector<uint32_t> Draw(const ColumnCase& c, bool asList) {
  Direct3D* d3d = Direct3D::Create();
  PresentParams pp;
  pp.backBufferWidth = kTargetW;
  pp.backBufferHeight = kTargetH;
  pp.backBufferFormat = Format::X8R8G8B8;
  Device* dev = nullptr;
  EXPECT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
  Texture* tex = nullptr;
  EXPECT_EQ(dev->CreateTexture(c.textureWidth, kTargetH, 1, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
  for (int y = 0; y < kTargetH; ++y)
    for (int x = 0; x < c.textureWidth; ++x)
      reinterpret_cast<uint32_t*>(tex->Level0()->Row(y))[x] = 0xFF000000u | static_cast<uint32_t>(x * 8 + y);
  dev->SetRenderState(kRsCullMode, kCullNone);
  dev->SetRenderState(kRsAlphaBlendEnable, c.blended ? 1 : 0);
  dev->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  dev->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
  dev->SetTextureStageState(0, kTssColorOp, kOpSelectArg1);
  dev->SetTextureStageState(0, kTssColorArg1, kTaTexture);
  dev->SetTextureStageState(0, kTssAlphaOp, kOpSelectArg1);
  dev->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
  dev->SetTexture(0, tex);
  // As the game makes a blit's quad: corners half a pixel up and left, coordinates in floats.
  const float tw = static_cast<float>(c.textureWidth);
  float u0 = static_cast<float>(c.sx) / tw, u1 = static_cast<float>(c.sx + c.texels) / tw;
  if (c.mirrored) std::swap(u0, u1);
  const float l = static_cast<float>(c.x) - 0.5f, r = static_cast<float>(c.x + c.width) - 0.5f;
  const float t = -0.5f, b = kTargetH - 0.5f;
  const Vertex v[4] = {{l, t, 0, 1, 0xFFFFFFFF, u0, 0},
                       {l, b, 0, 1, 0xFFFFFFFF, u0, 1},
                       {r, t, 0, 1, 0xFFFFFFFF, u1, 0},
                       {r, b, 0, 1, 0xFFFFFFFF, u1, 1}};
  EXPECT_EQ(dev->BeginScene(), kOk);
  if (asList) {
    const Vertex list[6] = {v[0], v[1], v[2], v[1], v[3], v[2]};
    EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, list, sizeof(Vertex)), kOk);
  } else {
    EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), kOk);
  }
  EXPECT_EQ(dev->EndScene(), kOk);
  Surface* bb = nullptr;
  EXPECT_EQ(dev->GetBackBuffer(0, 0, &bb), kOk);
  std::vector<uint32_t> out;
  for (int y = 0; y < kTargetH; ++y)
    for (int x = 0; x < kTargetW; ++x) out.push_back(reinterpret_cast<const uint32_t*>(bb->Row(y))[x]);
  bb->Release();
  tex->Release();
  EXPECT_EQ(dev->Release(), 0);
  d3d->Release();
  return out;
}

TEST(TexelColumns, OneTexelPerPixelMatchesTheTrianglePath) {
  Sequence seq;
  for (int k = 0; k < 400; ++k) {
    ColumnCase c{};
    do {
      // Sheets of every size, and pictures small enough for a quad to cover half of them or more.
      c.textureWidth = static_cast<int>(seq.Next() % (k % 2 == 0 ? 3000 : 120)) + 3;
    } while ((c.textureWidth & (c.textureWidth - 1)) == 0);
    c.width = static_cast<int>(seq.Next() % 80) + 1;
    c.x = static_cast<int>(seq.Next() % (kTargetW + 20)) - 10;
    // One texel per pixel mostly; now and then a few more or fewer.
    const uint32_t scaled = seq.Next() % 8;
    c.texels = scaled == 0 ? c.width + 1 : scaled == 1 && c.width > 1 ? c.width - 1 : c.width;
    c.sx = static_cast<int>(seq.Next() % static_cast<uint32_t>(c.textureWidth));
    if (c.sx + c.texels > c.textureWidth) c.sx = std::max(0, c.textureWidth - c.texels);
    c.mirrored = (seq.Next() & 1) != 0;
    c.blended = (seq.Next() & 1) != 0;
    SCOPED_TRACE(testing::Message() << "texture " << c.textureWidth << " x " << c.x << " width " << c.width << " sx "
                                    << c.sx << " texels " << c.texels << (c.mirrored ? " mirrored" : "")
                                    << (c.blended ? " blended" : ""));
    EXPECT_EQ(Draw(c, false), Draw(c, true));
  }
}

}  // namespace
}  // namespace gfx_texel_columns_test
}  // namespace gfx
