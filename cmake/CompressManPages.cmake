# CPack pre-build script: compresses the manual pages in the staging directory,
# as Debian packages carry them (man reads both forms; a plain install keeps the
# page as it is). -n leaves out the name and time, so that the same page gives the
# same bytes in every build.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${rc}")
  endif()
endforeach()
