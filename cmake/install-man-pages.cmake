# Run by `cmake --install`: writes the manual pages with the version and the directories of this
# installation, so that the paths they name are the ones installed. The pages share the one
# description of the switches in man/switches.roff.
set(PELMIX_DOCDIR "${CMAKE_INSTALL_PREFIX}/${PELMIX_DOC_DIR}")
file(READ "${PELMIX_MAN_SOURCE}/switches.roff" PELMIX_SWITCHES)
string(STRIP "${PELMIX_SWITCHES}" PELMIX_SWITCHES)
foreach(page ${PELMIX_MAN_PAGES})
  set(out "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PELMIX_MAN_DIR}/${page}")
  message(STATUS "Installing: ${out}")
  configure_file("${PELMIX_MAN_SOURCE}/${page}.in" "${out}" @ONLY)
endforeach()
