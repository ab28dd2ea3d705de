/*
 * Builds clips from PCM bytes or from ready stereo float, and converts any stretch of one to the
 * mixer's 48 kHz interleaved stereo float when it is asked for. FromPcm and FromStereo fix the
 * sample kind, channel count, rate and both frame counts. Convert picks a reader for the sample
 * kind and hands it to ConvertWith, so one loop does the copy or the rate change for all three
 * kinds.
 */
#include "platform/audio/pcm_clip.h"

#include <climits>
#include <cstring>

std::shared_ptr<cPcmClip> cPcmClip::FromPcm(std::vector<uint8_t> bytes, int channels, int bitsPerSample, int rate) {
  if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16) || rate <= 0) return nullptr;
  const size_t blockAlign = static_cast<size_t>(channels) * (bitsPerSample / 8);
  // A trailing partial frame is not counted and is cut off by the resize below: 1001 bytes of
  // 16-bit stereo (blockAlign 4) give 250 frames and keep 1000 bytes.
  const size_t sourceFrames = bytes.size() / blockAlign;
  // The length at the mixer's rate: every mixer frame whose time falls inside the sound.
  const uint64_t frames =
      rate == kMixerRate ? sourceFrames : (static_cast<uint64_t>(sourceFrames) * kMixerRate + rate - 1) / rate;
  // The length is rounded up: 1 source frame at 44100 Hz gives (48000 + 44099) / 44100 = 2 mixer
  // frames. A count past INT_MAX would not fit m_nFrames, so the clip is refused.
  if (frames > static_cast<uint64_t>(INT_MAX)) return nullptr;
  bytes.resize(sourceFrames * blockAlign);
  std::shared_ptr<cPcmClip> clip(new cPcmClip);
  clip->m_aBytes = std::move(bytes);
  clip->m_eSample = bitsPerSample == 8 ? eSample::kUnsigned8 : eSample::kSigned16;
  clip->m_nChannels = channels;
  clip->m_nRate = rate;
  clip->m_nSourceFrames = sourceFrames;
  clip->m_nFrames = static_cast<int>(frames);
  return clip;
}

std::shared_ptr<cPcmClip> cPcmClip::FromStereo(const std::vector<float>& samples) {
  const size_t frames = samples.size() / kMixerChannels;
  if (frames > static_cast<size_t>(INT_MAX)) return nullptr;
  std::shared_ptr<cPcmClip> clip(new cPcmClip);
  clip->m_aBytes.resize(frames * kMixerChannels * sizeof(float));
  // Skipped for an empty clip, because data() may be null there.
  if (frames > 0) std::memcpy(clip->m_aBytes.data(), samples.data(), clip->m_aBytes.size());
  // The defaults of kFloat, two channels and the mixer's rate stay, so Convert copies these frames
  // through without interpolating.
  clip->m_nSourceFrames = frames;
  clip->m_nFrames = static_cast<int>(frames);
  return clip;
}

template <class tReader>
void cPcmClip::ConvertWith(tReader read, int first, int count, float* out) const {
  const bool stereo = m_nChannels == 2;
  if (m_nRate == kMixerRate) {
    for (int i = 0; i < count; ++i) {
      const size_t frame = static_cast<size_t>(first) + i;
      const float left = read(frame, 0);
      out[i * 2] = left;
      out[i * 2 + 1] = stereo ? read(frame, 1) : left;
    }
    return;
  }
  // Mixer frame i lies at source frame i * rate / 48000, between frames a and a + 1 (the last
  // frame repeats past the end); both sides go through the same steps, a mono side twice.
  const double step = static_cast<double>(m_nRate) / kMixerRate;
  // Convert returns early when there are no source frames, so this subtraction does not wrap.
  const size_t last = m_nSourceFrames - 1;
  for (int i = 0; i < count; ++i) {
    // At 24000 Hz the step is 0.5, so mixer frame 3 gives pos 1.5, a = 1, b = 2 and t = 0.5. Past
    // the end, a is clamped to last and b equals a, so the last frame repeats whatever t is.
    const double pos = static_cast<double>(static_cast<size_t>(first) + i) * step;
    size_t a = static_cast<size_t>(pos);
    if (a > last) a = last;
    const size_t b = a < last ? a + 1 : a;
    const float t = static_cast<float>(pos - static_cast<double>(a));
    const float leftA = read(a, 0);
    const float leftB = read(b, 0);
    const float left = leftA + (leftB - leftA) * t;
    out[i * 2] = left;
    if (stereo) {
      const float rightA = read(a, 1);
      const float rightB = read(b, 1);
      out[i * 2 + 1] = rightA + (rightB - rightA) * t;
    } else {
      out[i * 2 + 1] = left;
    }
  }
}

void cPcmClip::Convert(int first, int count, float* out) const {
  // On these inputs out is left untouched.
  if (count <= 0 || first < 0 || m_nSourceFrames == 0) return;
  const uint8_t* bytes = m_aBytes.data();
  const size_t channels = static_cast<size_t>(m_nChannels);
  switch (m_eSample) {
    case eSample::kUnsigned8:
      ConvertWith(
          [bytes, channels](size_t frame, int side) {
            // 0 maps to -1.0, 128 to 0 and 255 to 0.9921875.
            return (static_cast<int>(bytes[frame * channels + side]) - 128) / 128.0f;
          },
          first, count, out);
      break;
    case eSample::kSigned16:
      ConvertWith(
          [bytes, channels](size_t frame, int side) {
            const uint8_t* p = bytes + (frame * channels + side) * 2;
            // The sample is assembled little-endian: the bytes 00 80 give -32768, which maps to
            // -1.0.
            return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) / 32768.0f;
          },
          first, count, out);
      break;
    case eSample::kFloat:
      ConvertWith(
          [bytes, channels](size_t frame, int side) {
            float value;
            // The value is copied rather than cast, because the byte vector's storage has no float
            // alignment.
            std::memcpy(&value, bytes + (frame * channels + side) * sizeof(float), sizeof value);
            return value;
          },
          first, count, out);
      break;
  }
}
