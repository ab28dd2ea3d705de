// Setting up a message window: its values, its formatted and measured text and its surface in the
// stage's message surface pool; finding a window again by its handle; the rising item picture.
#include "flow/mes_window.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/containers.h"
#include "core/log.h"
#include "flow/flow_stage.h"
#include "flow/shown_bounds.h"
#include "media/graphics/blit.h"
#include "media/graphics/display.h"
#include "media/graphics/font.h"
#include "media/graphics/surface.h"
#include "media/graphics/surface_table.h"
#include "objects/chara_base.h"

namespace {

// Life of the rising item picture, in frames.
constexpr int kItemMesLife = 30;

// Text surfaces go to system memory when less than a fifth of the video memory is free.
int MesSurfaceMemoryKind() {
  if (!lpDTCon) return DTMEMORYTYPE_VIDEO_RT;
  int total = 0, free = 0;
  GetVideoMemoryMB(&total, &free);
  return free * 5 < total ? DTMEMORYTYPE_SYSTEM : DTMEMORYTYPE_VIDEO_RT;
}

// A text surface is drawn (RenderMesText) as soon as it is made, which fills it whole first.
constexpr eNewSurfaceStart kMesSurfaceStart = eNewSurfaceStart::kFilledByMaker;

// Whether a window of these values offers choices: only one closed by a key does.
int32_t OffersChoices(const MESWINDOWARGS& args) { return args.nCloseMode == 0 ? args.bChoices : 0; }

// The text a window of these values shows, formatted from `text` (the values' own), and for the
// kinds that have one its size (width and height stay as they are for the others).
void LayOutMesText(const MESWINDOWARGS& args, std::vector<cChoiceEntry>* choices, cSharedText& text, int& width,
                   int& height) {
  const int32_t offersChoices = OffersChoices(args);
  if (args.bExpandCodes || offersChoices) {
    std::string formatted = text.Str();
    FormatMesText(formatted, args.bExpandCodes, offersChoices, choices, 0);
    // A text the codes did not change stays shared with the text passed in.
    if (formatted != text.Str()) text = std::move(formatted);
  }
  if (args.nKind == kMesText) {
    MeasureText(text, width, height);
  } else if (args.nKind == kMesGraphic || args.nKind == kMesExtraLife) {
    width = 16;
    height = 16;
  }
}

}  // namespace

cMesWindow::cMesWindow(const MESWINDOWARGS& args) {
  m_lpStage = FlowStage();
  if (m_lpStage) m_nHandle = ++m_lpStage->m_nLastMesHandle;
  SetupMes(args, 1);
}

void cMesWindow::ChargeMesWindowHeld() { m_Memory.Settle(MesWindowBytes(*this)); }

int64_t MesWindowBytesFor(const MESWINDOWARGS& args) {
  cSharedText text = args.strText;
  int width = 0, height = 0;
  LayOutMesText(args, nullptr, text, width, height);
  const int64_t pixels = args.nKind == kMesText ? int64_t{width} * height : 0;
  return MesWindowBytes(pixels, MesTextsBytes(args.strText, text));
}

void cMesWindow::ResetMesWindow(const MESWINDOWARGS& args) { SetupMes(args, 0); }

void cMesWindow::SetupMes(const MESWINDOWARGS& args, int firstSetup) {
  m_nKind = args.nKind;
  m_strText = args.strText;
  m_strSource = args.strText;
  std::copy(std::begin(args.anGraphic), std::end(args.anGraphic), m_anGraphic);
  m_nAnchor = args.nAnchor;
  m_nUnit = args.nUnit;
  m_nPosX = args.nPosX;
  m_nPosY = args.nPosY;
  m_nOffsetX = args.nOffsetX;
  m_nOffsetY = args.nOffsetY;
  m_bClampToScreen = args.bClampToScreen;
  m_bFixed = args.bFixed;
  m_nCloseMode = args.nCloseMode;
  m_nLife = args.nLifeFrames;
  m_bCountWhileHeld = args.bCountWhileHeld;
  m_nTarget = args.nTarget;
  m_bExpandCodes = args.bExpandCodes;
  m_bRefresh = args.bRefresh;
  m_nRefreshFrames = args.nRefreshFrames;
  m_bBox = args.bBox;
  m_bNumbered = args.bNumbered;
  m_nNumber = args.nNumber;
  // Only a window closed by a key offers choices.
  m_bChoices = OffersChoices(args);
  m_bPlaced = false;
  m_bRefreshDue = false;
  m_strOwedText.clear();

  LayOutMesText(args, args.lpChoices, m_strText, m_nWidth, m_nHeight);
  m_dOpen = 0.0;
  m_bOpening = m_nCloseMode == 0 && !args.bNoOpening;

  if (m_nKind == kMesText) {
    if (firstSetup) AllocMesSurface(m_lpStage ? static_cast<int>(m_lpStage->m_MesSurfaces.size()) : 0);
    RenderMesText(m_lpSurface);
  }
  ChargeMesWindowHeld();
}

