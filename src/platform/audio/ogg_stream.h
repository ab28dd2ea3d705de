#pragma once
// One music player for Ogg Vorbis files: load a file, play it once or looping without a gap, stop,
// set its volume. Decoding happens in the mixer's pull (on the audio thread), a few thousand frames
// ahead of what is being played, never on the caller's thread; loops are joined sample-exactly.
// The file stays open after Prepare: loading the same file again (unchanged, under any name) plays
// it from that without opening it anew. A chained file of more links than any song holds is refused
// before the decoder walks it, and what an open file holds is charged to the mixer's music memory.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/files.h"
#include "platform/load_stop.h"

// How a load ended.
enum class eOggLoad {
  kLoaded,
  kNotOgg,         // no file, or not Ogg Vorbis the decoder can play
  kTooManyLinks,   // a chained file past the bounds of ogg_links.h
  kNoRoom,         // the music memory has no room for it
  kRefusedBefore,  // the file refused by the last load (kNotOgg, kTooManyLinks), named again and unchanged
  kStopped,        // given up as the load stop asked (the run is closing): no fault of the file
};

class cOggStream : public cAudioSource {
 public:
  static constexpr int32_t kLoopForever = 0x7FFFFFFF;

  explicit cOggStream(cAudioMixer& mixer = cAudioMixer::Shared());
  ~cOggStream() override;
  cOggStream(const cOggStream&) = delete;
  cOggStream& operator=(const cOggStream&) = delete;

  // What the loads ask between the blocks they read (the link scan, the decoder's open, which walks
  // every link of a chained file): a file of seconds of reading gives way to a closing run.
  void SetLoadStop(tLoadStop stop) { m_pLoadStop = stop; }
  void Prepare();                              // stop, forget the current file, volume 1, no loops
  eOggLoad LoadFile(const std::string& path);  // opens the file (see eOggLoad)
  bool Load(const std::string& path) { return LoadFile(path) == eOggLoad::kLoaded; }
  // How many times a file was opened for the decoder (a file loaded again from the one held is not).
  uint64_t FilesOpened() const { return m_nFilesOpened; }
  void SetVolume(float volume);      // a music level 0..1 (see MusicLevelGain)
  void SetLoopCount(int32_t count);  // extra repetitions; kLoopForever loops without end
  void Play();                       // from the start
  void Stop();
  bool IsPlaying();
  int SourceRate();  // the file's sample rate, 0 without a file

  void Render(float* interleavedStereo, int frames) override;

 private:
  struct cDecoder;
  // A file not held: checked (unless scanned before), opened and charged.
  eOggLoad Open(const std::string& path, const FileIdentity* identity);
  bool DecodeMore();  // appends decoded frames; false at the (final) end
  void Rewind();

  cAudioMixer& m_mixer;
  tLoadStop m_pLoadStop = nullptr;
  std::mutex m_lock;
  static void Free(cDecoder* decoder);

  cDecoder* m_pDecoder = nullptr;
  cDecoder* m_pHeld = nullptr;  // the last file, kept open after Prepare for a load of it again
  bool m_bRefused = false;      // m_refused names the file the last load refused
  FileIdentity m_refused;
  uint64_t m_nFilesOpened = 0;
  std::vector<FileIdentity> m_scanned;  // files whose links were found within the bounds, oldest first
  std::vector<float> m_input;           // decoded stereo frames at the file's rate
  size_t m_nInputRead = 0;              // first frame of m_input still needed
  double m_dFraction = 0.0;             // position between m_nInputRead and the next frame
  bool m_bPlaying = false;
  bool m_bEnded = false;  // decoder reached the end with no loops left
  int32_t m_nLoops = 0;
  int32_t m_nLoopsLeft = 0;
  float m_fVolume = 1.0f;  // the gain of the music level
};
