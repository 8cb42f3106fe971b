# Compiler settings shared by every target.

find_program(ORN_CCACHE ccache)
if(ORN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${ORN_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ORN_CCACHE}")
endif()

if(ORN_ASAN_UBSAN AND ORN_TSAN)
    message(FATAL_ERROR "ORN_ASAN_UBSAN and ORN_TSAN cannot be combined")
endif()

if(ORN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORN_FUZZ needs clang (tools/fuzz sets it up)")
    endif()
    # Everything instrumented for coverage; only the fuzz executables link libFuzzer's main.
    set(ORN_SANITIZER_FLAGS -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer -g)
elseif(ORN_ASAN_UBSAN)
    set(ORN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer)
elseif(ORN_TSAN)
    set(ORN_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

if(ORN_SANITIZER_FLAGS)
    add_compile_options(${ORN_SANITIZER_FLAGS})
    add_link_options(${ORN_SANITIZER_FLAGS})
endif()

# Exact IEEE arithmetic everywhere: no fast-math, no host-specific instruction sets.
add_compile_options(-fno-fast-math)
