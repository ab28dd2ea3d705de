/*
 * Draws a box of `rows` list lines from slot `first` with font 1, one cell per row. The row's slot
 * number is shown as slot+1. The state text checks newer version before damaged before existing,
 * so the first flag set decides, and a slot with none of them shows only its number.
 */
#include "menus/slot_list.h"

#include "media/graphics/blit.h"
#include "media/graphics/font.h"

namespace {
constexpr int kRowHeight = 16;
constexpr int kListWidth = 320;
constexpr uint32_t kLineColour = 240;
}  // namespace

void DrawSlotList(DDSURFACEDATA* surface, int x, int y, const std::vector<cSlotInfo>& list, int first, int rows) {
  cFont& font = g_Font[1];
  font.DrawBox(surface, x, y, kListWidth, rows * kRowHeight);
  for (int i = 0; i < rows; ++i) {
    const int rowY = y + kRowHeight * i;
    const int slot = first + i;
    // A row with no slot behind it (a negative slot or one past the list) keeps its space and its
    // divider but gets no text.
    if (slot >= 0 && static_cast<size_t>(slot) < list.size()) {
      const cSlotInfo& info = list[static_cast<size_t>(slot)];
      font.DrawStringF(surface, x + 16, rowY, "%d", slot + 1);
      if (info.m_bNewer) {
        font.DrawStringF(surface, x + 64, rowY, "%s", "上位のバージョンのデータです");
      } else if (info.m_bDamaged) {
        font.DrawStringF(surface, x + 64, rowY, "%s", "データが壊れています");
      } else if (info.m_bExists) {
        const SAVETIME& t = info.m_SaveTime;
        font.DrawStringF(surface, x + 64, rowY, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                         t.wMinute);
      }
    }
    // The one-dot divider sits on the last dot of each row. It is skipped after the last row,
    // where the box ends.
    if (i + 1 < rows) DDFillRect(surface, x, rowY + kRowHeight - 1, kListWidth, 1, kLineColour);
  }
}
