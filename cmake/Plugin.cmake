# The plugin's code is one library that both the shipped DLL and the test programs link.
add_library(everthrust_core STATIC
    src/SFSE/Fatal.cpp
    src/SFSE/Logger.cpp
    src/SFSE/OwnModule.cpp
    src/SFSE/OwnVersionRecord.cpp
    src/SFSE/TextConversion.cpp
)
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
