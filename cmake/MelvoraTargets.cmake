# How the project's targets are built: their compiler, warning and hardening flags, and the
# headers each library shows the targets that link it.

# Flags for the project's own targets only, so that another compiler or a consumer of the
# libraries is not surprised; melvora_link_flags_everywhere() links it to every target at the end.
add_library(melvora_build_flags INTERFACE)
target_compile_options(melvora_build_flags INTERFACE
  -Wall -Wextra -Wpedantic
  # GCC 12 reports false -Wrestrict positives inside std::string when optimising (GCC bug 105329).
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<BOOL:${MELVORA_WERROR}>:-Werror>
  # Hardening: stack protector here, PIE and full RELRO at the link; _FORTIFY_SOURCE needs
  # optimisation.
  -fstack-protector-strong)
target_compile_definitions(melvora_build_flags INTERFACE
  $<$<CONFIG:Release,RelWithDebInfo>:_FORTIFY_SOURCE=2>)
# -pie only for programs: Clang warns about it on a shared object's link line.
target_link_options(melvora_build_flags INTERFACE
  $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie> LINKER:-z,relro,-z,now)

# Links the interface target `flags` to every library, module and program defined in `dir` and
# below.
function(melvora_link_flags_everywhere flags dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${target} PRIVATE ${flags})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    melvora_link_flags_everywhere(${flags} "${subdir}")
  endforeach()
endfunction()

# Gives `target` an include root of its own in the build tree that holds only the headers of the
# current source folder (all *.h, or those given after HEADERS), under `prefix`: a target linking
# it includes "prefix/Header.h" and reaches no other folder's headers, and, where a folder holds
# several targets, no other target's. Headers given after PRIVATE go to a second root that only
# the target's own sources see (the backend's own classes, a module's table). The roots hold
# links to the sources, so an edited header needs no copy; a new header is found at the next
# configure, which the build runs by itself.
function(melvora_public_headers target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HEADERS;PRIVATE")
  if(arg_HEADERS OR arg_PRIVATE)
    set(headers ${arg_HEADERS})
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  _melvora_header_root(${target} ${scope} "${PROJECT_BINARY_DIR}/include/${target}" ${prefix}
                       ${headers})
  if(arg_PRIVATE)
    _melvora_header_root(${target} PRIVATE "${PROJECT_BINARY_DIR}/include-private/${target}"
                         ${prefix} ${arg_PRIVATE})
  endif()
endfunction()

function(_melvora_header_root target scope root prefix)
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/${prefix}")
  foreach(header IN LISTS ARGN)
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${header}" "${root}/${prefix}/${header}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# Private modules: shared objects the program loads only when a feature is first wanted, so that
# their libraries cost nothing before. They lie beside the program in the build tree and in the
# program's private library folder once installed, one level down: CPack's Debian generator takes
# a shared object directly below a library folder for a public library and adds ldconfig calls to
# the package, which a private module does not need.
include(GNUInstallDirs)
set(MELVORA_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/melvora/modules)
set(MELVORA_MODULE_DIR ${CMAKE_INSTALL_PREFIX}/${MELVORA_MODULE_INSTALL_DIR})
file(RELATIVE_PATH MELVORA_MODULE_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${MELVORA_MODULE_DIR})

# A module exports its one entry point, `entry`, and nothing else, in every build type: the
# version script hides what hidden visibility leaves out (the C++ library's templates, which it
# declares visible). MELVORA_MODULE_ENTRY keeps the name for the check of the exports.
function(melvora_private_module target entry)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
  file(CONFIGURE OUTPUT "${script}" CONTENT "{\n  global: @entry@;\n  local: *;\n};\n" @ONLY)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    LINK_DEPENDS "${script}"
    MELVORA_MODULE_ENTRY ${entry}
    LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:melvora>)
  install(TARGETS ${target} LIBRARY DESTINATION ${MELVORA_MODULE_INSTALL_DIR})
endfunction()
