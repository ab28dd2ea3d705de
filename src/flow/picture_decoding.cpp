#include "flow/picture_decoding.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "core/thread.h"
#include "flow/flow_stage.h"
#include "media/graphics/display.h"
#include "media/graphics/shared_pictures.h"
#include "media/graphics/surface.h"
#include "platform/bmp/bmp_reader.h"

// A share always holds a whole row of the widest bitmap: every file is decoded in time.
static_assert(kPicturePixelsDecodedPerFrame >= kBmpMaxDimension);

namespace {

// Picture commands make their records colour-keyed at the display's depth, without mirroring.
int StartMaking(const char* file) { return DDStartSharedPicture(file, 1, g_nDisplayBpp, 0, 0, 0, 0); }
bool Held(const char* file) { return DDSharedPictureHeld(file, 1, g_nDisplayBpp, 0, 0, 0, 0); }
bool Making(const char* file) { return DDSharedPictureMaking(file, 1, g_nDisplayBpp, 0, 0, 0, 0); }

// A waiting record's picture is whole: the record draws from it, with the size it was shown with.
void TakeDecoded(DDSURFACEDATA& surface) {
  char path[sizeof surface.szPath];
  std::memcpy(path, surface.szPath, sizeof path);
  DDInitSurfaceData(&surface);
  if (DDCreateSharedSurfaceFromFile(&surface, path, 1, g_nDisplayBpp, 0, 0, 0, 0, 0) == 0) return;
  DDReleaseSurface(&surface);
  // A load that a close cut short is no damaged file.
  if (!RunClosing()) LogPrintf("%s 読み込み失敗！", path);
}

}  // namespace

bool RoomToDecodePictureAtOnce(cFlowStage& stage, int64_t pixels) {
  cPictureDecoding& decoding = stage.m_PictureDecoding;
  if (pixels > decoding.nLeft) return false;
  decoding.nLeft -= pixels;
  decoding.nDecoded += pixels;
  return true;
}

bool StartPictureDecoding(cFlowStage& stage, DDSURFACEDATA& surface, const std::string& file, int width, int height) {
  cPictureDecoding& decoding = stage.m_PictureDecoding;
  // Started now while the frame has a share left (the file is read and checked now, as it is when
  // decoded at once); otherwise by the frame's draw.
  if (decoding.nLeft > 0 && StartMaking(file.c_str()) != 0) {
    LogPrintf("%s 読み込み失敗！", file.c_str());
    return false;
  }
  DDInitSurfaceData(&surface);
  std::strncpy(surface.szPath, file.c_str(), sizeof surface.szPath - 1);
  surface.nWidth = surface.nTexWidth = width;
  surface.nHeight = surface.nTexHeight = height;
  ++decoding.nWaiting;
  return true;
}

bool PictureWaitsForDecoding(const DDSURFACEDATA& surface) {
  return !surface.lpDT && !surface.lpDD && surface.szPath[0] != '\0';
}

void StepPictureDecoding(cFlowStage& stage) {
  cPictureDecoding& decoding = stage.m_PictureDecoding;
  const int makingBefore = DDSharedPictureMakingCount();
  if (makingBefore > 0) {
    const int64_t decoded = DDAdvanceSharedPictures(decoding.nLeft);
    decoding.nLeft -= decoded;
    decoding.nDecoded += decoded;
  }
  decoding.nMostDecoded = std::max(decoding.nMostDecoded, decoding.nDecoded);
  // Said for each frame that made pictures whole, with the most a frame decoded so far: what a
  // frame's share bounds is seen from outside.
  if (const int whole = makingBefore - DDSharedPictureMakingCount(); whole > 0) {
    LogPrintf("frame %d: %d picture(s) decoded at a pace made whole; a frame decoded %lld pixels at most",
              stage.m_nFrameCount, whole, static_cast<long long>(decoding.nMostDecoded));
  }
  if (decoding.nWaiting > 0) {
    int32_t waiting = 0;
    for (DDSURFACEDATA& surface : stage.m_PictureSurfaces) {
      if (!PictureWaitsForDecoding(surface)) continue;
      if (Held(surface.szPath)) {
        TakeDecoded(surface);
        continue;
      }
      ++waiting;
      // A making its command did not start (its frame had no share left) is started by this draw,
      // and decoded from the next frame on.
      if (Making(surface.szPath) || StartMaking(surface.szPath) == 0) continue;
      if (!decoding.bFailureSaid) LogPrintf("%s 読み込み失敗！", surface.szPath);
      decoding.bFailureSaid = 1;
      surface.szPath[0] = '\0';  // waits no more: the picture stays without pixels
      --waiting;
    }
    decoding.nWaiting = waiting;
  }
  decoding.nLeft = kPicturePixelsDecodedPerFrame;
  decoding.nDecoded = 0;
}

void ResetPictureDecoding(cFlowStage& stage) {
  DDGiveUpSharedPictureMakings();
  stage.m_PictureDecoding = cPictureDecoding();
}
