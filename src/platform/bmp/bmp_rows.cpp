// Row-by-row bitmap decoding. Every kind of pixel data is turned into rows by one loop per row over
// the file's bytes; colour masks narrower than 17 bits are widened through tables made once.
#include "platform/bmp/bmp_rows.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Rows of `width` pixels of `bits` each, as the file stores them.
struct RowGeometry {
  uint64_t rowBytes = 0;  // the bytes a row's pixels take
  uint64_t stride = 0;    // the distance between rows (padded to 4 bytes)

  static RowGeometry Of(const BmpLayout& layout) {
    const uint64_t rowBits = static_cast<uint64_t>(layout.width) * layout.bitsPerPixel;
    return RowGeometry{(rowBits + 7) / 8, (rowBits + 31) / 32 * 4};
  }
};

// Whether a row of `width` indexes of `bits` bits (1, 4 or 8) names only entries below `entries`.
bool IndexesInside(const uint8_t* row, int width, int bits, size_t entries) {
  if (bits == 8) {
    uint8_t highest = 0;
    for (int x = 0; x < width; ++x) highest = std::max(highest, row[x]);
    return highest < entries;
  }
  const int perByte = 8 / bits;
  const unsigned valueMask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - bits * (x % perByte + 1);
    if (((row[x / perByte] >> shift) & valueMask) >= entries) return false;
  }
  return true;
}

// Spreads a row of 1- or 4-bit indexes to one byte a pixel (the high bits hold the leftmost pixel).
void UnpackIndexes(const uint8_t* row, int width, int bits, uint8_t* out) {
  if (bits == 4) {
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
      out[2 * i] = static_cast<uint8_t>(row[i] >> 4);
      out[2 * i + 1] = static_cast<uint8_t>(row[i] & 0x0F);
    }
    if (width & 1) out[width - 1] = static_cast<uint8_t>(row[pairs] >> 4);
    return;
  }
  for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1);
}

// One colour field widened to 8 bits: through a table when the field has at most 16 bits (every
// 16-bit picture and the usual 32-bit ones), by the field's own arithmetic otherwise.
class ChannelWidener {
 public:
  explicit ChannelWidener(const BmpChannelMask& channel) : m_channel(channel) {
    const uint32_t maximum = channel.Maximum();
    if (maximum == 0 || maximum > 0xFFFF) return;
    m_table.resize(size_t{maximum} + 1);
    for (uint32_t v = 0; v <= maximum; ++v) m_table[v] = static_cast<uint8_t>(uint64_t{v} * 255 / maximum);
  }
  uint32_t operator()(uint32_t pixel) const {
    if (!m_table.empty()) return m_table[(pixel & m_channel.mask) >> m_channel.shift];
    return m_channel.Extract(pixel);
  }

 private:
  BmpChannelMask m_channel;
  std::vector<uint8_t> m_table;
};

uint32_t LoadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

BmpError BmpRowReader::Open(const uint8_t* data, size_t size) {
  m_open = false;
  m_data = data;
  m_size = size;
  m_layout = BmpLayout{};
  m_palette.clear();
  m_resumes.clear();
  if (data == nullptr) return BmpError::NotBitmap;
  BmpError error = ParseBmpHeaders(data, size, m_layout, m_palette);
  if (error != BmpError::None) return error;
  if (m_layout.compression == kBmpCompressRle8 || m_layout.compression == kBmpCompressRle4) {
    m_resumes.reserve(static_cast<size_t>(m_layout.height / kBmpRowsBetweenResumes) + 1);
    error = WalkRunLengths<false>(nullptr, nullptr, RleCursor{m_layout.pixelOffset, 0, 0}, 0, 0, m_layout.height,
                                  &m_resumes);
  } else {
    error = CheckUncompressed();
  }
  m_open = error == BmpError::None;
  return error;
}

