# Installs the library into a folder of its own, builds the first program against it as a host would, with
# find_package(omrin) and omrin::omrin alone, and runs that program.
#
#     cmake -DBUILD=<build folder> -DWORK=<scratch folder> -DHOST=<the program's project>
#           -DTOOLCHAIN=<toolchain file> -DGENERATOR=<generator> -DEMULATOR=<runner> -P installed_package.cmake
#
# The runner's words are separated by "|".
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
set(prefix "${WORK}/install")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}" OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)

# Everything that a host or someone who ships the DLL needs is there.
foreach(file bin/omrin_x64.dll lib/libomrin_x64.dll.a include/omrin/omrin.h lib/cmake/omrin/omrinConfig.cmake
        lib/cmake/omrin/omrinConfigVersion.cmake share/doc/omrin/third-party-notices.txt
        share/doc/omrin/lib3ds/copyright.txt share/doc/omrin/lib3ds/LGPL-2.1.txt
        share/doc/omrin/stb/LICENSE.txt share/doc/omrin/tinyobjloader/LICENSE.txt
        share/doc/omrin/tinyxml2/LICENSE.txt share/doc/omrin/zlib/LICENSE.txt)
    if(NOT EXISTS "${prefix}/${file}")
        message(FATAL_ERROR "the installed package lacks ${file}")
    endif()
endforeach()

# The package in the prefix, and no other: neither the build tree nor a registry of packages.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${HOST}" -B "${WORK}/host" -G "${GENERATOR}"
        "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_PREFIX_PATH=${prefix}"
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
        # The compiler's run-time libraries go inside the program, which then needs only the DLL beside it.
        -DCMAKE_EXE_LINKER_FLAGS=-static
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/host" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS "${WORK}/host/omrin_x64.dll")
    message(FATAL_ERROR "the build did not put the installed DLL beside the program")
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} "${WORK}/host/hello.exe" 5 WORKING_DIRECTORY "${WORK}/host"
    COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS "${WORK}/host/hello.jpg")
    message(FATAL_ERROR "the program built against the package wrote no picture")
endif()
