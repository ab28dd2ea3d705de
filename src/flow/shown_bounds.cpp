#include "flow/shown_bounds.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "core/log.h"
#include "flow/effect_obj.h"
#include "flow/flow_stage.h"
#include "flow/mes_window.h"
#include "flow/screen_picture.h"
#include "media/graphics/font.h"
#include "media/graphics/surface.h"
#include "media/graphics/surface_data.h"
#include "objects/heap_bytes.h"
#include "objects/stage_memory.h"

int64_t MesWindowPixels(const cMesWindow& window) {
  // The surface as made: a numbered window shown again with another text keeps its surface.
  return window.m_lpSurface ? int64_t{window.m_lpSurface->nWidth} * window.m_lpSurface->nHeight : 0;
}

int64_t MesWindowTextBytes(const cMesWindow& window) { return MesTextsBytes(window.m_strSource, window.m_strText); }

int64_t MesTextsBytes(const cSharedText& source, const cSharedText& shown) {
  const bool heldOnce = source.Identity() == shown.Identity();
  return static_cast<int64_t>(source.size() + (heldOnce ? 0 : shown.size()));
}

namespace {

// A text surface of the message pool as the allocator hands it out: its record and descriptor in
// the pool's lists, the back end's record of it, the surface object and its pixels at 4 bytes.
int64_t MesSurfaceBytes(int64_t pixels) {
  return ListNodeBytes<DDSURFACEDATA>() + ListNodeBytes<DDSURFACEINFO>() + HeapChunkBytes(sizeof(DDRAWSURFACEDATA)) +
         HeapChunkBytes(sizeof(gfx::Surface)) + HeapChunkBytes(static_cast<size_t>(pixels) * 4);
}

}  // namespace

int64_t MesWindowBytes(int64_t pixels, int64_t textBytes) {
  int64_t bytes = ListNodeBytes<cMesWindow>() + textBytes;
  if (pixels > 0) bytes += MesSurfaceBytes(pixels);
  return bytes;
}

int64_t MesWindowBytes(const cMesWindow& window) {
  return MesWindowBytes(MesWindowPixels(window), MesWindowTextBytes(window));
}

int64_t ShownPictureBytes(const DDSURFACEDATA& surface) {
  return static_cast<int64_t>(sizeof(cScreenPicture) + sizeof(DDSURFACEDATA) + sizeof(DDSURFACEINFO)) +
         int64_t{surface.nWidth} * surface.nHeight * 4;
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

bool RoomForMesWindow(int64_t bytes) { return AskStageMemory(bytes, "a message window"); }

bool RoomForPicture(int64_t bytesMore) { return AskStageMemory(bytesMore, "a picture shown by a flow"); }

bool RoomForItemMesWindow() { return AskStageMemory(MesWindowBytes(0, 0), "the rising picture of a taken item"); }

namespace {

// The stage's set-up runs as frame 0.
constexpr int32_t kFrameCountAtSetup = 0;

// The width in dots of the characters of a text a window shows at most: each line's as far as the
// largest surface's width, a character the message font's cell (or character) wide.
int64_t ShownDots(const std::string& text) {
  int largestWidth = 0, largestHeight = 0;
  DDLargestSurfaceSize(&largestWidth, &largestHeight);
  const int64_t charWidth = std::max({g_Font[1].m_nCellWidth, g_Font[1].m_nCharWidth, 1});
  const int64_t lines = std::count(text.begin(), text.end(), '\n') + 1;
  return std::min(static_cast<int64_t>(text.size()) * charWidth, lines * largestWidth);
}

// The frame's counts, renewed when a new frame begins (the report stays said).
cShownInFrame& ShownInFrame(cFlowStage& stage) {
  cShownInFrame& frame = stage.m_ShownInFrame;
  if (frame.nFrame != stage.m_nFrameCount) frame = cShownInFrame{stage.m_nFrameCount, 0, 0, frame.bRefusalSaid};
  return frame;
}

bool RoomForShownCmd(cFlowStage& stage, int64_t work, const char* what) {
  cShownInFrame& frame = ShownInFrame(stage);
  const int64_t bound = stage.m_nFrameCount == kFrameCountAtSetup ? kMaxShownWorkAtSetup : kMaxShownWorkPerFrame;
  if (work <= bound - frame.nWork) {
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

bool RoomForMessageCmd(cFlowStage& stage, const std::string& text, bool formatted) {
  const int64_t bytes = static_cast<int64_t>(text.size());
  const int64_t textWork = bytes / (formatted ? 1 : kPlainTextBytesPerWork) + ShownDots(text) * kShownDotWork;
  const int64_t work = 1 + static_cast<int64_t>(stage.m_MesWindows.size()) + textWork;
  return RoomForShownCmd(stage, work, "message");
}

bool RoomForPictureCmd(cFlowStage& stage) {
  return RoomForShownCmd(stage, 1 + static_cast<int64_t>(stage.m_Pictures.size()), "picture");
}

bool RoomForEffect(cFlowStage& stage, int64_t scriptSteps) {
  cShownInFrame& frame = ShownInFrame(stage);
  const int64_t steps = std::max<int64_t>(scriptSteps, 0);
  const int64_t work = 1 + steps;
  if (work > kMaxEffectWorkPerFrame - frame.nEffectWork) {
    ReportOnce(stage.m_bEffectBoundSaid,
               "frame %d: effects copying %lld steps of their frame scripts started in the frame, as many as a "
               "frame may: an effect is not started",
               stage.m_nFrameCount, static_cast<long long>(frame.nEffectWork));
    return false;
  }
  if (!AskStageMemory(EffectBytesFor(steps), "an effect")) return false;
  frame.nEffectWork += work;
  return true;
}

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

bool RoomToChangeMesWindow(const cMesWindow& window, int64_t pixels, int64_t textBytes) {
  // A change that holds no more always fits: a window may still shrink when the ledger is full.
  const int64_t more = MesWindowBytes(pixels, textBytes) - window.m_Memory.Bytes();
  return more <= 0 ||
         AskStageMemory(more, "a refreshed message window's growth (the window keeps its size, its text cut to it)");
}
