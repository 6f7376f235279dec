# quennor_unity_batches(TARGET SIZE): the target's C++ units compiled SIZE at a time, each batch one generated unit
# that includes its units by their paths from the top of the source tree (found through the include folder every
# target has, the source folder itself). CMake's own UNITY_BUILD names each unit by its absolute path, which
# would put the checkout's folder in every batch (and in the file names the error lines report), so that no
# checkout in another folder could share the compiler cache; the batches made here name no folder.
#
# As with CMake's unity builds, a unit stays on its own when it has SKIP_UNITY_BUILD_INCLUSION, or compile
# definitions, options, flags or include folders of its own. A batch is rewritten only when its list changes.
# A batch is one translation unit: two of its units must not define the same file-local name. The batches are
# made at the end of the calling list file, so the units' properties may be set after the call.
function(quennor_unity_batches target size)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _quennor_unity_batches [[${target}]] [[${size}]])")
endfunction()

function(_quennor_unity_batches target size)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(kept "")
    set(batches "")
    set(content "")
    set(count 0)
    set(index 0)
    foreach(source IN LISTS sources)
        set(alone ON)
        if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_tree)
            set(alone OFF)
            foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                             INCLUDE_DIRECTORIES)
                get_source_file_property(value "${source}" ${property})
                if(value)
                    set(alone ON)
                endif()
            endforeach()
            if(NOT in_tree)
                set(alone ON)
            endif()
        endif()
        if(alone)
            list(APPEND kept "${source}")
            continue()
        endif()
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL size)
            _quennor_write_batch()
        endif()
    endforeach()
    if(count GREATER 0)
        _quennor_write_batch()
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
    # A class in one unit with a member of a type from its anonymous namespace is fine in a batch too: the
    # batch is still one unit.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# Writes the batch gathered so far (a macro: it sets the caller's variables).
macro(_quennor_write_batch)
    set(_batch "${binary_dir}/unity/${target}_${index}.cpp")
    file(CONFIGURE OUTPUT "${_batch}" CONTENT "// Made by CMake: one batch of ${target}'s units.\n${content}" @ONLY)
    list(APPEND batches "${_batch}")
    set(content "")
    set(count 0)
    math(EXPR index "${index} + 1")
endmacro()
