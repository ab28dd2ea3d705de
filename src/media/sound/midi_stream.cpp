/*
 * Streams a converted single-track MIDI image through two alternating buffers of stream events.
 * The last event of each buffer asks for a callback, which the stream posts to this class's own
 * thread. That thread's message loop refills the next buffer, or at the end of the track rewinds
 * and, when looping, starts again. The caller and that thread share the read offset, state and
 * headers under one lock. The lock is recursive because the callback path stops and refills while
 * it already holds it. The free functions manage one player per channel for the music manager.
 */
#include "media/sound/midi_stream.h"

#include <cstring>

#include "core/log.h"
#include "media/sound/music_slots.h"
#include "platform/messages.h"
#include "platform/midi/midi_bytes.h"

namespace {

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
// The top byte is widened before the shift so that it never shifts into an int's sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// The end of the track travels as a no-op that asks for a callback, so it reaches the player's
// thread but never the synthesiser (a lone FF there would be a full reset).
constexpr uint32_t kEndOfTrackEvent = MEVT_F_CALLBACK | (MEVT_NOP << 24) | 0x002FFF;

// Only the low six bits of the high byte (the event type) are compared, so the flag bits above
// them, such as the callback flag, do not hide the match.
bool IsEndOfTrack(uint32_t word) { return (word & 0x00FFFFFF) == 0x002FFF && ((word >> 24) & 0x3F) == MEVT_NOP; }

}  // namespace

cMidiStream::cMidiStream(const char* path, cMidiRenderer* renderer, tKeptSmfFiles* kept) : cSmf(path, kept) {
  if (HasImage()) OpenMidiStream(renderer);
}

cMidiStream::~cMidiStream() {
  // The callback thread must be gone before the stream and the buffers it reads are freed.
  if (m_Thread.joinable()) {
    const uint32_t id = m_nThreadId.load();
    // A thread that already left its loop (a stray WM_QUIT) has no queue to post to any more.
    while (!m_bThreadEnded.load() && !PostThreadMessage(id, WM_QUIT, 0, 0)) std::this_thread::yield();
    // The join comes before the lock, so a callback still being handled can finish.
    m_Thread.join();
  }
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_pStream) {
    if (int r = m_pStream->Reset(); r != kMidiOk) Report("Reset", r);
    for (MIDIHDR& header : m_Headers)
      if (header.lpData != nullptr)
        if (int r = m_pStream->UnprepareHeader(&header); r != kMidiOk) Report("Unprepare", r);
    m_pStream.reset();
  }
}

void cMidiStream::Report(const char* what, int result) {
  LogPrintf("Midi %s %s %s", m_strName.c_str(), what, MidiErrorText(result));
}

void cMidiStream::ThreadMain(std::promise<uint32_t>* started) {
  EnsureMessageQueue();
  // OpenMidiStream waits on this value, so the promise on its stack stays alive until this point.
  started->set_value(GetCurrentThreadId());
  MSG msg;
  while (GetMessage(&msg)) {
    if (msg.message == MM_MOM_POSITIONCB) {
      OnPositionCallback(reinterpret_cast<MIDIHDR*>(msg.lParam));
      // The count goes up after handling, so WaitForCallbacks returns only once the refill or
      // restart is in place.
      ++m_nCallbacksHandled;
    }
  }
  m_bThreadEnded = true;
  ReleaseMessageQueue();
}

void cMidiStream::OpenMidiStream(cMidiRenderer* renderer) {
  for (int i = 0; i < kHeaderCount; ++i) {
    m_Buffers[i].assign(m_nBufferSize, 0);
    m_Headers[i] = MIDIHDR{};
    m_Headers[i].lpData = m_Buffers[i].data();
    m_Headers[i].dwBufferLength = m_nBufferSize;
    m_Headers[i].dwUser = static_cast<uintptr_t>(i);
  }
  m_nNextHeader = 0;
  // The thread has its queue before the stream can post to it.
  std::promise<uint32_t> started;
  std::future<uint32_t> id = started.get_future();
  m_Thread = std::thread(&cMidiStream::ThreadMain, this, &started);
  // This blocks until the thread's queue exists, because the stream posts its callbacks to this
  // id.
  m_nThreadId = id.get();

  int result = kMidiOk;
  m_pStream = cMidiStreamOut::Open(m_nThreadId.load(), &result, renderer);
  // After a failed open, the thread keeps running with nothing to handle; the destructor still
  // ends it.
  if (!m_pStream) {
    LogPrintf("Midi %s Open %s", m_strName.c_str(), MidiErrorText(result));
    return;
  }
  if (int r = m_pStream->SetTimeDivision(Division()); r != kMidiOk) Report("Property", r);
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // The first buffer is queued while the state is 0 (stopped); RestartMidiStream starts the stream
  // and fills the second buffer.
  m_nReadOffset = kSmfImageHeader;
  m_nState = 0;
  FillMidiBuffer();
}

