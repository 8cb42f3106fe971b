# Test harness: test mains, the allocation counter, and one CTest registration per suite.
# (Object libraries only contribute their objects when linked directly, hence the repeats.)
#
# orn_add_tests(<name> LABEL <label> [GUI] [JACK] [JUCE] DIR <dir> [LIBS <targets>...])
#   Builds every *.cpp directly in <dir> into the executable <name> and registers each
#   GoogleTest case with CTest under <label>. JUCE suites run on JUCE's message thread;
#   GUI suites (implies JUCE) run on a virtual X display and see ORN_SCREENSHOT_DIR, the build
#   folder's screenshots folder; JACK suites (implies JUCE) run
#   beside a JACK server on its dummy driver, started for the run under a server name of
#   this build folder (not built under ThreadSanitizer: libjack is not instrumented).

set(ORN_TEST_SUPPORT_DIR "${CMAKE_SOURCE_DIR}/TestSupport/Source")
set(ORN_XVFB_STATE_DIR "${CMAKE_BINARY_DIR}/xvfb")
set(ORN_XVFB_WRAPPER "${CMAKE_SOURCE_DIR}/tools/xvfb-run-test")
set(ORN_JACK_STATE_DIR "${CMAKE_BINARY_DIR}/jack")
# Where gui suites save their screenshots for a person to look at: inside the build folder, so
# that a test run leaves the checkout as it was (tools/screenshots copies them to docs/screenshots).
set(ORN_SCREENSHOT_DIR "${CMAKE_BINARY_DIR}/screenshots")
# A server of this build folder only: a developer's own JACK server is never touched.
string(MD5 ORN_JACK_SERVER_HASH "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${ORN_JACK_SERVER_HASH}" 0 12 ORN_JACK_SERVER_HASH)
set(ORN_JACK_SERVER "orn-test-${ORN_JACK_SERVER_HASH}")
# JUCE's words for a logged assertion (JUCE_LOG_ASSERTIONS). A test whose output holds them
# fails: the test mains record their own JUCE's assertions and echo them otherwise, so this
# catches the copies they cannot hear (a plug-in a test host loads, a program a test runs).
# No spaces: the pattern passes through the discovery script.
set(ORN_JUCE_ASSERTION_PATTERN "JUCE.Assertion.failure.in")

add_library(orn_test_alloc OBJECT
    "${ORN_TEST_SUPPORT_DIR}/AllocationCounter.cpp"
    "${ORN_TEST_SUPPORT_DIR}/SanitizerOptions.cpp")
target_include_directories(orn_test_alloc PUBLIC "${ORN_TEST_SUPPORT_DIR}")
# Suppressions for leaks and races inside third-party libraries, built into the sanitizer defaults.
target_compile_definitions(orn_test_alloc PRIVATE
    ORN_SANITIZER_SUPPRESSIONS_DIR="${CMAKE_SOURCE_DIR}/tools/sanitizers")

add_library(orn_test_main OBJECT "${ORN_TEST_SUPPORT_DIR}/TestMain.cpp")
target_link_libraries(orn_test_main PUBLIC GTest::gtest GTest::gmock orn_test_alloc)

add_library(orn_test_main_juce OBJECT
    "${ORN_TEST_SUPPORT_DIR}/JuceTestMain.cpp"
    "${ORN_TEST_SUPPORT_DIR}/JuceAssertionLog.cpp"
    "${ORN_TEST_SUPPORT_DIR}/MessageLoop.cpp")
target_link_libraries(orn_test_main_juce PUBLIC GTest::gtest GTest::gmock orn_test_alloc orn_juce)

# A temporary HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS for the whole test process; suites
# that read or write settings, documents or preferences link it (a JUCE suite's LIBS).
add_library(orn_test_user_folders OBJECT "${ORN_TEST_SUPPORT_DIR}/TemporaryUserFolders.cpp")
target_link_libraries(orn_test_user_folders PUBLIC GTest::gtest orn_juce)

