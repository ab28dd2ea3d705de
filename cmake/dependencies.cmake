find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# SDL is opened when it is first called (src/platform/sdl_library.cpp): only its headers are taken at
# build time, so that a run that never opens a window never loads it.
add_library(qc4_sdl_headers INTERFACE)
get_target_property(sdl2_includes PkgConfig::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(sdl2_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
target_include_directories(qc4_sdl_headers SYSTEM INTERFACE ${sdl2_includes})
if(sdl2_options)
  target_compile_options(qc4_sdl_headers INTERFACE ${sdl2_options})
endif()
target_link_libraries(qc4_sdl_headers INTERFACE ${CMAKE_DL_LIBS})
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Fontconfig is opened by the font lookup's thread (src/platform/font/font_faces.cpp): only its
# headers are taken at build time.
add_library(qc4_fontconfig_headers INTERFACE)
get_target_property(fontconfig_includes PkgConfig::FONTCONFIG INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(qc4_fontconfig_headers SYSTEM INTERFACE ${fontconfig_includes})
target_link_libraries(qc4_fontconfig_headers INTERFACE ${CMAKE_DL_LIBS})
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# FluidSynth is opened when the synthesiser is first made (src/platform/midi/fluid_library.h): only
# its headers are taken at build time.
add_library(qc4_fluidsynth_headers INTERFACE)
get_target_property(fluidsynth_includes PkgConfig::FLUIDSYNTH INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(fluidsynth_options PkgConfig::FLUIDSYNTH INTERFACE_COMPILE_OPTIONS)
target_include_directories(qc4_fluidsynth_headers SYSTEM INTERFACE ${fluidsynth_includes})
if(fluidsynth_options)
  target_compile_options(qc4_fluidsynth_headers INTERFACE ${fluidsynth_options})
endif()
target_link_libraries(qc4_fluidsynth_headers INTERFACE ${CMAKE_DL_LIBS})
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
