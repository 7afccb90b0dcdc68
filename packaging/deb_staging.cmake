# Run by CPack on the files staged for the Debian package, before it packs
# them: what Debian's own packaging tools would do to a package.
#   - programs lose their debugging and compiler-note sections;
#   - manual pages are compressed;
#   - the copyright file and the changelog go into the package's doc folder.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${root}/bin)
    message(FATAL_ERROR "no staged programs in ${root}")
endif()

file(GLOB programs ${root}/bin/*)
foreach(program ${programs})
    execute_process(COMMAND ${CPACK_QUILLON_STRIP} --remove-section=.comment --remove-section=.note
                            --strip-unneeded ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# -n: no name or time stamp inside, so the same pages give the same bytes.
file(GLOB_RECURSE pages ${root}/share/man/*.[1-9])
foreach(page ${pages})
    execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_QUILLON_COPYRIGHT} ${doc}/copyright)
file(COPY_FILE ${CPACK_QUILLON_CHANGELOG} ${doc}/changelog)
execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
