#include "platform/audio/ogg_stream.h"

#include <vorbis/vorbisfile.h>

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/files.h"

#include "platform/audio/music_level.h"
#include "platform/audio/ogg_links.h"

namespace {
// The file as the decoder reads it, through the callbacks below: while the decoder opens it (which
// walks every link of a chained file), each read first asks whether the load is to stop.
struct OggSource {
  std::FILE* file = nullptr;
  tLoadStop stop = nullptr;
  bool opening = false;
  bool stopped = false;
};

size_t ReadSource(void* into, size_t size, size_t count, void* sourcePointer) {
  auto* source = static_cast<OggSource*>(sourcePointer);
  if (source->opening && LoadStopAsked(source->stop)) {
    source->stopped = true;
    errno = EINTR;  // a failed read, not the file's end: the open fails
    return 0;
  }
  return std::fread(into, size, count, source->file);
}
int SeekSource(void* source, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<OggSource*>(source)->file, static_cast<off_t>(offset), whence);
}
int CloseSource(void* source) { return std::fclose(static_cast<OggSource*>(source)->file); }
long TellSource(void* source) { return static_cast<long>(ftello(static_cast<OggSource*>(source)->file)); }
constexpr ov_callbacks kSourceCallbacks = {ReadSource, SeekSource, CloseSource, TellSource};
}  // namespace

struct cOggStream::cDecoder {
  OggVorbis_File file{};
  int rate = 0;
  FileIdentity identity;
  bool identified = false;
  cMusicMemory* memory = nullptr;  // what the charge was taken from
  size_t charged = 0;
  OggSource source;
};

namespace {
constexpr size_t kLookAheadFrames = 4096;
constexpr long kMaxSourceRate = 384000;
// What the decoder holds for each link of an open file (its codec tables and the decoding state);
// the decoded look-ahead comes on top.
constexpr size_t kDecoderBytesPerLink = 256u << 10;
constexpr size_t kLookAheadBytes = 4u << 20;
// How many files found within the link bounds are remembered, not scanned again.
constexpr size_t kScannedFilesKept = 8;
}  // namespace

void cOggStream::Free(cDecoder* decoder) {
  if (decoder == nullptr) return;
  ov_clear(&decoder->file);
  if (decoder->memory != nullptr) decoder->memory->Give(decoder->charged);
  delete decoder;
}

cOggStream::cOggStream(cAudioMixer& mixer) : m_mixer(mixer) { m_mixer.AddSource(this); }

cOggStream::~cOggStream() {
  m_mixer.RemoveSource(this);  // after this the audio thread no longer renders us
  Prepare();
  Free(m_pHeld);
}

void cOggStream::Prepare() {
  cDecoder* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bPlaying = false;
    m_fVolume = 1.0f;  // a new file starts at full volume and without loops
    m_nLoops = m_nLoopsLeft = 0;
    // The file stays open, silent, for a load of it again; one held before it is let go.
    if (m_pDecoder != nullptr) {
      old = m_pHeld;
      m_pHeld = m_pDecoder;
      m_pDecoder = nullptr;
    }
    m_input.clear();
    m_nInputRead = 0;
    m_dFraction = 0.0;
  }
  Free(old);
}

eOggLoad cOggStream::LoadFile(const std::string& path) {
  Prepare();
  FileIdentity identity;
  const bool identified = IdentifyRegularFile(path, identity);
  if (identified && m_pHeld != nullptr && m_pHeld->identified && m_pHeld->identity == identity) {
    // The file held open: played from its start by Play's rewind, as a file opened anew would be.
    std::lock_guard<std::mutex> lock(m_lock);
    m_pDecoder = m_pHeld;
    m_pHeld = nullptr;
    m_bEnded = false;
    return eOggLoad::kLoaded;
  }
  Free(m_pHeld);
  m_pHeld = nullptr;
  if (identified && m_bRefused && m_refused == identity) return eOggLoad::kRefusedBefore;
  m_bRefused = false;
  const eOggLoad result = Open(path, identified ? &identity : nullptr);
  // A refused file is not opened again while it stays the same: the decoder, refusing a file whose
  // headers fail, loses a few bytes each time it reads them.
  if ((result == eOggLoad::kTooManyLinks || result == eOggLoad::kNotOgg) && identified) {
    m_bRefused = true;
    m_refused = identity;
  }
  if (result == eOggLoad::kLoaded) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pDecoder->identity = identity;
    m_pDecoder->identified = identified;
  }
  return result;
}

