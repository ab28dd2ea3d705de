#include "shell/win_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "data/game_data.h"
#include "data/system_data.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/instance/single_instance.h"
#include "platform/message_box.h"
#include "platform/read_only_game_folder.h"
#include "platform/stop_signals.h"
#include "platform/window/game_window.h"
#include "shell/app_globals.h"
#include "shell/app_init.h"
#include "shell/command_line.h"
#include "shell/editor_notice.h"
#include "shell/environment_report.h"
#include "shell/main_window.h"
#include "shell/window_during_loads.h"
#include "shell/workers.h"

namespace {
// The game's title from its project settings, before start-up reads them: the double-start question
// comes up in a window of its own, which the player should find by the game's name. A project that
// does not read leaves the windows unnamed; start-up reports it when it gets there.
void nameWindowsAfterTheGame() {
  cSystemData settings;
  if (settings.LoadFile("data\\System.dat")) GameWindowSetTitle(settings.m_strTitle.c_str());
}

// A start that cannot take the lock cannot know that it runs alone: it says why and ends, the folder
// left as it was (no report log begun).
void refuseWithoutLock() {
  std::fprintf(stderr,
               "qc4: cannot take the single-instance lock user_data/qc4_instance.lock (something other than a "
               "regular file stands in its place, or user_data cannot be written): another start could run "
               "beside this one, so this one ends\n");
  AppMesBox("二重起動を防ぐためのファイル user_data\\qc4_instance.lock を作成できないため、起動できません。",
            "二重起動", MB_OK);
}

// The double start: true when this start may go on (it holds the lock), false when it ends. Settled
// before the report log is begun, which would empty the running game's.
bool secureSingleInstance(eInstanceLock& lock) {
  lock = AcquireInstanceLock();
  if (lock == eInstanceLock::Failed) refuseWithoutLock();
  if (lock != eInstanceLock::HeldElsewhere) return lock == eInstanceLock::Acquired;
  std::fprintf(stderr, "qc4: the game already runs in this folder\n");
  nameWindowsAfterTheGame();
  if (GameFolderReadOnly()) {
    // No close request can be left in a folder that cannot be written: the running game stays.
    AppMesBox("既に起動しています。\n\nThe game is already running.", "二重起動", MB_OK);
    return false;
  }
  int answer = AppMesBox(
      "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
      "二重起動", MB_YESNO);
  if (answer != IDYES) return false;
  // The running instance closes through its own close path; nothing is ever killed. If it is still
  // running after the wait, this start ends instead of running beside it.
  if (RequestRunningInstanceClose() && WaitForInstanceLock(500)) {
    lock = eInstanceLock::Acquired;
    return true;
  }
  AppMesBox("プログラムの終了に失敗しました。", "二重起動", MB_OK);
  return false;
}

// A game folder that cannot be written: the game plays, and the player is told once, at its start, that
// nothing will be saved. It cannot start where its "data" folder would have to be made first. false
// when the start ends.
bool settleReadOnlyFolder() {
  if (!GameFolderReadOnly()) return true;
  nameWindowsAfterTheGame();
  if (!PathExists("data")) {
    std::fprintf(stderr,
                 "qc4: the game folder is read-only: its \"data\" folder cannot be made from its \"default\" "
                 "folder, so the game cannot start\n");
    AppMesBox(
        "ゲームフォルダが読み取り専用のため、「default」フォルダから「data」フォルダを作成できません。\n\nThe game "
        "folder is read-only: the game's data cannot be made.",
        "読み取り専用", MB_OK);
    return false;
  }
  std::fprintf(stderr,
               "qc4: the game folder is read-only: the game plays, but nothing is saved (no saves, settings, "
               "rankings, replays or report log)\n");
  // A headless run has no player to tell; its standard error says it.
  if (!GameWindowHeadless())
    AppMesBox(
        "ゲームフォルダが読み取り専用のため、セーブ・設定・ランキング・リプレイは保存されません。\n\nThe game "
        "folder is read-only: nothing will be saved.",
        "読み取り専用", MB_OK);
  return true;
}

// One pass of the user-interface loop's idle part: window-system events, a close asked for by a
// second start or by Ctrl-C or SIGTERM (without the quit question), the newest frame.
void pumpWindowSystem(HWND window) {
  PumpWindowEvents();
  if (InstanceCloseRequested() || TakeStopSignal()) {
    g_bCloseConfirmed.store(1);
    PostMessage(window, WM_CLOSE, 0, 0);
  }
  ShowLatestFrame();
}

int runMessageLoop(HWND window) {
  for (;;) {
    pumpWindowSystem(window);
    MSG msg;
    if (PeekMessage(&msg, true)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      DispatchMessage(&msg);
    } else if (!g_AppActive.load()) {
      WaitMessage(10);
    } else {
      ServiceUiRequests();
    }
    // The 1-ms pause of each pass, in real time: the user-interface thread never moves the virtual
    // clock, which belongs to the frame loop.
    WaitMessage(1);
  }
}

// A start that fails once the window is up: the application shuts down, a waiting editor hears
// that the test play ended, and the windows and the single-instance lock are given back.
void abandonStart(HWND window) {
  StopAnsweringWindowDuringLoads();
  AppExit();
  if (g_TestPlay) NotifyEditorEnd(0);
  GameWindowDestroy();
  DestroyMessageWindow(window);
  g_hMainWnd.store(nullptr);
  ReleaseInstanceLock();
}
}  // namespace

