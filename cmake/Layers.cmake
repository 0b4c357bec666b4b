# One library per layer, each with its sources and headers listed and linking only the layers below it:
#   pure logic -> Windows layer -> log and fatal path -> REL -> host glue and trampoline -> plugin core.
#
# The compiler holds the layers. No folder of the checkout is an include folder: at configure time each layer
# gets folders of its own under <build>/layers/<layer>/, holding copies of exactly the headers listed here:
#   - public/: its PUBLIC_HEADERS, which it and every layer above it see. A header under include/ keeps its
#     path below include/ ("REL/Version.h"); one in src/ is included by its file name, as beside its sources.
#   - private/: its PRIVATE_HEADERS, which only its own sources see, and tests through `<layer>_internals`.
# A public header the build generates (GENERATED_PUBLIC_HEADERS, named as it is included) is written into
# public/ at configure time from cmake/templates/<its file name>.in, with the project's name and version.
# Copies, not links: Windows makes symbolic links only in developer mode. A header is edited where it lies;
# the edit renews the copy at the next build, which configures again.
#
# Two checks at configure time keep the lists whole: every header under include/ and src/ is in exactly one
# list, and each quoted include of a layer's files names a header the layer sees (a quoted include is looked
# for beside the including file first, which no include folder can stop).

set(EVERTHRUST_LAYERS_DIR "${CMAKE_BINARY_DIR}/layers")
set_property(GLOBAL PROPERTY everthrust_listed_headers "")

# Copies the headers into the folder, each under the name it is included by; `names` receives those names.
function(everthrust_copy_headers folder names)
    set(included "")
    foreach(header IN LISTS ARGN)
        if(header MATCHES "^include/(.+)$")
            set(name "${CMAKE_MATCH_1}")
        else()
            get_filename_component(name "${header}" NAME)
        endif()
        if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${header}")
            message(FATAL_ERROR "cmake/Layers.cmake lists ${header}, which does not exist")
        endif()
        get_property(listed GLOBAL PROPERTY everthrust_listed_headers)
        if(header IN_LIST listed)
            message(FATAL_ERROR "${header} is in two lists of headers of cmake/Layers.cmake; a header belongs "
                                "to one layer, public or private")
        endif()
        configure_file("${PROJECT_SOURCE_DIR}/${header}" "${folder}/${name}" COPYONLY)
        list(APPEND included "${name}")
        set_property(GLOBAL APPEND PROPERTY everthrust_listed_headers "${header}")
    endforeach()
    set(${names} "${included}" PARENT_SCOPE)
endfunction()

# Fails when one of the files includes, in quotes, a header that is not among the names.
function(everthrust_check_includes names)
    foreach(file IN LISTS ARGN)
        # An edit of the file configures again, so the check holds for the file as it is built.
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            "${PROJECT_SOURCE_DIR}/${file}")
        file(STRINGS "${PROJECT_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
            if(NOT included IN_LIST names)
                message(FATAL_ERROR "${file} includes \"${included}\", which it may not see: a header of a layer "
                                    "above, a private header of another layer or, from a public header, a "
                                    "private one; or a header that no list of cmake/Layers.cmake names")
            endif()
        endforeach()
    endforeach()
endfunction()

function(everthrust_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" ""
        "SOURCES;PUBLIC_HEADERS;GENERATED_PUBLIC_HEADERS;PRIVATE_HEADERS;LINKS")
    set(public "${EVERTHRUST_LAYERS_DIR}/${name}/public")
    set(private "${EVERTHRUST_LAYERS_DIR}/${name}/private")
    everthrust_copy_headers("${public}" public_names ${arg_PUBLIC_HEADERS})
    foreach(generated IN LISTS arg_GENERATED_PUBLIC_HEADERS)
        get_filename_component(template "${generated}" NAME)
        configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/${template}.in" "${public}/${generated}" @ONLY)
        list(APPEND public_names "${generated}")
    endforeach()
    everthrust_copy_headers("${private}" private_names ${arg_PRIVATE_HEADERS})
    # A header taken off a list, or moved to the other one, must not stay visible through an old copy. The
    # others stay untouched, so that configuring again rebuilds nothing that did not change.
    file(GLOB_RECURSE copies RELATIVE "${EVERTHRUST_LAYERS_DIR}/${name}" "${EVERTHRUST_LAYERS_DIR}/${name}/*")
    foreach(copy IN LISTS copies)
        if(copy MATCHES "^public/(.+)$" AND CMAKE_MATCH_1 IN_LIST public_names)
            continue()
        elseif(copy MATCHES "^private/(.+)$" AND CMAKE_MATCH_1 IN_LIST private_names)
            continue()
        endif()
        file(REMOVE "${EVERTHRUST_LAYERS_DIR}/${name}/${copy}")
    endforeach()

    # What the layer's own files see: its headers and the public ones below it.
    set(seen ${public_names})
    foreach(link IN LISTS arg_LINKS)
        get_property(below GLOBAL PROPERTY everthrust_seen_${link})
        list(APPEND seen ${below})
    endforeach()
    set_property(GLOBAL PROPERTY everthrust_seen_${name} ${seen})
    everthrust_check_includes("${seen}" ${arg_PUBLIC_HEADERS})
    everthrust_check_includes("${seen};${private_names}" ${arg_SOURCES} ${arg_PRIVATE_HEADERS})

    list(TRANSFORM arg_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC "${public}" PRIVATE "${private}")
    target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE everthrust_warnings)
    add_library(${name}_internals INTERFACE)
    target_link_libraries(${name}_internals INTERFACE ${name})
    target_include_directories(${name}_internals INTERFACE "${private}")
