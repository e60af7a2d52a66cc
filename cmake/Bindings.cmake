# The bindings over libcnid: the Python module (lib/python/) and the SQLite
# extension (lib/sqlite/). The test build and make package (CNID_REQUIRE_BINDINGS) need both and
# fail without them; any other build makes each one whose headers it finds, so make
# and make run need neither. Under the sanitizers and the fuzzers neither is built:
# their run-time would have to be preloaded into the interpreter and the shell.
option(CNID_REQUIRE_BINDINGS "Fail unless both bindings can be built (make package)" OFF)

# Whether a binding is built: found, or the error of a build that needs it.
function(cnid_binding_wanted name found hint)
  if(NOT found AND CNID_TESTS)
    message(FATAL_ERROR "The ${name} is part of the test build, but ${hint}: "
                        "run tools/install-deps.sh test, or configure with the option off")
  elseif(NOT found AND CNID_REQUIRE_BINDINGS)
    message(FATAL_ERROR "The ${name} has a package of its own, but ${hint}: "
                        "run tools/install-deps.sh package")
  elseif(NOT found)
    message(STATUS "Not building the ${name}: ${hint}")
  endif()
endfunction()

if(CNID_PYTHON AND NOT CNID_SANITIZE AND NOT CNID_FUZZ)
  find_package(Python3 COMPONENTS Interpreter Development.Module)
  if(Python3_FOUND)
    find_package(pybind11 CONFIG QUIET)
  endif()
  cnid_binding_wanted("Python module" "${pybind11_FOUND}"
                      "Python 3's headers (python3-dev) or pybind11 (pybind11-dev) are missing")
  if(pybind11_FOUND)
    add_subdirectory(lib/python)
  endif()
endif()

if(CNID_SQLITE AND NOT CNID_SANITIZE AND NOT CNID_FUZZ)
  find_path(SQLITE3EXT_INCLUDE_DIR sqlite3ext.h)
  set(sqlite_found FALSE)
  if(SQLITE3EXT_INCLUDE_DIR)
    set(sqlite_found TRUE)
  endif()
  cnid_binding_wanted("SQLite extension" "${sqlite_found}"
                      "SQLite's headers (libsqlite3-dev) are missing")
  if(sqlite_found)
    add_subdirectory(lib/sqlite)
  endif()
endif()

if(CNID_POSTGRES AND NOT CNID_SANITIZE AND NOT CNID_FUZZ)
  # The server's headers and folders, as the server's pg_config gives them.
  find_program(PG_CONFIG pg_config)
  set(postgres_found FALSE)
  if(PG_CONFIG)
    foreach(pair "INCLUDE_SERVER_DIR;--includedir-server" "PKGLIBDIR;--pkglibdir"
                 "SHAREDIR;--sharedir")
      list(GET pair 0 name)
      list(GET pair 1 option)
      execute_process(COMMAND "${PG_CONFIG}" ${option} OUTPUT_VARIABLE PG_${name}
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
    # The major version, which names Debian's package: "PostgreSQL 15.10 (...)" gives 15.
    execute_process(COMMAND "${PG_CONFIG}" --version OUTPUT_VARIABLE PG_MAJOR)
    string(REGEX REPLACE "^PostgreSQL ([0-9]+).*" "\\1" PG_MAJOR "${PG_MAJOR}")
    if(EXISTS "${PG_INCLUDE_SERVER_DIR}/postgres.h")
      set(postgres_found TRUE)
    endif()
  endif()
  cnid_binding_wanted("PostgreSQL extension" "${postgres_found}"
                      "PostgreSQL's server headers (postgresql-server-dev-15) are missing")
  if(postgres_found)
    add_subdirectory(lib/postgres)
  endif()
endif()

# The JavaScript package and the offline page (lib/js/): libcnid compiled by
# emscripten, tested with Node and Chromium.
option(CNID_JS "Build the JavaScript package (needs emscripten and Node)" ON)
if(CNID_JS AND NOT CNID_SANITIZE AND NOT CNID_FUZZ)
  find_program(EMXX em++)
  find_program(NODE node)
  set(js_found FALSE)
  if(EMXX AND NODE)
    set(js_found TRUE)
  endif()
  cnid_binding_wanted("JavaScript package" "${js_found}"
                      "emscripten (emscripten) or Node (nodejs) is missing")
  if(js_found)
    add_subdirectory(lib/js)
  endif()
endif()
