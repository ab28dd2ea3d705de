// The device's fast pixel loops against plain per-pixel references: rows and pictures made into
// frames for the frame mailbox (copied to the shown surface at once or not), plain and keyed 1:1 copies, alpha-keyed
// quads drawn forwards and mirrored (baseline and AVX2 loops both), pictures drawn through their stretches of opaque
// texels and texels to blend, keyed pictures drawn by the top bit of each texel, edge snapping of quads, and the
// mailbox reusing the memory of frames nobody holds.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/gfx/d3d_device.h"
#include "platform/gfx/frame_mailbox.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/simd.h"
#include "platform/gfx/surface.h"
#include "test_support/sprite_draw_state.h"
#include "test_support/xorshift_sequence.h"

namespace gfx {
// A namespace of this file's own: its test program compiles several test files as one.
namespace gfx_fast_paths_test {
namespace {

// Each test file starts the shared sequence at a seed of its own.
struct Sequence : XorshiftSequence {
  Sequence(uint32_t seed = 2463534242u) : XorshiftSequence{seed} {}
};

// Runs `body` with the AVX2 loops allowed and then forbidden, naming the pass in failures.
template <typename Body>
void WithAndWithoutAvx2(Body body) {
  for (bool avx2 : {true, false}) {
    SCOPED_TRACE(avx2 ? "AVX2 loops allowed" : "baseline loops");
    AllowAvx2(avx2);
    body();
  }
  AllowAvx2(true);
}

TEST(FastPixelRows, SixteenBitRowsWidenLikeSinglePixels) {
  WithAndWithoutAvx2([] {
    for (Format f : {Format::R5G6B5, Format::A1R5G5B5}) {
      SCOPED_TRACE(FormatName(f));
      // Every 16-bit value once, read from an odd address so that no load is aligned.
      std::vector<uint8_t> src(2 * 65536 + 1);
      for (uint32_t v = 0; v < 65536; ++v) StorePixel(&src[1 + 2 * v], 2, v);
      std::vector<uint32_t> out(65536);
      RowToRgb32(f, &src[1], out.data(), 65536);
      for (uint32_t v = 0; v < 65536; ++v) ASSERT_EQ(out[v], PixelToArgb(f, v) & 0xFFFFFF) << "pixel " << v;
      // Short rows: only the tail loop, or a vector step or two and a tail; nothing written past
      // the end.
      for (int n = 1; n <= 35; ++n) {
        std::vector<uint32_t> row(n + 1, 0xDEADBEEF);
        RowToRgb32(f, &src[1 + 2 * 4321], row.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(row[i], PixelToArgb(f, 4321 + i) & 0xFFFFFF) << "n " << n;
        EXPECT_EQ(row[n], 0xDEADBEEF) << "n " << n;
      }
    }
  });
}

TEST(FastPixelRows, ThirtyTwoBitRowsDropTheTopByte) {
  WithAndWithoutAvx2([] {
    for (Format f : {Format::X8R8G8B8, Format::A8R8G8B8}) {
      SCOPED_TRACE(FormatName(f));
      Sequence seq;
      std::vector<uint8_t> src(4 * 100 + 1);
      for (int i = 0; i < 100; ++i) StorePixel(&src[1 + 4 * i], 4, seq.Next());
      for (int n = 1; n <= 100; n += n < 40 ? 1 : 29) {
        std::vector<uint32_t> row(n + 1, 0xDEADBEEF);
        RowToRgb32(f, &src[1], row.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(row[i], LoadPixel(&src[1 + 4 * i], 4) & 0xFFFFFF) << "n " << n;
        EXPECT_EQ(row[n], 0xDEADBEEF) << "n " << n;
      }
    }
  });
}

// A row copied to the shown surface and made into the frame at once: the copy holds the row's bytes,
// the frame its colours as RowToRgb32 gives them (8-bit rows through the palette), and nothing past
// either is written.
TEST(FastPixelRows, RowsCopiedAndShownAtOnceMatchACopyThenAFrame) {
  PaletteEntry palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i ^ 0x5A), 0};
  WithAndWithoutAvx2([&] {
    for (Format f : {Format::X8R8G8B8, Format::A8R8G8B8, Format::R5G6B5, Format::A1R5G5B5, Format::I8}) {
      SCOPED_TRACE(FormatName(f));
      const int bpp = BytesPerPixel(f);
      Sequence seq;
      std::vector<uint8_t> src(static_cast<size_t>(bpp) * 100 + 1);
      for (uint8_t& b : src) b = static_cast<uint8_t>(seq.Next());
      for (int n = 1; n <= 100; n += n < 40 ? 1 : 29) {
        std::vector<uint8_t> copy(static_cast<size_t>(bpp) * (n + 1), 0xA5);
        std::vector<uint32_t> row(n + 1, 0xDEADBEEF), expected(n);
        CopyRowToRgb32(f, &src[1], copy.data(), row.data(), n, palette);
        RowToRgb32(f, &src[1], expected.data(), n, palette);
        EXPECT_EQ(0, std::memcmp(copy.data(), &src[1], static_cast<size_t>(bpp) * n)) << "n " << n;
        for (int k = 0; k < bpp; ++k) EXPECT_EQ(copy[static_cast<size_t>(bpp) * n + k], 0xA5) << "n " << n;
        for (int i = 0; i < n; ++i) EXPECT_EQ(row[i], expected[i]) << "n " << n << " at " << i;
        EXPECT_EQ(row[n], 0xDEADBEEF) << "n " << n;
      }
    }
  });
}

// Whole pictures whose rows end before their pitch become packed frames, row by row as RowToRgb32
// makes them; 8-bit pictures go through the palette.
TEST(FastPixelRows, PicturesBecomePackedFrames) {
  PaletteEntry palette[256] = {};
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
  WithAndWithoutAvx2([&] {
    for (Format f : {Format::I8, Format::R5G6B5, Format::A1R5G5B5, Format::X8R8G8B8, Format::A8R8G8B8}) {
      SCOPED_TRACE(FormatName(f));
      const int w = 37, h = 5, bpp = BytesPerPixel(f);
      const size_t pitch = static_cast<size_t>(w) * bpp + 12;
      Sequence seq;
      std::vector<uint8_t> bits(pitch * h);
      for (uint8_t& b : bits) b = static_cast<uint8_t>(seq.Next());
      std::vector<uint32_t> frame(static_cast<size_t>(w) * h + 1, 0xDEADBEEF);
      ImageToRgb32(f, bits.data(), pitch, w, h, frame.data(), palette);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(frame[y * w + x], PixelToArgb(f, LoadPixel(&bits[y * pitch + x * bpp], bpp), palette) & 0xFFFFFF)
              << x << "," << y;
      EXPECT_EQ(frame.back(), 0xDEADBEEF);
    }
  });
}

// Keyed copies over rows of keyed runs, near-keys (the key with some bits changed: on X8R8G8B8
// only its unused top byte, so keys still; elsewhere bits the compare must see), a row wholly keyed
// and one wholly drawn, so that whole groups are both skipped and stored.
TEST(FastPixelRows, KeyedCopiesSkipExactlyTheKeyedPixels) {
  struct Case {
    Format f;
    uint32_t key;
    uint32_t nearBits;  // the bits a near-key takes at random
  };
  const Case cases[] = {{Format::I8, 0x5A, 0x01},
                        {Format::R5G6B5, 0xF81F, 0x0001},
                        {Format::A1R5G5B5, 0xFC1F, 0x8000},
                        {Format::X8R8G8B8, 0x00FF00FF, 0xFF000000},  // the unused top byte is not compared
                        {Format::X8R8G8B8, 0xC0FF00FF, 0xFF000000},  // ... not even the key's own
                        {Format::A8R8G8B8, 0x80FF00FF, 0xFF000000}};
  constexpr int kSrcW = 48, kSrcRows = 8, kDstW = 64, kDstRows = kSrcRows + 2;
  constexpr int kKeyedRow = kSrcRows - 2, kDrawnRow = kSrcRows - 1;
  WithAndWithoutAvx2([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << FormatName(c.f) << " key " << std::hex << c.key);
      const int bpp = BytesPerPixel(c.f);
      const uint32_t mask = c.f == Format::X8R8G8B8 ? 0x00FFFFFF : bpp == 4 ? 0xFFFFFFFF : (1u << (8 * bpp)) - 1;
      const auto isKey = [&](uint32_t v) { return (v & mask) == (c.key & mask); };
      Surface* src = Surface::CreateStandalone(kSrcW, kSrcRows, c.f, 8);
      Surface* dst = Surface::CreateStandalone(kDstW, kDstRows, c.f, 8);
      Sequence seq;
      for (int y = 0; y < kSrcRows; ++y)
        for (int x = 0; x < kSrcW; ++x) {
          // Keyed runs of varying length, with near-keys beside them; on X8R8G8B8 keyed pixels also
          // differ in the unused top byte.
          uint32_t v = seq.Next();
          const uint32_t key = (c.key & mask) | (v & ~mask);
          if (y == kKeyedRow)
            v = key;
          else if (y == kDrawnRow)
            v = isKey(v) ? v ^ 1 : v;
          else if ((x / 3 + y) % 4 == 0 || v % 5 == 0)
            v = key;
          else if (v % 5 == 1)
            v = (c.key & ~c.nearBits) | (seq.Next() & c.nearBits);
          StorePixel(src->Row(y) + x * bpp, bpp, v);
        }
      src->SetColorKey(c.key);
      for (int w = 1; w <= 40; w += 3) {
        for (int dx : {-5, 0, 3, 30}) {
          std::vector<uint32_t> before(kDstW * kDstRows), expect(kDstW * kDstRows);
          for (int y = 0; y < kDstRows; ++y)
            for (int x = 0; x < kDstW; ++x) {
              const uint32_t v = seq.Next() & (bpp == 4 ? 0xFFFFFFFF : (1u << (8 * bpp)) - 1);
              StorePixel(dst->Row(y) + x * bpp, bpp, v);
              before[y * kDstW + x] = expect[y * kDstW + x] = v;
            }
          const Rect r{2, 0, 2 + w, kSrcRows};
          ASSERT_EQ(dst->BltFast(dx, 1, src, &r, kBltFastSrcColorKey), kOk);
          for (int y = 0; y < kSrcRows; ++y)
            for (int i = 0; i < w; ++i) {
              const int x = dx + i;
              if (x < 0 || x >= kDstW) continue;
              const uint32_t v = LoadPixel(src->Row(y) + (2 + i) * bpp, bpp);
              if (!isKey(v)) expect[(y + 1) * kDstW + x] = v;
            }
          for (int y = 0; y < kDstRows; ++y)
            for (int x = 0; x < kDstW; ++x)
              ASSERT_EQ(LoadPixel(dst->Row(y) + x * bpp, bpp), expect[y * kDstW + x])
                  << "w " << w << " dx " << dx << " at " << x << "," << y;
        }
      }
      src->Release();
      dst->Release();
    }
  });
}

// Plain 1:1 copies take a vector row loop of 64-byte steps: rows of every length around those
// steps, at every pixel size, land byte for byte where they belong and nowhere else.
TEST(FastPixelRows, PlainCopiesWriteExactlyTheSourceRows) {
  WithAndWithoutAvx2([] {
    for (Format f : {Format::I8, Format::R5G6B5, Format::X8R8G8B8}) {
      SCOPED_TRACE(FormatName(f));
      const int bpp = BytesPerPixel(f);
      const uint32_t fill = bpp == 1 ? 0xA5u : bpp == 2 ? 0xA5A5u : 0xA5A5A5A5u;
      constexpr int kW = 160, kH = 5;
      Surface* src = Surface::CreateStandalone(kW, kH, f, 8);
      Surface* dst = Surface::CreateStandalone(kW + 8, kH + 2, f, 8);
      Sequence seq;
      for (int y = 0; y < kH; ++y)
        for (int i = 0; i < kW * bpp; ++i) src->Row(y)[i] = static_cast<uint8_t>(seq.Next());
      for (int w : {1, 7, 15, 16, 17, 31, 33, 63, 64, 65, 100, 129, 151}) {
        for (int dx : {0, 1, 5}) {
          for (int y = 0; y < kH + 2; ++y) std::memset(dst->Row(y), 0xA5, static_cast<size_t>(kW + 8) * bpp);
          const Rect r{3, 0, 3 + w, kH};
          ASSERT_EQ(dst->BltFast(dx, 1, src, &r, 0), kOk);
          for (int y = 0; y < kH + 2; ++y)
            for (int x = 0; x < kW + 8; ++x) {
              const bool inside = y >= 1 && y <= kH && x >= dx && x < dx + w;
              const uint32_t expect = inside ? LoadPixel(src->Row(y - 1) + (3 + x - dx) * bpp, bpp) : fill;
              ASSERT_EQ(LoadPixel(dst->Row(y) + x * bpp, bpp), expect)
                  << "w " << w << " dx " << dx << " at " << x << "," << y;
            }
        }
      }
      src->Release();
      dst->Release();
    }
  });
}

struct QuadFixture {
  Direct3D* d3d = nullptr;
  Device* dev = nullptr;
  QuadFixture() {
    d3d = Direct3D::Create();
    PresentParams pp;
    pp.backBufferWidth = 48;
    pp.backBufferHeight = 8;
    pp.backBufferFormat = Format::X8R8G8B8;
    EXPECT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
    // The game's draw state: cull none, source-alpha blending, texel colour times white, texel alpha.
    SetSpriteDrawState(dev, kOpSelectArg1);
  }
  ~QuadFixture() {
    EXPECT_EQ(dev->Release(), 0);
    d3d->Release();
  }
  static void Quad(Vertex* v, float l, float t, float r, float b, float u0, float v0, float u1, float v1) {
    v[0] = {l, t, 0, 1, 0xFFFFFFFF, u0, v0};
    v[1] = {l, b, 0, 1, 0xFFFFFFFF, u0, v1};
    v[2] = {r, t, 0, 1, 0xFFFFFFFF, u1, v0};
    v[3] = {r, b, 0, 1, 0xFFFFFFFF, u1, v1};
  }
  // The target's pixels, row by row; X8R8G8B8's unused top byte is not part of the picture.
  static std::vector<uint32_t> Pixels(Texture* rt, Format format, int width, int rows) {
    const int bpp = BytesPerPixel(format);
    const uint32_t shown = format == Format::X8R8G8B8 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < rows; ++y)
      for (int tx = 0; tx < width; ++tx) pixels.push_back(LoadPixel(rt->Level0()->Row(y) + bpp * tx, bpp) & shown);
    return pixels;
  }
  // Draws the quad as a strip (the rectangle path) or as a list (the general triangle path).
  void Draw(const Vertex* v, bool asList) {
    ASSERT_EQ(dev->BeginScene(), kOk);
    if (asList) {
      const Vertex list[6] = {v[0], v[1], v[2], v[1], v[3], v[2]};
      ASSERT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, list, sizeof(Vertex)), kOk);
    } else {
      ASSERT_EQ(dev->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(Vertex)), kOk);
    }
    ASSERT_EQ(dev->EndScene(), kOk);
  }
};

