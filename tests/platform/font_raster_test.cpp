// Rasterised fonts: GDI-style sizes, text extents, glyph placement in the cell, and monochrome
// against anti-aliased output.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/font/raster_font.h"

namespace {

// Create's result is checked with a non-fatal EXPECT so that a face that fails to load is reported
// with its name and height. The possibly null pointer still goes back to the caller, and each
// caller stops with its own ASSERT_NE.
std::unique_ptr<RasterFont> MakeFont(const char* face, int height) {
  auto font = RasterFont::Create(face, height);
  EXPECT_NE(font, nullptr) << face << " " << height;
  return font;
}

// A coverage picture of some text drawn at a position, with the drawn bounds.
struct Drawn {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int inked = 0;
  // The minimums start far above any buffer size and the maximums at -1, so the first inked pixel
  // sets all four. If nothing is inked they keep these values and inked stays 0.
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
};

// Clears a width-by-height coverage buffer whose pitch equals its width, draws the text with the
// pen at (x, y), then scans every pixel to fill in the ink count and the bounds. The default 96 x
// 48 buffer is large enough for the texts and positions these tests use.
Drawn Draw(RasterFont& font, const char* text, GlyphRender mode, int x = 0, int y = 0, int width = 96,
           int height = 48) {
  Drawn drawn;
  drawn.width = width;
  drawn.height = height;
  drawn.pixels.assign(static_cast<size_t>(width) * height, 0);
  font.DrawCp932(text, x, y, mode, CoverageTarget{drawn.pixels.data(), width, height, width});
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      // Only zero counts as unpainted, so partial anti-aliased coverage counts as ink just as 255
      // does.
      if (drawn.pixels[static_cast<size_t>(py) * width + px] == 0) continue;
      ++drawn.inked;
      drawn.minX = std::min(drawn.minX, px);
      drawn.maxX = std::max(drawn.maxX, px);
      drawn.minY = std::min(drawn.minY, py);
      drawn.maxY = std::max(drawn.maxY, py);
    }
  }
  return drawn;
}

TEST(RasterFont, HeightFollowsTheGdiRule) {
  for (int height : {10, 16, 30}) {
    SCOPED_TRACE(height);
    auto font = MakeFont("ＭＳ ゴシック", height);
    ASSERT_NE(font, nullptr);
    const FontMetrics& metrics = font->Metrics();
    // A positive height is the whole cell, split between ascent and descent. Internal leading is
    // the part of the cell above the em. For example, IPA Gothic at height 16 has an em of 15, so
    // its leading is 1.
    EXPECT_EQ(metrics.height, height);  // positive: the cell height
    EXPECT_EQ(metrics.ascent + metrics.descent, height);
    EXPECT_EQ(metrics.internalLeading, height - metrics.emPixels);
    EXPECT_GT(metrics.ascent, metrics.descent);
  }
  // A negative height asks for the em size, and the cell built around that em is at least as tall.
  auto characterHeight = MakeFont("ＭＳ ゴシック", -16);  // negative: the em size
  ASSERT_NE(characterHeight, nullptr);
  EXPECT_EQ(characterHeight->Metrics().emPixels, 16);
  EXPECT_GE(characterHeight->Metrics().height, 16);

  // Both a zero height and an absurdly large height make Create return null instead of a font.
  EXPECT_EQ(RasterFont::Create("ＭＳ ゴシック", 0), nullptr);
  EXPECT_EQ(RasterFont::Create("ＭＳ ゴシック", 100000), nullptr);
}

