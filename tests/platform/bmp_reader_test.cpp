// The bitmap reader on files built byte by byte from the format's field tables: each variant's
// pixel layout, and the refusals that keep a damaged file from reading or allocating out of bounds.
#include <gtest/gtest.h>
#include "test_support/temp_dir.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp/bmp_reader.h"
#include "platform/bmp/bmp_rows.h"

namespace {

// Builds a bitmap file: file header, an info (or core) header, masks, colour table and pixel bytes.
struct BmpBuilder {
  int width = 4;
  int height = 2;
  int bits = 8;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  std::vector<uint32_t> masks;                // written after a 40-byte header, or inside a V4 header
  std::vector<std::vector<uint8_t>> palette;  // {blue, green, red}
  std::vector<uint8_t> pixels;                // raw pixel data as it goes in the file
  uint32_t coloursUsed = 0;                   // 0: the size of `palette`

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> header;
    auto u16 = [&](uint32_t v) {
      header.push_back(v & 0xFF);
      header.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    const size_t entrySize = headerSize == 12 ? 3 : 4;
    u32(headerSize);
    if (headerSize == 12) {
      u16(static_cast<uint32_t>(width));
      u16(static_cast<uint32_t>(height));
      u16(1);
      u16(bits);
    } else {
      u32(static_cast<uint32_t>(width));
      u32(static_cast<uint32_t>(height));
      u16(1);
      u16(bits);
      u32(compression);
      u32(static_cast<uint32_t>(pixels.size()));
      u32(2835);
      u32(2835);
      u32(coloursUsed != 0 ? coloursUsed : static_cast<uint32_t>(palette.size()));
      u32(0);
      if (headerSize == 40) {
        for (uint32_t mask : masks) u32(mask);
      } else {
        for (size_t i = 0; i < 4; ++i) u32(i < masks.size() ? masks[i] : 0);
        while (header.size() < headerSize) header.push_back(0);
      }
    }
    for (const auto& entry : palette) {
      header.insert(header.end(), entry.begin(), entry.end());
      if (entrySize == 4) header.push_back(0);
    }
    std::vector<uint8_t> file = {'B', 'M'};
    const uint32_t offset = static_cast<uint32_t>(14 + header.size());
    const uint32_t size = static_cast<uint32_t>(offset + pixels.size());
    for (uint32_t v : {size})
      for (int i = 0; i < 4; ++i) file.push_back((v >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) file.push_back(0);
    for (int i = 0; i < 4; ++i) file.push_back((offset >> (8 * i)) & 0xFF);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
  }
};

std::vector<std::vector<uint8_t>> GreyPalette(int entries) {
  std::vector<std::vector<uint8_t>> palette;
  for (int i = 0; i < entries; ++i) {
    const uint8_t v = static_cast<uint8_t>(i * 16);
    palette.push_back({v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2)});
  }
  return palette;
}

uint32_t Grey(int index) {
  const uint32_t v = static_cast<uint32_t>(index * 16);
  return 0xFF000000u | (v + 2) << 16 | (v + 1) << 8 | v;
}

TEST(BmpReader, DepthsAndRowOrderGiveTheSamePicture) {
  // 3 x 2 picture, top row (index 1, 2, 3), bottom row (4, 5, 6); rows padded to 4 bytes.
  BmpBuilder pal8;
  pal8.width = 3;
  pal8.palette = GreyPalette(8);
  pal8.pixels = {4, 5, 6, 0, 1, 2, 3, 0};
  BmpDecodeResult result = DecodeBmp(pal8.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(result.image.PixelAt(2, 1), Grey(6));

  BmpBuilder topDown = pal8;
  topDown.height = -2;
  topDown.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  result = DecodeBmp(topDown.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.image.topDown);
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  BmpBuilder pal4 = pal8;
  pal4.bits = 4;
  pal4.pixels = {0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0};
  result = DecodeBmp(pal4.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  BmpBuilder pal1 = pal8;
  pal1.bits = 1;
  pal1.palette = GreyPalette(2);
  pal1.pixels = {0x40, 0, 0, 0, 0xA0, 0, 0, 0};  // top 1 0 1, bottom 0 1 0
  result = DecodeBmp(pal1.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0}));

  BmpBuilder core = pal8;
  core.headerSize = 12;
  core.palette = GreyPalette(7);  // a core table shorter than 2^bits ends where the pixels start
  result = DecodeBmp(core.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.palette.size(), 7u);
  EXPECT_EQ(result.image.PixelAt(0, 0), Grey(1));
}

TEST(BmpReader, TrueColourLayouts) {
  BmpBuilder rgb24;
  rgb24.width = 2;
  rgb24.height = 1;
  rgb24.bits = 24;
  rgb24.pixels = {0x01, 0x02, 0x03, 0xFF, 0x80, 0x00, 0, 0};
  BmpDecodeResult result = DecodeBmp(rgb24.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result.image.indexes.empty());
  EXPECT_EQ(result.image.pixels, (std::vector<uint32_t>{0xFF030201, 0xFF0080FF}));

  // 16 bits without masks is X1R5G5B5; fields widen as value * 255 / maximum, rounded down.
  BmpBuilder rgb16;
  rgb16.width = 2;
  rgb16.height = 1;
  rgb16.bits = 16;
  rgb16.pixels = {0x1F, 0x7C, 0x63, 0x00};  // 0x7C1F (31, 0, 31), 0x0063 (0, 3, 3)
  result = DecodeBmp(rgb16.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.image.pixels, (std::vector<uint32_t>{0xFFFF00FF, 0xFF001818}));

  BmpBuilder rgb565 = rgb16;
  rgb565.compression = 3;
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  rgb565.pixels = {0xE0, 0x07, 0x60, 0x00};  // 0x07E0 (0, 63, 0), 0x0060 (0, 3, 0)
  result = DecodeBmp(rgb565.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.pixels, (std::vector<uint32_t>{0xFF00FF00, 0xFF000C00}));

  // 32-bit masks in a V4 header, alpha ignored (a device-independent bitmap is opaque).
  BmpBuilder v4;
  v4.width = 1;
  v4.height = 1;
  v4.bits = 32;
  v4.compression = 3;
  v4.headerSize = 108;
  v4.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // R in the low byte
  v4.pixels = {0x11, 0x22, 0x33, 0x00};
  result = DecodeBmp(v4.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.pixels, (std::vector<uint32_t>{0xFF112233}));
}

TEST(BmpReader, RunLengthPictures) {
  // 4 x 2 RLE8: bottom row run of 3 x index 2 then end of line; top row a jump of 1 right, then a
  // literal (3, 1) and end of picture. Skipped pixels stay index 0.
  BmpBuilder rle8;
  rle8.compression = 1;
  rle8.palette = GreyPalette(4);
  rle8.pixels = {3, 2, 0, 0, 0, 2, 1, 0, 0, 3, 3, 1, 2, 0, 0, 1};
  // Literal of 3 pixels (3, 1, 2) padded to an even length.
  BmpDecodeResult result = DecodeBmp(rle8.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{0, 3, 1, 2, 2, 2, 2, 0}));

