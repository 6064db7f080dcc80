# GoogleTest from the distribution's sources, built by whichever toolchain is active.
set(QUILL_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUILL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

file(REMOVE ${CMAKE_BINARY_DIR}/test-lanes.txt) # written anew by quill_add_test

# Every test program and the helpers its tests start, for a build that makes the
# tests without the rest (the 32-bit test build).
add_custom_target(test_programs)

# quill_add_test(NAME SOURCES... [LIBS ...] [TIMEOUT s] [SERIAL | LANE lane] [PROPERTIES name value ...])
# One GoogleTest program; every test case in it becomes a CTest test with its own
# time-out, so a hung window fails one test in seconds. Under a cross build the
# program runs through the Wine wrapper (CMAKE_CROSSCOMPILING_EMULATOR).
#
# SERIAL: each test runs alone. LANE: the tests of one lane run one at a time, in
# a Wine prefix and on a display of the lane's own (tools/test.sh sets them up,
# tools/wine-run.sh picks them), while other lanes and the plain tests run
# beside them: for tests that need a quiet desktop, fixed process names or
# machine-wide registry keys. The lanes in use are listed in test-lanes.txt in
# the build tree.
function(quill_add_test name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT;LANE" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  if(QUILL_TEST_TIMEOUT_FACTOR) # a build whose tests run under an emulator
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${QUILL_TEST_TIMEOUT_FACTOR}")
  endif()
  add_executable(${name} ${T_SOURCES})
  add_dependencies(test_programs ${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest quill_options)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Our own main: a wide entry point on Windows, where everything builds with -municode.
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(T_LANE)
    list(APPEND props RESOURCE_LOCK lane_${T_LANE} ENVIRONMENT_MODIFICATION QUILL_LANE=set:${T_LANE})
    get_property(lanes GLOBAL PROPERTY QUILL_TEST_LANES)
    if(NOT T_LANE IN_LIST lanes)
      set_property(GLOBAL APPEND PROPERTY QUILL_TEST_LANES ${T_LANE})
      file(APPEND ${CMAKE_BINARY_DIR}/test-lanes.txt "${T_LANE}\n")
    endif()
  endif()
  # Further CTest properties for every test case (fixtures, environment).
  list(APPEND props ${T_PROPERTIES})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ${props})
endfunction()