BmpError BmpRowReader::CheckUncompressed() const {
  const RowGeometry geometry = RowGeometry::Of(m_layout);
  // The last row may do without its padding; everything before it is needed whole.
  const uint64_t needed = geometry.stride * (m_layout.height - 1) + geometry.rowBytes;
  if (m_layout.pixelOffset + needed > m_size) return BmpError::Truncated;
  const int bits = m_layout.bitsPerPixel;
  // A full colour table has an entry for every index the depth can write.
  if (bits > 8 || m_palette.size() >= (size_t{1} << bits)) return BmpError::None;
  for (int r = 0; r < m_layout.height; ++r) {
    const uint8_t* row = m_data + m_layout.pixelOffset + geometry.stride * r;
    if (!IndexesInside(row, m_layout.width, bits, m_palette.size())) return BmpError::BadPixelIndex;
  }
  return BmpError::None;
}

namespace {

// How many pixels a stoppable read converts between two looks at whether to stop: a few milliseconds.
constexpr int kPixelsBetweenStopChecks = 1 << 20;

// The pacer of the thread making a picture over several frames; no other thread has one.
thread_local BmpRowPacer* t_rowPacer = nullptr;

// Asks the pacer before each row, and drops the rows after it refused one.
class PacedRows final : public BmpRowSink {
 public:
  PacedRows(BmpRowSink& sink, BmpRowPacer& pacer, int width) : m_sink(sink), m_pacer(pacer), m_width(width) {}

  void IndexRow(int y, const uint8_t* indexes) override {
    if (Go()) m_sink.IndexRow(y, indexes);
  }
  void PixelRow(int y, const uint32_t* pixels) override {
    if (Go()) m_sink.PixelRow(y, pixels);
  }
  bool RawPixelRow(int y, const uint8_t* pixels) override {
    if (!Go()) return true;
    if (m_sink.RawPixelRow(y, pixels)) return true;
    m_asked = true;  // the row comes again to PixelRow, already paced
    return false;
  }

 private:
  bool Go() {
    if (m_asked) {
      m_asked = false;
      return m_going;
    }
    m_going = m_going && m_pacer.BeforeRow(m_width);
    return m_going;
  }

  BmpRowSink& m_sink;
  BmpRowPacer& m_pacer;
  int m_width;
  bool m_going = true;
  bool m_asked = false;
};

}  // namespace

BmpRowPacer* SetBmpRowPacer(BmpRowPacer* pacer) {
  BmpRowPacer* old = t_rowPacer;
  t_rowPacer = pacer;
  return old;
}

BmpRowPacer* CurrentBmpRowPacer() { return t_rowPacer; }

void BmpRowReader::ReadRows(BmpRowSink& sink) const {
  if (!m_open) return;
  if (t_rowPacer) {
    BmpRowPacer* pacer = t_rowPacer;
    t_rowPacer = nullptr;  // the paced rows come through here once
    PacedRows paced(sink, *pacer, m_layout.width);
    ReadRows(paced);
    t_rowPacer = pacer;
    return;
  }
  if (m_layout.compression == kBmpCompressRle8 || m_layout.compression == kBmpCompressRle4) {
    const auto row = std::make_unique<uint8_t[]>(static_cast<size_t>(m_layout.width));  // zeroed
    WalkRunLengths<true>(&sink, row.get(), RleCursor{m_layout.pixelOffset, 0, 0}, 0, 0, m_layout.height, nullptr);
    return;
  }
  ReadUncompressed(sink, 0, m_layout.height);
}

void BmpRowReader::ReadRows(BmpRowSink& sink, int top, int bottom) const {
  const int height = m_layout.height;
  top = std::max(top, 0);
  bottom = std::min(bottom, height);
  if (!m_open || top >= bottom) return;
  // The same rows in the file's order.
  ReadStoredRows(sink, m_layout.topDown ? top : height - bottom, m_layout.topDown ? bottom : height - top);
}

bool BmpRowReader::ReadRows(BmpRowSink& sink, tLoadStop stop) const {
  if (stop == nullptr || t_rowPacer) {
    ReadRows(sink);
    return true;
  }
  if (!m_open) return true;
  // Bands that start where the walk over run-length data has a place noted: no row is walked twice.
  const int band = std::max(kBmpRowsBetweenResumes, kPixelsBetweenStopChecks / m_layout.width / kBmpRowsBetweenResumes *
                                                        kBmpRowsBetweenResumes);
  for (int first = 0; first < m_layout.height; first += band) {
    if (LoadStopAsked(stop)) return false;
    ReadStoredRows(sink, first, std::min(first + band, m_layout.height));
  }
  return true;
}

