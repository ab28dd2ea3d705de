// FreeType rasterisation of the game's fonts.
#include "platform/font/raster_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/font/cp932_chars.h"

namespace {

constexpr int kMaxFontHeight = 1024;

// One FreeType library for the process; creating and freeing faces goes through it under a lock
// (FreeType's library object is not thread-safe, its separate faces are).
std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}
FT_Library Library() {
  // Built on the first call only (a function-local static); a failed FT_Init_FreeType leaves it
  // null for the whole process, and every FaceHandle::Open then returns null.
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) created = nullptr;
    return created;
  }();
  return library;
}

// The vertical extent of a face in font units: the Windows ascent and descent of its OS/2 table
// (what GDI sizes a cell by), or the horizontal header's when the table is missing.
void FaceExtent(FT_Face face, long& ascent, long& descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else {
    ascent = face->ascender;
    descent = -face->descender;
  }
  // Both extents zero or negative fall back to one em above the baseline, so Create's division by
  // ascent + descent stays positive whenever units_per_EM is.
  if (ascent + descent <= 0) {
    ascent = face->units_per_EM;
    descent = 0;
  }
}

// The face to take ch from and its glyph index there: the primary face, or the fallback (null when
// there is none) for a character the primary lacks. Neither having it gives the primary's index 0,
// its missing-glyph box.
FT_Face FaceWithGlyph(FT_Face primary, FT_Face fallback, char32_t ch, FT_UInt& index) {
  // Glyph index 0 means the face lacks the character; only then is the fallback asked, and its
  // index is used only if it is nonzero.
  index = FT_Get_Char_Index(primary, ch);
  if (index == 0 && fallback) {
    const FT_UInt fallbackIndex = FT_Get_Char_Index(fallback, ch);
    if (fallbackIndex != 0) {
      index = fallbackIndex;
      return fallback;
    }
  }
  return primary;
}

}  // namespace

// Owns one FT_Face. Creating and freeing go through LibraryMutex, because both touch the shared
// FT_Library.
struct RasterFont::FaceHandle {
  FT_Face face = nullptr;
  ~FaceHandle() {
    if (face != nullptr) {
      std::lock_guard<std::mutex> lock(LibraryMutex());
      FT_Done_Face(face);
    }
  }
  static std::unique_ptr<FaceHandle> Open(const ResolvedFontFile& file) {
    if (!file.ok()) return nullptr;
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (Library() == nullptr) return nullptr;
    auto handle = std::make_unique<FaceHandle>();
    // A failed FT_New_Face leaves face null, so the destructor does not call FT_Done_Face on it.
    if (FT_New_Face(Library(), file.path.c_str(), file.faceIndex, &handle->face) != 0) {
      handle->face = nullptr;
      return nullptr;
    }
    // Returning here destroys the handle, which frees the non-scalable face; Create scales every
    // metric by units_per_EM.
    if (!FT_IS_SCALABLE(handle->face)) return nullptr;
    // Selects the Unicode charmap, so FT_Get_Char_Index takes the code points DecodeCp932Char
    // yields; a failure here is ignored.
    FT_Select_Charmap(handle->face, FT_ENCODING_UNICODE);
    return handle;
  }
  bool SetSize(int xPixels, int yPixels) {
    return FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(xPixels), static_cast<FT_UInt>(yPixels)) == 0;
  }
};

