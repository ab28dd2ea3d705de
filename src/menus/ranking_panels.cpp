/*
 * Draws ranking boxes on a given surface with font 1. DrawRankTable shows one result kind's table:
 * its title, each used row's place, name and value, a hint when the mode has several kinds, and an
 * optional cursor. DrawPlayTotals first decides which kinds' totals are shown and how wide the
 * columns must be, then draws the box, the lines and one mark per place taken. Names and the title
 * are drawn inside a cLettersAsText scope, so the font's icon flag is off only while they are
 * drawn. The vector overload of DrawPlayTotals pads its places to the fixed count before it calls
 * the array form.
 */
#include "menus/ranking_panels.h"

#include <algorithm>
#include <string>

#include "core/containers.h"
#include "core/strings.h"
#include "data/game_data.h"
#include "media/graphics/blit.h"
#include "media/graphics/font.h"
#include "media/graphics/surface_table.h"
#include "shell/app_globals.h"
#include "shell/scene_mgr.h"
#include "shell/system_ini.h"

namespace {
// One cell is 16 dots. Rows, digit columns and the cursor are all measured in cells.
constexpr int kCell = 16;
// System texts: the five result kinds' names from 5 on, and the kind-switch hint.
constexpr int kTextKindNames = 5;
constexpr int kTextKindHint = 28;
// The cursor cell of the accessory sheet.
constexpr int kCursorX = 16;
constexpr int kCursorY = 48;
constexpr int kTimeWidth = 8;  // "mm:ss.hh"

cFont& PanelFont() { return g_Font[1]; }

// Reads entry n of the project's system texts through VecAt.
const std::string& RankingSystemText(int n) { return VecAt(g_SystemData.m_astrTexts, n); }

// With the project's letter icons on, the title and the names are shown as the letters they are.
class cLettersAsText {
 public:
  // The flag is switched only when the project's font option is on. The destructor then sets it
  // back to 1 only in that case, so a project without the option keeps its flag as it was.
  cLettersAsText() : m_bSwitch(g_SystemData.m_nFontOpt != 0) {
    if (m_bSwitch) PanelFont().m_bIcons = 0;
  }
  ~cLettersAsText() {
    if (m_bSwitch) PanelFont().m_bIcons = 1;
  }
  // Copying is deleted so that the icon flag is restored exactly once per scope.
  cLettersAsText(const cLettersAsText&) = delete;
  cLettersAsText& operator=(const cLettersAsText&) = delete;

 private:
  bool m_bSwitch;
};

void DrawCursor(DDSURFACEDATA* surface, int x, int y) {
  // Copies the 16x16 cursor cell at (16, 48) of the accessory sheet to (x, y).
  DDBlt(surface, x, y, kCell, kCell, &g_SurfaceData[kSlotAccessory], kCursorX, kCursorY, 1);
}

// The totals of the five result kinds, in kind order.
int32_t TotalOf(int kind) {
  // Kind 4, and any value outside 0..3, falls to the SP total.
  switch (kind) {
    case 0: return g_SaveData.m_nScoreTotal;
    case 1: return g_SaveData.m_nRemainTimeTotal;
    case 2: return g_SaveData.m_nClearTimeTotal;
    case 3: return g_SaveData.m_nRemainHpTotal;
    default: return g_SaveData.m_nRemainSpTotal;
  }
}

// A byte or int list's entry, 0 past its end (a short project or stage list shows nothing there).
template <class T>
bool FlagAt(const std::vector<T>& list, int i) {
  // A negative index, an index past the end and a zero entry all count as false.
  return i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] != 0;
}
}  // namespace

int DrawRanking(cRanking& ranking, DDSURFACEDATA* surface, int x, int y, int kind, int cursor) {
  // Takes the table of the given kind through VecAt and draws it.
  return DrawRankTable(VecAt(ranking.m_aTables, kind), surface, x, y, kind, cursor);
}