void BmpRowReader::ReadStoredRows(BmpRowSink& sink, int first, int end) const {
  if (m_layout.compression == kBmpCompressRle8 || m_layout.compression == kBmpCompressRle4) {
    const size_t resume = std::min(static_cast<size_t>(first / kBmpRowsBetweenResumes), m_resumes.size() - 1);
    const auto row = std::make_unique<uint8_t[]>(static_cast<size_t>(m_layout.width));  // zeroed
    WalkRunLengths<true>(&sink, row.get(), m_resumes[resume], static_cast<int>(resume) * kBmpRowsBetweenResumes, first,
                         end, nullptr);
    return;
  }
  ReadUncompressed(sink, first, end);
}

void BmpRowReader::ReadUncompressed(BmpRowSink& sink, int first, int end) const {
  const RowGeometry geometry = RowGeometry::Of(m_layout);
  const int width = m_layout.width;
  const int height = m_layout.height;
  const int bits = m_layout.bitsPerPixel;
  auto fileRow = [&](int r) { return m_data + m_layout.pixelOffset + geometry.stride * r; };
  auto rowNumber = [&](int r) { return m_layout.topDown ? r : height - 1 - r; };

  if (bits == 8) {
    // The file's bytes are the indexes already.
    for (int r = first; r < end; ++r) sink.IndexRow(rowNumber(r), fileRow(r));
    return;
  }
  if (bits < 8) {
    const auto indexes = std::make_unique<uint8_t[]>(static_cast<size_t>(width));
    for (int r = first; r < end; ++r) {
      UnpackIndexes(fileRow(r), width, bits, indexes.get());
      sink.IndexRow(rowNumber(r), indexes.get());
    }
    return;
  }

  const auto pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width));
  uint32_t* out = pixels.get();
  const bool plainMasks =
      m_layout.red.mask == 0xFF0000u && m_layout.green.mask == 0x00FF00u && m_layout.blue.mask == 0x0000FFu;
  if (bits == 24 || (bits == 32 && plainMasks)) {
    for (int r = first; r < end; ++r) {
      const uint8_t* in = fileRow(r);
      if (bits == 24) {
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = in + 3 * x;
          out[x] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
      } else {
        if (sink.RawPixelRow(rowNumber(r), in)) continue;
        for (int x = 0; x < width; ++x) out[x] = LoadU32(in + 4 * x) | 0xFF000000u;
      }
      sink.PixelRow(rowNumber(r), out);
    }
    return;
  }
  const ChannelWidener red(m_layout.red), green(m_layout.green), blue(m_layout.blue);
  for (int r = first; r < end; ++r) {
    const uint8_t* in = fileRow(r);
    for (int x = 0; x < width; ++x) {
      const uint32_t value = bits == 16 ? uint32_t{in[2 * x]} | uint32_t{in[2 * x + 1]} << 8 : LoadU32(in + 4 * x);
      out[x] = 0xFF000000u | red(value) << 16 | green(value) << 8 | blue(value);
    }
    sink.PixelRow(rowNumber(r), out);
  }
}