endfunction()

# Without Windows and without spdlog, so it also builds natively for sanitizers, fuzzers and benchmarks.
everthrust_layer(everthrust_pure
    SOURCES
        src/REL/AddressLibraryEncoder.cpp
        src/REL/AddressLibraryFileName.cpp
        src/REL/AddressLibraryFormat.cpp
        src/REL/BufferedByteSource.cpp
        src/REL/ByteSource.cpp
        src/REL/IdentifierSearch.cpp
        src/REL/ModuleSections.cpp
        src/REL/PagePrefault.cpp
        src/REL/ProductVersionText.cpp
        src/REL/Version.cpp
        src/SFSE/ShownFileName.cpp
        src/main/IniReader.cpp
        src/main/SettingsReader.cpp
        src/main/ValueConversion.cpp
    PUBLIC_HEADERS
        include/REL/AddressLibraryEncoder.h
        include/REL/AddressLibraryFileName.h
        include/REL/AddressLibraryFormat.h
        include/REL/AsciiText.h
        include/REL/BufferedByteSource.h
        include/REL/ByteSource.h
        include/REL/IdentifierSearch.h
        include/REL/ModuleSections.h
        include/REL/PagePrefault.h
        include/REL/ProductVersionText.h
        include/REL/Version.h
        include/SFSE/ShownFileName.h
        include/SFSE/SourceLocation.h
        # The plugin core's pure pieces: the settings reader (which the simulated game reads its thresholds
        # with), the refill rule, and the identifiers the worker uses (which versionlib checks a file for).
        src/main/GameIdentifiers.h
        src/main/IniReader.h
        src/main/Refill.h
        src/main/SettingsReader.h
    PRIVATE_HEADERS
        src/main/ValueConversion.h
)

if(NOT WIN32)
    return()
endif()

# The only library whose sources include WindowsInclude.h; everything above it reaches Windows through it.
everthrust_layer(everthrust_windows
    SOURCES
        src/SFSE/Windows/ErrorText.cpp
        src/SFSE/Windows/Files.cpp
        src/SFSE/Windows/Modules.cpp
        src/SFSE/Windows/NamedMapping.cpp
        src/SFSE/Windows/NamedMutex.cpp
        src/SFSE/Windows/Process.cpp
        src/SFSE/Windows/TextEncoding.cpp
        src/SFSE/Windows/Threads.cpp
        src/SFSE/Windows/UniqueResource.cpp
        src/SFSE/Windows/VirtualMemory.cpp
    PUBLIC_HEADERS
        include/SFSE/Windows/ErrorText.h
        include/SFSE/Windows/Files.h
        include/SFSE/Windows/Modules.h
        include/SFSE/Windows/NamedMapping.h
        include/SFSE/Windows/NamedMutex.h
        include/SFSE/Windows/Process.h
        include/SFSE/Windows/TextEncoding.h
        include/SFSE/Windows/Threads.h
        include/SFSE/Windows/UniqueResource.h
        include/SFSE/Windows/VirtualMemory.h
    PRIVATE_HEADERS
        src/SFSE/Windows/WindowsInclude.h
    LINKS shell32 ole32 user32 version
)

