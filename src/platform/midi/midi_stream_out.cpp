/*
 * Plays caller-queued buffers of timed stream events on the renderer's sink, as a sequencer that
 * the renderer advances from the mixer's pull. The caller's methods (Out, Pause, Stop and the
 * rest) and Advance share the header queue, read offset, waited ticks, pending time and tempo, all
 * under m_lock. Open attaches the stream; the destructor detaches it, which grants one last
 * zero-frame Advance. A buffer must be prepared before Out. Advance turns elapsed frames into
 * microseconds and plays each event whose delta ticks that time covers, within the event budget,
 * handing finished buffers back flagged done and posting callback messages.
 */
#include "platform/midi/midi_stream_out.h"

#include <cstring>

#include "platform/messages.h"
#include "platform/midi/midi_renderer.h"

namespace {
// p[3] is widened before the shift of 24 so the top bit never lands in an int's sign bit; bytes 01
// 02 00 00 read as 0x0201, 513.
uint32_t MidiLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
}  // namespace

const char* MidiErrorText(int result) {
  switch (result) {
    case kMidiOk: return "no error";
    case kMidiErrInvalidParam: return "invalid parameter";
    case kMidiErrUnprepared: return "the buffer is not prepared";
    case kMidiErrStillPlaying: return "the buffer is still in the queue";
    case kMidiErrNoDevice: return "no MIDI synthesiser is available";
    case kMidiErrBadBuffer: return "the buffer is malformed";
    default: return "unknown error";
  }
}

cMidiStreamOut::cMidiStreamOut(uint32_t callbackThreadId, cMidiRenderer* renderer)
    : m_pRenderer(renderer), m_nCallbackThread(callbackThreadId) {}

std::unique_ptr<cMidiStreamOut> cMidiStreamOut::Open(uint32_t callbackThreadId, int* result, cMidiRenderer* renderer) {
  if (renderer == nullptr) renderer = cMidiRenderer::Shared();
  if (renderer == nullptr) {
    if (result != nullptr) *result = kMidiErrNoDevice;
    return nullptr;
  }
  std::unique_ptr<cMidiStreamOut> stream(new cMidiStreamOut(callbackThreadId, renderer));
  // Attached before returning, but the stream stays silent until Restart sets m_bPlaying.
  renderer->Attach(stream.get());
  if (result != nullptr) *result = kMidiOk;
  return stream;
}

cMidiStreamOut::~cMidiStreamOut() { m_pRenderer->Detach(this); }

int cMidiStreamOut::SetTimeDivision(uint32_t division) {
  // Only the low 16 bits count: 0x10060 keeps 0x0060, 96; a zero low word is refused.
  if ((division & 0xFFFF) == 0) return kMidiErrInvalidParam;
  std::lock_guard<std::mutex> lock(m_lock);
  m_nDivision = division & 0xFFFF;
  return kMidiOk;
}

int cMidiStreamOut::PrepareHeader(MIDIHDR* header) {
  if (header == nullptr || header->lpData == nullptr) return kMidiErrInvalidParam;
  std::lock_guard<std::mutex> lock(m_lock);
  header->dwFlags |= MHDR_PREPARED;
  return kMidiOk;
}

int cMidiStreamOut::UnprepareHeader(MIDIHDR* header) {
  if (header == nullptr) return kMidiErrInvalidParam;
  std::lock_guard<std::mutex> lock(m_lock);
  // A header the stream still reads from cannot be unprepared.
  if (header->dwFlags & MHDR_INQUEUE) return kMidiErrStillPlaying;
  header->dwFlags &= ~MHDR_PREPARED;
  return kMidiOk;
}

int cMidiStreamOut::Out(MIDIHDR* header) {
  if (header == nullptr || header->lpData == nullptr || header->dwBytesRecorded > header->dwBufferLength)
    return kMidiErrInvalidParam;
  std::lock_guard<std::mutex> lock(m_lock);
  if (!(header->dwFlags & MHDR_PREPARED)) return kMidiErrUnprepared;
  if (header->dwFlags & MHDR_INQUEUE) return kMidiErrStillPlaying;
  header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
  header->dwOffset = 0;
  // With nothing queued, the new header becomes the front buffer, so reading and waiting start
  // over for it.
  if (m_queue.empty()) {
    m_nReadOffset = 0;
    m_dTicksWaited = 0;
  }
  m_queue.push_back(header);
  return kMidiOk;
}

int cMidiStreamOut::Restart() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bPlaying = true;
  return kMidiOk;
}

int cMidiStreamOut::Pause() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Notes are silenced only when the stream was playing; the request goes out at the next Advance,
  // paused or not.
  if (m_bPlaying) m_requests.silence = true;
  m_bPlaying = false;
  return kMidiOk;
}

void cMidiStreamOut::ReturnAllHeaders() {
  // Called with m_lock already held.
  for (MIDIHDR* header : m_queue) header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
  m_queue.clear();
  m_nReadOffset = 0;
  m_dTicksWaited = 0;
  m_dMicrosPending = 0;
}

int cMidiStreamOut::Stop() {
  std::lock_guard<std::mutex> lock(m_lock);
  ReturnAllHeaders();
  m_bPlaying = false;
  m_requests.silence = true;
  m_nTicks = 0;
  // Tempo back to 500000 microseconds per quarter note, the stream's starting value.
  m_nTempo = 500000;
  m_budget.Refill();
  return kMidiOk;
}

int cMidiStreamOut::Reset() { return Stop(); }

bool cMidiStreamOut::IsPlaying() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_bPlaying;
}

