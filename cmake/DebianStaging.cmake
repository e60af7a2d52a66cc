# CPack pre-build script: gives the staged tree of the Debian package what Debian
# packages carry beside the program.
# - Manual pages compressed (man reads both forms; a plain install keeps them as they
#   are). -n leaves out the name and time, so that the same page gives the same bytes
#   in every build.
# - /usr/share/doc/cnid/copyright, and the changelog compressed the same way.
# - The zsh completion in share/zsh/vendor-completions, where Debian's zsh looks for
#   the completions of packages (an install by hand puts it in site-functions).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/([^/]+/)?man[1-9]/[^/]+\\.[1-9]$")

set(doc "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_CNID_PACKAGING_DIR}/copyright" "${CPACK_CNID_PACKAGING_DIR}/changelog"
     DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

foreach(file IN LISTS pages ITEMS "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed: ${rc}")
  endif()
endforeach()

set(zsh "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/zsh")
file(MAKE_DIRECTORY "${zsh}/vendor-completions")
file(RENAME "${zsh}/site-functions/_cnid" "${zsh}/vendor-completions/_cnid")
# The install put nothing else there.
file(REMOVE_RECURSE "${zsh}/site-functions")
