// Windows bitmap decoding. See bmp_reader.h for what is read and refused.
#include "platform/bmp/bmp_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/bmp/bmp_rows.h"
#include "platform/chunked_read.h"
#include "platform/files.h"
#include "platform/large_pages.h"

namespace {

// Packs an opaque 0xAARRGGBB word: red 255, green 128, blue 0 give 0xFFFF8000. ToRgbaBytes unpacks
// the same layout.
uint32_t MakePixel(const BmpColour& colour) {
  return 0xFF000000u | (static_cast<uint32_t>(colour.red) << 16) | (static_cast<uint32_t>(colour.green) << 8) |
         colour.blue;
}

// Fills a BmpImage's indexes and pixels row by row.
class ImageRows final : public BmpRowSink {
 public:
  // Resolves the palette once into a 256-slot table, so IndexRow does one lookup per pixel. A
  // longer palette is capped at the table size, and slots past the palette stay zero.
  explicit ImageRows(BmpImage& image) : m_image(image) {
    for (size_t i = 0; i < image.palette.size() && i < m_colours.size(); ++i)
      m_colours[i] = MakePixel(image.palette[i]);
  }
  // Keeps both the raw indexes and their resolved pixels, at row y of a row-major image that is
  // width entries wide.
  void IndexRow(int y, const uint8_t* indexes) override {
    const size_t at = static_cast<size_t>(y) * m_image.width;
    std::memcpy(m_image.indexes.data() + at, indexes, static_cast<size_t>(m_image.width));
    uint32_t* out = m_image.pixels.data() + at;
    for (int x = 0; x < m_image.width; ++x) out[x] = m_colours[indexes[x]];
  }
  void PixelRow(int y, const uint32_t* pixels) override {
    std::memcpy(m_image.pixels.data() + static_cast<size_t>(y) * m_image.width, pixels,
                static_cast<size_t>(m_image.width) * sizeof(uint32_t));
  }

 private:
  BmpImage& m_image;
  std::array<uint32_t, 256> m_colours{};
};

// With pixels, BmpRowReader parses the headers and streams every row into an ImageRows sink.
// Without pixels, only ParseBmpHeaders runs, filling the size, depth, orientation and palette
// while the pixels stay empty.
BmpDecodeResult Decode(const uint8_t* data, size_t size, bool withPixels, tLoadStop stop = nullptr) {
  BmpDecodeResult result;
  BmpImage& image = result.image;
  BmpRowReader reader;
  if (withPixels) {
    result.error = reader.Open(data, size);
    if (result.error == BmpError::None) {
      image.width = reader.Width();
      image.height = reader.Height();
      image.bitsPerPixel = reader.BitsPerPixel();
      image.topDown = reader.TopDown();
      image.palette = reader.Palette();
      // Both buffers are sized before the rows come, because the sink writes into them at y *
      // width and never grows them. The indexes are kept only for palettised images.
      const size_t count = static_cast<size_t>(image.width) * image.height;
      image.pixels.resize(count);
      if (image.IsPalettised()) image.indexes.resize(count);
      ImageRows rows(image);
      // A reader that gives up is reported as Stopped.
      if (!reader.ReadRows(rows, stop)) result.error = BmpError::Stopped;
    }
  } else {
    BmpLayout layout;
    // Null data is refused without parsing.
    result.error = data == nullptr ? BmpError::NotBitmap : ParseBmpHeaders(data, size, layout, image.palette);
    image.width = layout.width;
    image.height = layout.height;
    image.bitsPerPixel = layout.bitsPerPixel;
    image.topDown = layout.topDown;
  }
  // On any error the caller gets an empty image, never a partly filled one.
  if (result.error != BmpError::None) result.image = BmpImage{};
  return result;
}

}  // namespace

const char* BmpErrorName(BmpError error) {
  switch (error) {
    case BmpError::None: return "no error";
    case BmpError::FileUnreadable: return "file unreadable";
    case BmpError::NotBitmap: return "not a bitmap";
    case BmpError::Truncated: return "truncated";
    case BmpError::BadHeader: return "bad header";
    case BmpError::BadBitCount: return "bad bit count";
    case BmpError::UnsupportedCompression: return "unsupported compression";
    case BmpError::BadPalette: return "bad colour table";
    case BmpError::BadMasks: return "bad colour masks";
    case BmpError::BadPixelIndex: return "pixel outside the colour table";
    case BmpError::BadRle: return "bad run-length data";
    case BmpError::TooLarge: return "too large";
    case BmpError::Stopped: return "load stopped";
  }
  // This is reached only for a value outside the listed enumerators.
  return "unknown error";
}