// Sprites the way the game draws them: texels fully transparent (keyed) or opaque in runs, a few
// partial alphas, cells drawn 1:1 forwards and mirrored, some hanging over the target's edges.
TEST(FastPixelRows, AlphaKeyedQuadsMatchTheTrianglePath) {
  constexpr int kTex = 64;
  for (Format target : {Format::X8R8G8B8, Format::A8R8G8B8}) {
    SCOPED_TRACE(FormatName(target));
    WithAndWithoutAvx2([&] {
      for (int w : {1, 3, 4, 7, 8, 9, 16, 23, 32, 40}) {
        for (bool mirrored : {false, true}) {
          for (int x : {-6, 0, 5, 30}) {
            std::vector<uint32_t> results[2];
            for (int path = 0; path < 2; ++path) {
              QuadFixture f;
              Texture* rt = nullptr;
              ASSERT_EQ(f.dev->CreateTexture(48, 8, 1, kUsageRenderTarget, target, Pool::Default, &rt), kOk);
              ASSERT_EQ(f.dev->SetRenderTarget(0, rt->Level0()), kOk);
              Texture* tex = nullptr;
              ASSERT_EQ(f.dev->CreateTexture(kTex, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
              Sequence seq;
              for (int y = 0; y < 8; ++y)
                for (int tx = 0; tx < kTex; ++tx) {
                  const uint32_t r = seq.Next();
                  const uint32_t alpha = (tx / 5 + y) % 3 == 0 ? 0 : r % 23 == 0 ? r >> 24 : 255;
                  StorePixel(tex->Level0()->Row(y) + 4 * tx, 4, alpha << 24 | (r & 0xFFFFFF));
                }
              for (int y = 0; y < 8; ++y)
                for (int tx = 0; tx < 48; ++tx) StorePixel(rt->Level0()->Row(y) + 4 * tx, 4, seq.Next());
              f.dev->SetTexture(0, tex);
              const float u0 = 5.0f / kTex, u1 = (5.0f + w) / kTex;
              Vertex v[4];
              QuadFixture::Quad(v, x - 0.5f, -0.5f, x + w - 0.5f, 7.5f, mirrored ? u1 : u0, 0, mirrored ? u0 : u1, 1);
              f.Draw(v, path == 1);
              results[path] = QuadFixture::Pixels(rt, target, 48, 8);
              tex->Release();
              rt->Release();
            }
            for (size_t i = 0; i < results[0].size(); ++i)
              ASSERT_EQ(results[0][i], results[1][i])
                  << "w " << w << (mirrored ? " mirrored" : "") << " x " << x << " at " << i % 48 << "," << i / 48;
          }
        }
      }
    });
  }
}

// A picture drawn by its alpha reads only its stretches of opaque texels (copied) and of texels to
// blend, once a quad covering half of it or more had it looked through: every later quad, whole or
// in part, hanging over the target's edges or not, gives the bytes of the general path. Its rows:
// wholly transparent, wholly opaque, opaque but for one partial texel (not quite opaque), short and
// long runs of both, gaps of 7 and 8 transparent texels, transparent edges, and random alphas.
TEST(FastPixelRows, AlphaStretchesGiveTheBytesOfTheFullBlend) {
  constexpr int kTex = 64, kRows = 8, kTarget = 48;
  auto alphaAt = [](int tx, int y, uint32_t r) -> uint32_t {
    switch (y) {
      case 0: return 0;
      case 1: return 255;
      case 2: return tx == 37 ? 254 : 255;
      case 3: return (tx % 8) < 3 ? 255 : 0;
      case 4: return tx < 20 ? 255 : tx < 50 ? 0 : 128 + tx;
      case 5: return tx < 10 || (tx >= 17 && tx < 30) || (tx >= 38 && tx < 41) ? 255 : 0;
      case 6: return r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : r >> 24;
      default: return tx == 0 || tx == kTex - 1 ? 0 : 255;
    }
  };
  struct Quad {
    int x, y, w, u;  // target column and row of the texel column u, width; every row of the picture
  };
  // The first quad of each case covers the whole picture (which has it looked through); the second
  // covers part of it.
  const Quad cases[][2] = {
      {{0, 0, kTex, 0}, {0, 0, kTex, 0}},     // the whole picture, cut at the target's right edge
      {{-10, 0, kTex, 0}, {5, 0, 30, 12}},    // over the left edge, then a middle part
      {{-20, -1, kTex, 0}, {-4, 2, 17, 35}},  // over the top edge, then a part over the left one
      {{-16, 0, kTex, 0}, {40, -2, 20, 1}},   // a part over the right and top edges
      {{0, 0, kTex, 0}, {3, 0, 9, 36}},       // a part around the partial texel of row 2
      {{0, 0, kTex, 0}, {0, 0, 1, 37}},       // that texel alone
  };
  for (Format target : {Format::X8R8G8B8, Format::A8R8G8B8}) {
    SCOPED_TRACE(FormatName(target));
    WithAndWithoutAvx2([&] {
      for (const auto& quads : cases) {
        std::vector<uint32_t> results[2];
        for (int path = 0; path < 2; ++path) {
          QuadFixture f;
          Texture* rt = nullptr;
          ASSERT_EQ(f.dev->CreateTexture(kTarget, kRows, 1, kUsageRenderTarget, target, Pool::Default, &rt), kOk);
          ASSERT_EQ(f.dev->SetRenderTarget(0, rt->Level0()), kOk);
          Texture* tex = nullptr;
          ASSERT_EQ(f.dev->CreateTexture(kTex, kRows, 1, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
          Sequence seq;
          for (int y = 0; y < kRows; ++y)
            for (int tx = 0; tx < kTex; ++tx) {
              const uint32_t r = seq.Next();
              StorePixel(tex->Level0()->Row(y) + 4 * tx, 4, alphaAt(tx, y, r) << 24 | (r & 0xFFFFFF));
            }
          for (int y = 0; y < kRows; ++y)
            for (int tx = 0; tx < kTarget; ++tx) StorePixel(rt->Level0()->Row(y) + 4 * tx, 4, seq.Next());
          f.dev->SetTexture(0, tex);
          for (const Quad& q : quads) {
            const float u0 = static_cast<float>(q.u) / kTex, u1 = static_cast<float>(q.u + q.w) / kTex;
            Vertex v[4];
            QuadFixture::Quad(v, q.x - 0.5f, q.y - 0.5f, q.x + q.w - 0.5f, q.y + kRows - 0.5f, u0, 0, u1, 1);
            f.Draw(v, path == 1);
          }
          results[path] = QuadFixture::Pixels(rt, target, kTarget, kRows);
          tex->Release();
          rt->Release();
        }
        for (size_t i = 0; i < results[0].size(); ++i)
          ASSERT_EQ(results[0][i], results[1][i]) << "second quad at " << quads[1].x << "," << quads[1].y << " width "
                                                  << quads[1].w << ": pixel " << i % kTarget << "," << i / kTarget;
      }
    });
  }
}

// A keyed picture (every alpha 0 or 255), once a quad covering it whole had it looked through, is
// drawn by the top bit of each texel: parts of it drawn forwards and mirrored, sprite-narrow and
// background-wide, over the target's edges or not, give the bytes of the general path. Sprites cut
// by an edge keep whole groups of eight (14 and 22 wide six pixels over the left edge, any eight
// pixels from the right one) or groups and a few pixels more (three over the left edge). Then one
// texel is given a partial alpha through the picture's rows, and the same quads still blend it.
TEST(FastPixelRows, KeyedPicturesGiveTheBytesOfTheFullBlend) {
  constexpr int kTex = 192, kRows = 8, kTarget = 160;
  auto alphaAt = [](int tx, int y, uint32_t r) -> uint32_t {
    switch (y) {
      case 0: return 0;
      case 1: return 255;
      case 2: return tx % 9 == 4 ? 0 : 255;   // single transparent texels
      case 3: return tx % 11 == 2 ? 255 : 0;  // single opaque texels
      default: return (r >> 8) % 3 == 0 ? 0 : 255;
    }
  };
  for (Format target : {Format::X8R8G8B8, Format::A8R8G8B8}) {
    SCOPED_TRACE(FormatName(target));
    WithAndWithoutAvx2([&] {
      for (int w : {1, 7, 8, 9, 14, 16, 22, 23, 24, 32, 40, 136, 150}) {
        for (bool mirrored : {false, true}) {
          for (int x : {-6, 0, 5, 30, kTarget - 8}) {
            std::vector<uint32_t> results[2];
            for (int path = 0; path < 2; ++path) {
              QuadFixture f;
              Texture* rt = nullptr;
              ASSERT_EQ(f.dev->CreateTexture(kTarget, kRows, 1, kUsageRenderTarget, target, Pool::Default, &rt), kOk);
              ASSERT_EQ(f.dev->SetRenderTarget(0, rt->Level0()), kOk);
              Texture* tex = nullptr;
              ASSERT_EQ(f.dev->CreateTexture(kTex, kRows, 1, 0, Format::A8R8G8B8, Pool::Managed, &tex), kOk);
              Sequence seq;
              for (int y = 0; y < kRows; ++y)
                for (int tx = 0; tx < kTex; ++tx) {
                  const uint32_t r = seq.Next();
                  StorePixel(tex->Level0()->Row(y) + 4 * tx, 4, alphaAt(tx, y, r) << 24 | (r & 0xFFFFFF));
                }
              for (int y = 0; y < kRows; ++y)
                for (int tx = 0; tx < kTarget; ++tx) StorePixel(rt->Level0()->Row(y) + 4 * tx, 4, seq.Next());
              f.dev->SetTexture(0, tex);
              auto draw = [&](int qx, int qw, int u, bool flip) {
                const float u0 = static_cast<float>(u) / kTex, u1 = static_cast<float>(u + qw) / kTex;
                Vertex v[4];
                QuadFixture::Quad(v, qx - 0.5f, -0.5f, qx + qw - 0.5f, kRows - 0.5f, flip ? u1 : u0, 0, flip ? u0 : u1,
                                  1);
                f.Draw(v, path == 1);
              };
              for (int pass = 0; pass < 2; ++pass) {
                draw(-8, kTex, 0, false);
                draw(x, w, 13, mirrored);
                draw(x + 3, w, kTex - w, mirrored);  // the picture's right edge
                // The target after each pass: the second one draws over the first.
                const std::vector<uint32_t> shown = QuadFixture::Pixels(rt, target, kTarget, kRows);
                results[path].insert(results[path].end(), shown.begin(), shown.end());
                // A partial alpha in a row every quad reads.
                StorePixel(tex->Level0()->Row(4) + 4 * 20, 4, 0x80123456u);
              }
              tex->Release();
              rt->Release();
            }
            for (size_t i = 0; i < results[0].size(); ++i)
              ASSERT_EQ(results[0][i], results[1][i])
                  << "w " << w << (mirrored ? " mirrored" : "") << " x " << x << " pass " << i / (kTarget * kRows)
                  << " at " << i % kTarget << "," << i / kTarget % kRows;
          }
        }
      }
    });
  }
}

// A keyed picture looked through by a quad covering it whole, then changed by each way pixels reach a
// texture (a lock of all of it or of a part, a copy from system memory, writes to its rows), keyed
// still or given partial alphas: quads drawn from it afterwards, forwards, mirrored, upside down and
// over every edge of the target, with a white diffuse colour or another one, on 32- and 16-bit
// targets, give the bytes of the general path.
TEST(FastPixelRows, KeyedPicturesChangedAfterBeingLookedThroughDrawAsTheyAreNow) {
  constexpr int kTex = 64, kTexRows = 12, kTarget = 48, kTargetRows = 10;
  enum class Change { None, LockWhole, LockPart, CopyFromSystemMemory, Rows };
  struct Quad {
    int x, y, w, h, u, v;
    bool mirrored, flipped;
  };
  const Quad quads[] = {
      {0, 0, kTex, kTexRows, 0, 0, false, false},  // the whole picture again
      {-6, -3, 23, 9, 13, 1, false, false},        // over the left and top edges
      {30, 4, 40, 8, 3, 2, true, false},           // over the right and bottom edges, mirrored
      {5, 1, 9, 5, 41, 6, true, true},             // mirrored and upside down
      {17, -2, 1, 12, 0, 0, false, true},          // one column, upside down
      {11, 3, 33, 4, kTex - 33, 7, false, false},  // the picture's right edge
  };
  const uint32_t diffuses[] = {0xFFFFFFFF, 0xFF80C040, 0x80FFFFFF};
  // Every alpha 0 or 255 but for the texels given a partial one.
  auto picture = [](Sequence& seq, int tx, int y) {
    const uint32_t r = seq.Next();
    const uint32_t alpha = (tx / 3 + y) % 4 == 0 || (r >> 8) % 5 == 0 ? 0 : 255;
    return alpha << 24 | (r & 0xFFFFFF);
  };
  for (Format target : {Format::X8R8G8B8, Format::A8R8G8B8, Format::R5G6B5}) {
    SCOPED_TRACE(FormatName(target));
    WithAndWithoutAvx2([&] {
      for (Change change :
           {Change::None, Change::LockWhole, Change::LockPart, Change::CopyFromSystemMemory, Change::Rows}) {
        for (bool partial : {false, true}) {
          for (uint32_t diffuse : diffuses) {
            std::vector<uint32_t> results[2];
            for (int path = 0; path < 2; ++path) {
              QuadFixture f;
              Texture* rt = nullptr;
              ASSERT_EQ(f.dev->CreateTexture(kTarget, kTargetRows, 1, kUsageRenderTarget, target, Pool::Default, &rt),
                        kOk);
              ASSERT_EQ(f.dev->SetRenderTarget(0, rt->Level0()), kOk);
              Texture* tex = nullptr;
              ASSERT_EQ(f.dev->CreateTexture(kTex, kTexRows, 1, 0, Format::A8R8G8B8, Pool::Default, &tex), kOk);
              Surface* level = tex->Level0();
              Sequence seq;
              for (int y = 0; y < kTexRows; ++y)
                for (int tx = 0; tx < kTex; ++tx) StorePixel(level->Row(y) + 4 * tx, 4, picture(seq, tx, y));
              const int bpp = BytesPerPixel(target);
              for (int y = 0; y < kTargetRows; ++y)
                for (int tx = 0; tx < kTarget; ++tx) StorePixel(rt->Level0()->Row(y) + bpp * tx, bpp, seq.Next());
              f.dev->SetTexture(0, tex);
              auto draw = [&](const Quad& q, uint32_t colour) {
                float u0 = static_cast<float>(q.u) / kTex, u1 = static_cast<float>(q.u + q.w) / kTex;
                float v0 = static_cast<float>(q.v) / kTexRows, v1 = static_cast<float>(q.v + q.h) / kTexRows;
                if (q.mirrored) std::swap(u0, u1);
                if (q.flipped) std::swap(v0, v1);
                Vertex v[4];
                QuadFixture::Quad(v, q.x - 0.5f, q.y - 0.5f, q.x + q.w - 0.5f, q.y + q.h - 0.5f, u0, v0, u1, v1);
                for (Vertex& corner : v) corner.diffuse = colour;
                f.Draw(v, path == 1);
              };
              draw(quads[0], 0xFFFFFFFF);  // looked through whole
              // The new texels: another keyed picture, or one with partial alphas here and there.
              std::vector<uint32_t> fresh(static_cast<size_t>(kTex) * kTexRows);
              for (int y = 0; y < kTexRows; ++y)
                for (int tx = 0; tx < kTex; ++tx) {
                  uint32_t t = picture(seq, tx, y);
                  if (partial && (tx * 7 + y * 3) % 10 == 0) t = (t & 0xFFFFFF) | (seq.Next() % 254 + 1) << 24;
                  fresh[static_cast<size_t>(y) * kTex + tx] = t;
                }
              const Rect part{9, 2, 50, 11};
              switch (change) {
                case Change::None: break;
                case Change::LockWhole:
                case Change::LockPart: {
                  const Rect r = change == Change::LockWhole ? Rect{0, 0, kTex, kTexRows} : part;
                  LockedRect locked;
                  ASSERT_EQ(tex->LockRect(0, &locked, change == Change::LockWhole ? nullptr : &r), kOk);
                  for (int y = r.top; y < r.bottom; ++y)
                    for (int tx = r.left; tx < r.right; ++tx)
                      StorePixel(locked.bits + (y - r.top) * locked.pitch + 4 * (tx - r.left), 4,
                                 fresh[static_cast<size_t>(y) * kTex + tx]);
                  ASSERT_EQ(tex->UnlockRect(0), kOk);
                  break;
                }
                case Change::CopyFromSystemMemory: {
                  Surface* sys = nullptr;
                  ASSERT_EQ(f.dev->CreateOffscreenPlainSurface(kTex, kTexRows, Format::A8R8G8B8, Pool::SystemMem, &sys),
                            kOk);
                  for (int y = 0; y < kTexRows; ++y)
                    for (int tx = 0; tx < kTex; ++tx)
                      StorePixel(sys->Row(y) + 4 * tx, 4, fresh[static_cast<size_t>(y) * kTex + tx]);
                  const int at[2] = {part.left, part.top};
                  ASSERT_EQ(f.dev->UpdateSurface(sys, &part, level, at), kOk);
                  sys->Release();
                  break;
                }
                case Change::Rows:
                  for (int y = part.top; y < part.bottom; ++y)
                    for (int tx = part.left; tx < part.right; ++tx)
                      StorePixel(level->Row(y) + 4 * tx, 4, fresh[static_cast<size_t>(y) * kTex + tx]);
                  break;
              }
              for (const Quad& q : quads) draw(q, diffuse);
              results[path] = QuadFixture::Pixels(rt, target, kTarget, kTargetRows);
              tex->Release();
              rt->Release();
            }
            for (size_t i = 0; i < results[0].size(); ++i)
              ASSERT_EQ(results[0][i], results[1][i])
                  << "change " << static_cast<int>(change) << (partial ? " partial" : " keyed") << " diffuse "
                  << std::hex << diffuse << std::dec << " at " << i % kTarget << "," << i / kTarget;
          }
        }
      }
    });
  }
}

// Quad edges are snapped to 1/256 pixel, halves away from zero, before the top-left rule picks the
// covered pixel centres.
TEST(FastPixelRows, QuadEdgesSnapHalvesAwayFromZero) {
  struct Case {
    float l, r;
    int first, last;  // covered columns, inclusive
  };
  const Case cases[] = {
      {0.5f / 256, 3.5f, 1, 3},       // left edge snaps up to 1/256: centre 0 stays outside
      {-0.5f / 256, 3.5f, 0, 3},      // snaps down to -1/256: centre 0 inside
      {256.5f / 256, 3.5f, 2, 3},     // snaps past centre 1
      {-0.5f, 2 + 0.5f / 256, 0, 2},  // right edge snaps past centre 2: it is covered
      {-0.5f, 2 - 0.5f / 256, 0, 1},  // right edge snaps onto centre 2: excluded
  };
  for (const Case& c : cases) {
    QuadFixture f;
    Texture* rt = nullptr;
    ASSERT_EQ(f.dev->CreateTexture(8, 1, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &rt), kOk);
    ASSERT_EQ(f.dev->SetRenderTarget(0, rt->Level0()), kOk);
    f.dev->SetRenderState(kRsAlphaBlendEnable, 0);
    f.dev->SetRenderState(kRsTextureFactor, 0xFF00FF00);
    f.dev->SetTextureStageState(0, kTssColorOp, kOpSelectArg2);
    f.dev->SetTextureStageState(0, kTssColorArg2, kTaTFactor);
    f.dev->SetTextureStageState(0, kTssAlphaOp, kOpSelectArg2);
    f.dev->SetTextureStageState(0, kTssAlphaArg2, kTaTFactor);
    Vertex v[4];
    QuadFixture::Quad(v, c.l, -0.5f, c.r, 0.5f, 0, 0, 0, 0);
    f.Draw(v, false);
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(LoadPixel(rt->Level0()->Row(0) + 4 * x, 4), (x >= c.first && x <= c.last) ? 0xFF00FF00u : 0u)
          << "quad " << c.l << ".." << c.r << " column " << x;
    rt->Release();
  }
}

TEST(FastPixelRows, MailboxReusesOnlyFramesNoReaderHolds) {
  FrameMailbox box;
  auto post = [&](uint32_t value) {
    Frame f = box.Blank(4, 2);
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.pixels.size(), 8u);
    for (uint32_t& p : f.pixels) p = value;
    box.Post(std::move(f));
  };
  post(1);
  std::shared_ptr<const Frame> held = box.Latest();
  const uint32_t* heldPixels = held->pixels.data();
  post(2);  // replaces frame 1 while a reader still holds it
  post(3);  // must not reuse frame 1's pixels
  EXPECT_EQ(held->pixels, std::vector<uint32_t>(8, 1));
  EXPECT_EQ(box.Latest()->pixels, std::vector<uint32_t>(8, 3));
  EXPECT_NE(box.Latest()->pixels.data(), heldPixels);
  held.reset();
  // Frame 2 was replaced with nobody holding it: the next blank frame takes its memory.
  const uint32_t* frame3 = box.Latest()->pixels.data();
  post(4);
  Frame reused = box.Blank(4, 2);
  EXPECT_EQ(reused.pixels.data(), frame3);
  // A blank frame of another size still has exactly its own pixel count.
  Frame bigger = box.Blank(5, 3);
  EXPECT_EQ(bigger.pixels.size(), 15u);
  box.Clear();
  EXPECT_EQ(box.Latest(), nullptr);
}

TEST(FastPixelRows, MailboxPostReusesTheHolderOfAFrameNoReaderHolds) {
  FrameMailbox box;
  auto post = [&](uint32_t value) {
    Frame f = box.Blank(2, 2);
    for (uint32_t& p : f.pixels) p = value;
    box.Post(std::move(f));
  };
  post(1);
  const Frame* first = box.Latest().get();
  post(2);
  post(3);  // frame 1 was replaced with nobody holding it: its holder carries frame 3
  EXPECT_EQ(box.Latest().get(), first);
  EXPECT_EQ(box.Latest()->serial, 3u);
  EXPECT_EQ(box.Latest()->pixels, std::vector<uint32_t>(4, 3));
  std::shared_ptr<const Frame> held = box.Latest();
  post(4);
  post(5);  // frame 3 is held: its holder stays the reader's
  EXPECT_NE(box.Latest().get(), first);
  EXPECT_EQ(held->serial, 3u);
  EXPECT_EQ(held->pixels, std::vector<uint32_t>(4, 3));
}

}  // namespace
}  // namespace gfx_fast_paths_test
}  // namespace gfx