  BmpBuilder rle4 = rle8;
  rle4.compression = 2;
  rle4.bits = 4;
  rle4.pixels = {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1};  // bottom 1 2 1 2; top literal 3 1 2
  result = DecodeBmp(rle4.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{3, 1, 2, 0, 1, 2, 1, 2}));

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    BmpError error;
  };
  const Case bad[] = {
      {"run past the row end", {5, 1, 0, 1}, BmpError::BadRle},
      {"literal past the row end", {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}, BmpError::BadRle},
      {"jump above the picture", {0, 2, 0, 3, 1, 1, 0, 1}, BmpError::BadRle},
      {"pixels above the last row", {0, 0, 0, 0, 1, 1, 0, 1}, BmpError::BadRle},
      {"index past the colour table", {2, 9, 0, 1}, BmpError::BadPixelIndex},
      {"literal cut by the end of the file", {0, 6, 1, 1}, BmpError::Truncated},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    BmpBuilder file = rle8;
    file.pixels = c.data;
    EXPECT_EQ(DecodeBmp(file.Build()).error, c.error);
  }
}

TEST(BmpReader, DamagedHeadersAreRefused) {
  BmpBuilder good;
  good.palette = GreyPalette(4);
  good.pixels = std::vector<uint8_t>(8, 1);
  ASSERT_TRUE(DecodeBmp(good.Build()).ok());

  struct Case {
    const char* name;
    BmpBuilder file;
    BmpError error;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, BmpError error, auto change) {
    BmpBuilder file = good;
    change(file);
    cases.push_back({name, file, error});
  };
  add("zero width", BmpError::BadHeader, [](BmpBuilder& f) { f.width = 0; });
  add("zero height", BmpError::BadHeader, [](BmpBuilder& f) { f.height = 0; });
  add("depth 7", BmpError::BadBitCount, [](BmpBuilder& f) { f.bits = 7; });
  add("RLE8 at 4 bits", BmpError::BadBitCount, [](BmpBuilder& f) {
    f.compression = 1;
    f.bits = 4;
  });
  add("JPEG inside", BmpError::UnsupportedCompression, [](BmpBuilder& f) { f.compression = 4; });
  add("unknown header size", BmpError::NotBitmap, [](BmpBuilder& f) { f.headerSize = 44; });
  add("index past a short table", BmpError::BadPixelIndex, [](BmpBuilder& f) {
    f.coloursUsed = 1;
    f.palette.resize(1);
  });
  add("overlapping masks", BmpError::BadMasks, [](BmpBuilder& f) {
    f.bits = 16;
    f.compression = 3;
    f.masks = {0xF800, 0x0FE0, 0x001F};
    f.palette.clear();
  });
  add("missing blue mask", BmpError::BadMasks, [](BmpBuilder& f) {
    f.bits = 16;
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0};
    f.palette.clear();
  });
  add("mask above 16 bits", BmpError::BadMasks, [](BmpBuilder& f) {
    f.bits = 16;
    f.compression = 3;
    f.masks = {0x1F0000, 0x07E0, 0x1F};
    f.palette.clear();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpDecodeResult result = DecodeBmp(c.file.Build());
    EXPECT_EQ(result.error, c.error) << BmpErrorName(result.error);
    EXPECT_TRUE(result.image.pixels.empty());
  }

  EXPECT_EQ(DecodeBmp(nullptr, 0).error, BmpError::NotBitmap);
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(DecodeBmp(png).error, BmpError::NotBitmap);
  EXPECT_EQ(LoadBmpFile("/nonexistent/none.bmp").error, BmpError::FileUnreadable);
}

