# Run by `cmake --install` for each program: writes its manual page with the version and the
# directories of this installation, so that the paths it names are the ones installed, and
# installs it (listed in install_manifest.txt like every other file). The pages share the one
# description of the switches in man/switches.roff.
set(PELMIX_DOCDIR "${CMAKE_INSTALL_PREFIX}/${PELMIX_DOC_DIR}")
set(PELMIX_EXAMPLES "${CMAKE_INSTALL_PREFIX}/${PELMIX_EXAMPLES_DIR}")
file(READ "${PELMIX_MAN_SOURCE}/switches.roff" PELMIX_SWITCHES)
string(STRIP "${PELMIX_SWITCHES}" PELMIX_SWITCHES)
configure_file("${PELMIX_MAN_SOURCE}/${PELMIX_PAGE}.in" "${PELMIX_MAN_STAGE}/${PELMIX_PAGE}" @ONLY)
file(INSTALL "${PELMIX_MAN_STAGE}/${PELMIX_PAGE}"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/${PELMIX_MAN_DIR}")
