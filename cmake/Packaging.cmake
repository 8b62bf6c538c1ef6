# The Debian package: `cpack -G DEB` in a build folder (best the release one) makes
# melvora_<version>_<arch>.deb from what `cmake --install` puts in place, plus the man page and
# the Debian documentation files below, which are installed by `cmake --install` as well.
include(GNUInstallDirs)

set(MELVORA_PACKAGE_MAINTAINER "The Melvora developers <maintainers@melvora.invalid>"
    CACHE STRING "Maintainer of the Debian package: a name and a mail address that reaches them")

find_program(MELVORA_GZIP gzip REQUIRED)
set(_packaging_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/melvora)

# Debian wants man pages and changelogs compressed with `gzip -9n` (no name or time stamp inside,
# so the package is reproducible).
function(melvora_gzip_file source output)
  get_filename_component(_plain ${output} NAME_WLE)
  set(_plain ${_packaging_dir}/${_plain})
  configure_file(${source} ${_plain} @ONLY)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${MELVORA_GZIP} -9n -c ${_plain} > ${output}
                     DEPENDS ${_plain} ${source}
                     VERBATIM)
endfunction()

melvora_gzip_file(${PROJECT_SOURCE_DIR}/packaging/melvora.1 ${_packaging_dir}/melvora.1.gz)
melvora_gzip_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_packaging_dir}/changelog.gz)
add_custom_target(melvora_package_docs ALL
                  DEPENDS ${_packaging_dir}/melvora.1.gz ${_packaging_dir}/changelog.gz)

install(FILES ${_packaging_dir}/melvora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_packaging_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${_docdir})

# Directories in the package are 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melvora)
set(CPACK_PACKAGE_VENDOR "The Melvora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger chord reference for home keyboards")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_PACKAGE_CONTACT ${MELVORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripForDebian.cmake)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MELVORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from what the binaries link; the fonts that stand in for "Arial" and "Times New Roman",
# DejaVu Sans for the controls without a font of their own (fontconfig's "sans-serif": without
# it a minimal system resolves that to Nimbus Sans or even a monospace font), a General MIDI
# soundfont for the sound, and Qt's Wayland plugin are found by nothing, so named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fonts-dejavu-core, timgm6mb-soundfont | sf2-soundfont-gm, qt6-wayland")
# Qt's own German texts for the print preview and print dialog; without them those read English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
