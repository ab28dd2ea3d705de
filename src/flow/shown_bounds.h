#pragma once
// How much the stage's message windows and pictures hold at once. A message that neither waits nor
// closes by itself, and a picture shown until the stage ends, stay, so a flow showing one every frame
// would make windows and pictures, each with its surface (and a window with its text), without end:
// past these bounds, far above what a game shows at once, a new one is not made (the command does
// nothing), and the first refusal of each in a stage is reported.
#include <cstddef>
#include <cstdint>

class cFlowStage;
class cMesWindow;
struct DDSURFACEDATA;

constexpr size_t kMaxMesWindows = 10000;
constexpr int64_t kMaxMesWindowPixels = int64_t{1} << 26;     // 256 MB of surfaces at 32 bits a pixel
constexpr int64_t kMaxMesWindowTextBytes = int64_t{1} << 26;  // 64 MB of text
constexpr size_t kMaxShownPictures = 10000;
// Effects running at once: an effect whose frame script loops never ends, and every shot's touch
// may start one, so a stage could gather them without end.
constexpr size_t kMaxStageEffects = 10000;
constexpr int64_t kMaxShownPicturePixels = int64_t{1} << 26;  // 256 MB of surfaces at 32 bits a pixel

// What the stage's message windows hold together, kept up by each window as it changes
// (cMesWindow::CountMesWindowHeld): a flow may show hundreds of messages a frame among ten thousand
// windows, and ten thousand windows may change at once, each checked against the bounds.
struct cMesWindowsHeld {
  int64_t nPixels = 0;     // of their surfaces
  int64_t nTextBytes = 0;  // of their texts, as given and as shown
};

// Whether one more message window, or picture, fits in the stage; false is reported once a stage
// (the stage's set-up clears cFlowStage::m_bMesWindowBoundSaid and m_bPictureBoundSaid). A picture
// that replaces another (`replaced`: its surface) counts without it, as it goes.
bool RoomForMesWindow(cFlowStage& stage);
bool RoomForPicture(cFlowStage& stage, const DDSURFACEDATA* replaced = nullptr);
// Whether the picture rising over the hero when an item is taken fits: it holds no surface nor
// text, so the count of windows alone decides, at once (every rewarding shot's touch shows one).
bool RoomForItemMesWindow(cFlowStage& stage);

// The work of the message and picture commands of one frame. Each looks through the windows or
// pictures shown (for its number, against the bounds above), so the commands a frame may run
// (hundreds of thousands, in nested before-stage-start runs) times ten thousand shown would make
// frames of minutes. A command's work is 1 and the windows, or pictures, shown when it runs: a game
// showing a few dozen may run some hundred thousand a frame. Past the bound the command does
// nothing, nor waits; the first refusal in a stage is reported.
constexpr int64_t kMaxShownWorkPerFrame = int64_t{1} << 22;
// A message command's text is measured and drawn again each time it runs: its work also counts one
// for each byte of its text. The picture files picture commands decode are bounded on their own, by
// what a frame can afford (flow/picture_decoding.h).
// Effects a frame may start, each weighing 1 and the steps of the frame script it copies (a script's
// length comes from the game's data): past the bound, or the stage's, an effect is not started.
constexpr int64_t kMaxEffectWorkPerFrame = int64_t{1} << 22;
// The steps of frame scripts the stage's running effects hold, each its own copy: an endless effect
// of a long script started every frame would hold more each frame. 2^23 steps are 100 MB, ten
// thousand effects of 800 frames.
constexpr int64_t kMaxEffectStepsHeld = int64_t{1} << 23;

// The stage's drawing of its message windows, once a drawn frame (modal waits and menus draw frames
// too). A refreshed window formats its text again, and when the text changed renders it again, its
// surface made again when its size changed: a variable's value may grow a window of thousands of
// codes sevenfold, and ten thousand windows changing at once render tens of millions of pixels. So
// the bounds on what the windows hold are kept as they are, not only as they were made: a refresh
// that would take them past the bounds keeps the window's size and text length (the text cut to
// them), reported once a stage. And a draw's refreshes weigh, for each window, the bytes of the text
// it formats and the pixels it renders: past this bound, some 25 screens of pixels (a game refreshes
// a few small windows), a window keeps its text and picture until a later draw.
constexpr int64_t kMaxMesRefreshWorkPerDraw = int64_t{1} << 23;
// A window's surface made again at a new size weighs its pixels (cleared whole) and this much more:
// its texture, its vertices and its first clear on the device take about as long as rendering as
// many pixels of text (some 10 us), so ten thousand windows growing at once are made again over a
// few frames.
constexpr int64_t kMesSurfaceMakingWork = 4096;
struct cMesWindowsDrawn {
  int64_t nRefreshWork = 0;
  int32_t bGrowthRefusalSaid = 0;
  int32_t bRefreshRefusalSaid = 0;
};
// A new drawn frame: its refresh work starts at 0.
void StartMesWindowsDraw(cFlowStage& stage);
// Whether a refreshed window may format its text of `sourceBytes` in this draw; true counts it.
bool RoomToRefreshMesWindow(cFlowStage& stage, size_t sourceBytes);
// Counts the pixels a refreshed window rendered.
void CountMesWindowRendered(cFlowStage& stage, int64_t pixels);
// Whether a refreshed window may hold `pixels` of surface and `textBytes` of text instead of what it
// holds (the window counts the change once made).
bool RoomToChangeMesWindow(cFlowStage& stage, const cMesWindow& window, int64_t pixels, int64_t textBytes);
// What a window holds against the bounds: the pixels of its surface, the bytes of its texts.
int64_t MesWindowPixels(const cMesWindow& window);
int64_t MesWindowTextBytes(const cMesWindow& window);

struct cShownInFrame {
  int32_t nFrame = -1;  // the frame the work is for
  int64_t nWork = 0;
  int64_t nEffectWork = 0;
  int64_t nEffectStepsHeld = -1;  // summed over the running effects at the frame's first start (-1: not yet)
  int32_t bRefusalSaid = 0;
};
// Whether one more message command (of a text of `textBytes`), or picture command, may run in this
// frame; true counts its work.
bool RoomForMessageCmd(cFlowStage& stage, size_t textBytes);
bool RoomForPictureCmd(cFlowStage& stage);
// Whether an effect whose frame script holds `scriptSteps` steps may start now; true counts it. A
// false one is reported once a stage (set-up clears cFlowStage::m_bEffectBoundSaid).
bool RoomForEffect(cFlowStage& stage, int64_t scriptSteps);
// The running effects were removed in the frame: the steps they held are summed again.
void ForgetEffectStepsHeld(cFlowStage& stage);
