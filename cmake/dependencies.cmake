# Other people's code, compiled from source and linked statically. scripts/fetch-sources puts it where the
# variables below look by default; set one to use a copy of your own.

# Declares the cache variable `variable` for a source folder that must hold the file `landmark`.
function(omrin_source_dir variable default landmark)
    set(${variable} "${default}" CACHE PATH "The folder that holds ${landmark}")
    if(NOT EXISTS "${${variable}}/${landmark}")
        message(FATAL_ERROR "${${variable}} has no ${landmark}. Run ./run build once, or set ${variable}.")
    endif()
endfunction()

# A static library whose warnings, and those of its headers, are not ours to mend.
function(omrin_add_dependency name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;INCLUDES")
    list(TRANSFORM arg_SOURCES PREPEND "${folder}/")
    list(TRANSFORM arg_INCLUDES PREPEND "${folder}/")
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
    target_include_directories(${name} SYSTEM PUBLIC "${folder}" ${arg_INCLUDES})
    target_compile_options(${name} PRIVATE -w)
endfunction()

set(fetched "${PROJECT_SOURCE_DIR}/build/deps")
omrin_source_dir(OMRIN_STB_SOURCE_DIR "${fetched}/libstb" stb_image.h)
omrin_source_dir(OMRIN_TINYOBJLOADER_SOURCE_DIR "${fetched}/tinyobjloader" tiny_obj_loader.h)
omrin_source_dir(OMRIN_LIB3DS_SOURCE_DIR "${fetched}/lib3ds" lib3ds/file.h)
omrin_source_dir(OMRIN_TINYXML2_SOURCE_DIR "${fetched}/tinyxml2" tinyxml2.h)
omrin_source_dir(OMRIN_ZLIB_SOURCE_DIR "${fetched}/zlib" contrib/minizip/unzip.h)

add_library(omrin_stb INTERFACE)
target_include_directories(omrin_stb SYSTEM INTERFACE "${OMRIN_STB_SOURCE_DIR}")

omrin_add_dependency(omrin_tinyobjloader "${OMRIN_TINYOBJLOADER_SOURCE_DIR}" SOURCES tiny_obj_loader.cc)

omrin_add_dependency(omrin_tinyxml2 "${OMRIN_TINYXML2_SOURCE_DIR}" SOURCES tinyxml2.cpp)

file(GLOB lib3ds_sources RELATIVE "${OMRIN_LIB3DS_SOURCE_DIR}" "${OMRIN_LIB3DS_SOURCE_DIR}/lib3ds/*.c")
omrin_add_dependency(omrin_lib3ds "${OMRIN_LIB3DS_SOURCE_DIR}" SOURCES ${lib3ds_sources})

omrin_add_dependency(omrin_minizip "${OMRIN_ZLIB_SOURCE_DIR}"
    SOURCES adler32.c crc32.c inffast.c inflate.c inftrees.c zutil.c
        contrib/minizip/ioapi.c contrib/minizip/unzip.c
    INCLUDES contrib/minizip)

if(OMRIN_BUILD_TESTS)
    omrin_source_dir(OMRIN_GOOGLETEST_SOURCE_DIR /usr/src/googletest googlemock/src/gmock-all.cc)
    omrin_add_dependency(omrin_googletest "${OMRIN_GOOGLETEST_SOURCE_DIR}"
        SOURCES googletest/src/gtest-all.cc googlemock/src/gmock-all.cc googlemock/src/gmock_main.cc
        INCLUDES googletest googletest/include googlemock googlemock/include)
    target_compile_options(omrin_googletest PRIVATE -O0)
endif()
