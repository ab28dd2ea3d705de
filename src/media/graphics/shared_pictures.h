#pragma once
// Pictures made from files, held once for the whole game: every record made through
// DDCreateSharedSurfaceFromFile for one file (under any of its names) and one way of making it
// (transparency, depth, memory, mirroring, drawing mode, transparent colour) draws from the same
// surface, decoded and converted once, as the sound files share their samples. The database's
// picture lists, the stage's background layers and the pictures flows show are made so; nothing
// draws into them or changes them after they are made, so one record's use never reaches another.
//
// A picture no record uses any more stays held until the game lets go of unused pictures (a stage
// scene's end) or room is needed for another: a picture shown again soon costs no decoding. What the
// held pictures take is charged through the hooks (the stage's memory ledger); a picture that does
// not fit, even once the unused ones went, is refused like a broken file.
#include <cstdint>

#include "media/graphics/surface_data.h"

// Where the bytes of held pictures are charged. Without hooks every picture fits.
struct cPictureMemoryHooks {
  // Whether `bytes` more fit, nothing charged.
  bool (*fits)(int64_t bytes) = nullptr;
  // Charges `bytes` for the picture of `path`; false refuses it (the hook reports the refusal).
  bool (*take)(int64_t bytes, const char* path) = nullptr;
  // Gives back bytes of pictures let go.
  void (*give)(int64_t bytes) = nullptr;
};
// Installs the hooks; returns the ones they replace.
cPictureMemoryHooks SetPictureMemoryHooks(const cPictureMemoryHooks& hooks);

// Makes lpSD (zeroed, or released) a record of the picture of `path`, as DDCreateSurfaceFromFile
// makes one without reuse, drawing from the held picture when there is one. Returns that function's
// codes; DDSFF_LOADIMAGE_ERR also when the picture does not fit the memory hooks. In Direct3D mode an
// alias record (bAlias) takes its size from a held picture of the file when there is one.
int DDCreateSharedSurfaceFromFile(DDSURFACEDATA* lpSD, const char* path, int bColorKey, int bpp, int memoryType,
                                  int memoryKind, int bAlias, int mirrorX, int mirrorY);
// Whether the picture of `path`, made this way, is held (making a record of it decodes nothing).
bool DDSharedPictureHeld(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                         int mirrorY);
// The pixels a record of the picture of `path`, made this way, will have: the held picture's, else
// what the file's headers say (0 when they cannot be read), known before anything is decoded.
int64_t DDSharedPicturePixels(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                              int mirrorY);
// A picture too large to decode in one frame is made at a pace instead: started here (read, checked
// and its surface made; charged to the hooks as a picture made at once is), its rows decoded by
// DDAdvanceSharedPictures over the frames after, held once whole, when DDCreateSharedSurfaceFromFile
// makes records of it at once. Returns that function's codes: 0 when started, or already being made
// or held; a file that cannot be made, or does not fit, fails at once.
int DDStartSharedPicture(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                         int mirrorY);
// Whether the picture of `path`, made this way, is being made at a pace.
bool DDSharedPictureMaking(const char* path, int bColorKey, int bpp, int memoryType, int memoryKind, int mirrorX,
                           int mirrorY);
// Decodes rows of the pictures being made, the oldest first, of `pixels` at most in all (a row is
// decoded whole or waits); those made whole are held. Returns the pixels of the rows decoded.
int64_t DDAdvanceSharedPictures(int64_t pixels);
// Gives up the pictures being made, giving their bytes back (a stage set up afresh, the display's
// end).
void DDGiveUpSharedPictureMakings();
int DDSharedPictureMakingCount();
// The size the headers of the picture file of `path` say it has; false when they cannot be read.
bool DDPictureFileSize(const char* path, int& width, int& height);
// Lets go of the held pictures no record uses, giving their bytes back (the pictures being made stay).
void DDReleaseUnusedSharedPictures();
// Lets go of every held picture, and gives up those being made (the display's end); records drawing
// from them keep their pixels.
void DDReleaseSharedPictures();
// The record draws from a held picture: one user fewer. Called by DDReleaseSurface.
void DDForgetSharedPictureUser(const DDSURFACEDATA* lpSD);
// Pictures held and the bytes they take (tests, reports).
int DDSharedPictureCount();
int64_t DDSharedPictureBytes();
