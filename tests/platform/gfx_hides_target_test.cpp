// What a quad leaves of the target: where the device says a quad hides what it covers (so that the
// clear before an opaque copy can be left out), drawing it over two different pictures gives the
// same pixels, for draw states across blending, the stage's alpha, the vertex colour's alpha and
// pictures opaque or not; and a texture's opacity follows changes to its pixels.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/surface.h"
#include "test_support/sprite_draw_state.h"
#include "test_support/xorshift_sequence.h"

namespace gfx {
// A namespace of this file's own: its test program compiles several test files as one.
namespace gfx_hides_target_test {
namespace {

// Each test file starts the shared sequence at a seed of its own.
struct Sequence : XorshiftSequence {
  Sequence(uint32_t seed = 362436069u) : XorshiftSequence{seed} {}
};

constexpr int kW = 12, kH = 3;

struct Fixture {
  Direct3D* d3d = Direct3D::Create();
  Device* dev = nullptr;
  Texture* tex = nullptr;
  Fixture() {
    PresentParams pp;
    pp.backBufferWidth = kW;
    pp.backBufferHeight = kH;
    EXPECT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
    EXPECT_EQ(dev->CreateTexture(kW, kH, 1, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
  }
  ~Fixture() {
    tex->Release();
    EXPECT_EQ(dev->Release(), 0);
    d3d->Release();
  }
  // The pixels of the back buffer under the quad, after it was drawn 1:1 from the texels of `r` onto
  // the same place over a picture made from `seed`.
  std::vector<uint32_t> DrawOver(uint32_t seed, uint32_t diffuse, const Rect& r = Rect{0, 0, kW, kH}) {
    Surface* bb = nullptr;
    EXPECT_EQ(dev->GetBackBuffer(0, 0, &bb), kOk);
    Sequence seq{seed};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) reinterpret_cast<uint32_t*>(bb->Row(y))[x] = seq.Next();
    const float l = r.left - 0.5f, t = r.top - 0.5f, rr = r.right - 0.5f, b = r.bottom - 0.5f;
    const float u0 = static_cast<float>(r.left) / kW, u1 = static_cast<float>(r.right) / kW;
    const float v0 = static_cast<float>(r.top) / kH, v1 = static_cast<float>(r.bottom) / kH;
    const Vertex v[4] = {{l, t, 0, 1, diffuse, u0, v0},
                         {l, b, 0, 1, diffuse, u0, v1},
                         {rr, t, 0, 1, diffuse, u1, v0},
                         {rr, b, 0, 1, diffuse, u1, v1}};
    EXPECT_EQ(dev->BeginScene(), kOk);
    EXPECT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), kOk);
    EXPECT_EQ(dev->EndScene(), kOk);
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(reinterpret_cast<const uint32_t*>(bb->Row(y))[x] & 0xFFFFFF);
    bb->Release();
    return out;
  }
};

TEST(QuadHidesTarget, AQuadSaidToHideTheTargetDrawsTheSameOverAnyPicture) {
  Fixture f;
  Sequence pick;
  const uint32_t alphaOps[] = {kOpDisable, kOpSelectArg1, kOpSelectArg2, kOpModulate, kOpAdd};
  const uint32_t destBlends[] = {kBlendZero, kBlendInvSrcAlpha, kBlendOne, kBlendSrcAlpha};
  const uint32_t srcBlends[] = {kBlendSrcAlpha, kBlendOne};
  const uint32_t diffuseAlphas[] = {0, 128, 254, 255};
  int hidden = 0, shown = 0;
  for (int k = 0; k < 600; ++k) {
    // The picture: opaque, or with one transparent or half-transparent texel.
    const uint32_t kind = pick.Next() % 3;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        reinterpret_cast<uint32_t*>(f.tex->Level0()->Row(y))[x] = 0xFF000000u | (pick.Next() & 0xFFFFFF);
    if (kind != 0) reinterpret_cast<uint32_t*>(f.tex->Level0()->Row(1))[5] = (kind == 1 ? 0 : 0x80000000u) | 0x123456;
    f.dev->SetRenderState(kRsCullMode, pick.Next() % 5 == 0 ? kCullCcw : kCullNone);
    f.dev->SetRenderState(kRsAlphaBlendEnable, pick.Next() % 4 != 0);
    f.dev->SetRenderState(kRsSrcBlend, srcBlends[pick.Next() % 2]);
    f.dev->SetRenderState(kRsDestBlend, destBlends[pick.Next() % 4]);
    f.dev->SetTextureStageState(0, kTssColorOp, kOpModulate);
    f.dev->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    f.dev->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    f.dev->SetTextureStageState(0, kTssAlphaOp, alphaOps[pick.Next() % 5]);
    f.dev->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    f.dev->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    const bool textured = pick.Next() % 6 != 0;
    f.dev->SetTexture(0, textured ? f.tex : nullptr);
    const uint32_t diffuse = diffuseAlphas[pick.Next() % 4] << 24 | (pick.Next() & 0xFFFFFF);
    if (!f.dev->QuadHidesTarget(textured ? f.tex : nullptr, diffuse)) {
      ++shown;
      continue;
    }
    ++hidden;
    SCOPED_TRACE(testing::Message() << "case " << k);
    EXPECT_EQ(f.DrawOver(pick.Next(), diffuse), f.DrawOver(pick.Next(), diffuse));
  }
  EXPECT_GT(hidden, 50);
  EXPECT_GT(shown, 50);
}

TEST(QuadHidesTarget, OpacityFollowsTheTexturesPixels) {
  Fixture f;
  f.dev->SetRenderState(kRsCullMode, kCullNone);
  f.dev->SetRenderState(kRsAlphaBlendEnable, 1);
  f.dev->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  f.dev->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
  f.dev->SetTextureStageState(0, kTssAlphaOp, kOpSelectArg1);
  f.dev->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
  Surface* level = f.tex->Level0();
  // Made zeroed: transparent.
  EXPECT_FALSE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) reinterpret_cast<uint32_t*>(level->Row(y))[x] = 0xFF102030u;
  EXPECT_TRUE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
  // Written through a lock: asked while locked, then after.
  LockedRect lock;
  ASSERT_EQ(f.tex->LockRect(0, &lock), kOk);
  EXPECT_FALSE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
  reinterpret_cast<uint32_t*>(lock.bits + lock.pitch)[3] = 0x00102030u;
  ASSERT_EQ(f.tex->UnlockRect(0), kOk);
  EXPECT_FALSE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
  reinterpret_cast<uint32_t*>(level->Row(1))[3] = 0xFF102030u;
  EXPECT_TRUE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
  // Drawn as its own target it is read from a copy of what is there: never said to hide.
  Texture* rt = nullptr;
  ASSERT_EQ(f.dev->CreateTexture(kW, kH, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &rt), kOk);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) reinterpret_cast<uint32_t*>(rt->Level0()->Row(y))[x] = 0xFF000000u;
  ASSERT_EQ(f.dev->SetRenderTarget(0, rt->Level0()), kOk);
  EXPECT_TRUE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
  EXPECT_FALSE(f.dev->QuadHidesTarget(rt, 0xFFFFFFFF));
  Surface* bb = nullptr;
  ASSERT_EQ(f.dev->GetBackBuffer(0, 0, &bb), kOk);
  ASSERT_EQ(f.dev->SetRenderTarget(0, bb), kOk);
  bb->Release();
  rt->Release();
}

