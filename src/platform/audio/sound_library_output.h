#pragma once
// The sound libraries' own messages. Without a sound device the system's sound library writes a
// dozen lines of its failed probing to the terminal for every attempt; the program says it once, in
// its own words, instead (cAudioMixer::OpenDevice).

// Keeps the sound libraries' messages off the terminal. Call before the sound output starts.
void SilenceSoundLibraryOutput();
// The one line a run without a sound device writes to standard error.
constexpr const char* kNoSoundDeviceLine = "qc4: no sound device; the game plays without sound\n";