// 8-bit colour tables: a count of 0 means the whole table, a count above 256 is read as 256 when its
// entries fit before the pixels; an index past a short table is refused wherever it stands (last
// pixel of a top-down picture of odd width), while padding bytes past the row are never looked at.
TEST(BmpReader, EightBitTablesAndIndexes) {
  auto withCount = [](std::vector<uint8_t> bytes, uint32_t count) {
    for (int i = 0; i < 4; ++i) bytes[46 + i] = static_cast<uint8_t>(count >> (8 * i));
    return bytes;
  };
  BmpBuilder full;
  full.width = 2;
  full.height = 1;
  full.palette = GreyPalette(256);
  full.pixels = {255, 3, 0, 0};
  BmpDecodeResult result = DecodeBmp(withCount(full.Build(), 0));
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.palette.size(), 256u);
  EXPECT_EQ(result.image.PixelAt(0, 0), 0xFFF2F1F0u);  // entry 255 of the grey table: 240, 241, 242

  BmpBuilder over = full;
  over.palette = GreyPalette(300);
  result = DecodeBmp(over.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.palette.size(), 256u);
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{255, 3}));
  EXPECT_EQ(DecodeBmp(withCount(full.Build(), 300)).error, BmpError::BadPalette);

  BmpBuilder odd;
  odd.width = 5;
  odd.height = -2;
  odd.palette = GreyPalette(6);
  odd.pixels = {0, 1, 2, 3, 4, 200, 201, 202, 5, 4, 3, 2, 1, 200, 200, 200};
  result = DecodeBmp(odd.Build());
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.indexes, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1}));
  EXPECT_EQ(result.image.PixelAt(0, 1), Grey(5));
  odd.pixels[12] = 6;
  result = DecodeBmp(odd.Build());
  EXPECT_EQ(result.error, BmpError::BadPixelIndex);
  EXPECT_TRUE(result.image.pixels.empty());
}

