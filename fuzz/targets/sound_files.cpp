// A game's sounds and music: WAVE sound effects, Ogg Vorbis and Standard MIDI music, each read as the
// game reads it and then played for a moment into the mix, without a sound device (nothing pulls the
// mix but the target).
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/log.h"
#include "fuzz_targets.h"
#include "media/sound/midi_stream.h"
#include "media/sound/smf.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/ogg_links.h"
#include "platform/audio/ogg_stream.h"
#include "platform/audio/wave_file.h"
#include "platform/midi/midi_file_player.h"
#include "platform/midi/midi_renderer.h"
#include "platform/midi/smf_song.h"
#include "targets/memory_file.h"

namespace {

// Frames of one pull of the mix, and how many pulls a sound plays for (a tenth of a second).
constexpr int kPullFrames = 480;
constexpr int kPulls = 10;

// Whether every sample is a number (a sound the mixer would add to the rest of the mix).
bool AllFinite(const std::vector<float>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

// A synthesiser that counts what it is sent and checks it is whole.
class cCheckingSink final : public cMidiSink {
 public:
  void ShortMessage(uint32_t packed) override { m_bWhole = m_bWhole && (packed & 0x80) != 0; }
  void LongMessage(const uint8_t* bytes, size_t size) override {
    m_bWhole = m_bWhole && size >= 1 && (bytes[0] == 0xF0 || bytes[0] == 0xF7);
  }
  bool Whole() const { return m_bWhole; }

 private:
  bool m_bWhole = true;
};

// A converted image is the format-0 file it says it is: its header, one track to its end, and the
// end-of-track event last.
bool ImageWhole(const std::vector<uint8_t>& image) {
  if (image.size() < kSmfImageHeader + 3) return false;
  const uint32_t length = ReadBe32(image.data() + 18);
  return std::equal(image.begin(), image.begin() + 4, "MThd") && kSmfImageHeader + length == image.size() &&
         image[image.size() - 3] == 0xFF && image[image.size() - 2] == 0x2F && image[image.size() - 1] == 0x00;
}

// A song's events lie in its byte pool, in time order.
bool SongWhole(const cSmfSong& song) {
  uint64_t tick = 0;
  for (const cSmfEvent& event : song.events) {
    if (event.tick < tick || uint64_t{event.offset} + event.length > song.bytes.size()) return false;
    tick = event.tick;
  }
  return tick <= song.endTick || song.events.empty();
}

// Renders the pulls. The own player's thread refills its buffers as the stream hands them back,
// while the pulls go on: the stream keeps time by the frames rendered, not by the thread.
void Pull(cMidiRenderer& renderer) {
  std::vector<float> out(kPullFrames * 2);
  for (int pull = 0; pull < kPulls; ++pull) renderer.Render(out.data(), kPullFrames);
}

}  // namespace

bool FuzzWaveFile(const uint8_t* data, size_t size) {
  g_bQuit = 0;
  cWaveData wave;
  if (ParseWave(data, size, wave) != eWaveResult::kOk) return true;
  // Whole sample frames only, of a format the reader takes.
  const cWaveFormat& format = wave.format;
  const size_t frameBytes = size_t{format.channels} * (format.bitsPerSample / 8);
  if (frameBytes == 0 || wave.samples.empty() || wave.samples.size() % frameBytes != 0) return false;
  const auto clip = MakeClipFromWave(std::move(wave));
  if (!clip) return true;
  // Its start and its end as the mixer reads them.
  const int frames = std::min(clip->Frames(), kPullFrames);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  clip->Convert(0, frames, out.data());
  bool finite = AllFinite(out);
  clip->Convert(clip->Frames() - frames, frames, out.data());
  return finite && AllFinite(out) &&
         std::all_of(out.begin(), out.end(), [](float s) { return s >= -1.0f && s <= 1.0f; });
}

bool FuzzOggFile(const uint8_t* data, size_t size) {
  g_bQuit = 0;
  // The link scan over the bytes, which must leave the file at its start.
  if (size > 0) {
    FILE* bytes = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (bytes != nullptr) {
      (void)OggLinksWithinBounds(bytes);
      const long at = ftell(bytes);
      fclose(bytes);
      if (at != 0) return false;
    }
  }
  // Loaded as the music player loads a file, then played (looping once) for a moment into a mix of
  // its own.
  const cMemoryFile file(data, size);
  if (file.Path().empty()) return true;
  cAudioMixer mixer;
  cOggStream stream(mixer);
  if (stream.LoadFile(file.Path()) != eOggLoad::kLoaded) return true;
  stream.SetLoopCount(1);
  stream.Play();
  std::vector<float> out(kPullFrames * 2);
  for (int pull = 0; pull < kPulls && stream.IsPlaying(); ++pull) stream.Render(out.data(), kPullFrames);
  return true;
}

bool FuzzMidiFile(const uint8_t* data, size_t size) {
  g_bQuit = 0;
  // Read as the own player converts it, and as the music component parses it.
  std::vector<uint8_t> image;
  std::string error;
  if (ConvertSmf(data, size, image, error) && !ImageWhole(image)) return false;
  cSmfSong song;
  if (ParseSmfSong(data, size, song) && !SongWhole(song)) return false;
  // Then a tenth of a second of each player, looping, into a synthesiser that only checks.
  const cMemoryFile file(data, size);
  if (file.Path().empty()) return true;
  cCheckingSink sink;
  cMidiRenderer renderer(sink, 48000);
  {
    cMidiFilePlayer player;
    player.OpenDevice(&renderer);
    if (player.AddListFromFile(file.Path(), 0) == kMidiPlayerOk && player.Play(true, 0) == kMidiPlayerOk)
      Pull(renderer);
    player.CloseDevice();
  }
  if (!image.empty()) {
    cMidiStream stream(file.Path().c_str(), &renderer);
    if (stream.HasImage()) {
      stream.RestartMidiStream(1);
      Pull(renderer);
      stream.StopMidiStream(0);
    }
  }
  return sink.Whole();
}
