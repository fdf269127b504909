# What the Debian package holds besides the program's own install rules (src/CMakeLists.txt),
# and the settings of CPack's DEB generator. Included at the end of the top-level CMakeLists.txt.
# Build the package with scripts/package.sh.

set(ZORVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# The icon at the other sizes of the hicolor theme (tools/make_icons.sh draws them from
# resources/zorvane.svg; the 64x64 one is installed with the program).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian wants the changelog and the manual page compressed with gzip -9, without a timestamp so
# that two builds give the same bytes. They are made at configure time: the package step then
# builds nothing but the program.
function(zorvane_gzip source output)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${output} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
zorvane_gzip(${ZORVANE_PACKAGING_DIR}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
zorvane_gzip(${ZORVANE_PACKAGING_DIR}/zorvane.1 ${PROJECT_BINARY_DIR}/packaging/zorvane.1.gz)

install(FILES ${ZORVANE_PACKAGING_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/zorvane.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
# The package carries the release (major.minor.patch); the program's file version keeps the
# fourth number of the build.
set(CPACK_PACKAGE_VERSION
    ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VENDOR "Equipe Zorvane")
set(CPACK_PACKAGE_CONTACT "Equipe Zorvane <equipe@zorvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer with numbered names")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvane lists every file of one extension in a folder, and optionally its
subfolders, in the order a file manager shows them. The ticked files are
renamed to a prefix followed by a sequence number padded with zeros; each
file stays in its folder and keeps its extension.

An existing file is never replaced: a name that is already taken is skipped
and reported. The interface is in Portuguese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zorvane.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's X11 and offscreen platforms come with libqt6gui6; the native Wayland one is its own
# package, without which the program still runs on a Wayland desktop through Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