TEST(BmpReader, EveryTruncationIsRefused) {
  BmpBuilder file;
  file.width = 5;
  file.height = 3;
  file.bits = 24;
  file.pixels = std::vector<uint8_t>(48, 0x40);
  const std::vector<uint8_t> bytes = file.Build();
  ASSERT_TRUE(DecodeBmp(bytes).ok());
  for (size_t length = 0; length < bytes.size(); ++length) {
    // A copy of exactly `length` bytes, so the sanitizer sees any read past its end.
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + length);
    EXPECT_FALSE(DecodeBmp(prefix.data(), prefix.size()).ok()) << "length " << length;
  }
}

TEST(BmpReader, HugeSizesAreRefusedBeforeAllocating) {
  // A tiny RLE file claiming 30000 x 30000 pixels: its data could fill that, so only the size
  // limit stands between it and a 3.6 GB allocation.
  BmpBuilder rle;
  rle.compression = 1;
  rle.width = 30000;
  rle.height = 30000;
  rle.palette = GreyPalette(2);
  rle.pixels = {0, 1};
  EXPECT_EQ(DecodeBmp(rle.Build()).error, BmpError::TooLarge);
  rle.width = kBmpMaxDimension + 1;
  rle.height = 1;
  EXPECT_EQ(DecodeBmp(rle.Build()).error, BmpError::TooLarge);
  // Within the limits the same file decodes (all pixels undefined: index 0).
  rle.width = 300;
  rle.height = 200;
  const BmpDecodeResult result = DecodeBmp(rle.Build());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.image.pixels.size(), 60000u);
}

// A file that does not start as a bitmap is refused from its first two bytes, however large it is:
// nothing of it is read into memory (a flow may name such a file every frame).
TEST(BmpReader, AFileNotStartingAsABitmapIsRefusedUnread) {
  const std::string path = TestTempPath("not_a_bitmap.bmp");
  {
    std::ofstream out(path, std::ios::binary);
    out << "PK";
  }
  std::filesystem::resize_file(path, kBmpMaxFileBytes);  // sparse: takes no disk
  BmpFileBytes bytes;
  EXPECT_EQ(ReadBmpFileBytes(path, bytes), BmpError::NotBitmap);
  EXPECT_EQ(bytes.capacity(), 0u);
  EXPECT_EQ(LoadBmpFile(path).error, BmpError::NotBitmap);
  std::filesystem::remove(path);
}

// Records the rows a reader hands out: their numbers in order, and the indexes of each.
struct RowLog final : BmpRowSink {
  int width = 0;
  std::vector<int> order;
  std::vector<std::vector<uint8_t>> rows;
  void IndexRow(int y, const uint8_t* indexes) override {
    order.push_back(y);
    rows.emplace_back(indexes, indexes + width);
  }
  void PixelRow(int y, const uint32_t*) override { order.push_back(y); }
};