void cMesWindow::AllocMesSurface(int slot) {
  if (!m_lpStage) return;
  std::list<DDSURFACEDATA>& pool = m_lpStage->m_MesSurfaces;
  std::list<DDSURFACEINFO>& infos = m_lpStage->m_MesSurfaceInfos;
  const int kind = MesSurfaceMemoryKind();
  bool made = false;
  if (slot >= static_cast<int>(pool.size()) || slot < 0) {
    made = DDPushSurfaceList(pool, infos, m_nWidth, m_nHeight, 1, 0, kind, 0, kMesSurfaceStart);
    m_itSurface = std::prev(pool.end());
    m_itSurfaceInfo = std::prev(infos.end());
    m_bHasSurfaceInfo = true;
  } else {
    DDSURFACEDATA& surface = ListAtSurfaceData(pool, slot);
    DDReleaseSurface(&surface);
    made = DDCreateSurface(&surface, m_nWidth, m_nHeight, 1, 0, kind, 0, 0, kMesSurfaceStart);
    m_itSurface = std::next(pool.begin(), slot);
    m_bHasSurfaceInfo = slot < static_cast<int>(infos.size());
    m_itSurfaceInfo = m_bHasSurfaceInfo ? std::next(infos.begin(), slot) : infos.end();
  }
  m_lpSurface = &*m_itSurface;
  m_lpSurfaceInfo = m_bHasSurfaceInfo ? &*m_itSurfaceInfo : nullptr;
  if (!made) StopForMesSurface();
}

void cMesWindow::RemakeMesSurface() {
  if (!m_lpSurface) return;
  DDReleaseSurface(m_lpSurface);
  if (!DDCreateSurface(m_lpSurface, m_nWidth, m_nHeight, 1, 0, MesSurfaceMemoryKind(), 0, 0, kMesSurfaceStart))
    StopForMesSurface();
}

void cMesWindow::StopForMesSurface() const {
  // The stop is never silent: the report log says which surface could not be made.
  LogPrintf("message window surface of %d x %d dots could not be made: the game stops", m_nWidth, m_nHeight);
  FatalStop();
}

void cMesWindow::RenderMesText(DDSURFACEDATA* surface) {
  if (!surface) return;
  if (!(lpDTCon && g_nDisplayBpp == 8)) DDFillSurface(surface, 0);
  if (m_bBox) {
    g_Font[1].DrawBoxString(surface, 1, 1, 0, 0, m_strText.c_str(), 0);
  } else {
    g_Font[1].DrawString(surface, 1, 1, m_strText.c_str(), 0);
  }
}

void cMesWindow::ReleaseMesSurface() {
  if (!m_lpSurface) return;
  // The surface is in the pool of the stage the window was made in (which frees its pool only once
  // its windows are gone), at the window's place there.
  DDReleaseSurface(m_lpSurface);
  m_lpStage->m_MesSurfaces.erase(m_itSurface);
  if (m_bHasSurfaceInfo) m_lpStage->m_MesSurfaceInfos.erase(m_itSurfaceInfo);
  m_lpSurface = nullptr;
  m_lpSurfaceInfo = nullptr;
  m_bHasSurfaceInfo = false;
  ChargeMesWindowHeld();
}

std::list<cMesWindow>::iterator FindMesWindow(std::list<cMesWindow>& windows, int32_t handle) {
  // From the last: the window looked for was made lately (a wait's), among the thousands a long
  // stage may show. Handles are unique, so the window found is the same.
  const auto found =
      std::find_if(windows.rbegin(), windows.rend(), [&](const cMesWindow& w) { return w.m_nHandle == handle; });
  return found == windows.rend() ? windows.end() : std::prev(found.base());
}

void AppendItemMesWindow(const cCharaBase& hero, int kind, int number, int pattern) {
  cFlowStage* stage = FlowStage();
  if (!stage || !RoomForItemMesWindow()) return;
  MESWINDOWARGS args;
  args.nKind = kMesGraphic;
  args.anGraphic[0] = kind;
  args.anGraphic[1] = number;
  args.anGraphic[2] = pattern;
  args.nAnchor = 4;
  args.bFixed = 1;
  args.nCloseMode = 2;
  args.nLifeFrames = kItemMesLife;
  args.bCountWhileHeld = 0;
  args.nTarget = hero.m_nNumber;
  stage->m_MesWindows.emplace_back(args);
}
