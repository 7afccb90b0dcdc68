# CPack: a Debian package "quillon". Library dependencies come from
# dpkg-shlibdeps' scan of the installed programs; only what no scan can see
# is named here. The DEB generator installs under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillon developers")
# A publisher sets its own name and address (-DQUILLON_PACKAGE_CONTACT=...);
# the default is a reserved example domain, which Debian's checks accept.
set(QUILLON_PACKAGE_CONTACT "Quillon developers <quillon@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
# Build trees configured before keep the old default, which Debian rejects.
if(QUILLON_PACKAGE_CONTACT STREQUAL "Quillon developers <quillon@localhost>")
    set(QUILLON_PACKAGE_CONTACT "Quillon developers <quillon@example.org>" CACHE STRING
        "Maintainer field of the Debian package" FORCE)
endif()
set(CPACK_PACKAGE_CONTACT ${QUILLON_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reduce an indicator formula to one of its outputs")
# deb_staging.cmake strips the programs, compresses the manual pages and
# adds the copyright file and the changelog, as Debian's tools would.
configure_file(copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(CPACK_QUILLON_STRIP ${CMAKE_STRIP})
set(CPACK_QUILLON_COPYRIGHT ${CMAKE_CURRENT_BINARY_DIR}/copyright)
set(CPACK_QUILLON_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/deb_staging.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary in front, indents every line and turns the empty
# line into the control file's paragraph mark.
set(CPACK_PACKAGE_DESCRIPTION "Quillon is a small desktop tool for indicator formulas written in a trading
platform's formula language. Paste a formula, drag the statement of the
wanted output into the target box and extract: Quillon keeps only the
statements that output depends on, the IF blocks and FOR loops that still
matter and the INPUT parameters still in use, re-indents the result and puts
it on the clipboard.

The package also holds quillon-extract, which does the same from the command
line, for single files or JSON Lines batches.")
if(TARGET quillon)
    # The window's texts are Chinese: without a CJK font they show as boxes.
    # The Wayland platform plugin is loaded at run time, never linked.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
        "fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk, qt6-wayland")
endif()

set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