void cMidiStream::FillMidiBuffer() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_pStream || !HasImage()) return;
  const size_t end = TrackEnd();
  if (m_nReadOffset >= end) return;
  MIDIHDR& header = m_Headers[m_nNextHeader];
  // When the next buffer is still with the stream, the position callback calls this again once
  // that buffer comes back.
  if (m_pStream->IsInQueue(&header)) return;

  uint8_t* out = m_Buffers[m_nNextHeader].data();
  const uint8_t* img = Image().data();
  uint32_t written = 0;
  uint32_t lastEvent = 0;
  size_t at = m_nReadOffset;
  // Each event takes 12 bytes: delta time, stream id 0 and the event word. A long message adds its
  // status byte and body, padded to a multiple of 4.
  while (at < end) {
    size_t p = at;
    uint32_t delta = 0;
    // A truncated event moves the offset to the end, so no later fill reads past it.
    if (!ReadVarLen(img, end, p, delta) || p >= end) {
      at = end;
      break;
    }
    const uint8_t status = img[p++];
    uint32_t word = 0;
    const uint8_t* longData = nullptr;
    uint32_t longLength = 0;
    bool endOfTrack = false;
    if (status == 0xF0 || status == 0xF7) {
      uint32_t len;
      if (!ReadBodyLength(img, end, p, len)) {
        at = end;
        break;
      }
      longData = img + p;
      longLength = len;
      p += len;
      // The length counts the status byte, which is copied in front of the body at e[12].
      word = MEVT_F_LONG | (len + 1);
    } else if (status == 0xFF) {
      if (p >= end) {
        at = end;
        break;
      }
      const uint8_t type = img[p++];
      uint32_t len;
      if (!ReadBodyLength(img, end, p, len)) {
        at = end;
        break;
      }
      if (type == 0x51 && len >= 3) {
        word = (MEVT_TEMPO << 24) | (img[p] << 16) | (img[p + 1] << 8) | img[p + 2];
      } else if (type == 0x2F) {
        word = kEndOfTrackEvent;
        endOfTrack = true;
      } else {
        word = MEVT_NOP << 24;  // other meta events only keep their time
      }
      p += len;
    } else if (status >= 0xC0 && status <= 0xDF) {
      if (p + 1 > end) {
        at = end;
        break;
      }
      word = status | (img[p] << 8);
      p += 1;
    } else {
      if (p + 2 > end) {
        at = end;
        break;
      }
      word = status | (img[p] << 8) | (img[p + 1] << 16);
      p += 2;
    }
    uint32_t size = 12;
    // Worked example: a 5-byte body gives (5+1+3)&~3 = 8, so size is 20. e[12] holds the status,
    // the 5 body bytes follow, then 20-13-5 = 2 zero bytes.
    if (longData != nullptr) size += (longLength + 1 + 3) & ~3u;
    if (written + size > m_nBufferSize) {
      // An event that does not fit waits for the next buffer, because at still points at its
      // start.
      if (written != 0) break;
      // A message larger than a whole buffer cannot be sent; its time is kept.
      word = MEVT_NOP << 24;
      longData = nullptr;
      size = 12;
    }
    uint8_t* e = out + written;
    PutLe32(e, delta);
    PutLe32(e + 4, 0);
    PutLe32(e + 8, word);
    if (longData != nullptr) {
      e[12] = status;
      std::memcpy(e + 13, longData, longLength);
      std::memset(e + 13 + longLength, 0, size - 13 - longLength);
    }
    lastEvent = written;
    written += size;
    at = p;
    // Nothing past the end-of-track event is read; its callback ends or loops the song.
    if (endOfTrack) break;
  }
  // When nothing was written, the offset still moves to the end, so the track is not tried again.
  if (written == 0) {
    m_nReadOffset = at;
    return;
  }
  // The buffer's last event asks for the callback that refills the other buffer once this one has
  // played.
  PutLe32(out + lastEvent + 8, Le32(out + lastEvent + 8) | MEVT_F_CALLBACK);
  header.dwBytesRecorded = written;
  header.dwBufferLength = m_nBufferSize;
  header.dwFlags = 0;
  header.dwOffset = 0;
  m_nReadOffset = at;
  if (int r = m_pStream->PrepareHeader(&header); r != kMidiOk) Report("Prepare", r);
  if (int r = m_pStream->Out(&header); r != kMidiOk) Report("Out", r);
  m_nNextHeader = (m_nNextHeader + 1) % kHeaderCount;
}

