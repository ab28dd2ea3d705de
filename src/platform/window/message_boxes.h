#pragma once
// The two message-box routes of the program (see platform/message_box.h).
#include <functional>
#include <string>

// Message boxes drawn inside the game window and answered there (window_box_run.h), never a box of
// another program: while one waits, the user-interface thread still answers the window manager and a
// stop signal closes the run, and the box has the keyboard wherever the game window has it. Call on
// the UI thread; boxes asked for by other threads are shown on it (the asking thread waits, as for a
// sent message). Only when no window can be had, or the game window was destroyed from outside, the
// text goes to standard error and the box counts as answered with its default button (No for a Yes/No
// question). beforeBox, when given, runs on the asking thread before each box: what that thread has
// left waiting for the UI thread (the frame's sound requests) reaches it before the box holds it.
void InstallWindowMessageBoxes(std::function<void()> beforeBox = {});
void RemoveWindowMessageBoxes();

// Headless: every box is written to standard error and answered from the input script. A box without
// a scripted answer calls onUnanswered (which fails the run) and is answered with its default button.
void InstallHeadlessMessageBoxes(std::function<void(const std::string& utf8Text)> onUnanswered);

// Whether a box went unanswered in this headless run.
bool HeadlessBoxUnanswered();
