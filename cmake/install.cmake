# What `cmake --install` puts where, and the two Debian packages that CPack builds from it: each
# install rule belongs to the component of its package, `pelmix` unless it says `window`.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME pelmix)
set(PELMIX_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/pelmix/examples)
set(PELMIX_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# pelmix_install_program(TARGET [COMPONENT NAME]): the program in bin/, its manual page (written
# at install time from man/TARGET.1.in, when the prefix it names is known) and its completion.
function(pelmix_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" COMPONENT "")
  if(NOT arg_COMPONENT)
    set(arg_COMPONENT pelmix)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${arg_COMPONENT})
  install(CODE "set(PELMIX_PAGE ${target}.1)
    set(PELMIX_VERSION \"${PROJECT_VERSION}\")
    set(PELMIX_MAN_SOURCE \"${PROJECT_SOURCE_DIR}/man\")
    set(PELMIX_MAN_STAGE \"${PROJECT_BINARY_DIR}/installed-man\")
    set(PELMIX_MAN_DIR \"${CMAKE_INSTALL_MANDIR}/man1\")
    set(PELMIX_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")
    set(PELMIX_EXAMPLES_DIR \"${PELMIX_EXAMPLES_DIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install-man-page.cmake\")"
    COMPONENT ${arg_COMPONENT})
  # One completion script serves every program; bash-completion finds it by the program's name.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion.bash DESTINATION ${PELMIX_COMPLETION_DIR}
          RENAME ${target} COMPONENT ${arg_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY PELMIX_PROGRAMS ${target})
endfunction()

pelmix_install_program(pelmix)
pelmix_install_program(pelmix-script)
pelmix_install_program(pelmix-convert)
pelmix_install_program(pelmix-dos)
install(FILES packaging/completion.zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _pelmix)

# The documentation in the layout of the source tree, so that the README's links find their
# files where it is installed.
install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/architecture.md docs/behaviour.md docs/script-language.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The demo tree goes as it is (Shift-JIS, CR LF): the programs read it in that form. It is data
# that the window's desktop entry copies, so it lives outside the documentation, which a system
# may leave out; its UTF-8 sources (to read, and to convert anew with pelmix-convert) and the
# host screen for --host beside it.
install(DIRECTORY examples/MENU examples/src examples/host DESTINATION ${PELMIX_EXAMPLES_DIR})

if(PELMIX_BUILD_WINDOW)
  pelmix_install_program(pelmix-window COMPONENT window)
  # The desktop entry opens the demo through a small launcher that copies it to the user's
  # data directory first; both name the paths of this installation.
  install(CODE "set(PELMIX_BIN_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(PELMIX_EXAMPLES \"\${CMAKE_INSTALL_PREFIX}/${PELMIX_EXAMPLES_DIR}\")
    set(libexec \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/pelmix\")
    set(PELMIX_DEMO_LAUNCHER \"\${libexec}/pelmix-window-demo\")
    set(stage \"${PROJECT_BINARY_DIR}/installed-window\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/pelmix-window-demo.in\"
                   \"\${stage}/pelmix-window-demo\" @ONLY)
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/pelmix-window.desktop.in\"
                   \"\${stage}/pelmix-window.desktop\" @ONLY)
    file(INSTALL \"\${stage}/pelmix-window-demo\" DESTINATION \"\${libexec}\"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    file(INSTALL \"\${stage}/pelmix-window.desktop\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")"
    COMPONENT window)
  foreach(size ${PELMIX_ICON_SIZES})
    install(FILES ${PELMIX_ICON_DIR}/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME pelmix.png COMPONENT window)
  endforeach()
endif()

# The packages: `pelmix`, and `pelmix-window`, which needs it. What only a package holds (its
# copyright file, a Debian changelog, compressed manual pages) is added to each by
# cmake/package.cmake once CPack has installed it.
set(CPACK_PACKAGE_NAME pelmix)
set(CPACK_PACKAGE_VENDOR "Pelmix")
set(PELMIX_MAINTAINER "Seed 346757cc maintainers <maintainers@users.noreply.c-seed-346757cc.example>"
    CACHE STRING "The packages' maintainer")
set(CPACK_PACKAGE_CONTACT "${PELMIX_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL pelmix)
if(PELMIX_BUILD_WINDOW)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (libc, libstdc++, SDL2 and libpng) are read from the binaries
# by dpkg-shlibdeps, so the lists never go stale.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PELMIX_PACKAGE_NAME pelmix)
set(CPACK_DEBIAN_PELMIX_PACKAGE_SUGGESTS dosbox)
set(CPACK_COMPONENT_PELMIX_DESCRIPTION "pop-up launcher menu for a tree of menu batch files
Pelmix lists the subdirectories and menu batch files of a directory in a
framed window worked with the mouse or the keys, shows a batch file's note,
works the value sheet of a calculator batch, and hands the choice back as
jw_pro.bat and jwc_temp.txt. Its texts are Shift-JIS; it runs on an emulated
PC-9801 console shown in a UTF-8 terminal.
.
This package holds the terminal front end pelmix, the headless pelmix-script,
the converter pelmix-convert between UTF-8 and Shift-JIS menu trees,
pelmix-dos, which runs the choice in DOSBox, the demo menu tree and the
documentation.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME pelmix-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "pelmix (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION "pop-up launcher menu for menu batch files, in a window
Pelmix lists the subdirectories and menu batch files of a directory in a
framed window worked with the mouse, works the value sheets of calculator
batches, and hands the choice back as jw_pro.bat and jwc_temp.txt.
.
This package holds pelmix-window, which shows the emulated PC-9801 dot for
dot in a desktop window, over a host program's graphics, with a desktop
entry that opens the demo menu tree.")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package.cmake)
set(CPACK_PELMIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The changelog's date: when CHANGELOG.md last changed, so that a package made again from the
# same tree is the same.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct -- CHANGELOG.md
                OUTPUT_VARIABLE CPACK_PELMIX_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(NOT CPACK_PELMIX_SOURCE_DATE)
  file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CHANGELOG.md CPACK_PELMIX_SOURCE_DATE "%s" UTC)
endif()
include(CPack)