void cMidiStream::OnPositionCallback(MIDIHDR* header) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Only this stream's two headers are read. dwOffset is the offset of the event that raised the
  // callback.
  if (header != &m_Headers[0] && header != &m_Headers[1]) return;
  if (header->dwOffset + 12 > header->dwBytesRecorded) return;
  const uint32_t word = Le32(header->lpData + header->dwOffset + 8);
  if (IsEndOfTrack(word)) {
    // Only a song that was playing starts again: an end that arrives just after a stop or a pause
    // from the user-interface thread rewinds it but leaves it silent.
    const bool wasPlaying = m_nState == 1;
    // Stopping rewinds the offset and queues the first buffer again, so the restart begins at the
    // top of the track.
    StopMidiStream(0);
    if (m_bLoop && wasPlaying) RestartMidiStream(1);
  } else if (m_nReadOffset < TrackEnd()) {
    FillMidiBuffer();
  }
}

void cMidiStream::RestartMidiStream(int loop) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!HasImage()) return;
  // The loop flag is stored even while playing, so a later call changes looping without a restart.
  m_bLoop = loop;
  if (m_nState == 1) return;
  if (m_pStream)
    if (int r = m_pStream->Restart(); r != kMidiOk) Report("Restart", r);
  const int previous = m_nState;
  m_nState = 1;
  // A paused stream resumes with its buffers still queued. From stopped, only the first buffer is
  // queued, so the second is filled here.
  if (previous == 2) return;
  if (m_nReadOffset < TrackEnd()) FillMidiBuffer();
}

void cMidiStream::StopMidiStream(int pause) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!HasImage()) return;
  if (pause == 0) {
    if (m_pStream)
      if (int r = m_pStream->Stop(); r != kMidiOk) Report("Stop", r);
    m_nState = 0;
    // The rewind points at the first event after the image header. A pause keeps the offset, and
    // pausing while not playing does nothing.
    m_nReadOffset = kSmfImageHeader;
    FillMidiBuffer();
  } else if (m_nState == 1) {
    if (m_pStream)
      if (int r = m_pStream->Pause(); r != kMidiOk) Report("Pause", r);
    m_nState = 2;
  }
}

void cMidiStream::SetVolume(int percent) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // Worked example: 50 gives a gain of 0.5; anything below 0 is silent and anything above 100 is
  // full gain.
  if (m_pStream) m_pStream->SetMasterGain(percent < 0 ? 0.0f : percent > 100 ? 1.0f : percent / 100.0f);
}

void cMidiStream::WaitForCallbacks() {
  if (!m_pStream) return;
  // A thread that has left its loop handles nothing more.
  while (m_nCallbacksHandled.load() < m_pStream->CallbacksPosted() && !m_bThreadEnded.load()) std::this_thread::yield();
}

int cMidiStream::State() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_nState;
}

size_t cMidiStream::ReadOffset() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_nReadOffset;
}

int PlayMidiStream(tMidiStreams& players, int channel, const MIDISLOT* entry, int loop, cMidiRenderer* renderer,
                   tKeptSmfFiles* kept) {
  // Every player is paused and deleted before the checks, so a call that returns 0 leaves all
  // channels empty.
  StopMidiStreams(players, 1);
  for (auto& player : players) player.reset();
  if (entry == nullptr || channel < 0 || channel >= static_cast<int>(players.size())) return 0;
  const char* ext = PathExtension(entry->path);
  if (ext == nullptr || std::strcmp(ext, "mid") != 0) return 0;
  // The constructor reads and converts the file, or takes it from kept, and opens the stream.
  players[channel] = std::make_unique<cMidiStream>(entry->path, renderer, kept);
  if (!players[channel]->HasImage()) return 0;
  players[channel]->SetVolume(entry->volume);
  // The volume is set before playback starts, and RestartMidiStream starts from the stopped state
  // with the given loop flag.
  players[channel]->RestartMidiStream(loop);
  return 1;
}

void StopMidiStreams(tMidiStreams& players, int pause) {
  for (auto& player : players)
    if (player) player->StopMidiStream(pause);
}

void WaitForMidiStreamCallbacks(tMidiStreams& players) {
  for (auto& player : players)
    if (player) player->WaitForCallbacks();
}
