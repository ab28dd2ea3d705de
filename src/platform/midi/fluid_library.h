#pragma once
// The FluidSynth library, opened when the synthesiser is first made rather than linked into the
// program: it brings some forty libraries of its own (sound servers, codecs, GLib), whose loading
// and set-up would otherwise come before the first frame of every run, also of runs that play no
// MIDI music or that nobody hears.
#include <fluidsynth.h>

struct cFluidApi {
  decltype(&fluid_set_log_function) setLogFunction;
  decltype(&fluid_audio_driver_register) audioDriverRegister;
  decltype(&new_fluid_settings) newSettings;
  decltype(&delete_fluid_settings) deleteSettings;
  decltype(&fluid_settings_setnum) settingsSetNum;
  decltype(&fluid_settings_setint) settingsSetInt;
  decltype(&new_fluid_synth) newSynth;
  decltype(&delete_fluid_synth) deleteSynth;
  decltype(&fluid_synth_sfload) sfload;
  decltype(&fluid_synth_noteon) noteOn;
  decltype(&fluid_synth_noteoff) noteOff;
  decltype(&fluid_synth_key_pressure) keyPressure;
  decltype(&fluid_synth_cc) cc;
  decltype(&fluid_synth_program_change) programChange;
  decltype(&fluid_synth_channel_pressure) channelPressure;
  decltype(&fluid_synth_pitch_bend) pitchBend;
  decltype(&fluid_synth_sysex) sysex;
  decltype(&fluid_synth_write_float) writeFloat;
  decltype(&fluid_synth_set_gain) setGain;
  decltype(&fluid_synth_system_reset) systemReset;
};

// The library's entry points, opened on the first call (from any thread; later calls wait for the
// first); null when the library or one of the entry points is missing. Never closed.
const cFluidApi* FluidApi();
