/*
 * Mixes clips held in memory, each played by numbered voices, with any added sources into
 * interleaved float frames. SDL's callback asks for the frames on its own thread once a device is
 * open, or the caller asks after OpenPullOnly. One lock guards the voices and another the sources;
 * Render takes them one after the other, never both at once. A clip's bytes are counted once,
 * however many voices share it.
 */
#include "platform/audio/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/sound_library_output.h"

cAudioMixer::cAudioMixer() = default;

cAudioMixer::~cAudioMixer() { Close(); }

cAudioMixer& cAudioMixer::Shared() {
  // Never destroyed: music objects owned by globals may still leave the mix during static
  // destruction. Close() is what stops the device.
  static cAudioMixer* mixer = new cAudioMixer;
  return *mixer;
}

bool cAudioMixer::OpenDevice() {
  // A mixer opened without a device (headless runs) stays that way: its caller pulls the sound.
  if (m_nDevice != 0 || m_bPullOnly) return true;
  // Tried once: the effects and the music both ask, and a missing device is said once.
  if (m_bNoDevice) return false;
  if (!OpenSdlDevice()) {
    // Close clears this flag, so a closed mixer tries the device again.
    m_bNoDevice = true;
    std::fputs(kNoSoundDeviceLine, stderr);
    return false;
  }
  return true;
}

bool cAudioMixer::OpenSdlDevice() {
  if (!m_bSdlAudioInit) {
    SilenceSoundLibraryOutput();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m_bSdlAudioInit = true;
  }
  SDL_AudioSpec want{};
  want.freq = kMixerRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixerChannels;
  // The device calls back for 1024 frames at a time.
  want.samples = 1024;
  want.callback = &cAudioMixer::DeviceCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No change allowed: SDL converts to whatever the hardware wants behind the callback.
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    // Undoing the audio subsystem leaves nothing of SDL held after a failed open, and the next try
    // starts from its init.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bSdlAudioInit = false;
    return false;
  }
  m_nDevice = dev;
  m_bOpen = true;
  // Unpausing starts the callbacks: from here Render may run on the audio thread at any time, with
  // this mixer as its user data.
  SDL_PauseAudioDevice(dev, 0);
  return true;
}

void cAudioMixer::OpenPullOnly() {
  m_bPullOnly = true;
  m_bOpen = true;
}

void cAudioMixer::Close() {
  if (m_nDevice != 0) {
    SDL_CloseAudioDevice(m_nDevice);  // waits for a running callback to end
    m_nDevice = 0;
  }
  if (m_bSdlAudioInit) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bSdlAudioInit = false;
  }
  m_bOpen = false;
  m_bPullOnly = false;
  m_bNoDevice = false;
}

void cAudioMixer::DeviceCallback(void* user, uint8_t* stream, int len) {
  auto* mixer = static_cast<cAudioMixer*>(user);
  // The stream holds one float per channel per frame, so its length in bytes divided by that size
  // is the number of frames asked for.
  const int frames = len / static_cast<int>(sizeof(float) * kMixerChannels);
  mixer->Render(reinterpret_cast<float*>(stream), frames);
}

int cAudioMixer::ClampVolume(int v) { return std::clamp(v, kVolumeMin, kVolumeMax); }

float cAudioMixer::VolumeToGain(int v) {
  v = ClampVolume(v);
  if (v <= kVolumeMin) return 0.0f;
  // The volume is in hundredths of a decibel: 0 gives a gain of 1, and -1000 gives 10 to the power
  // -0.5, about 0.32; the minimum is outright silence.
  return static_cast<float>(std::pow(10.0, v / 2000.0));
}

void cAudioMixer::CountClipUse(const std::shared_ptr<const cPcmClip>& clip, int change) {
  // The lookup makes a zero entry for a new clip, so the first user adds its bytes and the last
  // one takes them out together with the entry.
  int& users = m_clipUsers[clip.get()];
  if (users == 0) m_nClipBytes += clip->Bytes();
  users += change;
  if (users == 0) {
    m_nClipBytes -= clip->Bytes();
    m_clipUsers.erase(clip.get());
  }
}

