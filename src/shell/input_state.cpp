/*
 * Turns each frame's pad and keyboard state into per-record direction and button words, and
 * derives from those words the menu auto-repeat, single-press triggers, a run-length history of
 * past frames and per-pattern event lists. ReadInputDevices rebuilds m_wDir, m_wButton and
 * m_nDirNumber, and the later steps read or mask those words, so they run after it within a frame.
 * RecordInputHistory and UpdateKeyEvents each add one frame per call, which is why each is called
 * once per frame.
 */
#include "shell/input_state.h"

#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/virtual_keys.h"

namespace {
// Keys of the fixed layout for game buttons 1..8.
constexpr int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// The frame's view of the keyboard, taken at its input poll.
bool held(int vk) { return (GetFrameKeyState(vk) & 0x8000) != 0; }

// Direction patterns of the event lists 0..9.
bool dirPatternHolds(int list, uint16_t word) {
  // List 0 is the neutral word and lists 1 to 8 each match one exact word, so a diagonal does not
  // match either of its parts; list 9 and any higher match any of the low four bits.
  switch (list) {
    case 0: return word == 0;
    case 1: return word == 1;
    case 2: return word == 2;
    case 3: return word == 4;
    case 4: return word == 8;
    case 5: return word == 5;
    case 6: return word == 9;
    case 7: return word == 6;
    case 8: return word == 10;
    default: return (word & 15) != 0;
  }
}

// List 0 holds only when no button is down; list n holds whenever bit n-1 is set, whatever other
// buttons are held.
bool buttonPatternHolds(int list, uint16_t word) { return list == 0 ? word == 0 : (word & (1u << (list - 1))) != 0; }

void pushEvent(KeyLogList& list, bool match) {
  if (list.empty()) list.assign(kKeyEventLength, KEYLOG{});
  int32_t state = match ? 1 : 0;
  // The newest run is at the front. A change of state drops the oldest entry and inserts a run of
  // 1, so the length stays kKeyEventLength. Otherwise the front run grows and stops at kRunMax.
  // For example, a pattern held three frames and then let go leaves {0,1} in front of {1,3}.
  if (list[0].nState != state) {
    list.pop_back();
    list.insert(list.begin(), KEYLOG{state, 1});
  } else if (list[0].nRun != kRunMax) {
    ++list[0].nRun;
  }
}

// One axis of the menu auto-repeat: passes a change at once, then after `delay` frames every
// `interval` frames.
void repeatAxis(uint16_t& word, uint16_t previous, uint16_t mask, uint32_t& counter, uint32_t delay,
                uint32_t interval) {
  if ((previous & mask) != (word & mask)) {
    counter = 0;
    return;
  }
  ++counter;
  // An axis that changed since the last frame passes at once and restarts its count. Otherwise the
  // axis is masked out, except on counts that are at least delay and a multiple of interval: delay
  // 20 with interval 6 passes at 24, 30, 36, and interval 0 never repeats.
  if (counter < delay || interval == 0 || counter % interval != 0) word &= static_cast<uint16_t>(~mask);
}
}  // namespace

int GetDirNumber(uint16_t dir) {
  // Each bit on its own, as the devices are read, so that a played-back word gives the code the live
  // play had (left and right together are neutral, not left).
  int code = 5;
  // Up and left give 5-1-3 = 1; down and right give 5+1+3 = 9.
  if (dir & kDirLeft) code -= 1;
  if (dir & kDirRight) code += 1;
  if (dir & kDirUp) code -= 3;
  if (dir & kDirDown) code += 3;
  return code;
}

cInputState::cInputState() {
  ClearInputHistory();
  ResetKeyEvents();
}

