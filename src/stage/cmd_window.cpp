/*
 * Draws a command window sized to its widest enabled caption, and finds the window's left edge
 * when it is centred on a point. Both do nothing when no enabled caption exists.
 */
#include "stage/cmd_window.h"

#include <algorithm>

#include "core/containers.h"
#include "core/strings.h"
#include "media/graphics/font.h"

namespace {

constexpr int kWindowCell = 16;

// The widest enabled caption, in characters.
int WidestCaption(const std::vector<cCmd>& commands) {
  int widest = 0;
  for (const cCmd& cmd : commands)
    if (cmd.m_bEnabled) widest = std::max(widest, CountSjisChars(cmd.m_strCaption.c_str()));
  return widest;
}

}  // namespace

void DrawCmdWindow(DDSURFACEDATA* surface, int x, int y, const std::vector<cCmd>& commands) {
  const int widest = WidestCaption(commands);
  if (widest == 0) return;
  const int count = GetCmdCount(commands);
  cFont& font = g_Font[1];
  // The box is one 16-dot cell per caption character plus one cell of margin. For example, a
  // widest caption of 5 gives 96 dots.
  font.DrawBox(surface, x, y, (widest + 1) * kWindowCell, count * kWindowCell);
  // Each row's caption is found through GetCmdNum rather than by taking the row as an index into
  // commands.
  for (int row = 0; row < count; ++row)
    font.DrawString(surface, x + kWindowCell, y + row * kWindowCell,
                    VecAt(commands, GetCmdNum(row, commands)).m_strCaption.c_str());
}

int GetCmdWindowLeft(int centreX, const std::vector<cCmd>& commands) {
  const int widest = WidestCaption(commands);
  // With no caption, the centre itself is returned, matching the draw that draws nothing.
  if (widest == 0) return centreX;
  return centreX - ((widest + 1) * kWindowCell) / 2;
}
