#pragma once
// Reads RIFF/WAVE files of uncompressed PCM (8 or 16 bits, mono or stereo, any rate) and makes a
// clip for the mixer of their samples as they are. Everything in the file is checked against the
// bytes present.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_clip.h"
#include "platform/load_stop.h"

// The format block as stored in the "fmt " chunk (18 bytes; bytes beyond the chunk's size are 0).
struct cWaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
};

enum class eWaveResult {
  kOk,
  kNotWave,     // no RIFF chunk of form "WAVE"
  kBadFormat,   // "fmt " missing, short, extended or not plain 8/16-bit PCM
  kNoData,      // "data" missing or empty
  kTooLong,     // more than five minutes of sound
  kTooLarge,    // more sample bytes than the caller allows
  kUnreadable,  // the file could not be opened or read
  kStopped,     // the reading gave way to a closing run: no fault of the file
};

struct cWaveData {
  cWaveFormat format;
  std::vector<uint8_t> samples;  // whole sample frames only
};

// The most sample bytes a file may hold.
constexpr size_t kMaxWaveSampleBytes = 256u << 20;

// Parses a WAVE image in memory.
eWaveResult ParseWave(const uint8_t* bytes, size_t size, cWaveData& out);
// Reads a file and parses it. A file of more than maxSampleBytes of samples is refused (kTooLarge),
// unread when the file itself is larger than that plus room for its headers and other chunks. A file
// of hundreds of megabytes reads for a while: `stop` is asked between its chunks (kStopped).
eWaveResult ReadWave(const std::string& path, cWaveData& out, size_t maxSampleBytes = kMaxWaveSampleBytes,
                     tLoadStop stop = nullptr);

// A clip of the samples as they are (8/16 bits, mono/stereo, the file's rate); the mixer converts
// them as it plays. Null for a format the mixer cannot play.
std::shared_ptr<cPcmClip> MakeClipFromWave(cWaveData wave);
