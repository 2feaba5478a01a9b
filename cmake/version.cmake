# The one version number, from project(): the programs read it from version.h, the package and
# the manual pages from PROJECT_VERSION. The CHANGELOG's newest entry names the same number.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/version.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
