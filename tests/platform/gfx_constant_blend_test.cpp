// A constant colour blended by its alpha over a target (a fade, a tinted fill): the rectangle path's
// rows against the general triangle path drawing the same quad pixel by pixel, on every target
// format, over random pictures, for alphas across the whole range and rectangles of every width
// (the four-pixel steps and the tail), also reaching past the target's edges.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/surface.h"
#include "test_support/xorshift_sequence.h"

namespace gfx {
namespace {

// Each test file starts the shared sequence at a seed of its own.
struct Sequence : XorshiftSequence {
  Sequence(uint32_t seed = 2463534242u) : XorshiftSequence{seed} {}
};

constexpr int kW = 37, kH = 5;

// The target's bytes after a quad of colour `diffuse` over (l, t) .. (r, b) on a random picture,
// drawn as a strip (the rectangle path) or as a list of two triangles (the general path).
std::vector<uint8_t> Draw(Format format, uint32_t seed, uint32_t diffuse, float l, float t, float r, float b,
                          bool asList) {
  Direct3D* d3d = Direct3D::Create();
  PresentParams pp;
  pp.backBufferWidth = kW;
  pp.backBufferHeight = kH;
  pp.backBufferFormat = Format::X8R8G8B8;
  Device* dev = nullptr;
  EXPECT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
  Texture* rt = nullptr;
  EXPECT_EQ(dev->CreateTexture(kW, kH, 1, kUsageRenderTarget, format, Pool::Default, &rt), kOk);
  EXPECT_EQ(dev->SetRenderTarget(0, rt->Level0()), kOk);
  Sequence seq{seed};
  const int bytes = BytesPerPixel(format);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) StorePixel(rt->Level0()->Row(y) + bytes * x, bytes, seq.Next());
  // The fade's state: the diffuse colour selected for colour and alpha, source-alpha blending.
  dev->SetRenderState(kRsCullMode, kCullNone);
  dev->SetRenderState(kRsAlphaBlendEnable, 1);
  dev->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  dev->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
  dev->SetTextureStageState(0, kTssColorOp, kOpSelectArg2);
  dev->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
  dev->SetTextureStageState(0, kTssAlphaOp, kOpSelectArg2);
  dev->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
  const Vertex v[4] = {{l, t, 0, 1, diffuse, 0, 0},
                       {l, b, 0, 1, diffuse, 0, 1},
                       {r, t, 0, 1, diffuse, 1, 0},
                       {r, b, 0, 1, diffuse, 1, 1}};
  EXPECT_EQ(dev->BeginScene(), kOk);
  if (asList) {
    const Vertex list[6] = {v[0], v[1], v[2], v[1], v[3], v[2]};
    EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, list, sizeof(Vertex)), kOk);
  } else {
    EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), kOk);
  }
  EXPECT_EQ(dev->EndScene(), kOk);
  std::vector<uint8_t> out;
  for (int y = 0; y < kH; ++y) out.insert(out.end(), rt->Level0()->Row(y), rt->Level0()->Row(y) + kW * bytes);
  rt->Release();
  EXPECT_EQ(dev->Release(), 0);
  d3d->Release();
  return out;
}

TEST(ConstantBlendRows, MatchTheTrianglePathOnEveryFormat) {
  const Format formats[] = {Format::X8R8G8B8, Format::A8R8G8B8, Format::R5G6B5, Format::A1R5G5B5};
  const uint32_t alphas[] = {1, 2, 64, 127, 128, 129, 200, 253, 254};
  Sequence pick;
  for (const Format format : formats) {
    for (const uint32_t alpha : alphas) {
      for (int left = -2; left <= 3; ++left) {
        const int width = static_cast<int>(pick.Next() % (kW + 4)) + 1;
        const uint32_t colour = alpha << 24 | (pick.Next() & 0xFFFFFF);
        const uint32_t seed = pick.Next() | 1;
        const float l = left - 0.5f, r = left + width - 0.5f;
        SCOPED_TRACE(testing::Message() << FormatName(format) << " alpha " << alpha << " columns " << left << ".."
                                        << left + width);
        EXPECT_EQ(Draw(format, seed, colour, l, -0.5f, r, kH + 0.5f, false),
                  Draw(format, seed, colour, l, -0.5f, r, kH + 0.5f, true));
      }
    }
  }
}

}  // namespace
}  // namespace gfx
