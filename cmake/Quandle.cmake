# Helpers shared by the subsystem folders.

# quandle_test(NAME SOURCES... [LIBS libs...] [DISPLAY])
#   One GoogleTest executable, registered with CTest test by test. Tests find the media fixture
#   helper through quandle_test_support. DISPLAY marks tests that need an X display (CTest label
#   "display"); `make test` runs CTest under Xvfb, so they have one. Display tests share one
#   screen, and some read their pictures back from it, so they never run at the same time.
function(quandle_test name)
  cmake_parse_arguments(T "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quandle_test_support GTest::gtest GTest::gtest_main)
  set(props LABELS unit)
  if(T_DISPLAY)
    set(props LABELS display RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} TIMEOUT 300
               ENVIRONMENT "QUANDLE_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
