# The shipped DLL: the plugin's core with its exports, its version record and its version resource.
configure_file(cmake/templates/Version.rc.in "${CMAKE_BINARY_DIR}/generated/Everthrust.rc" @ONLY)
enable_language(RC)

add_library(Everthrust SHARED
    src/main/main.cpp
    src/main/Everthrust.def
    "${CMAKE_BINARY_DIR}/generated/Everthrust.rc"
)
set_target_properties(Everthrust PROPERTIES PREFIX "" OUTPUT_NAME "Everthrust"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
target_link_libraries(Everthrust PRIVATE everthrust_plugin everthrust_warnings)
# Players get the code without its debugging information, which is most of an unstripped file.
if(MINGW)
    target_link_options(Everthrust PRIVATE -s)
endif()
