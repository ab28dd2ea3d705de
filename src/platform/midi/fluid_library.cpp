#include "platform/midi/fluid_library.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// The library's names, newest first: the one the headers belong to, then older and unversioned ones.
constexpr const char* kLibraryNames[] = {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"};

template <class Function>
bool Resolve(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

bool Open(cFluidApi& api) {
  void* library = nullptr;
  for (const char* name : kLibraryNames)
    if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  if (library == nullptr) return false;
  return Resolve(library, "fluid_set_log_function", api.setLogFunction) &&
         Resolve(library, "fluid_audio_driver_register", api.audioDriverRegister) &&
         Resolve(library, "new_fluid_settings", api.newSettings) &&
         Resolve(library, "delete_fluid_settings", api.deleteSettings) &&
         Resolve(library, "fluid_settings_setnum", api.settingsSetNum) &&
         Resolve(library, "fluid_settings_setint", api.settingsSetInt) &&
         Resolve(library, "new_fluid_synth", api.newSynth) && Resolve(library, "delete_fluid_synth", api.deleteSynth) &&
         Resolve(library, "fluid_synth_sfload", api.sfload) && Resolve(library, "fluid_synth_noteon", api.noteOn) &&
         Resolve(library, "fluid_synth_noteoff", api.noteOff) &&
         Resolve(library, "fluid_synth_key_pressure", api.keyPressure) && Resolve(library, "fluid_synth_cc", api.cc) &&
         Resolve(library, "fluid_synth_program_change", api.programChange) &&
         Resolve(library, "fluid_synth_channel_pressure", api.channelPressure) &&
         Resolve(library, "fluid_synth_pitch_bend", api.pitchBend) &&
         Resolve(library, "fluid_synth_sysex", api.sysex) &&
         Resolve(library, "fluid_synth_write_float", api.writeFloat) &&
         Resolve(library, "fluid_synth_set_gain", api.setGain) &&
         Resolve(library, "fluid_synth_system_reset", api.systemReset);
}

}  // namespace

const cFluidApi* FluidApi() {
  static cFluidApi api;
  static const bool opened = Open(api);
  return opened ? &api : nullptr;
}
