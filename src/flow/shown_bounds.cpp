#include "flow/shown_bounds.h"

#include "core/log.h"
#include "flow/flow_stage.h"
#include "flow/mes_window.h"

bool RoomForMesWindow(cFlowStage& stage) {
  int64_t pixels = 0, textBytes = 0;
  for (const cMesWindow& window : stage.m_MesWindows) {
    if (window.m_lpSurface) pixels += int64_t{window.m_nWidth} * window.m_nHeight;
    textBytes += static_cast<int64_t>(window.m_strSource.size() + window.m_strText.size());
  }
  const size_t count = stage.m_MesWindows.size();
  if (count < kMaxMesWindows && pixels < kMaxMesWindowPixels && textBytes < kMaxMesWindowTextBytes) return true;
  if (!stage.m_bMesWindowBoundSaid) {
    stage.m_bMesWindowBoundSaid = 1;
    LogPrintf("%zu message windows holding %lld pixels and %lld bytes of text: a new message is not shown", count,
              static_cast<long long>(pixels), static_cast<long long>(textBytes));
  }
  return false;
}

bool RoomForPicture(cFlowStage& stage, const DDSURFACEDATA* replaced) {
  int64_t pixels = 0;
  for (const DDSURFACEDATA& surface : stage.m_PictureSurfaces) {
    if (&surface != replaced) pixels += int64_t{surface.nWidth} * surface.nHeight;
  }
  size_t count = stage.m_Pictures.size();
  if (replaced && count > 0) --count;
  if (count < kMaxShownPictures && pixels < kMaxShownPicturePixels) return true;
  if (!stage.m_bPictureBoundSaid) {
    stage.m_bPictureBoundSaid = 1;
    LogPrintf("%zu pictures shown holding %lld pixels: a new picture is not shown", count,
              static_cast<long long>(pixels));
  }
  return false;
}

namespace {

bool RoomForShownCmd(cFlowStage& stage, size_t shownNow, const char* what) {
  cShownInFrame& frame = stage.m_ShownInFrame;
  if (frame.nFrame != stage.m_nFrameCount) frame = cShownInFrame{stage.m_nFrameCount, 0, frame.bRefusalSaid};
  const int64_t work = 1 + static_cast<int64_t>(shownNow);
  if (work <= kMaxShownWorkPerFrame - frame.nWork) {
    frame.nWork += work;
    return true;
  }
  if (!frame.bRefusalSaid) {
    frame.bRefusalSaid = 1;
    LogPrintf(
        "frame %d: the message and picture commands looked through %lld windows and pictures, as many as "
        "a frame may: a %s command does nothing",
        stage.m_nFrameCount, static_cast<long long>(frame.nWork), what);
  }
  return false;
}

}  // namespace

bool RoomForMessageCmd(cFlowStage& stage) { return RoomForShownCmd(stage, stage.m_MesWindows.size(), "message"); }

bool RoomForPictureCmd(cFlowStage& stage) { return RoomForShownCmd(stage, stage.m_Pictures.size(), "picture"); }
