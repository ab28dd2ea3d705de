#pragma once
// A sound's samples kept as its file holds them (8-bit unsigned or 16-bit signed PCM, mono or
// stereo, at the file's own rate), shared by a buffer and its duplicates. The mixer reads a clip
// through Convert, which turns any stretch of it into the mixer's 48 kHz interleaved stereo float
// as it plays, so a clip takes the memory of its file rather than 48 kHz stereo float (up to 48
// times more for 8-bit mono at 8 kHz).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int kMixerRate = 48000;
constexpr int kMixerChannels = 2;

class cPcmClip {
 public:
  enum class eSample : uint8_t { kUnsigned8, kSigned16, kFloat };

  // Interleaved frames of `channels` (1 or 2) samples of `bitsPerSample` (8: unsigned, 16: signed
  // little-endian) at `rate` frames a second; a stray partial frame at the end is dropped. Null for
  // any other format, or for a clip longer than an int counts in frames at the mixer's rate.
  static std::shared_ptr<cPcmClip> FromPcm(std::vector<uint8_t> bytes, int channels, int bitsPerSample, int rate);
  // Interleaved stereo float already at the mixer's rate (sounds the program makes itself).
  static std::shared_ptr<cPcmClip> FromStereo(const std::vector<float>& samples);

  // Length in frames at the mixer's rate.
  int Frames() const { return m_nFrames; }
  // The memory its samples take.
  size_t Bytes() const { return m_aBytes.capacity(); }

  // Writes frames [first, first + count) at the mixer's rate (within 0..Frames()) into out as
  // interleaved stereo float. The arithmetic is that of converting the whole clip at once: each
  // sample to float (8 bits: (s - 128) / 128, 16 bits: s / 32768), mono copied to both sides, then
  // at another rate a linear interpolation between the two source frames around each mixer frame.
  void Convert(int first, int count, float* out) const;

 private:
  cPcmClip() = default;
  template <class tReader>
  void ConvertWith(tReader read, int first, int count, float* out) const;

  std::vector<uint8_t> m_aBytes;
  eSample m_eSample = eSample::kFloat;
  int m_nChannels = 2;
  int m_nRate = kMixerRate;
  size_t m_nSourceFrames = 0;
  int m_nFrames = 0;
};
