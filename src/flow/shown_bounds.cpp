#include "flow/shown_bounds.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "core/log.h"
#include "flow/effect_obj.h"
#include "flow/flow_stage.h"
#include "flow/mes_window.h"
#include "media/graphics/surface_data.h"

int64_t MesWindowPixels(const cMesWindow& window) {
  // The surface as made: a numbered window shown again with another text keeps its surface.
  return window.m_lpSurface ? int64_t{window.m_lpSurface->nWidth} * window.m_lpSurface->nHeight : 0;
}

int64_t MesWindowTextBytes(const cMesWindow& window) {
  return static_cast<int64_t>(window.m_strSource.size() + window.m_strText.size());
}

namespace {

// Says a refusal in the report log, the first time only: `said` remembers it (a stage, or a frame,
// may refuse millions of times).
void ReportOnce(int32_t& said, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportOnce(int32_t& said, const char* format, ...) {
  if (said) return;
  said = 1;
  va_list args;
  va_start(args, format);
  const std::string text = FormatBounded(kLogBufferSize, format, args);
  va_end(args);
  LogPrintf("%s", text.c_str());
}

}  // namespace

bool RoomForMesWindow(cFlowStage& stage) {
  const size_t count = stage.m_MesWindows.size();
  const cMesWindowsHeld& held = stage.m_MesWindowsHeld;
  if (count < kMaxMesWindows && held.nPixels < kMaxMesWindowPixels && held.nTextBytes < kMaxMesWindowTextBytes)
    return true;
  ReportOnce(stage.m_bMesWindowBoundSaid,
             "%zu message windows holding %lld pixels and %lld bytes of text: a new message is not shown", count,
             static_cast<long long>(held.nPixels), static_cast<long long>(held.nTextBytes));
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
  ReportOnce(stage.m_bPictureBoundSaid, "%zu pictures shown holding %lld pixels: a new picture is not shown", count,
             static_cast<long long>(pixels));
  return false;
}

bool RoomForItemMesWindow(cFlowStage& stage) {
  const size_t count = stage.m_MesWindows.size();
  if (count < kMaxMesWindows) return true;
  ReportOnce(stage.m_bMesWindowBoundSaid, "%zu message windows: the picture of a taken item is not shown", count);
  return false;
}

namespace {

// The frame's counts, renewed when a new frame begins (the report stays said).
cShownInFrame& ShownInFrame(cFlowStage& stage) {
  cShownInFrame& frame = stage.m_ShownInFrame;
  if (frame.nFrame != stage.m_nFrameCount) frame = cShownInFrame{stage.m_nFrameCount, 0, 0, -1, frame.bRefusalSaid};
  return frame;
}

bool RoomForShownCmd(cFlowStage& stage, int64_t work, const char* what) {
  cShownInFrame& frame = ShownInFrame(stage);
  if (work <= kMaxShownWorkPerFrame - frame.nWork) {
    frame.nWork += work;
    return true;
  }
  ReportOnce(frame.bRefusalSaid,
             "frame %d: the message and picture commands looked through %lld windows and pictures, as many as a "
             "frame may: a %s command does nothing",
             stage.m_nFrameCount, static_cast<long long>(frame.nWork), what);
  return false;
}

}  // namespace

bool RoomForMessageCmd(cFlowStage& stage, size_t textBytes) {
  const int64_t work = 1 + static_cast<int64_t>(stage.m_MesWindows.size()) + static_cast<int64_t>(textBytes);
  return RoomForShownCmd(stage, work, "message");
}

bool RoomForPictureCmd(cFlowStage& stage) {
  return RoomForShownCmd(stage, 1 + static_cast<int64_t>(stage.m_Pictures.size()), "picture");
}

bool RoomForEffect(cFlowStage& stage, int64_t scriptSteps) {
  cShownInFrame& frame = ShownInFrame(stage);
  if (frame.nEffectStepsHeld < 0) {
    // Once a frame (the effects end only when drawn): a frame may start millions of effects.
    frame.nEffectStepsHeld = 0;
    for (const cEffectObj& effect : stage.m_Effects) {
      for (const auto& anim : effect.m_Anim.m_aAnims) frame.nEffectStepsHeld += static_cast<int64_t>(anim.size());
    }
  }
  const int64_t steps = std::max<int64_t>(scriptSteps, 0);
  const int64_t work = 1 + steps;
  const size_t count = stage.m_Effects.size();
  if (count < kMaxStageEffects && work <= kMaxEffectWorkPerFrame - frame.nEffectWork &&
      steps <= kMaxEffectStepsHeld - frame.nEffectStepsHeld) {
    frame.nEffectWork += work;
    frame.nEffectStepsHeld += steps;
    return true;
  }
  ReportOnce(stage.m_bEffectBoundSaid,
             "frame %d: %zu effects running holding %lld steps, %lld steps of effects started in the frame: an "
             "effect is not started",
             stage.m_nFrameCount, count, static_cast<long long>(frame.nEffectStepsHeld),
             static_cast<long long>(frame.nEffectWork));
  return false;
}

void ForgetEffectStepsHeld(cFlowStage& stage) { ShownInFrame(stage).nEffectStepsHeld = -1; }

void StartMesWindowsDraw(cFlowStage& stage) { stage.m_MesWindowsDrawn.nRefreshWork = 0; }

bool RoomToRefreshMesWindow(cFlowStage& stage, size_t sourceBytes) {
  cMesWindowsDrawn& drawn = stage.m_MesWindowsDrawn;
  if (drawn.nRefreshWork < kMaxMesRefreshWorkPerDraw) {
    drawn.nRefreshWork += static_cast<int64_t>(sourceBytes);
    return true;
  }
  ReportOnce(drawn.bRefreshRefusalSaid,
             "frame %d: refreshed message windows formatted and rendered %lld bytes and pixels, as many as a drawn "
             "frame may: the others keep their text until a later frame",
             stage.m_nFrameCount, static_cast<long long>(drawn.nRefreshWork));
  return false;
}

void CountMesWindowRendered(cFlowStage& stage, int64_t pixels) { stage.m_MesWindowsDrawn.nRefreshWork += pixels; }

bool RoomToChangeMesWindow(cFlowStage& stage, const cMesWindow& window, int64_t pixels, int64_t textBytes) {
  const cMesWindowsHeld& held = stage.m_MesWindowsHeld;
  const int64_t otherPixels = held.nPixels - MesWindowPixels(window);
  const int64_t otherTextBytes = held.nTextBytes - MesWindowTextBytes(window);
  // A change that holds no more always fits: a window already past the bounds may still shrink.
  const bool pixelsFit = pixels <= MesWindowPixels(window) || otherPixels + pixels <= kMaxMesWindowPixels;
  const bool textFits = textBytes <= MesWindowTextBytes(window) || otherTextBytes + textBytes <= kMaxMesWindowTextBytes;
  if (pixelsFit && textFits) return true;
  ReportOnce(stage.m_MesWindowsDrawn.bGrowthRefusalSaid,
             "frame %d: message windows holding %lld pixels and %lld bytes of text: a refreshed window that would "
             "grow keeps its size, its text cut to it",
             stage.m_nFrameCount, static_cast<long long>(held.nPixels), static_cast<long long>(held.nTextBytes));
  return false;
}
