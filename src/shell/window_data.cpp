#include "shell/window_data.h"

#include <algorithm>

#include "platform/window/game_window.h"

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

bool cWindowData::SizeFitsWorkArea(int workWidth, int workHeight) const {
  return m_nWidth <= std::max(640, workWidth) && m_nHeight <= std::max(480, workHeight);
}

bool cWindowData::ClientSizeFor(int windowMode, int workWidth, int workHeight, int& width, int& height) const {
  if (windowMode == 1) {
    // Whole multiples of the picture's width and height, not necessarily the same factor: the
    // picture is then drawn stretched over the client area.
    const bool multiples = m_nWidth > 0 && m_nHeight > 0 && m_nWidth % 640 == 0 && m_nHeight % 480 == 0;
    if (!multiples || !SizeFitsWorkArea(workWidth, workHeight)) return false;
    width = m_nWidth;
    height = m_nHeight;
    return true;
  }
  if (windowMode == 2) {
    width = std::clamp<int32_t>(m_nWidth, kMinFreeClientSide, std::max(640, workWidth));
    height = std::clamp<int32_t>(m_nHeight, kMinFreeClientSide, std::max(480, workHeight));
    return true;
  }
  return false;
}
