# CPack pre-build script: gives the staged tree of each Debian package what Debian
# packages carry beside their files.
# - Manual pages compressed (man reads both forms; a plain install keeps them as they
#   are). -n leaves out the name and time, so that the same page gives the same bytes
#   in every build.
# - /usr/share/doc/<package>/copyright, and the changelog compressed the same way:
#   the packages are made from one source, whose copyright and changelog serve all.
# - The zsh completion in share/zsh/vendor-completions, where Debian's zsh looks for
#   the completions of packages (an install by hand puts it in site-functions).
# Each package is staged in a folder named after its install component.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT package OR NOT IS_DIRECTORY "${root}")
    message(FATAL_ERROR "The package of component ${component} has no name or no files")
  endif()

  file(GLOB_RECURSE pages "${root}/*.[1-9]")
  list(FILTER pages INCLUDE REGEX "/man/([^/]+/)?man[1-9]/[^/]+\\.[1-9]$")

  set(doc "${root}/share/doc/${package}")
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

  set(zsh "${root}/share/zsh")
  if(EXISTS "${zsh}/site-functions/_cnid")
    file(MAKE_DIRECTORY "${zsh}/vendor-completions")
    file(RENAME "${zsh}/site-functions/_cnid" "${zsh}/vendor-completions/_cnid")
    # The install put nothing else there.
    file(REMOVE_RECURSE "${zsh}/site-functions")
  endif()
endforeach()
