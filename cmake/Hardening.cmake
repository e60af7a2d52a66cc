# The hardening that Debian builds its packages with, for every optimised build that
# is not a sanitizer build: checked buffer sizes in the C library's calls
# (_FORTIFY_SOURCE, which needs optimisation), stack canaries, stack clash probes,
# indirect branch tracking, a position-independent executable and read-only
# relocations bound at start-up. The sanitizers bring their own checks and do not mix
# with some of these.
option(CNID_HARDEN "Build with the hardening flags of Debian packages" ON)

if(NOT CNID_HARDEN OR CNID_SANITIZE OR CNID_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# -U first: a toolchain that defines its own level would otherwise warn of a redefinition.
add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "CNID_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(LINKER:-z,relro,-z,now)