std::unique_ptr<RasterFont> RasterFont::Create(std::string_view faceCp932, int height, int charWidth) {
  // Height 0 is refused; a negative height is allowed and means an em size, as in GDI.
  if (height == 0 || std::abs(height) > kMaxFontHeight || charWidth < 0 || charWidth > kMaxFontHeight) {
    return nullptr;
  }
  std::unique_ptr<RasterFont> font(new RasterFont());
  font->m_file = ResolveFontFace(faceCp932);
  font->m_primary = FaceHandle::Open(font->m_file);
  if (!font->m_primary) {
    // The chosen file cannot be opened: draw everything with the Japanese fallback.
    font->m_file = ResolveJapaneseFallback();
    font->m_primary = FaceHandle::Open(font->m_file);
    if (!font->m_primary) return nullptr;
  }
  const ResolvedFontFile fallbackFile = ResolveJapaneseFallback();
  // Opened only when it is a different file from the primary, so one face is never searched twice.
  if (fallbackFile.ok() && fallbackFile.path != font->m_file.path) font->m_fallback = FaceHandle::Open(fallbackFile);

  // GDI's height rule: positive = cell height (ascent + descent), negative = em size.
  FT_Face face = font->m_primary->face;
  long ascentUnits = 0;
  long descentUnits = 0;
  FaceExtent(face, ascentUnits, descentUnits);
  const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
  FontMetrics& metrics = font->m_metrics;
  if (height > 0) {
    metrics.height = height;
    // Example: ascent 1100, descent 300 units, 1000 units per em, height 14. emPixels =
    // 14*1000/1400 = 10, ascent = 14*1100/1400 = 11, descent = 3, internal leading = 4.
    metrics.emPixels = std::max(1, static_cast<int>(std::lround(height * unitsPerEm / (ascentUnits + descentUnits))));
    metrics.ascent =
        static_cast<int>(std::lround(static_cast<double>(height) * ascentUnits / (ascentUnits + descentUnits)));
    metrics.descent = height - metrics.ascent;
  } else {
    metrics.emPixels = -height;
    // Same face at height -10: ascent = 10*1100/1000 = 11 and descent = 3 give height 14. Ascent
    // and descent are rounded separately, so the height can differ by one from the sum of the
    // unrounded values.
    metrics.ascent = static_cast<int>(std::lround(metrics.emPixels * ascentUnits / unitsPerEm));
    metrics.descent = static_cast<int>(std::lround(metrics.emPixels * descentUnits / unitsPerEm));
    metrics.height = metrics.ascent + metrics.descent;
  }
  metrics.internalLeading = std::max(0, metrics.height - metrics.emPixels);
  // CreateFont's width is the average character width, half the em of these faces.
  const int xPixels = charWidth > 0 ? charWidth * 2 : metrics.emPixels;
  // Returning null here destroys the partly built font and its faces.
  if (!font->m_primary->SetSize(xPixels, metrics.emPixels)) return nullptr;
  // A fallback that cannot take the size is dropped; missing characters then draw the primary's
  // missing-glyph box.
  if (font->m_fallback && !font->m_fallback->SetSize(xPixels, metrics.emPixels)) font->m_fallback.reset();

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->xAvgCharWidth > 0) {
    // Scaled to the horizontal size: xAvgCharWidth 500 with xPixels 12 and 1000 units per em gives
    // 6.
    metrics.averageCharWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * xPixels / unitsPerEm));
  } else {
    metrics.averageCharWidth = font->Advance(U'x');
  }
  metrics.maxCharWidth = static_cast<int>(std::lround(face->max_advance_width * xPixels / unitsPerEm));
  return font;
}

RasterFont::~RasterFont() = default;

int RasterFont::Advance(char32_t ch) {
  // The mutex is recursive because locked paths re-enter public members; for example, the
  // CoverageTarget DrawCp932 calls MeasureCp932 while holding it.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return AdvanceLocked(ch);
}

int RasterFont::AdvanceLocked(char32_t ch) {
  // Every result is cached, including 0 from a glyph that failed to load, so FreeType is asked
  // once per character.
  if (auto it = m_advances.find(ch); it != m_advances.end()) return it->second;
  int advance = 0;
  if (ch < 0x20) {
    // Recurses at most once, since a space is not below 0x20.
    advance = AdvanceLocked(U' ');  // control characters take a space and draw nothing
  } else {
    FT_UInt index = 0;
    const FT_Face face = FaceWithGlyph(m_primary->face, m_fallback ? m_fallback->face : nullptr, ch, index);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
      // The advance is 26.6 fixed point, rounded to pixels: 600 (9.375 px) gives (600 + 32) >> 6 =
      // 9.
      advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
  }
  m_advances[ch] = advance;
  return advance;
}

const GlyphBitmap& RasterFont::Glyph(char32_t ch, GlyphRender mode) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return GlyphLocked(ch, mode);
}

