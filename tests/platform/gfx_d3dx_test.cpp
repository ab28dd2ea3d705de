// Helper library: textures from pictures with a colour key, sizes for the device's caps, textures
// from bitmap files, the sprite and the text object (with a glyph source built in the test).
#include <gtest/gtest.h>
#include "test_support/temp_dir.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/d3dx.h"
#include "platform/gfx/frame_mailbox.h"
#include "platform/gfx/pixel_format.h"

namespace gfx {
namespace {

// Gives each test a device with a 16 x 8 back buffer, and turns culling off so quads draw whatever
// their winding. The destructor expects the device's Release to return 0, so a test that leaves a
// texture, surface or sprite unreleased fails there.
struct Dev {
  Direct3D* d3d = Direct3D::Create();
  Device* dev = nullptr;
  Dev() {
    PresentParams pp;
    pp.backBufferWidth = 16;
    pp.backBufferHeight = 8;
    EXPECT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
    dev->SetRenderState(kRsCullMode, kCullNone);
  }
  ~Dev() {
    EXPECT_EQ(dev->Release(), 0);
    d3d->Release();
  }
};

// Returns the raw stored value in the surface's own format, so for 16-bit formats it is the packed
// 16-bit word, not ARGB.
uint32_t Px(Surface* s, int x, int y) {
  const int b = BytesPerPixel(s->GetFormat());
  return LoadPixel(s->Row(y) + x * b, b);
}

// The key appears at (0, 0) and (1, 1). The pixel at (0, 1) differs from the key only by one step
// of blue.
ImageArgb Picture() {
  ImageArgb img;
  img.width = 3;
  img.height = 2;
  img.pixels = {0xFFFF00FF, 0xFF102030, 0xFF000000,   // key, colour, opaque black
                0xFFFF00FE, 0xFFFF00FF, 0xFFFFFFFF};  // one step from the key stays opaque
  return img;
}

TEST(D3dxTexture, KeyPixelsAndPaddingBecomeTransparentBlack) {
  Dev d;
  Texture* t = nullptr;
  // A 4 x 4 texture from a 3 x 2 picture: key pixels become 0, the column x = 3 and rows 2 and 3
  // are padding and become 0, and every other pixel is copied unchanged.
  ASSERT_EQ(CreateTextureFromImage(d.dev, Picture(), 4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, 0xFFFF00FF, &t), kOk);
  Surface* s = t->Level0();
  const uint32_t expect[4][4] = {
      {0, 0xFF102030, 0xFF000000, 0}, {0xFFFF00FE, 0, 0xFFFFFFFF, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(s, x, y), expect[y][x]) << x << "," << y;
  t->Release();
}

TEST(D3dxTexture, SixteenBitKeyIsComparedBeforeNarrowing) {
  Dev d;
  Texture* t = nullptr;
  // The non-power-of-two default keeps the picture's own width of 3. In A1R5G5B5, 0xFFFF00FE
  // narrows to red 31 and blue 31, the same colour bits the key would get. It stays opaque only
  // because the key is compared on the 32-bit source pixel.
  ASSERT_EQ(CreateTextureFromImage(d.dev, Picture(), kDefaultSizeNonPow2, kDefaultSizeNonPow2, 1, 0, Format::A1R5G5B5,
                                   Pool::Managed, 0xFFFF00FF, &t),
            kOk);
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(Px(t->Level0(), 0, 0), 0u);
  EXPECT_EQ(Px(t->Level0(), 0, 1), 0xFC1Fu);  // 0xFE narrows to 31 but was not the key
  // Opaque black is stored as the alpha bit alone, 0x8000, which keeps it distinct from
  // transparent 0.
  EXPECT_EQ(Px(t->Level0(), 2, 0), 0x8000u);  // opaque black keeps its alpha bit
  t->Release();
}

// Every format, keyed or not, a texture smaller than the picture too: each texel is the picture's
// pixel in the texture's format, a key pixel (and a pixel of value 0) transparent black, and texels
// outside the picture transparent black.
TEST(D3dxTexture, EveryFormatHoldsThePicturePixelByPixel) {
  ImageArgb img = Picture();
  img.width = 4;
  img.pixels = {0xFFFF00FF, 0xFF102030, 0x80A0B0C0, 0x00000000, 0x00FF00FF, 0xFFFF00FF, 0x7FFFFFFF, 0xFF123456};
  // Twelve combinations: four formats, no key or the magenta key, and a default size or a 2 x 2
  // texture smaller than the picture. Only texels inside the texture are compared.
  for (const Format format : {Format::A8R8G8B8, Format::X8R8G8B8, Format::A1R5G5B5, Format::R5G6B5})
    for (const uint32_t key : {0u, 0xFFFF00FFu})
      for (const int size : {kDefaultSize, 2}) {
        Dev d;
        Texture* t = nullptr;
        ASSERT_EQ(CreateTextureFromImage(d.dev, img, size, size, 1, 0, format, Pool::Managed, key, &t), kOk);
        Surface* s = t->Level0();
        for (int y = 0; y < s->Height(); ++y)
          for (int x = 0; x < s->Width(); ++x) {
            const bool inside = x < img.width && y < img.height;
            const uint32_t argb = inside ? img.pixels[static_cast<size_t>(y) * img.width + x] : 0;
            // A zero key turns keying off. Otherwise all 32 bits must match, so 0x00FF00FF, with
            // its alpha of 0, is not the key. A source pixel of 0 and any texel outside the
            // picture are always 0.
            const uint32_t expect = argb == 0 || (key != 0 && argb == key) ? 0u : ArgbToPixel(format, argb);
            EXPECT_EQ(Px(s, x, y), expect)
                << static_cast<int>(format) << " key " << key << " size " << size << " at " << x << "," << y;
          }
        t->Release();
      }
}

TEST(D3dxTexture, SizesFollowTheCaps) {
  struct Case {
    DeviceCaps caps;
    int w, h, expectW, expectH;
  };
  DeviceCaps pow2, square;
  pow2.pow2Textures = true;
  square.pow2Textures = square.squareOnlyTextures = true;
  for (const Case& c : {Case{pow2, 640, 480, 1024, 512}, Case{square, 640, 480, 1024, 1024},
                        Case{DeviceCaps{}, 640, 480, 640, 480}, Case{pow2, 100, 1, 128, 1}}) {
    // The device takes the caps it is created with. Resetting them right after creation still
    // leaves this device with the simulated caps, which the texture created next shows.
    Direct3D::SetSimulatedCaps(c.caps);
    Dev d;
    Direct3D::ResetSimulatedCaps();
    Texture* t = nullptr;
    ASSERT_EQ(CreateTextureHelper(d.dev, c.w, c.h, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, &t), kOk);
    // With power-of-two caps each side rounds up: 640 to 1024 and 480 to 512, or 100 to 128 while
    // 1 stays 1. Square-only caps then take the larger side for both, giving 1024 x 1024. Default
    // caps keep 640 x 480.
    EXPECT_EQ(t->Width(), c.expectW);
    EXPECT_EQ(t->Height(), c.expectH);
    t->Release();
  }
}

TEST(D3dxTexture, FromBitmapFilesAndRefusesOthers) {
  Dev d;
  Texture* t = nullptr;
  int w = 0, h = 0;
  const std::string bmp = std::string(QC4_TESTDATA_DIR) + "/bmpsuite/g/rgb24.bmp";
  ASSERT_EQ(CreateTextureFromFileEx(d.dev, bmp.c_str(), kDefaultSize, kDefaultSize, 1, 0, Format::A8R8G8B8,
                                    Pool::Managed, 0, &t, &w, &h),
            kOk);
  // w and h report the picture's own size of 127 x 64, while the texture is rounded up to 128
  // wide. Its last column is transparent padding.
  EXPECT_EQ(w, 127);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(t->Width(), 128);
  EXPECT_EQ(Px(t->Level0(), 0, 0) >> 24, 0xFFu);  // picture opaque
  EXPECT_EQ(Px(t->Level0(), 127, 0), 0u);         // padding column transparent
  t->Release();
  // A file that is not a bitmap gives kErrInvalidData, and a missing file gives kErrNotFound. The
  // final check shows that a failed call leaves the out pointer null, although it still held the
  // released texture before.
  EXPECT_EQ(CreateTextureFromFileEx(d.dev, (std::string(QC4_TESTDATA_DIR) + "/bmpsuite/README.md").c_str(), 0, 0, 1, 0,
                                    Format::A8R8G8B8, Pool::Managed, 0, &t),
            kErrInvalidData);
  EXPECT_EQ(CreateTextureFromFileEx(d.dev, "/nonexistent/x.bmp", 0, 0, 1, 0, Format::A8R8G8B8, Pool::Managed, 0, &t),
            kErrNotFound);
  EXPECT_EQ(t, nullptr);
}

TEST(D3dxSprite, DrawsQueuedRectanglesAndKeepsTheCallersState) {
  Dev d;
  Texture* src = nullptr;
  // The texture is 4 x 2, but the source rect takes only the picture's 3 x 2, so the padding
  // column is never drawn.
  ASSERT_EQ(CreateTextureFromImage(d.dev, Picture(), 4, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, 0xFFFF00FF, &src),
            kOk);
  Sprite* sprite = nullptr;
  ASSERT_EQ(CreateSprite(d.dev, &sprite), kOk);
  Surface* back = nullptr;
  d.dev->GetBackBuffer(0, 0, &back);
  d.dev->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1, 0);
  d.dev->SetTextureStageState(0, kTssColorOp, kOpSelectArg2);
  ASSERT_EQ(d.dev->BeginScene(), kOk);
  ASSERT_EQ(sprite->Begin(kSpriteAlphaBlend | kSpriteSortTexture), kOk);
  const Rect r{0, 0, 3, 2};
  const float pos[2] = {5, 3};
  ASSERT_EQ(sprite->Draw(src, &r, nullptr, pos, 0xFFFFFFFF), kOk);
  // Draw only queues the rectangle. Nothing reaches the back buffer until End.
  EXPECT_EQ(Px(back, 6, 3), 0xFF0000FFu);  // queued, not drawn yet
  ASSERT_EQ(sprite->End(), kOk);
  d.dev->EndScene();
  // With alpha blending the keyed, transparent texel at (5, 3) leaves the blue background. The
  // rectangle covers columns 5 to 7, so column 8 is untouched. The stage state the caller set
  // before Begin is the same after End.
  EXPECT_EQ(Px(back, 5, 3), 0xFF0000FFu);  // keyed texel: background shows
  EXPECT_EQ(Px(back, 6, 3), 0xFF102030u);
  EXPECT_EQ(Px(back, 5, 4), 0xFFFF00FEu);
  EXPECT_EQ(Px(back, 8, 3), 0xFF0000FFu);
  EXPECT_EQ(d.dev->GetTextureStageState(0, kTssColorOp), static_cast<uint32_t>(kOpSelectArg2));
  sprite->Release();
  back->Release();
  src->Release();
}

// A glyph source whose every character is a full block of one cell (4 x 6), coverage 255.
class BlockGlyphs final : public GlyphSource {
 public:
  // Each character is a 4-pixel cell inked in its first 3 columns for all 6 rows. Spaces are
  // skipped, so the cells' gaps and spaces stay unlit.
  int LineHeight() override { return 6; }
  int MeasureLine(const char*, int length) override { return 4 * length; }
  void DrawLine(const char* text, int length, int x, int y, uint8_t* cov, int w, int h, int pitch) override {
    for (int i = 0; i < length; ++i) {
      if (text[i] == ' ') continue;
      for (int yy = y; yy < y + 6 && yy < h; ++yy)
        for (int xx = x + 4 * i; xx < x + 4 * i + 3 && xx < w; ++xx) cov[yy * pitch + xx] = 255;
    }
  }
};

TEST(D3dxFont, MeasuresAndDrawsThroughItsGlyphSource) {
  // The factory is only consulted at creation. Resetting it right away shows the font keeps the
  // source it was given.
  SetGlyphSourceFactory(
      [](const FontDesc&) -> std::unique_ptr<GlyphSource> { return std::make_unique<BlockGlyphs>(); });
  Dev d;
  Font* font = nullptr;
  FontDesc desc;
  ASSERT_EQ(CreateFontIndirect(d.dev, desc, &font), kOk);
  SetGlyphSourceFactory(nullptr);
  Rect r{1, 0, 1, 0};
  // With two lines the call returns a height of 12, and the rect is widened from left 1 by the
  // widest line, 8, to right 9.
  EXPECT_EQ(font->DrawTextA(nullptr, "ab\nc", -1, &r, kDtCalcRect, 0), 12);
  EXPECT_EQ(r, (Rect{1, 0, 9, 12}));
  r = Rect{0, 0, 0, 0};
  // In single-line mode the newline is not a break and gets no width: three characters of 4 pixels
  // give right 12 and a height of 6.
  EXPECT_EQ(font->DrawTextA(nullptr, "ab\nc", -1, &r, kDtCalcRect | kDtSingleLine, 0), 6);
  EXPECT_EQ(r.right, 12);
  Surface* back = nullptr;
  d.dev->GetBackBuffer(0, 0, &back);
  d.dev->Clear(0, nullptr, kClearTarget, 0xFF000000, 1, 0);
  ASSERT_EQ(d.dev->BeginScene(), kOk);
  Rect at{2, 1, 2, 1};
  EXPECT_EQ(font->DrawTextA(nullptr, "a b", 3, &at, kDtNoClip, 0x80FF0000), 6);
  d.dev->EndScene();
  // Half-alpha red over black blends to 0x80 red. The glyph for 'a' covers x 2 to 4, x 5 is its
  // cell's gap, the space covers 6 to 9, and 'b' starts at 10. Rows 1 to 6 are inked and row 7 is
  // below the line.
  EXPECT_EQ(Px(back, 2, 1), 0xFF800000u);  // half-transparent red over black
  EXPECT_EQ(Px(back, 5, 1), 0xFF000000u);  // the gap between glyph cells
  EXPECT_EQ(Px(back, 6, 1), 0xFF000000u);  // the space
  EXPECT_EQ(Px(back, 10, 6), 0xFF800000u);
  EXPECT_EQ(Px(back, 10, 7), 0xFF000000u);
  back->Release();
  font->Release();
}

TEST(D3dxFont, DefaultGlyphsComeFromTheSystemFont) {
  Dev d;
  Font* font = nullptr;
  FontDesc desc;
  desc.height = 16;
  std::strcpy(desc.faceName, "ＭＳ ゴシック");
  ASSERT_EQ(CreateFontIndirect(d.dev, desc, &font), kOk);
  Rect r{0, 0, 0, 0};
  // The system font's 16-pixel line is returned as the height, and two characters measure wider
  // than 16.
  EXPECT_EQ(font->DrawTextA(nullptr, "あA", -1, &r, kDtCalcRect, 0), 16);
  EXPECT_GT(r.right, 16);
  Surface* back = nullptr;
  d.dev->GetBackBuffer(0, 0, &back);
  d.dev->Clear(0, nullptr, kClearTarget, 0xFF000000, 1, 0);
  ASSERT_EQ(d.dev->BeginScene(), kOk);
  Rect at{0, 0, 16, 8};
  font->DrawTextA(nullptr, "■", -1, &at, 0, 0xFFFFFFFF);
  d.dev->EndScene();
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) lit += Px(back, x, y) != 0xFF000000u;
  EXPECT_GT(lit, 10);
  back->Release();
  font->Release();
}

// One text object drawing a run of texts (the same text again, in another colour, clipped, after a
// measure of another) leaves exactly the pixels a new text object leaves for each.
TEST(D3dxFont, TextsDrawnInTurnMatchEachDrawnAlone) {
  Direct3D* d3d = Direct3D::Create();
  Device* dev = nullptr;
  PresentParams pp;
  pp.backBufferWidth = 48;
  pp.backBufferHeight = 40;
  ASSERT_EQ(d3d->CreateDevice(true, &pp, &dev), kOk);
  dev->SetRenderState(kRsCullMode, kCullNone);
  Surface* back = nullptr;
  dev->GetBackBuffer(0, 0, &back);
  FontDesc desc;
  desc.height = 16;
  std::strcpy(desc.faceName, "ＭＳ ゴシック");
  // Clears the buffer, optionally measures another text outside the scene, then draws. It records
  // the returned height, followed by every pixel, so the comparison covers both the height and the
  // pixels.
  auto draw = [&](Font* font, const char* measured, const char* text, Rect at, uint32_t format, Colour colour) {
    dev->Clear(0, nullptr, kClearTarget, 0xFF000000, 1, 0);
    Rect size{0, 0, 0, 0};
    if (measured) font->DrawTextA(nullptr, measured, -1, &size, kDtCalcRect, 0);
    EXPECT_EQ(dev->BeginScene(), kOk);
    const int height = font->DrawTextA(nullptr, text, -1, &at, format, colour);
    dev->EndScene();
    std::vector<uint32_t> pixels{static_cast<uint32_t>(height)};
    for (int y = 0; y < back->Height(); ++y)
      for (int x = 0; x < back->Width(); ++x) pixels.push_back(Px(back, x, y));
    return pixels;
  };
  // The steps repeat a text in a new colour and then another text. They measure before drawing,
  // clip to a 9 x 7 rect without kDtNoClip, and draw with half alpha, multi-line and single-line
  // text, and the empty string. The last step repeats the first one.
  const struct {
    const char* measured;
    const char* text;
    Rect at;
    uint32_t format;
    Colour colour;
  } steps[] = {
      {nullptr, "Ab", {1, 1, 1, 1}, kDtNoClip, 0xFF663322},
      {nullptr, "Ab", {0, 0, 0, 0}, kDtNoClip, 0xFFFFFFFF},
      {nullptr, "cd", {0, 0, 0, 0}, kDtNoClip, 0xFFFFFFFF},
      {"xyz", "xyz", {2, 3, 2, 3}, kDtNoClip, 0xFF00FF00},
      {"Ab", "Ab", {0, 0, 9, 7}, 0, 0xFFFFFFFF},
      {nullptr, "Ab", {0, 0, 9, 7}, 0, 0x80FF0000},
      {nullptr, "Ab", {4, 2, 4, 2}, kDtNoClip, 0xFFFFFFFF},
      {nullptr, "A\nあ", {0, 0, 0, 0}, kDtNoClip, 0xFFFFFFFF},
      {nullptr, "A\nあ", {0, 0, 0, 0}, kDtSingleLine | kDtNoClip, 0xFFFF00FF},
      {nullptr, "", {0, 0, 0, 0}, kDtNoClip, 0xFFFFFFFF},
      {nullptr, "Ab", {1, 1, 1, 1}, kDtNoClip, 0xFF663322},
  };
  Font* kept = nullptr;
  ASSERT_EQ(CreateFontIndirect(dev, desc, &kept), kOk);
  // `fresh` is new for each step, while `kept` carries whatever it retains from earlier steps. Any
  // difference shows that state left by an earlier draw or measure changes later output.
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& step = steps[i];
    Font* fresh = nullptr;
    ASSERT_EQ(CreateFontIndirect(dev, desc, &fresh), kOk);
    const std::vector<uint32_t> alone = draw(fresh, step.measured, step.text, step.at, step.format, step.colour);
    fresh->Release();
    EXPECT_EQ(draw(kept, step.measured, step.text, step.at, step.format, step.colour), alone) << i;
  }
  kept->Release();
  back->Release();
  EXPECT_EQ(dev->Release(), 0);
  d3d->Release();
}

