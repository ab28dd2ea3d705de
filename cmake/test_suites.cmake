# One CTest test per GoogleTest suite of a test program, named <prefix>:<suite>, which runs the
# program with --gtest_filter=<suite>.*. A process per single test would start the program (with
# its sanitizer run-time and libraries) once for every test, which costs more than most tests; a
# process per program would leave the cores idle while the largest program runs alone. A failing
# suite shows the program's whole output, in which GoogleTest names each failed test.
#
# As with gtest_discover_tests(... DISCOVERY_MODE PRE_TEST), the suites are listed when CTest runs,
# by asking the program (--gtest_list_tests) whenever it (or the listing script) is newer than the
# list kept beside it; a program that is not built shows as the one test <target>_NOT_BUILT, which
# fails.
#
# Each test runs in the environment the tests need, so that a plain `ctest` in the build folder
# passes as scripts/test does: SDL's dummy video and audio drivers (no display, no sound card), and
# the sanitizers' suppressions of leaks and races inside outside libraries. The window tests start
# their own X server and set the driver themselves (NO_DUMMY_DRIVERS).
#
# A suite's COST, which orders a first run's tests, is its count of tests times WEIGHT (default 1): a
# program whose tests each start processes weighs more.
#
#   qc4_add_test_suites(target PREFIX prefix LABELS label... TIMEOUT seconds [WEIGHT n] [NO_DUMMY_DRIVERS])

set(QC4_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/test_suites_list.cmake")

function(qc4_add_test_suites target)
  cmake_parse_arguments(arg "NO_DUMMY_DRIVERS" "PREFIX;TIMEOUT;WEIGHT" "LABELS" ${ARGN})
  if(NOT arg_WEIGHT)
    set(arg_WEIGHT 1)
  endif()
  set(environment "")
  if(NOT arg_NO_DUMMY_DRIVERS)
    list(APPEND environment SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
  endif()
  if(QC4_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  endif()
  if(QC4_TSAN)
    list(APPEND environment "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/tsan.supp:second_deadlock_stack=1")
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "\
set(QC4_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QC4_SUITES_PREFIX [==[${arg_PREFIX}]==])
set(QC4_SUITES_LABELS [==[${arg_LABELS}]==])
set(QC4_SUITES_TIMEOUT [==[${arg_TIMEOUT}]==])
set(QC4_SUITES_WEIGHT [==[${arg_WEIGHT}]==])
set(QC4_SUITES_ENVIRONMENT [==[${environment}]==])
set(QC4_SUITES_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QC4_SUITES_LIST_FILE [==[${list_file}]==])
if(EXISTS \"\${QC4_SUITES_PROGRAM}\")
  if(NOT EXISTS \"\${QC4_SUITES_LIST_FILE}\" OR
     \"\${QC4_SUITES_PROGRAM}\" IS_NEWER_THAN \"\${QC4_SUITES_LIST_FILE}\" OR
     [==[${include_file}]==] IS_NEWER_THAN \"\${QC4_SUITES_LIST_FILE}\" OR
     [==[${QC4_TEST_SUITES_SCRIPT}]==] IS_NEWER_THAN \"\${QC4_SUITES_LIST_FILE}\")
    include([==[${QC4_TEST_SUITES_SCRIPT}]==])
  endif()
  include(\"\${QC4_SUITES_LIST_FILE}\")
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
