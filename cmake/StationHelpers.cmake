# Shared settings for the station's own targets.

set(STATION_WARNINGS -Wall -Wextra)

# What every test runs with. Each test program makes itself a new HOME
# (tests/support/testhome.cpp), so GStreamer's plug-in registry is kept in the
# build folder: without it each test process (and each RTSP test peer) scans
# every plug-in again, which takes seconds on a busy machine. Tests only read
# it: four plug-ins (LADSPA, LV2, frei0r, libvisual) count the home among what
# they depend on, so under a new home GStreamer would scan them again and
# rewrite the whole registry in every process, seconds on the thread that
# starts a stream. A run brings it up to date once, before the tests
# (tests/CMakeLists.txt).
set(STATION_GSTREAMER_REGISTRY ${PROJECT_BINARY_DIR}/gstreamer-registry.bin)
set(STATION_TEST_ENVIRONMENT
  "STATION_SOURCE_DIR=${PROJECT_SOURCE_DIR};STATION_BINARY_DIR=${PROJECT_BINARY_DIR};QTWEBENGINE_DISABLE_SANDBOX=1;GST_REGISTRY=${STATION_GSTREAMER_REGISTRY};GST_REGISTRY_UPDATE=no")

# station_library(NAME SOURCES... [QT components...]) is plain add_library with
# our warnings and include path; subsystems add their own link libraries.
function(station_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${STATION_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC QT_DEPRECATED_WARNINGS QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# station_build_tool(NAME SOURCES...): a program the build runs (one that draws
# pictures, say). Never built with the sanitizers: a report at its exit (Qt's
# platform objects live to the end) would stop the build.
function(station_build_tool name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${STATION_WARNINGS} -fno-sanitize=all)
  target_link_options(${name} PRIVATE -fno-sanitize=all)
endfunction()

# Under AddressSanitizer Eigen stops trusting malloc's alignment and frees by
# hand what PCL's own (uninstrumented) library allocated with plain malloc. A
# target that includes PCL's headers keeps Eigen as the library has it.
function(station_eigen_as_in_pcl target)
  if(STATION_SANITIZE MATCHES "address")
    target_compile_definitions(${target} PRIVATE EIGEN_MALLOC_ALREADY_ALIGNED=1)
  endif()
endfunction()

# Run-time options of the sanitizers in every test: the first report ends the
# test with a failing status. LeakSanitizer stays off: Qt, fontconfig, GStreamer
# and Mesa keep caches for the life of the process, which it would report at exit.
set(STATION_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")

# station_test(NAME SOURCES... LIBS libs... [DISPLAY] [NETNS] [TIMEOUT s] [LABELS ...] [BUILD_ONLY])
# builds a test program and runs it (station_test_run); BUILD_ONLY leaves its
# runs, each with its own arguments, to station_test_run.
function(station_test name)
  cmake_parse_arguments(T "DISPLAY;NETNS;BUILD_ONLY" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  # Every test runs in a home of its own, new at each run.
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/testhome.cpp)
  target_compile_options(${name} PRIVATE ${STATION_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
  # Sanitized builds compile the tests' own code unoptimised: it is half of
  # such a build's compile time and little of the tests' run time.
  if(STATION_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(T_BUILD_ONLY)
    return()
  endif()
  set(flags)
  foreach(flag DISPLAY NETNS)
    if(T_${flag})
      list(APPEND flags ${flag})
    endif()
  endforeach()
  station_test_run(${name} PROGRAM ${name} ${flags} TIMEOUT "${T_TIMEOUT}" LABELS "${T_LABELS}")
endfunction()

# station_test_run(NAME PROGRAM target [ARGS ...] [DISPLAY] [NETNS] [TIMEOUT s] [LABELS ...])
# runs a test program, also the same one again with other arguments.
# DISPLAY: needs a real X server: runs on an Xvfb of its own (tests/display-run.sh);
# otherwise the offscreen platform, with no display at all.
# NETNS: runs in private network and IPC namespaces with only loopback (fixed
# station ports, multicast, the single-instance key), so such tests can run in
# parallel, beside a running station, and never leave the machine.
function(station_test_run name)
  cmake_parse_arguments(T "DISPLAY;NETNS" "PROGRAM;TIMEOUT" "ARGS;LABELS" ${ARGN})
  set(command $<TARGET_FILE:${T_PROGRAM}> ${T_ARGS})
  if(T_DISPLAY)
    set(platform xcb)
    list(PREPEND command ${PROJECT_SOURCE_DIR}/tests/display-run.sh)
  else()
    set(platform offscreen)
  endif()
  if(T_NETNS)
    list(PREPEND command ${PROJECT_SOURCE_DIR}/tests/netns-run.sh)
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED gstreamer_registry)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # The limit only ends a test that hangs. Beside other work, or on two cores
  # with the suite run in parallel, a test takes up to twice as long as on a
  # quiet machine, and sanitized code runs two to three times slower again.
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * 2")
  if(STATION_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};${STATION_TEST_ENVIRONMENT}")
  # The program gives itself a new, empty home (tests/support/testhome.cpp).
  if(NOT T_DISPLAY)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
  if(STATION_SANITIZE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${STATION_SANITIZER_ENVIRONMENT})
    # A report from a process the test started (a station, a test vehicle)
    # fails the test even where that process's exit status is not looked at.
    set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION
      "ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer|: runtime error: ")
  endif()
endfunction()
