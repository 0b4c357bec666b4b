# One library per layer, each with its sources and headers listed and linking only the layers below it:
#   pure logic -> Windows layer -> log and fatal path -> REL -> host glue and trampoline -> plugin core.
#
# The include folders are the checkout's own: include/, and the src/ folders that hold a layer's headers (the
# plugin core's public headers lie in src/main, so that folder is a public include folder of the layers that
# own headers there). Headers are compiled, shown and navigated where they lie; none is copied.
#   - PUBLIC_HEADERS: the layer and every layer or program that links it see them. A header under include/
#     (or under a tool library's tools/<name>/include/) is included by its path below that folder
#     ("REL/Version.h"); one in src/ by its file name, as beside its sources.
#   - PRIVATE_HEADERS: only the layer's own sources see them, and tests through `<layer>_internals`.
# A public header the build generates (GENERATED_PUBLIC_HEADERS, named as it is included) is written into
# <build>/generated/include at configure time from cmake/templates/<its file name>.in, with the project's name
# and version.
#
# Several layers share these folders, so the compiler alone cannot hold them. A build step does, like
# Chromium's checkdeps: before a target compiles, cmake/CheckIncludes.cmake reads the includes of its files
# and fails, at the include's file and line, on one that names a header the target does not see. It runs again
# only when one of those files changes. A layer's sources and private headers see its own headers and the
# public headers of what it links; its public headers see no private header. Every other target of the
# project (the DLL, the tests, the simulated game, the tools) is held to the headers of what it links, its
# `<layer>_internals` giving that layer's private headers: its compiled sources are checked.
#
# At configure time the lists are kept whole: every header under include/, src/ and tools/addresslib/include/
# is in exactly one list, under a name no other header has.

set(EVERTHRUST_GENERATED_INCLUDE "${CMAKE_BINARY_DIR}/generated/include")
set(EVERTHRUST_INCLUDE_CHECKS "${CMAKE_BINARY_DIR}/include_checks")
set_property(GLOBAL PROPERTY everthrust_listed_headers "")
set_property(GLOBAL PROPERTY everthrust_header_files "")
set_property(GLOBAL PROPERTY everthrust_header_layers "")
set_property(GLOBAL PROPERTY everthrust_header_kinds "")
set_property(GLOBAL PROPERTY everthrust_header_names "")
set_property(GLOBAL PROPERTY USE_FOLDERS ON)

# Records a header of the layer for the include check, under the name it is included by.
function(everthrust_register_header layer kind file name)
    get_property(names GLOBAL PROPERTY everthrust_header_names)
    if(name IN_LIST names)
        message(FATAL_ERROR "Two headers of cmake/Layers.cmake are included as \"${name}\"; one name, one header")
    endif()
    set_property(GLOBAL APPEND PROPERTY everthrust_header_files "${file}")
    set_property(GLOBAL APPEND PROPERTY everthrust_header_layers "${layer}")
    set_property(GLOBAL APPEND PROPERTY everthrust_header_kinds "${kind}")
    set_property(GLOBAL APPEND PROPERTY everthrust_header_names "${name}")
endfunction()

# Checks and records the listed headers; `files` receives their full paths, `folders` their include folders.
function(everthrust_listed_headers layer kind files folders)
    set(paths "")
    set(roots "")
    foreach(header IN LISTS ARGN)
        if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${header}")
            message(FATAL_ERROR "cmake/Layers.cmake lists ${header}, which does not exist")
        endif()
        get_property(listed GLOBAL PROPERTY everthrust_listed_headers)
        if(header IN_LIST listed)
            message(FATAL_ERROR "${header} is in two lists of headers of cmake/Layers.cmake; a header belongs "
                                "to one layer, public or private")
        endif()
        set_property(GLOBAL APPEND PROPERTY everthrust_listed_headers "${header}")
        if(header MATCHES "^((tools/[^/]+/)?include)/(.+)$")
            set(name "${CMAKE_MATCH_3}")
            set(root "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}")
        else()
            get_filename_component(name "${header}" NAME)
            get_filename_component(root "${PROJECT_SOURCE_DIR}/${header}" DIRECTORY)
        endif()
        everthrust_register_header(${layer} ${kind} "${PROJECT_SOURCE_DIR}/${header}" "${name}")
        list(APPEND paths "${PROJECT_SOURCE_DIR}/${header}")
        list(APPEND roots "${root}")
    endforeach()
    list(REMOVE_DUPLICATES roots)
    set(${files} "${paths}" PARENT_SCOPE)
    set(${folders} "${roots}" PARENT_SCOPE)
