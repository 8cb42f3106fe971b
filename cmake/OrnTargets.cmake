# Library and benchmark helpers.
#
# orn_add_library(<name> SOURCE_DIRS <dirs>... [INCLUDE_DIRS <dirs>...] [INCLUDE_AS <prefix>]
#                  [LIBS <targets>...] [OPTIONS <compile options>...])
#   A static library of every .cpp/.h below SOURCE_DIRS, leaving out Tests/ and Benchmarks/
#   (an interface library while it has no .cpp yet). INCLUDE_DIRS are the public include
#   roots, LIBS public dependencies, OPTIONS public compile options.
#   INCLUDE_AS exposes the first source folder under <prefix>/ (e.g. "ZincLayout/Interface/
#   Builder.h" for ZincLayout/Source/Interface/Builder.h) through a link in the build tree.
#   New libraries expose their headers under a path that starts with their own folder name:
#   through INCLUDE_AS, or with a parent folder as include root ("Correction/Engine/…").
#
# orn_add_benchmarks(<name> [JUCE] DIR <dir> [LIBS <targets>...])
#   A Google Benchmark executable of every .cpp directly in <dir>, linked with the reference
#   libraries it is compared against (Orn::Ref::All). JUCE executables run inside one JUCE
#   initialisation that ends before main returns (TestSupport/Source/JuceBenchmarkMain.cpp); their
#   cases keep process-wide JUCE objects as fixtures (BenchmarkFixtures.h), never in statics.
#
# orn_add_test_support(<name> DIR <dir> [LIBS <targets>...])
#   An interface target for test-only helpers shared by a library's tests and benchmarks:
#   the headers directly in <dir>, which becomes the include root.
#
# Include roots are recorded per target (global property ORN_INCLUDE_ROOTS_<target>, entries
# "<dir>" or "<dir>=<prefix>"). Every target made here checks that no two include roots it
# sees provide the same relative header path, and fails at configure time naming both files.

# The include roots recorded for the given targets and, transitively, for their libraries.
function(orn_collect_include_roots out)
    set(roots)
    set(pending ${ARGN})
    set(visited)
    while(pending)
        list(POP_FRONT pending lib)
        if(NOT TARGET "${lib}" OR lib IN_LIST visited)
            continue()
        endif()
        list(APPEND visited "${lib}")
        get_property(own GLOBAL PROPERTY ORN_INCLUDE_ROOTS_${lib})
        get_property(deps GLOBAL PROPERTY ORN_INCLUDE_LIBS_${lib})
        list(APPEND roots ${own})
        list(APPEND pending ${deps})
    endwhile()
    list(REMOVE_DUPLICATES roots)
    set(${out} "${roots}" PARENT_SCOPE)
endfunction()

# Fails when two of the roots ("<dir>" or "<dir>=<prefix>") provide one relative header path.
function(orn_check_include_roots target)
    set(roots ${ARGN})
    list(REMOVE_DUPLICATES roots)
    set(clashes)
    foreach(entry IN LISTS roots)
        string(FIND "${entry}" "=" split)
        if(split EQUAL -1)
            set(dir "${entry}")
            set(prefix "")
        else()
            string(SUBSTRING "${entry}" 0 ${split} dir)
            math(EXPR start "${split} + 1")
            string(SUBSTRING "${entry}" ${start} -1 prefix)
            set(prefix "${prefix}/")
        endif()
        if(NOT IS_DIRECTORY "${dir}")
            continue()
        endif()
        file(GLOB_RECURSE headers RELATIVE "${dir}" "${dir}/*.h")
        foreach(header IN LISTS headers)
            set(path "${prefix}${header}")
            string(MD5 key "${path}")
            get_filename_component(file "${dir}/${header}" REALPATH)
            if(DEFINED seen_${key})
                if(NOT seen_${key} STREQUAL file)
                    list(APPEND clashes "  \"${path}\": ${seen_${key}} and ${file}")
                endif()
            else()
                set(seen_${key} "${file}")
            endif()
        endforeach()
    endforeach()
    if(clashes)
        list(JOIN clashes "\n" text)
        message(FATAL_ERROR "${target}: two include roots provide the same header path:\n${text}\n"
                            "Expose the headers under the library's own folder name (INCLUDE_AS, or a "
                            "parent folder as include root).")
    endif()
