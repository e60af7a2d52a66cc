# CPack project configuration, read before each package is made. Without
# dpkg-shlibdeps (dpkg-dev) CPack makes the Debian package with an empty Depends
# field and only a note in its log, and without file it cannot tell the program from
# the other files: a package that installs but may not run. Stop instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  # A tool counts only if it can be run, as CPack's own search requires.
  cmake_policy(SET CMP0109 NEW)
  foreach(tool dpkg-shlibdeps file)
    find_program(CNID_TOOL_${tool} ${tool})
    if(NOT CNID_TOOL_${tool})
      message(FATAL_ERROR "${tool} is missing, so the package's Depends cannot be "
                          "computed: run tools/install-deps.sh package")
    endif()
  endforeach()
endif()
