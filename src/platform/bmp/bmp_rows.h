// Row-by-row decoding of a Windows bitmap: the picture is checked whole first (its size against the
// file, every run and jump, every colour index), then handed out a row at a time, as colour-table
// indexes or as 0xFFRRGGBB pixels, so that a caller converts it straight into its own pixel format
// without a copy of the whole picture. The whole-picture decoder (bmp_reader.h) is made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bmp/bmp_headers.h"
#include "platform/load_stop.h"

// Takes the rows of a bitmap. Each row comes once, in the file's order (bottom row first unless the
// file is top-down), with its number counted from the top. The pointers hold only for the call.
class BmpRowSink {
 public:
  virtual ~BmpRowSink() = default;
  // A row of a picture of 8 bits or fewer: one colour-table index a pixel, each inside the table.
  // Pixels a run-length picture leaves undefined (jumps, an early end) are index 0.
  virtual void IndexRow(int y, const uint8_t* indexes) = 0;
  // A row of a true-colour picture: one 0xFFRRGGBB pixel a pixel (opaque, as a bitmap is).
  virtual void PixelRow(int y, const uint32_t* pixels) = 0;
  // A row of a 32-bit picture with the usual colour masks as the file holds it: 0x??RRGGBB words,
  // little-endian, the top byte whatever the file has, not necessarily aligned. A sink that never
  // looks at the top byte takes the row here in one pass and answers true; otherwise (the default)
  // the row comes to PixelRow made opaque.
  virtual bool RawPixelRow(int y, const uint8_t* pixels) {
    (void)y;
    (void)pixels;
    return false;
  }
};

// Paces the rows the calling thread reads (ReadRows asks it before handing each row to a sink): a
// picture made over several frames sets one on the thread that makes it, which pauses there until
// its next frame. False drops the row unread by the sink, and every row after it: the making was
// given up, and the reader runs to its end at once.
class BmpRowPacer {
 public:
  virtual bool BeforeRow(int pixels) = 0;

 protected:
  ~BmpRowPacer() = default;
};
// Sets the calling thread's pacer (nullptr: none, rows come at once); returns the one it replaces.
BmpRowPacer* SetBmpRowPacer(BmpRowPacer* pacer);
// The calling thread's pacer, or nullptr.
BmpRowPacer* CurrentBmpRowPacer();

// How far apart the places are that the row reader notes in run-length data to start a walk from.
inline constexpr int kBmpRowsBetweenResumes = 16;

class BmpRowReader {
 public:
  // Reads the headers and checks all the pixel data of the bitmap in [data, data + size), which must
  // stay there while rows are read. Refused with the error the whole-picture decoder gives; once it
  // answers BmpError::None, reading the rows cannot fail.
  BmpError Open(const uint8_t* data, size_t size);

  int Width() const { return m_layout.width; }
  int Height() const { return m_layout.height; }
  int BitsPerPixel() const { return m_layout.bitsPerPixel; }
  bool TopDown() const { return m_layout.topDown; }
  bool IsPalettised() const { return m_layout.bitsPerPixel <= 8; }
  // The colour table as read (files of 8 bits or fewer; may hold fewer than 2^bits entries).
  const std::vector<BmpColour>& Palette() const { return m_palette; }

  // Hands every row to `sink` (after an Open that succeeded; otherwise nothing), through the calling
  // thread's pacer when it has one.
  void ReadRows(BmpRowSink& sink) const;
  // The same rows in bands of about a million pixels, with a look at `stop` before each: false, the
  // rows after the band stay unread, once it asks. A paced read (the thread has a pacer) is paced
  // instead, as above.
  bool ReadRows(BmpRowSink& sink, tLoadStop stop) const;
  // Hands only the rows numbered top .. bottom - 1 (counted from the top, cut to the picture) to
  // `sink`, in the file's order, without a pacer: the same rows ReadRows gives them, whatever was
  // read before. Run-length data is walked from the nearest place a row starts that Open noted (one
  // every kBmpRowsBetweenResumes rows), so a few rows cost a few rows' walk wherever they lie.
  void ReadRows(BmpRowSink& sink, int top, int bottom) const;

 private:
  // Where the walk over run-length data stands: the next byte, the column, and the row counted from
  // the bottom.
  struct RleCursor {
    size_t pos = 0;
    int x = 0;
    int y = 0;
  };

  BmpError CheckUncompressed() const;
  // The file's rows first .. end - 1 (0 is the first row stored), whatever the compression.
  void ReadStoredRows(BmpRowSink& sink, int first, int end) const;
  // The file's rows first .. end - 1, in the file's order (0 is the first row stored).
  void ReadUncompressed(BmpRowSink& sink, int first, int end) const;
  // Walks the run-length data from `from` (the cursor noted for row `fromRow`, or the start for row
  // 0) up to row `end` (rows counted from the bottom), handing the rows from `firstOut` on to `sink`
  // when kWrite; without kWrite it checks the data and notes in `resumes` where every
  // kBmpRowsBetweenResumes-th row starts.
  template <bool kWrite>
  BmpError WalkRunLengths(BmpRowSink* sink, uint8_t* row, RleCursor from, int fromRow, int firstOut, int end,
                          std::vector<RleCursor>* resumes) const;

  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  bool m_open = false;
  BmpLayout m_layout;
  std::vector<BmpColour> m_palette;
  // Run-length data: the walk's cursor as it reached row k * kBmpRowsBetweenResumes (from the bottom).
  std::vector<RleCursor> m_resumes;
};
