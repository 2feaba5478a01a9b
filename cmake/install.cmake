# What `cmake --install` puts where, and the Debian package that CPack builds from it.
include(GNUInstallDirs)

install(TARGETS pelmix pelmix-script RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(PELMIX_MAN_PAGES pelmix.1 pelmix-script.1)
if(PELMIX_BUILD_WINDOW)
  install(TARGETS pelmix-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND PELMIX_MAN_PAGES pelmix-window.1)
endif()

# The manual pages are written at install time, when the prefix they name is known.
install(CODE "set(PELMIX_VERSION \"${PROJECT_VERSION}\")
  set(PELMIX_MAN_SOURCE \"${PROJECT_SOURCE_DIR}/man\")
  set(PELMIX_MAN_DIR \"${CMAKE_INSTALL_MANDIR}/man1\")
  set(PELMIX_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(PELMIX_MAN_PAGES \"${PELMIX_MAN_PAGES}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install-man-pages.cmake)

install(FILES README.md CHANGELOG.md LICENSE docs/behaviour.md docs/script-language.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The demo tree goes as it is (Shift-JIS, CR LF): the programs read it in that form.
install(DIRECTORY examples/MENU DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The README's pictures, where it points to them.
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The demo's host screen for pelmix-window --host.
install(DIRECTORY examples/host DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME pelmix)
set(CPACK_PACKAGE_VENDOR "Pelmix")
set(CPACK_PACKAGE_CONTACT "Pelmix maintainers <pelmix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up launcher menu for a tree of menu batch files")
set(CPACK_PACKAGE_DESCRIPTION
    "Pelmix lists the subdirectories and menu batch files of a directory in a framed\n\
window worked with the mouse, shows a batch file's note, works the value sheet of a\n\
calculator batch, and hands the choice back as jw_pro.bat and jwc_temp.txt. Its texts\n\
are Shift-JIS; it runs on an emulated PC-9801 console shown in a UTF-8 terminal,\n\
or dot for dot in a window (pelmix-window) over the host program's graphics.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (libc, libstdc++, SDL2 and libpng) are read
# from the binaries by dpkg-shlibdeps, so the list never goes stale.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
