# How everything in this project is compiled, and the helpers that the other lists share.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib")

if(WIN32)
    set(omrin_platform win32)
    set(omrin_other_platform linux)
    add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
    # The compiler's own run-time libraries go inside, so that a binary needs nothing but Windows.
    add_link_options(-static)
else()
    set(omrin_platform linux)
    set(omrin_other_platform win32)
endif()

if(OMRIN_SANITIZERS)
    add_compile_options(-fsanitize=${OMRIN_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${OMRIN_SANITIZERS})
endif()
if(OMRIN_BUILD_FUZZERS)
    # Coverage for the fuzzers to steer by, in the library and its dependencies alike.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Turns the warnings on for a target made of our own code.
function(omrin_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${OMRIN_WARNINGS_AS_ERRORS}>:-Werror>)
endfunction()

# Sets `result` to the files under `folder` that match `pattern`, less those of the other platform.
function(omrin_find_sources result folder pattern)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/${pattern}")
    list(FILTER sources EXCLUDE REGEX "(_${omrin_other_platform}|/platform/${omrin_other_platform}/[^/]*)\\.cpp$")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()
