# The web edition, configured with Emscripten's toolchain: the chord engine, keyboard, window,
# shell and the Qt-free parts of the features, on the web toolkit, built into a folder of static
# files (site/). Each folder below builds only its Qt-free targets under EMSCRIPTEN.
set(MELVORA_WEB_SITE ${PROJECT_BINARY_DIR}/site)

add_library(melvora_web_flags INTERFACE)
target_compile_options(melvora_web_flags INTERFACE -Wall -Wextra -Wpedantic -O3
                                                   $<$<BOOL:${MELVORA_WERROR}>:-Werror>)

add_subdirectory(assets)
add_subdirectory(src/chords)
add_subdirectory(src/ui)
add_subdirectory(src/keyboard)
add_subdirectory(src/app)
add_subdirectory(src/midi)
add_subdirectory(src/sound)
add_subdirectory(src/chart)
add_subdirectory(src/song)
add_subdirectory(src/ui/dom)
add_subdirectory(src/web)
add_subdirectory(site)

melvora_link_flags_everywhere(melvora_web_flags ${PROJECT_SOURCE_DIR})