# One virtual display shared by every gui test of a CTest run.
add_test(NAME xvfb.start COMMAND "${CMAKE_SOURCE_DIR}/tools/xvfb-session" start "${ORN_XVFB_STATE_DIR}")
add_test(NAME xvfb.stop COMMAND "${CMAKE_SOURCE_DIR}/tools/xvfb-session" stop "${ORN_XVFB_STATE_DIR}")
set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP xvfb LABELS gui)
set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP xvfb LABELS gui)

# One JACK server (dummy driver, two loopback ports) shared by every JACK suite of a CTest run.
if(NOT ORN_TSAN)
    add_test(NAME jack.start COMMAND "${CMAKE_SOURCE_DIR}/tools/jack-session" start "${ORN_JACK_STATE_DIR}" "${ORN_JACK_SERVER}")
    add_test(NAME jack.stop COMMAND "${CMAKE_SOURCE_DIR}/tools/jack-session" stop "${ORN_JACK_STATE_DIR}")
    set_tests_properties(jack.start PROPERTIES FIXTURES_SETUP jack LABELS e2e RESOURCE_LOCK jack)
    set_tests_properties(jack.stop PROPERTIES FIXTURES_CLEANUP jack LABELS e2e RESOURCE_LOCK jack)
endif()

function(orn_add_tests name)
    cmake_parse_arguments(ARG "GUI;JACK;JUCE" "LABEL;DIR" "LIBS" ${ARGN})
    if(NOT ARG_LABEL OR NOT ARG_DIR)
        message(FATAL_ERROR "orn_add_tests(${name}): LABEL and DIR are required")
    endif()
    if(ARG_JACK AND ARG_GUI)
        message(FATAL_ERROR "orn_add_tests(${name}): GUI and JACK cannot be combined")
    endif()
    if(ARG_JACK AND ORN_TSAN)
        return()
    endif()

    file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${ARG_DIR}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    orn_register_include_roots(${name} ROOTS "${ARG_DIR}" "${ORN_TEST_SUPPORT_DIR}" LIBS ${ARG_LIBS})

    if(ARG_GUI OR ARG_JACK OR ARG_JUCE)
        target_link_libraries(${name} PRIVATE orn_test_main_juce orn_test_alloc)
    else()
        target_link_libraries(${name} PRIVATE orn_test_main orn_test_alloc)
    endif()

    # Skipped only on the test main's mark: gtest's own "[  SKIPPED ]" also follows a failed
    # suite set-up, which must count as a failure.
    set(properties LABELS ${ARG_LABEL} TIMEOUT 600 SKIP_REGULAR_EXPRESSION "ORN_TESTS_SKIPPED_CLEANLY"
                   FAIL_REGULAR_EXPRESSION "${ORN_JUCE_ASSERTION_PATTERN}")
    if(ARG_GUI)
        target_compile_definitions(${name} PRIVATE ORN_SCREENSHOT_DIR="${ORN_SCREENSHOT_DIR}")
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ORN_XVFB_WRAPPER}")
        # One display for all: windows, focus and timing would interfere across parallel tests.
        list(APPEND properties FIXTURES_REQUIRED xvfb RUN_SERIAL TRUE
             ENVIRONMENT "ORN_XVFB_STATE=${ORN_XVFB_STATE_DIR}")
    endif()
    if(ARG_JACK)
        # One suite at a time on the server; libjack never starts a server of its own. (Two
        # properties: a list would not survive the discovery script.)
        list(APPEND properties FIXTURES_REQUIRED jack RESOURCE_LOCK jack
             ENVIRONMENT "JACK_DEFAULT_SERVER=${ORN_JACK_SERVER}"
             ENVIRONMENT_MODIFICATION "JACK_NO_START_SERVER=set:1")
    endif()

    gtest_discover_tests(${name}
        TEST_PREFIX "${name}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ${properties})
endfunction()