// Run-length pictures: rows bottom-up; a run or a literal that would leave its row, or a jump that
// would leave the picture, is refused rather than wrapped or clipped. Pixels the data never sets
// (jumps, an end-of-line before the row's end, an early end) keep index 0. Data that ends without an
// end-of-picture mark keeps what was decoded.
//
// The same walk checks the data (kWrite false: nothing is written, and where every
// kBmpRowsBetweenResumes-th row starts is noted in `resumes`) and, once it is known good, builds
// each row in `row` and hands it to `sink` when the walk moves past it. A walk started from a noted
// place gives the rows after it exactly as the walk from the start does: the row buffer starts blank
// there, as the walk leaves it when it moves to a new row.
template <bool kWrite>
BmpError BmpRowReader::WalkRunLengths(BmpRowSink* sink, uint8_t* row, RleCursor from, int fromRow, int firstOut,
                                      int end, std::vector<RleCursor>* resumes) const {
  const bool rle4 = m_layout.compression == kBmpCompressRle4;
  const int width = m_layout.width;
  const int height = m_layout.height;
  const size_t paletteSize = m_palette.size();
  const uint8_t* data = m_data;
  const size_t size = m_size;
  size_t pos = from.pos;
  int x = from.x;
  int y = from.y;           // counted from the bottom row
  int handedOut = fromRow;  // rows moved past, counted from the bottom

  // Moves past every row below `upTo`: hands out the one being built, then blank ones (those from
  // `firstOut` on), or notes where the rows that start a stretch of kBmpRowsBetweenResumes begin.
  auto finishRowsBelow = [&](int upTo) {
    for (upTo = std::min(upTo, end); handedOut < upTo; ++handedOut) {
      if constexpr (kWrite) {
        if (handedOut >= firstOut) sink->IndexRow(height - 1 - handedOut, row);
        std::memset(row, 0, static_cast<size_t>(width));
      } else {
        if ((handedOut + 1) % kBmpRowsBetweenResumes == 0 && handedOut + 1 < height)
          resumes->push_back(RleCursor{pos, x, y});
      }
    }
  };
  // A walk resumed where a jump had passed rows: those are blank.
  if constexpr (kWrite) {
    finishRowsBelow(y);
  } else {
    resumes->push_back(from);
  }

  // Writing stops past the last row asked for; the check reads every byte there is.
  while (pos + 2 <= size && (!kWrite || handedOut < end)) {
    const uint8_t count = data[pos];
    const uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      if (x + count > width || y >= height) return BmpError::BadRle;
      const uint8_t first = rle4 ? static_cast<uint8_t>(value >> 4) : value;
      const uint8_t second = rle4 ? static_cast<uint8_t>(value & 0x0F) : value;
      if (first >= paletteSize || (count > 1 && second >= paletteSize)) return BmpError::BadPixelIndex;
      if constexpr (kWrite) {
        if (!rle4) {
          std::memset(row + x, value, count);
        } else {
          for (int i = 0; i < count; ++i) row[x + i] = (i & 1) ? second : first;
        }
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        finishRowsBelow(y);
        break;
      case 1:  // end of picture: a walk resumed past it reads nothing more
        pos = size;
        y = height;
        finishRowsBelow(height);
        return BmpError::None;
      case 2: {  // jump right and up
        if (pos + 2 > size) return BmpError::Truncated;
        const int dx = data[pos];
        const int dy = data[pos + 1];
        pos += 2;
        x += dx;
        y += dy;
        if (x > width || y > height || (y == height && x > 0)) return BmpError::BadRle;
        finishRowsBelow(y);
        break;
      }
      default: {  // literal pixels, padded to a 16-bit boundary
        const int pixels = value;
        const size_t bytes = rle4 ? (pixels + 1) / 2 : pixels;
        const size_t padded = (bytes + 1) & ~size_t{1};
        if (pos + bytes > size) return BmpError::Truncated;
        if (x + pixels > width || y >= height) return BmpError::BadRle;
        const uint8_t* literal = data + pos;
        if (!rle4) {
          if (paletteSize < 256 && !IndexesInside(literal, pixels, 8, paletteSize)) return BmpError::BadPixelIndex;
          if constexpr (kWrite) std::memcpy(row + x, literal, static_cast<size_t>(pixels));
        } else {
          if (paletteSize < 16 && !IndexesInside(literal, pixels, 4, paletteSize)) return BmpError::BadPixelIndex;
          if constexpr (kWrite) UnpackIndexes(literal, pixels, 4, row + x);
        }
        x += pixels;
        pos += std::min(padded, size - pos);
        break;
      }
    }
  }
  y = height;
  finishRowsBelow(height);
  return BmpError::None;
}