endfunction()

# Records a target's own include roots and libraries, then checks what it sees.
function(orn_register_include_roots target)
    cmake_parse_arguments(ARG "" "" "ROOTS;LIBS" ${ARGN})
    set_property(GLOBAL PROPERTY ORN_INCLUDE_ROOTS_${target} ${ARG_ROOTS})
    set_property(GLOBAL PROPERTY ORN_INCLUDE_LIBS_${target} ${ARG_LIBS})
    orn_collect_include_roots(seen ${target})
    orn_check_include_roots(${target} ${seen})
endfunction()

function(orn_add_library name)
    cmake_parse_arguments(ARG "" "INCLUDE_AS" "SOURCE_DIRS;INCLUDE_DIRS;LIBS;OPTIONS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_SOURCE_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE "${dir}" "${dir}/*.cpp" "${dir}/*.h")
        list(FILTER found EXCLUDE REGEX "(^|/)(Tests|Benchmarks)/")
        list(TRANSFORM found PREPEND "${dir}/")
        list(APPEND sources ${found})
    endforeach()

    set(include_dirs ${ARG_INCLUDE_DIRS})
    set(roots ${ARG_INCLUDE_DIRS})
    if(ARG_INCLUDE_AS)
        list(GET ARG_SOURCE_DIRS 0 exposed)
        set(link_root "${CMAKE_BINARY_DIR}/include/${name}")
        file(MAKE_DIRECTORY "${link_root}")
        file(CREATE_LINK "${exposed}" "${link_root}/${ARG_INCLUDE_AS}" SYMBOLIC)
        list(APPEND include_dirs "${link_root}")
        list(APPEND roots "${exposed}=${ARG_INCLUDE_AS}")
    endif()

    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(NOT compiled)
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE ${include_dirs})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
        target_compile_options(${name} INTERFACE ${ARG_OPTIONS})
    else()
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${include_dirs})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
        target_compile_options(${name} PUBLIC ${ARG_OPTIONS})
        set_target_properties(${name} PROPERTIES
            POSITION_INDEPENDENT_CODE TRUE
            VISIBILITY_INLINES_HIDDEN TRUE
            CXX_VISIBILITY_PRESET hidden)
        target_compile_options(${name} PRIVATE -Wall -Wextra)
    endif()

    orn_register_include_roots(${name} ROOTS ${roots} LIBS ${ARG_LIBS})
endfunction()

function(orn_add_test_support name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS "${ARG_DIR}/*.h")
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE "${ARG_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    orn_register_include_roots(${name} ROOTS "${ARG_DIR}" LIBS ${ARG_LIBS})
endfunction()

function(orn_add_benchmarks name)
    cmake_parse_arguments(ARG "JUCE" "DIR" "LIBS" ${ARGN})
    if(NOT ORN_BUILD_BENCHMARKS)
        return()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${ARG_DIR}")
    if(ARG_JUCE)
        set(support "${CMAKE_SOURCE_DIR}/TestSupport/Source")
        target_sources(${name} PRIVATE "${support}/JuceBenchmarkMain.cpp")
        target_include_directories(${name} PRIVATE "${support}")
        target_link_libraries(${name} PRIVATE benchmark::benchmark orn_juce Orn::Ref::All ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE benchmark::benchmark_main Orn::Ref::All ${ARG_LIBS})
    endif()
    orn_register_include_roots(${name} ROOTS "${ARG_DIR}" LIBS ${ARG_LIBS})
    if(NOT TARGET benchmarks)
        add_custom_target(benchmarks)
    endif()
    add_dependencies(benchmarks ${name})
endfunction()