bool cMidiStreamOut::IsInQueue(const MIDIHDR* header) {
  std::lock_guard<std::mutex> lock(m_lock);
  return header != nullptr && (header->dwFlags & MHDR_INQUEUE) != 0;
}

void cMidiStreamOut::SetMasterGain(float gain) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Clamped to 0..1: 1.5 becomes 1, -0.2 becomes 0.
  m_requests.SetGain(gain < 0 ? 0 : gain > 1 ? 1 : gain);
}

uint64_t cMidiStreamOut::CallbacksPosted() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nCallbacksPosted;
}

uint64_t cMidiStreamOut::TicksPlayed() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nTicks;
}

bool cMidiStreamOut::PlayEvent(MIDIHDR* header, cMidiSink& sink) {
  const uint8_t* p = header->lpData + m_nReadOffset;
  const uint32_t eventOffset = m_nReadOffset;
  const uint32_t event = MidiLe32(p + 8);
  uint32_t size = 12;
  // Clears 0x40 of the top byte (the callback flag) but keeps 0x80, so a long message still
  // compares equal to MEVT_LONGMSG.
  const uint32_t type = (event >> 24) & 0xBF;  // without the callback flag
  if (event & MEVT_F_LONG) {
    const uint32_t length = event & 0x00FFFFFF;
    const uint32_t padded = (length + 3) & ~3u;
    // Advance only calls with at least 12 bytes left, so the subtraction cannot wrap; a length of
    // 5 pads to 8 and needs 8 bytes after the header.
    if (padded > header->dwBytesRecorded - m_nReadOffset - 12) return false;
    if (type == MEVT_LONGMSG) sink.LongMessage(p + 12, length);
    size += padded;
  } else if (type == MEVT_SHORTMSG) {
    const uint32_t status = event & 0xFF;
    // Only channel messages reach the synthesiser: a lone FF would be a system reset.
    if (status >= 0x80 && status < 0xF0) sink.ShortMessage(event & 0x00FFFFFF);
  } else if (type == MEVT_TEMPO) {
    const uint32_t tempo = event & 0x00FFFFFF;
    if (tempo != 0) m_nTempo = tempo;
  }
  m_nReadOffset += size;
  if (m_nReadOffset + 12 > header->dwBytesRecorded) {
    // The buffer's last event: hand the buffer back before telling the caller, so a callback can
    // refill it at once.
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_queue.pop_front();
    m_nReadOffset = 0;
    m_dTicksWaited = 0;
  }
  if (event & MEVT_F_CALLBACK) {
    // The counter rises only when the message was actually posted.
    header->dwOffset = eventOffset;
    if (m_nCallbackThread != 0 &&
        PostThreadMessage(m_nCallbackThread, MM_MOM_POSITIONCB, 0, reinterpret_cast<LPARAM>(header)))
      ++m_nCallbacksPosted;
  }
  return true;
}

void cMidiStreamOut::Advance(int frames, int rate, cMidiSink& sink) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A newly opened stream starts from the defaults, not from what the previous song left set on
  // the shared synthesiser.
  m_requests.SendTo(sink);
  // Requests go to the sink before this check, so a paused stream, or Detach's zero-frame step,
  // still delivers its notes off and gain.
  if (!m_bPlaying || rate <= 0 || frames <= 0) return;
  m_budget.Grow(frames, rate);
  // 64 frames at 48000 per second add about 1333 microseconds.
  m_dMicrosPending += frames * 1e6 / rate;
  while (!m_queue.empty()) {
    MIDIHDR* header = m_queue.front();
    if (m_nReadOffset + 12 > header->dwBytesRecorded) {
      // Buffer played (or too short to hold another event): hand it back and go on.
      header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      m_queue.pop_front();
      m_nReadOffset = 0;
      m_dTicksWaited = 0;
      continue;
    }
    const uint32_t delta = MidiLe32(header->lpData + m_nReadOffset);
    // Recomputed for each event, since the event just played may have changed the tempo.
    const double perTick = MidiMicrosPerTick(static_cast<uint16_t>(m_nDivision), m_nTempo);
    const double ticksLeft = delta - m_dTicksWaited;
    const double microsNeeded = ticksLeft * perTick;
    // Too little time: the pending time is kept as ticks already waited, e.g. 1333 microseconds at
    // 5000 per tick records 0.27 ticks, and the slice ends.
    if (m_dMicrosPending + 1e-6 < microsNeeded) {
      const double ticks = m_dMicrosPending / perTick;
      m_dTicksWaited += ticks;
      m_dMicrosPending = 0;
      return;
    }
    if (!m_budget.Allows()) {
      // Due, but the allowance is spent: the stream waits at this event for the next slices.
      m_dTicksWaited = delta;
      m_dMicrosPending = 0;
      return;
    }
    m_budget.Spend(1);
    // Time left after the event carries on to the next one; the tolerance above can make it
    // slightly negative, hence the clamp.
    m_dMicrosPending -= microsNeeded;
    if (m_dMicrosPending < 0) m_dMicrosPending = 0;
    m_nTicks += delta;
    m_dTicksWaited = 0;
    // PlayEvent pops the front buffer itself after its last event; only a malformed event leaves
    // that to this branch.
    if (!PlayEvent(header, sink)) {
      // A malformed event: drop the rest of this buffer.
      header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
      m_queue.pop_front();
      m_nReadOffset = 0;
      m_dTicksWaited = 0;
    }
  }
  // Nothing queued: the clock stands still until more events arrive.
  m_dMicrosPending = 0;
}
