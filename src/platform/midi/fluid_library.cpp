/*
 * Opens the FluidSynth shared library under the first of its names that loads and fills one static
 * table of entry points. FluidApi hands the table out only when the library opened and every entry
 * point resolved.
 */
#include "platform/midi/fluid_library.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/library_symbols.h"

namespace {

// The library's names, newest first: the one the headers belong to, then older and unversioned ones.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"};

bool Open(cFluidApi& api) {
  void* library = nullptr;
  for (const char* name : kLibraryNames)
    if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  if (library == nullptr) return false;
  // The chain stops at the first name the library lacks, and the pointers after it stay unset.
  // FluidApi then returns null, so none of them is ever called.
  return ResolveSymbol(library, "fluid_set_log_function", api.setLogFunction) &&
         ResolveSymbol(library, "fluid_audio_driver_register", api.audioDriverRegister) &&
         ResolveSymbol(library, "new_fluid_settings", api.newSettings) &&
         ResolveSymbol(library, "delete_fluid_settings", api.deleteSettings) &&
         ResolveSymbol(library, "fluid_settings_setnum", api.settingsSetNum) &&
         ResolveSymbol(library, "fluid_settings_setint", api.settingsSetInt) &&
         ResolveSymbol(library, "new_fluid_synth", api.newSynth) &&
         ResolveSymbol(library, "delete_fluid_synth", api.deleteSynth) &&
         ResolveSymbol(library, "fluid_synth_sfload", api.sfload) &&
         ResolveSymbol(library, "fluid_synth_noteon", api.noteOn) &&
         ResolveSymbol(library, "fluid_synth_noteoff", api.noteOff) &&
         ResolveSymbol(library, "fluid_synth_key_pressure", api.keyPressure) &&
         ResolveSymbol(library, "fluid_synth_cc", api.cc) &&
         ResolveSymbol(library, "fluid_synth_program_change", api.programChange) &&
         ResolveSymbol(library, "fluid_synth_channel_pressure", api.channelPressure) &&
         ResolveSymbol(library, "fluid_synth_pitch_bend", api.pitchBend) &&
         ResolveSymbol(library, "fluid_synth_sysex", api.sysex) &&
         ResolveSymbol(library, "fluid_synth_write_float", api.writeFloat) &&
         ResolveSymbol(library, "fluid_synth_set_gain", api.setGain) &&
         ResolveSymbol(library, "fluid_synth_system_reset", api.systemReset);
}

}  // namespace

const cFluidApi* FluidApi() {
  static cFluidApi api;
  // A function-local static is initialised once even with callers on several threads, so the
  // library is opened at most once. A failure is remembered: every later call returns null without
  // trying again.
  static const bool opened = Open(api);
  return opened ? &api : nullptr;
}
