# CPack post-build script: a Debian package whose Depends could not be computed is
# no package to ship (the program, the library and the bindings need at least the C
# and C++ libraries; the development files need the library), so it is removed and
# the build fails, whatever made the computation come out empty.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND dpkg-deb --field "${deb}" Depends
                  OUTPUT_VARIABLE depends RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR depends STREQUAL "")
    file(REMOVE "${deb}")
    message(FATAL_ERROR "${deb} has no Depends field (dpkg-shlibdeps found nothing): removed")
  endif()
endforeach()