int cAudioMixer::CreateBuffer(std::shared_ptr<const cPcmClip> clip) {
  if (!clip) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  const int id = m_nNextId++;
  CountClipUse(clip, 1);
  cVoice voice;
  voice.clip = std::move(clip);
  m_voices.emplace(id, std::move(voice));
  return id;
}

int cAudioMixer::DuplicateBuffer(int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return 0;
  // The copy shares the clip and volume but starts with a fresh voice's position and play state.
  cVoice copy;
  copy.clip = it->second.clip;
  CountClipUse(copy.clip, 1);
  copy.volume = it->second.volume;
  copy.gain = it->second.gain;
  const int newId = m_nNextId++;
  m_voices.emplace(newId, std::move(copy));
  return newId;
}

void cAudioMixer::ReleaseBuffer(int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return;
  CountClipUse(it->second.clip, -1);
  m_voices.erase(it);
}

bool cAudioMixer::Play(int id, bool loop) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return false;
  it->second.playing = true;
  it->second.loop = loop;
  return true;
}

bool cAudioMixer::Stop(int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return false;
  it->second.playing = false;
  return true;
}

bool cAudioMixer::SetPosition(int id, int frame) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return false;
  // Kept within the clip; a position at its end makes the next mix loop the voice or stop it.
  it->second.position = std::clamp(frame, 0, it->second.clip->Frames());
  return true;
}

int cAudioMixer::GetPosition(int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  return it == m_voices.end() ? 0 : it->second.position;
}

bool cAudioMixer::IsPlaying(int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  return it != m_voices.end() && it->second.playing;
}

bool cAudioMixer::SetVolume(int id, int v) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return false;
  it->second.volume = ClampVolume(v);
  it->second.gain = VolumeToGain(it->second.volume);
  return true;
}

int cAudioMixer::GetVolume(int id) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_voices.find(id);
  return it == m_voices.end() ? 0 : it->second.volume;
}

int cAudioMixer::BufferCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_voices.size());
}

int cAudioMixer::ClipCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_clipUsers.size());
}

size_t cAudioMixer::ClipBytes() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nClipBytes;
}

void cAudioMixer::AddSource(cAudioSource* source) {
  if (source == nullptr) return;
  std::lock_guard<std::mutex> lock(m_sourceLock);
  // A source added twice is kept once, so it renders once per call.
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void cAudioMixer::RemoveSource(cAudioSource* source) {
  std::lock_guard<std::mutex> lock(m_sourceLock);
  // Taking the source lock waits for a Render in progress, so a removed source is not called after
  // this returns.
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void cAudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  const size_t count = static_cast<size_t>(frames) * kMixerChannels;
  // Silence first: the voices and sources add onto what is already there.
  std::fill(out, out + count, 0.0f);
  {
    constexpr int kConvertFrames = 256;
    float block[kConvertFrames * kMixerChannels];
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [id, voice] : m_voices) {
      if (!voice.playing) continue;
      const int clipFrames = voice.clip->Frames();
      int written = 0;
      while (written < frames) {
        if (voice.position >= clipFrames) {
          // An empty clip does not loop; otherwise this would wrap to 0 without end.
          if (voice.loop && clipFrames > 0) {
            voice.position = 0;
          } else {
            // A buffer that played to its end stops there, as a one-shot static buffer does.
            voice.playing = false;
            break;
          }
        }
        // Frames to the end of the output or of the clip, whichever comes first.
        const int n = std::min(frames - written, clipFrames - voice.position);
        // A silent voice skips the conversion but still moves on, so it keeps its place in time.
        if (voice.gain != 0.0f) {
          // The clip's own samples become the mix's format a block at a time.
          for (int done = 0; done < n;) {
            const int m = std::min(n - done, kConvertFrames);
            voice.clip->Convert(voice.position + done, m, block);
            float* dst = out + static_cast<size_t>(written + done) * kMixerChannels;
            for (int i = 0; i < m * kMixerChannels; ++i) dst[i] += block[i] * voice.gain;
            done += m;
          }
        }
        voice.position += n;
        written += n;
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_sourceLock);
    for (cAudioSource* source : m_sources) source->Render(out, frames);
  }
  // The sum of the voices and sources may pass full scale, so it is cut to the range -1 to 1.
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