endfunction()

function(everthrust_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" ""
        "SOURCES;PUBLIC_HEADERS;GENERATED_PUBLIC_HEADERS;PRIVATE_HEADERS;LINKS")
    everthrust_listed_headers(${name} public public_files public_roots ${arg_PUBLIC_HEADERS})
    everthrust_listed_headers(${name} private private_files private_roots ${arg_PRIVATE_HEADERS})
    list(TRANSFORM arg_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/")

    add_library(${name} STATIC ${arg_SOURCES})
    # Header sets, so that IDEs show the headers with the sources; their folders are the include folders.
    if(public_files)
        target_sources(${name} PUBLIC FILE_SET public_headers TYPE HEADERS BASE_DIRS ${public_roots}
            FILES ${public_files})
    endif()
    if(private_files)
        target_sources(${name} PRIVATE FILE_SET private_headers TYPE HEADERS BASE_DIRS ${private_roots}
            FILES ${private_files})
    endif()
    set(generated_files "")
    foreach(generated IN LISTS arg_GENERATED_PUBLIC_HEADERS)
        get_filename_component(template "${generated}" NAME)
        set(file "${EVERTHRUST_GENERATED_INCLUDE}/${generated}")
        configure_file("${PROJECT_SOURCE_DIR}/cmake/templates/${template}.in" "${file}" @ONLY)
        everthrust_register_header(${name} public "${file}" "${generated}")
        list(APPEND generated_files "${file}")
    endforeach()
    if(generated_files)
        target_sources(${name} PUBLIC FILE_SET generated_headers TYPE HEADERS
            BASE_DIRS "${EVERTHRUST_GENERATED_INCLUDE}" FILES ${generated_files})
    endif()
    target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE everthrust_warnings)

    add_library(${name}_internals INTERFACE)
    target_link_libraries(${name}_internals INTERFACE ${name})
    target_include_directories(${name}_internals INTERFACE ${private_roots})

    # What the include check needs: the headers each target grants to what links it, and the layer's files.
    set_target_properties(${name} PROPERTIES
        EVERTHRUST_GRANTS "${public_files};${generated_files}"
        EVERTHRUST_OWN_HEADERS "${private_files}"
        EVERTHRUST_CHECKED_SOURCES "${arg_SOURCES};${private_files}"
        EVERTHRUST_CHECKED_PUBLIC_HEADERS "${public_files}")
    set_target_properties(${name}_internals PROPERTIES EVERTHRUST_GRANTS "${private_files}")
endfunction()

# The headers that the target's files see, through what it links; `public_seen` receives those that its
# public headers see, without its own private ones, and `granting` the linked targets that give headers.
function(everthrust_seen_headers target seen public_seen granting)
    get_target_property(grants ${target} EVERTHRUST_GRANTS)
    get_target_property(own ${target} EVERTHRUST_OWN_HEADERS)
    set(found "")
    if(grants)
        list(APPEND found ${grants})
    endif()
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(visited "")
    set(givers "")
    while(pending)
        list(POP_FRONT pending item)
        # Private links of a static library reach its users as $<LINK_ONLY:...>, which gives them no headers.
        if(item MATCHES "\\$<" OR NOT TARGET "${item}")
            continue()
        endif()
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
            set(item "${aliased}")
        endif()
        if(item IN_LIST visited)
            continue()
        endif()
        list(APPEND visited "${item}")
        get_target_property(granted "${item}" EVERTHRUST_GRANTS)
        if(granted)
            list(APPEND found ${granted})
            list(APPEND givers "${item}")
        endif()
        get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND pending ${links})
        endif()
    endwhile()
    set(${public_seen} "${found}" PARENT_SCOPE)
    set(${granting} "${givers}" PARENT_SCOPE)
    if(own)
        list(APPEND found ${own})
    endif()
    set(${seen} "${found}" PARENT_SCOPE)
endfunction()

