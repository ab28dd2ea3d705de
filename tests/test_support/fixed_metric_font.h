#pragma once
// The message font (g_Font[1]) measures on a fixed grid of dots while it lives (8 x 16 unless told),
// so that a text window's size does not depend on the machine's fonts.
#include "media/graphics/font.h"

class cFixedMetricFont {
 public:
  cFixedMetricFont(int cellWidth = 8, int cellHeight = 16)
      : m_nOldWidth(g_Font[1].m_nCellWidth), m_nOldHeight(g_Font[1].m_nCellHeight) {
    g_Font[1].m_nCellWidth = cellWidth;
    g_Font[1].m_nCellHeight = cellHeight;
  }
  ~cFixedMetricFont() {
    g_Font[1].m_nCellWidth = m_nOldWidth;
    g_Font[1].m_nCellHeight = m_nOldHeight;
  }
  cFixedMetricFont(const cFixedMetricFont&) = delete;
  cFixedMetricFont& operator=(const cFixedMetricFont&) = delete;

 private:
  int m_nOldWidth;
  int m_nOldHeight;
};
