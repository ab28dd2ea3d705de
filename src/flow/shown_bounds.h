#pragma once
// What the stage's message windows, shown pictures and running effects hold, and the work a frame
// spends on them. A message that neither waits nor closes by itself, a picture shown until the stage
// ends and an effect whose frame script loops stay, so a flow showing one every frame gathers them
// without end: each is charged to the stage's memory ledger for what it holds (objects/
// stage_memory_charge.h), and past the ledger a new one is not made (the command does nothing), as
// the ledger's report says once a stage. No count of them is bounded: a long stage keeps as many as
// its memory holds (the rising picture of every coin taken among them).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/shared_text.h"

class cFlowStage;
class cMesWindow;
struct DDSURFACEDATA;

// What a message window holds against the ledger: itself, its texts (as given and as shown) and,
// when it has a surface of `pixels` (a text window), the surface's records and its pixels at 4
// bytes.
int64_t MesWindowBytes(int64_t pixels, int64_t textBytes);
int64_t MesWindowBytes(const cMesWindow& window);
// What a shown picture holds against the ledger: itself, its surface's records and the surface's
// pixels at 4 bytes. Its surface draws from the picture the game holds of its file (charged once,
// to the pictures' account), yet each shown picture is charged as a surface of its own: the original
// made one for each, and each is drawn at its size every frame.
int64_t ShownPictureBytes(const DDSURFACEDATA& surface);

// Whether a new message window holding `bytes` (MesWindowBytesFor), or a picture holding `bytes`
// more than the numbered picture it replaces, fits the ledger; nothing is charged (the window or
// picture charges itself once made). A refusal is the ledger's, reported once a stage.
bool RoomForMesWindow(int64_t bytes);
bool RoomForPicture(int64_t bytesMore);
// Whether the picture rising over the hero when an item is taken fits: it holds no surface nor text.
bool RoomForItemMesWindow();

// The work of the message and picture commands of one frame. Each looks through the windows or
// pictures shown (for its number), so the commands a frame may run (hundreds of thousands, in nested
// before-stage-start runs) times the thousands a long stage shows would make frames of minutes. A
// command's work is 1 and the windows, or pictures, shown when it runs: a game showing a few dozen
// may run some hundred thousand a frame. Past the bound the command does nothing, nor waits; the
// first refusal in a stage is reported.
constexpr int64_t kMaxShownWorkPerFrame = int64_t{1} << 22;
// A message command's text is formatted, measured and drawn again each time it runs, though only as
// far as a window shows it. A text whose codes are expanded (or choice tags looked for) is walked
// character by character, and its work counts one for each byte; any other is only looked through
// for its line ends (a search of its bytes, some fifty times as fast), and counts one for every
// kPlainTextBytesPerWork bytes. The characters a window shows, each line's as far as the largest
// surface's width, are measured and drawn glyph by glyph: kShownDotWork for each dot of their
// width (a text of half-width characters 16 each, as it weighed when it counted each byte). The stage's set-up,
// which is not a frame, may do kMaxShownWorkAtSetup: so a stage shows a hundred lines of a million
// characters before it starts, as the original did, while a frame's messages draw some hundred
// thousand characters and look through some hundreds of MB at most. The picture files picture
// commands decode are bounded on their own, by what a frame can afford (flow/picture_decoding.h).
constexpr int64_t kPlainTextBytesPerWork = 64;
constexpr int64_t kShownDotWork = 2;
constexpr int64_t kMaxShownWorkAtSetup = int64_t{1} << 24;
// Effects a frame may start, each weighing 1 and the steps of the frame script it copies (a script's
// length comes from the game's data): past the bound, or the ledger, an effect is not started. What
// the running effects hold (each its own copy of its script) is the ledger's.
constexpr int64_t kMaxEffectWorkPerFrame = int64_t{1} << 22;

// The stage's drawing of its message windows, once a drawn frame (modal waits and menus draw frames
// too). A refreshed window formats its text again, and when the text changed renders it again, its
// surface made again when its size changed: a variable's value may grow a window of thousands of
// codes sevenfold, and ten thousand windows changing at once render tens of millions of pixels. So
// the windows are charged to the ledger as they are, not only as they were made: a refresh that
// would grow a window past the ledger keeps the window's size and text length (the text cut to
// them), reported once a stage. And a draw's refreshes weigh, for each window, the bytes of the text
// it formats and the pixels it renders: past this bound, some 7 screens of pixels (a game refreshes
// a few small windows), a window keeps its text and picture until a later draw. Windows growing into
// fresh memory take about as long again for the system to give them that memory, so that a draw's
// refreshes stay within some tens of milliseconds.
constexpr int64_t kMaxMesRefreshWorkPerDraw = int64_t{1} << 21;
// A window's surface made again at a new size weighs its pixels (cleared whole) and this much more:
// its texture, its vertices and its first clear on the device take about as long as rendering as
// many pixels of text (some 10 us), so ten thousand windows growing at once are made again over a
// few frames.
constexpr int64_t kMesSurfaceMakingWork = 4096;
struct cMesWindowsDrawn {
  int64_t nRefreshWork = 0;
  int32_t bRefreshRefusalSaid = 0;
};
// A new drawn frame: its refresh work starts at 0.
void StartMesWindowsDraw(cFlowStage& stage);
// Whether a refreshed window may format its text of `sourceBytes` in this draw; true counts it.
bool RoomToRefreshMesWindow(cFlowStage& stage, size_t sourceBytes);
// Counts the pixels a refreshed window rendered.
void CountMesWindowRendered(cFlowStage& stage, int64_t pixels);
// Whether a refreshed window may hold `pixels` of surface and `textBytes` of text instead of what it
// holds: a change that holds no more always may (the window charges the change once made).
bool RoomToChangeMesWindow(const cMesWindow& window, int64_t pixels, int64_t textBytes);
// What a window holds: the pixels of its surface, the bytes of its texts.
int64_t MesWindowPixels(const cMesWindow& window);
int64_t MesWindowTextBytes(const cMesWindow& window);
// The bytes of a window's texts, the one passed in and the one shown: one text when they are the same.
int64_t MesTextsBytes(const cSharedText& source, const cSharedText& shown);

struct cShownInFrame {
  int32_t nFrame = -1;  // the frame the work is for
  int64_t nWork = 0;
  int64_t nEffectWork = 0;
  int32_t bRefusalSaid = 0;
};
// Whether one more message command (of a text of `textBytes`, formatted or plain), or picture
// command, may run in this frame; true counts its work.
bool RoomForMessageCmd(cFlowStage& stage, const std::string& text, bool formatted);
bool RoomForPictureCmd(cFlowStage& stage);
// Whether an effect whose frame script holds `scriptSteps` steps may start now, in the frame's work
// and in the ledger (the effect charges its copy of the script once started); true counts its work.
// Past the frame's work it is reported once a stage (set-up clears cFlowStage::m_bEffectBoundSaid),
// past the ledger by the ledger.
bool RoomForEffect(cFlowStage& stage, int64_t scriptSteps);
