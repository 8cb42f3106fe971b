# Library and benchmark helpers.
#
# orn_add_library(<name> SOURCE_DIRS <dirs>... [INCLUDE_DIRS <dirs>...] [LIBS <targets>...]
#                  [OPTIONS <compile options>...])
#   A static library of every .cpp/.h below SOURCE_DIRS, leaving out Tests/ and Benchmarks/
#   (an interface library while it has no .cpp yet). INCLUDE_DIRS are the public include
#   roots, LIBS public dependencies, OPTIONS public compile options.
#
# orn_add_benchmarks(<name> DIR <dir> [LIBS <targets>...])
#   A Google Benchmark executable of every .cpp directly in <dir>, linked with the reference
#   libraries it is compared against (Orn::Ref::All).

function(orn_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCE_DIRS;INCLUDE_DIRS;LIBS;OPTIONS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_SOURCE_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${dir}" "${dir}/*.cpp" "${dir}/*.h")
        list(FILTER found EXCLUDE REGEX "(^|/)(Tests|Benchmarks)/")
        list(TRANSFORM found PREPEND "${dir}/")
        list(APPEND sources ${found})
    endforeach()

    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(NOT compiled)
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE ${ARG_INCLUDE_DIRS})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
        target_compile_options(${name} INTERFACE ${ARG_OPTIONS})
        return()
    endif()

    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_DIRS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_compile_options(${name} PUBLIC ${ARG_OPTIONS})
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
    target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

function(orn_add_benchmarks name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    if(NOT ORN_BUILD_BENCHMARKS)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${ARG_DIR}")
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main Orn::Ref::All ${ARG_LIBS})
    if(NOT TARGET benchmarks)
        add_custom_target(benchmarks)
    endif()
    add_dependencies(benchmarks ${name})
endfunction()
