/*
 * Wraps one FluidSynth synthesiser as a MIDI sink. It finds a SoundFont on disk and builds the
 * settings and synthesiser through the entry points resolved at run time. It then turns packed
 * short messages and SysEx buffers into the library's calls and adds the rendered stereo into the
 * caller's interleaved buffer. Each method returns at once while m_pSynth is null, so a
 * synthesiser whose set-up failed is silent rather than an error.
 */
#include "platform/midi/fluid_synth.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/midi/fluid_library.h"

namespace {

fluid_synth_t* Synth(void* p) { return static_cast<fluid_synth_t*>(p); }

bool IsReadableFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string cFluidSynth::FindSoundFont() {
  // The variable counts only when it names an existing regular file; otherwise the search goes on
  // as if it were unset.
  if (const char* env = std::getenv("QC4_SOUNDFONT"); env != nullptr && IsReadableFile(env)) return env;
  const char* preferred[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/soundfonts/TimGM6mb.sf2",
                             "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2"};
  for (const char* path : preferred)
    if (IsReadableFile(path)) return path;
  const char* folders[] = {"/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/local/share/soundfonts",
                           "/usr/share/sounds/sf3"};
  // A missing folder sets ec and yields nothing. Within a folder the names are sorted, so the
  // choice does not depend on listing order: a.sf2 and b.sf3 give a.sf2. The first folder with any
  // hit wins.
  for (const char* folder : folders) {
    std::error_code ec;
    std::vector<std::string> found;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      if ((ext == ".sf2" || ext == ".sf3") && IsReadableFile(it->path().string())) found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    if (!found.empty()) return found.front();
  }
  return {};
}

cFluidSynth* cFluidSynth::Shared() {
  static std::once_flag once;
  static cFluidSynth* shared = nullptr;
  // call_once runs the body a single time. A missing SoundFont or a failed set-up is not retried,
  // and shared stays null for the rest of the run.
  std::call_once(once, [] {
    const std::string path = FindSoundFont();
    if (path.empty()) return;
    // Never destroyed: the audio thread may still render it while the program exits.
    auto* synth = new cFluidSynth(path, kMixerRate);
    if (synth->IsReady())
      shared = synth;
    else
      delete synth;
  });
  return shared;
}

cFluidSynth::cFluidSynth(const std::string& soundFont, int sampleRate) : m_pApi(FluidApi()) {
  if (m_pApi == nullptr) return;
  // Keep FluidSynth's own chatter off the terminal; real failures are reported by our callers.
  m_pApi->setLogFunction(FLUID_ERR, nullptr, nullptr);
  m_pApi->setLogFunction(FLUID_WARN, nullptr, nullptr);
  m_pApi->setLogFunction(FLUID_INFO, nullptr, nullptr);
  m_pApi->setLogFunction(FLUID_DBG, nullptr, nullptr);
  // Only the synthesiser is used (its output goes into our mixer), so no sound-card driver is
  // registered: the settings would otherwise probe every driver, and ALSA prints to the terminal.
  static const char* kNoSoundCardDrivers[] = {"file", nullptr};
  m_pApi->audioDriverRegister(kNoSoundCardDrivers);
  fluid_settings_t* settings = m_pApi->newSettings();
  if (settings == nullptr) return;
  m_pApi->settingsSetNum(settings, "synth.sample-rate", sampleRate);
  m_pApi->settingsSetNum(settings, "synth.gain", m_fBaseGain);
  // Messages arrive from the player's threads while the mixer renders on its own, so the library
  // is asked to guard its calls itself.
  m_pApi->settingsSetInt(settings, "synth.threadsafe-api", 1);
  fluid_synth_t* synth = m_pApi->newSynth(settings);
  // On failure both objects are freed and m_pSynth stays null. IsReady then reports false, which
  // makes Shared delete the object.
  if (synth == nullptr || m_pApi->sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
    if (synth != nullptr) m_pApi->deleteSynth(synth);
    m_pApi->deleteSettings(settings);
    return;
  }
  m_pSettings = settings;
  m_pSynth = synth;
}

cFluidSynth::~cFluidSynth() {
  // The synthesiser is deleted before the settings it was made from.
  if (m_pSynth != nullptr) m_pApi->deleteSynth(Synth(m_pSynth));
  if (m_pSettings != nullptr) m_pApi->deleteSettings(static_cast<fluid_settings_t*>(m_pSettings));
}

void cFluidSynth::ShortMessage(uint32_t packed) {
  if (m_pSynth == nullptr) return;
  fluid_synth_t* s = Synth(m_pSynth);
  // The status byte is in the lowest byte, the first data byte above it and the second above that.
  // For example, 0x007F3C90 is a note-on on channel 0, key 0x3C, velocity 0x7F.
  const int status = packed & 0xFF;
  const int ch = status & 0x0F;
  const int d1 = (packed >> 8) & 0x7F;
  const int d2 = (packed >> 16) & 0x7F;
  switch (status & 0xF0) {
    case 0x80: m_pApi->noteOff(s, ch, d1); break;
    case 0x90:
      // A note-on with velocity 0 means note-off.
      if (d2 == 0)
        m_pApi->noteOff(s, ch, d1);
      else
        m_pApi->noteOn(s, ch, d1, d2);
      break;
    case 0xA0: m_pApi->keyPressure(s, ch, d1, d2); break;
    case 0xB0: m_pApi->cc(s, ch, d1, d2); break;
    case 0xC0: m_pApi->programChange(s, ch, d1); break;
    case 0xD0: m_pApi->channelPressure(s, ch, d1); break;
    // The two 7-bit data bytes form the bend value, low byte first: d1 0x00 and d2 0x40 give
    // 0x2000, the centre.
    case 0xE0: m_pApi->pitchBend(s, ch, d1 | (d2 << 7)); break;
    default: break;  // system messages (including FF, a full reset) are not for the synthesiser
  }
}

void cFluidSynth::LongMessage(const uint8_t* bytes, size_t size) {
  // Only a buffer that starts with F0 is taken. The F0 and any closing F7 are stripped, since the
  // library takes the body alone: F0 7E 7F 09 01 F7 passes the four middle bytes.
  if (m_pSynth == nullptr || size < 2 || bytes[0] != 0xF0) return;
  size_t end = size;
  if (bytes[end - 1] == 0xF7) --end;
  if (end <= 1) return;
  m_pApi->sysex(Synth(m_pSynth), reinterpret_cast<const char*>(bytes + 1), static_cast<int>(end - 1), nullptr, nullptr,
                nullptr, 0);
}

void cFluidSynth::RenderAdd(float* out, int frames) {
  if (m_pSynth == nullptr || frames <= 0) return;
  // The scratch vectors are reused from slice to slice. `out` is interleaved stereo and must hold
  // 2 * frames floats; the synthesiser's sound is added to it, not copied over it.
  m_left.assign(frames, 0.0f);
  m_right.assign(frames, 0.0f);
  m_pApi->writeFloat(Synth(m_pSynth), frames, m_left.data(), 0, 1, m_right.data(), 0, 1);
  for (int i = 0; i < frames; ++i) {
    out[i * 2] += m_left[i];
    out[i * 2 + 1] += m_right[i];
  }
}

void cFluidSynth::SetMasterGain(float gain) {
  if (m_pSynth == nullptr) return;
  // The level is clamped to 0..1 and scaled by the base gain, so 0.8 reaches the library as 0.4.
  m_pApi->setGain(Synth(m_pSynth), std::clamp(gain, 0.0f, 1.0f) * m_fBaseGain);
}

void cFluidSynth::ResetAll() {
  if (m_pSynth == nullptr) return;
  m_pApi->systemReset(Synth(m_pSynth));
}