# The check step of one target: a stamp that its compiling waits for, renewed when one of its files changes.
function(everthrust_check_target_includes target)
    get_target_property(sources ${target} EVERTHRUST_CHECKED_SOURCES)
    get_target_property(public_headers ${target} EVERTHRUST_CHECKED_PUBLIC_HEADERS)
    if(NOT sources)
        # A target beside the layers: its compiled sources in the checkout.
        get_target_property(listed ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        set(sources "")
        foreach(source IN LISTS listed)
            if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" NORMALIZE)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE inside)
            if(inside)
                list(APPEND sources "${source}")
            endif()
        endforeach()
        set(public_headers "")
    endif()
    if(NOT sources AND NOT public_headers)
        return()
    endif()
    everthrust_seen_headers(${target} seen public_seen granting)
    # A layer is named in messages by itself; any other target also by the layers it links.
    get_target_property(grants ${target} EVERTHRUST_GRANTS)
    set(who "${target}")
    if(NOT grants)
        list(JOIN granting ", " linked)
        set(who "${target} (linking ${linked})")
    endif()

    set(arguments "${EVERTHRUST_INCLUDE_CHECKS}/${target}.cmake")
    set(stamp "${EVERTHRUST_INCLUDE_CHECKS}/${target}.stamp")
    # The compiler's include folders in its order, so the check finds the file that the compiler finds.
    file(GENERATE OUTPUT "${arguments}" CONTENT
"set(checked_by \"${target}\")
set(checked_as \"${who}\")
set(headers_file \"${EVERTHRUST_INCLUDE_CHECKS}/headers.cmake\")
set(include_folders \"$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>\")
set(sources \"${sources}\")
set(seen \"${seen}\")
set(public_headers \"${public_headers}\")
set(public_seen \"${public_seen}\")
set(stamp \"${stamp}\")
")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DARGUMENTS=${arguments}" -P "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
        DEPENDS ${sources} ${public_headers} "${arguments}" "${EVERTHRUST_INCLUDE_CHECKS}/headers.cmake"
            "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
        COMMENT "Checking the includes of ${target}"
        VERBATIM)
    add_custom_target(${target}_includes DEPENDS "${stamp}")
    set_target_properties(${target}_includes PROPERTIES FOLDER "include checks")
    add_dependencies(${target} ${target}_includes)
endfunction()

# Called once every target is defined (at the end of the top-level CMakeLists.txt): gives each target of the
# checkout its check step, and the headers beside its sources (the layers list theirs above), so that IDEs
# show them.
function(everthrust_check_includes)
    get_property(files GLOBAL PROPERTY everthrust_header_files)
    get_property(layers GLOBAL PROPERTY everthrust_header_layers)
    get_property(kinds GLOBAL PROPERTY everthrust_header_kinds)
    get_property(names GLOBAL PROPERTY everthrust_header_names)
    file(CONFIGURE OUTPUT "${EVERTHRUST_INCLUDE_CHECKS}/headers.cmake" CONTENT
"# Every header of the layers: its file, layer, kind and the name it is included by.
set(header_files \"${files}\")
set(header_layers \"${layers}\")
set(header_kinds \"${kinds}\")
set(header_names \"${names}\")
set(project_header_folders \"${PROJECT_SOURCE_DIR}/include;${PROJECT_SOURCE_DIR}/src;${PROJECT_SOURCE_DIR}/tools/addresslib/include\")
" @ONLY)

    set(folders "${PROJECT_SOURCE_DIR}")
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
        foreach(subfolder IN LISTS subfolders)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subfolder}" NORMALIZE inside)
            if(inside)
                list(APPEND folders "${subfolder}")
            endif()
        endforeach()
        get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
                continue()
            endif()
            everthrust_check_target_includes(${target})
            get_target_property(grants ${target} EVERTHRUST_GRANTS)
            if(NOT grants)
                everthrust_list_headers_beside_sources(${target})
            endif()
        endforeach()
    endwhile()
endfunction()

set(EVERTHRUST_LAYER_FOLDER "${PROJECT_SOURCE_DIR}/src")
function(everthrust_list_headers_beside_sources target)
    get_target_property(listed ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(source_folders "")
    foreach(source IN LISTS listed)
        if(source MATCHES "\\$<")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" NORMALIZE)
        cmake_path(GET source PARENT_PATH source_folder)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source_folder}" NORMALIZE inside)
        # The layers' folders hold listed headers, which the layers show.
        cmake_path(IS_PREFIX EVERTHRUST_LAYER_FOLDER "${source_folder}" NORMALIZE in_layers)
        if(inside AND NOT in_layers AND NOT source_folder MATCHES "^${PROJECT_SOURCE_DIR}/include(/|$)")
            list(APPEND source_folders "${source_folder}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES source_folders)
    foreach(source_folder IN LISTS source_folders)
        file(GLOB headers CONFIGURE_DEPENDS "${source_folder}/*.h")
        if(headers)
            target_sources(${target} PRIVATE ${headers})
        endif()
    endforeach()
endfunction()

# Without Windows and without spdlog, so it also builds natively for sanitizers, fuzzers and benchmarks.
everthrust_layer(everthrust_pure
    SOURCES
        src/REL/AddressLibraryFileName.cpp
        src/REL/AddressLibraryFormat.cpp
        src/REL/BufferedByteSource.cpp
        src/REL/ByteSource.cpp
        src/REL/IdentifierSearch.cpp
        src/REL/ImageLayout.cpp
        src/REL/ModuleSections.cpp
        src/REL/PagePrefault.cpp
        src/REL/ProductVersionText.cpp
        src/REL/Version.cpp
        src/SFSE/ShownFileName.cpp
        src/main/IniReader.cpp
        src/main/SettingsReader.cpp
        src/main/ValueConversion.cpp
    PUBLIC_HEADERS
        include/REL/AddressLibraryFileName.h
        include/REL/AddressLibraryFormat.h
        include/REL/AsciiText.h
        include/REL/BufferedByteSource.h
        include/REL/ByteSource.h
        include/REL/IdentifierSearch.h
        include/REL/ImageLayout.h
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
        src/REL/PortableExecutableLayout.h
        src/main/ValueConversion.h
)

# Not the product's: the address library writer and the in-memory byte source, which the tests, fuzzers,
# benchmarks, versionlib and the simulated game build address library files with and read them from. The
# DLL links no part of it.
everthrust_layer(everthrust_rel_tools
    SOURCES
        tools/addresslib/AddressLibraryEncoder.cpp
        tools/addresslib/MemoryByteSource.cpp
    PUBLIC_HEADERS
        tools/addresslib/include/REL/AddressLibraryEncoder.h
        tools/addresslib/include/REL/MemoryByteSource.h
    LINKS everthrust_pure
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
target_include_directories(everthrust_windows_include INTERFACE "${PROJECT_SOURCE_DIR}/src/SFSE/Windows")
set_target_properties(everthrust_windows_include PROPERTIES
    EVERTHRUST_GRANTS "${PROJECT_SOURCE_DIR}/src/SFSE/Windows/WindowsInclude.h")
target_compile_definitions(everthrust_windows_include INTERFACE UNICODE _UNICODE)
target_link_libraries(everthrust_windows PRIVATE everthrust_windows_include)
target_link_libraries(everthrust_windows_internals INTERFACE everthrust_windows_include)

everthrust_layer(everthrust_log
    SOURCES
        src/SFSE/Fatal.cpp
        src/SFSE/Logger.cpp
        src/SFSE/SharedFileSink.cpp
    PUBLIC_HEADERS
        include/SFSE/Fatal.h
        include/SFSE/Logger.h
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
        src/main/SettingsWatcher.cpp
    PUBLIC_HEADERS
        src/main/MessageListener.h
        src/main/Settings.h
    PRIVATE_HEADERS
        src/main/FuelKeeper.h
        src/main/GameOperations.h
        src/main/SettingsFile.h
        src/main/SettingsWatcher.h
    LINKS everthrust_host
)

# A header that no list names would be seen by no layer: say so rather than leave it out.
get_property(listed GLOBAL PROPERTY everthrust_listed_headers)
file(GLOB_RECURSE present RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/include/*.h" "${PROJECT_SOURCE_DIR}/src/*.h"
    "${PROJECT_SOURCE_DIR}/tools/addresslib/include/*.h")
foreach(header IN LISTS present)
    if(NOT header IN_LIST listed)
        message(FATAL_ERROR "${header} is in no list of headers of cmake/Layers.cmake")
    endif()
endforeach()
