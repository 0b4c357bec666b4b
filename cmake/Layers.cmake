# One library per layer, each with its files listed and linking only the layers below it:
#   pure logic -> Windows layer -> log and fatal path -> REL -> host glue and trampoline -> plugin core.
# A layer's own headers that other layers must not see stay beside its sources; tests reach them only through
# the layer's `<layer>_internals` target.

function(everthrust_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRIVATE_FOLDER" "SOURCES;LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/include")
    target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE everthrust_warnings)
    add_library(${name}_internals INTERFACE)
    target_link_libraries(${name}_internals INTERFACE ${name})
    if(arg_PRIVATE_FOLDER)
        target_include_directories(${name}_internals INTERFACE "${PROJECT_SOURCE_DIR}/${arg_PRIVATE_FOLDER}")
    endif()
endfunction()

# Without Windows and without spdlog, so it also builds natively for sanitizers, fuzzers and benchmarks.
everthrust_layer(everthrust_pure PRIVATE_FOLDER src/main SOURCES
    src/REL/AddressLibraryEncoder.cpp
    src/REL/AddressLibraryFileName.cpp
    src/REL/AddressLibraryFormat.cpp
    src/REL/AddressLibraryNames.cpp
    src/REL/BufferedByteSource.cpp
    src/REL/ByteSource.cpp
    src/REL/IdentifierSearch.cpp
    src/REL/ModuleSections.cpp
    src/REL/ProductVersionText.cpp
    src/REL/Version.cpp
    src/SFSE/ShownFileName.cpp
    src/main/IniReader.cpp
    src/main/SettingsReader.cpp
    src/main/ValueConversion.cpp
)

if(NOT WIN32)
    return()
endif()

# The only library whose sources include WindowsInclude.h; everything above it reaches Windows through it.
everthrust_layer(everthrust_windows PRIVATE_FOLDER src/SFSE/Windows SOURCES
    src/SFSE/Windows/ErrorText.cpp
    src/SFSE/Windows/Files.cpp
    src/SFSE/Windows/Modules.cpp
    src/SFSE/Windows/Process.cpp
    src/SFSE/Windows/NamedMapping.cpp
    src/SFSE/Windows/NamedMutex.cpp
    src/SFSE/Windows/SystemVirtualMemory.cpp
    src/SFSE/Windows/TextConversion.cpp
    src/SFSE/Windows/UniqueResource.cpp
    LINKS shell32 ole32 user32 version
)
target_compile_definitions(everthrust_windows PRIVATE UNICODE _UNICODE)
# sim/ and the tests drive Windows directly, in the same way.
target_compile_definitions(everthrust_windows_internals INTERFACE UNICODE _UNICODE)

everthrust_layer(everthrust_log PRIVATE_FOLDER src/SFSE SOURCES
    src/SFSE/Fatal.cpp
    src/SFSE/Logger.cpp
    src/SFSE/SharedFileSink.cpp
    src/SFSE/OwnVersionRecord.cpp
    LINKS everthrust_pure everthrust_windows everthrust_third_party
)

everthrust_layer(everthrust_rel PRIVATE_FOLDER src/REL SOURCES
    src/REL/AddressLibraryLocation.cpp
    src/REL/AddressLibraryStream.cpp
    src/REL/ExecutablePath.cpp
    src/REL/FileVersion.cpp
    src/REL/ID.cpp
    src/REL/IDDatabase.cpp
    src/REL/IDDatabaseLoadFile.cpp
    src/REL/Module.cpp
    src/REL/SharedTableLock.cpp
    LINKS everthrust_log
)

everthrust_layer(everthrust_host PRIVATE_FOLDER src/SFSE SOURCES
    src/SFSE/API.cpp
    src/SFSE/Interfaces.cpp
    src/SFSE/NearAllocation.cpp
    src/SFSE/ReserveTrampoline.cpp
    src/SFSE/Trampoline.cpp
    LINKS everthrust_rel
)

# The plugin's core, as both the shipped DLL and the tests link it.
everthrust_layer(everthrust_plugin PRIVATE_FOLDER src/main SOURCES
    src/main/FuelKeeper.cpp
    src/main/GameOperations.cpp
    src/main/MessageListener.cpp
    src/main/Settings.cpp
    src/main/SettingsFile.cpp
    src/main/SettingsFileOnDisk.cpp
    src/main/SettingsWatcher.cpp
    LINKS everthrust_host
)
target_include_directories(everthrust_plugin PRIVATE "${CMAKE_BINARY_DIR}/generated")
target_include_directories(everthrust_plugin_internals INTERFACE "${CMAKE_BINARY_DIR}/generated")