// A picture not wholly opaque (a transparent margin, then one texel not quite opaque) drawn 1:1
// from a rectangle of its texels: the quad hides the target exactly when those texels are opaque,
// and then draws the same over any picture.
TEST(QuadHidesTarget, ARectangleOfOpaqueTexelsHidesTheTarget) {
  Fixture f;
  SetSpriteDrawState(f.dev, kOpSelectArg1);
  Surface* level = f.tex->Level0();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) reinterpret_cast<uint32_t*>(level->Row(y))[x] = x < 10 ? 0xFF102030u : 0x00102030u;
  struct Case {
    Rect texels;
    bool hides;
  };
  const Case margin[] = {{{0, 0, 10, 3}, true},   // the picture inside its transparent margin
                         {{2, 1, 9, 3}, true},    // a part of it
                         {{0, 0, 11, 3}, false},  // reaching into the margin
                         {{9, 0, 12, 1}, false}};
  const Case partial[] = {{{0, 0, 10, 3}, false},  // over the texel of alpha 254
                          {{6, 0, 10, 3}, true},   // beside it
                          {{0, 2, 10, 3}, true},   // below it
                          {{5, 1, 6, 2}, false}};
  for (const auto* cases : {margin, partial}) {
    if (cases == partial) reinterpret_cast<uint32_t*>(level->Row(1))[5] = 0xFE102030u;
    for (size_t i = 0; i < std::size(margin); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(testing::Message() << "texels " << c.texels.left << "," << c.texels.top << " .. " << c.texels.right
                                      << "," << c.texels.bottom);
      EXPECT_FALSE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF));
      EXPECT_EQ(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF, &c.texels), c.hides);
      if (c.hides) { EXPECT_EQ(f.DrawOver(1, 0xFFFFFFFF, c.texels), f.DrawOver(2, 0xFFFFFFFF, c.texels)); }
    }
  }
  // A rectangle reaching out of the texture is never said to be hidden.
  const Rect outside{0, 0, kW + 1, kH};
  EXPECT_FALSE(f.dev->QuadHidesTarget(f.tex, 0xFFFFFFFF, &outside));
}

}  // namespace
}  // namespace gfx_hides_target_test
}  // namespace gfx