TEST(BmpRowReader, HandsOutEveryRowOnceInTheFilesOrder) {
  // 3 x 5 RLE8: row 4 (the bottom) a run of 1 x index 1, then a jump 1 right and 2 up into row 2,
  // a run of 1 x index 3, and the data ends. Rows 3, 1 and 0 are never set: index 0 throughout.
  BmpBuilder rle;
  rle.width = 3;
  rle.height = 5;
  rle.compression = 1;
  rle.palette = GreyPalette(4);
  rle.pixels = {1, 1, 0, 2, 1, 2, 1, 3};
  const std::vector<uint8_t> file = rle.Build();
  BmpRowReader reader;
  ASSERT_EQ(reader.Open(file.data(), file.size()), BmpError::None);
  RowLog log;
  log.width = 3;
  reader.ReadRows(log);
  EXPECT_EQ(log.order, (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(log.rows, (std::vector<std::vector<uint8_t>>{{1, 0, 0}, {0, 0, 0}, {0, 0, 3}, {0, 0, 0}, {0, 0, 0}}));

  // Uncompressed rows come as the file holds them: bottom-up, or top-down for a negative height.
  BmpBuilder pal8;
  pal8.width = 1;
  pal8.height = -3;
  pal8.palette = GreyPalette(4);
  pal8.pixels = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  for (int height : {-3, 3}) {
    pal8.height = height;
    const std::vector<uint8_t> bytes = pal8.Build();
    ASSERT_EQ(reader.Open(bytes.data(), bytes.size()), BmpError::None);
    RowLog rows;
    rows.width = 1;
    reader.ReadRows(rows);
    EXPECT_EQ(rows.order, height < 0 ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(rows.rows, (std::vector<std::vector<uint8_t>>{{1}, {2}, {3}}));
  }
}

// Records every row handed out, colour-table indexes or pixels alike, by its number.
struct AnyRowLog final : BmpRowSink {
  int width = 0;
  std::vector<int> order;
  std::map<int, std::vector<uint32_t>> rows;
  void IndexRow(int y, const uint8_t* indexes) override {
    order.push_back(y);
    rows[y].assign(indexes, indexes + width);
  }
  void PixelRow(int y, const uint32_t* pixels) override {
    order.push_back(y);
    rows[y].assign(pixels, pixels + width);
  }
};

// A run-length picture of 5 x 70 crossing the places the reader resumes from (every 16 rows): runs
// and literals, a jump from row 14 over both rows 16 and 32 into row 40 (the rows between blank, row
// 40 set from column 3), a jump inside a row, rows ended early, and the end of the picture at row 60
// with bytes after it that are no pixels (rows 60 to 69 blank).
std::vector<uint8_t> RunLengthBands(bool rle4) {
  BmpBuilder b;
  b.width = 5;
  b.height = 70;
  b.bits = rle4 ? 4 : 8;
  b.compression = rle4 ? 2 : 1;
  b.palette = GreyPalette(16);
  for (int y = 0; y < 60; ++y) {
    const uint8_t colour = static_cast<uint8_t>(1 + y % 15);
    const uint8_t value = rle4 ? static_cast<uint8_t>(colour << 4 | ((colour + 1) % 16)) : colour;
    if (y == 14) {
      // A run of 2, a jump 1 right and 26 up, a run of 2 of colour 11 at row 40's columns 3 and 4.
      b.pixels.insert(b.pixels.end(), {2, value, 0, 2, 1, 26, 2, static_cast<uint8_t>(rle4 ? 0xBB : 11), 0, 0});
      continue;
    }
    if (y > 14 && y <= 40) continue;
    if (y % 3 == 0) {
      b.pixels.insert(b.pixels.end(), {5, value});  // a whole row of one run
    } else if (y % 3 == 1) {
      b.pixels.insert(b.pixels.end(), {2, value, 0, 2, 1, 0, 1, value});  // a run, a jump right, a run
    } else if (rle4) {
      b.pixels.insert(b.pixels.end(), {0, 3, value, value});  // a literal of 3 (two bytes)
    } else {
      b.pixels.insert(b.pixels.end(), {0, 3, colour, 7, 9, 0});  // a literal of 3, padded; 2 left blank
    }
    b.pixels.insert(b.pixels.end(), {0, 0});  // end of line
  }
  b.pixels.insert(b.pixels.end(), {0, 1, 5, 5, 5, 5});  // end of picture, then bytes no row holds
  return b.Build();
}

// Any rows read on their own, in any order, are the rows a whole read gives, handed out in the file's
// order: run-length pictures from the places noted in them, and every kind of file the reader takes.
TEST(BmpRowReader, RowsReadInRangesAreTheRowsOfTheWholeRead) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files{{"rle8 bands", RunLengthBands(false)},
                                                                  {"rle4 bands", RunLengthBands(true)}};
  BmpBuilder pal8;
  pal8.width = 3;
  pal8.palette = GreyPalette(256);
  for (int i = 0; i < 40 * 4; ++i) pal8.pixels.push_back(static_cast<uint8_t>(i * 7));
  for (int height : {40, -40}) {
    pal8.height = height;
    files.emplace_back(height > 0 ? "pal8 bottom-up" : "pal8 top-down", pal8.Build());
  }
  const std::filesystem::path suite = std::filesystem::path(QC4_TESTDATA_DIR) / "bmpsuite";
  for (const char* folder : {"g", "q"})
    for (const auto& entry : std::filesystem::directory_iterator(suite / folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files.emplace_back(entry.path().filename().string(),
                         std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
  int read = 0;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    BmpRowReader reader;
    if (reader.Open(bytes.data(), bytes.size()) != BmpError::None) {
      EXPECT_EQ(name.find("bands"), std::string::npos);
      EXPECT_EQ(name.find("pal8 "), std::string::npos);
      continue;
    }
    ++read;
    const int h = reader.Height();
    AnyRowLog whole;
    whole.width = reader.Width();
    reader.ReadRows(whole);
    ASSERT_EQ(whole.rows.size(), static_cast<size_t>(h));
    // Single rows from the top and from the bottom, bands across the resume places, the whole, and
    // ranges reaching past the picture (cut to it).
    std::vector<std::pair<int, int>> ranges{{-5, h + 5}, {h - 1, h},         {0, 1},          {15, 17}, {31, 33},
                                            {20, 45},    {h / 2, h / 2 + 1}, {h - 16, h + 3}, {-3, 2},  {7, 7}};
    for (int y = h - 1; y >= 0; y -= 5) ranges.emplace_back(y, y + 1);
    for (const auto& [top, bottom] : ranges) {
      SCOPED_TRACE("rows " + std::to_string(top) + " to " + std::to_string(bottom));
      AnyRowLog part;
      part.width = reader.Width();
      reader.ReadRows(part, top, bottom);
      std::vector<int> expected;
      for (int y : whole.order)
        if (y >= top && y < bottom) expected.push_back(y);
      EXPECT_EQ(part.order, expected);
      for (const auto& [y, row] : part.rows) EXPECT_EQ(row, whole.rows.at(y)) << "row " << y;
    }
  }
  EXPECT_GE(read, 40);

  // The run-length picture itself, as drawn above (top row 0 is the file's last row, 69).
  BmpRowReader reader;
  const std::vector<uint8_t> rle8 = RunLengthBands(false);
  ASSERT_EQ(reader.Open(rle8.data(), rle8.size()), BmpError::None);
  AnyRowLog rows;
  rows.width = 5;
  reader.ReadRows(rows, 0, 70);
  const std::vector<uint32_t> blank(5, 0);
  for (int y = 0; y <= 9; ++y) EXPECT_EQ(rows.rows[y], blank) << "past the end, row " << y;
  for (int y = 30; y <= 54; ++y) EXPECT_EQ(rows.rows[y], blank) << "jumped over, row " << y;
  EXPECT_EQ(rows.rows[69], (std::vector<uint32_t>{1, 1, 1, 1, 1}));    // bottom row: y 0, a whole run
  EXPECT_EQ(rows.rows[68], (std::vector<uint32_t>{2, 2, 0, 2, 0}));    // y 1: run, jump, run
  EXPECT_EQ(rows.rows[67], (std::vector<uint32_t>{3, 7, 9, 0, 0}));    // y 2: a literal
  EXPECT_EQ(rows.rows[29], (std::vector<uint32_t>{0, 0, 0, 11, 11}));  // y 40: from column 3
}

// A fault in the last row refuses the whole file before a single row is handed out, so that no
// surface is ever left half written.
TEST(BmpRowReader, AFaultAnywhereRefusesTheFileBeforeAnyRow) {
  BmpBuilder rleOverrun;  // a good bottom row, then a run past the top row's end
  rleOverrun.compression = 1;
  rleOverrun.palette = GreyPalette(4);
  rleOverrun.pixels = {4, 1, 0, 0, 5, 1, 0, 1};
  BmpBuilder rleIndex = rleOverrun;  // the top row names entry 9 of 4
  rleIndex.pixels = {4, 1, 0, 0, 0, 3, 1, 2, 9, 0, 0, 1};
  BmpBuilder shortTable;  // 8 bits, 4 entries: the last pixel of the top row names entry 4
  shortTable.palette = GreyPalette(4);
  shortTable.pixels = {0, 1, 2, 3, 3, 2, 1, 4};
  BmpBuilder nibbles = shortTable;  // 4 bits, 3 entries: the top row's last pixel names entry 3
  nibbles.bits = 4;
  nibbles.palette = GreyPalette(3);
  nibbles.pixels = {0x01, 0x20, 0, 0, 0x21, 0x03, 0, 0};
  const struct {
    const char* name;
    const BmpBuilder& file;
    BmpError error;
  } cases[] = {{"run past the row", rleOverrun, BmpError::BadRle},
               {"literal outside the table", rleIndex, BmpError::BadPixelIndex},
               {"8-bit index outside the table", shortTable, BmpError::BadPixelIndex},
               {"4-bit index outside the table", nibbles, BmpError::BadPixelIndex}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = c.file.Build();
    BmpRowReader reader;
    EXPECT_EQ(reader.Open(bytes.data(), bytes.size()), c.error);
    EXPECT_EQ(DecodeBmp(bytes).error, c.error);
    RowLog log;
    log.width = c.file.width;
    reader.ReadRows(log);
    EXPECT_TRUE(log.order.empty());
  }
}

TEST(BmpReader, InfoReadsHeadersOnly) {
  BmpBuilder file;
  file.palette = GreyPalette(4);
  file.pixels = std::vector<uint8_t>(8, 3);
  const std::vector<uint8_t> bytes = file.Build();
  const BmpDecodeResult info = ReadBmpInfo(bytes.data(), bytes.size());
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.image.width, 4);
  EXPECT_EQ(info.image.height, 2);
  EXPECT_EQ(info.image.bitsPerPixel, 8);
  EXPECT_EQ(info.image.palette.size(), 4u);
  EXPECT_TRUE(info.image.pixels.empty());
}

// A load stop that answers yes from its `bmpStopYesFrom`-th question on, counting them.
int bmpStopQuestions = 0;
int bmpStopYesFrom = 0;
bool CountedBmpStop() { return ++bmpStopQuestions >= bmpStopYesFrom; }
void AskBmpStop(int yesFrom) {
  bmpStopQuestions = 0;
  bmpStopYesFrom = yesFrom;
}

// A read that may stop hands out the rows of the whole read, in the same order, a band of rows
// between two questions; a stop ends it at the next band, the rows after it unread. The pictures are
// as wide as a bitmap may be, so that the bands are a few rows (about a million pixels each).
TEST(BmpRowReader, AStoppableReadGivesTheWholeReadsRowsAndStopsBetweenBands) {
  constexpr int kWidth = 32768, kHeight = 70;
  BmpBuilder rle;  // every row runs of their own colours, the top six rows left out by the end
  rle.width = kWidth;
  rle.height = kHeight;
  rle.compression = 1;
  rle.palette = GreyPalette(16);
  for (int y = 0; y < kHeight - 6; ++y) {
    for (int x = 0; x < kWidth; x += 255) {
      rle.pixels.push_back(static_cast<uint8_t>(std::min(255, kWidth - x)));
      rle.pixels.push_back(static_cast<uint8_t>((y + x / 255) % 16));
    }
    rle.pixels.insert(rle.pixels.end(), {0, 0});
  }
  rle.pixels.insert(rle.pixels.end(), {0, 1});
  BmpBuilder pal8;  // uncompressed, top-down
  pal8.width = kWidth;
  pal8.height = -kHeight;
  pal8.palette = GreyPalette(256);
  for (int i = 0; i < kWidth * kHeight; ++i) pal8.pixels.push_back(static_cast<uint8_t>(i * 7 + i / kWidth));
  for (const BmpBuilder* file : {&rle, &pal8}) {
    SCOPED_TRACE(file == &rle ? "rle8" : "pal8 top-down");
    const std::vector<uint8_t> bytes = file->Build();
    BmpRowReader reader;
    ASSERT_EQ(reader.Open(bytes.data(), bytes.size()), BmpError::None);
    AnyRowLog whole;
    whole.width = kWidth;
    reader.ReadRows(whole);

    AnyRowLog banded;
    banded.width = kWidth;
    AskBmpStop(INT32_MAX);
    EXPECT_TRUE(reader.ReadRows(banded, CountedBmpStop));
    EXPECT_EQ(banded.order, whole.order);
    EXPECT_EQ(banded.rows, whole.rows);
    // A million pixels a band: 32 rows of these, so three bands.
    EXPECT_EQ(bmpStopQuestions, 3);

    AnyRowLog stopped;
    stopped.width = kWidth;
    AskBmpStop(2);
    EXPECT_FALSE(reader.ReadRows(stopped, CountedBmpStop));
    EXPECT_EQ(stopped.order, std::vector<int>(whole.order.begin(), whole.order.begin() + 32));
    for (const auto& [y, row] : stopped.rows) EXPECT_EQ(row, whole.rows.at(y)) << "row " << y;
  }
}

// A file of tens of megabytes is read in chunks with a question between them: a stop ends its
// reading, nothing kept, and its decoding likewise; unasked, it reads whole.
TEST(BmpReader, AStopEndsTheReadingOfALargeFileBetweenItsChunks) {
  BmpBuilder file;
  file.width = 8192;
  file.height = 1024;
  file.bits = 24;
  file.pixels.assign(size_t{8192} * 3 * 1024, 0x40);  // 24 MB: two chunks
  const std::string path = TestTempPath("large_stopped.bmp");
  {
    const std::vector<uint8_t> bytes = file.Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  BmpFileBytes bytes;
  AskBmpStop(1);
  EXPECT_EQ(ReadBmpFileBytes(path, bytes, CountedBmpStop), BmpError::Stopped);
  EXPECT_EQ(bytes.capacity(), 0u);
  EXPECT_EQ(bmpStopQuestions, 1);  // after the first chunk
  AskBmpStop(INT32_MAX);
  EXPECT_EQ(ReadBmpFileBytes(path, bytes, CountedBmpStop), BmpError::None);
  EXPECT_EQ(bytes.size(), std::filesystem::file_size(path));
  // Stopped while its rows are converted: the file read whole (one question between its chunks), the
  // first band of rows converted, and the second not.
  AskBmpStop(3);
  const BmpDecodeResult decoded = LoadBmpFile(path, CountedBmpStop);
  EXPECT_EQ(decoded.error, BmpError::Stopped);
  EXPECT_TRUE(decoded.image.pixels.empty());
  EXPECT_EQ(bmpStopQuestions, 3);
  std::filesystem::remove(path);
}

}  // namespace

namespace {

TEST(BmpReader, GamePathsAreFoundThroughTheFileLayer) {
  const std::filesystem::path folder = TestTempDir() / "bmp_game_file";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "BMP");
  BmpBuilder file;
  file.palette = GreyPalette(4);
  file.pixels = std::vector<uint8_t>(8, 2);
  const std::vector<uint8_t> bytes = file.Build();
  std::ofstream(folder / "BMP" / "TITLE.BMP", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  // A Windows path in another case, with backslashes.
  std::string gamePath = folder.string() + "\\bmp\\Title.bmp";
  const BmpDecodeResult result = LoadBmpGameFile(gamePath);
  ASSERT_TRUE(result.ok()) << BmpErrorName(result.error);
  EXPECT_EQ(result.image.PixelAt(3, 1), Grey(2));
  EXPECT_EQ(LoadBmpGameFile(folder.string() + "\\bmp\\Missing.bmp").error, BmpError::FileUnreadable);
  std::filesystem::remove_all(folder);
}

}  // namespace
