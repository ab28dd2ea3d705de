#pragma once
// How much the stage's message windows hold at once. A message that neither waits nor closes by
// itself stays until the stage ends, so a flow showing one every frame would make windows, each with
// its text and its surface, without end: past these bounds, far above what a game shows at once, a
// new window is not made (the message does nothing), and the first refusal in a stage is reported.
#include <cstddef>
#include <cstdint>

class cFlowStage;

constexpr size_t kMaxMesWindows = 10000;
constexpr int64_t kMaxMesWindowPixels = int64_t{1} << 26;     // 256 MB of surfaces at 32 bits a pixel
constexpr int64_t kMaxMesWindowTextBytes = int64_t{1} << 26;  // 64 MB of text

// Whether one more message window fits in the stage; false is reported once a stage (the stage's
// set-up clears cFlowStage::m_bMesWindowBoundSaid).
bool RoomForMesWindow(cFlowStage& stage);