// Reorders each ARGB word into R, G, B, A bytes: 0xFFFF8000 becomes FF 80 00 FF.
std::vector<uint8_t> BmpImage::ToRgbaBytes() const {
  std::vector<uint8_t> bytes(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    bytes[i * 4 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
    bytes[i * 4 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    bytes[i * 4 + 2] = static_cast<uint8_t>(pixels[i]);
    bytes[i * 4 + 3] = static_cast<uint8_t>(pixels[i] >> 24);
  }
  return bytes;
}

BmpDecodeResult DecodeBmp(const uint8_t* data, size_t size) { return Decode(data, size, true); }

BmpDecodeResult ReadBmpInfo(const uint8_t* data, size_t size) { return Decode(data, size, false); }

BmpError ReadBmpFileBytes(const std::string& path, BmpFileBytes& bytes, tLoadStop stop) {
  bytes.clear();
  // Opened as every game file is read: a FIFO or device in the file's place is refused, not waited on.
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return BmpError::FileUnreadable;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return BmpError::FileUnreadable;
  }
  // An oversized file is refused from its size alone, before any byte is read.
  if (static_cast<uint64_t>(st.st_size) > kBmpMaxFileBytes) {
    close(fd);
    return BmpError::TooLarge;
  }
  // A file that does not start as a bitmap is refused from its first bytes, not read whole first: a
  // flow may name such a file every frame.
  uint8_t magic[2] = {};
  ssize_t magicRead = 0;
  // The read is retried when a signal interrupts it.
  do { magicRead = pread(fd, magic, sizeof magic, 0); } while (magicRead < 0 && errno == EINTR);
  // Only two bytes that were read and differ refuse the file. A shorter file goes on to the full
  // read, where the decoder judges it.
  if (magicRead == static_cast<ssize_t>(sizeof magic) && (magic[0] != 'B' || magic[1] != 'M')) {
    close(fd);
    return BmpError::NotBitmap;
  }
  // The buffer is reserved at the measured size so that PreferLargePages can advise on the whole
  // allocation before it is filled.
  bytes.reserve(static_cast<size_t>(st.st_size));
  PreferLargePages(bytes.data(), bytes.capacity());
  const size_t size = static_cast<size_t>(st.st_size);
  const eChunkedRead read = ReadInChunks(fd, size, bytes, stop);
  close(fd);
  if (read == eChunkedRead::Stopped) {
    // Assigning an empty vector gives the reserved buffer back, where clear would keep it.
    bytes = BmpFileBytes();
    return BmpError::Stopped;
  }
  // A file cut while it was read holds fewer bytes than it said.
  if (read == eChunkedRead::Failed || bytes.size() < size) {
    bytes.clear();
    return BmpError::FileUnreadable;
  }
  return BmpError::None;
}

// The same stop is asked during both the reading and the decoding.
BmpDecodeResult LoadBmpFile(const std::string& path, tLoadStop stop) {
  BmpFileBytes bytes;
  BmpDecodeResult failed;
  failed.error = ReadBmpFileBytes(path, bytes, stop);
  if (failed.error != BmpError::None) return failed;
  return Decode(bytes.data(), bytes.size(), true, stop);
}

// Reads through ReadWholeFile into a plain vector, with no stop. A TooLarge failure is kept as
// TooLarge, and every other read failure becomes FileUnreadable.
BmpDecodeResult LoadBmpGameFile(std::string_view gamePath) {
  std::vector<uint8_t> bytes;
  eReadFail why = eReadFail::None;
  if (!ReadWholeFile(gamePath, kBmpMaxFileBytes, bytes, &why)) {
    BmpDecodeResult failed;
    failed.error = why == eReadFail::TooLarge ? BmpError::TooLarge : BmpError::FileUnreadable;
    return failed;
  }
  return DecodeBmp(bytes);
}
