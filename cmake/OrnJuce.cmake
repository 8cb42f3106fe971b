# JUCE's modules, compiled once into one static library shared by the plug-in, the application,
# the tests and test hosts. Targets link `orn_juce`, never the juce::juce_* module targets.

add_library(orn_juce STATIC)
add_library(Orn::Juce ALIAS orn_juce)

target_link_libraries(orn_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(orn_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_JACK=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:orn_juce,COMPILE_DEFINITIONS>)

target_include_directories(orn_juce INTERFACE $<TARGET_PROPERTY:orn_juce,INCLUDE_DIRECTORIES>)

# With the test suites, JUCE's assertions log a line in this Release build as well ("JUCE
# Assertion failure in <file>:<line>" through juce::Logger), so that the test mains can fail
# the test during which one fired. Everything built here, programs included, sees the same
# setting: there is one orn_juce.
if(ORN_BUILD_TESTS)
    target_compile_definitions(orn_juce PUBLIC JUCE_LOG_ASSERTIONS=1)
endif()

# Debian's repack takes the codecs from the system instead of JUCE's bundled copies.
pkg_check_modules(ORN_JUCE_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib)
target_link_libraries(orn_juce PUBLIC PkgConfig::ORN_JUCE_CODECS)

set_target_properties(orn_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# GCC 12 false positive inside JUCE's ListenerList; silenced for JUCE's own sources only.
target_compile_options(orn_juce PRIVATE -Wno-dangling-pointer -w)

# VST3 hosting (VST3PluginFormat) for our test host. Only the module source that holds the
# hosting code is compiled with it; targets that use VST3PluginFormat define it as well (its
# declaration is the only header code it enables), so nothing else recompiles.
set(ORN_JUCE_VST3_HOSTING JUCE_PLUGINHOST_VST3=1)
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
    TARGET_DIRECTORY orn_juce
    PROPERTIES COMPILE_DEFINITIONS "${ORN_JUCE_VST3_HOSTING}")

# JUCE's string pool reads the clock global of juce_core before that global's initialiser has
# run once a program pools more than 300 strings during start-up (our widget tables do). The
# value read is the zero of a not yet initialised counter, so this is harmless; ASan's
# initialisation-order check would stop every such program. juce_core's globals are therefore
# left out of ASan's global instrumentation; our own globals stay checked.
if(ORN_ASAN_UBSAN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_core/juce_core.cpp"
        TARGET_DIRECTORY orn_juce
        PROPERTIES COMPILE_OPTIONS "--param=asan-globals=0")
endif()

# JUCE 7.0.5's GIF reader reads its code buffer at index -2 on the first block of the image (a
# read inside the reader object); X11 hits it when it makes the built-in dragging-hand cursor,
# the first time a point handle of the response graph is hovered. UBSan's bounds check would stop
# the plug-in there; it is left out of juce_graphics alone, the other checks stay.
if(ORN_ASAN_UBSAN)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
        TARGET_DIRECTORY orn_juce
        PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
endif()
