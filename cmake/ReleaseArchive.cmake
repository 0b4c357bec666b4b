# The archive players install, dist/Everthrust-<version>.zip: the plugin and its default settings under
# Data/SFSE/Plugins, as mod managers lay them out, packed reproducibly by tools/release/package.py.
# tools/release.sh builds it in release mode; the tests unpack the one of their own build.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
    message(STATUS "No python3: the release archive and its tests are left out")
    return()
endif()

set(EVERTHRUST_RELEASE_PACKER "${PROJECT_SOURCE_DIR}/tools/release/package.py")
set(EVERTHRUST_RELEASE_ARCHIVE "${CMAKE_BINARY_DIR}/dist/Everthrust-${PROJECT_VERSION}.zip")
set(settings "${PROJECT_SOURCE_DIR}/src/main/Everthrust.ini")
add_custom_command(OUTPUT "${EVERTHRUST_RELEASE_ARCHIVE}"
    COMMAND "${Python3_EXECUTABLE}" "${EVERTHRUST_RELEASE_PACKER}" pack --dll "$<TARGET_FILE:Everthrust>"
        --ini "${settings}" --out "${EVERTHRUST_RELEASE_ARCHIVE}"
    DEPENDS Everthrust "${EVERTHRUST_RELEASE_PACKER}" "${settings}"
    COMMENT "Packing dist/Everthrust-${PROJECT_VERSION}.zip"
    VERBATIM)
add_custom_target(everthrust_release_archive ALL DEPENDS "${EVERTHRUST_RELEASE_ARCHIVE}")