const GlyphBitmap& RasterFont::GlyphLocked(char32_t ch, GlyphRender mode) {
  // Each render mode has its own cache, since the same character yields different masks in each.
  auto& cache = mode == GlyphRender::Monochrome ? m_monoGlyphs : m_aaGlyphs;
  if (auto it = cache.find(ch); it != cache.end()) return it->second;
  GlyphBitmap glyph;
  glyph.advance = AdvanceLocked(ch);
  // A control character keeps an empty bitmap and only advances the pen.
  if (ch >= 0x20) {
    FT_UInt index = 0;
    const FT_Face face = FaceWithGlyph(m_primary->face, m_fallback ? m_fallback->face : nullptr, ch, index);
    const bool mono = mode == GlyphRender::Monochrome;
    // Anti-aliased glyphs skip embedded bitmaps so they come from outlines. Monochrome loads hint
    // for a one-bit target.
    const FT_Int32 loadFlags = mono ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : (FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
    if (FT_Load_Glyph(face, index, loadFlags) == 0 &&
        FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      glyph.width = static_cast<int>(bitmap.width);
      glyph.height = static_cast<int>(bitmap.rows);
      glyph.left = face->glyph->bitmap_left;
      // Converts FreeType's offset above the baseline into an offset below the cell top: ascent 11
      // and bitmap_top 9 give top 2.
      glyph.top = m_metrics.ascent - face->glyph->bitmap_top;
      glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
      const int pitch = bitmap.pitch;
      for (int row = 0; row < glyph.height; ++row) {
        // A negative pitch means the rows are stored bottom-up, so row r is read from row
        // height-1-r.
        const unsigned char* source = pitch >= 0
                                          ? bitmap.buffer + static_cast<ptrdiff_t>(row) * pitch
                                          : bitmap.buffer + static_cast<ptrdiff_t>(glyph.height - 1 - row) * -pitch;
        uint8_t* target = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
        for (int column = 0; column < glyph.width; ++column) {
          uint8_t value = 0;
          if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Eight pixels per byte, most significant bit first: column 10 reads byte 1 with mask
            // 0x80 >> 2 = 0x20.
            value = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
          } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            value = source[column];
            // A grey bitmap in monochrome mode is thresholded at half coverage, so the mask holds
            // only 0 and 255.
            if (mono) value = value >= 128 ? 255 : 0;
          }
          target[column] = value;
        }
      }
    }
  }
  return cache.emplace(ch, std::move(glyph)).first->second;
}

TextExtent RasterFont::MeasureUtf32(std::u32string_view text) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The height is always the cell height, even for empty text; the width is the sum of the rounded
  // advances.
  TextExtent extent{0, m_metrics.height};
  for (char32_t ch : text) extent.width += AdvanceLocked(ch);
  return extent;
}

TextExtent RasterFont::MeasureCp932(std::string_view text) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  TextExtent extent{0, m_metrics.height};
  ForEachCp932Char(text, [&](char32_t ch) { extent.width += AdvanceLocked(ch); });
  return extent;
}

int RasterFont::DrawCp932(std::string_view text, int x, int y, GlyphRender mode, const PlotFunction& plot) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  int pen = x;
  ForEachCp932Char(text, [&](char32_t ch) {
    const GlyphBitmap& glyph = GlyphLocked(ch, mode);
    for (int row = 0; row < glyph.height; ++row) {
      for (int column = 0; column < glyph.width; ++column) {
        const uint8_t coverage = glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
        // Zero-coverage pixels are skipped. Coordinates go to plot unclipped, so plot must handle
        // points outside its surface.
        if (coverage != 0) plot(pen + glyph.left + column, y + glyph.top + row, coverage);
      }
    }
    pen += glyph.advance;
  });
  // Returns the pen position after the last character, where following text would start.
  return pen;
}

int RasterFont::DrawCp932(std::string_view text, int x, int y, GlyphRender mode, const CoverageTarget& target) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Nothing is drawn into an unusable buffer, but the return value still matches a real draw.
  if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.pitch < target.width)
    return x + MeasureCp932(text).width;
  // Each glyph's mask, clipped to the buffer row by row, keeps the larger coverage where glyphs
  // overlap.
  int pen = x;
  ForEachCp932Char(text, [&](char32_t ch) {
    const GlyphBitmap& glyph = GlyphLocked(ch, mode);
    // Positions are widened to 64 bits so pen + left and the clip bounds cannot overflow int.
    const int64_t left = int64_t{pen} + glyph.left, top = int64_t{y} + glyph.top;
    // Clipping example: left -3, glyph width 8, target width 100 copies columns 3 to 7 only.
    const int64_t firstColumn = std::max<int64_t>(0, -left);
    const int64_t endColumn = std::min<int64_t>(glyph.width, target.width - left);
    const int64_t firstRow = std::max<int64_t>(0, -top);
    const int64_t endRow = std::min<int64_t>(glyph.height, target.height - top);
    for (int64_t row = firstRow; row < endRow; ++row) {
      const uint8_t* source = glyph.coverage.data() + row * glyph.width;
      uint8_t* pixels = target.pixels + (top + row) * target.pitch;
      for (int64_t column = firstColumn; column < endColumn; ++column)
        pixels[left + column] = std::max(pixels[left + column], source[column]);
    }
    pen += glyph.advance;
  });
  return pen;
}
