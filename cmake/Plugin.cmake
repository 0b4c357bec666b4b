# The plugin's code is one library that both the shipped DLL and the test programs link.
# Everything under src/ that is neither pure (see everthrust_pure) nor one of the DLL's own export files.
file(GLOB core_sources CONFIGURE_DEPENDS src/SFSE/*.cpp src/REL/*.cpp src/main/*.cpp)
get_target_property(pure_sources everthrust_pure SOURCES)
list(TRANSFORM pure_sources PREPEND "${PROJECT_SOURCE_DIR}/")
list(REMOVE_ITEM core_sources ${pure_sources} "${PROJECT_SOURCE_DIR}/src/main/main.cpp"
    "${PROJECT_SOURCE_DIR}/src/main/VersionRecord.cpp")
add_library(everthrust_core STATIC ${core_sources})
target_include_directories(everthrust_core PUBLIC include src "${CMAKE_BINARY_DIR}/generated")
target_link_libraries(everthrust_core PUBLIC everthrust_pure everthrust_third_party everthrust_warnings
    PRIVATE shell32 ole32 user32 version)
target_compile_definitions(everthrust_core PUBLIC UNICODE _UNICODE)

configure_file(cmake/templates/Version.rc.in "${CMAKE_BINARY_DIR}/generated/Everthrust.rc" @ONLY)
enable_language(RC)

add_library(Everthrust SHARED
    src/main/main.cpp
    src/main/VersionRecord.cpp
    src/main/Everthrust.def
    "${CMAKE_BINARY_DIR}/generated/Everthrust.rc"
)
set_target_properties(Everthrust PROPERTIES PREFIX "" OUTPUT_NAME "Everthrust"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
target_link_libraries(Everthrust PRIVATE everthrust_core)
# Players get the code without its debugging information, which is most of an unstripped file.
if(MINGW)
    target_link_options(Everthrust PRIVATE -s)
endif()

# The simulated game and its script extender land beside the plugin, so a test stages them from one folder.
set(EVERTHRUST_SIM_OUTPUT_DIR "${CMAKE_BINARY_DIR}/bin" CACHE PATH "Folder of the simulated game")
add_subdirectory(sim)
