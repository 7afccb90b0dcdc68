# The hardening Debian builds its packages with: fortified C library calls
# (which need optimisation), a stack protector, and a read-only relocation
# table bound at start. ELF linkers only, so Windows builds go without; the
# sanitizer and fuzzing builds go without too, since fortified calls hide
# overflows from the sanitizers.
if(WIN32 OR QUILLON_SANITIZE OR QUILLON_BUILD_FUZZ)
    return()
endif()
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
