# Shared compile settings and the helpers that turn a folder into a library, a test or a bench.

add_library(zz_options INTERFACE)
# Designated initialisers that leave fields at their defaults are how descs are written here.
target_compile_options(zz_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers -ffp-contract=off)
target_compile_definitions(zz_options INTERFACE ZZ_VERSION="${PROJECT_VERSION}")
if(ZZ_WERROR)
  # GCC 12 reports maybe-uninitialized falsely through std::variant and std::optional at -O2;
  # it stays a warning so a real case is still seen.
  target_compile_options(zz_options INTERFACE -Werror -Wno-error=maybe-uninitialized)
endif()
if(ZZ_SANITIZE)
  target_compile_options(zz_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(zz_options INTERFACE -fsanitize=address,undefined)
endif()

# Libraries and test programs are unity builds: CMake compiles their sources in batches of eight,
# so shared headers are parsed and their inline code is compiled once per batch, not per source.
# It cuts the sanitizer build's CPU time by about a third. A name in a source's anonymous
# namespace must therefore differ from those of the other sources in its folder; a source that
# keeps one is set apart with SKIP_UNITY_BUILD_INCLUSION in its CMakeLists.txt.

# ccache caches sources built with a precompiled header only with this sloppiness (ccache's manual,
# "Precompiled headers"); without it every test source would be compiled anew.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# zz_module(<target> [DEPS libs...]): a static library of every .cpp/.h in the current folder
# (not its subfolders). Includes are rooted at the repository, e.g. "platform/core/World.h".
function(zz_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC zz_options ${ARG_DEPS})
endfunction()

# zz_test(<target> [DEPS libs...]): a GoogleTest executable of every .cpp in the current folder.
function(zz_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  target_link_libraries(${target} PRIVATE zz_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  zz_test_precompiled_header()
  target_precompile_headers(${target} REUSE_FROM zz_test_pch)
  include(GoogleTest)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# zz_test_precompiled_header(): once, the GoogleTest header every test source includes, precompiled
# by an empty object library with the test programs' flags (a header built with other flags is
# not used; CMake adds -Winvalid-pch, so with ZZ_WERROR that fails the build).
function(zz_test_precompiled_header)
  if(TARGET zz_test_pch)
    return()
  endif()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zz_test_pch.cpp CONTENT "")
  add_library(zz_test_pch OBJECT ${PROJECT_BINARY_DIR}/zz_test_pch.cpp)
  target_link_libraries(zz_test_pch PRIVATE zz_options GTest::gtest GTest::gtest_main GTest::gmock)
  target_precompile_headers(zz_test_pch PRIVATE <gtest/gtest.h> <string> <vector> <memory> <functional> <map>)
endfunction()

# zz_bench(<target> [DEPS libs...]): a Google Benchmark executable of every .cpp in the folder.
function(zz_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE zz_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zz_add_subfolders(): adds, in name order, every direct subfolder that has a CMakeLists.txt.
# With RECURSE, every folder below at any depth (tests and benches mirror the source tree).
function(zz_add_subfolders)
  cmake_parse_arguments(ARG "RECURSE" "" "EXCEPT" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  else()
    file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  endif()
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(dir ${list_file} DIRECTORY)
    get_filename_component(name ${dir} NAME)
    if(NOT name IN_LIST ARG_EXCEPT)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
