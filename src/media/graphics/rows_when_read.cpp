#include "media/graphics/rows_when_read.h"

#include <algorithm>
#include <utility>

#include "core/thread.h"

namespace {

// The surfaces whose memory stays untouched until written.
int64_t s_nRowsWhenReadBytes = static_cast<int64_t>(gfx::kClearedWhenWrittenBytes);

// A surface's rows made from the file when read: the sink converts them into the surface.
class cBitmapLaterRows final : public gfx::LaterRows {
 public:
  cBitmapLaterRows(std::unique_ptr<cBitmapFile> file, std::unique_ptr<BmpRowSink> sink)
      : m_file(std::move(file)), m_sink(std::move(sink)) {}
  void MakeRows(int top, int bottom) override { m_file->Rows().ReadRows(*m_sink, top, bottom); }

 private:
  std::unique_ptr<cBitmapFile> m_file;
  std::unique_ptr<BmpRowSink> m_sink;
};

}  // namespace

bool DDMakesRowsWhenRead(const cBitmapFile& file, int64_t surfaceBytes) {
  if (CurrentBmpRowPacer() != nullptr) return false;
  if (s_nRowsWhenReadBytes == 0) return true;
  return surfaceBytes >= s_nRowsWhenReadBytes && static_cast<int64_t>(file.Bytes()) <= surfaceBytes / 2;
}

int64_t DDRowsWhenReadBytes() { return s_nRowsWhenReadBytes; }

void DDSetRowsWhenReadBytes(int64_t bytes) { s_nRowsWhenReadBytes = bytes; }

void GiveBitmapRows(gfx::Surface* surface, const BmpRowReader& bitmap, std::unique_ptr<BmpRowSink> sink,
                    std::unique_ptr<cBitmapFile>* rowsWhenRead) {
  if (!rowsWhenRead || !*rowsWhenRead) {
    // A picture of hundreds of megabytes converts for a while: it gives way to a closing run and is
    // left part made, not failed (a failed picture is reported as a fault of the game's file); the
    // run ends before it is shown.
    bitmap.ReadRows(*sink, RunClosing);
    return;
  }
  const int rows = std::min(bitmap.Height(), surface->Height());
  surface->MakeRowsWhenRead(std::make_unique<cBitmapLaterRows>(std::move(*rowsWhenRead), std::move(sink)), rows);
}