eOggLoad cOggStream::Open(const std::string& path, const FileIdentity* identity) {
  // Opened as every game file is read: a FIFO or device in the file's place is refused, not waited on.
  FILE* source = OpenRegularFileStream(path);
  if (source == nullptr) return eOggLoad::kNotOgg;
  ++m_nFilesOpened;
  // Files switched with each other are scanned once: their links do not change while they stay
  // the same files.
  const bool scanned =
      identity != nullptr && std::find(m_scanned.begin(), m_scanned.end(), *identity) != m_scanned.end();
  if (!scanned && !OggLinksWithinBounds(source, kMaxOggLinks, kMaxOggStreamsPerLink, m_pLoadStop)) {
    std::fclose(source);
    return LoadStopAsked(m_pLoadStop) ? eOggLoad::kStopped : eOggLoad::kTooManyLinks;
  }
  if (!scanned && identity != nullptr) {
    if (m_scanned.size() >= kScannedFilesKept) m_scanned.erase(m_scanned.begin());
    m_scanned.push_back(*identity);
  }
  auto* decoder = new cDecoder;
  decoder->source.file = source;
  decoder->source.stop = m_pLoadStop;
  decoder->source.opening = true;
  // The decoder closes the file from here on, but not when it refuses it.
  const int opened = ov_open_callbacks(&decoder->source, &decoder->file, nullptr, 0, kSourceCallbacks);
  decoder->source.opening = false;
  if (opened != 0) {
    std::fclose(source);
    const bool stopped = decoder->source.stopped;
    delete decoder;
    return stopped ? eOggLoad::kStopped : eOggLoad::kNotOgg;
  }
  if (decoder->source.stopped) {  // opened from the reads before the stop: not the whole file
    Free(decoder);
    return eOggLoad::kStopped;
  }
  const vorbis_info* info = ov_info(&decoder->file, -1);
  // A rate far beyond any real recording would make each mixed frame decode thousands of frames.
  if (info == nullptr || info->rate <= 0 || info->rate > kMaxSourceRate || info->channels <= 0) {
    Free(decoder);
    return eOggLoad::kNotOgg;
  }
  const size_t links = static_cast<size_t>(std::max<long>(1, ov_streams(&decoder->file)));
  const size_t bytes = links * kDecoderBytesPerLink + kLookAheadBytes;
  if (!m_mixer.MusicMemory().Take(bytes)) {
    Free(decoder);
    return eOggLoad::kNoRoom;
  }
  decoder->memory = &m_mixer.MusicMemory();
  decoder->charged = bytes;
  decoder->rate = static_cast<int>(info->rate);
  std::lock_guard<std::mutex> lock(m_lock);
  m_pDecoder = decoder;
  m_bEnded = false;
  return eOggLoad::kLoaded;
}

void cOggStream::SetVolume(float volume) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_fVolume = MusicLevelGain(volume);
}

void cOggStream::SetLoopCount(int32_t count) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_nLoops = count < 0 ? 0 : count;
  m_nLoopsLeft = m_nLoops;
}

void cOggStream::Rewind() {
  m_input.clear();
  m_nInputRead = 0;
  m_dFraction = 0.0;
  m_nLoopsLeft = m_nLoops;
  m_bEnded = false;
  if (m_pDecoder != nullptr) ov_pcm_seek(&m_pDecoder->file, 0);
}

void cOggStream::Play() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_pDecoder == nullptr) return;
  Rewind();
  m_bPlaying = true;
}

void cOggStream::Stop() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bPlaying = false;
}

bool cOggStream::IsPlaying() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_bPlaying;
}

int cOggStream::SourceRate() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pDecoder != nullptr ? m_pDecoder->rate : 0;
}

bool cOggStream::DecodeMore() {
  if (m_pDecoder == nullptr || m_bEnded) return false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(&m_pDecoder->file, &pcm, 1024, &section);
    if (got > 0) {
      const vorbis_info* info = ov_info(&m_pDecoder->file, section);
      const int channels = info != nullptr ? info->channels : 1;
      const size_t base = m_input.size();
      m_input.resize(base + static_cast<size_t>(got) * 2);
      for (long i = 0; i < got; ++i) {
        m_input[base + i * 2] = pcm[0][i];
        m_input[base + i * 2 + 1] = channels >= 2 ? pcm[1][i] : pcm[0][i];
      }
      return true;
    }
    if (got == OV_HOLE) continue;  // a gap in the data: keep going
    if (got == 0 && (m_nLoopsLeft > 0) && ov_pcm_seek(&m_pDecoder->file, 0) == 0) {
      // Join the loop here, in the decoded stream, so no gap or click can appear.
      if (m_nLoopsLeft != kLoopForever) --m_nLoopsLeft;
      continue;
    }
    break;
  }
  m_bEnded = true;
  return false;
}

void cOggStream::Render(float* out, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_bPlaying || m_pDecoder == nullptr) return;
  const double step = static_cast<double>(m_pDecoder->rate) / kMixerRate;
  const float gain = m_fVolume;
  for (int i = 0; i < frames; ++i) {
    size_t available = m_input.size() / 2;
    // Keep a look-ahead of decoded frames (and always the frame after the current one).
    while (available < m_nInputRead + 2 || available - m_nInputRead < kLookAheadFrames) {
      if (!DecodeMore()) break;
      available = m_input.size() / 2;
    }
    if (m_nInputRead >= available) {
      m_bPlaying = false;  // played to the end
      break;
    }
    const size_t a = m_nInputRead;
    const size_t b = a + 1 < available ? a + 1 : a;
    const float t = static_cast<float>(m_dFraction);
    for (int c = 0; c < 2; ++c) {
      const float s = m_input[a * 2 + c] + (m_input[b * 2 + c] - m_input[a * 2 + c]) * t;
      out[i * 2 + c] += s * gain;
    }
    m_dFraction += step;
    const auto whole = static_cast<size_t>(m_dFraction);
    m_nInputRead += whole;
    m_dFraction -= static_cast<double>(whole);
  }
  // Drop what has been played so the buffer stays small. Above the mixer's rate the last step can
  // pass the end of the decoded frames, so never drop more than there is.
  if (m_nInputRead > 16384) {
    const size_t played = std::min(m_nInputRead, m_input.size() / 2);
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(played * 2));
    m_nInputRead -= played;
  }
}