int WinMain(const char* cmdLine, int showCmd) {
  ECLogInit(0, "EC_Game.txt");
  if (showCmd == SW_SHOW) {
    g_TestPlay = 1;
    if (cmdLine && *cmdLine) g_TestPlayPath = cmdLine;
  } else {
    g_TestPlay = 0;
  }
  // The game's data keeps the flows meant for test plays only in a test play.
  g_GameData.m_bTestPlay = g_TestPlay;

  eInstanceLock lock = eInstanceLock::Failed;
  if (!secureSingleInstance(lock)) return lock == eInstanceLock::Failed ? kExitCannotRun : 0;
  if (!settleReadOnlyFolder()) {
    ReleaseInstanceLock();
    return kExitCannotRun;
  }

  // The log beside the game, at the folder's path on this system: a folder name without a Shift-JIS
  // form still has its log. A read-only game folder keeps none (nor is one written elsewhere).
  const std::string reportPath = AbsoluteHostPath(ResolvePath("Report_Game.txt"));
  if (!GameFolderReadOnly() && !ReportLogInit(reportPath.c_str())) {
    // Nothing could be reported or saved here; say so instead of ending in silence.
    std::fprintf(stderr, "qc4: cannot write the report log %s (%s)\n", reportPath.c_str(), std::strerror(errno));
    ReleaseInstanceLock();
    return kExitCannotRun;
  }
  ReportLogPrintf("App : ver %s", "986");
  ReportEnvironment();

  HWND window = CreateMessageWindow(MainWndProc, &g_MainWindow);
  g_MainWindow.m_hWnd = window;
  if (!window || !GameWindowCreate(window, 100, 100, 640, 480)) {
    ErrorBox("ウインドウが生成出来ません！");
    if (window) DestroyMessageWindow(window);
    ReleaseInstanceLock();
    return 0;
  }
  MainWndProc(window, WM_CREATE, 0, 0);
  // Start-up's loads run on this thread before its loop does: they answer the window meanwhile.
  if (!GameWindowHeadless()) AnswerWindowDuringLoads();
  GameWindowCentre();
  if (g_TestPlay) NotifyEditorStart();

  if (!AppInit(cmdLine, showCmd)) {
    abandonStart(window);
    return 0;
  }

  g_GameStarted.store(1);
  if (!StartGameThread()) {
    LogErrorBoxf("ゲームスレッドを開始できません！");
    abandonStart(window);
    return 0;
  }
  int code = runMessageLoop(window);
  StopAnsweringWindowDuringLoads();
  AppExit();
  ReleaseInstanceLock();
  return code;
}
