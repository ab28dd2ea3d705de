/*
 * Plays Standard MIDI File songs, driven from the renderer's mixer thread through Advance, which
 * walks the current song's events against the sound time of each slice. Play, Stop, Pause, Restart
 * and the volume only change state and leave requests under m_lock for the next slice to carry
 * out. Songs come through a store of parsed files, and the list only shares them. OpenDevice must
 * come before Play; otherwise Play reports no device.
 */
#include "platform/midi/midi_file_player.h"

#include <algorithm>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/music_level.h"
#include "platform/midi/midi_renderer.h"

cMidiFilePlayer::cMidiFilePlayer() = default;

cMidiFilePlayer::~cMidiFilePlayer() { CloseDevice(); }

int cMidiFilePlayer::OpenDevice(cMidiRenderer* renderer) {
  if (renderer == nullptr) renderer = cMidiRenderer::Shared();
  if (renderer == nullptr) return kMidiPlayerNoDevice;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // A second open keeps the renderer already attached.
    if (m_pRenderer != nullptr) return kMidiPlayerOk;
    m_pRenderer = renderer;
  }
  renderer->Attach(this);
  return kMidiPlayerOk;
}

void cMidiFilePlayer::CloseDevice() {
  cMidiRenderer* renderer;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    renderer = m_pRenderer;
    m_pRenderer = nullptr;
    if (m_nState != 0) m_requests.silence = true;
    m_nState = 0;
    m_pSong.reset();
    m_songs.clear();
  }
  m_kept.Clear();
  if (renderer != nullptr) renderer->Detach(this);
}

bool cMidiFilePlayer::IsOpen() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pRenderer != nullptr;
}

int cMidiFilePlayer::AddListFromFile(const std::string& path, int id) {
  // The reader captures the load stop set at this moment. A file that does not parse is kept with
  // an emptied song, so asking for it again fails without a new parse. The second function reports
  // the bytes a song holds, charged to the mixer's music memory.
  const std::shared_ptr<const cKeptSmfSong> kept = m_kept.Get(
      path, cAudioMixer::Shared().MusicMemory(),
      [stop = m_pLoadStop](const std::string& diskPath) {
        auto read = std::make_unique<cKeptSmfSong>();
        read->valid = LoadSmfSong(diskPath, read->song, stop);
        if (!read->valid) read->song = cSmfSong{};
        return read;
      },
      [](const cKeptSmfSong& read) { return read.song.HeldBytes(); });
  if (!kept || !kept->valid) return kMidiPlayerBadFile;
  std::lock_guard<std::mutex> lock(m_lock);
  // The list holds the song through the kept file's charge: shared, not copied.
  m_songs[id] = std::shared_ptr<const cSmfSong>(kept, &kept->song);
  return kMidiPlayerOk;
}

void cMidiFilePlayer::ClearList() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_songs.clear();
}

int cMidiFilePlayer::Play(bool loop, int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_pRenderer == nullptr) return kMidiPlayerNoDevice;
  auto it = m_songs.find(id);
  if (it == m_songs.end()) return kMidiPlayerNoSong;
  // The playing song holds its own reference, so ClearList or a new file under the same id does
  // not free it mid-play.
  m_pSong = it->second;
  m_nSongId = id;
  m_nNext = 0;
  m_dTick = 0;
  // 500000 microseconds per quarter note is the default tempo until the song's own tempo event.
  m_nTempo = 500000;
  m_bLoop = loop;
  m_nState = 1;
  m_budget.Refill();
  m_requests.silence = true;
  m_requests.resetChannels = true;
  return kMidiPlayerOk;
}

void cMidiFilePlayer::Stop() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_nState != 0) m_requests.silence = true;
  m_nState = 0;
  m_nNext = 0;
  m_dTick = 0;
}

void cMidiFilePlayer::Pause() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_nState == 1) {
    m_nState = 2;
    m_requests.silence = true;
  }
}

