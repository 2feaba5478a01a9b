# Run by CPack once it has installed each package's files (CPACK_PRE_BUILD_SCRIPTS): adds what
# only a Debian package holds, which a plain `cmake --install` leaves out: the copyright file,
# the changelog in Debian's form, compressed (both in the package's own documentation
# directory), the manual pages compressed, and lintian's overrides.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_PELMIX_SOURCE_DATE})
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(source ${CPACK_PELMIX_SOURCE_DIR})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX})
  set(doc ${root}/share/doc/${package})
  file(MAKE_DIRECTORY ${doc})
  file(COPY ${source}/packaging/copyright DESTINATION ${doc})
  execute_process(COMMAND awk -v package=${package} -v "maintainer=${CPACK_PACKAGE_CONTACT}"
                          -v "date=${date}" -f ${source}/packaging/changelog.awk
                          ${source}/CHANGELOG.md
                  OUTPUT_FILE ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB pages ${root}/share/man/man*/*.[1-9])
  # -n: no name or time stamp inside, so that the same tree makes the same package.
  execute_process(COMMAND gzip -9nf ${doc}/changelog ${pages} COMMAND_ERROR_IS_FATAL ANY)
  if(EXISTS ${source}/packaging/${package}.lintian-overrides)
    file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
    file(COPY_FILE ${source}/packaging/${package}.lintian-overrides
         ${root}/share/lintian/overrides/${package})
  endif()
endforeach()