TEST(RasterFont, TextExtents) {
  auto fixed = MakeFont("ＭＳ ゴシック", 16);
  auto proportional = MakeFont("ＭＳ Ｐゴシック", 16);
  ASSERT_TRUE(fixed && proportional);
  // Every case's expected width is built from these two advances, so the table holds whichever
  // fixed-pitch font was actually resolved.
  const int half = fixed->Advance(U'A');
  const int full = fixed->Advance(U'あ');
  EXPECT_GT(half, 0);
  EXPECT_GT(full, half);

  struct Case {
    const char* text;
    int halfWidth;
    int fullWidth;
  };
  const Case cases[] = {
      {"", 0, 0}, {"ABC", 3, 0}, {"iiiWWW", 6, 0}, {"あいう", 0, 3}, {"AB漢字", 2, 2}, {"表\\", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Width is halfWidth times half plus fullWidth times full. The height is always the requested
    // 16, even for the empty string. For example, "AB漢字" is 2 * half + 2 * full.
    EXPECT_EQ(fixed->MeasureCp932(c.text), (TextExtent{c.halfWidth * half + c.fullWidth * full, 16}));
  }
  // Exact answers with the installed IPA Gothic at height 16 (em 15 pixels).
  if (fixed->FontFile().family == "IPAGothic") {
    EXPECT_EQ(half, 8);
    EXPECT_EQ(full, 15);
    // Three half widths and two full widths: 3 * 8 + 2 * 15 = 54.
    EXPECT_EQ(fixed->MeasureCp932("ABCあい").width, 54);
  }
  // Proportional: narrow and wide letters differ; a mixed line is the sum of its parts.
  EXPECT_LT(proportional->MeasureCp932("iii").width, proportional->MeasureCp932("WWW").width);
  // Measuring is additive: no kerning or spacing is added where the pieces join.
  EXPECT_EQ(proportional->MeasureCp932("Wiあ").width,
            proportional->MeasureCp932("Wi").width + proportional->MeasureCp932("あ").width);
  EXPECT_EQ(proportional->MeasureCp932("").height, 16);
}

// Each glyph is drawn with its pen at (10, 5). Its ink must lie in [10, 10 + advance) across and
// [5, 5 + height) down, so the pen's y is the top of the cell, not the baseline. "g" and "_" check
// that descenders stay above the cell's bottom.
TEST(RasterFont, GlyphsLeaveInkInsideTheirCell) {
  struct Case {
    int height;
    const char* text;
  };
  const Case cases[] = {{10, "A"}, {10, "あ"}, {16, "A"}, {16, "漢"}, {16, "g"}, {30, "あ"}, {30, "_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << " " << c.text);
    auto font = MakeFont("ＭＳ ゴシック", c.height);
    ASSERT_NE(font, nullptr);
    const int advance = font->MeasureCp932(c.text).width;
    const Drawn drawn = Draw(*font, c.text, GlyphRender::Monochrome, 10, 5);
    EXPECT_GT(drawn.inked, 0);
    EXPECT_GE(drawn.minX, 10);
    EXPECT_LT(drawn.maxX, 10 + advance);
    EXPECT_GE(drawn.minY, 5);
    EXPECT_LT(drawn.maxY, 5 + c.height);
  }
}

// Comparing against the set {0, 255} also requires that both values occur. The anti-aliased
// picture must have at least one pixel strictly between them.
TEST(RasterFont, MonochromeHasNoFringesAntiAliasedHas) {
  auto font = MakeFont("ＭＳ ゴシック", 16);
  ASSERT_NE(font, nullptr);
  const Drawn mono = Draw(*font, "あA漢", GlyphRender::Monochrome);
  const Drawn smooth = Draw(*font, "あA漢", GlyphRender::AntiAliased);
  std::set<int> monoValues(mono.pixels.begin(), mono.pixels.end());
  EXPECT_EQ(monoValues, (std::set<int>{0, 255}));
  int partial = 0;
  for (uint8_t value : smooth.pixels) partial += value > 0 && value < 255;
  EXPECT_GT(partial, 0);
  // Both draw the same text in the same place.
  EXPECT_NEAR(mono.minX, smooth.minX, 1);
  EXPECT_NEAR(mono.maxX, smooth.maxX, 1);
  EXPECT_NEAR(mono.minY, smooth.minY, 1);
  EXPECT_NEAR(mono.maxY, smooth.maxY, 1);
}

TEST(RasterFont, CallbackAndBufferDrawingAgreeAndClip) {
  auto font = MakeFont("ＭＳ Ｐゴシック", 16);
  ASSERT_NE(font, nullptr);
  const Drawn buffered = Draw(*font, "Aあ", GlyphRender::AntiAliased, 3, 2);
  std::vector<uint8_t> plotted(buffered.pixels.size(), 0);
  // The callback keeps the maximum coverage seen for each pixel, in case a pixel is reported more
  // than once. The ASSERT checks that this text, placed at (3, 2), never reports a pixel outside
  // the 96 x 48 area. The return value is the pen's x after the last glyph: 3 plus the measured
  // width.
  const int penEnd = font->DrawCp932("Aあ", 3, 2, GlyphRender::AntiAliased, [&](int x, int y, uint8_t coverage) {
    ASSERT_TRUE(x >= 0 && y >= 0 && x < buffered.width && y < buffered.height);
    plotted[static_cast<size_t>(y) * buffered.width + x] =
        std::max(plotted[static_cast<size_t>(y) * buffered.width + x], coverage);
  });
  EXPECT_EQ(plotted, buffered.pixels);
  EXPECT_EQ(penEnd, 3 + font->MeasureCp932("Aあ").width);

  // Text hanging over every edge of a small buffer stays inside it (the sanitizer checks) and keeps
  // exactly the pixels that fall inside.
  std::vector<uint8_t> small(6 * 5, 0);
  // The offsets put the text past the left and top edges, fully off them, and past the right and
  // bottom edges of the 6 x 5 buffer. `small` gathers all nine draws, while `alone` is fresh for
  // each.
  for (int x : {-12, -3, 2}) {
    for (int y : {-10, -4, 3}) {
      std::vector<uint8_t> alone(small.size(), 0), clipped(small.size(), 0);
      font->DrawCp932("あW", x, y, GlyphRender::Monochrome, CoverageTarget{small.data(), 6, 5, 6});
      font->DrawCp932("あW", x, y, GlyphRender::Monochrome, CoverageTarget{alone.data(), 6, 5, 6});
      // The callback does its own bounds check, so it may be given pixels outside the buffer. The
      // buffer target must keep exactly the in-bounds ones.
      font->DrawCp932("あW", x, y, GlyphRender::Monochrome, [&](int px, int py, uint8_t coverage) {
        if (px >= 0 && py >= 0 && px < 6 && py < 5) clipped[static_cast<size_t>(py) * 6 + px] = coverage;
      });
      EXPECT_EQ(alone, clipped) << x << "," << y;
    }
  }
  // At least one position must leave ink in `small`. Otherwise the comparisons could all pass on
  // empty buffers.
  int inked = 0;
  for (uint8_t value : small) inked += value != 0;
  EXPECT_GT(inked, 0);
}

TEST(RasterFont, SpacesAndControlsDrawNothingLatinFacesBorrowJapaneseGlyphs) {
  auto gothic = MakeFont("ＭＳ ゴシック", 16);
  ASSERT_NE(gothic, nullptr);
  // Space, tab, newline and ideographic space all leave no ink, and a newline advances the pen
  // like a space.
  EXPECT_EQ(Draw(*gothic, " \t\n　", GlyphRender::AntiAliased).inked, 0);
  EXPECT_EQ(gothic->Advance(U'\n'), gothic->Advance(U' '));

  auto latin = MakeFont("Arial", 16);
  ASSERT_NE(latin, nullptr);
  // The Latin face resolves to this font file, and text it cannot cover still gets glyphs: more
  // than 20 inked pixels for あ, with an advance wider than 'i'.
  EXPECT_EQ(latin->FontFile().family, "DejaVu Sans");
  EXPECT_GT(Draw(*latin, "あ", GlyphRender::Monochrome).inked, 20);
  EXPECT_GT(latin->Advance(U'あ'), latin->Advance(U'i'));
}

}  // namespace
