# What `cmake --install` gives a host: the library, its headers, the notices of the code linked into it, and a
# CMake package whose target omrin::omrin is all that a host links to.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(omrin_package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/omrin")
set(omrin_notices_dir "${CMAKE_INSTALL_DOCDIR}")

install(TARGETS omrin EXPORT omrin_targets
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

install(EXPORT omrin_targets NAMESPACE omrin:: FILE omrinTargets.cmake DESTINATION "${omrin_package_dir}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/package/omrinConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/package/omrinConfig.cmake" INSTALL_DESTINATION "${omrin_package_dir}")
# Before 1.0 a new minor version may change the interface.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/omrinConfigVersion.cmake"
    COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/package/omrinConfig.cmake"
    "${PROJECT_BINARY_DIR}/package/omrinConfigVersion.cmake" DESTINATION "${omrin_package_dir}")

# The notices: our summary, and each dependency's own copyright and licence files, as its sources have them.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/package/third-party-notices.txt" DESTINATION "${omrin_notices_dir}")
foreach(dependency stb tinyobjloader lib3ds tinyxml2 zlib)
    string(TOUPPER "${dependency}" variable)
    set(folder "${OMRIN_${variable}_SOURCE_DIR}")
    set(found "")
    foreach(name debian/copyright LICENSE LICENSE.txt)
        if(EXISTS "${folder}/${name}")
            # Named so that Windows opens them as text.
            cmake_path(GET name STEM file_name)
            install(FILES "${folder}/${name}" DESTINATION "${omrin_notices_dir}/${dependency}"
                RENAME "${file_name}.txt")
            set(found yes)
        endif()
    endforeach()
    if(NOT found)
        message(WARNING "${folder} has no copyright or licence file: the package will lack its notice")
    endif()
endforeach()

# lib3ds is under the LGPL 2.1, whose text must go with the DLL. Its sources do not carry that text.
set(OMRIN_LGPL_TEXT /usr/share/common-licenses/LGPL-2.1 CACHE FILEPATH
    "The text of the GNU Lesser General Public License, version 2.1")
if(EXISTS "${OMRIN_LGPL_TEXT}")
    install(FILES "${OMRIN_LGPL_TEXT}" DESTINATION "${omrin_notices_dir}/lib3ds" RENAME LGPL-2.1.txt)
else()
    message(WARNING "${OMRIN_LGPL_TEXT} is missing: set OMRIN_LGPL_TEXT, or the package will lack the LGPL")
endif()
