#pragma once
// Large pictures made where they are read: a picture read from a file into a surface of many
// megabytes keeps its file and has its rows converted only when they are first read
// (gfx::Surface::MakeRowsWhenRead), so that a stage whose background layers show eight pictures of
// 8192 x 8192 writes, for its first frame, the rows of each that the screen shows and leaves the
// rest of their memory untouched: first writes to fresh memory are what such pictures cost, far
// more than decoding them.
#include <cstdint>
#include <memory>

#include "media/graphics/bitmap_file.h"
#include "platform/bmp/bmp_rows.h"
#include "platform/gfx/surface.h"

// Whether a picture read from `file` into a surface of `surfaceBytes` is made when read: a surface
// of DDRowsWhenReadBytes() or more, a file of at most half as many bytes (it is held until every row
// is made), and no pacer on the calling thread (a picture made at a pace is made row by row).
bool DDMakesRowsWhenRead(const cBitmapFile& file, int64_t surfaceBytes);
// The least surface a picture is made when read in: gfx::kClearedWhenWrittenBytes, 16 MB (a picture
// of four screens and more at 32 bits a pixel, which the games' ordinary pictures are not) unless
// set; 0 (tests) makes every picture so, whatever its file holds.
int64_t DDRowsWhenReadBytes();
void DDSetRowsWhenReadBytes(int64_t bytes);

// Hands the bitmap's rows to `sink`, which writes them into `surface`: at once (unless the run
// closes meanwhile: RunClosing is asked between bands of rows, and the rest left unwritten), or, when
// `rowsWhenRead` holds the file the bitmap was read from, when the surface's rows are first read (the
// surface then holds the file and the sink until every row is made).
void GiveBitmapRows(gfx::Surface* surface, const BmpRowReader& bitmap, std::unique_ptr<BmpRowSink> sink,
                    std::unique_ptr<cBitmapFile>* rowsWhenRead);
