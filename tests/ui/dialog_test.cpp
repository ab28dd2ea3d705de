// The dialog base: modal runs, closing, control bindings, the keyboard hook's life and routing, the
// dialog's own scroll bar, a missing control.
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/log.h"
#include "dialog_test_support.h"
#include "platform/dialog/keyboard_hook.h"
#include "platform/input/virtual_keys.h"
#include "test_dialog.h"

namespace {
// True when any captured message matches both the message id and the wParam; the routing test
// calls it once per message kind with the case's virtual key.
bool received(const std::vector<MSG>& messages, uint32_t msg, WPARAM wParam) {
  return std::any_of(messages.begin(), messages.end(),
                     [&](const MSG& m) { return m.message == msg && m.wParam == wParam; });
}

// The open callback samples the buttons before any scripted click runs: with m_nChoice 0, button
// 12 shows checked and 11 and 13 unchecked. Clicking 11 and 13 and then OK stores choice 1 and
// flag 1, and DoModal returns 1.
TEST(Dialog, BindingsShowAndStoreTheirValues) {
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  dialog.m_nChoice = 0;
  bool shownB = false, shownFlag = true;
  dialogs.m_OnOpen = [&](HWND h) {
    shownB = IsDlgButtonChecked(h, 12) == BST_CHECKED && IsDlgButtonChecked(h, 11) == BST_UNCHECKED;
    shownFlag = IsDlgButtonChecked(h, 13) == BST_CHECKED;
  };
  dialogs.Script("click 11\nclick 13\nanswer ok");
  EXPECT_EQ(dialog.DoModal(0), 1);
  EXPECT_TRUE(shownB);
  EXPECT_FALSE(shownFlag);
  EXPECT_EQ(dialog.m_nChoice, 1);
  EXPECT_EQ(dialog.m_nFlag, 1);
}

TEST(Dialog, CloseAndCancelStoreNothing) {
  // Each answer gets fresh objects so no script line or stored value carries into the next pass.
  // Typing and clicking before cancelling or clicking 2 change nothing: text stays empty, choice
  // stays 1, flag stays 0, and DoModal returns 0.
  for (const char* answer : {"answer cancel", "click 2"}) {
    cScriptedDialogs dialogs;
    cTestDialog dialog;
    dialogs.Script(std::string("type ab\nclick 12\nclick 13\n") + answer);
    EXPECT_EQ(dialog.DoModal(0), 0) << answer;
    EXPECT_EQ(dialog.m_strText, "") << answer;
    EXPECT_EQ(dialog.m_nChoice, 1) << answer;
    EXPECT_EQ(dialog.m_nFlag, 0) << answer;
  }
}

// Esc reaches the dialog as a key press that nothing handles: the dialog stays open with what was
// entered, and the next answer decides.
TEST(Dialog, EscLeavesTheDialogOpen) {
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  // Both Esc presses are used up without closing the dialog. The final OK stores "ab" and the
  // choice 0 set by clicking 12, and Unanswered 0 shows that every line was used.
  dialogs.Script("type ab\nkey ESCAPE\nclick 12\nkey ESCAPE\nanswer ok");
  EXPECT_EQ(dialog.DoModal(0), 1);
  EXPECT_EQ(dialog.m_strText, "ab");
  EXPECT_EQ(dialog.m_nChoice, 0);
  EXPECT_EQ(dialogs.Unanswered(), 0);
}

TEST(Dialog, SecondDoModalWhileShowingReturnsZero) {
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  int inner = -1;
  // The nested DoModal runs while the outer dialog is showing. It returns 0 at once and leaves the
  // script's single answer to the outer run, which returns 1.
  dialogs.m_OnOpen = [&](HWND) { inner = dialog.DoModal(0); };
  dialogs.Script("answer ok");
  EXPECT_EQ(dialog.DoModal(0), 1);
  EXPECT_EQ(inner, 0);
}

TEST(Dialog, HookLivesWhileTheOutermostDialogRuns) {
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  bool during = false;
  // Sampled inside the open callback; with the checks before and after DoModal, this ties the hook
  // to the span of the modal run.
  dialogs.m_OnOpen = [&](HWND) { during = KeyboardHookInstalled(); };
  dialogs.Script("answer ok");
  EXPECT_FALSE(KeyboardHookInstalled());
  dialog.DoModal(0);
  EXPECT_TRUE(during);
  EXPECT_FALSE(KeyboardHookInstalled());
}

TEST(Dialog, FailedHookIsReportedAndTheDialogStillWorks) {
  cScriptedDialogs dialogs;
  SetKeyboardHookFailure(true);
  cTestDialog dialog;
  dialogs.Script("type ab\nanswer ok");
  EXPECT_EQ(dialog.DoModal(0), 1);
  // Reset before the assertions so that a failing ASSERT cannot leave hook failure switched on for
  // later tests. The failure costs one message box, yet the typed text is still stored.
  SetKeyboardHookFailure(false);
  ASSERT_EQ(dialogs.m_Boxes.size(), 1u);
  EXPECT_EQ(dialogs.m_Boxes[0], "KeyboardHookに失敗!");
  EXPECT_EQ(dialog.m_strText, "ab");
}

TEST(Dialog, PageDownMovesTheScrollBarOnePageAndCallsTheHookOnce) {
  cScriptedDialogs dialogs;
  cTestDialog dialog(3, 1, 1, 2);
  dialog.m_nStartPos = 20;
  dialogs.Script("key PAGEDOWN\nanswer ok");
  dialog.DoModal(0);
  // From 20, one PAGEDOWN moves by the page of 10 to 30, and m_nScrolls records one scroll call.
  EXPECT_EQ(dialog.m_VScroll.m_nPos, 30);
  EXPECT_EQ(dialog.m_nScrolls, 1);
}

TEST(Dialog, ScrollAtTheEndDoesNotCallTheHook) {
  cScriptedDialogs dialogs;
  cTestDialog dialog(3, 1, 1, 2);
  dialog.m_nStartPos = 91;  // the last position of range 0-100 with page 10
  dialogs.Script("key PAGEDOWN\nkey DOWN\nanswer ok");
  dialog.DoModal(0);
  // 91 is 100 − 10 + 1, so neither PAGEDOWN nor DOWN moves the bar further, and a bar that does
  // not move makes no scroll call.
  EXPECT_EQ(dialog.m_VScroll.m_nPos, 91);
  EXPECT_EQ(dialog.m_nScrolls, 0);
}

TEST(Dialog, MissingControlStopsTheGame) {
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  std::vector<cControl*> none;
  // An id that no control in the list carries gives nullptr and sets g_bQuit to 1.
  EXPECT_EQ(dialog.FindControlById(none, 1012), nullptr);
  EXPECT_EQ(g_bQuit.load(), 1);
  g_bQuit.store(0);  // for the tests after this one when the program runs them all
}

TEST(Dialog, SecondCommandDuringOneIsNotDispatched) {
  struct cNested : cTestDialog {
    void OnCommand(WPARAM wParam, LPARAM lParam) override {
      cTestDialog::OnCommand(wParam, lParam);
      // The low word of a WM_COMMAND wParam is the control id. The nested send happens while the
      // click's command is still being handled; it returns 0 without reaching OnCommand, which
      // keeps m_nCommands at 2.
      if ((wParam & 0xFFFF) == 13) m_nNested = DefWindowMsg(m_hWnd, WM_COMMAND, 13, 0);
    }
    int m_nNested = -1;
  } dialog;
  cScriptedDialogs dialogs;
  dialogs.Script("click 13\nanswer ok");
  dialog.DoModal(0);
  EXPECT_EQ(dialog.m_nNested, 0);
  EXPECT_EQ(dialog.m_nCommands, 2);  // the click and OK; the nested one never arrived
}

// ---- keyboard hook routing ----------------------------------------------------------------------

struct RouteCase {
  const char* name;
  int vk;
  bool composing;
  uint32_t expected;  // the message that reaches the dialog (0: none)
};

class HookRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(HookRouting, PostsWhatTheDialogSees) {
  const RouteCase& c = GetParam();
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  std::vector<MSG> seen;
  dialogs.m_OnOpen = [&](HWND h) {
    DialogSetComposition(h, c.composing ? "a" : "");
    // Cleared after the composition is set, so that only what the single key press causes is
    // captured.
    dialog.m_Messages.clear();
    RunKeyboardHook(c.vk, true);
    // The hook's messages are posted, so they must be pumped before the captured list is read.
    PumpDialogMessages(h);
    DialogSetComposition(h, "");
    seen = dialog.m_Messages;
  };
  dialogs.Script("answer ok");
  dialog.DoModal(0);
  const bool navigation = received(seen, WM_DIALOG_NAVKEY, static_cast<WPARAM>(c.vk));
  const bool keyDown = received(seen, WM_KEYDOWN, static_cast<WPARAM>(c.vk));
  // There are three outcomes: a navigation key arrives as WM_DIALOG_NAVKEY and then as WM_KEYDOWN,
  // a plain key arrives only as WM_KEYDOWN, and an expected 0 means neither reaches the dialog.
  if (c.expected == WM_DIALOG_NAVKEY) {
    EXPECT_TRUE(navigation);
    EXPECT_TRUE(keyDown);  // turned back into WM_KEYDOWN by the dialog
  } else if (c.expected == WM_KEYDOWN) {
    EXPECT_FALSE(navigation);
    EXPECT_TRUE(keyDown);
  } else {
    EXPECT_FALSE(navigation);
    EXPECT_FALSE(keyDown);
  }
}

// Space, the arrows, Delete and F1 to F8 route as navigation. F9, Home, Escape, letters and Enter
// route as plain key-downs. Composing turns Left into a plain key-down and swallows Enter, and Tab
// reaches nothing. Each test is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Keys, HookRouting,
    ::testing::Values(RouteCase{"Space", VK_SPACE, false, WM_DIALOG_NAVKEY},
                      RouteCase{"Left", VK_LEFT, false, WM_DIALOG_NAVKEY},
                      RouteCase{"Down", VK_DOWN, false, WM_DIALOG_NAVKEY},
                      RouteCase{"Delete", VK_DELETE, false, WM_DIALOG_NAVKEY},
                      RouteCase{"F1", 0x70, false, WM_DIALOG_NAVKEY}, RouteCase{"F8", 0x77, false, WM_DIALOG_NAVKEY},
                      RouteCase{"F9", 0x78, false, WM_KEYDOWN}, RouteCase{"LeftComposing", VK_LEFT, true, WM_KEYDOWN},
                      RouteCase{"Home", VK_HOME, false, WM_KEYDOWN}, RouteCase{"Escape", VK_ESCAPE, false, WM_KEYDOWN},
                      RouteCase{"Letter", 'A', false, WM_KEYDOWN}, RouteCase{"Enter", VK_RETURN, false, WM_KEYDOWN},
                      RouteCase{"EnterComposing", VK_RETURN, true, 0}, RouteCase{"Tab", VK_TAB, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HookRoutingOutsideDialogs, EscWithoutADialogIsSwallowed) {
  HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, KeyboardHookProc);
  // The hook is installed directly, with no dialog open. RunKeyboardHook returns true for a
  // swallowed key: Esc is swallowed, a letter passes, and a negative code returns 0.
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(RunKeyboardHook(VK_ESCAPE, true));
  EXPECT_FALSE(RunKeyboardHook('A', true));
  EXPECT_EQ(KeyboardHookProc(-1, VK_ESCAPE, 0), 0);  // not the hook's business
  UnhookWindowsHookEx(hook);
}

TEST(HookRoutingOutsideDialogs, CtrlHeldFollowsTheKey) {
  cScriptedDialogs dialogs;
  cTestDialog dialog;
  int32_t held = -1, released = -1;
  dialogs.m_OnOpen = [&](HWND) {
    RunKeyboardHook(VK_CONTROL, true);
    // Sampled inside the open callback, where the dialog's hook is installed: HookCtrlHeld reads 1
    // after a Ctrl key-down and 0 after its key-up.
    held = HookCtrlHeld();
    RunKeyboardHook(VK_CONTROL, false);
    released = HookCtrlHeld();
  };
  dialogs.Script("answer ok");
  dialog.DoModal(0);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(released, 0);
}
}  // namespace
