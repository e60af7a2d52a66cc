# Helpers shared by every folder's CMakeLists.txt.
#
# Every C++ source and header of the project goes through gbk_literals before it
# is compiled: the sources keep their Chinese texts as readable UTF-8, and the
# compiled program holds them as GBK bytes. Includes are always written from the
# project root ("engine/core/validator.h"), and the converted tree comes first on every
# include path, so a text in a header reaches the program as GBK exactly as one
# in a .cc file does.

function(cnid_gbk_sources out_var)
  set(result)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    set(gen "${PROJECT_BINARY_DIR}/gbk/${rel}")
    get_filename_component(gen_dir "${gen}" DIRECTORY)
    add_custom_command(
      OUTPUT "${gen}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${gen_dir}"
      COMMAND gbk_literals "${abs}" "${gen}"
      DEPENDS gbk_literals "${abs}"
      COMMENT "Converting the texts of ${rel} to GBK"
      VERBATIM)
    list(APPEND result "${gen}")
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# The converted copies of every header of the project's own folders, made by the
# target cnid_gbk_headers, which every target below depends on.
function(cnid_gbk_headers)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
       "${PROJECT_SOURCE_DIR}/engine/*.h" "${PROJECT_SOURCE_DIR}/menu/*.h"
       "${PROJECT_SOURCE_DIR}/cli/*.h" "${PROJECT_SOURCE_DIR}/lib/capi/*.h"
       "${PROJECT_SOURCE_DIR}/bench/*.h" "${PROJECT_SOURCE_DIR}/fuzz/*.h"
       "${PROJECT_SOURCE_DIR}/tests/*.h" "${PROJECT_SOURCE_DIR}/tools/*.h")
  cnid_gbk_sources(converted ${headers})
  add_custom_target(cnid_gbk_headers DEPENDS ${converted})
endfunction()

# Puts the converted tree first on the include path of `name`.
function(cnid_use_gbk_headers name)
  add_dependencies(${name} cnid_gbk_headers)
  target_include_directories(${name} BEFORE PRIVATE "${PROJECT_BINARY_DIR}/gbk")
endfunction()

# cnid_library(NAME SOURCES a.cc b.cc [LIBS other...])
function(cnid_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  cnid_gbk_sources(gen ${ARG_SOURCES})
  add_library(${name} STATIC ${gen})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  cnid_use_gbk_headers(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# cnid_test(NAME SOURCES a_test.cc [LIBS ...]): a GoogleTest binary whose tests CTest lists one by one.
function(cnid_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  cnid_gbk_sources(gen ${ARG_SOURCES})
  add_executable(${name} ${gen})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  cnid_use_gbk_headers(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    PROPERTIES LABELS unit)
endfunction()

# cnid_fuzzer(NAME SOURCES a_fuzz.cc [LIBS ...]): a libFuzzer target, built only with CNID_FUZZ.
# CTest runs it for CNID_FUZZ_SECONDS from its seed corpus in fuzz/corpus/NAME.
function(cnid_fuzzer name)
  if(NOT CNID_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  cnid_gbk_sources(gen ${ARG_SOURCES})
  add_executable(${name} ${gen})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  cnid_use_gbk_headers(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
  set(work "${PROJECT_BINARY_DIR}/fuzz-work/${name}")
  file(MAKE_DIRECTORY "${work}")
  add_test(NAME fuzz.${name}
    COMMAND $<TARGET_FILE:${name}> -max_total_time=${CNID_FUZZ_SECONDS} -timeout=10
            -print_final_stats=1 "${work}" "${corpus}")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# cnid_benchmark(NAME SOURCES a_perftest.cc [LIBS ...]): a Google Benchmark main in build/bench.
function(cnid_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  cnid_gbk_sources(gen ${ARG_SOURCES})
  add_executable(${name} ${gen})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  cnid_use_gbk_headers(${name})
endfunction()