void cMidiFilePlayer::Restart() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_nState == 2) m_nState = 1;
}

void cMidiFilePlayer::SetMasterVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_lock);
  // -127..0 becomes 0..1 before the music-level curve: -127 gives 0, 0 gives 1, and -64 gives
  // 63/127.
  m_requests.SetGain(MusicLevelGain((std::clamp(volume, -127, 0) + 127) / 127.0f));
}

cMidiPlayerStatus cMidiFilePlayer::GetStatus() {
  std::lock_guard<std::mutex> lock(m_lock);
  cMidiPlayerStatus status;
  status.state = m_nState;
  status.songId = m_nSongId;
  // The fractional tick is truncated.
  status.tick = static_cast<int32_t>(m_dTick);
  return status;
}

void cMidiFilePlayer::Advance(int frames, int rate, cMidiSink& sink) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A new song starts from the General MIDI defaults, whatever the last one left behind.
  m_requests.SendTo(sink);
  // Requests go out even when stopped, so the silence that Stop or Pause asks for still reaches
  // the synthesiser.
  if (m_nState != 1 || !m_pSong || rate <= 0) return;
  m_budget.Grow(frames, rate);
  // For example, 800 frames at 48000 frames a second give 16666.7 microseconds to spend.
  double micros = frames * 1e6 / rate;
  const auto& events = m_pSong->events;
  while (micros > 0) {
    // Worked out again on every step, since a tempo event just handed over may have changed
    // m_nTempo. With division 480 and tempo 500000, one tick lasts 1041.7 microseconds.
    const double perTick = MidiMicrosPerTick(m_pSong->division, m_nTempo);
    const double target =
        m_nNext < events.size() ? static_cast<double>(events[m_nNext].tick) : static_cast<double>(m_pSong->endTick);
    const double needed = (target - m_dTick) * perTick;
    // When the next event lies beyond this slice, the clock moves only partway and the event
    // waits.
    if (needed > micros) {
      m_dTick += micros / perTick;
      return;
    }
    m_dTick = target;
    // Due in this slice, but the allowance is spent: the song waits here for the next slices.
    if (!m_budget.Allows()) return;
    // If the clock already stands at or past the target, nothing is taken from the slice.
    micros -= std::max(0.0, needed);
    if (m_nNext < events.size()) {
      m_budget.Spend(1);
      const cSmfEvent& ev = events[m_nNext++];
      const uint8_t* bytes = m_pSong->Bytes(ev);
      const uint8_t status = bytes[0];
      if (status == 0xFF) {
        if (ev.length >= 5 && bytes[1] == 0x51) {
          // The three big-endian bytes after the type give microseconds per quarter note: 07 A1 20
          // is 500000. A zero tempo is ignored.
          const uint32_t tempo = (bytes[2] << 16) | (bytes[3] << 8) | bytes[4];
          if (tempo != 0) m_nTempo = tempo;
        }
      } else if (status == 0xF0) {
        sink.LongMessage(bytes, ev.length);
      } else if (status < 0xF0) {
        uint32_t packed = status;
        // Data bytes are added only as far as the event has them; a program change has one.
        if (ev.length > 1) packed |= bytes[1] << 8;
        if (ev.length > 2) packed |= bytes[2] << 16;
        sink.ShortMessage(packed);
      }
      continue;
    }
    // The end of the song.
    m_budget.Spend(cMidiSink::kAllNotesOffMessages);
    sink.AllNotesOff();
    // The song ends when it does not loop, or when it is wholly empty.
    if (!m_bLoop || (m_pSong->endTick == 0 && events.empty())) {
      m_nState = 0;
      m_nNext = 0;
      m_dTick = 0;
      return;
    }
    // A loop starts again at the default tempo, and the song's own tempo events then play once
    // more.
    m_nNext = 0;
    m_dTick = 0;
    m_nTempo = 500000;
    if (m_pSong->endTick == 0) return;  // a song without length would loop forever in one slice
  }
}
