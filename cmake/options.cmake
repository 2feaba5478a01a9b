# The parts of the build that need more than a C++ compiler: each is an option of AUTO (built when
# what it needs is found), ON (built, and a missing dependency stops the configure step with the
# Debian package to install) or OFF. The configure step ends by printing what it builds.

# pelmix_option(VAR DEFAULT DOC): declares the option VAR (AUTO, ON or OFF).
function(pelmix_option var default doc)
  set(${var} ${default} CACHE STRING "${doc}: AUTO, ON or OFF")
  set_property(CACHE ${var} PROPERTY STRINGS AUTO ON OFF)
endfunction()

# pelmix_decide(VAR WHAT [PACKAGE...] [NEEDS OPTION...]): sets PELMIX_BUILD_<VAR without PELMIX_>
# to whether WHAT is built, given the Debian packages of its dependencies that were not found and
# the options it builds on. An option forced on with something missing is an error that names
# the packages to install.
function(pelmix_decide var what)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" NEEDS)
  string(REGEX REPLACE "^PELMIX_" "" part "${var}")
  set(missing ${arg_UNPARSED_ARGUMENTS})
  foreach(need IN LISTS arg_NEEDS)
    string(REGEX REPLACE "^PELMIX_" "" need_part "${need}")
    if(NOT PELMIX_BUILD_${need_part})
      if(PELMIX_MISSING_${need_part})
        list(APPEND missing ${PELMIX_MISSING_${need_part}})
      else()
        list(APPEND missing "${need}=ON")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES missing)
  set(PELMIX_MISSING_${part} ${missing} PARENT_SCOPE)
  string(TOUPPER "${${var}}" value)
  if(value STREQUAL "AUTO")
    if(missing)
      set(built OFF)
      string(REPLACE ";" " " names "${missing}")
      set(why "missing: ${names}")
    else()
      set(built ON)
    endif()
  elseif(value MATCHES "^(ON|YES|TRUE|Y|1)$")
    if(missing)
      string(REPLACE ";" " " names "${missing}")
      message(FATAL_ERROR "${var}=ON, but ${what} needs what is missing: ${names} "
                          "(Debian packages: apt-get install them)")
    endif()
    set(built ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|N|0)$")
    set(built OFF)
    set(why "${var}=OFF")
    set(PELMIX_MISSING_${part} "" PARENT_SCOPE)  # what needs it asks for the option, not packages
  else()
    message(FATAL_ERROR "${var}=${${var}}: expected AUTO, ON or OFF")
  endif()
  set(PELMIX_BUILD_${part} ${built} PARENT_SCOPE)
  if(built)
    pelmix_summary("${what}: yes")
  else()
    pelmix_summary("${what}: no, ${why}")
  endif()
endfunction()

# pelmix_summary(LINE): adds a line to what the configure step prints.
function(pelmix_summary line)
  set_property(GLOBAL APPEND PROPERTY PELMIX_SUMMARY "  ${line}")
endfunction()

# pelmix_print_summary(): what this configuration builds, one line a part.
function(pelmix_print_summary)
  get_property(lines GLOBAL PROPERTY PELMIX_SUMMARY)
  get_property(programs GLOBAL PROPERTY PELMIX_PROGRAMS)
  string(REPLACE ";" " " programs "${programs}")
  message(STATUS "Pelmix ${PROJECT_VERSION} builds:")
  message(STATUS "  programs: ${programs}")
  foreach(line IN LISTS lines)
    message(STATUS "${line}")
  endforeach()
endfunction()
