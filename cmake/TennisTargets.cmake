# Helpers that turn the folder layout into targets. Sources are found by glob so
# that adding a file to a folder needs no edit here.

set(TENNIS_WARNINGS -Wall -Wextra)
if(TENNIS_WERROR)
  list(APPEND TENNIS_WARNINGS -Werror)
endif()
# Tests build strings and vectors from literals in ways GCC 12's optimiser
# misreads inside libstdc++'s own copies (memcpy overlap and non-heap delete
# warnings pointing into the standard headers). The game's own libraries
# keep every warning.
set(TENNIS_TEST_WARNINGS ${TENNIS_WARNINGS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TENNIS_TEST_WARNINGS -Wno-restrict -Wno-free-nonheap-object)
endif()

set(TENNIS_SANITIZER_FLAGS "")
if(TENNIS_SANITIZE)
  set(TENNIS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                             -fno-omit-frame-pointer)
  add_compile_options(${TENNIS_SANITIZER_FLAGS})
  add_link_options(${TENNIS_SANITIZER_FLAGS})
endif()
if(TENNIS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TENNIS_FUZZ needs clang")
  endif()
  # Coverage feedback for the fuzzers in every library they link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# tennis_library(NAME DIR [DEPS ...] [PUBLIC_INCLUDE dir] [EXCLUDE file...])
# One static library from every .cpp under DIR (recursively).
function(tennis_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;INCLUDES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${TENNIS_WARNINGS})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDES} PRIVATE ${dir})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Sanitizer options, the OpenAL null backend and the source and binary
# folders are set inside every test, benchmark and fuzz executable
# (tests/common/TestEnvironment.cpp), so they hold when a test runs by hand too.
set(TENNIS_TEST_ENV_SOURCE ${PROJECT_SOURCE_DIR}/tests/common/TestEnvironment.cpp)
set(TENNIS_TEST_DEFINES TENNIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                        TENNIS_BIN_DIR="${TENNIS_BIN_DIR}")

# tennis_test_folder(NAME DIR DEPS...)
# One GoogleTest executable from every test_*.cpp in DIR, and one Google
# Benchmark executable per bench_*.cpp.
function(tennis_test_folder name dir)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/test_*.cpp)
  if(tests)
    add_executable(${name} ${tests} ${TENNIS_TEST_ENV_SOURCE})
    target_compile_definitions(${name} PRIVATE ${TENNIS_TEST_DEFINES})
    target_compile_options(${name} PRIVATE ${TENNIS_TEST_WARNINGS})
    target_include_directories(${name} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests/common)
    target_link_libraries(${name} PRIVATE ${ARGN} tennis_test_common GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Parameterised cases are named by their name generators, not by the
    # bytes of their parameters.
    # A deadline only a hung test reaches: a test that runs the game a few
    # times takes minutes on a machine loaded to several times its cores.
    set(properties TIMEOUT 900)
    if(DEFINED TENNIS_TEST_ENVIRONMENT_${name})
      list(APPEND properties ENVIRONMENT "${TENNIS_TEST_ENVIRONMENT_${name}}")
    endif()
    if(DEFINED TENNIS_TEST_PROPERTIES_${name})
      list(APPEND properties ${TENNIS_TEST_PROPERTIES_${name}})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES PROPERTIES ${properties})
  endif()
  if(TENNIS_BENCHMARKS)
    file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench_*.cpp)
    foreach(bench ${benches})
      get_filename_component(bname ${bench} NAME_WE)
      add_executable(${bname} ${bench} ${TENNIS_TEST_ENV_SOURCE})
      target_compile_definitions(${bname} PRIVATE ${TENNIS_TEST_DEFINES})
      target_compile_options(${bname} PRIVATE ${TENNIS_TEST_WARNINGS})
      target_include_directories(${bname} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/tests/common)
      target_link_libraries(${bname} PRIVATE ${ARGN} tennis_test_common benchmark::benchmark
                                             benchmark::benchmark_main)
      set_target_properties(${bname} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                ${CMAKE_BINARY_DIR}/benchmarks)
    endforeach()
  endif()
endfunction()

# tennis_test_fixtures(NAME DIR DEPS...)
# One kind of test world shared by the test folders: a static library from
# the sources in tests/common/DIR (an interface library when it is all
# headers), whose folder the tests that link it include.
function(tennis_test_fixtures name dir)
  set(folder ${PROJECT_SOURCE_DIR}/tests/common/${dir})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_definitions(${name} PRIVATE ${TENNIS_TEST_DEFINES})
    target_compile_options(${name} PRIVATE ${TENNIS_TEST_WARNINGS})
    target_include_directories(${name} PUBLIC ${folder})
    target_link_libraries(${name} PUBLIC ${ARGN} tennis_test_common GTest::gtest GTest::gmock)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${folder})
    target_link_libraries(${name} INTERFACE ${ARGN} tennis_test_common)
  endif()
endfunction()

# tennis_fuzzer(NAME SOURCE DEPS...)
# A libFuzzer target, run briefly by CTest from its seed folder (if any).
function(tennis_fuzzer name source)
  if(NOT TENNIS_FUZZ)
    return()
  endif()
  add_executable(${name} ${source} ${TENNIS_TEST_ENV_SOURCE})
  target_compile_definitions(${name} PRIVATE ${TENNIS_TEST_DEFINES})
  target_compile_options(${name} PRIVATE ${TENNIS_TEST_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(dirs ${corpus})
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds/${name})
    list(APPEND dirs ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds/${name})
  endif()
  add_test(NAME fuzz.${name} COMMAND ${name} -max_total_time=5 -rss_limit_mb=2048 -timeout=30
                                     ${dirs})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
endfunction()
