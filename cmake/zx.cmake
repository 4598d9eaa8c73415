# zx_precompile_std(TARGET): with ZX_PCH, the standard headers most of our files include, precompiled
# once for the target (its own flags, so that the header fits every file of it).
function(zx_precompile_std target)
  if(ZX_PCH)
    target_precompile_headers(${target} PRIVATE <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
      <functional> <map> <memory> <string> <vector>)
  endif()
endfunction()

# zx_library(NAME DIRS <dirs...> [EXCLUDE <regex>] [DEPS <libs...>])
# A static library made of every .cpp under the given folders (relative to the source root).
# New files are picked up on the next build without editing CMake.
function(zx_library name)
  cmake_parse_arguments(ZX "" "EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${ZX_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.c")
    list(APPEND srcs ${found})
  endforeach()
  if(ZX_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ZX_EXCLUDE}")
  endif()
  if(NOT srcs)
    set(stub "${CMAKE_BINARY_DIR}/stubs/${name}_empty.cpp")
    file(WRITE "${stub}" "// ${name} has no sources yet\n")
    set(srcs "${stub}")
  endif()
  add_library(${name} STATIC ${srcs})
  if(ZX_LIBRARY_OPT)
    target_compile_options(${name} PRIVATE ${ZX_LIBRARY_OPT})
  endif()
  if(ZX_FUZZ_COVERAGE)
    target_compile_options(${name} PRIVATE ${ZX_FUZZ_COVERAGE})
  endif()
  zx_precompile_std(${name})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ZX_DEPS})
endfunction()

# zx_test(NAME DIRS <dirs...> DEPS <libs...> [ASSETS]): one GoogleTest binary per folder of tests.
# Tests run headless, and the player's data folder defaults to one inside the build (never ~).
# ASSETS: the tests read the built asset folder, so it is built first.
function(zx_test name)
  cmake_parse_arguments(ZX "ASSETS" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${ZX_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ZX_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ZX_ASSETS AND TARGET zx_assets)
    add_dependencies(${name} zx_assets)
  endif()
  zx_discover_tests(${name} ENVIRONMENT
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ZX_ASSET_DIR=${ZX_ASSET_DIR};ZX_DATA_DIR=${CMAKE_BINARY_DIR}/test-data")
endfunction()

# zx_discover_tests(TARGET ENVIRONMENT <env>): the binary's GoogleTest tests as CTest entries with the
# given environment. With ZX_GROUP_TESTS (the test command turns it on) an entry runs a whole test
# suite in one process (see cmake/zx_test_groups.cmake), the long tests of tests/long-tests.cmake
# one each; otherwise every test has an entry of its own, which is handier while working on one.
# The tests of a suite must then not depend on running in a fresh process.
option(ZX_GROUP_TESTS "One CTest entry per GoogleTest suite instead of per test" OFF)
function(zx_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 ZX "" "ENVIRONMENT" "")
  if(NOT ZX_GROUP_TESTS)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ZX_ENVIRONMENT}")
    return()
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>" -D "CTEST_FILE=${ctest_file}"
            -D "LONG_TESTS=${CMAKE_SOURCE_DIR}/tests/long-tests.cmake"
            -P "${CMAKE_SOURCE_DIR}/cmake/zx_test_groups.cmake"
    BYPRODUCTS "${ctest_file}" VERBATIM)
  file(WRITE "${include_file}" "if(EXISTS [==[${ctest_file}]==])
  include([==[${ctest_file}]==])
  if(zx_group_tests)
    set_tests_properties(\${zx_group_tests} PROPERTIES
      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] ENVIRONMENT [==[${ZX_ENVIRONMENT}]==])
  endif()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# zx_test_fixtures(TARGET [DEFINE <macro>] <what>): content fixtures of a test binary, made into
# <build folder>/fixtures as part of the build (the content compiler for animations), the folder
# handed to the tests as the string macro DEFINE. <what> is one of
#   TREE <dir> [INTO <folder>]    every <dir>/<path>/<name>.txt compiled to [<folder>/]<path>/<name>.am
#   COMPILE <file> AS <names...>  the one animation source compiled to each <name>.am
#   COPY <file> AS <names...>     the file copied to each <name> as it is
# Several calls may serve one binary.
function(zx_test_fixtures target)
  cmake_parse_arguments(ZX "" "DEFINE;TREE;INTO;COMPILE;COPY" "AS" ${ARGN})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/fixtures")
  set(sources)
  set(names)
  if(ZX_TREE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${ZX_TREE}" "${ZX_TREE}/*.txt")
    foreach(rel ${found})
      string(REGEX REPLACE "\\.txt$" "" stem "${rel}")
      if(ZX_INTO)
        set(stem "${ZX_INTO}/${stem}")
      endif()
      list(APPEND sources "${ZX_TREE}/${rel}")
      list(APPEND names "${stem}.am")
    endforeach()
  elseif(ZX_COMPILE OR ZX_COPY)
    foreach(name ${ZX_AS})
      if(ZX_COMPILE)
        list(APPEND sources "${ZX_COMPILE}")
        list(APPEND names "${name}.am")
      else()
        list(APPEND sources "${ZX_COPY}")
        list(APPEND names "${name}")
      endif()
    endforeach()
  else()
    message(FATAL_ERROR "zx_test_fixtures(${target}): name TREE, COMPILE or COPY")
  endif()
  set(outputs)
  foreach(source name IN ZIP_LISTS sources names)
    set(out "${dir}/${name}")
    get_filename_component(folder "${out}" DIRECTORY)
    if(ZX_COPY)
      add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${out}"
        DEPENDS "${source}" VERBATIM)
    else()
      add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND $<TARGET_FILE:zxc> am "${source}" "${out}"
        DEPENDS "${source}" zxc
        COMMENT "Compiling the ${target} fixture ${name}" VERBATIM)
    endif()
    list(APPEND outputs "${out}")
  endforeach()
  get_property(calls TARGET ${target} PROPERTY ZX_FIXTURE_CALLS)
  if(NOT calls)
    set(calls 0)
  endif()
  math(EXPR calls "${calls} + 1")
  set_property(TARGET ${target} PROPERTY ZX_FIXTURE_CALLS ${calls})
  add_custom_target(${target}_fixtures${calls} DEPENDS ${outputs})
  add_dependencies(${target} ${target}_fixtures${calls})
  if(ZX_DEFINE)
    target_compile_definitions(${target} PRIVATE ${ZX_DEFINE}="${dir}")
  endif()
endfunction()

# zx_optimised_test(TARGET): the test binary compiled at -O1 with a precompiled header of its own
# (one made at -O0 does not fit). For tests that walk millions of samples or pixels in their own
# code, which unoptimised under the sanitizers takes most of the test command's time.
function(zx_optimised_test target)
  target_compile_options(${target} PRIVATE -O1)
  set_property(TARGET ${target} PROPERTY ZX_OWN_PCH ON)
endfunction()