// index and rate are unused. Both words start empty on every call, so a record that reads no
// device reports neutral with no buttons.
int cInputState::ReadInputDevices(int /*index*/, int flags, int /*rate*/) {
  int code = 5;
  m_wDir = 0;
  m_wButton = 0;
  bool padMoved = false;
  bool padButtons = false;

  if ((flags & kReadPad) && m_bPadPresent) {
    JOYINFOEX info;
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(m_dwPadId, &info) != JOYERR_NOERROR) {
      m_bPadPresent = 0;
    } else {
      if (info.dwXpos <= m_dwXLow) {
        m_wDir |= kDirLeft;
        code -= 1;
      } else if (info.dwXpos >= m_dwXHigh) {
        m_wDir |= kDirRight;
        code += 1;
      }
      if (info.dwYpos <= m_dwYLow) {
        m_wDir |= kDirUp;
        code -= 3;
      } else if (info.dwYpos >= m_dwYHigh) {
        m_wDir |= kDirDown;
        code += 3;
      }
      // The hat counts only while the stick is centred, and only at its eight exact angles; any
      // other value leaves the direction neutral.
      if (m_bPadHasHat && code == 5) {
        struct cHatDir {
          uint32_t angle;
          uint16_t bits;
          int code;
        };
        static constexpr cHatDir kHat[] = {{0, kDirUp, 2},       {4500, kDirUp | kDirRight, 3},
                                           {9000, kDirRight, 6}, {13500, kDirDown | kDirRight, 9},
                                           {18000, kDirDown, 8}, {22500, kDirDown | kDirLeft, 7},
                                           {27000, kDirLeft, 4}, {31500, kDirUp | kDirLeft, 1}};
        for (const auto& h : kHat) {
          if (info.dwPOV == h.angle) {
            m_wDir |= h.bits;
            code = h.code;
            break;
          }
        }
      }
      padMoved = code != 5;
      for (int i = 0; i < 8; ++i)
        if (info.dwButtons & m_awPadButtonMask[i]) m_wButton |= static_cast<uint16_t>(1u << i);
      padButtons = m_wButton != 0;
    }
  }

  // The keyboard fills in only what the pad did not give: the arrows while the stick and hat are
  // centred, and the buttons while no pad button is down.
  if (flags & kReadKeyboard) {
    if (!padMoved) {
      if (held(VK_LEFT)) {
        m_wDir |= kDirLeft;
        code -= 1;
      }
      if (held(VK_RIGHT)) {
        m_wDir |= kDirRight;
        code += 1;
      }
      if (held(VK_UP)) {
        m_wDir |= kDirUp;
        code -= 3;
      }
      if (held(VK_DOWN)) {
        m_wDir |= kDirDown;
        code += 3;
      }
    }
    if (!padButtons) {
      for (int i = 0; i < 8; ++i)
        if (held(kButtonKeys[i])) m_wButton |= static_cast<uint16_t>(1u << i);
    }
  }
  m_nDirNumber = code;
  return 1;
}

void cInputState::ClearDirInput() {
  m_wDir = 0;
  m_nDirNumber = 5;
}

void cInputState::ClearButtonInput() { m_wButton = 0; }

void cInputState::RepeatDirKeys() {
  // The last four raw words sit one per nibble, newest lowest. They are shifted in before the
  // masking, so the comparison sees what was held rather than what the repeat let through;
  // m_nDirNumber keeps the value that was read.
  m_wDirShift = static_cast<uint16_t>((m_wDirShift << 4) | m_wDir);
  uint16_t previous = static_cast<uint16_t>((m_wDirShift >> 4) & 15);
  repeatAxis(m_wDir, previous, kDirLeft | kDirRight, m_dwRepeatCountH, m_dwRepeatDelay, m_dwRepeatInterval);
  repeatAxis(m_wDir, previous, kDirUp | kDirDown, m_dwRepeatCountV, m_dwRepeatDelay, m_dwRepeatInterval);
}

void cInputState::TriggerButtons(uint16_t mask) {
  if (mask == 0) mask = 0xFF;
  const uint16_t onEntry = m_wButton;
  for (int i = 0; i < 8; ++i) {
    uint16_t bit = static_cast<uint16_t>(1u << i);
    if (!(mask & bit) || !(m_wButton & bit)) continue;
    // While locked, each held button in the mask is dropped, and the lock lasts until a frame with
    // none of them held. For example: Z passes; Z held is dropped; Z+X are both dropped; nothing
    // unlocks; then X passes.
    if (m_nButtonLock == 1) {
      m_wButton &= static_cast<uint16_t>(~bit);
    } else {
      m_nButtonLock = 1;
      return;  // the first frame of a press passes every held button
    }
  }
  if ((onEntry & mask) == 0)
    m_nButtonLock = 0;
  else
    m_wButton &= static_cast<uint16_t>(~mask);
}

