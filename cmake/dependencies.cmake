find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# A library opened at run time (dlopen) rather than linked: NAME takes only the headers (and the
# compile options) of the pkg-config target PACKAGE, and the loader's library.
function(qc4_headers_only name package)
  add_library(${name} INTERFACE)
  get_target_property(includes ${package} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(options ${package} INTERFACE_COMPILE_OPTIONS)
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
  if(options)
    target_compile_options(${name} INTERFACE ${options})
  endif()
  target_link_libraries(${name} INTERFACE ${CMAKE_DL_LIBS})
endfunction()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# SDL is opened when it is first called (src/platform/sdl_library.cpp): only its headers are taken at
# build time, so that a run that never opens a window never loads it.
qc4_headers_only(qc4_sdl_headers PkgConfig::SDL2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Fontconfig is opened by the font lookup's thread (src/platform/font/font_faces.cpp): only its
# headers are taken at build time.
qc4_headers_only(qc4_fontconfig_headers PkgConfig::FONTCONFIG)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# FluidSynth is opened when the synthesiser is first made (src/platform/midi/fluid_library.h): only
# its headers are taken at build time.
qc4_headers_only(qc4_fluidsynth_headers PkgConfig::FLUIDSYNTH)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
if(QC4_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The real-window test reads the window's picture back from the X server.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
endif()
if(QC4_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Dear ImGui draws the dialogs inside the game window. Debian's package ships the library with its
# SDL2 backend; the SDL_Renderer backend comes as a source file beside its examples.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_file(QC4_IMGUI_SDLRENDERER_SOURCE imgui_impl_sdlrenderer.cpp
  PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH REQUIRED)
