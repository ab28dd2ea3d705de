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
  // The library is the one SDL's sound output loads by itself, later; it is loaded here first and
  // kept loaded, so that SDL gets this same copy with its handler already set. Without it there is
  // nothing to silence.
  void* set = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
  if (!set) {
    static void* const library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return;
    set = dlsym(library, "snd_lib_error_set_handler");
  }
  if (set) reinterpret_cast<SetSoundErrorHandler>(set)(ignoreSoundError);
}
