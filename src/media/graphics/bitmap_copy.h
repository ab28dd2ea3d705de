#pragma once
// Bitmap pixels into surfaces: the DirectDraw copy with conversion and mirroring, the Direct3D
// mirrored sheet, the mirrored source lookup of alias slots and the palette-index map.
#include <cstdint>
#include <memory>

#include "media/graphics/bitmap_file.h"
#include "media/graphics/surface_data.h"
#include "platform/bmp/bmp_rows.h"

// Reads the picture of `path` into the record's DirectDraw surface (a large one made where it is
// read, rows_when_read.h).
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* path, int bpp, int bPalMap, int mirrorX, int mirrorY);
// The same for a bitmap already read and checked (`path` is the one it was read from). With `file`
// holding the file `bitmap` was read from, a large picture is made where it is read and the surface
// takes the file.
bool CopyBitmapRows(DDSURFACEDATA* lpSD, const BmpRowReader& bitmap, const char* path, int bpp, int bPalMap,
                    int mirrorX, int mirrorY, std::unique_ptr<cBitmapFile>* file = nullptr);
bool CreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpTemp, int mirrorX, int mirrorY);
bool DDReloadSurface(DDSURFACEDATA* lpSD, int bpp);
int DDCheckBitmapSize(int* pbTooLarge, const char* path, int width, int height);
int DDBuildPaletteMap(uint8_t** ppMap, DDSURFACEDATA* lpSD);
void DDMirrorSource(DDSURFACEDATA* lpSD, int& sx, int& sy, int& sw, int& sh);
