#pragma once
// The window answered while a load runs on its own thread. Start-up's loads (the database, the
// pictures and sounds, a stage or replay started directly) and the music the game asks for run on
// the thread that owns the window, which answers nothing else meanwhile: their stop checks
// (RunClosing) answer the window system there instead, every few milliseconds, so that the desktop's
// pings, redraws and close are seen during the load. A close that ends the run without a question
// (during start-up, at the title, in a test play or a directly started stage, from a second start)
// ends the load as Ctrl-C does, and the close left queued then closes the game the normal way; a
// close that asks the quit question is asked once the load is done, as any message waits for it.

// From now on, loads on the calling thread (the one that made the window) answer the window. Not for
// headless runs: their window has nothing to answer.
void AnswerWindowDuringLoads();
// Loads answer the window no more.
void StopAnsweringWindowDuringLoads();