void cInputState::ClearInputHistory() {
  for (auto& ring : m_aHistory)
    for (auto& e : ring) e = INPUTHISTORY{};
  m_anHistoryHead[0] = m_anHistoryHead[1] = 0;
}

void cInputState::RecordInputHistory() {
  const uint16_t words[2] = {m_wDir, m_wButton};
  for (int ch = 0; ch < 2; ++ch) {
    INPUTHISTORY& head = m_aHistory[ch][m_anHistoryHead[ch]];
    int16_t state = static_cast<int16_t>(words[ch]);
    if (head.nState == state) {
      if (head.nRun != kRunMax) ++head.nRun;
    } else {
      m_anHistoryHead[ch] = (m_anHistoryHead[ch] + 1) % kHistoryLength;
      m_aHistory[ch][m_anHistoryHead[ch]] = INPUTHISTORY{state, 1};
    }
  }
}

int16_t cInputState::GetPastInput(int channel, int framesAgo) const {
  if (channel != 0) channel = 1;
  // Counts back through the runs from the newest. With 3 frames of A after 5 of B, framesAgo 0 to
  // 2 gives A and 3 to 7 gives B. If the frame lies in no run, every one of the kHistoryLength
  // passes steps back, which brings the index round to the head.
  int64_t remaining = static_cast<int64_t>(framesAgo) + 1;
  int index = m_anHistoryHead[channel];
  for (int i = 0; i < kHistoryLength; ++i) {
    const INPUTHISTORY& e = m_aHistory[channel][index];
    if (remaining > e.nRun) {
      remaining -= e.nRun;
      index = (index + kHistoryLength - 1) % kHistoryLength;
    }
  }
  return m_aHistory[channel][index].nState;
}

void cInputState::ResetKeyEvents() {
  m_aDirEvents.assign(kDirEventLists, KeyLogList(kKeyEventLength));
  m_aButtonEvents.assign(kButtonEventLists, KeyLogList(kKeyEventLength));
}

void cInputState::UpdateKeyEvents() {
  if (m_aDirEvents.size() != kDirEventLists || m_aButtonEvents.size() != kButtonEventLists) ResetKeyEvents();
  for (int i = 0; i < kDirEventLists; ++i) pushEvent(m_aDirEvents[i], dirPatternHolds(i, m_wDir));
  for (int i = 0; i < kButtonEventLists; ++i) pushEvent(m_aButtonEvents[i], buttonPatternHolds(i, m_wButton));
}

// Copies the frame's words, the history rings, the event lists, the repeat counters and the button
// lock. Pad presence, id, thresholds, button map and the repeat delay and interval stay the
// target's own.
void cInputState::CopyInputTo(cInputState& other) const {
  other.m_wDir = m_wDir;
  other.m_wButton = m_wButton;
  other.m_nDirNumber = m_nDirNumber;
  other.m_wDirShift = m_wDirShift;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < kHistoryLength; ++i) other.m_aHistory[ch][i] = m_aHistory[ch][i];
    other.m_anHistoryHead[ch] = m_anHistoryHead[ch];
  }
  other.m_aDirEvents = m_aDirEvents;
  other.m_aButtonEvents = m_aButtonEvents;
  other.m_dwRepeatCountH = m_dwRepeatCountH;
  other.m_dwRepeatCountV = m_dwRepeatCountV;
  other.m_nButtonLock = m_nButtonLock;
}

void cInputState::CopyInputFrom(const cInputState& other) { other.CopyInputTo(*this); }

void cInputState::SetKeyRepeat(uint32_t delay, uint32_t interval) {
  m_dwRepeatDelay = delay;
  m_dwRepeatInterval = interval;
}

void cInputState::SetPadButtonMap() {
  for (int i = 0; i < 8; ++i) m_awPadButtonMask[i] = static_cast<uint16_t>(1u << i);
}

// The codes 256, 512, 1024 and 2048 ask for one direction each. Any other code is tested as a mask
// on the button word, so 3 is down when button 1 or 2 is down, and 0 never is.
bool cInputState::IsPadInputDown(int code) const {
  switch (code) {
    case 256: return (m_wDir & kDirLeft) != 0;
    case 512: return (m_wDir & kDirRight) != 0;
    case 1024: return (m_wDir & kDirUp) != 0;
    case 2048: return (m_wDir & kDirDown) != 0;
    default: return (code & m_wButton) != 0;
  }
}
