/*
 * Copies the program's globals and the window's condition into a cCloseState, then answers two
 * close-time questions from that plain struct: whether to ask the quit question, and whether to
 * write the window's placement. The placement takes its position from the window's outer rectangle
 * but its width and height from the client size. ConfirmQuit returns true only for a Yes.
 */
#include "shell/close_flow.h"

#include "core/log.h"
#include "platform/message_box.h"
#include "platform/window/game_window.h"
#include "shell/app_globals.h"
#include "shell/scene_mgr.h"
#include "shell/system_ini.h"
#include "shell/window_data.h"

bool CloseAsksQuestion(const cCloseState& s) {
  return !s.directPlay && !s.testPlay && s.windowed && s.currentScene != kSceneTitle && !s.quit && !s.closeConfirmed &&
         !s.windowLost;
}

bool CloseSavesPlacement(const cCloseState& s) {
  return s.windowMode != 0 && s.gameStarted && !s.quit && !s.minimized && !s.headless && !s.windowLost;
}

cCloseState CurrentCloseState() {
  cCloseState s;
  s.directPlay = g_DirectPlay;
  s.testPlay = g_TestPlay;
  s.windowed = g_Windowed;
  s.currentScene = g_SceneMgr.m_nScene.load();
  s.quit = g_bQuit.load();
  s.closeConfirmed = g_bCloseConfirmed.load();
  s.windowMode = g_IniSettings.WindowMode;
  s.gameStarted = g_GameStarted.load();
  // The platform's answers become 0 or 1, so the struct holds only plain ints that can be compared
  // field by field.
  s.minimized = GameWindowIsMinimized() ? 1 : 0;
  s.headless = GameWindowHeadless() ? 1 : 0;
  s.windowLost = GameWindowLost() ? 1 : 0;
  return s;
}

void SaveWindowPlacement() {
  cWindowData data;
  QcRect r = GameWindowRect();
  int w = 0, h = 0;
  GameWindowClientSize(&w, &h);
  data.m_nX = r.left;
  data.m_nY = r.top;
  data.m_nWidth = w;
  data.m_nHeight = h;
  data.m_bZoomed = GameWindowIsMaximized() ? 1 : 0;
  data.SaveFile(kWindowDataPath);
}

bool ConfirmQuit(int english) {
  if (english) return AppMesBox("Would you like to quit?\n", "End confirmation", MB_YESNO) == IDYES;
  return AppMesBox("終了しますか？\n", "終了確認", MB_YESNO) == IDYES;
}