int DrawRankTable(cRankTable& table, DDSURFACEDATA* surface, int x, int y, int kind, int cursor) {
  cFont& font = PanelFont();
  // The box is 270x351 and starts one dot right of and below the text origin.
  font.DrawBox(surface, x + 1, y + 1, 270, 351);
  {
    cLettersAsText letters;
    font.DrawStringF(surface, x, y, g_IniSettings.English ? "Ranking  %s" : "ランキング    %s",
                     RankingSystemText(kTextKindNames + kind).c_str());
  }
  // Clear times take the fixed 8-character width. Any other kind takes the digit count of the
  // first entry's value. Each row's value then starts at x + 16*(width + 9 - its digits), so every
  // row ends at x + 16*(width + 9). Example: width 5 gives 12345 at x+144 and 987 at x+176, and
  // both end at x+224.
  const int width = kind == kRankKindClearTime ? kTimeWidth : CountDigits(VecAt(table.m_aEntries, 0).m_nValue);
  for (int i = 0; i < kRankRowCount; ++i) {
    const cRankEntry& row = VecAt(table.m_aEntries, i);
    // An unused row is skipped, but it keeps its line, because row i is always drawn at y +
    // 16*(i+1).
    if (!row.m_bUsed) continue;
    const int rowY = y + kCell * (i + 1);
    font.DrawStringF(surface, x + 16, rowY, "%d", i + 1);
    {
      cLettersAsText letters;
      font.DrawStringF(surface, x + 64, rowY, "%s", row.m_strName.c_str());
    }
    if (kind == kRankKindClearTime) {
      std::string time;
      FormatTime(time, row.m_nValue);
      font.DrawStringF(surface, x + 144, rowY, "%s", time.c_str());
    } else {
      font.DrawStringF(surface, x + kCell * (width + 9 - CountDigits(row.m_nValue)), rowY, "%d", row.m_nValue);
    }
  }
  // The hint is centred on x+136. A text of n characters is 16n dots wide, so it starts 8n dots
  // left of that centre.
  if (g_SystemData.CountModeFlags(g_ModeIndex) > 1) {
    const std::string& hint = RankingSystemText(kTextKindHint);
    font.DrawStringF(surface, x + 136 - 8 * CountSjisChars(hint.c_str()), y + kCell * (kRankRowCount + 1), "%s",
                     hint.c_str());
  }
  // A cursor of -1 draws nothing and returns -1. Otherwise the cursor marks row `cursor`, one cell
  // below the title, and the call returns 1.
  if (cursor == -1) return -1;
  DrawCursor(surface, x, y + kCell * cursor + kCell);
  return 1;
}

int DrawPlayTotals(DDSURFACEDATA* surface, int x, int y, const int32_t places[kRankTableCount]) {
  bool shown[kRankTableCount] = {};
  int lines = 0;
  // Both widths start at 1 cell, so the box has room for at least one label character and one
  // digit.
  int labelWidth = 1;
  int numberWidth = 1;
  const std::vector<uint8_t>& modeKinds = VecAt(g_SystemData.m_aModeRanking, g_ModeIndex).m_abKinds;
  for (int kind = 0; kind < kRankTableCount; ++kind) {
    // A kind is shown only when the stage file's totals-line flag for it is set and, outside
    // direct play, the current mode's ranking list also has that kind.
    shown[kind] = FlagAt(g_StageFile.m_anTotalsLines, kind) && (g_DirectPlay || FlagAt(modeKinds, kind));
    if (!shown[kind]) continue;
    ++lines;
    labelWidth = std::max(labelWidth, CountSjisChars(RankingSystemText(kTextKindNames + kind).c_str()));
    numberWidth = std::max(numberWidth, kind == kRankKindClearTime ? kTimeWidth : CountDigits(TotalOf(kind)));
  }
  // With no kind shown, nothing is drawn and 0 is returned.
  if (lines == 0) return 0;
  cFont& font = PanelFont();
  // Labels start at x+16 and numbers at x+32 + 16*labelWidth. Example: 4-character labels and a
  // clear time (8) make the box (8+4+2)*16 = 224 dots wide.
  font.DrawBox(surface, x, y, (numberWidth + labelWidth + 2) * kCell, kCell * lines);
  int line = 0;
  for (int kind = 0; kind < kRankTableCount; ++kind) {
    if (!shown[kind]) continue;
    const int lineY = y + kCell * line;
    font.DrawStringF(surface, x + 16, lineY, "%s", RankingSystemText(kTextKindNames + kind).c_str());
    if (kind == kRankKindClearTime) {
      std::string time;
      FormatTime(time, TotalOf(kind));
      font.DrawStringF(surface, x + 32 + kCell * labelWidth, lineY, "%s", time.c_str());
    } else {
      font.DrawStringF(surface, x + 32 + kCell * labelWidth, lineY, "%d", TotalOf(kind));
    }
    ++line;
  }
  // One mark per place taken, in kind order, stacked down from the top line: the marks count the
  // places, they do not point at the kinds' lines.
  int mark = 0;
  for (int kind = 0; kind < kRankTableCount; ++kind)
    if (places[kind] != -1) DrawCursor(surface, x, y + kCell * mark++);
  return lines;
}

int DrawPlayTotals(DDSURFACEDATA* surface, int x, int y, const std::vector<int32_t>& places) {
  // Missing entries become -1, which means no place taken, and entries past the fixed count are
  // ignored.
  int32_t fixed[kRankTableCount];
  for (int kind = 0; kind < kRankTableCount; ++kind)
    fixed[kind] = static_cast<size_t>(kind) < places.size() ? places[static_cast<size_t>(kind)] : -1;
  return DrawPlayTotals(surface, x, y, fixed);
}
