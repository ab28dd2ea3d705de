#include "platform/audio/sound_library_output.h"

#include <dlfcn.h>

namespace {
// The system sound library's error handler, which it calls instead of writing to standard error.
using SoundErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                   ...);
using SetSoundErrorHandler = int (*)(SoundErrorHandler);

void ignoreSoundError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void SilenceSoundLibraryOutput() {
  // The library is the one the window system's sound output was built with; without it there is
  // nothing to silence.
  void* set = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
  if (!set) {
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return;
    set = dlsym(library, "snd_lib_error_set_handler");
    dlclose(library);  // still loaded: the sound output holds it
  }
  if (set) reinterpret_cast<SetSoundErrorHandler>(set)(ignoreSoundError);
}