TEST(FramePng, WritesTheLatestFrame) {
  Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0xFF0000, 0x00FF00};
  const std::string path = TestTempPath("gfx_frame_test.png");
  std::string error;
  ASSERT_TRUE(WriteFramePng(frame, path, &error)) << error;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  // These eight bytes are the standard PNG file signature.
  EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
  std::remove(path.c_str());
  // A frame with no size or pixels is refused. The error argument can be left out.
  EXPECT_FALSE(WriteFramePng(Frame{}, path));
}

TEST(FrameMailboxTest, KeepsOnlyTheNewestFrame) {
  FrameMailbox box;
  uint64_t seen = 0;
  // With nothing posted there is nothing newer than 0.
  EXPECT_EQ(box.TakeIfNewer(&seen), nullptr);
  Frame a;
  a.width = 1;
  a.height = 1;
  a.pixels = {1};
  box.Post(a);
  a.pixels = {2};
  box.Post(a);
  auto got = box.TakeIfNewer(&seen);
  ASSERT_TRUE(got);
  // Only the second post survives, and `seen` becomes 2, the count of posts. Taking again returns
  // null until something newer than 2 is posted.
  EXPECT_EQ(got->pixels[0], 2u);
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(box.TakeIfNewer(&seen), nullptr);
}

}  // namespace
}  // namespace gfx
