#include "shell/window_data.h"

#include <algorithm>

#include "platform/window/game_window.h"
#include "shell/main_window.h"

cWindowData::cWindowData() { cWindowData::DeclareFields(kDataVersion); }

void cWindowData::DeclareFields(uint32_t /*version*/) {
  ClearFieldTables();
  QC4_DECLARE(m_nX);
  QC4_DECLARE(m_nY);
  QC4_DECLARE(m_nWidth);
  QC4_DECLARE(m_nHeight);
  QC4_DECLARE(m_bZoomed);
}

bool cWindowData::Load(cDataFile& file) {
  if (!cRecord::Load(file)) return false;
  int maxX = 0, maxY = 0;
  GameWindowFullScreenClientSize(&maxX, &maxY);
  HoldCorner(maxX, maxY);
  return true;
}

void cWindowData::HoldCorner(int maxX, int maxY) {
  m_nX = std::clamp<int32_t>(m_nX, 0, std::max(0, maxX));
  m_nY = std::clamp<int32_t>(m_nY, 0, std::max(0, maxY));
}

bool cWindowData::SizeWithinLargestZoom() const {
  return m_nWidth <= kLargestZoom * 640 && m_nHeight <= kLargestZoom * 480;
}

bool cWindowData::ClientSizeFor(int windowMode, int& width, int& height) const {
  if (windowMode == 1) {
    // Whole multiples of the picture's width and height, not necessarily the same factor: the
    // picture is then drawn stretched over the client area. Larger than the desktop is kept: the
    // player chose it, and the zoom keys bring the window back.
    const bool multiples = m_nWidth > 0 && m_nHeight > 0 && m_nWidth % 640 == 0 && m_nHeight % 480 == 0;
    if (!multiples || !SizeWithinLargestZoom()) return false;
    width = m_nWidth;
    height = m_nHeight;
    return true;
  }
  if (windowMode == 2) {
    width = std::clamp<int32_t>(m_nWidth, kMinFreeClientSide, kLargestZoom * 640);
    height = std::clamp<int32_t>(m_nHeight, kMinFreeClientSide, kLargestZoom * 480);
    return true;
  }
  return false;
}
