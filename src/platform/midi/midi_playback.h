#pragma once
// What the MIDI output stream and the file player share when they play into the synthesiser: how
// long one tick lasts, the requests (gain, silence, channel reset) a caller leaves for the next
// slice, and the allowance of events that keeps a pile-up of events from holding the mixer.
#include <algorithm>
#include <cstdint>

#include "platform/midi/midi_sink.h"

// Microseconds one tick lasts. A division with the top bit set is SMPTE time: frames per second
// (the negative high byte, 29 meaning 29.97) times ticks per frame, and tempo does not apply;
// otherwise it is ticks per quarter note at `tempo` microseconds per quarter note.
double MidiMicrosPerTick(uint16_t division, uint32_t tempo);

// Requests made under the player's lock from any thread and carried out on the mixer's thread at
// the start of the next slice, in this order: master gain, all notes off, channels to defaults.
struct cMidiSinkRequests {
  float gain = 1.0f;
  bool gainChanged = false;
  bool silence = false;        // all notes off
  bool resetChannels = false;  // channels to the General MIDI defaults

  void SetGain(float newGain) {
    gain = newGain;
    gainChanged = true;
  }
  void SendTo(cMidiSink& sink);
};

// How many events a player may hand to the synthesiser now. The synthesiser takes microseconds for
// each event, inside the mixer's pull, and a song may pile any number of events onto one tick: 2
// million note-ons at tick 0 would hold the pull for minutes. The allowance grows with the sound
// played, kEventsPerSecond, up to kBurst, and a player starts full: an ordinary song's events all go
// out when they fall due, while a pile-up goes out at that pace and the song's clock waits for it
// (nothing is dropped, the rest of the song comes later). A slice hands over at most its allowance,
// and the allowance of a 1/60 s pull is kBurst + kEventsPerSecond / 60 (plus the end of a song).
class cMidiEventBudget {
 public:
  static constexpr int kEventsPerSecond = 12000;
  static constexpr int kBurst = 512;

  // Full again (a song starts).
  void Refill() { m_dEvents = kBurst; }
  // The allowance of `frames` more frames of sound at `rate` frames a second.
  void Grow(int frames, int rate) {
    if (frames > 0 && rate > 0)
      m_dEvents = std::min<double>(kBurst, m_dEvents + static_cast<double>(frames) * kEventsPerSecond / rate);
  }
  // Whether another event may go out now; Spend then counts what went out (it may overdraw, which
  // the next slices pay back).
  bool Allows() const { return m_dEvents >= 1; }
  void Spend(int events) { m_dEvents -= events; }

 private:
  double m_dEvents = kBurst;
};