# For programs beside the plugin that call Windows themselves (the simulated game, the test kit, the load
# benchmark): the project's one way into <windows.h>, with the definitions the Windows layer is built with. No
# layer above links it.
add_library(everthrust_windows_include INTERFACE)
configure_file(src/SFSE/Windows/WindowsInclude.h "${EVERTHRUST_LAYERS_DIR}/windows_include/WindowsInclude.h" COPYONLY)
target_include_directories(everthrust_windows_include INTERFACE "${EVERTHRUST_LAYERS_DIR}/windows_include")
target_compile_definitions(everthrust_windows_include INTERFACE UNICODE _UNICODE)
target_link_libraries(everthrust_windows PRIVATE everthrust_windows_include)
target_link_libraries(everthrust_windows_internals INTERFACE everthrust_windows_include)

everthrust_layer(everthrust_log
    SOURCES
        src/SFSE/Fatal.cpp
        src/SFSE/Logger.cpp
        src/SFSE/SharedFileSink.cpp
        src/SFSE/TextConversion.cpp
    PUBLIC_HEADERS
        include/SFSE/Fatal.h
        include/SFSE/Logger.h
        include/SFSE/TextConversion.h
    # The plugin's name and version as the build states them: the log file is named after the plugin.
    GENERATED_PUBLIC_HEADERS
        main/PluginInfo.h
    PRIVATE_HEADERS
        src/SFSE/DebuggerSink.h
        src/SFSE/SharedFileSink.h
    LINKS everthrust_pure everthrust_windows everthrust_third_party
)

everthrust_layer(everthrust_rel
    SOURCES
        src/REL/AddressLibraryLocation.cpp
        src/REL/AddressLibraryStream.cpp
        src/REL/ID.cpp
        src/REL/IDDatabase.cpp
        src/REL/IDDatabaseLoadFile.cpp
        src/REL/Module.cpp
        src/REL/SharedTableLock.cpp
        src/REL/TablePrefault.cpp
    PUBLIC_HEADERS
        include/REL/AddressLibraryStream.h
        include/REL/ID.h
        include/REL/IDDatabase.h
        include/REL/Module.h
    PRIVATE_HEADERS
        src/REL/AddressLibraryLocation.h
        src/REL/SharedTableLock.h
        src/REL/TablePrefault.h
    LINKS everthrust_log
)

everthrust_layer(everthrust_host
    SOURCES
        src/SFSE/API.cpp
        src/SFSE/Interfaces.cpp
        src/SFSE/NearAllocation.cpp
        src/SFSE/PluginVersionData.cpp
        src/SFSE/Trampoline.cpp
    PUBLIC_HEADERS
        include/SFSE/API.h
        include/SFSE/Interfaces.h
        include/SFSE/PluginVersionData.h
        include/SFSE/Trampoline.h
    PRIVATE_HEADERS
        src/SFSE/NearAllocation.h
    LINKS everthrust_rel
)

# The plugin's core, as both the shipped DLL and the tests link it. The load sequence (main.cpp) is the
# DLL's, and sees the core through its public headers.
everthrust_layer(everthrust_plugin
    SOURCES
        src/main/FuelKeeper.cpp
        src/main/GameOperations.cpp
        src/main/MessageListener.cpp
        src/main/Settings.cpp
        src/main/SettingsFile.cpp
        src/main/SettingsFileOnDisk.cpp
        src/main/SettingsWatcher.cpp
    PUBLIC_HEADERS
        src/main/MessageListener.h
        src/main/Settings.h
        src/main/SettingsWatcher.h
    PRIVATE_HEADERS
        src/main/FuelKeeper.h
        src/main/GameOperations.h
        src/main/SettingsFile.h
        src/main/SettingsFileOnDisk.h
    LINKS everthrust_host
)

# A header that no list names would be seen by no layer: say so rather than leave it out.
get_property(listed GLOBAL PROPERTY everthrust_listed_headers)
file(GLOB_RECURSE present RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/include/*.h" "${PROJECT_SOURCE_DIR}/src/*.h")
foreach(header IN LISTS present)
    if(NOT header IN_LIST listed)
        message(FATAL_ERROR "${header} is in no list of headers of cmake/Layers.cmake")
    endif()
endforeach()
