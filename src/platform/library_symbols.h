#pragma once
// Functions of a library opened at run time (dlopen), each into a pointer of its own type.
#include <dlfcn.h>

// Sets `into` to the library's function `name`; false when the library has none of that name.
template <class Function>
bool ResolveSymbol(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}
